#pragma once

#include "shell/core/ISeedDialog.h"

#include "datasets/LocaleNumber.h"

#include <QDialog>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <memory>

class Model;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class Run;
class WdGrid;

namespace shell {
class ShellContext;
}  // namespace shell

namespace config {

// Edit > Change Seed: the current model of a run (the window's clone of the open run) as Karva
// text in txtModel, one gene per line, with its genes, head and linking function. The user types
// a seed, tests it (cmdTest: the engine scores it and lblError says so, black, or why not, red),
// adds a neutral gene (cmdAddGene) and leaves with OK (OKButton, only with a valid seed) or
// Cancel. Every test, gene and constant edit changes the clone's model at once.
//
// frmChangeSeedRand, the variant for runs with random numerical constants, adds the constants
// per gene and the frame " Numerical Constants " with the gene list cmbGene ("Gene 1", data 0, ...)
// and the grid flxConstants of that gene's constants (row i: "c" + (i - 1) and the constant of
// code -50000 - (i - 1)), whose edits reach the model at once.
//
// Failures go to the error handler of pContext with the sources "DOVRegressionTool_" + the
// dialog's name + "_" + the handler; messages go through its prompter.
class frmChangeSeed : public QDialog, public shell::ISeedDialog {
    Q_OBJECT

public:
    explicit frmChangeSeed(shell::ShellContext& pContext, QWidget* pParent = nullptr);
    ~frmChangeSeed() override;

    // Keeps the run and shows its current model; failures are reported and raised again unless
    // the handler handled them.
    void Init(std::shared_ptr<Run>& pRun) override;
    bool OkPressed() const override { return OkPressed_; }
    QDialog& Dialog() override { return *this; }
    // The text of txtModel.
    QString ChangedModel() const;

    void cmdTest_Click();
    void OKButton_Click();
    void CancelButton_Click();
    void cmdAddGene_Click();
    void cmdHelp_Click();
    void cmbGene_Click();
    void flxConstants_CommittedValue(QString& pNewValue, int pCol, int pRow);

protected:
    frmChangeSeed(shell::ShellContext& pContext, bool pRandomConstants, QWidget* pParent);
    void reject() override;

private:
    void build();
    QString source(const char* pHandler) const;
    Model& seed() const;
    void ShowSeed();
    void UpdateAddGeneButton();
    bool TestSeed();
    bool parseSeed(QString& pError, double& pFitness);
    void DisableControls();
    void EnableControls();
    void setControlsEnabled(bool pEnabled);
    void FillConstantsGrid(int pGene);
    void showOutcome(const QString& pText, bool pError);

    shell::ShellContext& context_;
    const bool randomConstants_;
    const QString name_;
    // The constants are read and shown with the shell's decimal separator.
    const QLocale numberLocale_;
    const LocaleNumber number_;
    std::shared_ptr<Run> run_;
    // The seed's genes when the dialog opened: OK with others drops the rest of the history.
    std::int32_t genesAtStart_ = 0;
    bool OkPressed_ = false;

    QLabel* lblGenes_ = nullptr;
    QLabel* lblHead_ = nullptr;
    QLabel* lblLinkingFunction_ = nullptr;
    QLabel* lblContsPerGene_ = nullptr;
    QPlainTextEdit* txtModel_ = nullptr;
    QLabel* lblError_ = nullptr;
    QPushButton* cmdAddGene_ = nullptr;
    QPushButton* cmdTest_ = nullptr;
    QPushButton* OKButton_ = nullptr;
    QPushButton* CancelButton_ = nullptr;
    QPushButton* cmdHelp_ = nullptr;
    QComboBox* cmbGene_ = nullptr;
    WdGrid* flxConstants_ = nullptr;
};

// The variant for runs with random numerical constants.
class frmChangeSeedRand final : public frmChangeSeed {
    Q_OBJECT

public:
    explicit frmChangeSeedRand(shell::ShellContext& pContext, QWidget* pParent = nullptr);
};

}  // namespace config
