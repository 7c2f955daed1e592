/*
 * Checks how typed and pasted text becomes a number, in three stages. Complete text is read under
 * several locales, half-typed text is sorted into waiting or refused, and pasted text is run
 * through the key filter of its box. The locale's decimal mark is passed into the calls, so the
 * results do not depend on the machine's settings. Tables hold the cases, and a trace names the
 * failing one.
 */
#include "shell/core/NumberEntry.h"

#include "shell/core/InputFilters.h"

#include <datasets/LocaleNumber.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

using namespace shell;

// Whatever the user's separator, a number reads with a point or a comma as its decimal mark and
// with blanks around it; two marks, grouping and words are no numbers.
TEST(NumberEntryTest, NumbersReadWithEitherDecimalMark)
{
    // NAN in the value column stands for text that must give no result at all, not for a number
    // that reads as NaN.
    const struct {
        const char* text;
        double value;  // NAN: no number
    } cases[] = {
        {"0.05", 0.05}, {"0,05", 0.05},   {".5", 0.5},      {",5", 0.5},  {"-.5", -0.5},  {"5.", 5},    {" 0,5 ", 0.5},
        {"\t2\t", 2},   {"1e-3", 0.001},  {"1,5E+2", 150},  {"", NAN},    {"-", NAN},     {".", NAN},   {"1e", NAN},
        {"1e-", NAN},   {"1.000,5", NAN}, {"1,000.5", NAN}, {"abc", NAN}, {"1 000", NAN}, {"--1", NAN},
    };
    // The Arabic and Persian decimal separator is U+066B.
    for (const QLocale& locale :
         {QLocale::c(), QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France),
          QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::Persian, QLocale::Iran)}) {
        const LocaleNumber number(locale);
        for (const auto& c : cases) {
            SCOPED_TRACE(locale.name().toStdString() + " \"" + c.text + "\"");
            const std::optional<double> read = enteredNumber(QString::fromLatin1(c.text), number);
            if (std::isnan(c.value))
                EXPECT_FALSE(read.has_value());
            else
                EXPECT_DOUBLE_EQ(read.value_or(NAN), c.value);
        }
        // Builds "0", the locale's own mark and "05", so that a mark other than point and comma is
        // covered, too.
        const QString own = QStringLiteral("0") + number.decimalPoint() + QStringLiteral("05");
        EXPECT_EQ(enteredNumber(own, number), 0.05) << own.toStdString();
    }
    // The separator is the locale's own, but the digits written are the plain 0 to 9.
    EXPECT_EQ(LocaleNumber(QLocale(QLocale::Arabic, QLocale::Egypt)).write(0.5), u"0\u066B5");
    const LocaleNumber number(QLocale::c());
    EXPECT_EQ(enteredWholeNumber(u" 12 ", number), 12);
    // An exponent is allowed as long as the value is whole: 1e2 is 100. The text 0,5 has a
    // fraction, and 3e9 is whole but above 2147483647, the largest 32-bit int.
    EXPECT_EQ(enteredWholeNumber(u"1e2", number), 100);
    EXPECT_FALSE(enteredWholeNumber(u"0,5", number));
    EXPECT_FALSE(enteredWholeNumber(u"3e9", number));

    // A whole number of more digits than a double holds lies above every range, with its sign.
    const QString beyond = QStringLiteral("1") + QString(399, u'0');
    // A 1 with 399 zeros is 1e399, far above the largest double of about 1.8e308, so it reads as
    // infinity and a range check can still refuse it as too large.
    EXPECT_EQ(enteredNumber(beyond, number), std::numeric_limits<double>::infinity());
    EXPECT_EQ(enteredNumber(QStringLiteral(" +") + beyond, number), std::numeric_limits<double>::infinity());
    EXPECT_EQ(enteredNumber(u'-' + beyond, number), -std::numeric_limits<double>::infinity());
    EXPECT_FALSE(enteredWholeNumber(beyond, number));
    // Size does not excuse bad syntax: with a minus at the end the text is no number, not an
    // infinite one.
    EXPECT_FALSE(enteredNumber(beyond + u'-', number));
}

