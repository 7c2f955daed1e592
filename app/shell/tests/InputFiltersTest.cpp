/*
 * Checks the two stages of number input: filters that judge one typed character, and fixers that
 * judge a whole text. A filter returns the character to use, or 0 to swallow it. A fixer rewrites
 * the text in place and returns true when it had to fall back to the given default. Both follow
 * the user's decimal separator, passed as a string to the filters and as a LocaleNumber to the
 * fixers.
 */
#include "shell/core/InputFilters.h"

#include <datasets/LocaleNumber.h>

#include <gtest/gtest.h>

using namespace shell;

namespace {

// One typed character and whether each filter lets it through. True means that the key comes back
// unchanged, false that the filter returns 0.
struct KeyCase {
    char key;
    bool integer, signedInteger, floatPoint, signedFloatPoint, floatComma;
};

const QLocale pointLocale(QLocale::English, QLocale::UnitedStates);
const QLocale commaLocale(QLocale::German, QLocale::Germany);

}  // namespace

TEST(InputFiltersTest, KeyFiltersPassOrRefuseEachCharacter)
{
    // The signed filters differ from their plain partners in '-' alone. Return passes the float
    // filters but not the integer ones, while backspace passes them all.
    const KeyCase cases[] = {
        // key   int    sint   float  sfloat float(,)
        {'0', true, true, true, true, true},         {'9', true, true, true, true, true},
        {'\b', true, true, true, true, true},        {'\r', false, false, true, true, true},
        {'-', false, true, false, true, false},      {'+', false, false, true, true, true},
        {'e', false, false, true, true, true},       {'E', false, false, true, true, true},
        {' ', false, false, false, false, false},    {'a', false, false, false, false, false},
        {'\x1b', false, false, false, false, false},
    };
    for (const KeyCase& c : cases) {
        const int key = c.key;
        SCOPED_TRACE(key);
        EXPECT_EQ(FilterIntegerKey(key), c.integer ? key : 0);
        EXPECT_EQ(FilterSignedIntegerKey(key), c.signedInteger ? key : 0);
        EXPECT_EQ(FilterFloatKey(key, "."), c.floatPoint ? key : 0);
        EXPECT_EQ(FilterSignedFloatKey(key, "."), c.signedFloatPoint ? key : 0);
        EXPECT_EQ(FilterFloatKey(key, ","), c.floatComma ? key : 0);
    }
    // A point and a comma type the user's decimal separator; without a one-character separator
    // neither passes.
    for (const char typed : {'.', ','}) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(FilterIntegerKey(typed), 0);
        EXPECT_EQ(FilterSignedIntegerKey(typed), 0);
        // The returned character replaces the typed one: a comma typed under a "." separator comes
        // back as a point.
        EXPECT_EQ(FilterFloatKey(typed, "."), '.');
        EXPECT_EQ(FilterSignedFloatKey(typed, "."), '.');
        EXPECT_EQ(FilterFloatKey(typed, ","), ',');
        EXPECT_EQ(FilterSignedFloatKey(typed, ","), ',');
        EXPECT_EQ(FilterFloatKey(typed, ""), 0);
    }
    // Non-ASCII digits are no digits.
    EXPECT_EQ(FilterIntegerKey(0x0661), 0);
}

TEST(InputFiltersTest, FixersReplaceWhatDoesNotReadAsANumber)
{
    // A text with, for each of the three fixers, the text that it should leave behind and the
    // value that it should return.
    struct FixCase {
        const char* text;
        const char* doubleText;
        bool doubleFailed;
        const char* longText;
        bool longFailed;
        const char* positiveText;
        bool positiveFailed;
    };
    // The default is 7, so "7" stands exactly where a flag is true. FixLongText checks the range
    // and not the fraction: "2.5" stays, but 3000000000 exceeds the 32-bit maximum of 2147483647
    // and is replaced. FixPositiveDoubleText drops a minus sign without calling it a failure, so
    // "-3" becomes "3".
    const FixCase cases[] = {
        {"2.5", "2.5", false, "2.5", false, "2.5", false},
        {"-3", "-3", false, "-3", false, "3", false},
        {"-0.25", "-0.25", false, "-0.25", false, "0.25", false},
        {"abc", "7", true, "7", true, "7", true},
        {"", "7", true, "7", true, "7", true},
        {"1e3", "1e3", false, "1e3", false, "1e3", false},
        {"3000000000", "3000000000", false, "7", true, "3000000000", false},
        // Pasted with the other decimal mark or with blanks: the user's form.
        {"2,5", "2.5", false, "2.5", false, "2.5", false},
        {" -0,5 ", "-0.5", false, "-0.5", false, "0.5", false},
        {".5", ".5", false, ".5", false, ".5", false},
        {"1.000,5", "7", true, "7", true, "7", true},
        {"-", "7", true, "7", true, "7", true},
    };
    const LocaleNumber number(pointLocale);
    for (const FixCase& c : cases) {
        SCOPED_TRACE(c.text);
        QString text = c.text;
        EXPECT_EQ(FixDoubleText(text, 7, number), c.doubleFailed);
        EXPECT_EQ(text, c.doubleText);
        // The text is set anew before each fixer, since the one before may have rewritten it.
        text = c.text;
        EXPECT_EQ(FixLongText(text, 7, number), c.longFailed);
        EXPECT_EQ(text, c.longText);
        text = c.text;
        EXPECT_EQ(FixPositiveDoubleText(text, 7, number), c.positiveFailed);
        EXPECT_EQ(text, c.positiveText);
    }
}

TEST(InputFiltersTest, FixersFollowTheLocalesSeparator)
{
    const LocaleNumber number(commaLocale);
    QString text = "-2,5";
    // The result is false although the text changes: losing the sign does not count as a failure,
    // and the default 0.5 is not used.
    EXPECT_FALSE(FixPositiveDoubleText(text, 0.5, number));
    EXPECT_EQ(text, "2,5");
    text = "2.5";
    EXPECT_FALSE(FixDoubleText(text, 0.5, number));
    EXPECT_EQ(text, "2,5");
    text = "2.5.1";
    // Two decimal marks cannot be read as a number, so the default goes in, written with the
    // locale's comma as "0,5".
    EXPECT_TRUE(FixDoubleText(text, 0.5, number));
    EXPECT_EQ(text, "0,5");
}
