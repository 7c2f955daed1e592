// The separator that a refused data file splits at: looked for on each separator's first lines
// before the whole file, and ended at the next rows when asked.
#include "DataFileFixture.h"

#include "datasets/DataFileChecker.h"
#include "datasets/DataFileText.h"
#include "datasets/SeparatorHint.h"

#include <functional>

namespace {

using SeparatorHintTest = DataFileFixture;

const QString kRefused = "Refused.";

// `count` lines of three numbers joined by `separator`, CR LF after each.
QByteArray rows(int count, char separator)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += QByteArray::number(i) + separator + QByteArray::number(i % 7) + ".5" + separator +
                 QByteArray::number(i * 3) + "\r\n";
    return bytes;
}

// A stop that answers true from its `at`-th question on (never for 0), counting the questions.
std::function<bool()> stopAt(int at, int& asked)
{
    return [at, &asked] { return ++asked >= at && at > 0; };
}

}  // namespace

// Rows that split at a separator in the file's first lines and not further on fit nowhere; a file
// over the row limit hears the separator it splits at and the limit; a count of independent
// variables asked is met or the separator is not named.
TEST_F(SeparatorHintTest, TheWholeFileDecidesWhereTheFirstLinesPass)
{
    QByteArray brokenLate = rows(300, '\t');
    brokenLate.replace("250\t5.5\t750", "250\t5.5x750");
    const QString rowLimit = "\r\n\r\nThe rows do split into their values at semicolons (;): choose that "
                             "separator.\r\n\r\nWith that separator, the file is refused as well: The number of "
                             "rows must be less than or equal to 5000. The file holds 6000 data rows.\r\n\r\nA data "
                             "set holds at most 5000 samples: write a sample of the rows to the file (R: "
                             "data[sample(nrow(data), 5000), ]; pandas: data.sample(5000)).";
    const struct {
        const char* what;
        QByteArray bytes;
        SeparatorEnum chosen;
        std::optional<std::int32_t> terminalCount;
        QString hint;
    } cases[] = {
        {"Tabs to the end",
         rows(300, '\t'),
         seComma,
         {},
         "\r\n\r\nThe rows do split into their values at Tabs: "
         "choose that separator."},
        {"Tabs in the first lines only", brokenLate, seComma, {}, ""},
        {"over the row limit", rows(6000, ';'), seComma, {}, rowLimit},
        {"the variables asked", rows(300, '\t'), seComma, 2,
         "\r\n\r\nThe rows do split into their values at Tabs: "
         "choose that separator."},
        {"other variables asked", rows(300, '\t'), seComma, 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = writeFile("data.txt", c.bytes);
        EXPECT_EQ(datafile::WithSeparatorHint(kRefused, file, false, c.chosen, c.terminalCount), kRefused + c.hint);
    }
}

// Asked to stop, the check ends at its next rows with an empty message, and the hint's search with
// the message alone; a stop never asked leaves both whole.
TEST_F(SeparatorHintTest, AStopAskedEndsTheCheckAndTheSearchAtTheNextRows)
{
    const QString file = writeFile("data.csv", rows(3000, ','));
    const QString text = *datafile::readText(file);
    const QString hint = "\r\n\r\nThe rows do split into their values at commas (,): choose that separator.";
    for (const int at : {0, 1, 3}) {
        SCOPED_TRACE(at);
        int asked = 0;
        QString message = "untouched";
        DataFileChecker checker;
        EXPECT_EQ(checker.IsValidText(text, false, seComma, message, stopAt(at, asked)), at == 0);
        EXPECT_EQ(message, at == 0 ? "untouched" : "");
        // Asked again after each stretch of rows, and never after it answered true.
        if (at > 0)
            EXPECT_EQ(asked, at);
        else
            EXPECT_GT(asked, 3);
        asked = 0;
        EXPECT_EQ(datafile::WithSeparatorHint(kRefused, file, false, seSpace, {}, stopAt(at, asked)),
                  at == 0 ? kRefused + hint : kRefused);
    }
}
