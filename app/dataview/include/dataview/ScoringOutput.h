#pragma once

#include "dataview/ScoringServices.h"

#include <QGroupBox>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {
struct SettingKey;
}

namespace dataview {

// The four separator entries, each carrying its SeparatorEnum value as item data.
void FillSeparatorList(QComboBox& pList);
// The separator text of the entry selected in pList; "" without a selection.
QString SelectedSeparator(const QComboBox& pList);
// The separator written between the values of an output line for the entry selected in pList
// (ScoringSeparators::Output); the first entry's without a selection.
QString OutputSeparator(const QComboBox& pList);
// Selects the entry whose position is stored under pKey; none when the stored text is no position
// of the list.
void SelectStoredSeparator(QComboBox& pList, const ScoringServices& pContext, const shell::SettingKey& pKey);

// The scoring forms' file chooser over the prompter: the chosen path into pBox and "InitDir"
// stored as its folder; cancelling leaves everything as it was. pTitle is "Input File" or
// "Output File"; an input file must exist.
void GetCalcFileName(const ScoringServices& pContext, QLineEdit& pBox, const QString& pTitle, bool pMustExist);

// When a file exists at pPath, asks whether to overwrite it; the file stays until a run replaces it
// whole. False when the user answered No or Cancel.
bool ConfirmOverwrite(const ScoringServices& pContext, const QString& pPath);

// The output frame " Output File " that both scoring forms share: txtOutputPath, cmdFileOutput,
// cmbSepOut and chkIncludeTerminals, loaded from and written to the "Calculation" settings, and
// lblSepOutNote, which says when the chosen separator is written as another. Its
// handlers report failures with pSourcePrefix + the handler's name, the chooser's with
// pSourcePrefix + pChooserHandler.
class ScoringOutputFrame final : public QGroupBox {
    Q_OBJECT

public:
    ScoringOutputFrame(const ScoringServices& pContext, QString pSourcePrefix, QString pChooserHandler,
                       QWidget* pParent = nullptr);

    QLineEdit& txtOutputPath() { return *txtOutputPath_; }
    QPushButton& cmdFileOutput() { return *cmdFileOutput_; }
    QComboBox& cmbSepOut() { return *cmbSepOut_; }
    QCheckBox& chkIncludeTerminals() { return *chkIncludeTerminals_; }
    QLabel& lblSepOutNote() { return *lblSepOutNote_; }

    // Runs the output chooser and stores "OutPutPath".
    void ChooseOutputFile();

private:
    void cmbSepOut_Change();
    void chkIncludeTerminals_Click();
    void ShowSeparatorNote();

    ScoringServices context_;
    QString sourcePrefix_;
    QString chooserHandler_;
    QLineEdit* txtOutputPath_;
    QPushButton* cmdFileOutput_;
    QComboBox* cmbSepOut_;
    QCheckBox* chkIncludeTerminals_;
    QLabel* lblSepOutNote_;
};

// The result boxes of both forms: txtResults 0 (run name), 1 (sample number), 2 (output) with their
// captions lblResults 0-2 ("Sample No:", "Output:", "Run Name:").
class ScoringResults final : public QWidget {
    Q_OBJECT

public:
    explicit ScoringResults(QWidget* pParent = nullptr);
    QLineEdit& txtResults(int pIndex) { return *boxes_[pIndex]; }
    QLabel& lblResults(int pIndex) { return *labels_[pIndex]; }

private:
    QLineEdit* boxes_[3];
    QLabel* labels_[3];
};

}  // namespace dataview
