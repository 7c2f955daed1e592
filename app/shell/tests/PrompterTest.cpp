/*
 * Checks the helpers around a prompter: turning a filter string into name filters, raising an
 * error for a cancelled file dialog, and giving message boxes their title. A scripted prompter
 * supplies the answers queued beforehand and records each request.
 */
#include "shell/core/Prompter.h"

#include "shelltest/ScriptedPrompter.h"

#include "utilities/NumberedError.h"

#include "TestText.h"

#include <gtest/gtest.h>

TEST(PrompterTest, DialogFiltersBecomeNameFilters)
{
    // Captions and patterns alternate between bars. "Text" with "*.txt;*.csv" becomes "Text (*.txt
    // *.csv)", a caption already showing its pattern is kept as it is, and "Lonely", having no
    // pattern, gives nothing.
    const struct {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"DOV files (*.dov)|*.dov", {"DOV files (*.dov)"}},
        {"Text|*.txt;*.csv|All Files (*.*)|*.*", {"Text (*.txt *.csv)", "All Files (*.*)"}},
        {"", {}},
        {"Lonely", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::nameFiltersOf(c.filter), c.expected) << c.filter;
}

TEST(PrompterTest, ACancelledFileDialogRaisesTheCancelError)
{
    shelltest::ScriptedPrompter prompter;
    // Answers are used in the order queued: the first call gets the path, the second the cancel.
    prompter.chooseFile("/tmp/a.dov").cancelFile();
    const shell::FileDialogRequest request{shell::FileDialogMode::Open, "Open", "DOV files (*.dov)|*.dov",
                                           "/tmp/*.dov"};
    EXPECT_EQ(shell::ChooseFile(prompter, request), "/tmp/a.dov");
    try {
        shell::ChooseFile(prompter, request);
        FAIL() << "no cancel error";
    } catch (const NumberedError& error) {
        EXPECT_EQ(error.number(), 32755);
        EXPECT_EQ(error.description(), "Cancel was selected.");
    }
    // The cancelled request is recorded too, hence two.
    EXPECT_EQ(prompter.prompts().size(), 2u);
}

TEST(PrompterTest, MessageBoxesCarryTheApplicationTitle)
{
    shelltest::ScriptedPrompter prompter;
    prompter.answer(shell::MsgAnswer::No);
    EXPECT_EQ(shell::MsgBox(prompter, "Save?", shell::MsgButtons::YesNoCancel, shell::MsgIcon::Question),
              shell::MsgAnswer::No);
    EXPECT_EQ(prompter.prompts().at(0).message.title, "Solvenar 3.0");
    EXPECT_EQ(prompter.messages(), QStringList({"Save?"}));
}
