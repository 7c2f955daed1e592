/*
 * Checks how doubles become script text and how script results become doubles, by comparison with
 * fixed tables and with what a QJSEngine reads. Two text forms are covered: doubleToScriptText,
 * with up to sixteen significant digits, and doubleToScriptLiteral, with up to fifteen. The engine
 * tests follow one path: a double is written as text, the engine evaluates the text, and the
 * number read is compared with an expectation. Each test builds its own engine, so no script state
 * passes between them.
 */
#include "platform/ScriptHost.h"

#include <QJSEngine>
#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using platform::doubleToScriptText;
using platform::scriptValueToDouble;

TEST(ScriptNumberTest, DoubleTexts)
{
    // Whole numbers keep a bare point, and exponents have at least three digits. The form changes
    // between 1e15, written out in full, and 1e16. The last literal has no double of its own: it
    // rounds to 1e16 and so shares that text.
    const std::pair<double, const char*> cases[] = {
        {3.0, "3."},
        {1.5, "1.5"},
        {-3.0, "-3."},
        {0.0, "0."},
        {0.5, "0.5"},
        {0.05, "5.e-002"},
        {1.5e-5, "1.5e-005"},
        {1e20, "1.e+020"},
        {-2.5e-300, "-2.5e-300"},
        {1e15, "1000000000000000."},
        {1e16, "1.e+016"},
        {123456.789, "123456.789"},
        {1.0 / 3.0, "0.3333333333333333"},
        {200.0 / 3.0, "66.66666666666667"},
        {9.9999999999999999e15, "1.e+016"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(doubleToScriptText(value).toStdString(), text) << value;
    EXPECT_EQ(platform::longToScriptText(-42).toStdString(), "-42");
}

// The value of a number's script text, read by the script engine, is scriptTextValue's: on edges of
// rounding and of the text's forms, and on random doubles of every magnitude.
TEST(ScriptNumberTest, TextValuesAreWhatTheScriptEngineReads)
{
    std::vector<double> values{0.0,
                               -0.0,
                               1.0 / 3.0,
                               200.0 / 3.0,
                               9.9999999999999999e15,
                               9.99999999999999951,
                               0.099999999999999995,
                               1e15,
                               1e16,
                               1.5e-5,
                               5e-324,
                               1.7976931348623157e308,
                               -2.5e-300,
                               0.1 + 0.2,
                               123456.789,
                               4503599627370497.0};
    // The fixed seed gives the same doubles on every run, so a failure can be repeated.
    std::mt19937_64 bits(7);
    while (values.size() < 2000) {
        double value = 0.0;
        const uint64_t word = bits();
        // Random bits taken as a double spread over all exponents, where a uniform range would
        // give almost only large values. Infinities and NaN are skipped and don't count towards
        // the 2000.
        std::memcpy(&value, &word, sizeof value);
        if (std::isfinite(value))
            values.push_back(value);
    }
    QJSEngine engine;
    for (const double value : values) {
        const QString text = doubleToScriptText(value);
        const double read = engine.evaluate(text).toNumber();
        // The text may name another double than the one it came from: 0.1 + 0.2 is
        // 0.30000000000000004, but sixteen digits leave 0.3. So the expectation is the text's
        // value, not the original.
        const double expected = platform::scriptTextValue(value);
        // Comparing bytes tells -0.0 from 0.0, which == would take as equal.
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << text.toStdString();
    }
}

// Both script texts of the extremes and their neighbours evaluate to a finite double of the value's
// sign: next to the largest double the digits are cut rather than rounded up past it.
TEST(ScriptNumberTest, ExtremesEvaluateToFiniteNumbers)
{
    constexpr double Largest = std::numeric_limits<double>::max();
    std::vector<double> values;
    for (const double edge : {Largest, std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min()})
        for (const double value : {edge, std::nextafter(edge, 0.0), std::nextafter(edge, Largest)})
            if (std::isfinite(value) && value != 0.0)
                values.insert(values.end(), {value, -value});
    QJSEngine engine;
    for (const double value : values) {
        for (const QString& text : {doubleToScriptText(value), platform::doubleToScriptLiteral(value)}) {
            const double read = engine.evaluate(text).toNumber();
            EXPECT_TRUE(std::isfinite(read) && read != 0.0 && std::signbit(read) == std::signbit(value))
                << text.toStdString();
        }
    }
    // Rounded to sixteen digits this would end in 316, which reads as infinity.
    EXPECT_EQ(doubleToScriptText(Largest).toStdString(), "1.797693134862315e+308");
    EXPECT_EQ(platform::doubleToScriptLiteral(-Largest).toStdString(), "-1.79769313486231e+308");
}

TEST(ScriptNumberTest, LiteralsOfFifteenDigitsIgnoreTheLocale)
{
    // A default-constructed QLocale holds the current default, which is put back at the end for
    // the tests that follow. German writes a decimal comma, so a locale-dependent conversion would
    // show in 0.5.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::pair<double, const char*> cases[] = {
        {0.5, "0.5"},    {3.0, "3"},          {-2.25, "-2.25"}, {1.0 / 3.0, "0.333333333333333"},
        {1e20, "1e+20"}, {1.5e-7, "1.5e-07"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(platform::doubleToScriptLiteral(value).toStdString(), text) << value;
    QLocale::setDefault(previous);
}

TEST(ScriptNumberTest, TextsEvaluateBackToTheSameDouble)
{
    QJSEngine engine;
    for (double v : {1.0 / 3.0, 1e-7, 123.456, -9.87654321e200}) {
        const double back = engine.evaluate(doubleToScriptText(v)).toNumber();
        // The tolerance scales with the value, as sixteen digits can miss the last bits: for 1e-7
        // it is about 1e-22.
        EXPECT_NEAR(back, v, std::abs(v) * 1e-15);
    }
}

TEST(ScriptNumberTest, ResultConversion)
{
    QJSEngine engine;
    struct Case {
        const char* script;
        std::optional<double> expected;
    };
    // Undefined counts as 0, but null and the empty string give no number. An empty optional
    // differs from 0.0, so the two outcomes can't be confused.
    const Case cases[] = {
        {"2.5", 2.5},           {"undefined", 0.0},         {"true", -1.0},           {"false", 0.0},
        {"'  12.5 '", 12.5},    {"'1e3'", 1000.0},          {"'abc'", std::nullopt},  {"''", std::nullopt},
        {"null", std::nullopt}, {"({a: 1})", std::nullopt}, {"[1, 2]", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scriptValueToDouble(engine.evaluate(c.script)), c.expected) << c.script;
}
