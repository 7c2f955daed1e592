/*
 * Checks the text that numbers are shown as, both with a fixed count of decimals and by the format
 * code of a statistics label. The locale is handed to each call, so separators can be compared
 * exactly. A label formatter also receives the old caption, which it returns when it cannot use
 * the code or the value.
 */
#include "shell/core/NumberFormats.h"

#include "TestText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace shell;

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);
constexpr double inf = std::numeric_limits<double>::infinity();
const double notANumber = std::nan("");

}  // namespace

TEST(NumberFormatsTest, FormatNumberTextSimplifiesOneAndZeroInEveryLocale)
{
    for (const QLocale& locale : {QLocale::c(), english, german}) {
        SCOPED_TRACE(locale.name().toStdString());
        // The flag shortens exactly 1 and 0 to a bare digit. Other values keep their decimals, so
        // 1.5 with two of them still ends in 50.
        EXPECT_EQ(FormatNumberText(1, 4, true, locale), "1");
        EXPECT_EQ(FormatNumberText(0, 2, true, locale), "0");
        EXPECT_EQ(FormatNumberText(1, 4, false, locale), "1" + locale.decimalPoint() + "0000");
        EXPECT_EQ(FormatNumberText(1.5, 2, true, locale), "1" + locale.decimalPoint() + "50");
    }
    EXPECT_EQ(FormatNumberText(1234.5, 2, false, english), "1,234.50");
    EXPECT_EQ(FormatNumberText(1234.5, 2, false, german), "1.234,50");
}

TEST(NumberFormatsTest, StatLabelCaptionsByFormatCode)
{
    // Code 28 rounds halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and it keeps
    // the old caption for 1e12 and infinity. Code 29 writes values very close to 0 or 1 as whole
    // numbers and turns to an exponent for 1234567.891. Code 30 is not handled and leaves the
    // caption alone.
    const struct {
        int code;
        double value;
        bool undefinedIfNegative;
        const char* caption;
    } cases[] = {
        {26, 100, false, "100%"},
        {26, 0, false, "0%"},
        {26, 12.34567, false, "12.346%"},
        {26, inf, false, "UNDEFINED"},
        {27, 0.1, false, "0.1"},
        {27, 1.0 / 3.0, false, "0.33333333333333"},
        {27, -2.5, false, "-2.5"},
        {27, -2.5, true, "UNDEFINED"},
        {27, inf, false, "UNDEFINED"},
        {27, -inf, false, "UNDEFINED"},
        {27, notANumber, false, "UNDEFINED"},
        {28, 2.5, false, "2"},
        {28, 3.5, false, "4"},
        {28, -7.5, false, "-8"},
        {28, 1e12, false, "old"},
        {28, inf, false, "old"},
        {29, 0.00000000001, false, "0"},
        {29, 1.00000000000001, false, "1"},
        {29, -1, false, "-1"},
        {29, 0.5, false, "0.50000000000000"},
        {29, 123456.789, false, "123,456.78900000"},
        {29, 1234567.891, false, "1.23E+06"},
        {29, -0.000123456789, false, "-0.0001234567890"},
        {29, notANumber, false, "UNDEFINED"},
        {30, 5, false, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(FormatStatText("old", c.value, c.code, c.undefinedIfNegative, english), c.caption) << c.value;
    }
    // The code may also come as text. "26" works like the number, and 5 gets three decimals where
    // 0 and 100 get none, while text that is no number keeps the old caption.
    EXPECT_EQ(FormatStatText("old", 5, QString("26"), false, english), "5.000%");
    EXPECT_EQ(FormatStatText("old", 5, QString("x"), false, english), "old");
    EXPECT_EQ(FormatStatText("old", 12.34567, 26, false, german), "12,346%");
    EXPECT_EQ(FormatStatText("old", 1234567.891, 29, false, german), "1,23E+06");
}
