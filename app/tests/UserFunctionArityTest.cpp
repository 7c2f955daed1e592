// A user function that the models use, edited in the Functions panel: another arity reads every
// model as other trees, so the history goes as when the function is removed, after the same
// question; a new body alone keeps the models.
#include "ProgramWindowFixture.h"

#include "config/ctlFunctionList.h"
#include "config/frmScript.h"

#include "shell/core/SettingsKeys.h"

#include "testruns/FunctionSetFixtures.h"
#include "testruns/RunFixtures.h"

#include "objectmodel/FunctionSet.h"
#include "objectmodel/Run.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include <optional>

using shell::MsgAnswer;

namespace {

// The number the function is added under: the models' codes refer to it by this value, and the
// checks read its arity back with it.
constexpr std::int32_t kDdf = 1000;

// Builds and saves a run whose models all depend on one user function, then changes that function
// through the panel's own widgets once the test has opened the file in the program window. Each
// helper call leaves its result in the run or in the prompter, where the test looks for it.
class UserFunctionArityTest : public ProgramWindowTest {
protected:
    // The small run with DDF0(x0, x1) = x0 + x1 beside + - * /, and three models that use it in
    // every gene; Model 3 current.
    QString runUsingTheFunction()
    {
        // A new name for each call (ddf1.dov, ddf2.dov), so that no case opens a file that an
        // earlier case has saved.
        const QString path = dir.filePath(QStringLiteral("ddf%1.dov").arg(++runs_));
        const std::shared_ptr<::Run> run = testruns::createSmallRun(path);
        putValue(*run, "FF", "UseMathFunctions", 1, 11);
        run->FunctionSet()->AddFunction(functionItem(kDdf, QStringLiteral("DDF0"), 2, true, ftDDF,
                                                     QStringLiteral("{ return x0 + x1; }"), QStringLiteral("(x0,x1)")),
                                        ftDDF);
        for (int id = 1; id <= 3; ++id) {
            std::vector<std::int32_t> codes;
            for (int gene = 0; gene < 3; ++gene) {
                // Each gene is 13 codes: the function, two arguments and ten fillers. With arity 2
                // the tree ends after the third code; with arity 4 it would take in two fillers,
                // with arity 1 it would drop the second argument. The condition makes the models
                // differ: Model 1 has -2 in the first gene only, Model 3 in all three.
                codes.insert(codes.end(), {kDdf, -1, gene < id ? -2 : -1});
                codes.insert(codes.end(), 10, -1);
            }
            const std::shared_ptr<Model> model = makeModel(run, codes);
            model->SetId(id);
            model->SetTrainingFitness(100 * id);
            model->SetTrainingFitnessMax(1000);
            run->RunModels()->Add(model);
        }
        run->RunModels()->SetModelCurrent(3);
        // The run is written whole and then disposed of, so the test works on what the window
        // loads from the file, not on this object.
        EXPECT_TRUE(run->Save(path, pwAll));
        run->Dispose(true);
        return path;
    }

    // Edit of DDF0 in the Functions panel as the user does it: the row, Edit, the arity and body
    // typed into the script editor, Save.
    void editFunction(const QString& pArity, const QString& pBody)
    {
        click(nodeOf(QStringLiteral("FUNCTIONSET")));
        auto& list = *shownPanel()->findChild<config::ctlFunctionList*>(QStringLiteral("ctlMathFuncs"));
        QTreeWidget& rows = *list.InnerList();
        QTreeWidgetItem* row = nullptr;
        for (int i = 0; i < rows.topLevelItemCount(); ++i)
            if (rows.topLevelItem(i)->text(2) == u"DDF0")
                row = rows.topLevelItem(i);
        // A failure here leaves only this helper; the test that called it goes on to its own
        // checks.
        ASSERT_NE(row, nullptr);
        // Scrolling comes before the rectangle is taken, since that is in viewport coordinates and
        // is of use only for a row in view.
        rows.scrollToItem(row);
        QRect cell = rows.visualItemRect(row);
        // Moves the left edge past column 0, so that the centre clicked lies in the columns after
        // it.
        cell.setLeft(rows.columnViewportPosition(1));
        QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, cell.center());
        // Set up before Edit is clicked, because the modal dialog is handled within that click.
        prompter().onModal([=](QDialog& dialog) {
            auto* arity = dialog.findChild<QLineEdit*>(QStringLiteral("txtArity"));
            // The typed arity must replace the old one: without the selection, 4 would be added to
            // the 2 already there.
            arity->selectAll();
            QTest::keyClicks(arity, pArity);
            dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtCode"))->setPlainText(pBody);
            for (QPushButton* button : dialog.findChildren<QPushButton*>(QStringLiteral("cmdControl")))
                if (button->property("Index").toInt() == 0)
                    button->click();
            return dialog.result();
        });
        for (QPushButton* button : list.findChildren<QPushButton*>(QStringLiteral("mEditBt")))
            button->click();
        QCoreApplication::processEvents();
    }

