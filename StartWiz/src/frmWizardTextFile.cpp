// The text-file step: the training and testing files, their separators and labels rows.
#include "frmWizard.h"

#include "TerminalCount.h"
#include "wizardshared/PageControls.h"

#include "objectmodel/RunEnums.h"

#include "datasets/DataFileChecker.h"
#include "datasets/DataFileText.h"
#include "datasets/InMemorySet.h"
#include "datasets/SeriesHint.h"
#include "utilities/FileShared.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

namespace Brevant {

namespace {

// Maps a set number to its place in the control arrays: 2 stays 2 and anything else becomes 1, so
// the lookups below use just those two places.
std::size_t slot(int set)
{
    return static_cast<std::size_t>(set == 2 ? 2 : 1);
}

}  // namespace

SeparatorEnum frmWizard::GetSeparator(int pSet)
{
    // A time series has one file, so both set numbers read the first set's list. The result is the
    // row's stored value rather than its position, or -1 when no row is chosen.
    const QComboBox* list = cmbSeparator_.at(IsTimeSeriesRun() ? 1 : slot(pSet));
    return static_cast<SeparatorEnum>(list->currentIndex() < 0 ? -1 : list->currentData().toInt());
}

void frmWizard::SetSeparatorIndex(int pSet, int pIndex)
{
    QComboBox* list = cmbSeparator_.at(slot(pSet));
    // Takes a position, unlike GetSeparator, which returns the stored value. A position past the
    // end clears the choice: in a list of four, 3 picks the last row and 4 picks none.
    list->setCurrentIndex(pIndex < list->count() ? pIndex : -1);
}

void frmWizard::ClearSeparator(int pSet)
{
    cmbSeparator_.at(slot(pSet))->setCurrentIndex(-1);
}

bool frmWizard::IsSeparatorMissing(int pSet) const
{
    // Looks at the set's own list, without the switch to set 1 that GetSeparator makes for a time
    // series.
    return cmbSeparator_.at(slot(pSet))->currentIndex() < 0;
}

QString frmWizard::SeparatorText(SeparatorEnum pSeparator)
{
    return InMemorySet().SeparatorToString(pSeparator);
}

bool frmWizard::GetUseLabels(int pSet) const
{
    return chkLabels_.at(slot(pSet))->isChecked();
}

void frmWizard::SetUseLabels(int pSet, bool pValue)
{
    chkLabels_.at(slot(pSet))->setChecked(pValue);
}

int32_t frmWizard::DataPathLength(int pSet)
{
    return static_cast<int32_t>(GetDataPath(pSet).size());
}

QString frmWizard::GetDataPath(int pSet)
{
    // For a time series, set 2 yields the same path as set 1.
    return txtSetPath_.at(IsTimeSeriesRun() ? 1 : slot(pSet))->text();
}

bool frmWizard::DataFileExists(int pSet)
{
    const QString path = GetDataPath(pSet);
    // A folder fails this test even though it exists; validateTextSet tells the two cases apart
    // for its message.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

void frmWizard::SetDataPath(int pSet, const QString& pPath)
{
    // The full path and the bare file name sit in separate boxes, so both are written here to keep
    // them in step.
    txtSetPath_.at(slot(pSet))->setText(pPath);
    txtSetFileName_.at(slot(pSet))->setText(FileShared().FileNameFromPath(pPath));
}

void frmWizard::InitTextFileStep()
{
    try {
        // Read without choosing a category: before one is chosen, the saved one that the run-name
        // step will choose counts.
        const int category =
            IsCategoryMissing()
                ? settings().read(SettingsSection, QStringLiteral("Category"), QStringLiteral("0")).toInt()
                : cmbCategoria_->currentData().toInt();
        const bool series = category == ProblemCategoryEnum::TimeSeries;
        // This part runs on each visit, because the category may have changed since the last one.
        // The saved entries further down are applied once.
        if (!series) {
            cmbSeparator_[1]->setEnabled(true);
            chkLabels_[1]->setEnabled(true);
            chkTxtUseTestSet_->setEnabled(true);
            txtSetFileName_[2]->setEnabled(true);
            lblTrainingSetPath_->setText(QStringLiteral("Training File"));
            // With the box unticked, the testing controls are left as they are;
            // chkTxtUseTestSet_Click switches them when the user ticks it.
            if (chkTxtUseTestSet_->isChecked()) {
                lblTestingSetPath_->setEnabled(true);
                cmbSeparator_[2]->setEnabled(true);
                chkLabels_[2]->setEnabled(true);
                cmdGetPath_[2]->setEnabled(true);
            }
        } else {
            chkTxtUseTestSet_->setChecked(false);
            chkTxtUseTestSet_->setEnabled(false);
            lblTrainingSetPath_->setText(QStringLiteral("Time Series"));
            // A series is a single column, so neither set offers a separator or a labels row: the
            // first separator is chosen, labels are switched off and the controls are locked.
            for (int set = 1; set <= 2; ++set) {
                SetUseLabels(set, false);
                SetSeparatorIndex(set, 0);
                cmbSeparator_.at(slot(set))->setEnabled(false);
                chkLabels_.at(slot(set))->setEnabled(false);
            }
            SetDataPath(2, QString());
            txtSetFileName_[2]->setEnabled(false);
            lblTestingSetPath_->setEnabled(false);
            cmdGetPath_[2]->setEnabled(false);
        }

        if (textDefaultsApplied_)
            return;
        // Set before the settings are read, so a failure halfway does not make the next visit
        // apply them again over what the user has entered.
        textDefaultsApplied_ = true;
        const auto saved = [this](const char* key, const char* fallback) {
            return settings().read(SettingsSection, QString::fromLatin1(key), QString::fromLatin1(fallback));
        };
        const auto apply = [&](int set, const char* path, const char* separator, const char* labels,
                               const char* noSeparator) {
            SetDataPath(set, saved(path, ""));
            bool ok = false;
            const int position = saved(separator, noSeparator).toInt(&ok);
            // Text that is not a number leaves the control as it was. The testing separator falls
            // back to "-1", which chooses no row, while the training one falls back to "0", the
            // first row.
            if (ok)
                SetSeparatorIndex(set, position);
            const int useLabels = saved(labels, "0").toInt(&ok);
            if (ok)
                SetUseLabels(set, useLabels != 0);
        };
        apply(1, "TrainPath", "TrainSeparator", "TrainUseLabels", "0");
        // A series has no testing file, so its boxes stay empty as set above.
        if (series)
            return;
        apply(2, "TestPath", "TestSeparator", "TestUseLabels", "-1");
        for (int set = 1; set <= 2; ++set) {
            const QString path = txtSetPath_.at(slot(set))->text();
            // A remembered file may have been moved or deleted. Its separator and labels choice
            // describe that file, so they are dropped together with the path. An empty path is
            // skipped and keeps its other entries.
            if (!path.isEmpty() && !QFileInfo(path).isFile()) {
                SetDataPath(set, QString());
                SetUseLabels(set, false);
                ClearSeparator(set);
            }
        }
    } catch (const std::exception&) {
        // The step keeps what it could prepare.
    }
}

void frmWizard::enableTestingControls(bool pEnabled)
{
    cmbSeparator_[2]->setEnabled(pEnabled);
    txtSetPath_[2]->setEnabled(pEnabled);
    cmdGetPath_[2]->setEnabled(pEnabled);
    chkLabels_[2]->setEnabled(pEnabled);
    lblTestingSetPath_->setEnabled(pEnabled);
}

void frmWizard::chkTxtUseTestSet_Click()
{
    const bool testing = UseTestSet();
    enableTestingControls(testing);
    // Switching the test set off also drops its entries, so ticking the box again starts without
    // the old path, labels or separator.
    if (!testing) {
        txtSetPath_[2]->clear();
        SetUseLabels(2, false);
        ClearSeparator(2);
    }
}

void frmWizard::cmdGetPath_Click(int pSet)
{
    // When no file is chosen, the present path stays.
    if (const std::optional<QString> chosen = wizardshared::ChooseDataFile(prompter()))
        SetDataPath(pSet, *chosen);
}

bool frmWizard::validateTextSet(int pSet)
{
    const QString file = pSet == 1 ? QStringLiteral("Training") : QStringLiteral("Testing");
    const std::size_t s = slot(pSet);
    // The checks build on one another: the path must be there before the file is looked up, and
    // the file and separator must be settled before a line is read. The first failure shows its
    // message and ends the validation.
    if (DataPathLength(pSet) == 0) {
        showError(QStringLiteral("Please provide the path for the %1 file.").arg(file));
        txtSetPath_.at(s)->setFocus();
        return false;
    }
    if (!DataFileExists(pSet)) {
        showError(QFileInfo::exists(GetDataPath(pSet))
                      ? QStringLiteral("The selected %1 file is not a file.").arg(file)
                      : QStringLiteral("The selected %1 file does not exist.").arg(file));
        cmdGetPath_.at(s)->setFocus();
        return false;
    }
    if (IsSeparatorMissing(pSet)) {
        showError(QStringLiteral("Please choose a separator for the %1 file.").arg(file));
        cmbSeparator_.at(s)->setFocus();
        return false;
    }
    int16_t error = 0;
    // A labels row uses up the first line, so two lines are asked for: the labels and at least one
    // sample. Without labels this check is skipped.
    if (GetUseLabels(pSet)) {
        wizardshared::SharedFileFunctions::ReadFirstLines(GetDataPath(pSet), 2, error);
        if (error != 0) {
            showError(QStringLiteral("Invalid number of samples in the %1 Samples.").arg(file));
            return false;
        }
    }
    const QString separatorText = SeparatorText(GetSeparator(pSet));
    const QString first = wizardshared::SharedFileFunctions::ReadFirstLine(GetDataPath(pSet), separatorText, error);
    // The first line stands for the file here: if the chosen separator does not occur in it, the
    // set is refused.
    if (!datafile::holdsSeparator(first, separatorText)) {
        const QString message =
            withHint(pSet, QStringLiteral("Invalid or missing separator in the %1 Samples.").arg(file),
                     GetDataPath(pSet), GetSeparator(pSet));
        // An empty text from withHint means there is nothing to show, but the set is still
        // refused.
        if (message.isEmpty())
            return false;
        // Shown whole: its advice may hold brackets (R's data[...]), which showError takes for a driver's prefix.
        showMessage(message, shell::MsgIcon::Critical);
        cmbSeparator_.at(s)->setFocus();
        return false;
    }
    const int32_t variables = TerminalCountOfLine(first, separatorText, GetUseLabels(pSet));
    // Counted from the first line alone. A count equal to kMaxVariables passes; one more is
    // refused.
    if (variables > DataFileChecker::kMaxVariables) {
        showError(QStringLiteral("The %1 file has %2 independent variables; a run takes at most %3.")
                      .arg(file)
                      .arg(variables)
                      .arg(DataFileChecker::kMaxVariables));
        cmdGetPath_.at(s)->setFocus();
        return false;
    }
    return true;
}

bool frmWizard::ValidateTextFileStep()
{
    // The checks are handed over as a lambda, so dataFileChecksPass decides how they are run and
    // what a failure inside them leads to.
    return dataFileChecksPass([this] {
        if (!IsTimeSeriesRun()) {
            if (!validateTextSet(1))
                return false;
            // The testing file is looked at once the training file has passed, so the user deals
            // with one file at a time.
            return !UseTestSet() || validateTextSet(2);
        }
        if (DataPathLength(1) == 0) {
            showError(QStringLiteral("Please provide the path for the Time Series."));
            txtSetPath_[1]->setFocus();
            return false;
        }
        if (!DataFileExists(1)) {
            showError(QFileInfo::exists(GetDataPath(1)) ? QStringLiteral("The selected file is not a file.")
                                                        : QStringLiteral("The selected file does not exist."));
            cmdGetPath_[1]->setFocus();
            return false;
        }
        int16_t error = 0;
        const QString first = wizardshared::SharedFileFunctions::ReadFirstLine(GetDataPath(1), QString(), error);
        // A look at the first line comes before the whole file is validated, so a wrong layout
        // gets the message with its hint instead of the general one below.
        if (!datafile::isSeriesLine(first)) {
            // Shown whole: R's print() of a series starts its lines with "[1]", which showError takes for a
            // driver's prefix.
            showMessage(datafile::WithSeriesHint(
                            QStringLiteral("Wrong file format. The time series\r\nmust be in a single column."),
                            GetDataPath(1)),
                        shell::MsgIcon::Critical);
            return false;
        }
        InMemorySet series;
        SeparatorEnum separator = seNone;
        QString message;
        if (!series.IsValidDataSet(GetDataPath(1), GetUseLabels(1), separator, message)) {
            // The checker's message carries a placeholder for the kind of data, filled in here
            // before the user sees it.
            showMessage(message.replace(QStringLiteral("<DATASET>"), QStringLiteral("Time Series")),
                        shell::MsgIcon::Critical);
            return false;
        }
        return true;
    });
}

}  // namespace Brevant
