/*
 * Runs failing callables through shell::runReported and shell::currentError and checks what
 * reaches the error handler, the caller and the user. A RecordingErrorHandler gives the verdict:
 * its handled flag and the chosen OnFailure style together decide whether the error travels on to
 * the caller or comes back as a value. The last test drives Errwarden itself, with a scripted
 * prompter in place of message boxes and with stderr captured.
 */
#include "shell/core/ErrorReport.h"
#include "shell/core/Errwarden.h"

#include "shelltest/ShellTestContext.h"

#include "platform/Database.h"

#include "TestText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

using shell::OnFailure;

TEST(ErrorReportTest, EachStyleReportsOnceWithItsSourceAndRaisesOnlyWhenAskedAndUnhandled)
{
    const struct {
        OnFailure style;
        bool handled;
        bool raises;
    } cases[] = {
        {OnFailure::Raise, false, true}, {OnFailure::Raise, true, false}, {OnFailure::Clear, false, false},
        {OnFailure::Clear, true, false}, {OnFailure::End, false, false},  {OnFailure::End, true, false},
    };
    for (const auto& c : cases) {
        // A new handler for each case, so that the single report counted below belongs to this
        // call.
        shelltest::RecordingErrorHandler handler;
        handler.handled = c.handled;
        const QString source = "DOVRegressionTool_frmMain_mnuFileOpen_Click";
        std::optional<NumberedError> ended;
        // Stays 0 unless the catch block runs, so 0 means that runReported returned normally.
        long raised = 0;
        try {
            ended = shell::runReported(handler, source, c.style,
                                       [] { throw NumberedError(53, "inner", "File not found"); });
        } catch (const NumberedError& error) {
            raised = error.number();
            EXPECT_EQ(error.source(), "inner");
            EXPECT_EQ(error.description(), "File not found");
        }
        ASSERT_EQ(handler.reports.size(), 1u);
        EXPECT_EQ(handler.reports[0].number, 53);
        EXPECT_EQ(handler.reports[0].source, source);
        EXPECT_EQ(raised, c.raises ? 53 : 0) << int(c.style) << c.handled;
        // A failure that is not raised comes back as the returned optional. When it is raised, the
        // assignment to ended does not take place and ended stays empty.
        EXPECT_EQ(ended.has_value(), !c.raises);
    }
}

TEST(ErrorReportTest, ASuccessReportsNothing)
{
    shelltest::RecordingErrorHandler handler;
    int runs = 0;
    // The returned optional is empty on success, which is how a caller tells it from a failure
    // that was reported but not raised.
    EXPECT_FALSE(shell::runReported(handler, "s", OnFailure::Raise, [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(handler.reports.empty());
}

TEST(ErrorReportTest, AnyExceptionBecomesANumberedError)
{
    const auto numberOf = [](auto thrower) {
        try {
            thrower();
        } catch (...) {
            // currentError() takes no argument and works on the exception being handled, so it has
            // to be called inside the catch block.
            return shell::currentError().number();
        }
        return 0L;
    };
    EXPECT_EQ(numberOf([] { throw NumberedError(42000, "Marrowin", "Invalid Run."); }), 42000);
    EXPECT_EQ(numberOf([] { throw platform::DatabaseError("file is not a database"); }), 3049);
    EXPECT_EQ(numberOf([] { throw std::bad_alloc(); }), 7);
    EXPECT_EQ(numberOf([] {
                  throw std::filesystem::filesystem_error("copy", "/no/such/dir/f",
                                                          std::make_error_code(std::errc::no_such_file_or_directory));
              }),
              76);
    // An exception with no number of its own gets 440, be it a std::exception or, as in the next
    // line, a plain int.
    EXPECT_EQ(numberOf([] { throw std::runtime_error("odd"); }), 440);
    EXPECT_EQ(numberOf([] { throw 5; }), 440);
}

TEST(ErrorReportTest, ErrwardenShowsFailuresInACriticalBoxAndKeepsQuietAboutCancel)
{
    shelltest::ScriptedPrompter prompter;
    shell::Errwarden errwarden(prompter);
    // One answer is enough for the two reports below, because error 32755 must not open a box.
    prompter.answer(shell::MsgAnswer::OK);

    // The capture spans both reports, so the single line expected below also shows that the cancel
    // writes nothing to stderr.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(errwarden.ReportError(NumberedError(53, "FileShared", "File not found: /x.dov"),
                                      "DOVRegressionTool_frmMain_mnuFileOpen_Click", 0));
    EXPECT_TRUE(errwarden.ReportError(NumberedError(32755, "CommonDialog", "Cancel was selected."),
                                      "DOVRegressionTool_frmMain_mnuFileOpen_Click", 0));
    const std::string written = testing::internal::GetCapturedStderr();

    EXPECT_EQ(written,
              "Solvenar 3.0 error 53 in DOVRegressionTool_frmMain_mnuFileOpen_Click: File not found: /x.dov\n");
    ASSERT_EQ(prompter.prompts().size(), 1u);
    const shell::MessageBoxRequest& box = prompter.prompts()[0].message;
    EXPECT_EQ(box.text, "File not found: /x.dov");
    EXPECT_EQ(box.icon, shell::MsgIcon::Critical);
    EXPECT_EQ(box.buttons, shell::MsgButtons::OK);
    EXPECT_EQ(box.title, "Solvenar 3.0");
}