    // Every model of the run reads as trees of the run's function set.
    static bool everyModelReads(::Run& pRun)
    {
        // One fault in any model is enough to fail. An empty history passes, which is why the test
        // checks the number of models separately.
        for (const std::shared_ptr<Model>& model : pRun.RunModels()->NewEnum())
            if (model->KExpressionFault(codesOf(*model)))
                return false;
        return true;
    }

    int runs_ = 0;
};

}  // namespace

TEST_F(UserFunctionArityTest, AnotherArityCostsTheModelsOnlyAfterTheQuestion)
{
    const QString question =
        QStringLiteral("If you change the Arity of Dynamic UDF0 all the\r\nModels in the Run History "
                       "will be invalidated.\r\n\r\nAre you sure you want to proceed?");
    const struct {
        const char* what;
        const char* warnings;
        const char* arity;
        const char* body;
        // Without a value no box is expected at all, and the message list must then be empty.
        std::optional<MsgAnswer> answer;
        int arityAfter;
        int modelsAfter;
    } cases[] = {
        {"2 to 4, No", "1", "4", "{ return x0 + x1; }", MsgAnswer::No, 2, 3},
        {"2 to 4, Yes", "1", "4", "{ return x0 + x1; }", MsgAnswer::Yes, 4, 0},
        {"2 to 1, No", "1", "1", "{ return x0; }", MsgAnswer::No, 2, 3},
        {"2 to 1, warnings off", "0", "1", "{ return x0; }", std::nullopt, 1, 0},
        {"the body alone", "1", "2", "{ return x0 * x1; }", std::nullopt, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = runUsingTheFunction();
        window->OpenRunCommand(path);
        ASSERT_TRUE(window->currentRun());
        const std::shared_ptr<::Run> run = window->currentRun();
        // Written in every case, as the setting outlasts the case: the last one needs 1 again
        // after the 0 of the one before.
        shell.context().settings().write(shell::settings::Warnings, QString::fromLatin1(c.warnings));
        // Drops whatever opening the run may have shown, so that only the edit's boxes are
        // compared.
        prompter().clearPrompts();
        if (c.answer)
            prompter().answer(*c.answer);

        editFunction(QString::fromLatin1(c.arity), QString::fromLatin1(c.body));

        EXPECT_EQ(prompter().messages(), c.answer ? QStringList{question} : QStringList{});
        // An answer still queued would mean that the question it was meant for never came.
        EXPECT_EQ(prompter().pendingAnswers(), 0U);
        // After a No both the arity and the models stay, 2 and 3; after a Yes they are 4 and 0.
        // With warnings off the models go unasked, giving 1 and 0.
        EXPECT_EQ(run->FunctionSet()->GetItemFromIndex(kDdf).Arity, c.arityAfter);
        EXPECT_EQ(run->RunModels()->count(), c.modelsAfter);
        EXPECT_TRUE(everyModelReads(*run));
        if (c.modelsAfter > 0) {
            // The Results panel scores the kept model on the function as it is.
            prompter().clearPrompts();
            click(nodeOf(QStringLiteral("RESULTS")));
            EXPECT_EQ(prompter().messages(), QStringList{});
            for (QLabel* stat : shownPanel()->findChildren<QLabel*>(QStringLiteral("lblStats"))) {
                if (stat->property("Index").toInt() == 1) {
                    // Only whether the text parses as a number counts here, not which number it
                    // is.
                    bool scored = false;
                    stat->text().trimmed().toDouble(&scored);
                    EXPECT_TRUE(scored) << stat->text().toStdString();
                }
            }
        }

        // Saved and opened again: the same.
        window->mnuFileSave_Click();
        // Closing first makes the checks below read the run from its file instead of from memory.
        window->mnuFileClose_Click();
        window->OpenRunCommand(path);
        ASSERT_TRUE(window->currentRun());
        EXPECT_EQ(window->currentRun()->FunctionSet()->GetItemFromIndex(kDdf).Arity, c.arityAfter);
        EXPECT_EQ(window->currentRun()->RunModels()->count(), c.modelsAfter);
        EXPECT_TRUE(everyModelReads(*window->currentRun()));
        window->mnuFileClose_Click();
    }
    // Errors gathered over all the cases are listed here, after the loop, so they carry no case
    // name.
    for (const shelltest::ErrorReport& report : shell.errors().reports)
        ADD_FAILURE() << report.number << " " << report.source.toStdString() << " " << report.description.toStdString();
}
