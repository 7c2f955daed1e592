#pragma once

#include "Components.h"

#include "MainWindowFixture.h"

#include "shell/HostedPanels.h"
#include "shell/IPanel.h"
#include "shell/SharedUIFunctions.h"

#include "shell/core/Confirmations.h"
#include "shell/core/TagParser.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/RunEnums.h"

#include "platform/ProgramFolder.h"

#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <QVariant>

#include <stdexcept>
#include <string>

// The main window with the program's own components, at the size of the first start (no stored
// placement).
class ProgramWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        components = programComponents();
        makeWindow();
        QCoreApplication::processEvents();
    }

    // A copy of a sample run of the program folder in the test's folder.
    QString sampleCopy(const QString& name)
    {
        const QString copy = dir.filePath(name + ".dov");
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(platform::programFile(name + ".dov"), copy));
        QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return copy;
    }

    // A small run (a time series or not) with a ready current model, opened and shown in the tree.
    void openModelledRun(bool timeSeries)
    {
        const QString path = dir.filePath("Modelled.dov");
        testruns::SmallRunOptions options;
        options.timeSeries = timeSeries;
        testruns::createSmallRun(path, options)->Dispose(true);
        window->OpenRunCommand(path);
        const std::shared_ptr<::Run> opened = window->currentRun();
        if (!opened)
            return;
        opened->RunModels()->Add(makeModel(opened, std::vector<int32_t>(39, -1)));
        opened->RunModels()->SetModelCurrent(opened->RunModels()->count());
        shell::RefreshRunTree(opened, window->openRuns(), *window);
    }

    // The nodes of the tree, top down.
    QList<QTreeWidgetItem*> nodes()
    {
        QList<QTreeWidgetItem*> all;
        for (QTreeWidgetItemIterator it(&window->tvTreeView()); *it != nullptr; ++it)
            all << *it;
        return all;
    }

    // Field 1 of the node's tag, which names its panel; "" for a node without a tag.
    static QString fieldOf(QTreeWidgetItem* node)
    {
        const QString tag = shell::TreeView::tag(node);
        return shell::IsTag(tag) ? shell::GetTagField(tag, 1) : QString();
    }

    // The first node whose tag names the panel of that field.
    QTreeWidgetItem* nodeOf(const QString& field)
    {
        for (QTreeWidgetItem* node : nodes())
            if (fieldOf(node) == field)
                return node;
        return nullptr;
    }

    // Whether the window refuses the node's panel for the run of the node, with its message.
    bool refuses(QTreeWidgetItem* node)
    {
        const QString tag = shell::TreeView::tag(node);
        if (!shell::IsTag(tag) || window->openRuns().count() == 0)
            return false;
        const QString field = shell::GetTagField(tag, 1);
        const std::shared_ptr<::Run> run = window->openRuns().Item(window->openRuns().count());
        for (const shell::HostedPanel& info : shell::HostedPanels()) {
            if (QLatin1String(info.field) != field)
                continue;
            const std::shared_ptr<Models> models = run->RunModels();
            const bool ready = models && models->count() > 0 && models->CurrentModel()->IsReady();
            if (window->panel(info.kind).ModelRequired() && !ready)
                return true;
            return info.kind == shell::PanelKind::ctlData && !shell::IsDataSetSmallEnough(*run, dsTrainingSet);
        }
        return false;
    }

    // Clicks the node as the user does; a refusal's message is answered.
    void click(QTreeWidgetItem* node)
    {
        if (refuses(node))
            prompter().answer(shell::MsgAnswer::OK);
        window->tvTreeView().setCurrentItem(node);
        window->tvTreeView_NodeClick(node);
        QCoreApplication::processEvents();
    }

    // Every node clicked; the fields of those after whose click the run was marked changed.
    QStringList clickEveryNode()
    {
        QStringList marking;
        for (QTreeWidgetItem* node : nodes()) {
            click(node);
            if (window->openRuns().count() > 0 && window->openRuns().Item(window->openRuns().count())->IsDirty())
                marking << fieldOf(node);
        }
        return marking;
    }

    // The run panel's Evolve button: cmdResAction(0), the run panel keeping a control's index in
    // its property "index" (cmdResAction(1) is Optimize, which starts from the current model).
    static QPushButton& evolveButton(QWidget& pRunPanel)
    {
        for (QPushButton* button : pRunPanel.findChildren<QPushButton*>(QStringLiteral("cmdResAction")))
            if (button->property("index") == QVariant(0))
                return *button;
        ADD_FAILURE() << "no Evolve button";
        throw std::runtime_error("no Evolve button");
    }

    // An evolution of pGenerations generations on the run panel shown, started as the user starts
    // it.
    static void evolveOn(QWidget& pRunPanel, int pGenerations)
    {
        pRunPanel.findChild<QComboBox*>(QStringLiteral("cmbStopCondition"))->setCurrentIndex(0);
        pRunPanel.findChild<QLineEdit*>(QStringLiteral("txtStopValue"))->setText(QString::number(pGenerations));
        evolveButton(pRunPanel).click();
    }

    // The current run evolved on its run panel for pGenerations generations, started as the user
    // starts it; its history then holds models.
    void evolveCurrentRun(int pGenerations)
    {
        click(nodeOf(QStringLiteral("RUN")));
        evolveOn(*shownPanel(), pGenerations);
        ASSERT_GT(window->currentRun()->RunModels()->count(), 0);
    }

    // The shown panel's control of that name (and property "Index", when given).
    template <class Control>
    Control& control(const char* pName, int pIndex = -1)
    {
        for (Control* found : shownPanel()->findChildren<Control*>(QString::fromLatin1(pName)))
            if (pIndex < 0 || found->property("Index").toInt() == pIndex)
                return *found;
        throw std::runtime_error(std::string("no control ") + pName);
    }

    // No error was reported; the window is closed with its run's changes dropped, and made anew.
    void closeDroppingChanges()
    {
        EXPECT_TRUE(shell.errors().reports.empty());
        shell.errors().reports.clear();
        prompter().answer(shell::MsgAnswer::No);
        window->close();
        prompter().dropMessageAnswers();
        makeWindow();
    }

    // The shown panel's widget.
    QWidget* shownPanel()
    {
        for (const shell::HostedPanel& info : shell::HostedPanels())
            if (window->panel(info.kind).IsActive())
                return &window->panelWidget(info.kind);
        return nullptr;
    }
};
