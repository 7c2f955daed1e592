// The main window's Edit menu: Copy (its command is with the toolbar's), Change Seed and Change
// Data.
#include "shell/frmMain.h"

#include "frmMainHelpers.h"

#include "shell/Hourglass.h"
#include "shell/IPanel.h"
#include "shell/SharedUIFunctions.h"
#include "shell/TreeView.h"

#include "shell/core/Confirmations.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/Prompter.h"
#include "shell/core/RunFiles.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/ShellContext.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "utilities/PassOver.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>

namespace shell {

namespace {

// The figures of a changed seed are its own: the training fitness the seed dialog computed stays;
// the dialog computed no R-square and no testing figure, so those read as never computed until the
// seed is tested. The data sets' maxima are those the replaced model holds. No generation of an
// evolution found the seed.
void takeSeedFigures(const Model& pReplaced, Model& pSeed)
{
    pSeed.SetGenerations(NoGeneration);
    pSeed.SetTrainingRSquare(NoValue);
    pSeed.SetTrainingFitnessMax(pReplaced.TrainingFitnessMax());
    pSeed.SetTestingFitness(NoValue);
    pSeed.SetTestingRSquare(NoValue);
    pSeed.SetTestingFitnessMax(pReplaced.TestingFitnessMax());
}

// False when the run has no models object, an empty one, no current model, or a current model that
// is not ready.
bool hasReadyModel(Run& pRun)
{
    const std::shared_ptr<Models> models = pRun.RunModels();
    if (!models || models->count() < 1)
        return false;
    const std::shared_ptr<Model> current = models->CurrentModel();
    return current && current->IsReady();
}

}  // namespace

void frmMain::buildEditMenu()
{
    mnuEdit_ = menuBar()->addMenu(QStringLiteral("1007"));
    mnuEdit_->setObjectName(QStringLiteral("mnuEdit"));
    // Makes an entry and returns it for further wiring. Both Change Data entries get the same
    // object name, so the "Index" property is what tells them apart.
    const auto add = [this](const char* name, const char* caption) {
        QAction* action = mnuEdit_->addAction(QLatin1String(caption));
        action->setObjectName(QLatin1String(name));
        return action;
    };
    // Cut, the second Copy and Paste have no command and are never shown.
    mnuEditCut_ = add("mnuEditCut", "1008");
    mnuEditCut_->setVisible(false);
    mnuEditCopy_ = add("mnuEditCopy", "1009");
    // A disabled action does not answer its shortcut, so Ctrl+C works only while this entry is
    // enabled.
    mnuEditCopy_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(mnuEditCopy_, &QAction::triggered, this, &frmMain::mnuEditCopy_Click);
    mnuEditCopy2_ = add("mnuEditCopy2", "1009");
    mnuEditCopy2_->setVisible(false);
    mnuEditPaste_ = add("mnuEditPaste", "1010");
    mnuEditPaste_->setVisible(false);
    mnuEdit_->addSeparator();
    mnuChangeSeed_ = add("mnuChangeSeed", "1091");
    connect(mnuChangeSeed_, &QAction::triggered, this, &frmMain::mnuChangeSeed_Click);
    mnuEdit_->addSeparator();
    // The index is what mnuEditChangeData_Click receives, while the list counts from 0: entry [0]
    // has index 1, and entry [1] has index 2, the testing data or the time series.
    for (int index : {1, 2}) {
        QAction* entry = add("mnuEditChangeData", index == 1 ? "2015" : "2016");
        entry->setProperty("Index", index);
        connect(entry, &QAction::triggered, this, [this, index] { mnuEditChangeData_Click(index); });
        mnuEditChangeData_.append(entry);
    }
    // The states are worked out each time the menu opens, so they fit the run and panel of that
    // moment.
    connect(mnuEdit_, &QMenu::aboutToShow, this, &frmMain::mnuEdit_Click);

    // Shown only as the pop-up of the time-series results panel's chart.
    mnuFloat01_ = new QMenu(QStringLiteral("Float"), this);
    mnuFloat01_->setObjectName(QStringLiteral("mnuFloat01"));
    mnuFloatCopyChart_ = mnuFloat01_->addAction(QStringLiteral("&Copy chart"));
    mnuFloatCopyChart_->setObjectName(QStringLiteral("mnuFloatCopyChart"));
    connect(mnuFloatCopyChart_, &QAction::triggered, this, &frmMain::mnuFloatCopyChart_Click);
}

void frmMain::mnuEdit_Click()
{
    // All four start disabled and are enabled one by one below, so without a run, or after a
    // failure part way, the entries not reached stay disabled.
    for (QAction* entry : {mnuEditCopy_, mnuChangeSeed_, mnuEditChangeData_[0], mnuEditChangeData_[1]})
        entry->setEnabled(false);
    if (!m_CurrentRun)
        return;
    passOver("enabling the Edit entries: they keep the state reached", [&] {
        if (m_ActivePanel != nullptr) {
            const bool canCopy = m_ActivePanel->CanCopy();
            mnuEditCopy_->setEnabled(canCopy);
            // The ampersand makes the caption's first letter the access key.
            mnuEditCopy_->setText(canCopy ? u'&' + m_ActivePanel->CopyCaption() : QStringLiteral("&Copy"));
        }
        mnuChangeSeed_->setEnabled(hasReadyModel(*m_CurrentRun));
        // A time-series run offers only the second entry; the first keeps the disabled state set
        // above.
        if (m_CurrentRun->ProblemCategory() != TimeSeries) {
            mnuEditChangeData_[0]->setEnabled(true);
            mnuEditChangeData_[1]->setEnabled(true);
            mnuEditChangeData_[1]->setText(m_CurrentRun->GetDataSet(dsTestingSet)
                                               ? QStringLiteral("C&hange Testing Data...")
                                               : QStringLiteral("&Add Testing Data..."));
        } else {
            mnuEditChangeData_[1]->setEnabled(true);
            mnuEditChangeData_[1]->setText(QStringLiteral("C&hange Time Series..."));
        }
    });
}

void frmMain::mnuChangeSeed_Click()
{
    if (!m_CurrentRun)
        return;
    // Has to come before the run is saved and cloned, or edits still held by the panel would be
    // missing from the clone.
    passOver("committing the shown panel's held edits: the seed is changed on what is stored",
             [&] { commitPendingEdits(); });
    if (!createSeedDialog_) {
        MsgBox(context_.prompter(), QStringLiteral("The Change Seed dialog is not built yet."), MsgButtons::OK,
               MsgIcon::Information);
        return;
    }
    Hourglass hourglass;
    // This copy of the pointer keeps the run alive and the same while the modal dialog handles
    // events, even if m_CurrentRun changes meanwhile.
    const std::shared_ptr<Run> run = m_CurrentRun;
    const QString clonePath = run->Path() + QStringLiteral(".clone");
    // Declared outside the try block so that the clean-up reaches them whether the work succeeded,
    // was cancelled or failed half way.
    std::shared_ptr<Run> clone;
    std::unique_ptr<ISeedDialog> dialog;
    std::exception_ptr failure;
    try {
        // The run is written out first, then copied to the clone's path and loaded from there. The
        // dialog edits that clone, so leaving it without OK does not touch the run's history.
        saveToWorkFile(*run);
        SaveRunFile(*run, run->Path(), clonePath, false);
        clone = std::make_shared<Run>();
        LoadPersistable(clone.get(), clonePath, true);
        dialog = createSeedDialog_(run->Algorithm(), context_, this);
        // Thrown inside the try block, so a missing dialog still goes through the clean-up and is
        // reported at the end.
        if (!dialog)
            throw NumberedError(91, QStringLiteral("DOVRegressionTool_frmMain_mnuChangeSeed_Click"),
                                QStringLiteral("Object variable or With block variable not set"));
        dialog->Init(clone);
        hourglass.Default();
        context_.prompter().ShowModal(dialog->Dialog());
        if (dialog->OkPressed()) {
            hourglass.Wait();
            const std::shared_ptr<Models> history = run->RunModels();
            // The figures and gene counts below need a current model on both sides; mnuEdit_Click
            // enables the entry only when hasReadyModel finds one.
            const std::shared_ptr<Model> before = history->CurrentModel();
            const std::shared_ptr<Model> seed = clone->RunModels()->CurrentModel();
            seed->SetSelected(true);
            takeSeedFigures(*before, *seed);
            // With equal gene counts the seed takes the old model's place and the rest of the
            // history stays. If the run's model has 3 genes and the seed 4, the history is
            // emptied, the run's gene setting becomes 4 and the seed starts again as model 1, made
            // current once it has been added.
            if (before->Genes() == seed->Genes()) {
                history->Replace(before, seed);
            } else {
                history->Clear();
                SetParameter(QStringLiteral("set_gen#Genes"), seed->Genes(), *run);
                KeepMaxComplexityAboveGenes(*run);
                seed->SetId(1);
                QString key;
                history->Add(seed, key);
                history->SetModelCurrent(seed->Id());
            }
            // Must precede the disconnect: the run is then read back from this file, and a seed
            // not yet saved would be lost.
            SavePersistable(run.get(), run->Path(), static_cast<int>(pwModelsAndParams));
            // The seed still belongs to the clone: the run reads its history back from the work
            // file, so that every model it holds is its own.
            DisconnectObject(run.get(), 0);
            run->Connect(QVariant(), run->Path());
            // Set after the reconnect, so that the run ends up marked as changed whatever the
            // reading back does to the flag.
            run->SetIsDirty(true);
            // Replays a click on the selected node, so the view is built from the models just read
            // back and not from those given up.
            tvTreeView_NodeClick(tvTreeView_->currentItem());
        }
    } catch (...) {
        // Held rather than reported here, so that the clone and its files are gone before any
        // message appears.
        failure = std::current_exception();
    }

    // Comes before the deletions, since Windows refuses to delete a file that is still open.
    passOver("disconnecting the seed dialog's clone: it goes with its file below",
             [&] { DisconnectObject(clone.get(), 0); });
    // The loaded clone may have a path of its own, hence two deletions. If both paths are the
    // same, the second finds no file, which QFile::remove answers with false.
    passOver("deleting the clone's work file: a leftover goes with the private folder",
             [&] { QFile::remove(clone && !clone->Path().isEmpty() ? clone->Path() : clonePath); });
    passOver("deleting the clone's copy: a leftover goes with the private folder", [&] { QFile::remove(clonePath); });
    // The dialog was given the clone in Init, so it goes first.
    dialog.reset();
    clone.reset();
    reportAfterCleanUp(context_.errObj(), QStringLiteral("DOVRegressionTool_frmMain_mnuChangeSeed_Click"), failure);
}

void frmMain::mnuEditChangeData_Click(int pIndex)
{
    passOver("committing the shown panel's held edits: the data set is changed on what is stored",
             [&] { commitPendingEdits(); });
    runReported(context_.errObj(), QStringLiteral("DOVRegressionTool_frmMain_mnuEditChangeData_Click"), OnFailure::End,
                [&] {
                    QTreeWidgetItem* selected = tvTreeView_->currentItem();
                    // The key is kept instead of the item, because a tree item's pointer does not
                    // outlive a rebuilt tree.
                    const QString remembered = selected != nullptr ? TreeView::key(selected) : QString();
                    std::shared_ptr<Run> run = m_CurrentRun;
                    if (!run)
                        return;
                    const Hosted& data = hosted(PanelKind::ctlData);
                    // Decides whether the data panel comes on view. For a set too large it works
                    // unseen: the other panels are not hidden and the tree's selection is not
                    // moved to the samples.
                    const bool shown = IsDataSetSmallEnough(*run, 1);
                    if (shown)
                        HideAllUserControls();
                    data.panel->SetIsActive(true);
                    // SizeControls gets a copy, so the stored splitter position stays as it is.
                    double x = splitterLeft_;
                    SizeControls(x);
                    data.panel->Restore(run, QString::number(pIndex));
                    m_CurrentRun = run;
                    if (shown) {
                        // Shown only after Restore has filled it with the run's data.
                        data.widget->setVisible(true);
                        SelectRunNode(QStringLiteral("Samples"), *run, *tvTreeView_);
                        // The title names the data panel, whatever the wizard's end.
                        if (const QTreeWidgetItem* samples = tvTreeView_->currentItem())
                            setNodeTitle(*samples);
                    }
                    // Lets the panel and the tree paint before the change of data begins.
                    QCoreApplication::processEvents();
                    if (auto* changer = dynamic_cast<IDataPanel*>(data.panel))
                        changer->ChangeDataSet(pIndex);
                    // Asked again rather than taken from the earlier answer, as the change may
                    // have brought a set of another size.
                    if (!IsDataSetSmallEnough(*run, 1)) {
                        // The data panel was never shown: the panel on view stays the active one, and the
                        // remembered node is selected again by its key.
                        data.panel->SetIsActive(false);
                        if (QTreeWidgetItem* node = FindNodeByKey(remembered, *tvTreeView_)) {
                            // The bold mark goes to the parent of a child node, or to the node
                            // itself at the top level. A key no longer in the tree leaves the
                            // selection alone.
                            BoldNode(node->parent() != nullptr ? node->parent() : node, *tvTreeView_);
                            tvTreeView_->setCurrentItem(node);
                        }
                    }
                });
    // A set added or replaced changes the entries that follow the run's data.
    UpdateMenuStates();
}

}  // namespace shell
