// The number, separator and template helpers of the converter.
#include "ConverterTestSupport.h"

#include "V3Helpers.h"
#include "VbConversions.h"
#include "clsFileParser.h"
#include "v2LocaleSettings.h"

#include "utilities/SettingsStore.h"

#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <variant>

namespace {

using hollowmere::textToBoolean;
using hollowmere::textToLong;

// A number, or the number of the error that its reading raises.
using Outcome = std::variant<double, long>;

// Keeps either the number that was read or the number of the error. A std::variant compares the
// alternative before the value, so a result of 13.0 never equals the error 13L; the tables below
// depend on that L.
Outcome outcomeOf(const std::function<double()>& read)
{
    double value = 0;
    const long error = errorNumber([&] { value = read(); });
    return error != 0 ? Outcome(error) : Outcome(value);
}

TEST(SeparatorCodeToEnum, MapsTheOldCodes)
{
    const std::pair<int, SeparatorEnum> cases[] = {{0, seSpace}, {1, seSemiColon}, {2, seTab},
                                                   {3, seComma}, {7, seSpace},     {-1, seSpace}};
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(V3Helpers::SeparatorCodeToEnum(code), expected) << code;
}

TEST(LeadingNumber, ReadsTheDigitsAtTheStart)
{
    // Reading stops at the first character that is no digit, so 3+d gives 3. Without a digit at
    // the start error 13 is raised, and too many digits give 6, not a shortened number.
    const std::pair<const char*, Outcome> cases[] = {
        {"12a", 12.0}, {"7", 7.0}, {"012", 12.0}, {"3+d", 3.0}, {"a1", 13L}, {"", 13L}, {"99999999999", 6L},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(outcomeOf([&] { return V3Helpers::LeadingNumber(QString::fromLatin1(text)); }), expected) << text;
}

TEST(TextToLong, RoundsHalvesToEvenAndRefusesWhatIsNoWholeNumber)
{
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where std::round would give 3
    // and 4. 2.51 is past the half and gives 3. Blanks are accepted around the number but not
    // inside it. 2147483648, one above the 32-bit limit, gives 6, as does 1e400, which is too
    // large even for a double.
    const std::pair<const char*, Outcome> cases[] = {
        {"12", 12.0},  {" 12\t", 12.0},    {"-7", -7.0},
        {"2.5", 2.0},  {"3.5", 4.0},       {"-2.5", -2.0},
        {"2.51", 3.0}, {"1e3", 1000.0},    {"2147483647", 2147483647.0},
        {"", 13L},     {"x", 13L},         {"1 2", 13L},
        {"1,5", 13L},  {"2147483648", 6L}, {"1e400", 6L},
    };
    const LocaleScope english(u'.');
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(outcomeOf([&] { return textToLong(QString::fromLatin1(text)); }), expected) << text;
}

TEST(TextToBoolean, TakesTheWordsOrANumber)
{
    // The words are matched without regard to case or surrounding blanks, and nonzero numbers such
    // as -1 and 2.5 count as true. An empty text raises 13 instead of meaning false.
    const std::pair<const char*, Outcome> cases[] = {
        {"True", 1.0}, {"False", 0.0}, {"true", 1.0}, {" FALSE ", 0.0}, {"0", 0.0},
        {"-1", 1.0},   {"2.5", 1.0},   {"yes", 13L},  {"", 13L},
    };
    const LocaleScope english(u'.');
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(outcomeOf([&] { return textToBoolean(QString::fromLatin1(text)) ? 1.0 : 0.0; }), expected) << text;
}

// Numbers written under either decimal separator read the same under both.
TEST(DecimalNumbers, ReadUnderEitherSeparator)
{
    struct Case {
        const char* text;
        Outcome textToDouble;
        Outcome localeTextToDouble;
    };
    // A comma is read as a decimal mark, not as a grouping mark, so 0,001 is a thousandth and
    // 1,000.5, having two marks, raises 13.
    const Case cases[] = {
        {"1.5", 1.5, 1.5},           {"1,5", 1.5, 1.5},       {"-2", -2.0, -2.0},
        {"2.5E+20", 2.5e20, 2.5e20}, {"0,001", 0.001, 0.001}, {"1,000.5", 13L, 13L},
        {"1.2.3", 13L, 13L},         {"abc", 13L, 13L},       {"", 13L, 13L},
    };
    for (const QChar separator : kDecimalSeparators) {
        const LocaleScope locale(separator);
        EXPECT_EQ(v2LocaleSettings::LocaleDecimalSeparator(), QString(separator));
        for (const Case& c : cases) {
            const QString text = QString::fromLatin1(c.text);
            EXPECT_EQ(outcomeOf([&] { return clsFileParser::TextToDouble(text); }), c.textToDouble)
                << c.text << " under " << separator.toLatin1();
            EXPECT_EQ(outcomeOf([&] { return v2LocaleSettings::LocaleTextToDouble(text); }), c.localeTextToDouble)
                << c.text << " under " << separator.toLatin1();
        }
    }
}

TEST(NormalizeDecimals, MakesABlockReadUnderTheUsersSeparator)
{
    struct Case {
        const char* text;
        const char* fieldSeparator;
        const char* underPoint;
        const char* underComma;
    };
    // The field separator is spared when commas become points: 1,2,3 with a comma between fields
    // stays as it is, while 1,5;2 becomes 1.5;2. Points become commas even between comma-separated
    // fields, so 1.5,2.5 turns into 1,5,2,5.
    const Case cases[] = {
        {"1.5 2.5\r\n3 4", " ", "1.5 2.5\r\n3 4", "1,5 2,5\r\n3 4"},
        {"1,5 2,5", " ", "1.5 2.5", "1,5 2,5"},
        {"1,2,3", ",", "1,2,3", "1,2,3"},
        {"1.5,2.5", ",", "1.5,2.5", "1,5,2,5"},
        {"1,5;2", ";", "1.5;2", "1,5;2"},
        {"1 2 3", " ", "1 2 3", "1 2 3"},
    };
    for (const Case& c : cases) {
        for (const QChar separator : kDecimalSeparators) {
            const LocaleScope locale(separator);
            QString text = QString::fromLatin1(c.text);
            clsFileParser::NormalizeDecimals(text, QString::fromLatin1(c.fieldSeparator));
            EXPECT_EQ(text, QString::fromLatin1(separator == u'.' ? c.underPoint : c.underComma))
                << c.text << " under " << separator.toLatin1();
        }
    }
}

TEST(SymbolEscapes, TurnAngleBracketsIntoLettersAndBack)
{
    // Each bracket is swapped for one letter, because LoadFile ends a tag's value at the first
    // less-than sign.
    EXPECT_EQ(clsFileParser::EscapeSymbols("+<>-"), "+wW-");
    EXPECT_EQ(clsFileParser::EscapeSymbols("+-*/"), "+-*/");
    EXPECT_EQ(clsFileParser::UnescapeSymbols("+wW-"), "+<>-");
    // A genuine "w" cannot be told from an escaped "<".
    EXPECT_EQ(clsFileParser::UnescapeSymbols(clsFileParser::EscapeSymbols("w")), "<");
}

TEST(GetNativeFunctions, ListsTheShippedFunctionsWithTheirOldSymbols)
{
    std::vector<FunctionItem> items;
    QStringList oldSymbols;
    V3Helpers::GetNativeFunctions(items, oldSymbols);
    ASSERT_GT(items.size(), 40u);
    // The two lists are parallel: the old symbol of items[i] is oldSymbols[i], which the Pow10
    // check below relies on.
    ASSERT_EQ(static_cast<qsizetype>(items.size()), oldSymbols.size());

    const FunctionItem& addition = items.front();
    EXPECT_EQ(addition.Name, "Addition");
    EXPECT_EQ(addition.Symbol, "+");
    EXPECT_EQ(addition.Arity, 2);
    EXPECT_EQ(addition.Index, 0);
    EXPECT_EQ(addition.Body, "x + y");
    EXPECT_EQ(addition.ShortDefinition, "x + y");
    EXPECT_EQ(addition.Weight, 0);
    EXPECT_EQ(addition.ItemType, ftNative);
    EXPECT_FALSE(addition.Checked);
    EXPECT_FALSE(addition.Editable);
    EXPECT_EQ(oldSymbols.front(), "+");

    // Every old symbol of the older files' function sets is there.
    for (const char* old : {"+", "-", "*", "/", "^", "Q", "E", "L", "A", "I", "N", "S", "C", "G", "<", ">", "%"})
        EXPECT_TRUE(oldSymbols.contains(QLatin1String(old))) << old;
    // A function that older files did not know has no old symbol.
    const auto pow10 =
        std::find_if(items.begin(), items.end(), [](const FunctionItem& f) { return f.Symbol == "Pow10"; });
    ASSERT_NE(pow10, items.end());
    EXPECT_TRUE(oldSymbols[pow10 - items.begin()].isEmpty());
}

// Gives GetNativeFunctions a templates document of the test's own. SetUp moves the user settings
// into the test's folder, and use then writes the document there and stores its path under
// files/templates.
class TemplatesDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The call affects only QSettings objects created later, so it has to come before the test
        // first opens the settings store.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path(QStringLiteral("config")));
    }
    void TearDown() override
    {
        // The path is global to the process and outlives the fixture, so it must be moved away
        // before the folder is deleted along with the fixture.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }

    void use(const QByteArray& functions)
    {
        const QString path = folder.write(QStringLiteral("templates.xml"), "<templates><template name=\"FFnatives\">" +
                                                                               functions + "</template></templates>");
        openSettingsStore(QStringLiteral("Quessly"))->setValue(QStringLiteral("files/templates"), path);
    }

    TestFolder folder;
};

TEST_F(TemplatesDocument, AttributesAreReadByPosition)
{
    // The two elements share no attribute names, yet in both the third value is the symbol, the
    // fourth the arity and the fifth the index. A sixth is the old symbol: p for the first
    // element, empty for the second, which has none. The XML comment between them adds no item.
    use("<function a=\"Plus\" b=\"x\" c=\"+\" d=\"2\" e=\"0\" f=\"p\">x+y</function>"
        "<!-- between -->"
        "<function n=\"Sine\" k=\"t\" s=\"Sin\" r=\"1\" i=\"7\">Sin(x)</function>");
    std::vector<FunctionItem> items;
    QStringList oldSymbols;
    V3Helpers::GetNativeFunctions(items, oldSymbols);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].Name, "Sine");
    EXPECT_EQ(items[1].Symbol, "Sin");
    EXPECT_EQ(items[1].Arity, 1);
    EXPECT_EQ(items[1].Index, 7);
    EXPECT_EQ(oldSymbols, QStringList({"p", ""}));
}

