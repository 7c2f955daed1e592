/*
 * Exercises saving, loading, disconnecting, disposing and cloning a run against a real file. The
 * fixture's run is filled with sets and models, Save writes the parts its selector names, and a
 * load brings them back; in between, many tests alter tables through db to imitate damage or
 * outside changes. Results are compared as objects, as row counts, or by the hash of the file
 * where nothing may be written. A failed load has to raise ErrLoadingDovFile and leave the run
 * without a connection.
 */
#include "objectmodel/Dictionary.h"
#include "objectmodel/Errors.h"
#include "objectmodel/FunctionSet.h"

#include "utilities/FileShared.h"
#include "utilities/NumberedError.h"

#include "testruns/ErrorMatchers.h"
#include "testruns/ModelExpectations.h"
#include "testruns/RunStoreFixture.h"

#include <QFileInfo>

namespace {

class RunStoreTest : public RunStoreFixture {
protected:
    // A run loaded from the fixture's file.
    std::shared_ptr<::Run> reload(bool withSets = true)
    {
        auto loaded = std::make_shared<::Run>();
        // EXPECT is used because the fatal ASSERT macros return without a value and do not compile
        // in a function that returns one.
        EXPECT_TRUE(loaded->Load(path, withSets));
        return loaded;
    }

    // Expects a load of the file to fail with 42000 and the description, leaving no connection.
    void expectInvalidRun(const std::shared_ptr<::Run>& target, const QString& file, bool withSets,
                          const QString& description = "Invalid Run.")
    {
        expectNumberedError([&] { target->Load(file, withSets); }, ErrLoadingDovFile, "Marrowin", description);
        EXPECT_EQ(target->Connection(), nullptr);
    }

    QString storedParameter(const char* key)
    {
        // A separate dictionary reads the file again, so the answer is what is stored and not what
        // the run holds in memory. The word absent tells a missing key from an empty value.
        Dictionary stored;
        stored.Init(200, 50);
        EXPECT_TRUE(stored.Load(stream(), {}));
        return stored.FindOrdinal(key) ? stored.Value().Value.toString() : QStringLiteral("absent");
    }
};

}  // namespace

TEST_F(RunStoreTest, ASavedRunLoadsBackWithEveryPart)
{
    addSets();
    addModels({0, 12, 40});
    run->RunModels()->Item(3)->SetTested(dsTestingSet);
    ASSERT_TRUE(run->Save(path, pwAll));
    EXPECT_EQ(run->Path(), path);

    const std::shared_ptr<::Run> loaded = reload();
    EXPECT_EQ(loaded->Path(), path);
    // A run counts as changed right after loading, even though nothing was edited.
    EXPECT_TRUE(loaded->IsDirty());
    EXPECT_NE(loaded->Connection(), nullptr);
    EXPECT_EQ(loaded->Parameters()->ToString(), run->Parameters()->ToString());
    EXPECT_EQ(loaded->FunctionSet()->ToString(), run->FunctionSet()->ToString());
    expectSameModels(*loaded->RunModels(), *run->RunModels());
    EXPECT_EQ(loaded->GetDataSet(dsTrainingSet)->Rows(), 3);
    EXPECT_EQ(loaded->GetDataSet(dsTrainingSet)->GetItem(1, 2), 8.0);
    ASSERT_TRUE(loaded->GetDataSet(dsTestingSet));
    EXPECT_EQ(loaded->GetDataSet(dsTestingSet)->Rows(), 1);

    // Two saves in a row leave one row per part.
    ASSERT_TRUE(loaded->Save(path, pwAll));
    EXPECT_EQ(rowCount("Models"), 3);
    // 18 rows for three models comes to six constants each; appending instead of replacing would
    // have doubled them.
    EXPECT_EQ(rowCount("ModelRndConsts"), 18);
    EXPECT_EQ(rowCount("FunctionSet"), 6);
    EXPECT_EQ(rowCount("RunParameters"), loaded->Parameters()->Count());
}

