// What the wizard does to the run once its window has closed with Finish.
#include "frmWizard.h"

#include "shell/core/RunSharedFunctions.h"

#include "objectmodel/Run.h"

#include "datasets/DataSetErrors.h"
#include "datasets/IDataSet3.h"
#include "platform/Database.h"
#include "utilities/IConnectable.h"
#include "utilities/NumberedError.h"

#include <QFile>

#include <exception>

namespace Culdane {

namespace {

// Carries the checked file into the run: one set replaced, both sets of a series replaced
// together, or a set created and filled. The members read DataPath_, DataSeparator_ and
// DataHasLabels_ as the check page left them, so the form object must outlive its window. The
// replacing members delete a query's exported file when they are done, while CreateDataSet leaves
// it.
const QString kSource = QStringLiteral("frmWizard");

std::shared_ptr<IDataSet3> existingSet(Run& run, DataSetEnum type)
{
    std::shared_ptr<IDataSet3> set = run.GetDataSet(type);
    // Raises 91 rather than answering null, so callers use the result without a test.
    if (!set)
        throw NumberedError(91, kSource, QStringLiteral("Object variable or With block variable not set"));
    return set;
}

int32_t wholeParameter(const char* key, Run& run)
{
    return shell::GetParameter(QString::fromLatin1(key), run).toInt();
}

}  // namespace

void frmWizard::ReplaceDataSet(DataSetEnum pSampleSet, Run& pRun)
{
    existingSet(pRun, pSampleSet)->Replace(DataPath_, DataSeparator_, DataHasLabels_);
    // Not reached when Replace throws, so the export survives a failure. A text file the user
    // picked is left alone.
    if (IsDatabaseSource())
        QFile::remove(DataPath_);
}

void frmWizard::ReplaceTimeSeries(Run& pRun, bool& pOk)
{
    pOk = false;
    const int32_t dimension = wholeParameter("set_gen#tsEmbeddDim", pRun);
    const int32_t delay = wholeParameter("set_gen#tsDelayTime", pRun);
    const int32_t testing = wholeParameter("set_gen#tsTestSamples", pRun);
    platform::Database* connection = pRun.Connection();
    if (connection == nullptr)
        throw NumberedError(91, kSource, QStringLiteral("Object variable or With block variable not set"));
    // Both sets are fetched before the transaction starts, so a missing one fails with nothing
    // changed.
    const std::shared_ptr<IDataSet3> testingSet = existingSet(pRun, dsTestingSet);
    const std::shared_ptr<IDataSet3> trainingSet = existingSet(pRun, dsTrainingSet);

    bool laidOut = false;
    std::exception_ptr failure;
    {
        platform::Transaction transaction(*connection);
        try {
            testingSet->Replace(DataPath_, DataSeparator_, DataHasLabels_);
            trainingSet->Replace(DataPath_, DataSeparator_, DataHasLabels_);
            trainingSet->SetProperty(QString::number(dimension), QStringLiteral("EmbeddingDimension"));
            trainingSet->SetProperty(QString::number(testing), QStringLiteral("TestingSamples"));
            trainingSet->SetProperty(QString::number(delay), QStringLiteral("DelayTime"));
            try {
                laidOut = trainingSet->FormatDataAs(dtTimeSeries);
            } catch (const NumberedError& error) {
                // TransformationFailed counts as a refusal: laidOut stays false and nothing is
                // committed. Other numbers go to the outer catch.
                if (error.number() != TransformationFailed)
                    throw;
            }
            if (laidOut)
                transaction.commit();
        } catch (...) {
            // The failure is held, not thrown on, because the sets can read the old state again
            // only after the transaction has ended with its block.
            failure = std::current_exception();
        }
    }
    if (!laidOut) {
        // The file is as before; the sets read it again.
        for (const std::shared_ptr<IDataSet3>& set : {testingSet, trainingSet})
            if (auto* connectable = dynamic_cast<IConnectable*>(set.get()))
                connectable->Connect(QVariant::fromValue(connection), QVariant());
    }
    if (failure)
        std::rethrow_exception(failure);
    if (IsDatabaseSource())
        QFile::remove(DataPath_);
    pOk = laidOut;
}

void frmWizard::CreateDataSet(DataSetEnum pSampleSet, Run& pRun)
{
    // Has to come first: existingSet raises 91 for a set that the run does not have.
    pRun.InitDataSet(pSampleSet);
    existingSet(pRun, pSampleSet)->Parse(DataPath_, DataSeparator_, DataHasLabels_, pSampleSet);
}

}  // namespace Culdane