// Typed key by key, a number passes through texts that are none yet; those wait, the others are
// refused.
TEST(NumberEntryTest, TheBeginningsOfANumberWait)
{
    // "#" stands for the locale's own separator.
    for (const QLocale& locale :
         {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Arabic, QLocale::Egypt)}) {
        const LocaleNumber number(locale);
        // The patterns are Latin-1, which has no U+066B, so "#" is swapped for the locale's mark
        // after the conversion.
        const auto text = [&](const char* pattern) {
            return QString::fromLatin1(pattern).replace(u'#', number.decimalPoint());
        };
        // Text a user may still complete: it counts as a beginning and also as unfinished.
        for (const char* unfinished : {"", "-", "+", ".", ",", "#", "-.", "-,", "-#", "1e", "1E-", "0,5e+", " - "}) {
            SCOPED_TRACE(locale.name().toStdString() + " " + unfinished);
            EXPECT_TRUE(isNumberBeginning(text(unfinished), number.decimalPoint()));
            EXPECT_TRUE(isUnfinishedNumber(text(unfinished), number));
        }
        // These are numbers already, so they are beginnings but no longer unfinished. Even "5."
        // counts as complete.
        for (const char* complete : {"5", "5.", ",5", "#5", "-0,5", "0#05", "1e-3"}) {
            SCOPED_TRACE(locale.name().toStdString() + " " + complete);
            EXPECT_TRUE(isNumberBeginning(text(complete), number.decimalPoint()));
            EXPECT_FALSE(isUnfinishedNumber(text(complete), number));
        }
        // No further key can turn these into numbers, so both checks say no. That is what
        // separates refusing a text from waiting for more of it.
        for (const char* none : {"e", "-e", ".e5", "1..", "1.,", "1#.", "1e5.", "1e--", "5-", "1-2", "a", "1 2"}) {
            SCOPED_TRACE(locale.name().toStdString() + " " + none);
            EXPECT_FALSE(isNumberBeginning(text(none), number.decimalPoint()));
            EXPECT_FALSE(isUnfinishedNumber(text(none), number));
        }
        EXPECT_TRUE(isNumberSyntaxKey(number.decimalPoint().unicode(), number.decimalPoint()));
    }
    // The Arabic mark is a number key only where it is the locale's mark. Here the mark is a
    // comma.
    EXPECT_FALSE(isNumberSyntaxKey(0x066B, u','));
    // The flag chooses between "number" and "whole number", and the last argument is the value the
    // field keeps. If that is empty, the message says that the field stays empty.
    EXPECT_EQ(RefusedNumberText("abc", false, "the field", "0,1"),
              "\u201Cabc\u201D is not a number: the field keeps 0,1.");
    EXPECT_EQ(RefusedNumberText("0,5", true, "c0", "3"), "\u201C0,5\u201D is not a whole number: c0 keeps 3.");
    EXPECT_EQ(RefusedNumberText("-3", true, "the field", ""),
              "\u201C-3\u201D is not a whole number: the field stays empty.");
}

// A paste is taken whole, typed as the box's keys would type it, or refused whole.
TEST(NumberEntryTest, APasteIsTakenAsTheKeysTypeItOrRefusedWhole)
{
    // The three filters stand for three kinds of box: digits alone, a signed number with a point,
    // and an unsigned number with a comma.
    const auto digits = [](int key) { return FilterIntegerKey(key); };
    const auto signedNumber = [](int key) { return FilterSignedFloatKey(key, QStringLiteral(".")); };
    const auto number = [](int key) { return FilterFloatKey(key, QStringLiteral(",")); };
    const struct {
        // The box's text, then the start and length of the selection the paste replaces. Start 0
        // with length 2 replaces all of "30", while start 1 with length 0 inserts between its
        // digits.
        const char* box;
        int start;
        int length;
        const char* pasted;
        std::function<int(int)> filter;
        QChar mark;
        // The text to insert, not the box's new content, or nothing when the paste is refused.
        // Pasting "-5" after "1e" gives "-5" and makes 1e-5, though the same filter refuses "-7"
        // as a whole number. Adding ",5" to "0,5" would make a second mark, so it is refused.
        std::optional<QString> typed;
    } cases[] = {
        {"30", 0, 2, " 12 ", digits, u'.', QStringLiteral("12")},
        {"30", 0, 2, "1e3", digits, u'.', std::nullopt},
        {"30", 0, 2, " 0,5 ", digits, u'.', std::nullopt},
        {"30", 0, 2, "-7", digits, u'.', std::nullopt},
        {"30", 1, 0, "12345678901234567890", digits, u'.', QStringLiteral("12345678901234567890")},
        {"0", 0, 1, " 0,5 ", signedNumber, u'.', QStringLiteral("0.5")},
        {"0", 0, 1, "-7", signedNumber, u'.', QStringLiteral("-7")},
        {"0", 0, 1, "1e-3", signedNumber, u'.', QStringLiteral("1e-3")},
        {"0", 0, 1, "1.23456789012345E-05", number, u',', QStringLiteral("1,23456789012345E-05")},
        {"1e", 2, 0, "-5", number, u',', QStringLiteral("-5")},
        {"0", 0, 1, "-7", number, u',', std::nullopt},
        {"0,5", 3, 0, ",5", number, u',', std::nullopt},
        {"0", 0, 1, "abc", signedNumber, u'.', std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " <- \"" + c.pasted + "\"");
        EXPECT_EQ(PastedNumberText(QString::fromLatin1(c.box), c.start, c.length, QString::fromLatin1(c.pasted),
                                   c.filter, c.mark),
                  c.typed);
    }
}
