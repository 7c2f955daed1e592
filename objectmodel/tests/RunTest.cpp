/*
 * Checks a run held in memory without a run file: the values it derives from its parameters, its
 * parts and their change flags, the checks before a start, the maximum fitness and the two data
 * set slots. Most settings live in the parameter dictionary, so a test arranges its case with
 * putValue and reads effects back with valueOf. Fake data sets take the place of real ones and log
 * what the run asks of them. The tables of cases for readiness and fitness use a new run for each
 * row, so no setting leaks into the next.
 */
#include "objectmodel/Run.h"
#include "objectmodel/Dictionary.h"
#include "objectmodel/Errors.h"
#include "objectmodel/Models.h"
#include "objectmodel/Utility.h"

#include "utilities/FileShared.h"

#include "testruns/ErrorMatchers.h"
#include "testruns/RunFixtures.h"

#include <pugixml.hpp>

namespace {

// Gives the run a function set of that many binary functions.
void loadFunctionSet(::Run& run, int items, bool selected = true)
{
    QString xml = "<Run><FunctionSet><Dynamic>";
    // arg() replaces every %1, so index, name and symbol share one number: item 3 is f3. The
    // selected state is the same for all items.
    for (int i = 0; i < items; ++i)
        xml += QStringLiteral(R"(<item index="%1" name="f%1" arity="2" selected="%2" editable="0" shortdef="" )"
                              R"(symbol="f%1" weight="1" itemtype="0" paramlst=""/>)")
                   .arg(i)
                   .arg(selected ? 1 : 0);
    pugi::xml_document doc;
    doc.load_string((xml + "</Dynamic><Static/></FunctionSet></Run>").toUtf8().constData());
    // Init has to replace the functions already present. Were the six from makeRun kept, the case
    // with exactly 4096 functions would be over the limit.
    run.FunctionSet()->Init(doc);
}

}  // namespace

TEST(RunTest, ValuesKeptInTheDictionary)
{
    ::Run run;
    // A missing problem category has a default value, whereas a missing error type raises.
    EXPECT_EQ(run.ProblemCategory(), UnKnown);
    expectNumberedError([&] { run.ErrorType(); }, ErrTypeofErrorNotFound, "Marrowin", "Run not ready.");
    EXPECT_FALSE(run.IsDirty());

    // Name, Author and Comments are stored only when the run has the key.
    run.SetName("first");
    // The run is marked as changed even though the name was not stored.
    EXPECT_TRUE(run.IsDirty());
    EXPECT_EQ(run.Name(), "");
    EXPECT_FALSE(run.Parameters()->FindOrdinal("run_gen#RunName"));
    putValue(run, "run_gen", "Author", "", vbString);
    run.SetAuthor("me");
    EXPECT_EQ(run.Author(), "me");

    run.SetIsDirty(false);
    // Setting the work path stores it without marking the run, whereas the original path below
    // overwrites the work path and does mark it.
    run.SetWorkPath("/tmp/a.dov");
    EXPECT_EQ(valueOf(run, "data#WorkPath"), QVariant("/tmp/a.dov"));
    EXPECT_FALSE(run.IsDirty());
    run.SetOriginalPath("/home/u/b.dov");
    EXPECT_EQ(run.WorkPath(), "/home/u/b.dov");
    EXPECT_TRUE(run.IsDirty());

    putValue(run, "set_gen", "ProblemCategory", 1, vbInteger);
    // The error type is stored as text here and is still read as the number 13.
    putValue(run, "set_ff", "ErrorType", "13", vbInteger);
    EXPECT_EQ(run.ProblemCategory(), Classification);
    EXPECT_EQ(run.ErrorType(), Custom);
}

