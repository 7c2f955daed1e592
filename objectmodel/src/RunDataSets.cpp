// The run's training and testing sets and their sizes in the dictionary.
#include "objectmodel/Run.h"

#include "objectmodel/RunConnection.h"

#include "datasets/DataSet3.h"
#include "utilities/DictionaryRecords.h"
#include "utilities/IConnectable.h"
#include "utilities/IDictionary.h"
#include "utilities/IDisposable.h"
#include "utilities/IPersistable.h"

#include "Parameters.h"
#include "Raise.h"

using namespace objectmodel;

namespace {

void putWhole(IDictionary& dict, const QString& key, int32_t value)
{
    // vbLong is stored with the value, so an entry that held another type changes type too.
    putParameter(dict, key, value, vbLong);
}

void writeTrainingSizes(IDictionary& dict, IDataSet3& set)
{
    putWhole(dict, QStringLiteral("data#train_Samples"), set.Rows());
    putWhole(dict, QStringLiteral("data#train_TerminalCount"), set.TerminalCount());
}

void writeTestingSizes(IDictionary& dict, IDataSet3& set)
{
    putWhole(dict, QStringLiteral("data#test_Samples"), set.Rows());
    putWhole(dict, QStringLiteral("data#test_TerminalCount"), set.TerminalCount());
    // Writing the sizes of a testing set also switches its use on.
    putWhole(dict, QStringLiteral("data#UseTestSet"), 1);
}

int32_t wholeProperty(IDataSet3& set, const QString& name)
{
    // The property name doubles as the detail of the type mismatch error.
    return requireWholeNumber(set.GetProperty(name), name);
}

}  // namespace

std::shared_ptr<IDataSet3> Run::GetDataSet(DataSetEnum pType) const
{
    // Every value other than dsTrainingSet gives the testing set; the result is null while that
    // slot is empty.
    return pType == dsTrainingSet ? trainingSet_ : testingSet_;
}

void Run::ReadSetsInformation()
{
    IDictionary& dict = dictionary();
    // An absent set leaves its old sizes in the dictionary and does not touch the change flag.
    if (trainingSet_) {
        writeTrainingSizes(dict, *trainingSet_);
        dirty_ = true;
    }
    if (testingSet_) {
        writeTestingSizes(dict, *testingSet_);
        dirty_ = true;
    }
    // The time-series settings come from the training set alone, even the number of testing
    // samples, so a time-series run without one raises error 91.
    if (ProblemCategory() == TimeSeries) {
        if (!trainingSet_)
            raiseObjectNotSet();
        putWhole(dict, QStringLiteral("set_gen#tsEmbeddDim"),
                 wholeProperty(*trainingSet_, QStringLiteral("EmbeddingDimension")));
        putWhole(dict, QStringLiteral("set_gen#tsDelayTime"),
                 wholeProperty(*trainingSet_, QStringLiteral("DelayTime")));
        const int32_t testing = wholeProperty(*trainingSet_, QStringLiteral("TestingSamples"));
        putWhole(dict, QStringLiteral("set_gen#tsTestSamples"), testing);
        // 12 testing samples store 1, while 0 or a negative number stores 0.
        putWhole(dict, QStringLiteral("set_gen#tsIsTesting"), testing <= 0 ? 0 : 1);
    }
}

void Run::InitDataSet(DataSetEnum pType)
{
    if (pType != dsTrainingSet && pType != dsTestingSet)
        return;
    // The new set is initialised before it takes the slot, so an Init that throws leaves the old
    // set in place. Sizes and change flag are not touched here.
    auto set = std::make_shared<DataSet3>();
    platform::Database* connection = Connection();
    // Without an open connection the set starts from an empty argument list.
    set->Init(connection ? QVariantList{runConnection(*connection)} : QVariantList{});
    (pType == dsTrainingSet ? trainingSet_ : testingSet_) = std::move(set);
}

void Run::SetDataSet(std::shared_ptr<IDataSet3> pDataSet, DataSetEnum pType)
{
    if (!pDataSet)
        raiseObjectNotSet();
    // Any type other than dsTrainingSet replaces the testing set; InitDataSet, by contrast,
    // ignores other values.
    const bool training = pType == dsTrainingSet;
    std::shared_ptr<IDataSet3>& slot = training ? trainingSet_ : testingSet_;
    // The set only borrows the run's connection: it lets its tables go and leaves the connection open.
    if (auto* disposable = dynamic_cast<IDisposable*>(slot.get()))
        disposable->Dispose(true);
    slot = std::move(pDataSet);

    // The new set is connected before its sizes are read, and both steps come before the
    // dictionary is saved, so the file receives the sizes of the new set. With no open connection
    // the sizes stay in memory only.
    platform::Database* connection = Connection();
    if (auto* connectable = dynamic_cast<IConnectable*>(slot.get()); connectable && connection)
        connectable->Connect(runConnection(*connection), 0);
    if (training)
        writeTrainingSizes(dictionary(), *slot);
    else
        writeTestingSizes(dictionary(), *slot);
    if (auto* persistable = dynamic_cast<IPersistable*>(parameters_.get()); persistable && connection)
        persistable->Save(runConnection(*connection), 0);
    // Set even when the dictionary was just saved.
    dirty_ = true;
}
