/*
 * Checks the two rules a grid column applies by its type number: which typed keys it lets through,
 * and what text it stores once a cell is finished. FilterColumnKey gives back the key, perhaps
 * changed, or 0 to refuse it; CorrectColumnText gives the corrected text or no value.
 */
#include "dataview/WdGridColumnTypes.h"

#include <datasets/LocaleNumber.h>

#include <gtest/gtest.h>

using wdgrid::CorrectColumnText;
using wdgrid::FilterColumnKey;

TEST(WdGridColumnTypesTest, EachTypeFiltersKeysAndCorrectsTexts)
{
    const LocaleNumber number(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        // Types 1 and 2 drop a sign, so "-3" becomes "3", and type 1 also rounds: "-2.6" becomes
        // "3". Type 4 refuses the point as a key and yet keeps "2.5" as a finished text. Empty key
        // strings leave a row to test the text alone.
        int type;
        const char* keysPassed;
        const char* keysRefused;
        const char* text;
        const char* corrected;  // nullptr: refused
    } cases[] = {
        {0, "a-.5 ", "", "", "0"},      {0, "", "", "abc", "abc"},
        {1, "09", "-.ae", "-3", "3"},   {1, "", "", "-2.6", "3"},
        {1, "", "", " 12 ", "12"},      {1, "", "", "abc", nullptr},
        {2, "09.+eE", "-a", "-3", "3"}, {2, "", "", "0,05", "0.05"},
        {2, "", "", "x", nullptr},      {3, "09.+-eE", "a", "-0.5", "-0.5"},
        {3, "", "", " 0,5 ", "0.5"},    {3, "", "", "", "0"},
        {3, "", "", "-", nullptr},      {4, "09-", ".+ea", "2.5", "2.5"},
        {4, "", "", "1e10", nullptr},   {7, "a-", "", "", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        for (const char* key = c.keysPassed; *key; ++key)
            EXPECT_EQ(FilterColumnKey(c.type, *key, "."), *key) << *key;
        for (const char* key = c.keysRefused; *key; ++key)
            EXPECT_EQ(FilterColumnKey(c.type, *key, "."), 0) << *key;
        const std::optional<QString> corrected = CorrectColumnText(c.type, c.text, number);
        if (c.corrected)
            EXPECT_EQ(corrected, QString::fromLatin1(c.corrected)) << c.text;
        else
            EXPECT_FALSE(corrected.has_value()) << c.text;
    }
    // A point and a comma both type the user's decimal separator.
    for (const int type : {2, 3}) {
        // The last argument is the separator to type.
        EXPECT_EQ(FilterColumnKey(type, ',', ","), ',');
        EXPECT_EQ(FilterColumnKey(type, '.', ","), ',');
        EXPECT_EQ(FilterColumnKey(type, ',', "."), '.');
    }
}