TEST(RunTest, AlgorithmIsBasicRandOnlyWhenConstantsAreInUse)
{
    ::Run run;
    EXPECT_EQ(run.Algorithm(), atBasic);
    // The setting may be a number, a boolean or text. Only 1 and true turn the constants on; 3 is
    // neither and counts as off.
    const std::pair<QVariant, AlgorithmType> cases[] = {{0, atBasic},     {false, atBasic},    {"0", atBasic},
                                                        {1, atBasicRand}, {true, atBasicRand}, {"1", atBasicRand},
                                                        {3, atBasic}};
    for (const auto& [value, algorithm] : cases) {
        putValue(run, "set_ncs", "NCuse", value, vbBoolean);
        EXPECT_EQ(run.Algorithm(), algorithm) << value.toString().toStdString();
    }
}

TEST(RunTest, InitAndTheParts)
{
    const std::shared_ptr<::Run> run = makeRun(2, 1);
    const std::shared_ptr<IDictionary> parameters = run->Parameters();
    const std::shared_ptr<FunctionSet> functions = run->FunctionSet();
    EXPECT_EQ(run->FunctionSet(), functions);

    // Init without an argument keeps the dictionary object but replaces the function set, so a
    // pointer to the old set no longer refers to the run's own.
    run->Init();
    EXPECT_EQ(run->Parameters(), parameters);
    EXPECT_NE(run->FunctionSet(), functions);
    EXPECT_TRUE(run->IsDirty());
    run->SetIsDirty(false);
    // Installing a function set does not mark the run as changed.
    run->SetFunctionSet(functions);
    EXPECT_EQ(run->FunctionSet(), functions);
    EXPECT_FALSE(run->IsDirty());

    auto other = std::make_shared<Dictionary>();
    // A dictionary passed to Init is adopted as the object itself, not copied.
    run->Init(other);
    EXPECT_EQ(run->Parameters(), other);

    EXPECT_FALSE(run->HasModels());
    run->RunModels()->CreateModel(makeRun(2, 1));
    EXPECT_TRUE(run->HasModels());
}

TEST(RunTest, ChangeFlagIsPassedToEveryPart)
{
    const std::shared_ptr<::Run> run = makeRun(2, 1);
    const std::shared_ptr<Model> model = run->RunModels()->CreateModel(run);
    auto training = std::make_shared<FakeDataSet>(std::vector<std::vector<double>>{{1}, {2}});
    auto testing = std::make_shared<FakeDataSet>(std::vector<std::vector<double>>{{1}, {2}});
    run->SetDataSet(training, dsTrainingSet);
    run->SetDataSet(testing, dsTestingSet);
    // Creating a model and installing sets can mark things as changed, so the flag is cleared
    // first, and the clearing must reach every part.
    run->SetIsDirty(false);
    EXPECT_FALSE(run->FunctionSet()->IsDirty());
    EXPECT_FALSE(run->RunModels()->IsDirty());
    EXPECT_FALSE(model->IsDirty());
    EXPECT_FALSE(training->dirty || testing->dirty);
    run->SetIsDirty(true);
    EXPECT_TRUE(run->FunctionSet()->IsDirty());
    EXPECT_TRUE(model->IsDirty());
    EXPECT_TRUE(training->dirty && testing->dirty);
}

TEST(RunTest, SharedObjectsLiveWithTheRuns)
{
    auto first = std::make_unique<::Run>();
    const std::shared_ptr<FileShared> file = Utility::GetFileShared();
    auto second = std::make_unique<::Run>();
    // A second run does not replace the shared object that is already there.
    EXPECT_EQ(Utility::GetFileShared(), file);
    // Destroying the first run ends the sharing although the second still lives. The local pointer
    // keeps the old object alive, so its address cannot be reused and the comparison stays
    // meaningful.
    first.reset();
    EXPECT_NE(Utility::GetFileShared(), file);
}

