// The time-series step: the mode, delay time, embedding dimension and testing samples, their
// checks, and the layout of a series by them.
#include "frmWizard.h"

#include "datasets/DataSetErrors.h"
#include "datasets/IDataSet3.h"
#include "datasets/InMemorySet.h"
#include "utilities/NumberedError.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace Brevant {

namespace {

const QString kSingleColumn = QStringLiteral("Wrong file format. The time series\r\nmust be in a single column.");

// The box's whole number; nullopt when its text is none.
std::optional<int32_t> wholeNumber(const QLineEdit& box)
{
    // Blanks around the number are ignored, so " 7 " gives 7. Empty text, "2.5" and a number too
    // large for an int all give nullopt.
    bool ok = false;
    const int32_t value = box.text().trimmed().toInt(&ok);
    return ok ? std::optional<int32_t>(value) : std::nullopt;
}

}  // namespace

bool frmWizard::IsTestingMode() const
{
    // With no mode chosen the stored value reads as 0, so the answer is no.
    return cmbTimeSeriesMode_->currentData().toInt() == 1;
}

int32_t frmWizard::GetTestSamples() const
{
    // Outside testing mode the box is ignored. In testing mode, text that is no whole number
    // counts as 0.
    return IsTestingMode() ? wholeNumber(*txtTestingSamples_).value_or(0) : 0;
}

void frmWizard::cmbTimeSeriesMode_Click()
{
    if (suppressMode_)
        return;
    const bool testing = IsTestingMode();
    txtTestingSamples_->setEnabled(testing);
    txtTestingSamples_->setText(testing ? QStringLiteral("10") : QStringLiteral("0"));
    lblTestingSamples_->setEnabled(testing);
}

void frmWizard::txtTestingSamples_Change()
{
    // An empty box is nullopt, not 0, so the user can clear it and type a new number. Typing 0
    // puts 1 there; the change this causes finds 1 and stops.
    if (IsTestingMode() && wholeNumber(*txtTestingSamples_) == 0)
        txtTestingSamples_->setText(QStringLiteral("1"));
}

bool frmWizard::ValidateTimeSeriesStep()
{
    if (txtEmbeddDim_->text().isEmpty()) {
        showError(QStringLiteral("The Embedding Dimension is empty."));
        txtEmbeddDim_->setFocus();
        return false;
    }
    if (IsTestingMode()) {
        if (txtTestingSamples_->text().isEmpty()) {
            showError(QStringLiteral("The number of Test Samples is empty."));
            txtTestingSamples_->setFocus();
            return false;
        }
        if (!wholeNumber(*txtTestingSamples_)) {
            showError(QStringLiteral("Invalid number of Test Samples."));
            txtTestingSamples_->setFocus();
            return false;
        }
    } else {
        // Clears a leftover count from testing mode, so the box agrees with GetTestSamples.
        txtTestingSamples_->setText(QStringLiteral("0"));
    }
    InMemorySet series;
    IDataSet3& data = series;
    data.Parse(DataPath(1), GetSeparator(1), GetUseLabels(1), dsTrainingSet);
    // One column passes and two are refused.
    if (data.Columns() > 1) {
        showError(kSingleColumn);
        return false;
    }
    return true;
}

bool frmWizard::TimeSeriesSettingsUsable() const
{
    const std::optional<int32_t> dimension = wholeNumber(*txtEmbeddDim_);
    const std::optional<int32_t> delay = wholeNumber(*txtDelayTime_);
    // An empty or unreadable box counts as 0 and fails: dimension 3 with delay 1 is usable,
    // dimension 3 with delay 0 is not.
    return dimension.value_or(0) >= 1 && delay.value_or(0) >= 1;
}

void frmWizard::SetTimeSeriesProperties(IDataSet3& pSet) const
{
    pSet.SetProperty(txtEmbeddDim_->text(), QStringLiteral("EmbeddingDimension"));
    pSet.SetProperty(QString::number(GetTestSamples()), QStringLiteral("TestingSamples"));
    pSet.SetProperty(txtDelayTime_->text(), QStringLiteral("DelayTime"));
}

bool frmWizard::FormatTimeSeries(IDataSet3& pSet) const
{
    if (!TimeSeriesSettingsUsable())
        return false;
    // The layout is made from these properties, so they must be set before FormatDataAs is called.
    SetTimeSeriesProperties(pSet);
    try {
        return pSet.FormatDataAs(dtTimeSeries);
    } catch (const NumberedError& error) {
        // A failed transformation is answered with false, like unusable settings; other numbered
        // errors go on to the caller.
        if (error.number() == TransformationFailed)
            return false;
        throw;
    }
}

}  // namespace Brevant
