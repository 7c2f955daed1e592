// The check page: the chosen file checked against the run, previewed, and tested value by value.
#include "frmWizard.h"

#include "shell/Hourglass.h"
#include "wizardshared/PreviewGrid.h"

#include "shell/core/RunSharedFunctions.h"

#include "objectmodel/Run.h"

#include "datasets/DataFileText.h"
#include "datasets/DataSetErrors.h"
#include "datasets/InMemorySet.h"
#include "datasets/LocaleNumber.h"
#include "datasets/SeparatorHint.h"
#include "utilities/NumberedError.h"

#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>

#include <algorithm>

namespace Culdane {

namespace {

const QString kTransformationFailed = QStringLiteral("Data transformation failed.Change the Time Series settings.");

// The text of a run parameter's value.
QString parameterText(const char* key, Run& run)
{
    return shell::GetParameter(QString::fromLatin1(key), run).toString();
}

}  // namespace

bool frmWizard::CheckDataSet(int nIndex)
{
    shell::Hourglass wait;
    InMemorySet memory;
    IDataSet3& data = memory;
    const bool labels = chkLabels_->isChecked();
    QString message;
    SeparatorEnum timeSeriesSeparator = seNone;
    SeparatorEnum& separator = IsTimeSeries_ ? timeSeriesSeparator : DataSeparator_;
    if (!data.IsValidDataSet(DataPath_, labels, separator, message)) {
        showMessage(datafile::WithSeparatorHint(withSetName(message), DataPath_, labels,
                                                IsTimeSeries_ ? seNone : DataSeparator_, ExpectedTerminalCount_),
                    shell::MsgIcon::Critical);
        return false;
    }
    data.Parse(DataPath_, DataSeparator_, labels, static_cast<DataSetEnum>(nIndex));
    if (IsTimeSeries_) {
        if (data.Columns() != 1) {
            showMessage(QStringLiteral("Wrong file format. The time series\r\nmust be in a single column."),
                        shell::MsgIcon::Critical);
            return false;
        }
        Run& run = *ChangedRun_;
        data.SetProperty(parameterText("set_gen#tsEmbeddDim", run), QStringLiteral("EmbeddingDimension"));
        data.SetProperty(parameterText("set_gen#tsTestSamples", run), QStringLiteral("TestingSamples"));
        data.SetProperty(parameterText("set_gen#tsDelayTime", run), QStringLiteral("DelayTime"));
        bool laidOut = false;
        try {
            laidOut = data.FormatDataAs(dtTimeSeries);
        } catch (const NumberedError& error) {
            if (error.number() != TransformationFailed)
                throw;
        }
        if (!laidOut) {
            showMessage(kTransformationFailed, shell::MsgIcon::Critical);
            return false;
        }
        return true;
    }
    if (data.TerminalCount() != ExpectedTerminalCount_) {
        showMessage(datafile::WithSeparatorHint(
                        QStringLiteral("The data set doesn't have the expected number of variables: the run has %1 "
                                       "independent variables, the data set %2.")
                            .arg(ExpectedTerminalCount_)
                            .arg(data.TerminalCount()),
                        DataPath_, labels, DataSeparator_, ExpectedTerminalCount_),
                    shell::MsgIcon::Critical);
        return false;
    }
    if (ChangedRun_->ProblemCategory() == Classification) {
        const int32_t rows = data.Rows();
        const int32_t dependent = data.Columns() - 1;
        for (int32_t row = 0; row < rows; ++row) {
            const double value = data.GetItem(dependent, row);
            if (value != 0 && value != 1) {
                showMessage(QStringLiteral("Invalid dependent variable in row %1. Must be 0 or 1.").arg(row + 1),
                            shell::MsgIcon::Critical);
                return false;
            }
        }
    }
    return true;
}

void frmWizard::ShowDataSet(int nIndex, const QString& pPath)
{
    shell::Hourglass wait;
    InMemorySet memory;
    IDataSet3& data = memory;
    try {
        data.Parse(pPath, DataSeparator_, chkLabels_->isChecked(), static_cast<DataSetEnum>(nIndex));
    } catch (const std::exception&) {
        showMessage(QStringLiteral("Invalid data in the dataset."), shell::MsgIcon::Critical);
        return;
    }
    try {
        const int32_t rows = data.Rows();
        const int32_t shown = std::min(rows, MaxPreviewRows);
        // The last column is the one the run models, except in a series as read.
        showPreview(data, shown, IsTimeSeries_ ? QStringLiteral("Time Series") : QStringLiteral("Dep. Var."), true,
                    IsTimeSeries_ ? QString() : QStringLiteral("D.V."), !IsTimeSeries_);
    } catch (const std::exception&) {
        // The grid shows what it could take.
    }
}

void frmWizard::cmdCheckAll_Click()
{
    CheckAllValues(true);
}

// Reads the file's own text, so that a value the data set would refuse is found and shown at its
// place.
bool frmWizard::CheckAllValues(bool pShowValid)
{
    shell::Hourglass wait;
    const std::optional<QString> text = datafile::readText(DataPath_);
    QString separatorText;
    try {
        separatorText = InMemorySet().SeparatorToString(DataSeparator_);
    } catch (const std::exception&) {
        separatorText.clear();
    }
    if (!text || separatorText.isEmpty()) {
        showMessage(QStringLiteral("Invalid data in the dataset."), shell::MsgIcon::Critical);
        return false;
    }
    const QStringList rows = datafile::dataLines(datafile::normalise(*text, separatorText, chkLabels_->isChecked()));
    const qsizetype columns = rows.isEmpty() ? 0 : datafile::lineValues(rows.first()).size();
    const LocaleNumber number;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QList<QStringView> values = datafile::lineValues(rows[r]);
        for (qsizetype c = 0; c < columns; ++c) {
            const bool missing = c >= values.size() || values[c].isEmpty();
            if (!missing && number.read(values[c]))
                continue;
            showMessage(datafile::WithSeparatorHint(
                            QStringLiteral("%1 value in row %2, column %3")
                                .arg(missing ? QStringLiteral("Missing") : QStringLiteral("Invalid"))
                                .arg(r + 1)
                                .arg(c + 1),
                            DataPath_, chkLabels_->isChecked(), IsTimeSeries_ ? seNone : DataSeparator_,
                            IsTimeSeries_ ? std::nullopt : std::optional<int32_t>(ExpectedTerminalCount_)),
                        shell::MsgIcon::Exclamation);
            const int row = static_cast<int>(r);
            if (row < previewRows() && c < previewColumns())
                selectPreviewCell(row, static_cast<int>(c));
            return false;
        }
    }
    if (pShowValid)
        showMessage(QStringLiteral("Data set is valid."), shell::MsgIcon::Information);
    return true;
}

}  // namespace Culdane