TEST(RunTest, IsReadyToRunChecksInOrder)
{
    struct Case {
        const char* name;
        std::function<void(::Run&)> prepare;
        bool ready;
        QString message;
    };
    // Returns a step that is run later, so the values are captured by copy; references to these
    // parameters would be dangling by then.
    const auto constants = [](const QVariant& type, const QVariant& lower, const QVariant& upper) {
        return [=](::Run& run) {
            putValue(run, "set_ncs", "NCuse", 1, vbBoolean);
            putValue(run, "set_ncs", "NCtype", type, vbInteger);
            putValue(run, "set_ncs", "NClbound", lower, vbDouble);
            putValue(run, "set_ncs", "NCubound", upper, vbDouble);
        };
    };
    const auto errorType = [](int type, double range, double precision) {
        return [=](::Run& run) {
            putValue(run, "set_ff", "ErrorType", type, vbInteger);
            putValue(run, "set_ff", "SelectionRange", range, vbDouble);
            putValue(run, "set_ff", "Precision", precision, vbDouble);
        };
    };
    // The message starts with this text, so a passing check is also shown to leave the caller's
    // message alone.
    const QString untouched = "untouched";
    // For constants of type 0 a lower bound of -3e9 lies below the 32-bit range and is raised to
    // -2147483648; for type 1 it stays. A bound written with a decimal comma, such as 1,5, is not
    // accepted as a number. 4096 functions are still allowed, 4097 are not.
    const std::vector<Case> cases = {
        {"ready", [](::Run&) {}, true, untouched},
        {"whole lower bound corrected", constants(0, -3e9, 10), true, untouched},
        {"real lower bound kept", constants(1, -3e9, 10), true, untouched},
        {"lower bound not a number", constants(0, "abc", 10), false,
         "The Random Constants Lower Bound is invalid: abc"},
        {"upper bound not a number", constants(0, 1, "1,5"), false, "The Random Constants Upper Bound is invalid: 1,5"},
        {"upper below lower", constants(1, 5, 4.5), false,
         "The value of the Random Constants Upper Bound\r\nis lower than the value of the Lower Bound."},
        {"threshold not a number",
         [](::Run& run) {
             putValue(run, "set_gen", "ProblemCategory", Classification, vbInteger);
             putValue(run, "set_ff", "Threshold", "abc", vbDouble);
         },
         false, "The 0/1 Rounding Threshold is invalid: abc"},
        {"nothing selected", [](::Run& run) { loadFunctionSet(run, 3, false); }, false,
         "Empty function set. Please choose a set of functions for modeling your data."},
        {"4096 functions", [](::Run& run) { loadFunctionSet(run, 4096); }, true, untouched},
        {"4097 functions", [](::Run& run) { loadFunctionSet(run, 4097); }, false,
         "Invalid Function Set. Please reduce the number of functions or its weights."},
        {"equal range and precision", errorType(RelativeComposite, 10, 10), false,
         "The Selection Range must be greater than the Precision."},
        {"equal range and precision, absolute", errorType(AbsoluteComposite, 10, 10), false,
         "The Selection Range must be greater than the Precision."},
        {"equal range and precision, R-square", errorType(RSquare, 10, 10), true, untouched},
        {"range above precision", errorType(RelativeComposite, 10.5, 10), true, untouched},
        {"no error type",
         [](::Run& run) {
             // Remove deletes the current entry, so the lookup has to come directly before it.
             run.Parameters()->FindOrdinal("set_ff#ErrorType");
             run.Parameters()->Remove();
         },
         false, "The run has no setting set_ff#ErrorType."},
        {"no constants type",
         [](::Run& run) {
             // The constants are turned on with a lower bound but without their type, and the
             // message must name that missing key.
             putValue(run, "set_ncs", "NCuse", 1, vbBoolean);
             putValue(run, "set_ncs", "NClbound", 1, vbDouble);
         },
         false, "The run has no setting set_ncs#NCtype."},
    };
    for (const Case& row : cases) {
        const std::shared_ptr<::Run> run = makeRun(2, 1);
        // RSquare does not require a selection range above the precision, so the basic run is
        // ready. It is set before the case is applied, so that a case can override or remove it.
        putValue(*run, "set_ff", "ErrorType", RSquare, vbInteger);
        row.prepare(*run);
        QString message = untouched;
        EXPECT_EQ(run->IsReadyToRun(message), row.ready) << row.name;
        EXPECT_EQ(message, row.message) << row.name;
        if (row.name == std::string("whole lower bound corrected")) {
            // Written as a subtraction because 2147483648 does not fit an int literal.
            EXPECT_EQ(valueOf(*run, "set_ncs#NClbound"), QVariant(-2147483647 - 1));
            // valueOf has left the dictionary on the lower bound, so Value() gives its entry. The
            // type has changed from vbDouble to vbLong along with the value.
            EXPECT_EQ(run->Parameters()->Value().Type, vbLong);
        }
        if (row.name == std::string("real lower bound kept")) {
            EXPECT_EQ(valueOf(*run, "set_ncs#NClbound"), QVariant(-3e9));
        }
    }
}

