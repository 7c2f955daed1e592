// A run saved to and loaded from its run file, part by part.
#include "objectmodel/Run.h"

#include "objectmodel/FunctionSet.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/RunConnection.h"

#include "datasets/IDataSet3.h"
#include "platform/Database.h"
#include "utilities/IDictionary.h"
#include "utilities/NumberedError.h"

#include "Parameters.h"
#include "Raise.h"

#include <exception>
#include <vector>

using namespace objectmodel;

namespace {

// The underlying type int lets a part pass through the int parameter of Run::savePart, which casts
// it back.
enum RunPart : int {
    ParametersPart,
    FunctionSetPart,
    // Raises when the run has no models object, whereas ModelsIfAnyPart is skipped for a run
    // without models. Selectors that combine models with other parts use the second form.
    ModelsPart,
    ModelsIfAnyPart,
    TrainingSetPart,
    TestingSetPart,  // when the run has one
    // Updates one column of the stored models and leaves the rest of their rows alone.
    SelectedFlagPart,
};

// The parts a selector writes, in the order they are written.
std::vector<RunPart> partsOf(int32_t what)
{
    switch (what) {
    case pwAll:
        return {ParametersPart, FunctionSetPart, ModelsIfAnyPart, TrainingSetPart, TestingSetPart};
    case pwParameters:
        return {ParametersPart};
    case pwFunctionSet:
        return {FunctionSetPart};
    case pwModels:
        return {ModelsPart};
    case pwTrainingSet:
        return {TrainingSetPart};
    case pwTestingSet:
        return {TestingSetPart};
    case pwAllSets:
        return {TrainingSetPart, TestingSetPart};
    case pwAllMinusSets:
        return {ParametersPart, FunctionSetPart, ModelsIfAnyPart};
    case pwAllMinusSetsModels:
        return {ParametersPart, FunctionSetPart};
    case pwModelsAndParams:
        return {ParametersPart, ModelsIfAnyPart};
    case pwModelsUpdateSelected:
        return {SelectedFlagPart};
    default:
        // An unknown selector gives an empty list, so Save opens the file, writes no part and
        // still answers true.
        return {};
    }
}

// The persistence of a part; raises 91 when the run lacks the part.
template <typename Part>
IPersistable& persistence(const std::shared_ptr<Part>& part)
{
    // The cast gives null for an empty pointer as well as for an object without IPersistable, so
    // one test covers both.
    auto* persistable = dynamic_cast<IPersistable*>(part.get());
    if (persistable == nullptr)
        raiseObjectNotSet();
    return *persistable;
}

// Saves a part; 42007 when it answers false.
template <typename Part>
void savePartWith(const std::shared_ptr<Part>& part, const QVariant& connection, int32_t argument)
{
    // The error leaves Run::Save before its commit, so the parts written earlier in the same save
    // are not committed either.
    if (!persistence(part).Save(connection, argument))
        raiseSavingRun();
}

// Marks the first selected model as the current one in table Models.
void saveSelectedFlag(const Models& history, platform::Database& db)
{
    // With no model selected the loop ends without touching the table, and the stored flags stay
    // as they were.
    for (const std::shared_ptr<Model>& model : history.NewEnum()) {
        if (!model->Selected())
            continue;
        // The two updates together leave exactly one kind of row marked: for Id 5, rows with index
        // 5 get '1' and the others '0'. The return below keeps a second selected model from
        // overwriting this.
        db.execute(QStringLiteral("UPDATE Models SET \"selected\" = '1' WHERE \"index\" = ?"), {model->Id()});
        db.execute(QStringLiteral("UPDATE Models SET \"selected\" = '0' WHERE \"index\" <> ?"), {model->Id()});
        return;
    }
}

}  // namespace

// Writes one part within the transaction that Save has opened. Data sets receive dsTrainingSet or
// dsTestingSet as their argument, the other parts receive 0.
void Run::savePart(int part, platform::Database& db)
{
    const QVariant connection = runConnection(db);
    switch (static_cast<RunPart>(part)) {
    case ParametersPart:
        savePartWith(parameters_, connection, 0);
        break;
    case FunctionSetPart:
        savePartWith(functionSet_, connection, 0);
        break;
    case ModelsIfAnyPart:
        if (HasModels())
            savePartWith(models_, connection, 0);
        break;
    case ModelsPart:
        savePartWith(models_, connection, 0);
        break;
    case TrainingSetPart:
        savePartWith(trainingSet_, connection, dsTrainingSet);
        break;
    case TestingSetPart:
        // A missing testing set is passed over, unlike a missing training set, which raises
        // through persistence().
        if (testingSet_)
            savePartWith(testingSet_, connection, dsTestingSet);
        break;
    case SelectedFlagPart:
        // This part uses the models directly and not through persistence(), so it needs its own
        // null check before the dereference.
        if (!models_)
            raiseObjectNotSet();
        saveSelectedFlag(*models_, db);
        break;
    }
}

