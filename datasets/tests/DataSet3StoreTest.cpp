/*
 * Checks a DataSet3 against the run database it writes to, comparing what the object answers with
 * the rows, queries and tables behind it. Most tests parse a small text through the fixture, then
 * change the set or the tables and look at both sides again. The set and the test share the
 * connection `db`, so a test can open a transaction around a call, damage a table and roll back.
 * Failures are compared by error number, since callers tell them apart by it; some calls answer
 * false or null instead, and the tests fix which do which.
 */
#include "RunFileFixture.h"

#include "datasets/DataSetErrors.h"

namespace {

using DataSet3Store = RunFileFixture;

const QByteArray kLabelled = "a b c\r\n1 2 3\r\n4 5 6\r\n";

TEST_F(DataSet3Store, ParseMakesTablesControlQueryAndLabels)
{
    std::unique_ptr<DataSet3> set = parsedSet(kLabelled, dsTrainingSet, true);
    // The full list also shows what is absent: parsing a training set makes no TestingSet tables.
    EXPECT_EQ(tableNames(),
              QStringList({"DataSetLabels", "DataSets", "FunctionSet", "ModelRndConsts", "Models", "RunParameters",
                           "TemplateInfo", "TrainingSet000000", "TrainingSet000000Backup", "TrainingSetControl"}));
    // The query sorts by "row" without selecting it, so a reader gets the samples in file order
    // and only the sample values as fields.
    EXPECT_EQ(storedQuery(dsTrainingSet),
              R"(SELECT "TrainingSet000000"."d0", "TrainingSet000000"."d1", "TrainingSet000000"."d2" )"
              R"(FROM "TrainingSet000000" ORDER BY "TrainingSet000000"."row")");
    EXPECT_EQ(storedQuery(dsTestingSet), "");
    // A row is printed as type:value fields joined by bars. Here they are the set number (1 for
    // training), the column from 0 and the label.
    EXPECT_EQ(tableRows("DataSetLabels"),
              QStringList({"qlonglong:1|qlonglong:0|QString:a", "qlonglong:1|qlonglong:1|QString:b",
                           "qlonglong:1|qlonglong:2|QString:c"}));
    // Values are stored as numbers, row numbers from 0.
    EXPECT_EQ(tableRows("TrainingSet000000"),
              QStringList({"double:1|double:2|double:3|qlonglong:0", "double:4|double:5|double:6|qlonglong:1"}));
    EXPECT_TRUE(tableRows("TrainingSet000000Backup").isEmpty());

    EXPECT_EQ(set->DataSetType(), dsTrainingSet);
    EXPECT_TRUE(set->IsDirty());
    EXPECT_EQ(set->GetProperty("Separator"), " ");
    EXPECT_EQ(set->GetLabel(1), "b");
}

TEST_F(DataSet3Store, ParseSkipsEmptyLinesAndReadsTheUsersNumbers)
{
    // With German settings the comma is the decimal sign, so "1,5" must be read as 1.5 and "4E2"
    // as 400.
    useLocale(QLocale::German, QLocale::Germany);
    auto set = newSet();
    set->Parse(writeFile("data.txt", "1,5;2\r\n\r\n\r\n-3;4E2\r\n\r\n\r\n"), seSemiColon, false, dsTestingSet);
    IDataSet3& data = *set;
    EXPECT_EQ(data.Rows(), 2);
    EXPECT_EQ(data.Columns(), 2);
    EXPECT_EQ(samplesOf(data), (std::vector<std::vector<double>>{{1.5, 2}, {-3, 400}}));
    // The text is given in the user's notation again, with the comma, while the number behind it
    // is 1.5.
    EXPECT_EQ(data.GetItemString(0, 0), "1,5");
    EXPECT_EQ(data.GetLabel(0), "d0");
    // Without labels the last column, the target, is called "D.V." and the inputs are "d" with
    // their number; no rows go into DataSetLabels for such names.
    EXPECT_EQ(data.GetLabel(1), "D.V.");
    EXPECT_FALSE(data.HasLabels());
    EXPECT_EQ(tableRows("DataSetLabels"), QStringList());
}

TEST_F(DataSet3Store, AFailedParseChangesNeitherTheFileNorTheSet)
{
    std::unique_ptr<DataSet3> set = parsedSet(kLabelled, dsTrainingSet, true);
    // Every failure below is measured against this state, so the set starts with labels and the
    // training type, and each bad parse asks for no labels or another type. Anything taken over
    // too early would show.
    const QStringList before = dump();
    struct Case {
        QByteArray bytes;
        const char* description;
    };
    // One text that is no number, one row shorter than the first, and one number beyond the range
    // of a double. Rows and samples are counted from 1 in the messages: "x" is the second value of
    // the third line.
    for (const Case& c : {Case{"1 2 3\r\n4 5 6\r\n7 x 9\r\n", "Sample 2 in row 3 is invalid: x"},
                          Case{"1 2 3\r\n4 5\r\n", "Row 2 holds 2 values; the first row holds 3."},
                          Case{"1 2 1e400\r\n", "Sample 3 in row 1 is invalid: 1e400"}}) {
        // A savepoint inside the caller's transaction: the caller's own change stays.
        db->begin();
        db->execute("INSERT INTO TemplateInfo (description) VALUES ('kept')");
        const NumberedError e =
            raised([&] { set->Parse(writeFile("bad.txt", c.bytes), seSpace, false, dsTestingSet); });
        EXPECT_EQ(e.number(), 41001);
        EXPECT_EQ(e.description(), c.description);
        // Depth 1 means that the failed parse undid its own level and left the caller's
        // transaction open.
        EXPECT_EQ(db->transactionDepth(), 1);
        EXPECT_EQ(db->scalar("SELECT count(*) FROM TemplateInfo").toInt(), 1);
        // Takes back the 'kept' row too, so the dump can equal the one made before the loop.
        db->rollback();
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(set->DataSetType(), dsTrainingSet);
        EXPECT_TRUE(set->HasLabels());
        EXPECT_EQ(samplesOf(*set), (std::vector<std::vector<double>>{{1, 2, 3}, {4, 5, 6}}));
    }
    // A failure after the tables were made: the labels are refused.
    db->execute(
        "CREATE TRIGGER refuse_labels BEFORE INSERT ON DataSetLabels BEGIN SELECT RAISE(ABORT, 'labels refused'); END");
    // A second baseline, made with the trigger in place. The first one holds again once the
    // trigger is dropped, as the last check of this test shows.
    const QStringList withTrigger = dump();
    db->begin();
    // 300 columns need more than one child table, so there are several tables to undo when the
    // labels are refused.
    EXPECT_EQ(raised([&] {
                  set->Parse(writeFile("wide.txt", gridFile(3, 300, true)), seSpace, true, dsTrainingSet);
              }).number(),
              41001);
    EXPECT_EQ(db->transactionDepth(), 1);
    // A commit, where the loop rolled back: whatever the failed parse had left in the transaction
    // would now be permanent and show in the dump.
    db->commit();
    EXPECT_EQ(dump(), withTrigger);
    EXPECT_EQ(asSet(*set).Columns(), 3);
    db->execute("DROP TRIGGER refuse_labels");

    // An empty path, a missing file, labels without samples and an unknown separator all end in
    // the same number, and none of them touches the tables.
    EXPECT_EQ(raised([&] { set->Parse("", seSpace, false, dsTrainingSet); }).number(), 41001);
    EXPECT_EQ(raised([&] { set->Parse(path("missing.txt"), seSpace, false, dsTrainingSet); }).number(), 41001);
    EXPECT_EQ(
        raised([&] { set->Parse(writeFile("only labels.txt", "a b\r\n"), seSpace, true, dsTrainingSet); }).number(),
        41001);
    EXPECT_EQ(raised([&] {
                  set->Parse(writeFile("ok.txt", "1\r\n"), static_cast<SeparatorEnum>(9), false, dsTrainingSet);
              }).number(),
              41001);
    EXPECT_EQ(dump(), before);
}

TEST_F(DataSet3Store, WithoutAConnectionParseFailsWithTheStreamsReason)
{
    // No Init and no Connect, so the set has no stream to write to, although the data file itself
    // is good.
    DataSet3 set;
    const NumberedError e = raised([&] { set.Parse(writeFile("data.txt", "1 2\r\n"), seSpace, false, dsTrainingSet); });
    EXPECT_EQ(e.number(), 41001);
    EXPECT_EQ(e.description(), "Stream not ready.");
    EXPECT_EQ(raised([&] { set.Replace(path("data.txt"), seSpace, false); }).number(), 41001);
}

TEST_F(DataSet3Store, LabelsFollowTheLastParseReplaceOrSave)
{
    std::unique_ptr<DataSet3> set = parsedSet(kLabelled, dsTrainingSet, true);
    // The returned set is dropped at once, but its rows stay in the database. They show below that
    // a training parse leaves the labels of set 2 alone.
    parsedSet(kLabelled, dsTestingSet, true);
    const auto labelRows = [&](int setId) {
        return db->scalar("SELECT count(*) FROM DataSetLabels WHERE SetId = ?", {setId}).toInt();
    };
    set->Parse(writeFile("plain.txt", "1 2\r\n"), seSpace, false, dsTrainingSet);
    EXPECT_EQ(labelRows(1), 0);
    EXPECT_EQ(labelRows(2), 3);
    EXPECT_EQ(set->GetLabel(0), "d0");

    // Replace takes no type; the labels must land under the number of the type the set already
    // has.
    set->Replace(writeFile("labels.txt", "x y\r\n1 2\r\n"), seSpace, true);
    EXPECT_EQ(labelRows(1), 2);
    EXPECT_EQ(set->GetLabel(1), "y");
    set->Replace(writeFile("plain.txt", "1 2\r\n"), seSpace, false);
    EXPECT_EQ(labelRows(1), 0);

    // Save writes the set's labels, or none.
    db->execute("INSERT INTO DataSetLabels (SetId, \"column\", label) VALUES (1, 0, 'stale')");
    // The set has no labels now, so saving has to remove the stale row and not just skip writing.
    ASSERT_TRUE(set->Save(stream(), dsTrainingSet));
    EXPECT_EQ(labelRows(1), 0);

    // Labels are read in column order, however the rows are stored.
    db->execute("INSERT INTO DataSetLabels (SetId, \"column\", label) VALUES (1, 1, 'second'), (1, 0, 'first')");
    std::unique_ptr<DataSet3> loaded = loadedSet(dsTrainingSet);
    EXPECT_TRUE(loaded->HasLabels());
    EXPECT_EQ(loaded->GetLabel(0), "first");
    EXPECT_EQ(loaded->GetLabel(1), "second");
    // A labelled set has no made-up names to fall back on: index 2 is beyond its two labels and
    // raises.
    EXPECT_EQ(raised([&] { loaded->GetLabel(2); }).number(), 41001);
}

TEST_F(DataSet3Store, ReplaceKeepsTheTypeAndDropsTheOldChildren)
{
    // 2 rows of 300 columns, which fill TestingSet000000 and go on in TestingSet000001.
    std::unique_ptr<DataSet3> set = parsedSet(gridFile(2, 300), dsTestingSet);
    ASSERT_TRUE(db->tableExists("TestingSet000001"));
    set->Replace(writeFile("narrow.txt", "1 2\r\n3 4\r\n5 6\r\n"), seSpace, false);
    EXPECT_EQ(set->DataSetType(), dsTestingSet);
    EXPECT_FALSE(db->tableExists("TestingSet000001"));
    EXPECT_FALSE(db->tableExists("TestingSet000001Backup"));
    // The control table has one row for each child table, so the row of the dropped one must go as
    // well.
    EXPECT_EQ(tableRows("TestingSetControl").size(), 1);
    EXPECT_EQ(asSet(*set).Rows(), 3);
    EXPECT_EQ(asSet(*set).Columns(), 2);
}

TEST_F(DataSet3Store, LoadRefusesMissingOrInconsistentTablesAndKeepsTheSet)
{
    parsedSet(gridFile(3, 2), dsTrainingSet);
    std::unique_ptr<DataSet3> set = loadedSet(dsTrainingSet);
    EXPECT_TRUE(set->IsDirty());
    EXPECT_EQ(set->CurrentRow(), 0);
    // Cleared so that the check at the end can show that a refused Load does not even mark the
    // set.
    set->SetIsDirty(false);

    // Damages the tables inside a transaction, expects Load to answer false without raising, and
    // rolls back so that each case starts from good tables.
    const auto refused = [&](const char* sql) {
        db->begin();
        db->execute(sql);
        EXPECT_FALSE(set->Load(stream(), dsTrainingSet)) << sql;
        db->rollback();
    };
    refused("DROP TABLE TrainingSetControl");
    refused("DELETE FROM TrainingSetControl");
    // Child tables are numbered from 0, so a single child with index 1 is refused.
    refused("UPDATE TrainingSetControl SET \"index\" = 1");
    // The child table has 2 value columns, not 3.
    refused("UPDATE TrainingSetControl SET childcolumns = 3");
    refused("UPDATE TrainingSetControl SET childname = 'TestingSet000000'");
    refused("DELETE FROM TrainingSet000000");
    // The rows are numbered 0, 1, 2; this makes them 0, 5, 2, and a gap in the numbers is refused.
    refused("UPDATE TrainingSet000000 SET \"row\" = 5 WHERE \"row\" = 1");
    refused("UPDATE TrainingSet000000 SET d1 = 'text'");
    // No testing set was parsed, and the next three lines give a missing file and two null
    // locations. Load answers false to each.
    EXPECT_FALSE(set->Load(stream(), dsTestingSet));
    EXPECT_FALSE(set->Load(path("missing.dov"), dsTrainingSet));
    EXPECT_FALSE(set->Load(QString(), dsTrainingSet));
    EXPECT_FALSE(set->Load(QVariant(), dsTrainingSet));
    EXPECT_EQ(set->DataSetType(), dsTrainingSet);
    EXPECT_FALSE(set->IsDirty());
    // GetItem takes the column first and valueAt the row first: both mean column 1 of row 2.
    EXPECT_EQ(asSet(*set).GetItem(1, 2), valueAt(2, 1));
}

TEST_F(DataSet3Store, TheRunsConnectionIsNeverClosed)
{
    // The fixture owns the connection, so this shared pointer gets a deleter that does nothing;
    // otherwise the last copy would destroy it.
    auto shared = std::shared_ptr<platform::Database>(&*db, [](platform::Database*) {});
    // The connection can be lent in two forms, and the set must leave it open in both.
    for (const QVariant& lent : {stream(), QVariant::fromValue(shared)}) {
        auto set = std::make_unique<DataSet3>();
        set->Init({lent});
        set->Parse(writeFile("data.txt", "1 2\r\n"), seSpace, false, dsTrainingSet);
        set->Dispose(true);
        set->Disconnect({});
        set->Connect(lent, {});
        EXPECT_EQ(asSet(*set).Rows(), 1);
        set->Init({lent});
        set->Dispose(true);
        // After the second Init and Dispose, Save answers false even though it is handed a good
        // stream, while reading a sample raises, even after ResetIterator.
        EXPECT_FALSE(set->Save(lent, dsTrainingSet));
        std::vector<double> sample(2);
        set->ResetIterator();
        EXPECT_EQ(raised([&] { set->GetCurrentSample(sample); }).number(), 41000);
        // Destroying the set is the last chance to close the connection, so it comes before the
        // checks that the connection is open and the row still there.
        set.reset();
        EXPECT_TRUE(db->isOpen());
        EXPECT_EQ(db->scalar("SELECT count(*) FROM TrainingSet000000").toInt(), 1);
    }
}

TEST_F(DataSet3Store, APathGivesTheSetAConnectionOfItsOwn)
{
    parsedSet(gridFile(2, 2), dsTrainingSet);
    DataSet3 set;
    ASSERT_TRUE(set.Load(runPath, dsTrainingSet));
    EXPECT_EQ(asSet(set).GetItem(1, 1), valueAt(1, 1));
    ASSERT_TRUE(set.Save(runPath, dsTrainingSet));
    // A missing file makes Save raise, whereas Load answers false for the same path.
    const NumberedError e = raised([&] { set.Save(path("missing.dov"), dsTrainingSet); });
    EXPECT_EQ(e.number(), 41001);
    EXPECT_EQ(e.source(), "IPersistable_Save");
    EXPECT_EQ(e.description(), "Run path is empty or the file does not exist.");
    EXPECT_EQ(raised([&] { set.Save(stream(), QVariant()); }).number(), 41001);
    // A set that was never filled is no error for Save: it answers false.
    EXPECT_FALSE(DataSet3().Save(stream(), dsTrainingSet));
}

TEST_F(DataSet3Store, ReadingMembersAndTheirFailures)
{
    DataSet3 empty;
    // Rows, Columns and GetItem belong to both IDataSet3 and IExtraSet, so they are called through
    // a reference to the interface that is meant.
    IDataSet3& none = empty;
    // On an empty set each of these members raises under its own number.
    EXPECT_EQ(raised([&] { none.Rows(); }).number(), 41002);
    EXPECT_EQ(raised([&] { none.Columns(); }).number(), 41000);
    EXPECT_EQ(raised([&] { none.TerminalCount(); }).number(), 41004);
    EXPECT_EQ(raised([&] { none.GetProperty("Separator"); }).number(), 41005);
    std::vector<double> sample(3);
    EXPECT_EQ(raised([&] { empty.GetCurrentSample(sample); }).number(), 41000);
    EXPECT_EQ(empty.CurrentRow(), -1);

    std::unique_ptr<DataSet3> set = parsedSet("1 2 3\r\n4 5 6\r\n", dsTrainingSet);
    IDataSet3& data = *set;
    // The column comes first: 3 is one past the last column, 2. GetItem reports this as 41011, but
    // GetItemString below uses 41001.
    const NumberedError outside = raised([&] { data.GetItem(3, 0); });
    EXPECT_EQ(outside.number(), 41011);
    EXPECT_EQ(outside.source(), "GetItem");
    EXPECT_EQ(outside.description(), "Invalid Row or Column");
    EXPECT_EQ(raised([&] { data.GetItem(0, 2); }).number(), 41011);
    EXPECT_EQ(raised([&] { data.GetItemString(-1, 0); }).number(), 41001);
    EXPECT_EQ(data.GetLabel(2), "D.V.");

    set->ResetIterator();
    std::vector<std::vector<double>> read;
    while (set->GetCurrentSample(sample))
        read.push_back(sample);
    EXPECT_EQ(read, (std::vector<std::vector<double>>{{1, 2, 3}, {4, 5, 6}}));
    // The position ends at the number of rows, one past the last sample.
    EXPECT_EQ(set->CurrentRow(), 2);
    // The buffer must hold a whole sample, target included: 3 values here.
    std::vector<double> tooShort(2);
    set->ResetIterator();
    EXPECT_EQ(raised([&] { set->GetCurrentSample(tooShort); }).number(), 41000);

    // No extra set belongs to these samples. Its sizes read 0 without an error, but touching an
    // item raises.
    IExtraSet& extra = *set;
    EXPECT_FALSE(extra.Exists());
    EXPECT_EQ(extra.Rows(), 0);
    EXPECT_EQ(extra.Columns(), 0);
    EXPECT_EQ(raised([&] { extra.GetItem(0, 0); }).number(), 41001);
    EXPECT_EQ(raised([&] { extra.SetItem(0, 0, 1.0); }).number(), 41001);
}

TEST_F(DataSet3Store, PropertiesKeepTheOrderOfTheirLastSetting)
{
    DataSet3 set;
    // The value comes first, then the name; the value is handed back.
    EXPECT_EQ(set.SetProperty("3", "EmbeddingDimension"), "3");
    set.SetProperty("1", "DelayTime");
    set.SetProperty("4", "EmbeddingDimension");
    EXPECT_EQ(set.GetProperty("EmbeddingDimension"), "4");
    EXPECT_TRUE(set.IsDirty());
    set.SetIsDirty(false);
    // Emptying the properties counts as a change, so the flag cleared just before is set again.
    set.ResetProperties();
    EXPECT_TRUE(set.IsDirty());
    EXPECT_EQ(raised([&] { set.GetProperty("DelayTime"); }).number(), 41005);
}

TEST_F(DataSet3Store, ANewTypeRewritesItsStoredQuery)
{
    std::unique_ptr<DataSet3> set = parsedSet("1 2\r\n", dsTestingSet);
    set->SetDataSetType(dsTrainingSet);
    // Only the query is written for the new type; it still reads the TestingSet tables, because
    // the samples are not moved.
    EXPECT_EQ(storedQuery(dsTrainingSet), storedQuery(dsTestingSet));
    EXPECT_TRUE(storedQuery(dsTrainingSet).contains("TestingSet000000"));
}

TEST_F(DataSet3Store, CloneCopiesTheTablesUnderTheNewTypesNames)
{
    std::unique_ptr<DataSet3> testing = parsedSet("p q\r\n1 2\r\n3 4\r\n", dsTestingSet, true);
    testing->SetProperty("5", "DelayTime");
    ASSERT_TRUE(testing->Save(stream(), dsTestingSet));
    testing = loadedSet(dsTestingSet);
    // Set again on the loaded object, so the check of the clone's DelayTime does not rest on what
    // Save stored.
    testing->SetProperty("5", "DelayTime");

    // A clone of the same type would need the same table names, so the answer is null.
    QVariant sameType = dsTestingSet;
    EXPECT_EQ(testing->Clone(sameType), nullptr);
    QVariant training = dsTrainingSet;
    auto clone = std::dynamic_pointer_cast<DataSet3>(testing->Clone(training));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->DataSetType(), dsTrainingSet);
    EXPECT_EQ(samplesOf(*clone), samplesOf(*testing));
    EXPECT_EQ(clone->GetProperty("DelayTime"), "5");
    EXPECT_EQ(clone->GetLabel(1), "q");
    EXPECT_EQ(tableRows("TrainingSet000000"), tableRows("TestingSet000000"));
    EXPECT_TRUE(tableRows("TrainingSet000000Backup").isEmpty());
    EXPECT_EQ(tableRows("TrainingSetControl").size(), 1);
    // Each query must name its own tables; a copied text would make the clone read the original's
    // samples.
    EXPECT_TRUE(storedQuery(dsTrainingSet).contains("TrainingSet000000"));
    EXPECT_TRUE(storedQuery(dsTestingSet).contains("TestingSet000000"));
}

TEST_F(DataSet3Store, CloningATableUnderItsOwnNameIsRefusedBeforeAnyChange)
{
    // A testing set given the training type still keeps its data in TestingSet tables.
    std::unique_ptr<DataSet3> set = parsedSet("1 2\r\n3 4\r\n", dsTestingSet);
    // The type is now training but the table is still TestingSet000000. A clone of type testing
    // therefore differs in type and yet would have the name of its own source.
    set->SetDataSetType(dsTrainingSet);
    const QStringList before = dump();
    QVariant testing = dsTestingSet;
    EXPECT_EQ(set->Clone(testing), nullptr);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(samplesOf(*set), (std::vector<std::vector<double>>{{1, 2}, {3, 4}}));
}

}  // namespace