TEST_F(TemplatesDocument, BadElementsFail)
{
    // In the first element the fourth attribute is no number and gives 13. The second ends after
    // the arity, so its index is missing and gives 91, whereas a missing sixth attribute is
    // accepted.
    const std::pair<QByteArray, long> cases[] = {
        {"<function n=\"Plus\" k=\"x\" s=\"+\" r=\"two\" i=\"0\">x+y</function>", 13},
        {"<function n=\"Plus\" k=\"x\" s=\"+\" r=\"2\">x+y</function>", 91},
    };
    for (const auto& [functions, error] : cases) {
        use(functions);
        std::vector<FunctionItem> items;
        QStringList oldSymbols;
        EXPECT_EQ(errorNumber([&] { V3Helpers::GetNativeFunctions(items, oldSymbols); }), error)
            << functions.constData();
    }
    openSettingsStore(QStringLiteral("Quessly"))
        ->setValue(QStringLiteral("files/templates"), folder.path("missing.xml"));
    std::vector<FunctionItem> items;
    QStringList oldSymbols;
    // A templates path that leads to no file raises 19000 instead of giving empty lists.
    EXPECT_EQ(errorNumber([&] { V3Helpers::GetNativeFunctions(items, oldSymbols); }), 19000);
}

}  // namespace
