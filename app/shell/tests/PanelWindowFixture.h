#pragma once

#include "MainWindowFixture.h"
#include "TestPanel.h"

#include "shell/HostedPanels.h"
#include "shell/SharedUIFunctions.h"
#include "shell/TreeView.h"

#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"

#include <QAction>
#include <QTest>

#include <map>

// The main window with runs opened from files of the test, and helpers to click its tree.
class PanelWindowTest : public MainWindowTest {
protected:
    // Opens a small run renamed pName (not marked changed) and returns it.
    std::shared_ptr<::Run> openRun(const QString& pName, const testruns::SmallRunOptions& pOptions = {})
    {
        const QString path = dir.filePath(pName + ".dov");
        testruns::createSmallRun(path, pOptions)->Dispose(true);
        window->OpenRunCommand(path);
        std::shared_ptr<::Run> run = window->currentRun();
        run->SetName(pName);
        run->SetIsDirty(false);
        shell::RefreshRunTree(run, window->openRuns(), *window);
        return run;
    }

    // Gives the run a current model, ready (a whole chromosome) or not.
    static void addModel(const std::shared_ptr<::Run>& pRun, bool pReady = true)
    {
        std::shared_ptr<Model> model =
            pReady ? makeModel(pRun, std::vector<int32_t>(39, -1)) : std::make_shared<Model>();
        pRun->RunModels()->Add(model);
        pRun->RunModels()->SetModelCurrent(pRun->RunModels()->count());
    }

    // The node of the run, or one of its panel nodes by key suffix ("Settings", "Results"...).
    QTreeWidgetItem* node(const std::shared_ptr<::Run>& pRun, const QString& pSuffix = {})
    {
        return window->tvTreeView().findNode(pSuffix.isEmpty() ? pRun->HashCode() : pRun->HashCode() + "|" + pSuffix);
    }

    // A left click on the node, as the user makes it.
    void click(QTreeWidgetItem* pNode)
    {
        shell::TreeView& tree = window->tvTreeView();
        tree.scrollToItem(pNode);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(pNode).center());
    }

    // The names of the hosted panels that are visible, and of those that are active.
    QStringList visiblePanels() const
    {
        QStringList names;
        for (const shell::HostedPanel& info : shell::HostedPanels())
            if (window->panelWidget(info.kind).isVisible())
                names.append(info.name);
        return names;
    }
    QStringList activePanels() const
    {
        QStringList names;
        for (const shell::HostedPanel& info : shell::HostedPanels())
            if (window->panel(info.kind).IsActive())
                names.append(info.name);
        return names;
    }

    bool buttonEnabled(const char* pKey) const { return window->toolbarButton(pKey)->isEnabled(); }
};

// The same window with a test panel of every kind, answering ModelRequired as the kind does.
class HostedTestPanels : public PanelWindowTest {
protected:
    void SetUp() override
    {
        for (const shell::HostedPanel& info : shell::HostedPanels()) {
            components.panels[info.kind] = [this, info](const shell::PanelSetup& setup) {
                auto panel = std::make_unique<TestPanel>(setup.host);
                panel->modelRequired = info.modelRequired;
                made[info.kind] = panel.get();
                return panel;
            };
        }
        makeWindow();
    }

    TestPanel& test(shell::PanelKind pKind) { return *made.at(pKind); }

    std::map<shell::PanelKind, TestPanel*> made;
};
