/*
 * Checks when the shell asks before a risky step, and which limits and setting tables stand behind
 * those questions. A scripted prompter supplies the answers and records the prompts, so a test can
 * check both the result and whether a question was put at all. The data set part decides by the
 * product of rows and columns.
 */
#include "shell/core/Confirmations.h"
#include "shell/core/SettingsKeys.h"

#include "shelltest/ShellTestContext.h"

#include "testruns/ErrorMatchers.h"
#include "testruns/RunFixtures.h"

#include "SizedDataSet.h"
#include "TestText.h"

#include <gtest/gtest.h>

using namespace shell;

TEST(ConfirmationsTest, TheWarningsSettingDecidesWhetherToAsk)
{
    // Text that is not a number, or no stored value, falls back to asking. A number other than 1
    // turns the question off, as "2" shows.
    const struct {
        const char* stored;
        bool asked;
    } cases[] = {{"0", false}, {"1", true}, {"x", true}, {nullptr, true}, {"2", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        // A new context for each case keeps settings and recorded prompts from leaking into the
        // next.
        shelltest::ShellTestContext test;
        if (c.stored)
            test.context().settings().write(settings::Warnings, c.stored);
        if (c.asked)
            test.prompter().answer(MsgAnswer::No);
        // When asked, the scripted No gives false; when not asked, the step counts as confirmed
        // and gives true.
        EXPECT_EQ(ConfirmWarning(test.context(), "Sure?"), !c.asked);
        EXPECT_EQ(test.prompter().prompts().size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(test.prompter().prompts()[0].message.buttons, MsgButtons::YesNo);
            EXPECT_EQ(test.prompter().prompts()[0].message.icon, MsgIcon::Question);
            // Return and Escape keep what Yes would lose.
            EXPECT_EQ(test.prompter().prompts()[0].message.defaultAnswer, MsgAnswer::No);
        }
    }
}

TEST(ConfirmationsTest, ModelInvalidationQuotesTheSetting)
{
    shelltest::ShellTestContext test;
    test.prompter().answer(MsgAnswer::Yes);
    EXPECT_TRUE(ConfirmModelInvalidation(test.context(), SettingPhrase(1)));
    EXPECT_EQ(test.prompter().messages(),
              QStringList{"If you change the Head Size all the\r\nModels in the Run History will be invalidated."
                          "\r\n\r\nAre you sure you want to proceed?"});

    const struct {
        int id;
        const char* name;
        const char* phrase;
        // In this table a setting invalidates models exactly when it has a phrase. Ids 2 and 15
        // have a name but no phrase, and ids without an entry, such as -1, give empty texts and
        // false.
        bool invalidates;
    } settingsTable[] = {
        {0, "Genes", "the Number of Genes", true},
        {1, "Head", "the Head Size", true},
        {2, "Chromosomes", "", false},
        {3, "Embedding Dimension", "the Embedding Dimension", true},
        {4, "Delay Time", "the Delay Time", true},
        {5, "", "", false},
        {15, "Automatic Complexity Max. Complexity", "", false},
        {16, "Testing Predictions", "the number of Testing Predictions", true},
        {17, "", "", false},
        {-1, "", "", false},
    };
    for (const auto& s : settingsTable) {
        EXPECT_EQ(SettingName(s.id), s.name) << s.id;
        EXPECT_EQ(SettingPhrase(s.id), s.phrase) << s.id;
        EXPECT_EQ(SettingInvalidatesModels(s.id), s.invalidates) << s.id;
    }
}

TEST(ConfirmationsTest, DataSetsUpTo260000CellsAreShown)
{
    const struct {
        int rows, columns;
        // 26000 * 10 is exactly 260000 and still passes, while one cell more does not. 100000 *
        // 100000 does not fit in 32 bits and must still count as too large.
        bool small;
    } cases[] = {{26000, 10, true}, {260001, 1, false}, {100000, 100000, false}, {0, 0, true}};
    for (const auto& c : cases) {
        const auto run = makeRun(7, 3);
        run->SetDataSet(std::make_shared<SizedDataSet>(c.rows, c.columns), dsTestingSet);
        EXPECT_EQ(IsDataSetSmallEnough(*run, dsTestingSet), c.small) << c.rows << " x " << c.columns;
    }
    // No training set was given to this run, and the question then raises error 91 instead of
    // returning an answer.
    EXPECT_EQ(errorNumber([] { IsDataSetSmallEnough(*makeRun(7, 3), dsTrainingSet); }), 91);
}
