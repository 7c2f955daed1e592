// The main window's Panels menu: an entry per panel view of the current run, and one per target
// language of the grammars folder.
#include "shell/frmMain.h"

#include "frmMainHelpers.h"

#include "shell/SharedUIFunctions.h"
#include "shell/TreeView.h"

#include "shell/core/RunSharedFunctions.h"
#include "shell/core/TagParser.h"
#include "shell/core/TreeKeys.h"

#include "codeview/Grammar.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "utilities/PassOver.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace shell {

namespace {

// One fixed entry: its caption's string number ("" for a separator), its shortcut, the node it
// leads to (index of NodeKey) and the view state it sets ("" for none).
struct PanelEntry {
    const char* caption;
    QKeyCombination shortcut;
    int node;
    const char* state;
};

// Marks an entry without a shortcut; buildPanelsMenu compares against it and then sets none.
constexpr QKeyCombination kNone{};

// The position in this table is the entry's index everywhere else. mnuPanels_Click addresses 2, 3,
// 15, 17 and 18 by number, so inserting or removing a row, separators included, means changing
// those numbers too.
const PanelEntry kPanelEntries[] = {
    {"2000", kNone, 1, ""},  {"", kNone, 0, ""},           {"2001", Qt::Key_F2, 2, "1"}, {"2002", kNone, 2, "2"},
    {"", kNone, 0, ""},      {"2003", Qt::Key_F3, 3, "0"}, {"2004", kNone, 3, "1"},      {"2005", kNone, 3, "2"},
    {"2006", kNone, 3, "3"}, {"", kNone, 0, ""},           {"2007", kNone, 4, "0"},      {"2008", Qt::Key_F4, 4, "1"},
    {"", kNone, 0, ""},      {"2009", Qt::Key_F7, 5, ""},  {"", kNone, 0, ""},           {"2010", kNone, 9, ""},
    {"", kNone, 0, ""},      {"2011", kNone, 6, "TABLE1"}, {"2012", kNone, 6, "TABLE2"}, {"", kNone, 0, ""},
    {"2013", kNone, 7, "0"}, {"2014", Qt::Key_F8, 7, "1"},
};
// Separators count as well, which makes 22, so the first language entry gets index 22.
constexpr int kFixedEntries = static_cast<int>(std::size(kPanelEntries));
// The node of the language entries: the code panel.
constexpr int kCodeNode = 7;
constexpr int kResultsNode = 6;
// Takes the place of kResultsNode when the current run is a time series.
constexpr int kPredictionsNode = 8;

}  // namespace

void frmMain::buildPanelsMenu()
{
    mnuPanels_ = menuBar()->addMenu(QStringLiteral("1077"));
    mnuPanels_->setObjectName(QStringLiteral("mnuPanels"));
    // Separators are appended to mnuPanelsSel_ too, which keeps list positions equal to table
    // positions.
    for (int index = 0; index < kFixedEntries; ++index) {
        const PanelEntry& entry = kPanelEntries[index];
        QAction* action =
            *entry.caption == '\0' ? mnuPanels_->addSeparator() : mnuPanels_->addAction(QLatin1String(entry.caption));
        action->setObjectName(QStringLiteral("mnuPanelsSel"));
        action->setProperty("Index", index);
        if (entry.shortcut != kNone)
            action->setShortcut(QKeySequence(entry.shortcut));
        connect(action, &QAction::triggered, this, [this, index] { mnuPanelsSel_Click(index); });
        mnuPanelsSel_.append(action);
    }
    // The entries are brought up to date each time the menu is about to open, not when the run
    // changes.
    connect(mnuPanels_, &QMenu::aboutToShow, this, &frmMain::mnuPanels_Click);
}

void frmMain::LoadGrammarMenus()
{
    // Goes on only while the list holds exactly the fixed entries: before buildPanelsMenu it is
    // empty, and once languages were added it is longer, so they are not added twice.
    if (mnuPanelsSel_.size() != kFixedEntries)
        return;
    // The fixed entries of the code panel already use view states 0 and 1, so languages count from
    // 2: the first valid grammar gets state 2 at index 22, the second state 3 at index 23.
    int number = 2;
    for (const QString& path : codeview::grammarFiles()) {
        codeview::Grammar grammar;
        grammar.Init2(path);
        // A file that is skipped uses up neither a number nor an index, so both run on without
        // gaps.
        if (!grammar.IsValid())
            continue;
        const int index = static_cast<int>(mnuPanelsSel_.size());
        QAction* action = mnuPanels_->addAction(QStringLiteral("Model in ") + grammar.LanguageName());
        action->setObjectName(QStringLiteral("mnuPanelsSel"));
        action->setProperty("Index", index);
        // mnuPanelsSel_Click reads this back as the view state, as language entries have no row in
        // the table.
        action->setProperty("Tag", QString::number(number));
        connect(action, &QAction::triggered, this, [this, index] { mnuPanelsSel_Click(index); });
        mnuPanelsSel_.append(action);
        ++number;
    }
}