TEST_F(RunStoreTest, TheSelectorChoosesThePartsWritten)
{
    addSets();
    struct Case {
        int32_t selector;
        bool emptyHistory;
        bool parameters;
        bool functionSet;
        int models;  // rows of Models afterwards: 1 untouched, 0 or 2 written
    };
    // An empty history is written as such only by pwModels, which leaves 0 rows. The combined
    // selectors skip the models when there are none, so the planted row stays and the count is 1.
    // The selector 42 matches no part: the save succeeds and writes nothing.
    const Case cases[] = {
        {pwAll, false, true, true, 2},
        {pwAll, true, true, true, 1},
        {pwParameters, false, true, false, 1},
        {pwFunctionSet, false, false, true, 1},
        {pwModels, false, false, false, 2},
        {pwModels, true, false, false, 0},
        {pwTrainingSet, false, false, false, 1},
        {pwTestingSet, false, false, false, 1},
        {pwAllSets, false, false, false, 1},
        {pwAllMinusSets, false, true, true, 2},
        {pwAllMinusSets, true, true, true, 1},
        {pwAllMinusSetsModels, false, true, true, 1},
        {pwModelsAndParams, false, true, false, 2},
        {pwModelsAndParams, true, true, false, 1},
        {42, false, false, false, 1},
    };
    for (const Case& row : cases) {
        // Each case starts from emptied tables and one planted model row. A count of 1 then means
        // untouched, 2 that the run's models replaced it, and 0 that it was removed; models added
        // beside it would give 3.
        db->execute(
            "DELETE FROM RunParameters; DELETE FROM FunctionSet; DELETE FROM ModelRndConsts; DELETE FROM Models;"
            "INSERT INTO Models (\"index\", selected) VALUES (7, '1')");
        run->RunModels()->Clear();
        if (!row.emptyHistory)
            addModels({0, 5});
        EXPECT_TRUE(run->Save(path, row.selector)) << row.selector;
        EXPECT_EQ(rowCount("RunParameters") > 0, row.parameters) << row.selector;
        EXPECT_EQ(rowCount("FunctionSet") > 0, row.functionSet) << row.selector;
        EXPECT_EQ(rowCount("Models"), row.models) << row.selector << " " << row.emptyHistory;
    }
}

TEST_F(RunStoreTest, TheCurrentModelFlagAloneIsUpdated)
{
    addModels({0, 5, 9});
    ASSERT_TRUE(run->Save(path, pwModels));
    run->RunModels()->SetModelCurrent(3);
    // This change exists in memory only. The selector used next writes the selected flags alone,
    // so the file must keep generation 0 for the first model.
    run->RunModels()->Item(1)->SetGenerations(77);
    ASSERT_TRUE(run->Save(path, pwModelsUpdateSelected));
    // The flags are joined in index order, so 001 means that only the third model is selected.
    EXPECT_EQ(db->scalar("SELECT group_concat(selected, '') FROM (SELECT selected FROM Models ORDER BY \"index\")"),
              QVariant("001"));
    EXPECT_EQ(db->scalar("SELECT generation FROM Models WHERE \"index\" = 1"), QVariant(0));
}

TEST_F(RunStoreTest, ASaveWithoutSelectorOrWithAMissingPartWritesNothing)
{
    addModels({0, 5});
    ASSERT_TRUE(run->Save(path, pwAllMinusSets));
    const QByteArray before = fileHash();
    // An empty QVariant is refused as a selector before anything is written, which the unchanged
    // hash confirms.
    expectNumberedError([&] { run->Save(path, QVariant()); }, ErrParametersNotReady, "", "lWhat is empty.");
    EXPECT_EQ(fileHash(), before);

    // No training set: the parameters written first are rolled back.
    putValue(*run, "run_gen", "RunName", "changed", vbString);
    // addSets was not called, so saving everything runs into the missing training set.
    EXPECT_EQ(errorNumber([&] { run->Save(path, pwAll); }), ErrorObjectNotSet);
    run->SetFunctionSet(nullptr);
    EXPECT_EQ(errorNumber([&] { run->Save(path, pwAllMinusSetsModels); }), ErrorObjectNotSet);
    // Neither failed save may have stored the changed name; the value is still the one from the
    // first save.
    EXPECT_EQ(storedParameter("run_gen#RunName"), "sales");
}

