#pragma once

#include "ProgramWindowFixture.h"

#include "WizardFixtures.h"

#include "config/frmScript.h"
#include "startwiz/ctLWiz.h"

#include "testruns/SmallRun.h"

#include "objectmodel/FunctionItem.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <set>

// The walk of the tests that find every control of a kind by themselves: the windows of the
// program, each reached as the user reaches it, every page of it brought to the front.
class WindowWalkTest : public ProgramWindowTest {
public:
    // Brings the widget's page to the front (tabs and wizard steps), as the user reaches it;
    // pEnable enables it where the user would first have to fill other pages (a wizard's
    // database steps).
    static void reach(QWidget& widget, bool pEnable = false)
    {
        for (QWidget* part = &widget; part->parentWidget() != nullptr; part = part->parentWidget()) {
            if (auto* pages = qobject_cast<QStackedWidget*>(part->parentWidget())) {
                // A tab is chosen as by its tab, which the panel hears of.
                if (auto* tabs = qobject_cast<QTabWidget*>(pages->parentWidget()))
                    tabs->setCurrentWidget(part);
                else
                    pages->setCurrentWidget(part);
            }
            if (pEnable && !part->isWindow())
                part->setEnabled(true);
        }
    }

protected:
    // A window's controls, handed over while the window is up; pWhere names it.
    using Visit = std::function<void(QWidget& pRoot, const QString& pWhere)>;

    // The runs walked: two sample runs (a regression and a classification), a time series of a
    // sample, and a time series whose predictions are asked for (not tested).
    static constexpr const char* WalkedRuns[] = {"Var1_01", "Cancer1_01", "Sunspots_01", "Predicted"};

    static void activate(QWidget& top)
    {
        top.show();
        top.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&top));
    }

    // Opens the walked run pName: a copy of the sample, or the time series made here.
    void openWalkedRun(const QString& pName)
    {
        QString path;
        if (pName == u"Predicted") {
            testruns::SmallRunOptions options;
            options.timeSeries = true;
            options.seriesValues = 60;
            path = dir.filePath(QStringLiteral("Predicted.dov"));
            QFile::remove(path);
            testruns::createSmallRun(path, options)->Dispose(true);
        } else {
            path = sampleCopy(pName);
        }
        window->OpenRunCommand(path);
        ASSERT_TRUE(window->currentRun());
    }

    // Every panel of the current run's tree, once each, the settings panel last (its edits may
    // clear the run history that the other panels show).
    void visitPanels(const QString& pRun, const Visit& pVisit)
    {
        std::set<QWidget*> seen;
        QTreeWidgetItem* settings = nullptr;
        const auto enter = [&](QTreeWidgetItem* node) {
            click(node);
            QWidget* panel = shownPanel();
            if (panel != nullptr && seen.insert(panel).second)
                pVisit(*panel, pRun + u' ' + fieldOf(node));
        };
        for (QTreeWidgetItem* node : nodes()) {
            if (fieldOf(node) == u"SETTINGS")
                settings = node;
            else if (!fieldOf(node).isEmpty() && !refuses(node))
                enter(node);
        }
        if (settings != nullptr)
            enter(settings);
    }

    void closeCurrentRun()
    {
        prompter().answer(shell::MsgAnswer::No);
        window->mnuFileClose_Click();
        prompter().dropMessageAnswers();
    }

    // The change-data-set wizard of the data panel, on a text file, cancelled after the visit.
    void visitChangeSetWizard(const Visit& pVisit)
    {
        const QString data = writeFile(QStringLiteral("data.txt"), culdanetest::numberRows(12, 3));
        click(nodeOf(QStringLiteral("DATA")));
        prompter().onModal([&](QDialog& form) {
            culdanetest::WindowView(form).toTextFilePage(data);
            activate(form);
            pVisit(form, QStringLiteral("change-data-set wizard"));
            return static_cast<int>(QDialog::Rejected);
        });
        shownPanel()->findChild<QPushButton*>(QStringLiteral("cmdChangeSet"))->click();
    }

    // The new-run wizard, cancelled after the visit.
    void visitNewRunWizard(const Visit& pVisit)
    {
        prompter().onModal([&](QDialog& wizard) {
            activate(wizard);
            pVisit(wizard, QStringLiteral("new-run wizard"));
            return static_cast<int>(QDialog::Rejected);
        });
        Brevant::ctLWiz wizard;
        wizard.SetErrObj(&shell.context().errObj());
        wizard.SetPrompter(&shell.prompter());
        wizard.Start();
    }

    // The script editor of a new function defined on a small run.
    void visitScriptEditor(const Visit& pVisit)
    {
        const std::shared_ptr<::Run> run = testruns::createSmallRun(dir.filePath(QStringLiteral("Script.dov")));
        config::frmScript editor(shell.context());
        editor.Init(2, run, FunctionItem{}, true);
        activate(editor);
        pVisit(editor, QStringLiteral("script editor"));
        editor.close();
        run->Dispose(true);
    }
};