TEST(RunTest, MaxFitnessBySetAndFitnessFunction)
{
    struct Case {
        QVariant errorType;  // invalid: absent
        DataSetEnum set;
        double expected;
    };
    // Types 0 and 2 give samples times selection range: 50 * 10 = 500 and 20 * 10 = 200. An absent
    // type is treated like 0. Types 1, 3 and 11 give the number of samples alone, and 4 and 21
    // give 1000. Type 13 reads its own parameter for each set, where the text abc counts as 0 and
    // 77.5 is taken as it is.
    const Case cases[] = {
        {0, dsTrainingSet, 500}, {2, dsTestingSet, 200},   {QVariant(), dsTrainingSet, 500}, {1, dsTrainingSet, 50},
        {3, dsTestingSet, 20},   {11, dsTrainingSet, 50},  {4, dsTrainingSet, 1000},         {21, dsTestingSet, 1000},
        {13, dsTrainingSet, 0},  {13, dsTestingSet, 77.5},
    };
    for (const Case& row : cases) {
        ::Run run;
        putValue(run, "data", "train_Samples", 50, vbLong);
        putValue(run, "data", "test_Samples", 20, vbLong);
        putValue(run, "set_ff", "SelectionRange", 10.0, vbDouble);
        putValue(run, "set_ff", "CFFTrainMaxFitness", "abc", vbString);
        putValue(run, "set_ff", "CFFTestMaxFitness", 77.5, vbDouble);
        if (row.errorType.isValid())
            putValue(run, "set_ff", "ErrorType", row.errorType, vbInteger);
        EXPECT_EQ(run.MaxFitness(row.set), row.expected) << row.errorType.toInt() << " " << row.set;
    }

    ::Run bare;
    putValue(bare, "set_ff", "ErrorType", 0, vbInteger);
    // The sample counts are required and raise when absent, unlike the selection range, which
    // counts as 0 below and gives 50 * 0 = 0.
    EXPECT_EQ(errorNumber([&] { bare.MaxFitness(dsTrainingSet); }), ErrorKeyNotFound);
    EXPECT_EQ(errorNumber([&] { bare.MaxFitness(dsTestingSet); }), ErrorKeyNotFound);
    putValue(bare, "data", "train_Samples", 50, vbLong);
    EXPECT_EQ(bare.MaxFitness(dsTrainingSet), 0);  // no selection range

    // The testing set of a time series counts the samples set aside for testing.
    for (const auto& [extra, expected] : {std::pair{0, -1.0}, std::pair{7, 7.0}}) {
        ::Run series;
        putValue(series, "set_gen", "ProblemCategory", TimeSeries, vbInteger);
        putValue(series, "set_ff", "ErrorType", NumberOfHits, vbInteger);
        // The maximum comes from the extra rows and not from the two ordinary ones: 7 extra rows
        // give 7, and none give -1.
        series.SetDataSet(std::make_shared<FakeDataSet>(std::vector<std::vector<double>>{{1, 2}}, extra),
                          dsTrainingSet);
        EXPECT_EQ(series.MaxFitness(dsTestingSet), expected);
    }
}