TEST_F(RunStoreTest, ASaveThatFailsInTheModelsLeavesTheOtherPartsAsTheyWere)
{
    addModels({0, 5});
    ASSERT_TRUE(run->Save(path, pwAllMinusSets));
    const QVariant functionSet = db->scalar("SELECT group_concat(symbol || selected) FROM FunctionSet");
    // The new table has the same name but lacks the columns for the constants, so writing the
    // models fails partway through the save.
    db->execute("DROP TABLE ModelRndConsts; CREATE TABLE ModelRndConsts (\"ModelId\" INTEGER)");

    // The name and the function set are both changed in memory, so a partial write of either would
    // show in the file.
    putValue(*run, "run_gen", "RunName", "changed", vbString);
    run->FunctionSet()->DeleteFunction(fSqrt);
    expectNumberedError([&] { run->Save(path, pwAllMinusSets); }, ErrSavingRun, "Marrowin",
                        "Application-defined or object-defined error");
    EXPECT_EQ(storedParameter("run_gen#RunName"), "sales");
    EXPECT_EQ(db->scalar("SELECT group_concat(symbol || selected) FROM FunctionSet"), functionSet);
    // The two model rows of the first save must also still be there: the parts are written
    // together or not at all.
    EXPECT_EQ(rowCount("Models"), 2);
    // A transaction left open would take in the statements of the next save, so the failure has to
    // end it.
    EXPECT_EQ(run->Connection()->transactionDepth(), 0);
}

