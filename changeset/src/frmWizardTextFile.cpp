// The data-source page and the text-file page with their saved defaults and checks.
#include "frmWizard.h"

#include "wizardshared/PageControls.h"

#include "wizardshared/SharedFileFunctions.h"

#include "datasets/DataFileText.h"
#include "datasets/SeriesHint.h"

#include "utilities/PassOver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace Culdane {

namespace {

// The saved defaults of both pages are read from this one section of the settings.
const QString kSection = QStringLiteral("WizardTemplate");

}  // namespace

void frmWizard::InitSourceStep()
{
    passOver("preparing the data-source page: the page keeps what it could prepare", [&] {
        allowSources(IsTimeSeries_);
        // Only the first entry chooses the saved source, so coming Back keeps the user's own
        // choice. The flag is set after the choice: if that throws, the next entry tries again. A
        // time series takes no saved source.
        if (!SourceStepInitialised_) {
            if (!IsTimeSeries_)
                chooseSavedSource(kSection);
            SourceStepInitialised_ = true;
        }
    });
}

void frmWizard::InitTextFileStep()
{
    if (TextFileStepInitialised_)
        return;
    // Set before the reads, so later entries never overwrite what the user typed, even when a read
    // fails halfway.
    TextFileStepInitialised_ = true;
    passOver("preparing the text-file page from the saved defaults: the page keeps what it could prepare", [&] {
        txtSetPath_->setText(settings().read(kSection, QStringLiteral("TrainPath"), QString()));
        bool ok = false;
        const int separator =
            settings().read(kSection, QStringLiteral("TrainSeparator"), QStringLiteral("-1")).toShort(&ok);
        // Text that is no short leaves the box alone. A number past the end selects nothing: with
        // four entries, 7 gives -1, like the default "-1".
        if (ok)
            cmbSeparator_->setCurrentIndex(separator < cmbSeparator_->count() ? separator : -1);
        const int labels =
            settings().read(kSection, QStringLiteral("TrainUseLabels"), QStringLiteral("0")).toShort(&ok);
        if (ok)
            chkLabels_->setChecked(labels != 0);
    });
}

SeparatorEnum frmWizard::PageSeparator() const
{
    // A series file needs no separator, so none selected means blanks. For a table the -1 matches
    // no real choice; ValidateTextFileStep refuses that state.
    if (cmbSeparator_->currentIndex() < 0)
        return IsTimeSeries_ ? seSpace : static_cast<SeparatorEnum>(-1);
    return static_cast<SeparatorEnum>(cmbSeparator_->currentData().toInt());
}

void frmWizard::cmdGetPath_Click(int /*pIndex*/)
{
    // A dialog left without a choice returns an empty optional, and the path already typed stays.
    if (const std::optional<QString> chosen = wizardshared::ChooseDataFile(prompter()))
        txtSetPath_->setText(*chosen);
}

bool frmWizard::ValidateTextFileStep()
{
    // The checks run from path to file to content, and the first that fails shows its message and
    // keeps the page.
    return dataFileChecksPass([this] {
        const QString path = txtSetPath_->text();
        if (path.isEmpty()) {
            showError(QStringLiteral("Please provide the path for the data file."));
            txtSetPath_->setFocus();
            return false;
        }
        if (!QFileInfo(path).isFile()) {
            showError(QStringLiteral("The selected file does not exist."));
            cmdGetPath_->setFocus();
            return false;
        }
        if (IsTimeSeries_) {
            int16_t error = 0;
            // Only the first line is tested here, so a fault further down the file passes this
            // page.
            const QString first = wizardshared::SharedFileFunctions::ReadFirstLine(path, QString(), error);
            if (!datafile::isSeriesLine(first)) {
                // Shown whole: R's print() of a series starts its lines with "[1]", which showError takes
                // for a driver's prefix.
                showMessage(
                    datafile::WithSeriesHint(
                        QStringLiteral("Wrong file format. The time series\r\nmust be in a single column."), path),
                    shell::MsgIcon::Critical);
                return false;
            }
        } else if (cmbSeparator_->currentIndex() < 0) {
            showError(QStringLiteral("Select the separator character."));
            cmbSeparator_->setFocus();
            return false;
        }
        return true;
    });
}

}  // namespace Culdane
