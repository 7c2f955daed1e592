#include "datasets/LocaleNumber.h"
#include "datasets/RoundHalfEven.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

struct NumberCase {
    const char16_t* text;
    std::optional<double> value;
};

void expectReads(const LocaleNumber& number, std::initializer_list<NumberCase> cases)
{
    for (const NumberCase& c : cases) {
        const auto read = number.read(QStringView(c.text));
        EXPECT_EQ(read, c.value) << QString::fromUtf16(c.text).toStdString();
    }
}

}  // namespace

TEST(LocaleNumberTest, FormsReadWithADecimalPoint)
{
    expectReads(LocaleNumber(QLocale(QLocale::English, QLocale::UnitedStates)), {{u"0", 0.0},
                                                                                 {u"12", 12.0},
                                                                                 {u"-3.25", -3.25},
                                                                                 {u"+4", 4.0},
                                                                                 {u".5", 0.5},
                                                                                 {u"5.", 5.0},
                                                                                 {u"1e3", 1000.0},
                                                                                 {u"2.5E-2", 0.025},
                                                                                 {u"-1e+2", -100.0},
                                                                                 {u"", std::nullopt},
                                                                                 {u"-", std::nullopt},
                                                                                 {u".", std::nullopt},
                                                                                 {u"1,5", std::nullopt},
                                                                                 {u"1,000", std::nullopt},
                                                                                 {u" 1", std::nullopt},
                                                                                 {u"1 ", std::nullopt},
                                                                                 {u"1e", std::nullopt},
                                                                                 {u"e5", std::nullopt},
                                                                                 {u"1.2.3", std::nullopt},
                                                                                 {u"0x10", std::nullopt},
                                                                                 {u"inf", std::nullopt},
                                                                                 {u"nan", std::nullopt},
                                                                                 {u"1e999", std::nullopt},
                                                                                 {u"x", std::nullopt},
                                                                                 {u"\u0661", std::nullopt}});
}

TEST(LocaleNumberTest, FormsReadWithADecimalComma)
{
    expectReads(
        LocaleNumber(QLocale(QLocale::German, QLocale::Germany)),
        {{u"1,5", 1.5}, {u"-0,25", -0.25}, {u"3,5E2", 350.0}, {u"1.5", std::nullopt}, {u"1.000,5", std::nullopt}});
    // A locale whose minus sign is not the hyphen reads both.
    expectReads(LocaleNumber(QLocale(QLocale::Swedish, QLocale::Sweden)), {{u"\u22122,5", -2.5}, {u"-2,5", -2.5}});
}

TEST(LocaleNumberTest, WrittenNumbersReadBack)
{
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany),
          QLocale(QLocale::Swedish, QLocale::Sweden), QLocale::c()}) {
        const LocaleNumber number(locale);
        for (double value : {0.0, -1.5, 0.1, 1234567.25, 1e20, -2.5e-7, 1.0 / 3.0, 123456789012345.0}) {
            const QString text = number.write(value);
            const auto read = number.read(text);
            ASSERT_TRUE(read) << text.toStdString();
            EXPECT_DOUBLE_EQ(*read, std::stod(QString::number(value, 'g', 15).toStdString()));
        }
    }
    const LocaleNumber german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.write(-2.5), "-2,5");
    EXPECT_EQ(german.write(1e20), "1E+20");
    EXPECT_EQ(german.write(1234567.0), "1234567");
}

