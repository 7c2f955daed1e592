// Edit > Change Time Series drops the models of the run: with warnings on the user is asked first,
// and No leaves the run as it was, without the wizard.
#include "ProgramWindowFixture.h"

#include "WizardFixtures.h"

#include "shell/core/SettingsKeys.h"

#include "objectmodel/Run.h"

#include <QDialog>

#include <cmath>
#include <optional>

using shell::MsgAnswer;

TEST_F(ProgramWindowTest, ChangeTimeSeriesAsksBeforeItDropsTheModels)
{
    const QString question =
        QStringLiteral("If you change the Time Series all the\r\nModels in the Run History will be "
                       "invalidated.\r\n\r\nAre you sure you want to proceed?");
    QByteArray values;
    for (int i = 0; i < 80; ++i)
        values += QByteArray::number(100 + std::lround(50 * std::sin(i * 0.6))) + "\r\n";
    const QString series = writeFile("series.txt", values);

    const struct {
        const char* warnings;
        std::optional<MsgAnswer> answer;
        bool changed;
    } cases[] = {{"1", MsgAnswer::No, false}, {"1", MsgAnswer::Yes, true}, {"0", std::nullopt, true}};
    window->OpenRunCommand(sampleCopy(QStringLiteral("Sunspots_01")));
    ASSERT_TRUE(window->currentRun());
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "warnings " << c.warnings << ", " << (c.answer ? int(*c.answer) : -1));
        ::Run& run = *window->currentRun();
        if (run.RunModels()->count() == 0)
            evolveCurrentRun(3);
        const qsizetype evolved = run.RunModels()->count();
        const QString seriesBefore = culdanetest::pathParameter(run, "data#test_Path");
        shell.context().settings().write(shell::settings::Warnings, QString::fromLatin1(c.warnings));
        prompter().clearPrompts();
        if (c.answer)
            prompter().answer(*c.answer);
        // The wizard is reached only after a Yes, or without the question: a No must not show it.
        if (c.changed)
            prompter().onModal(
                [&](QDialog& dialog) { return culdanetest::WindowView(dialog).finishOnTextFile(series); });

        window->mnuEditChangeData_Click(2);
        QCoreApplication::processEvents();

        EXPECT_EQ(prompter().messages(), c.answer ? QStringList{question} : QStringList{});
        EXPECT_EQ(prompter().pendingAnswers(), 0U);
        EXPECT_EQ(run.RunModels()->count(), c.changed ? 0 : evolved);
        EXPECT_EQ(culdanetest::pathParameter(run, "data#test_Path"), c.changed ? series : seriesBefore);
    }
    for (const shelltest::ErrorReport& report : shell.errors().reports)
        ADD_FAILURE() << report.number << " " << report.source.toStdString() << " " << report.description.toStdString();
}
