#pragma once

#include "ProgramWindowFixture.h"

#include "QueryPageActions.h"
#include "WizardFixtures.h"

#include "config/frmScript.h"
#include "startwiz/ctLWiz.h"

#include "testruns/SmallRun.h"

#include "objectmodel/FunctionItem.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "objectmodel/RunEnums.h"
#include "odbctest/OdbcSandbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <vector>

// The walk of the tests that find every control of a kind by themselves: the windows of the
// program, each reached as the user reaches it, every page of it brought to the front.
class WindowWalkTest : public ProgramWindowTest {
public:
    // Brings the widget's page to the front (tabs and wizard steps), as the user reaches it;
    // pEnable enables it where the user would first have to fill other pages.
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

    // The runs a window is opened on.
    enum class OpenedOn {
        EachRun,     // every walked run, evolved
        FirstRun,    // the first walked run, evolved
        ScoredRuns,  // the walked runs that models score (no time series), evolved
        NoRun,       // no run open
    };
    struct WalkedWindow {
        const char* name;
        OpenedOn on;
        bool readsDataSource;  // left out without the SQLite ODBC driver
        // Opens the window as the user does, hands it to the visitor and closes it.
        void (WindowWalkTest::*visit)(const QString& pWhere, const Visit& pVisit);
    };

    // Every window with controls of its own, walked by every test of the walk: those of a run on
    // each run they open on (the panels last, as the settings panel's edits may clear the models
    // that the others need), then those opened without a run.
    static std::span<const WalkedWindow> WalkedWindows()
    {
        static const WalkedWindow windows[] = {
            {"Change Seed", OpenedOn::EachRun, false, &WindowWalkTest::visitChangeSeed},
            {"text-file scoring", OpenedOn::ScoredRuns, false, &WindowWalkTest::visitTextFileScoring},
            {"database scoring", OpenedOn::ScoredRuns, false, &WindowWalkTest::visitDatabaseScoring},
            {"Run Properties", OpenedOn::FirstRun, false, &WindowWalkTest::visitRunProperties},
            {"change-data-set wizard", OpenedOn::FirstRun, false, &WindowWalkTest::visitChangeSetWizard},
            {"change-data-set wizard query", OpenedOn::FirstRun, true, &WindowWalkTest::visitChangeSetQueryPage},
            {"panel", OpenedOn::EachRun, false, &WindowWalkTest::visitPanels},
            {"script editor", OpenedOn::NoRun, false, &WindowWalkTest::visitScriptEditor},
            {"new-run wizard", OpenedOn::NoRun, false, &WindowWalkTest::visitNewRunWizard},
            {"new-run wizard query", OpenedOn::NoRun, true, &WindowWalkTest::visitNewRunQueryPages},
        };
        return windows;
    }

    // The runs walked: two sample runs (a regression and a classification), a time series of a
    // sample, and a time series with random constants whose predictions are asked for (not
    // tested).
    static constexpr const char* WalkedRuns[] = {"Var1_01", "Cancer1_01", "Sunspots_01", "Predicted"};

    // Every window of WalkedWindows handed to pVisit, each at least once. Each walked run is
    // opened, made ready by pPrepare (when given), evolved for ten generations, shown in its
    // windows and closed; the windows without a run come last. The query pages read the SQLite
    // data source "qeltest" of the test set-up (tables "train" and "test", fields x, y and z);
    // without its driver they are left out and the test ends skipped, saying so.
    void walkWindows(const Visit& pVisit, const std::function<void(const QString& pRun)>& pPrepare = {})
    {
        // Before anything asks the driver manager for the data sources.
        sources_ = querytest::TrainAndTestSource();
        std::set<QString> walked;
        const auto walk = [&](const WalkedWindow& entry, const QString& where) {
            if (entry.readsDataSource && sources_ == nullptr)
                return;
            (this->*entry.visit)(where, [&](QWidget& root, const QString& rootWhere) {
                walked.insert(QLatin1String(entry.name));
                pVisit(root, rootWhere);
            });
        };
        for (const char* run : WalkedRuns) {
            const QString name = QLatin1String(run);
            openWalkedRun(name);
            if (HasFatalFailure())
                return;
            if (pPrepare)
                pPrepare(name);
            evolveCurrentRun(10);
            for (const WalkedWindow& entry : WalkedWindows())
                if (opensOn(entry.on, name))
                    walk(entry, name + u' ' + QLatin1String(entry.name));
            closeCurrentRun();
        }
        for (const WalkedWindow& entry : WalkedWindows())
            if (entry.on == OpenedOn::NoRun)
                walk(entry, QLatin1String(entry.name));
        for (const WalkedWindow& entry : WalkedWindows())
            EXPECT_TRUE(walked.count(QLatin1String(entry.name)) > 0 || (entry.readsDataSource && sources_ == nullptr))
                << entry.name << " was not walked";
        if (sources_ == nullptr)
            GTEST_SKIP() << "The SQLite ODBC driver (libsqliteodbc) is not installed: the query pages were not walked.";
    }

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
            options.constants = true;
            path = dir.filePath(QStringLiteral("Predicted.dov"));
            QFile::remove(path);
            testruns::createSmallRun(path, options)->Dispose(true);
        } else {
            path = sampleCopy(pName);
        }
        window->OpenRunCommand(path);
        ASSERT_TRUE(window->currentRun());
    }

    // Each model of the current run's history: its codes, constants and training fitness.
    QStringList currentHistory() const
    {
        QStringList lines;
        for (const std::shared_ptr<Model>& model : window->currentRun()->RunModels()->NewEnum()) {
            std::vector<std::int32_t> codes;
            model->GetModel(codes);
            std::vector<double> constants;
            if (model->RandomConstantsPerGene() > 0)
                model->GetRandomConstants(constants);
            QStringList line;
            for (const std::int32_t code : codes)
                line << QString::number(code);
            for (const double constant : constants)
                line << QString::number(constant, 'g', 17);
            line << QString::number(model->TrainingFitness(), 'g', 17);
            lines << line.join(u' ');
        }
        return lines;
    }

    void closeCurrentRun()
    {
        prompter().answer(shell::MsgAnswer::No);
        window->mnuFileClose_Click();
        prompter().dropMessageAnswers();
    }

