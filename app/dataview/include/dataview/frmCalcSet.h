#pragma once

#include "dataview/ScoringServices.h"

#include "dataview/ScoringDialog.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class TextLineReader;
}

namespace dataview {

namespace SharedScoring {
class SampleBlock;
}
class ScoringValueCount;

// "Scoring - Text File": scores every line of a separated text file with the run's current model
// and writes one output line per input line.
class frmCalcSet final : public ScoringDialog {
    Q_OBJECT

public:
    explicit frmCalcSet(const ScoringServices& pContext, QWidget* pParent = nullptr);
    ~frmCalcSet() override;

    // Raises 42001 when the run has no ready current model (reported first with the source
    // "DOVRegressionTool_frmCalcSet_Init").
    void Init(std::shared_ptr<Run> pRun) override;

    QString Path() const;
    void SetPath(const QString& pValue);

private:
    void cmdFileData_Click();
    void cmbSeparator_Change();
    void cmdStart_Click();
    bool CheckFiles();
    // The message for a source whose separator is the decimal separator and whose first data row
    // does not split into its values; nullopt when there is no such clash.
    std::optional<QString> SourceClash() const;
    // The names of the source's first line: its labels with "Use Labels" ticked; unticked, the
    // line where none of its values is a number. nullopt where there are none.
    std::optional<QStringList> FirstLineNames() const;
    // The message for a source whose first line names the model's inputs, or the run's columns, in
    // another order (ScoringColumnOrderRefusal); nullopt otherwise.
    std::optional<QString> LabelsOrderRefusal() const;
    // With "Use Labels" unticked, what the red line says of a first line that names the run's
    // columns: it is scored as a sample. Empty otherwise.
    QString FirstLineNote() const;
    void ScoreFile();
    // Adds the input's next line to the block, its values read as every reader reads a data line
    // (datafile::sampleValues), and its number of values to pCounts; an empty line or a line of
    // blanks is no sample. False at the end of the input.
    static bool ReadRow(platform::TextLineReader& pInput, const QString& pSeparator, int32_t pTerminalCount,
                        SharedScoring::SampleBlock& pBlock, ScoringValueCount& pCounts);
    void SetInputEnabled(bool pEnabled) override;
    int32_t TrainingTerminalCount() const;

    QGroupBox* frInFile_;
    QLineEdit* txtDataPath_;
    QPushButton* cmdFileData_;
    QComboBox* cmbSeparator_;
    QLabel* lblMessage_;
};

// The default output path of an input path: "_out" before the file name's own extension, or at the
// end of a name without one.
QString DefaultOutputPath(const QString& pInputPath);

}  // namespace dataview
