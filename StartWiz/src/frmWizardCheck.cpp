// The check step: each set checked, parsed and previewed; the shown set, "Check All Values", and
// the counts and template choice that the build uses.
#include "frmWizard.h"

#include "TemplateFile.h"
#include "TerminalCount.h"

#include "shell/Hourglass.h"
#include "wizardshared/DatabaseFunctions.h"
#include "wizardshared/PreviewGrid.h"
#include "wizardshared/QueryStep.h"

#include "datasets/ColumnOrder.h"
#include "datasets/DataFileChecker.h"
#include "datasets/DataFileText.h"
#include "datasets/DataSet3.h"
#include "datasets/InMemorySet.h"
#include "datasets/RoundHalfEven.h"
#include "datasets/SetLabels.h"
#include "utilities/NumberedError.h"
#include "utilities/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

#include <exception>

namespace Brevant {

namespace {

// Takes a set's file through check, reading and preview, and answers the later questions about
// columns and run template. refusalOf checks a file and parseAway reads it, both behind a wait
// message; CheckDataSet and ShowDataSet use the two in that order, while CheckAllValues needs just
// the check. Failures are told by message box and a false return. The data objects live as long as
// one call, so what stays behind is the preview and the labels in checkedLabels_. CheckDataSet
// fills those labels, so for text files it must have run on both sets before columnOrderRefusal
// compares them. Terminal counts are read afresh from the file's first line.
constexpr int32_t kPreviewCells = 20000;
constexpr int32_t kPreviewRowsOfLargeSets = 50;
// Stands in message texts where the set's name belongs; withHint fills it in.
const QString kPlaceholder = QStringLiteral("<DATASET>");

// Set numbers other than 1 count as testing here, where GetSetName raises on a number it does not
// know.
QString setWord(int set)
{
    return set == 1 ? QStringLiteral("Training") : QStringLiteral("Testing");
}

}  // namespace

// The wizard's set numbers 1 and 2 are passed here as they are, so they have to equal
// dsTrainingSet and dsTestingSet; parseAway casts them on the same footing.
QString frmWizard::GetSetName(int32_t pSetType) const
{
    switch (pSetType) {
    case dsTrainingSet:
        return QStringLiteral("Training set");
    case dsTestingSet:
        return QStringLiteral("Testing set");
    case dsTimeSeries:
        return QStringLiteral("Time Series");
    case dsUnknown:
        return QStringLiteral("Unknown");
    default:
        throw NumberedError(41001, QStringLiteral("GetSetName"), QString());
    }
}

// Counts cells, not rows: 2000 rows of 10 columns make exactly 20000 and are shown whole, 2001
// rows make 20010 and are cut to 50. A short but very wide set, say 10 rows of 3000 columns, keeps
// its 10 rows.
int32_t frmWizard::GetPreviewRowCount(int32_t pRows, int32_t pColumns)
{
    // The product is taken in 64 bits, as rows times columns of a big file can exceed 32 bits.
    if (static_cast<int64_t>(pRows) * pColumns <= kPreviewCells)
        return pRows;
    return std::min(pRows, kPreviewRowsOfLargeSets);
}

// The check of a data file and, where it fails, its message with the separator hint: the message
// shown, or nullopt when the file passes.
std::optional<QString> frmWizard::refusalOf(IDataSet3& pData, int pSet, const QString& pPath, SeparatorEnum pSeparator,
                                            const QString& pName)
{
    // The box is read before the work starts, so the work itself touches no control.
    const bool labels = GetUseLabels(pSet);
    const QString name = pName.isEmpty() ? GetSetName(pSet) : pName;
    // A caller that gives a name gets it in front of the message, as in "Testing Set - ...";
    // without one the message stands alone and the name serves just the placeholder.
    const QString prefix = pName.isEmpty() ? QString() : pName + QStringLiteral(" - ");
    std::optional<QString> refusal;
    awayFromWindow(QStringLiteral("Checking the %1 file. Please wait...").arg(setWord(pSet).toLower()), [&] {
        QString message;
        // A copy goes into the check, so the hint below starts from the separator the caller asked
        // for.
        SeparatorEnum separator = pSeparator;
        if (!pData.IsValidDataSet(pPath, labels, separator, message))
            refusal = prefix + message;
    });
    // Three outcomes reach the caller: nullopt for a file that passes, a text to show, and an
    // empty text for a refusal with nothing to show. The callers therefore test for emptiness
    // before they open a message box, and stop in both refusal cases.
    return refusal ? std::optional<QString>(withHint(pSet, *refusal, pPath, pSeparator, name)) : std::nullopt;
}

// Extends a refusal with what the other separators give. No value from withSeparatorHint becomes
// an empty text, which callers take as "refused, show nothing". The name is put in last so that it
// reaches the hint's own words as well.
QString frmWizard::withHint(int pSet, const QString& pMessage, const QString& pPath, SeparatorEnum pSeparator,
                            const QString& pName)
{
    // The refusal at another separator that the hint names may name the set too.
    return withSeparatorHint(QStringLiteral("Trying the other separators on the %1 file. Please wait...")
                                 .arg(setWord(pSet).toLower()),
                             pMessage, pPath, GetUseLabels(pSet), pSeparator)
        .value_or(QString())
        .replace(kPlaceholder, pName.isEmpty() ? GetSetName(pSet) : pName);
}

void frmWizard::parseAway(IDataSet3& pData, int pSet, const QString& pPath)
{
    const SeparatorEnum separator = GetSeparator(pSet);
    const bool labels = GetUseLabels(pSet);
    awayFromWindow(QStringLiteral("Reading the %1 file. Please wait...").arg(setWord(pSet).toLower()),
                   [&] { pData.Parse(pPath, separator, labels, static_cast<DataSetEnum>(pSet)); });
}

// Checks and reads a set into a local object that is dropped on return. For classification the
// last column must hold exactly 0 or 1; the first row that breaks this is reported, counted from
// 1, and ends the check.
bool frmWizard::CheckDataSet(int pSet)
{
    shell::Hourglass wait;
    InMemorySet memory;
    IDataSet3& data = memory;
    const QString& path = DataPath(pSet);
    if (const std::optional<QString> refusal = refusalOf(data, pSet, path, GetSeparator(pSet))) {
        if (!refusal->isEmpty())
            showMessage(*refusal, shell::MsgIcon::Critical);
        return false;
    }
    parseAway(data, pSet, path);
    // Stored before the classification test, so the labels are replaced even when that test then
    // refuses the set. A file refused earlier leaves the former labels in place.
    checkedLabels_.at(static_cast<std::size_t>(pSet)) = SetLabels(data);
    if (GetCategory() == Classification) {
        const int32_t rows = data.Rows();
        // Columns and rows count from 0 here and GetItem takes the column first: with 5 columns
        // the dependent variable is column 4.
        const int32_t dependent = data.Columns() - 1;
        for (int32_t row = 0; row < rows; ++row) {
            const double value = data.GetItem(dependent, row);
            if (value != 0 && value != 1) {
                showMessage(QStringLiteral("Invalid %1. Check dependent variable in row %2; it must be 0 or 1.")
                                .arg(GetSetName(pSet))
                                .arg(row + 1),
                            shell::MsgIcon::Critical);
                return false;
            }
        }
    }
    return true;
}

// Reads the file anew, independently of CheckDataSet, and fills the preview as the last step, so a
// set refused before that leaves the former preview standing. For a time series, set 1 is laid out
// by FormatTimeSeries first and set 2 is shown as read.
bool frmWizard::ShowDataSet(int pSet, const QString& pPath)
{
    shell::Hourglass wait;
    InMemorySet memory;
    IDataSet3& data = memory;
    if (const std::optional<QString> refusal =
            refusalOf(data, pSet, pPath, IsTimeSeriesRun() ? seNone : GetSeparator(pSet))) {
        if (!refusal->isEmpty())
            showMessage(*refusal, shell::MsgIcon::Critical);
        return false;
    }
    try {
        parseAway(data, pSet, pPath);
        if (!IsTimeSeriesRun()) {
            if (data.TerminalCount() == 0) {
                // A wrong separator can make a whole line look like one column, which is why this
                // refusal also goes through the separator hint.
                const QString refusal = withHint(
                    pSet, QStringLiteral("The %1 set must have more than one column of data.").arg(setWord(pSet)),
                    pPath, GetSeparator(pSet));
                if (!refusal.isEmpty())
                    showMessage(refusal, shell::MsgIcon::Critical);
                return false;
            }
            if (GetCategory() == Classification) {
                const int32_t rows = data.Rows();
                const int32_t dependent = data.Columns() - 1;
                for (int32_t row = 0; row < rows; ++row) {
                    // The value is rounded before the comparison, while CheckDataSet compares it
                    // as it stands.
                    const double value = roundHalfEven(data.GetItem(dependent, row));
                    if (value != 0 && value != 1) {
                        showMessage(QStringLiteral("Invalid %1 set dependent variable in row %2. Must be 0 or 1.")
                                        .arg(setWord(pSet))
                                        .arg(row + 1),
                                    shell::MsgIcon::Critical);
                        return false;
                    }
                }
            }
        } else if (pSet == 1 && !FormatTimeSeries(data)) {
            // Reached for set 1 alone, since the condition stops at the set number before it would
            // lay out set 2.
            showMessage(QStringLiteral("Unable to transform the Time Series using the current settings."),
                        shell::MsgIcon::Critical);
            return false;
        }
    } catch (const std::exception&) {
        showMessage(QStringLiteral("Invalid data in the dataset."), shell::MsgIcon::Critical);
        return false;
    }
    try {
        // Filling has its own handler because its message carries the error's number; the handler
        // above covers reading and layout.
        fillPreview(data, pSet);
    } catch (const NumberedError& error) {
        showMessage(QStringLiteral("Invalid data in the dataset (%1).").arg(error.number()), shell::MsgIcon::Critical);
        return false;
    }
    return true;
}

// Set 1 of a time series run is already laid out, so its last column is headed as the dependent
// variable like that of other runs.
void frmWizard::fillPreview(IDataSet3& pSet, int pSetIndex)
{
    const int32_t rows = pSet.Rows();
    const int32_t shown = GetPreviewRowCount(rows, pSet.Columns());
    // The last column is the one the run models, except in the series as read.
    const bool series = IsTimeSeriesRun() && pSetIndex == 2;
    showPreview(pSet, shown, series ? QStringLiteral("Time Series") : QStringLiteral("Dep. Var."), false,
                series ? QString() : QStringLiteral("D.V."), !IsTimeSeriesRun());
}

void frmWizard::optSet_Click(int pSet)
{
    // Lets code switch the option buttons without a file being read for it.
    if (suppressOptions_)
        return;
    // CheckDataSet has told the user of its own refusal, so ShowDataSet is then skipped. Time
    // series runs go straight to ShowDataSet, which does its own check without a separator.
    if (IsTimeSeriesRun() || CheckDataSet(pSet))
        ShowDataSet(pSet, DataPath(pSet));
}

void frmWizard::cmdCheckAll_Click()
{
    CheckAllValues(true, optSet_[1]->isChecked() ? 1 : 2);
}

// Runs the validity check again and leads the user to the offending value. With pShowSuccess false
// a good set passes silently, but refusals are still shown.
bool frmWizard::CheckAllValues(bool pShowSuccess, int pSet)
{
    shell::Hourglass wait;
    const QString name = IsTimeSeriesRun()
                             ? (pSet == 1 ? QStringLiteral("Transformed Time Series") : QStringLiteral("Time Series"))
                             : (pSet == 1 ? QStringLiteral("Training Set") : QStringLiteral("Testing Set"));
    DataSet3 checker;
    IDataSet3& data = checker;
    std::optional<QString> refusal;
    try {
        refusal = refusalOf(data, pSet, GetDataPath(pSet), IsTimeSeriesRun() ? seNone : GetSeparator(pSet), name);
    } catch (const std::exception&) {
        showMessage(name + QStringLiteral(" - Invalid data in the dataset."), shell::MsgIcon::Critical);
        return false;
    }
    if (refusal) {
        if (refusal->isEmpty())
            return false;
        showMessage(*refusal, shell::MsgIcon::Exclamation);
        int32_t column = 0;
        int32_t row = 0;
        // The position is asked of the same object that refused the file, and counts from 1.
        data.InvalidPosition(column, row);
        SelectInvalidCell(column, row, pSet);
        return false;
    }
    if (pShowSuccess)
        showMessage(QStringLiteral("Data set is valid."), shell::MsgIcon::Information);
    return true;
}

void frmWizard::SelectInvalidCell(int32_t pColumn, int32_t pRow, int pSet)
{
    // The grid shows one set at a time and perhaps just its first rows, so nothing is selected
    // when the other set is shown or the row lies outside the preview. In a set cut to 50 rows, a
    // fault in row 51 gets its message but no selection.
    if (!optSet_.at(pSet == 2 ? 2 : 1)->isChecked() || pRow < 1 || pRow > previewRows())
        return;
    // A row rejected as a whole (its number of values) has no column of its own: its first cell.
    const int column = pColumn >= 1 && pColumn <= previewColumns() ? pColumn - 1 : 0;
    // From counting at 1 to counting at 0: column 3 of row 7 becomes cell (6, 2).
    selectPreviewCell(pRow - 1, column);
}

// Fixes the first option's width to its present caption, so it has to run again after a caption
// change. With a caption of 70 pixels, a size hint of 90 and 500 twips coming to 33 pixels, the
// width is 70 + max(20, 33) = 103.
void frmWizard::ArrangeSetOptions()
{
    QRadioButton* first = optSet_[1];
    QString caption = first->text();
    // The mnemonic mark is not drawn as a character and would be measured as one.
    caption.remove(u'&');
    const int indicator = first->sizeHint().width() - first->fontMetrics().horizontalAdvance(caption);
    first->setFixedWidth(first->fontMetrics().horizontalAdvance(caption) + std::max(indicator, twips::toPixels(500)));
}

QString frmWizard::firstLineOf(int pSet)
{
    int16_t error = 0;
    return wizardshared::SharedFileFunctions::ReadFirstLine(GetDataPath(pSet), SeparatorText(GetSeparator(pSet)),
                                                            error);
}

// Judges by the first line alone, without parsing the file, and reads that line again at each
// call.
int32_t frmWizard::GetTerminalCount(int pSet)
{
    return TerminalCountOfLine(firstLineOf(pSet), SeparatorText(GetSeparator(pSet)), GetUseLabels(pSet));
}

// Gives what the last reading by CheckDataSet left; ShowDataSet does not refresh it.
QStringList frmWizard::GetLabels(int pSet) const
{
    return checkedLabels_.at(static_cast<std::size_t>(pSet));
}

std::optional<QString> frmWizard::columnOrderRefusal()
{
    // A query names its fields whatever its page's "Use Labels" says.
    const bool queries = IsDatabaseSource();
    const auto names = [&](int pSet) {
        return queries ? queryStep_.at(static_cast<std::size_t>(pSet))->choice().fieldNames() : GetLabels(pSet);
    };
    const QStringList training = names(1);
    const datafile::ColumnOrderWords words =
        queries ? datafile::ColumnOrderWords{QStringLiteral("The fields of the testing query"),
                                             QStringLiteral("the training query's fields"), QStringLiteral("the run"),
                                             wizardshared::QueryOrderWayOut}
                : datafile::ColumnOrderWords{QStringLiteral("The labels of the testing file"),
                                             QStringLiteral("the training set's columns")};
    // The last training column is the dependent one: five names pass 4, its place counted from 0.
    return datafile::columnOrderRefusal(names(2), training, training.size() - 1, words);
}

// Each refusal starts with a blank line, so the result can be appended to another message; it is
// empty when there is nothing to tell.
QString frmWizard::unnamedFirstColumns()
{
    QString told;
    for (const int set : {1, 2}) {
        if (!GetUseLabels(set))
            continue;
        if (const std::optional<QString> refusal =
                DataFileChecker::UnnamedFirstColumnRefusal(DataPath(set), GetSeparator(set)))
            told += QStringLiteral("\r\n\r\n%1: %2").arg(GetSetName(set), *refusal);
    }
    return told;
}

// Both counts are handed back whether or not they agree, so the caller can name them.
bool frmWizard::CompareTerminalCounts(int32_t& pTraining, int32_t& pTesting)
{
    pTraining = GetTerminalCount(1);
    pTesting = GetTerminalCount(2);
    return pTraining == pTesting;
}

// Failure gives pOk false with the reason in templateFailure_, and pPath is left as it was. An
// empty path with pOk true is a separate case, which BuildRun raises as "No run template fits".
void frmWizard::GetRunTemplatePath(bool& pOk, QString& pPath)
{
    try {
        const TemplateFile templates;
        // In a time series the embedding dimension plays the part of the variable count; text that
        // is no number gives 0.
        const int32_t variables = IsTimeSeriesRun() ? txtEmbeddDim_->text().trimmed().toInt() : GetTerminalCount(1);
        pPath = templates.GetTemplatePath(variables, static_cast<ProblemCategoryEnum>(GetCategory()));
        pOk = true;
    } catch (const NumberedError& error) {
        pOk = false;
        templateFailure_ = error.description();
    } catch (const std::exception& error) {
        pOk = false;
        templateFailure_ = QString::fromLocal8Bit(error.what());
    }
}

}  // namespace Brevant