private:
    bool opensOn(OpenedOn pOn, const QString& pRun) const
    {
        switch (pOn) {
        case OpenedOn::EachRun:
            return true;
        case OpenedOn::FirstRun:
            return pRun == QLatin1String(WalkedRuns[0]);
        case OpenedOn::ScoredRuns:
            return window->currentRun()->ProblemCategory() != TimeSeries;
        case OpenedOn::NoRun:
            return false;
        }
        return false;
    }

    // The modal window that pOpen opens, up and active: pInside is done in it (by default the
    // window is visited), then it is cancelled.
    void inModal(const QString& pWhere, const Visit& pVisit, const std::function<void()>& pOpen,
                 const std::function<void(QDialog&)>& pInside = {})
    {
        bool shown = false;
        prompter().onModal([&](QDialog& form) {
            shown = true;
            activate(form);
            if (pInside)
                pInside(form);
            else
                pVisit(form, pWhere);
            return static_cast<int>(QDialog::Rejected);
        });
        pOpen();
        EXPECT_TRUE(shown) << pWhere.toStdString() << " did not open";
    }

    // Every control of a wizard enabled, as the user finds them once the pages before are filled.
    static void enableEveryPage(QWidget& pForm)
    {
        for (QWidget* control : pForm.findChildren<QWidget*>())
            reach(*control, true);
    }

    // The page of a wizard that holds the control.
    static QWidget& pageOf(QWidget& pControl)
    {
        QWidget* page = &pControl;
        while (page->parentWidget() != nullptr && qobject_cast<QStackedWidget*>(page->parentWidget()) == nullptr)
            page = page->parentWidget();
        return *page;
    }

    // A query page on the table pTable of "qeltest", chosen as the user chooses it; the page is
    // handed over.
    void visitQueryPage(const culdanetest::WindowView& pWizard, int pPage, const char* pTable, const QString& pWhere,
                        const Visit& pVisit)
    {
        auto& tables = *pWizard.control<QComboBox>("cmbTables", pPage);
        querytest::choose(tables, QLatin1String(pTable));
        EXPECT_TRUE(pWizard.control<QLineEdit>("txtSamples", pPage)->isEnabled()) << pWhere.toStdString();
        pVisit(pageOf(tables), pWhere);
    }

    // The database step of a wizard on "qeltest", then Next.
    static void chooseTheDataSource(const culdanetest::WindowView& pWizard)
    {
        pWizard.control<QRadioButton>("optDataSource", 1)->click();
        pWizard.nav(3);
        querytest::choose(*pWizard.control<QComboBox>("cmbDSN"), QStringLiteral("qeltest"));
        pWizard.nav(3);
    }

    // Edit > Change Seed on the current model.
    void visitChangeSeed(const QString& pWhere, const Visit& pVisit)
    {
        inModal(pWhere, pVisit, [this] { window->mnuChangeSeed_Click(); });
    }

    // Scoring > a text file, as it opens.
    void visitTextFileScoring(const QString& pWhere, const Visit& pVisit)
    {
        inModal(pWhere, pVisit, [this] { window->mnuCalc_Click(2); });
    }

    // Scoring > a database table: "qeltest" and its table "train" chosen.
    void visitDatabaseScoring(const QString& pWhere, const Visit& pVisit)
    {
        inModal(
            pWhere, pVisit, [this] { window->mnuCalc_Click(0); },
            [&](QDialog& form) {
                if (sources_ != nullptr) {
                    const culdanetest::WindowView scoring(form);
                    querytest::choose(*scoring.control<QComboBox>("cmbDSN"), QStringLiteral("qeltest"));
                    querytest::choose(*scoring.control<QComboBox>("cmbTable"), QStringLiteral("train"));
                }
                pVisit(form, pWhere);
            });
    }

    // Run > Properties.
    void visitRunProperties(const QString& pWhere, const Visit& pVisit)
    {
        inModal(pWhere, pVisit, [this] { window->mnuFileId_Click(); });
    }

    // The change-data-set wizard of the data panel, pInside done in it.
    void inChangeSetWizard(const QString& pWhere, const Visit& pVisit, const std::function<void(QDialog&)>& pInside)
    {
        click(nodeOf(QStringLiteral("DATA")));
        inModal(
            pWhere, pVisit, [this] { shownPanel()->findChild<QPushButton*>(QStringLiteral("cmdChangeSet"))->click(); },
            pInside);
    }

    // The change-data-set wizard on a text file, every page enabled.
    void visitChangeSetWizard(const QString& pWhere, const Visit& pVisit)
    {
        const QString data = writeFile(QStringLiteral("data.txt"), culdanetest::numberRows(12, 3));
        inChangeSetWizard(pWhere, pVisit, [&](QDialog& form) {
            culdanetest::WindowView(form).toTextFilePage(data);
            enableEveryPage(form);
            pVisit(form, pWhere);
        });
    }

    // The change-data-set wizard's query page, reached through its database step.
    void visitChangeSetQueryPage(const QString& pWhere, const Visit& pVisit)
    {
        inChangeSetWizard(pWhere, pVisit, [&](QDialog& form) {
            const culdanetest::WindowView wizard(form);
            chooseTheDataSource(wizard);
            visitQueryPage(wizard, 1, "train", pWhere, pVisit);
        });
    }

    // Every panel of the current run's tree, once each, the settings panel last (its edits may
    // clear the run history that the other panels show).
    void visitPanels(const QString& pWhere, const Visit& pVisit)
    {
        std::set<QWidget*> seen;
        QTreeWidgetItem* settings = nullptr;
        const auto enter = [&](QTreeWidgetItem* node) {
            click(node);
            QWidget* panel = shownPanel();
            if (panel != nullptr && seen.insert(panel).second)
                pVisit(*panel, pWhere + u' ' + fieldOf(node));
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

    // The script editor of a new function defined on a small run.
    void visitScriptEditor(const QString& pWhere, const Visit& pVisit)
    {
        const std::shared_ptr<::Run> run = testruns::createSmallRun(dir.filePath(QStringLiteral("Script.dov")));
        config::frmScript editor(shell.context());
        editor.Init(2, run, FunctionItem{}, true);
        activate(editor);
        pVisit(editor, pWhere);
        editor.close();
        run->Dispose(true);
    }

    // The new-run wizard, pInside done in it.
    void inNewRunWizard(const QString& pWhere, const Visit& pVisit, const std::function<void(QDialog&)>& pInside)
    {
        inModal(
            pWhere, pVisit,
            [this] {
                Brevant::ctLWiz wizard;
                wizard.SetErrObj(&shell.context().errObj());
                wizard.SetPrompter(&shell.prompter());
                wizard.Start();
            },
            pInside);
    }

    // The new-run wizard, every page enabled.
    void visitNewRunWizard(const QString& pWhere, const Visit& pVisit)
    {
        inNewRunWizard(pWhere, pVisit, [&](QDialog& form) {
            enableEveryPage(form);
            pVisit(form, pWhere);
        });
    }

    // The new-run wizard's training and testing query pages of a function-finding run, reached
    // through its database step.
    void visitNewRunQueryPages(const QString& pWhere, const Visit& pVisit)
    {
        inNewRunWizard(pWhere, pVisit, [&](QDialog& form) {
            const culdanetest::WindowView wizard(form);
            auto& name = *wizard.control<QLineEdit>("txtRunName");
            // Past the introduction, where it is shown.
            if (!name.isVisible())
                wizard.nav(3);
            name.setText(QStringLiteral("From queries"));
            wizard.control<QComboBox>("cmbCategoria")->setCurrentIndex(0);
            wizard.nav(3);
            chooseTheDataSource(wizard);
            visitQueryPage(wizard, 1, "train", pWhere + QStringLiteral(" training"), pVisit);
            querytest::check(*wizard.control<QListWidget>("lstFields", 1), {"x", "y"});
            querytest::choose(*wizard.control<QComboBox>("cmbDepVar", 1), QStringLiteral("z"));
            wizard.nav(3);
            wizard.control<QCheckBox>("chkDbUseTestSet")->click();
            visitQueryPage(wizard, 2, "test", pWhere + QStringLiteral(" testing"), pVisit);
        });
    }

    odbctest::OdbcSandbox* sources_ = nullptr;
};