TEST(RunTest, DataSetSlots)
{
    ::Run run;
    auto training = std::make_shared<FakeDataSet>(std::vector<std::vector<double>>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    auto testing = std::make_shared<FakeDataSet>(std::vector<std::vector<double>>{{1, 2}, {3, 4}});
    run.SetDataSet(training, dsTrainingSet);
    // Types other than dsTrainingSet, here dsTimeSeries and the value 5, use the testing slot.
    run.SetDataSet(testing, dsTimeSeries);
    EXPECT_EQ(run.GetDataSet(dsTrainingSet), training);
    EXPECT_EQ(run.GetDataSet(dsTestingSet), testing);
    EXPECT_EQ(run.GetDataSet(static_cast<DataSetEnum>(5)), testing);
    // Each installation stores the counts of its set: three columns of three rows are 3 samples
    // and 2 terminals, two columns of two rows are 2 samples and 1 terminal.
    EXPECT_EQ(valueOf(run, "data#train_Samples"), QVariant(3));
    EXPECT_EQ(valueOf(run, "data#train_TerminalCount"), QVariant(2));
    EXPECT_EQ(valueOf(run, "data#test_Samples"), QVariant(2));
    EXPECT_EQ(valueOf(run, "data#test_TerminalCount"), QVariant(1));
    // Installing a testing set also turns on its use.
    EXPECT_EQ(valueOf(run, "data#UseTestSet"), QVariant(1));
    EXPECT_TRUE(run.IsDirty());

    // A replaced set is disposed; without a connection nothing is connected.
    auto next = std::make_shared<FakeDataSet>(std::vector<std::vector<double>>{{1}, {2}});
    run.SetDataSet(next, dsTrainingSet);
    // The list holds this one call, so the replaced set was not disconnected separately.
    EXPECT_EQ(training->calls, QStringList{"Dispose(1)"});
    EXPECT_TRUE(next->calls.isEmpty());

    // Initializing the time series type must not replace the set in the testing slot, although
    // SetDataSet above does use that slot for this type.
    run.InitDataSet(dsTimeSeries);
    EXPECT_EQ(run.GetDataSet(dsTestingSet), testing);
}

TEST(RunTest, ReadSetsInformationCopiesTheTimeSeriesLayout)
{
    ::Run run;
    putValue(run, "set_gen", "ProblemCategory", TimeSeries, vbInteger);
    auto training = std::make_shared<FakeDataSet>(std::vector<std::vector<double>>{{1, 2, 3, 4}, {1, 2, 3, 4}});
    // The testing flag follows from the number of testing samples: 0 leaves it off and 12 turns it
    // on.
    for (const auto& [samples, testing] : {std::pair{"0", 0}, std::pair{"12", 1}}) {
        // The set gives its properties as text, while the run stores them as whole numbers.
        training->properties = {{"EmbeddingDimension", "4"}, {"DelayTime", "2"}, {"TestingSamples", samples}};
        run.SetDataSet(training, dsTrainingSet);
        run.ReadSetsInformation();
        EXPECT_EQ(valueOf(run, "set_gen#tsEmbeddDim"), QVariant(4));
        EXPECT_EQ(valueOf(run, "set_gen#tsDelayTime"), QVariant(2));
        EXPECT_EQ(valueOf(run, "set_gen#tsTestSamples"), QVariant(QString(samples).toInt()));
        EXPECT_EQ(valueOf(run, "set_gen#tsIsTesting"), QVariant(testing));
    }
    EXPECT_EQ(valueOf(run, "data#train_Samples"), QVariant(4));
    // No testing set was installed, and reading the layout of the training set must not create its
    // key.
    EXPECT_FALSE(run.Parameters()->FindOrdinal("data#UseTestSet"));
}