TEST_F(RunStoreTest, ASaveToAFileThatCannotBeOpenedRaisesTheDatabaseError)
{
    // Failing to open the file raises the database error itself, whereas a failure while writing
    // comes out as ErrSavingRun. Saving does not create a missing file.
    EXPECT_THROW(run->Save(dir.filePath("missing.dov"), pwParameters), platform::DatabaseError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing.dov")));
}

TEST_F(RunStoreTest, LoadWithoutDataSetsKeepsTheSetsTheRunHolds)
{
    addSets();
    addModels({0, 5});
    ASSERT_TRUE(run->Save(path, pwAll));
    // The pointer is kept so that the check after the load compares identity: the run must hold
    // the same set, not an equal one read from the file.
    const std::shared_ptr<IDataSet3> training = run->GetDataSet(dsTrainingSet);
    ASSERT_TRUE(run->Load(path, false));
    EXPECT_EQ(run->GetDataSet(dsTrainingSet), training);
    EXPECT_EQ(run->RunModels()->count(), 2);

    const std::shared_ptr<::Run> fresh = reload(false);
    // A new run has no sets to keep, so loading without them leaves both slots empty while the
    // models are still read.
    EXPECT_FALSE(fresh->GetDataSet(dsTrainingSet));
    EXPECT_FALSE(fresh->GetDataSet(dsTestingSet));
    EXPECT_EQ(fresh->RunModels()->count(), 2);
}

TEST_F(RunStoreTest, TheTestingSetIsReadOnlyWhenInUseAndReadable)
{
    addSets();
    ASSERT_TRUE(run->Save(path, pwAll));
    EXPECT_TRUE(reload()->GetDataSet(dsTestingSet));

    // The testing set is still in the file; the parameter alone keeps it from being loaded.
    db->execute("UPDATE RunParameters SET intvalue = 0 WHERE element = 'UseTestSet'");
    EXPECT_FALSE(reload()->GetDataSet(dsTestingSet));

    // A damaged testing set is dropped; the run loads without it.
    db->execute("UPDATE RunParameters SET intvalue = 1 WHERE element = 'UseTestSet'");
    db->execute("DROP TABLE TestingSetControl");
    const std::shared_ptr<::Run> loaded = reload();
    EXPECT_FALSE(loaded->GetDataSet(dsTestingSet));
    // Losing the testing set must not affect the training set.
    EXPECT_EQ(loaded->GetDataSet(dsTrainingSet)->Rows(), 3);
}

TEST_F(RunStoreTest, AFailedLoadRaisesInvalidRunAndClosesTheConnection)
{
    addSets();
    addModels({0, 5});
    ASSERT_TRUE(run->Save(path, pwAll));
    // One run goes through all the failures below, which also shows that a failed load does not
    // stop it from loading successfully later.
    auto target = std::make_shared<::Run>();
    expectInvalidRun(target, dir.filePath("missing.dov"), true);
    // Trying to load a missing file must not create it.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing.dov")));
    const QString notARunFile = textFile("plain text");
    expectInvalidRun(target, notARunFile, false);

    // Without data#UseTestSet only a load with data sets fails.
    db->execute("DELETE FROM RunParameters WHERE element = 'UseTestSet'");
    expectInvalidRun(target, path, true);
    EXPECT_TRUE(target->Load(path, false));

    // A history that cannot be read fails the load and names the model.
    db->execute("UPDATE Models SET items = 'v1:AAAA' WHERE \"index\" = 2");
    // Only the beginning of the description is fixed, as the cause follows the colon, so the error
    // is caught and checked by hand.
    try {
        target->Load(path, false);
        ADD_FAILURE() << "no error";
    } catch (const NumberedError& error) {
        EXPECT_EQ(error.number(), ErrLoadingDovFile);
        EXPECT_TRUE(error.description().startsWith("Invalid Run. Model 2 of the history cannot be read: "))
            << error.description().toStdString();
    }
    EXPECT_EQ(target->Connection(), nullptr);

    // A damaged training set or function set fails it.
    db->execute("DELETE FROM Models");
    db->execute("DROP TABLE TrainingSetControl");
    expectInvalidRun(target, path, true);
    // The training set is not read in this mode, so its damage does not matter here, while the
    // function set is needed in both modes.
    EXPECT_TRUE(target->Load(path, false));
    db->execute("DROP TABLE FunctionSet");
    expectInvalidRun(target, path, false);
}

// The program names a model's constants itself; constant rows that are missing or whose text is
// not "c" and a number make the run invalid.
TEST_F(RunStoreTest, DamagedConstantRowsFailTheLoad)
{
    addSets();
    addModels({0, 5});
    // Limits a statement to the first row of the table, so a single damaged row has to be enough
    // to fail the load.
    const QString first = "rowid = (SELECT MIN(rowid) FROM ModelRndConsts)";
    const std::pair<const char*, QString> cases[] = {
        {"every row deleted", "DELETE FROM ModelRndConsts"},
        {"the rows of one model deleted",
         "DELETE FROM ModelRndConsts WHERE ModelId = (SELECT MIN(ModelId) FROM ModelRndConsts)"},
        {"one row deleted", "DELETE FROM ModelRndConsts WHERE " + first},
        {"code in the text",
         "UPDATE ModelRndConsts SET character = 'c0 = 1' || char(13, 10) || 'import os' WHERE " + first},
        {"a text other than c and a number", "UPDATE ModelRndConsts SET character = 'x1' WHERE " + first},
        {"an empty text", "UPDATE ModelRndConsts SET character = '' WHERE " + first},
    };
    auto target = std::make_shared<::Run>();
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        // Each round starts with a full save, which puts back the rows that the case before it
        // damaged.
        ASSERT_TRUE(run->Save(path, pwAll));
        db->execute(change);
        EXPECT_EQ(errorNumber([&] { target->Load(path, false); }), ErrLoadingDovFile);
        EXPECT_EQ(target->Connection(), nullptr);
    }
    // After a last save the same target loads, so the failures came from the rows and not from the
    // state of the target.
    ASSERT_TRUE(run->Save(path, pwAll));
    EXPECT_TRUE(target->Load(path, false));
}

