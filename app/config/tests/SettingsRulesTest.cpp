/*
 * Pins the rules behind the settings tab by calling them with plain values, without building a
 * panel or a run. The tests cover the choices a list offers, the fields that a category and a
 * fitness function enable, the range of a sample count, and the table that binds controls to run
 * parameters. Choices are compared as text, so wording, stored number and order are checked
 * together. The later tests run over tables, tracing each row so that a failure names its input.
 */
#include "config/core/SettingsRules.h"
#include "config/core/SettingsFields.h"

#include "objectmodel/RunEnums.h"
#include "objectmodel/RunParameterKeys.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace config;

namespace {

// Flattens each item to its text and its number: an item "MSE" with data 16 becomes "MSE=16". The
// order of the items is kept and so becomes part of the comparison.
QStringList textsOf(const std::vector<ChoiceItem>& pItems)
{
    QStringList texts;
    for (const ChoiceItem& item : pItems)
        texts << item.text + QLatin1Char('=') + QString::number(item.data);
    return texts;
}

}  // namespace

TEST(SettingsRulesTest, FitnessFunctionsByCategoryEndWithCustom)
{
    // The same measure has another number here than in the other categories: MSE is 16 here and 5
    // there. Custom is 13 in both lists and comes last, even after RAE with 21, so the list must
    // not be sorted by number.
    EXPECT_EQ(textsOf(ErrorTypeItems(Classification)),
              QStringList({"Number of Hits=11", "Sensitivity/Specificity=12", "PPV/NPV=14", "R-square=15", "MSE=16",
                           "RMSE=17", "MAE=18", "RSE=19", "RRSE=20", "RAE=21", "Custom=13"}));
    const QStringList others = {"Relative with SR=0",
                                "Relative/Hits=1",
                                "Absolute with SR=2",
                                "Absolute/Hits=3",
                                "R-square=4",
                                "MSE=5",
                                "RMSE=6",
                                "MAE=7",
                                "RSE=8",
                                "RRSE=9",
                                "RAE=10",
                                "Custom=13"};
    for (const std::int32_t category : {FunctionFinding, TimeSeries, UnKnown})
        EXPECT_EQ(textsOf(ErrorTypeItems(category)), others) << category;
    EXPECT_EQ(textsOf(LinkingFunctionItems()),
              QStringList({"Addition=43", "Subtraction=45", "Multiplication=42", "Division=47"}));
    // A time series run is offered its own category alone, and an unknown one the two others
    // without Time Series.
    EXPECT_EQ(textsOf(CategoryItems(TimeSeries)), QStringList({"Time Series=2"}));
    EXPECT_EQ(textsOf(CategoryItems(UnKnown)), QStringList({"Function Finding=0", "Classification=1"}));
}