void frmMain::mnuPanels_Click()
{
    passOver("enabling the Panels entries: they keep the state reached", [&] {
        QTreeWidgetItem* selected = tvTreeView_->currentItem();
        // Sets a common starting state from the selected node; the checks below only switch
        // entries off again, so they must follow it.
        const bool enabled = selected != nullptr && !TreeView::tag(selected).isEmpty();
        for (QAction* entry : mnuPanelsSel_)
            entry->setEnabled(enabled);
        if (!m_CurrentRun)
            return;
        Run& run = *m_CurrentRun;
        const std::shared_ptr<Models> models = run.RunModels();
        const std::shared_ptr<Model> current = models && models->count() >= 1 ? models->CurrentModel() : nullptr;
        // From index 15 on, the entries need a ready model. The loop runs to the end of the list
        // and so takes in the language entries.
        if (!current || !current->IsReady())
            for (int index = 15; index < mnuPanelsSel_.size(); ++index)
                mnuPanelsSel_[index]->setEnabled(false);
        // Entries 3 and 18 show the testing data and its results, so they go off when the run has
        // no testing set.
        if (!run.GetDataSet(dsTestingSet)) {
            mnuPanelsSel_[3]->setEnabled(false);
            mnuPanelsSel_[18]->setEnabled(false);
        }
        // Both branches set all four captions, because the previous opening may have been for a
        // run of the other category.
        if (run.ProblemCategory() == TimeSeries) {
            mnuPanelsSel_[2]->setText(QStringLiteral("&Transformed TS"));
            mnuPanelsSel_[3]->setText(QStringLiteral("&Original TS"));
            mnuPanelsSel_[17]->setText(QStringLiteral("T&raining"));
            const bool recursive = GetParameter(QStringLiteral("set_gen#tsIsTesting"), run).toInt() == 1;
            mnuPanelsSel_[18]->setText(recursive ? QStringLiteral("Recursive &Testing")
                                                 : QStringLiteral("&Predictions"));
        } else {
            mnuPanelsSel_[2]->setText(QStringLiteral("&Training Data"));
            mnuPanelsSel_[3]->setText(QStringLiteral("T&esting Data"));
            mnuPanelsSel_[17]->setText(QStringLiteral("Training Re&sults"));
            mnuPanelsSel_[18]->setText(QStringLiteral("Testin&g Results"));
        }
    });
}

void frmMain::mnuPanelsSel_Click(int pIndex)
{
    passOver("showing the chosen panel: choosing an entry fails quietly", [&] {
        if (!m_CurrentRun || pIndex < 0 || pIndex >= mnuPanelsSel_.size())
            return;
        // Holds for the language entries, which lead to the code panel with the state from their
        // Tag; a fixed entry replaces both values from its row. Index 17 gives node 6 with
        // "TABLE1", index 22 gives node 7 with "2".
        int nodeIndex = kCodeNode;
        QString state = mnuPanelsSel_[pIndex]->property("Tag").toString();
        if (pIndex < kFixedEntries) {
            nodeIndex = kPanelEntries[pIndex].node;
            state = QLatin1String(kPanelEntries[pIndex].state);
        }
        // A time series shows its results under the predictions node.
        if (nodeIndex == kResultsNode && m_CurrentRun->ProblemCategory() == TimeSeries)
            nodeIndex = kPredictionsNode;
        QTreeWidgetItem* node = FindNodeByKey(NodeKey(m_CurrentRun->HashCode(), nodeIndex), *tvTreeView_);
        if (node == nullptr)
            return;
        // The state must be in the tag before the click below, which reads it from there and
        // passes it to Restore. An entry without a state leaves the tag alone, so the panel
        // reopens in the view last stored.
        if (!state.isEmpty()) {
            QString tag = TreeView::tag(node);
            SetTagField2(state, tag);
            TreeView::setTag(node, tag);
        }
        // Selected first because MarkNodeStatus writes to the tree's current item: a status the
        // panel sends during the switch then lands on this node.
        tvTreeView_->setCurrentItem(node);
        tvTreeView_NodeClick(node);
    });
}

}  // namespace shell