// The extremes and their neighbours, written and read back in a point and a comma locale and in
// every other one: each text reads as a finite double of the value's sign, within a unit of its
// fifteenth digit; next to the largest double the digits are cut rather than rounded up past it.
TEST(LocaleNumberTest, ExtremesReadBackInEveryLocale)
{
    constexpr double Largest = std::numeric_limits<double>::max();
    constexpr double Normal = std::numeric_limits<double>::min();
    constexpr double Subnormal = std::numeric_limits<double>::denorm_min();
    std::vector<double> values;
    for (const double edge : {Largest, Normal, Subnormal})
        for (const double value : {edge, std::nextafter(edge, 0.0), std::nextafter(edge, Largest)})
            if (std::isfinite(value) && value != 0.0)
                values.insert(values.end(), {value, -value});
    values.push_back(std::nextafter(std::nextafter(Largest, 0.0), 0.0));

    std::vector<QLocale> locales{QLocale(QLocale::English, QLocale::UnitedStates),
                                 QLocale(QLocale::German, QLocale::Germany)};
    ASSERT_EQ(locales[1].decimalPoint(), ",");
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory))
        locales.push_back(locale);
    for (const QLocale& locale : locales) {
        const LocaleNumber number(locale);
        for (const double value : values) {
            const QString text = number.write(value);
            const std::optional<double> read = number.read(text);
            ASSERT_TRUE(read) << locale.name().toStdString() << ": " << value << " as " << text.toStdString();
            EXPECT_TRUE(std::isfinite(*read) && std::signbit(*read) == std::signbit(value) && *read != 0.0)
                << text.toStdString();
            EXPECT_LE(std::abs(*read - value), std::abs(value) * 1e-14) << text.toStdString();
        }
    }
    EXPECT_EQ(LocaleNumber(locales[0]).write(Largest), "1.79769313486231E+308");
    EXPECT_EQ(LocaleNumber(locales[1]).write(-std::nextafter(Largest, 0.0)), "-1,79769313486231E+308");
    EXPECT_EQ(LocaleNumber(locales[1]).write(Subnormal), "4,94065645841247E-324");
}

TEST(LocaleNumberTest, TheUngroupedLocaleWritesTheSameSeparatorWithoutGrouping)
{
    const QLocale german = LocaleNumber::ungrouped(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.toString(1234.5, 'f', 1), "1234,5");
    EXPECT_EQ(german.toString(qint64{12000}), "12000");
    EXPECT_EQ(german.toString(-0.6, 'f', 1), LocaleNumber(german).write(-0.6));
    EXPECT_EQ(LocaleNumber::ungrouped(QLocale::c()).toString(74.8, 'f', 1), "74.8");
}

// Written texts are those of QString::number(value, 'g', 15), decimal point aside (and but for the
// doubles next to the largest, which the next test covers): on values of every kind, shortest texts of few and of many
// digits, ties at the 15th digit and the notation's edges.
TEST(LocaleNumberTest, WrittenTextsAreTheGeneralFormatOfFifteenDigits)
{
    std::vector<double> values{0.0,
                               -0.0,
                               1.0,
                               -1.0,
                               0.1,
                               1e-4,
                               1.5e-4,
                               9.99999999999999e-5,
                               1e15,
                               1e14,
                               123456789012345.0,
                               1234567890123456.0,
                               10000000000000.25,
                               0.5,
                               2.5e-5,
                               1e300,
                               -1e-300,
                               5e-324,
                               1.79769313486231e308,
                               1.0 / 3.0,
                               2.0 / 3.0,
                               0.1 + 0.2,
                               100.0 / 7.0};
    std::mt19937_64 bits(5);
    for (int i = 0; i < 20000; ++i) {
        double value = 0.0;
        const uint64_t word = bits();
        std::memcpy(&value, &word, sizeof value);
        if (std::isfinite(value))
            values.push_back(value);
        values.push_back(static_cast<double>(static_cast<int64_t>(word % 2000001) - 1000000) / 1000.0);
        values.push_back(static_cast<double>(word % 100000) * 0.5 + static_cast<double>(i % 20));
        values.push_back(std::ldexp(static_cast<double>(word >> 11), -static_cast<int>(word % 60)));
    }
    const LocaleNumber number(QLocale::c());
    for (const double value : values)
        ASSERT_EQ(number.write(value), QString::number(value, 'g', 15).replace(u'e', u'E')) << value;
}

TEST(LocaleNumberTest, RoundHalfEven)
{
    const std::pair<double, double> cases[] = {{0.5, 0.0},   {1.5, 2.0}, {2.5, 2.0},    {-2.5, -2.0},
                                               {-3.5, -4.0}, {2.4, 2.0}, {2.6, 3.0},    {-2.6, -3.0},
                                               {7.0, 7.0},   {3.5, 4.0}, {1e300, 1e300}};
    for (const auto& [x, rounded] : cases)
        EXPECT_EQ(roundHalfEven(x), rounded) << x;
    EXPECT_EQ(roundToLong(2147483647.4), 2147483647);
    EXPECT_EQ(roundToLong(-2147483648.5), -2147483648);
    EXPECT_EQ(roundToLong(2147483647.5), std::nullopt);
    EXPECT_EQ(roundToLong(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}