// Category rules first, then the fitness function's: what the user sees enabled on the tab.
TEST(SettingsRulesTest, EnableRulesOverCategoryFitnessFunctionAndMode)
{
    // No prediction mode given. For TimeSeries with Custom it must give the same states as mode 0.
    constexpr int none = -1;
    const struct {
        std::int32_t category;
        std::int32_t errorType;
        std::int32_t mode;
        // The last state is optional, and an empty one is not equal to false. It has a value only
        // where TimeSeries meets Custom: true for mode 1, false for mode 0 or none.
        FitnessFieldStates expected;
    } cases[] = {
        {Classification, NumberOfHits, none, {false, false, true, false, std::nullopt}},
        {Classification, ClassRMSE, none, {false, false, true, false, std::nullopt}},
        {FunctionFinding, RelativeComposite, none, {true, true, false, false, std::nullopt}},
        {FunctionFinding, AbsoluteComposite, none, {true, true, false, false, std::nullopt}},
        {FunctionFinding, RelativeSimple, none, {false, true, false, false, std::nullopt}},
        {FunctionFinding, AbsoluteSimple, none, {false, true, false, false, std::nullopt}},
        {FunctionFinding, RSquare, none, {false, false, false, false, std::nullopt}},
        {FunctionFinding, RAE, none, {false, false, false, false, std::nullopt}},
        // A classification measure stored in a run of another category keeps the precision.
        {FunctionFinding, NumberOfHits, none, {false, true, false, false, std::nullopt}},
        {FunctionFinding, Custom, none, {false, false, false, true, std::nullopt}},
        {Classification, Custom, none, {false, false, true, true, std::nullopt}},
        {TimeSeries, Custom, 0, {false, false, false, true, false}},
        {TimeSeries, Custom, 1, {false, false, false, true, true}},
        {TimeSeries, Custom, none, {false, false, false, true, false}},
        {TimeSeries, MSE, 1, {false, false, false, false, std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.category << " " << c.errorType << " " << c.mode);
        // The rule takes the fitness function before the category, the reverse of the rows above.
        // Both are plain integers, so swapped arguments would still compile.
        EXPECT_EQ(ErrorTypeRules(c.errorType, c.category, c.mode), c.expected);
    }

    EXPECT_EQ(CategoryRules(std::nullopt), std::nullopt);
    // The category alone enables the first two fields; the fitness function then narrows this, as
    // RelativeSimple above keeps only the second.
    EXPECT_EQ(CategoryRules(FunctionFinding), (FitnessFieldStates{true, true, false, false, std::nullopt}));
    EXPECT_EQ(CategoryRules(TimeSeries), (FitnessFieldStates{true, true, false, false, std::nullopt}));
    EXPECT_EQ(CategoryRules(Classification), (FitnessFieldStates{false, false, true, false, std::nullopt}));
}

TEST(SettingsRulesTest, SampleCountsStayBetweenOneAndTheRows)
{
    const struct {
        const char* text;
        std::optional<std::int32_t> rows;
        // Empty when the typed text may stay, which differs from an empty string. With 10 rows
        // "11" becomes "10", while "10" stays. With 0 rows the upper limit wins over the lower
        // one, so "1" becomes "0". Without a row count only the lower limit holds: "50" stays and
        // "0" becomes "1".
        std::optional<QString> shown;
    } cases[] = {
        {"0", 10, "1"},
        {"", 10, "1"},
        {"abc", 10, "1"},
        {"11", 10, "10"},
        {"10", 10, {}},
        {"1", 10, {}},
        {"5", 0, "0"},
        {"0", 0, {}},
        {"", 0, "0"},
        {"1", 0, "0"},
        {"50", std::nullopt, {}},
        {"0", std::nullopt, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ClampedSampleCount(QString::fromLatin1(c.text), c.rows), c.shown);
    }
}

// Every field is bound to a run parameter that the system knows, with the type it is stored with.
TEST(SettingsFieldsTest, EveryFieldIsAKnownRunParameterOfItsType)
{
    for (const SettingsField& field : SettingsFields()) {
        SCOPED_TRACE(FieldKey(field).toStdString());
        const RunParameterKey* key =
            findRunParameterKey(QString::fromLatin1(field.nameSpace), QString::fromLatin1(field.element));
        // Ends the test at the first unknown parameter, since the next check reads through the
        // pointer.
        ASSERT_NE(key, nullptr);
        EXPECT_TRUE(key->Type == field.typeCode || key->OtherType == field.typeCode) << key->Type;
        // Compares addresses, so the lookup must return the table's own entry and not a copy. Two
        // fields sharing a control and an index would fail here for one of them.
        EXPECT_EQ(FindSettingsField(QString::fromLatin1(field.control), field.index), &field);
        // A field has a phrase exactly when changing it invalidates the history, except chkUseNCs,
        // which must have none either way.
        EXPECT_EQ(!FieldPhrase(field).isEmpty(),
                  field.invalidatesHistory && QLatin1String(field.control) != u"chkUseNCs");
    }
    EXPECT_EQ(FieldPhrase(*FindSettingsField(u"txtOpVals", opvals::TestingPredictions)),
              "the number of Testing Predictions");
    EXPECT_EQ(FieldPhrase(*FindSettingsField(u"cmbTimeSeriesMode")), "the Prediction Mode");
    EXPECT_EQ(FieldPhrase(*FindSettingsField(u"txtOpVals", opvals::Chromosomes)), "");
}
