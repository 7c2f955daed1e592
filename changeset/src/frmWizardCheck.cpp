// The check page: the chosen file checked against the run, previewed, and tested value by value.
#include "frmWizard.h"

#include "shell/Hourglass.h"
#include "wizardshared/DatabaseFunctions.h"
#include "wizardshared/PreviewGrid.h"
#include "wizardshared/QueryStep.h"

#include "shell/core/RunSharedFunctions.h"

#include "objectmodel/Run.h"

#include "datasets/ColumnOrder.h"
#include "datasets/DataFileText.h"
#include "datasets/DataSetErrors.h"
#include "datasets/InMemorySet.h"
#include "datasets/LocaleNumber.h"
#include "datasets/SetLabels.h"
#include "utilities/NumberedError.h"

#include <QCheckBox>
#include <QLabel>
#include <QStringList>
#include <QTableWidget>

#include <algorithm>
#include <memory>

namespace Culdane {

namespace {

// Reads the chosen file separately for each purpose: CheckDataSet decides whether it fits the run,
// ShowDataSet fills the preview, and CheckAllValues searches for the first bad value. They work on
// a local InMemorySet or on the file's text, not on the run's own sets. The long work runs inside
// awayFromWindow and only records its outcome in local variables; messages are shown after it
// returns. Refusals that a wrong separator might explain pass through withHint, which also fills
// in the set's name.
const QString kTransformationFailed = QStringLiteral("Data transformation failed.Change the Time Series settings.");

// The text of a run parameter's value.
QString parameterText(const char* key, Run& run)
{
    return shell::GetParameter(QString::fromLatin1(key), run).toString();
}

}  // namespace

QStringList frmWizard::runVariables() const
{
    // Without a run or a training set the list is empty, and CheckDataSet then skips the
    // comparison of column names.
    const std::shared_ptr<IDataSet3> training = ChangedRun_ ? ChangedRun_->GetDataSet(dsTrainingSet) : nullptr;
    return training ? SetLabels(*training) : QStringList();
}

std::optional<QString> frmWizard::withHint(const QString& pMessage, const QString& pPath, bool pHasLabels,
                                           SeparatorEnum pSeparator, std::optional<int32_t> pTerminalCount)
{
    // The refusal at another separator that the hint names may name the set.
    const std::optional<QString> told =
        withSeparatorHint(QStringLiteral("Trying the other separators on the data file. Please wait..."), pMessage,
                          pPath, pHasLabels, pSeparator, pTerminalCount);
    // nullopt is passed on as the sign that the user ended the wait; callers then refuse the file
    // without showing a message.
    return told ? std::optional<QString>(withSetName(*told)) : std::nullopt;
}

bool frmWizard::CheckDataSet(int nIndex)
{
    shell::Hourglass wait;
    InMemorySet memory;
    IDataSet3& data = memory;
    // The values the check needs are copied from the controls and the run before awayFromWindow
    // starts, so that its work touches no widget.
    const bool labels = chkLabels_->isChecked();
    const QString path = DataPath_;
    const SeparatorEnum separator = DataSeparator_;
    // A series is validated with seNone, yet Parse below still gets the page's separator.
    // refusedAt starts from this value, so the hint is told which separator the validation used.
    const SeparatorEnum checked = IsTimeSeries_ ? seNone : separator;
    const int32_t expected = ExpectedTerminalCount_;
    const bool series = IsTimeSeries_;
    const QString setName = withSetName(QStringLiteral("<DATASET>"));
    const QStringList runNames = series ? QStringList() : runVariables();
    // A query names its fields whatever its page's "Use Labels" says; a file only by its labels.
    const std::optional<QStringList> queryFields =
        IsDatabaseSource() ? std::optional<QStringList>(queryStep_->choice().fieldNames()) : std::nullopt;
    const datafile::ColumnOrderWords words =
        IsDatabaseSource() ? datafile::ColumnOrderWords{QStringLiteral("The fields of the query"),
                                                        QStringLiteral("the run's variables"),
                                                        QStringLiteral("the run"), wizardshared::QueryOrderWayOut}
                           : datafile::ColumnOrderWords{QStringLiteral("The labels of the data file"),
                                                        QStringLiteral("the run's variables")};
    std::optional<QString> refusal;
    std::optional<QString> shuffled;
    SeparatorEnum refusedAt = checked;
    awayFromWindow(QStringLiteral("Checking the data file. Please wait..."), [&] {
        QString message;
        SeparatorEnum given = checked;
        if (!data.IsValidDataSet(path, labels, given, message)) {
            refusal = message.replace(QStringLiteral("<DATASET>"), setName);
            return;
        }
        data.Parse(path, separator, labels, static_cast<DataSetEnum>(nIndex));
        // With 4 variables expected, a file that gives 5 is refused and both numbers are named. A
        // series is exempt, because its column becomes variables only through FormatDataAs.
        if (!series && data.TerminalCount() != expected) {
            refusal = QStringLiteral("The data set doesn't have the expected number of variables: the run has %1 "
                                     "independent variables, the data set %2.")
                          .arg(expected)
                          .arg(data.TerminalCount());
            refusedAt = separator;
            return;
        }
        // Order can be compared only when both sides have names: the run's from its training set,
        // the file's from its labels line or from the query's fields.
        if (!runNames.isEmpty() && (queryFields || labels))
            shuffled =
                datafile::columnOrderRefusal(queryFields ? *queryFields : SetLabels(data), runNames, expected, words);
    });
    // A refusal ends in false even when withHint gives no text; only the message is left out.
    if (refusal) {
        if (const std::optional<QString> told = withHint(*refusal, path, labels, refusedAt, expected))
            showMessage(*told, shell::MsgIcon::Critical);
        return false;
    }
    if (shuffled) {
        showMessage(*shuffled, shell::MsgIcon::Critical);
        return false;
    }
    if (IsTimeSeries_) {
        if (data.Columns() != 1) {
            showMessage(QStringLiteral("Wrong file format. The time series\r\nmust be in a single column."),
                        shell::MsgIcon::Critical);
            return false;
        }
        Run& run = *ChangedRun_;
        // A trial on the in-memory copy with the same three properties and layout that
        // ReplaceTimeSeries applies later, so settings that do not suit the file are found before
        // the run is changed.
        data.SetProperty(parameterText("set_gen#tsEmbeddDim", run), QStringLiteral("EmbeddingDimension"));
        data.SetProperty(parameterText("set_gen#tsTestSamples", run), QStringLiteral("TestingSamples"));
        data.SetProperty(parameterText("set_gen#tsDelayTime", run), QStringLiteral("DelayTime"));
        bool laidOut = false;
        try {
            laidOut = data.FormatDataAs(dtTimeSeries);
        } catch (const NumberedError& error) {
            // Only TransformationFailed is turned into the message below; other failures are
            // raised on to the caller.
            if (error.number() != TransformationFailed)
                throw;
        }
        if (!laidOut) {
            showMessage(kTransformationFailed, shell::MsgIcon::Critical);
            return false;
        }
        return true;
    }
    if (ChangedRun_->ProblemCategory() == Classification) {
        const int32_t rows = data.Rows();
        // The dependent variable is the last column, so with 5 columns it has index 4. The
        // comparison is exact: 0.5 or 2 is refused, and a bad value at index 6 is reported as row
        // 7.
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
    const SeparatorEnum separator = DataSeparator_;
    const bool labels = chkLabels_->isChecked();
    try {
        // The file is parsed again because CheckDataSet's set was local and, for a series, already
        // laid out into variables. The preview shows the column as read.
        awayFromWindow(QStringLiteral("Reading the data file. Please wait..."),
                       [&] { data.Parse(pPath, separator, labels, static_cast<DataSetEnum>(nIndex)); });
    } catch (const std::exception&) {
        showMessage(QStringLiteral("Invalid data in the dataset."), shell::MsgIcon::Critical);
        return;
    }
    try {
        const int32_t rows = data.Rows();
        // A file of 2500 rows shows its first 1000, one of 700 all of them.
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
    QString separatorText;
    try {
        // A separator that has no text leaves separatorText empty, and the file is then reported
        // as invalid without being split.
        separatorText = InMemorySet().SeparatorToString(DataSeparator_);
    } catch (const std::exception&) {
        separatorText.clear();
    }
    const QString path = DataPath_;
    const bool labels = chkLabels_->isChecked();
    // This separator and the expected count only steer the hint in withHint; the values themselves
    // are split by separatorText.
    const SeparatorEnum separator = IsTimeSeries_ ? seNone : DataSeparator_;
    const std::optional<int32_t> expected =
        IsTimeSeries_ ? std::nullopt : std::optional<int32_t>(ExpectedTerminalCount_);
    bool readable = true;
    std::optional<QString> invalid;
    qsizetype row = 0;
    qsizetype column = 0;
    awayFromWindow(QStringLiteral("Checking the data file. Please wait..."), [&] {
        const std::optional<QString> text = datafile::readText(path);
        // The outcome is kept in readable and the message waits until awayFromWindow has returned.
        readable = text && !separatorText.isEmpty();
        if (!readable)
            return;
        const QList<QStringView> rows = datafile::dataRows(*text, separatorText, labels).rows;
        const qsizetype columns = rows.isEmpty() ? 0 : datafile::columnCount(rows, separatorText);
        const LocaleNumber number;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QList<QStringView> values = datafile::sampleValues(rows[r], separatorText, columns);
            for (qsizetype c = 0; c < columns; ++c) {
                // A row shorter than the column count has missing values at its end: with 4
                // columns and 3 values, the fourth is reported as "Missing value" in column 4. An
                // empty value between two separators counts as missing too.
                const bool missing = c >= values.size() || values[c].isEmpty();
                if (!missing && number.read(values[c]))
                    continue;
                invalid = QStringLiteral("%1 value in row %2, column %3")
                              .arg(missing ? QStringLiteral("Missing") : QStringLiteral("Invalid"))
                              .arg(r + 1)
                              .arg(c + 1);
                // Kept counting from 0 for the preview grid, while the message counts from 1. The
                // search stops at the first bad value, row by row and left to right.
                row = r;
                column = c;
                return;
            }
        }
    });
    if (!readable) {
        showMessage(QStringLiteral("Invalid data in the dataset."), shell::MsgIcon::Critical);
        return false;
    }
    if (invalid) {
        const std::optional<QString> refusal = withHint(*invalid, path, labels, separator, expected);
        // The user ended the wait for the hint: the answer is still false, but no message appears
        // and no cell is selected.
        if (!refusal)
            return false;
        showMessage(*refusal, shell::MsgIcon::Exclamation);
        // The preview holds at most MaxPreviewRows rows, so a bad value in row 1200 is named in
        // the message but has no cell to select.
        if (row < previewRows() && column < previewColumns())
            selectPreviewCell(static_cast<int>(row), static_cast<int>(column));
        return false;
    }
    // Callers that pass false learn of success only from the return value; problems are shown
    // either way.
    if (pShowValid)
        showMessage(QStringLiteral("Data set is valid."), shell::MsgIcon::Information);
    return true;
}

}  // namespace Culdane