// The selector is checked before path_ and the connection change, so a missing or non-numeric one
// leaves the run attached to its present file.
bool Run::Save(const QVariant& pStream, const QVariant& pParams)
{
    if (!pParams.isValid() || pParams.isNull())
        raiseNoPartSelector();
    const std::optional<int32_t> what = wholeNumberOf(pParams);
    if (!what)
        raiseTypeMismatch(QStringLiteral("the part selector of a save"));

    path_ = pStream.toString();
    OpenConnection(path_);
    platform::Database& db = *connection_;
    // One transaction spans all parts, so the file takes either the whole selection or, when a
    // part raises, none of it.
    platform::Transaction transaction(db);
    for (RunPart part : partsOf(*what))
        savePart(part, db);
    transaction.commit();
    return true;
}

// Needs an open connection_. Each failure is raised, and Load closes the connection and decides
// which error the caller sees.
void Run::loadParts(bool pLoadDataSets)
{
    const QVariant connection = runConnection(*connection_);
    Init();
    // The parameters come first because data#UseTestSet, read from the dictionary further down,
    // decides whether a testing set is loaded.
    if (!persistence(parameters_).Load(connection, 0))
        raiseInvalidRun();
    if (!FunctionSet()->Load(connection, 0))
        raiseInvalidRun();

    if (!models_)
        raiseObjectNotSet();
    bool modelsRead = false;
    try {
        // Locking the weak pointer gives a null pointer when no shared_ptr owns the run, where
        // shared_from_this() would throw.
        modelsRead = models_->Load(connection, QVariant::fromValue(weak_from_this().lock()));
    } catch (const NumberedError& error) {
        // The history names the model it cannot read.
        if (error.number() == ErrModelError)
            raiseInvalidRun(error.description());
        throw;
    }
    // Load can fail in two ways: by raising, handled above, or by answering false, handled here.
    if (!modelsRead)
        raiseInvalidRun();

    if (!pLoadDataSets)
        return;
    InitDataSet(dsTrainingSet);
    if (!persistence(trainingSet_).Load(connection, dsTrainingSet))
        raiseInvalidRun();
    const std::optional<int32_t> useTestSet =
        wholeNumberOf(dictionary().GetValue(QStringLiteral("data#UseTestSet")).Value);
    // Dropped before the setting is looked at, so a testing set from an earlier load cannot
    // survive in a run that uses none.
    testingSet_.reset();
    // An empty optional also differs from 1, so a setting that is no whole number means no testing
    // set.
    if (useTestSet != 1)
        return;
    // A testing set that cannot be read is dropped; the run loads without it.
    InitDataSet(dsTestingSet);
    bool testingRead = false;
    try {
        testingRead = persistence(testingSet_).Load(connection, dsTestingSet);
    } catch (const std::exception&) {
    }
    // The flag starts as false, so an exception and a false answer both end here.
    if (!testingRead)
        testingSet_.reset();
}

// Errors while opening or reading become the general invalid-run error, except ErrLoadingDovFile,
// which reaches the caller unchanged.
bool Run::Load(const QVariant& pStream, const QVariant& pParams)
{
    // An omitted or null parameter means that the data sets are loaded; only a value that converts
    // to false leaves them out.
    const bool loadDataSets = !pParams.isValid() || pParams.isNull() || pParams.toBool();
    path_ = pStream.toString();
    try {
        OpenConnection(path_);
        loadParts(loadDataSets);
    } catch (const NumberedError& error) {
        // Closed before the number is examined, because both ways out of this handler raise.
        CloseConnection();
        if (error.number() == ErrLoadingDovFile)
            throw;
        raiseInvalidRun();
    } catch (const std::exception&) {
        CloseConnection();
        raiseInvalidRun();
    }
    dirty_ = true;
    return true;
}

bool Run::Load(const QString& pPath, bool pLoadDataSets)
{
    // The flag is wrapped as a valid value, so false really skips the data sets and is not taken
    // for an omitted parameter.
    return Load(QVariant(pPath), QVariant(pLoadDataSets));
}