TEST_F(RunStoreTest, DisconnectLetsTheFileGoAndConnectReloadsIt)
{
    addSets();
    addModels({0, 5});
    ASSERT_TRUE(run->Save(path, pwAll));
    run->Disconnect(0);
    EXPECT_EQ(run->Connection(), nullptr);

    // The run no longer holds the file, and the name is changed in it from outside. Finding the
    // new name later proves that Connect reads the file again.
    db->execute("UPDATE RunParameters SET longtextvalue = 'renamed' WHERE element = 'RunName'");
    // With the flag cleared here, a changed run after Connect can only be due to the reload.
    run->SetIsDirty(false);
    // The path is passed as the second argument; the first stays empty. Both data sets come back
    // together with the parameters.
    run->Connect(QVariant(), path);
    EXPECT_NE(run->Connection(), nullptr);
    EXPECT_EQ(run->Name(), "renamed");
    EXPECT_TRUE(run->IsDirty());
    EXPECT_EQ(run->GetDataSet(dsTrainingSet)->Rows(), 3);
    EXPECT_EQ(run->GetDataSet(dsTestingSet)->Rows(), 1);

    EXPECT_EQ(errorNumber([&] { run->Connect(QVariant(), dir.filePath("missing.dov")); }), ErrLoadingDovFile);
}

TEST_F(RunStoreTest, DisposeReleasesEveryPart)
{
    addSets();
    addModels({0});
    // The hash code is set first to show that it outlasts Dispose, unlike the parts.
    run->SetHashCode("sales");
    run->Dispose(true);
    EXPECT_EQ(run->Connection(), nullptr);
    EXPECT_FALSE(run->Parameters());
    EXPECT_FALSE(run->RunModels());
    EXPECT_FALSE(run->GetDataSet(dsTrainingSet));
    EXPECT_FALSE(run->GetDataSet(dsTestingSet));
    // HasModels copes with the missing history and answers false, while Name needs the dictionary
    // and raises below.
    EXPECT_FALSE(run->HasModels());
    EXPECT_EQ(run->HashCode(), "sales");
    EXPECT_EQ(errorNumber([&] { run->Name(); }), ErrorObjectNotSet);
    // A disposed run cannot be revived by loading: even a valid file gives the load error.
    EXPECT_EQ(errorNumber([&] { run->Load(path, false); }), ErrLoadingDovFile);
}

TEST_F(RunStoreTest, ACloneLivesInATemporaryCopyOfTheFile)
{
    addSets();
    addModels({0, 5});
    const std::shared_ptr<::Run> clone = std::dynamic_pointer_cast<::Run>(run->Clone());
    ASSERT_TRUE(clone);
    EXPECT_NE(clone->Path(), path);
    EXPECT_TRUE(clone->Path().startsWith(FileShared().GetTemporaryPath()));
    // Making the copy must leave the original connected and its sets readable.
    EXPECT_NE(run->Connection(), nullptr);
    EXPECT_EQ(run->GetDataSet(dsTrainingSet)->Rows(), 3);
    expectSameModels(*clone->RunModels(), *run->RunModels());
    EXPECT_EQ(clone->GetDataSet(dsTestingSet)->Rows(), 1);

    // From here on only the clone is changed and saved. The equal hash and the old name show that
    // its file is separate from the original.
    const QByteArray before = fileHash();
    clone->SetName("clone");
    clone->RunModels()->Clear();
    ASSERT_TRUE(clone->Save(clone->Path(), pwAllMinusSets));
    EXPECT_EQ(fileHash(), before);
    EXPECT_EQ(storedParameter("run_gen#RunName"), "sales");
    // The copy lies in the temporary directory, so the test deletes it itself.
    QFile::remove(clone->Path());
}
