/*
 * Builds the HTML report of a run by filling the placeholders of a template page. Init must come
 * first: it takes the run and reads the template into page_, and GetHTML throws until that has
 * succeeded. GetHTML gathers the replacements in one Placeholders object: first the fixed figures
 * with those of the current model, then the run parameters listed in the settings, then the
 * function rows and model history built as HTML here. The filled page takes the template's place
 * in page_, so a fresh report needs another Init.
 */
#include "shell/core/RunHTMLPage.h"

#include "shell/core/AppSettings.h"
#include "shell/core/NumberFormats.h"
#include "shell/core/Placeholders.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/VariantNumbers.h"

#include "objectmodel/FunctionSet.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "datasets/LocaleNumber.h"
#include "utilities/FileShared.h"
#include "utilities/IDictionary.h"
#include "utilities/NumberedError.h"

#include "platform/ProgramFolder.h"

#include <QLocale>

#include <cmath>

namespace shell {

namespace {

const QString kTemplate = QStringLiteral("RunNoCts.htm");
const QString kNone = QStringLiteral("--");
// Opens a cell and its font; whoever appends it must close both, with kCellEnd or the same tags,
// before the next cell or the end of the row.
const QString kCell = QStringLiteral("<td><font face='Tahoma,sans-serif' size='1'>");
const QString kCellEnd = QStringLiteral("</font></td>");

// Whether the run's parameters hold the key.
bool holds(const Run& run, const QString& key)
{
    const std::shared_ptr<IDictionary> parameters = run.Parameters();
    return parameters && parameters->FindOrdinal(key);
}

QString numberText(double value)
{
    // The default locale decides how the number is written, so the text is for display and may not
    // parse as a plain C number.
    return LocaleNumber(QLocale()).write(value);
}

// False for a value that is no number, so a missing or unreadable flag counts as off.
bool equalsOne(const QVariant& value)
{
    const std::optional<double> number = numberOf(value);
    return number && *number == 1;
}

// A parameter that is present and above 0.
bool above0(Run& run, const QString& key)
{
    if (!holds(run, key))
        return false;
    const std::optional<double> number = numberOf(GetParameter(key, run));
    return number && *number > 0;
}

// The text of a run parameter listed by "RunMain": "0", "1" or "-1" for numbers that are so to
// 15 decimals, "UNDEFINED" for infinities and the platform's "1.#IN..." texts, "--" for nothing.
QString parameterText(const QVariant& value)
{
    QString text;
    if (const std::optional<double> number = numberOf(value)) {
        // NaN is not finite either, so it ends here too and does not reach the rounding.
        if (!std::isfinite(*number))
            return QStringLiteral("UNDEFINED");
        // Rounding serves the comparisons only: 1e-16 becomes 0.1, rounds to 0 and shows as "0",
        // while 0.25 matches none of them and keeps its full value below. A huge number may
        // overflow to infinity here without harm for the same reason.
        const double rounded = std::round(*number * 1e15) / 1e15;
        if (rounded == 0)
            return QStringLiteral("0");
        if (rounded == 1 || rounded == -1)
            return QString::number(static_cast<int>(rounded));
        // A number that came as text keeps its own spelling; only real numeric types are written
        // by the locale.
        text = value.typeId() == QMetaType::QString ? value.toString() : numberText(*number);
    } else {
        text = value.toString();
        if (text.startsWith(QLatin1String("-1.#IN")) || text.startsWith(QLatin1String("1.#IN")))
            return QStringLiteral("UNDEFINED");
    }
    return text.isEmpty() ? kNone : text.toHtmlEscaped();
}

// An R-square as the report's current-model figures show it: 15 decimals, an exact 1 or 0 plain.
QString rSquareText(double value)
{
    const QString text = FitnessText(numberText(value));
    // FitnessText may answer with words in place of a figure; those stay as they are, since only a
    // numeric text can be replaced by the formatted value.
    return IsNumeric(text) ? FormatNumberText(value, 15, true) : text;
}

// Comments with their line ends as HTML line breaks.
QString commentsHtml(const QString& comments)
{
    // Escaping comes first, or the break tags added below would be escaped themselves and show as
    // text.
    QString html = comments.toHtmlEscaped();
    // The pair goes before the single characters: replaced after them, one CR LF would give two
    // breaks instead of one.
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    html.replace(u'\r', QLatin1String("<br>"));
    html.replace(u'\n', QLatin1String("<br>"));
    return html;
}

}  // namespace

RunHTMLPage::RunHTMLPage(const AppSettings& pSettings, const FileShared& pFiles) : settings_(pSettings), files_(pFiles)
{
}

RunHTMLPage::~RunHTMLPage() = default;

// Takes the run and loads the template. The run must not be null, as its algorithm is read at
// once. A template that cannot be read raises the reader's own error number.
void RunHTMLPage::Init(std::shared_ptr<Run> pRun)
{
    run_ = std::move(pRun);
    // set_ncs#NCuse of 1, as the run reads it to choose its engine.
    if (run_->Algorithm() == atBasicRand)
        usesRandomConstants_ = true;
    std::int16_t error = 0;
    const QString path = platform::programFile(kTemplate);
    page_ = files_.GetFileAsString(path, error);
    if (error > 0)
        throw NumberedError(error, QStringLiteral("DOVRegressionTool_RunHTMLPage_Init"),
                            QStringLiteral("The report template ") + path + QStringLiteral(" cannot be read."));
    // Set last, so that a first Init that throws leaves GetHTML refusing to run.
    initialised_ = true;
}

QString RunHTMLPage::GetHTML()
{
    if (!initialised_)
        throw NumberedError(40101, QStringLiteral("DOVRegressionTool_RunHTMLPage_GetHTML"),
                            QStringLiteral("Object uninitialised"));
    Run& run = *run_;
    Placeholders fill;
    // The fixed figures go in before the listed parameters. A key can be set in both places, so
    // the order of the two steps must stay.
    FillFixedPlaceholders(fill);
    const bool testing = testingResultsToShow();

    const QStringList keys = settings_.GetItems(QString::fromLatin1(appxml::RunMain));
    if (keys.isEmpty()) {
        page_ = fill.FillIn(page_);
        return {};
    }
    const std::shared_ptr<IDictionary> parameters = run.Parameters();
    // The lookup in holds leaves the dictionary standing at the key, and Value() reads that entry;
    // another lookup between the two would fetch the wrong parameter. A run without a dictionary
    // holds no key, so the pointer is not used when null.
    for (const QString& key : keys)
        fill.Set(key, holds(run, key) ? parameterText(parameters->Value().Value) : kNone);

    fill.Set(QStringLiteral("<FunctionSet/>"), functionSetRows());
    // Without models the placeholder gets no value from here, and RunModels() itself may be null,
    // hence the two checks.
    if (run.RunModels() && run.RunModels()->count() > 0)
        fill.Set(QStringLiteral("<ModelHistory/>"), modelHistoryTables(testing));
    page_ = fill.FillIn(page_);
    return page_;
}

// A time series has testing results when its own flag is 1, whatever data sets are loaded; other
// categories have them when a testing set is there.
bool RunHTMLPage::testingResultsToShow() const
{
    if (run_->ProblemCategory() == TimeSeries)
        return equalsOne(GetParameter(QStringLiteral("set_gen#tsIsTesting"), *run_));
    return run_->GetDataSet(dsTestingSet) != nullptr;
}

void RunHTMLPage::FillFixedPlaceholders(Placeholders& pFill) const
{
    Run& run = *run_;
    const auto value = [&](const char* key) { return GetParameter(QString::fromLatin1(key), run); };
    const bool hasTestingSet = run.GetDataSet(dsTestingSet) != nullptr;

    pFill.Set(QStringLiteral("<HashCode/>"), run.Name().toHtmlEscaped());
    if (holds(run, QStringLiteral("run_gen#Comments")))
        pFill.Set(QStringLiteral("run_gen#Comments"), commentsHtml(value("run_gen#Comments").toString()));
    // Without a testing set the sample count is left blank, not shown as dashes.
    if (!hasTestingSet)
        pFill.Set(QStringLiteral("data#test_Samples"), QString());
    if (holds(run, QStringLiteral("set_gen#LinkingFunction")))
        pFill.Set(QStringLiteral("set_gen#LinkingFunction"),
                  LinkingFunctionName(toLong(value("set_gen#LinkingFunction"))).toHtmlEscaped());
    if (holds(run, QStringLiteral("set_ncs#NCtype")))
        pFill.Set(QStringLiteral("set_ncs#NCtype"),
                  equalsOne(value("set_ncs#NCtype")) ? QStringLiteral("Floating-Point") : QStringLiteral("Integer"));

    // A run without a fitness function is reported as one that has every figure.
    std::int32_t errorType = 0;
    if (holds(run, QStringLiteral("set_ff#ErrorType"))) {
        errorType = toLong(value("set_ff#ErrorType"));
        pFill.Set(QStringLiteral("set_ff#ErrorType"), ErrorTypeName(errorType).toHtmlEscaped());
    }
    // Types 0 and 2 keep every figure, 1 and 3 lose only the selection range, and any other type,
    // say 4, loses the range, the precision and both outlier counts.
    if (errorType == 1 || errorType == 3) {
        pFill.Set(QStringLiteral("set_ff#SelectionRange"), kNone);
    } else if (errorType != 0 && errorType != 2) {
        for (const char* key : {"set_ff#SelectionRange", "set_ff#Precision", "results_status#train_Outliers",
                                "results_status#test_Outliers"})
            pFill.Set(QString::fromLatin1(key), kNone);
    }

    pFill.Set(QStringLiteral("dovfile/Path"), run.OriginalPath().toHtmlEscaped());
    const std::int32_t maxArity = run.FunctionSet()->MaxArity();
    pFill.Set(QStringLiteral("Run/GeneSize"), QString::number(GeneLength(toLong(value("set_gen#Head")), maxArity,
                                                                         static_cast<std::int32_t>(run.Algorithm()))));

    if (run.RunModels() && run.RunModels()->count() > 0) {
        fillCurrentModel(pFill);
    } else {
        // With no model there is no fitness or R-square to show, but the maximum fitness comes
        // from the run itself and is still given.
        pFill.Set(QStringLiteral("Model/Settings/TrainFit"), kNone);
        pFill.Set(QStringLiteral("Model/Settings/TrainMaxFit"), numberText(run.MaxFitness(dsTrainingSet)));
        pFill.Set(QStringLiteral("Model/Settings/TrainRS"), kNone);
        pFill.Set(QStringLiteral("Model/Settings/TestFit"), kNone);
        pFill.Set(QStringLiteral("Model/Settings/TestMaxFit"), numberText(run.MaxFitness(dsTestingSet)));
        pFill.Set(QStringLiteral("Model/Settings/TestRS"), kNone);
    }

    switch (run.ProblemCategory()) {
    case FunctionFinding:
        pFill.Set(QStringLiteral("set_ff#Threshold"), kNone);
        pFill.Set(QStringLiteral("<TestSamplesTitle/>"), QStringLiteral("Testing Samples:"));
        break;
    case TimeSeries:
        pFill.Set(QStringLiteral("<TestSamplesTitle/>"), QStringLiteral("Records in Time Series:"));
        pFill.Set(QStringLiteral("<PredictionMode/>"),
                  equalsOne(value("set_gen#tsIsTesting")) ? QStringLiteral("Testing") : QStringLiteral("Prediction"));
        break;
    default:
        // Classification reports its testing samples under the same caption as function finding.
        pFill.Set(QStringLiteral("<TestSamplesTitle/>"), QStringLiteral("Testing Samples:"));
        break;
    }
}

// Needs at least one model in the run: RunModels() is used unchecked here, and
// FillFixedPlaceholders calls this only after testing it.
void RunHTMLPage::fillCurrentModel(Placeholders& pFill) const
{
    Run& run = *run_;
    const std::shared_ptr<Model> model = run.RunModels()->CurrentModel();
    // Calculation errors set dashes for keys that are set again with the model's figures further
    // down. Which value shows depends on how Placeholders treats a key set twice, so keep the
    // dashes ahead of the figures.
    if (above0(run, QStringLiteral("results_status#train_CalcErrors"))) {
        pFill.Set(QStringLiteral("Model/Settings/TrainFit"), kNone);
        pFill.Set(QStringLiteral("Model/Settings/TrainRS"), kNone);
    }
    if (above0(run, QStringLiteral("results_status#test_CalcErrors"))) {
        pFill.Set(QStringLiteral("Model/Settings/TestFit"), kNone);
        pFill.Set(QStringLiteral("Model/Settings/TestRS"), kNone);
    }
    pFill.Set(QStringLiteral("Model/Settings/TrainFit"), ValueText(numberText(model->TrainingFitness())));
    pFill.Set(QStringLiteral("Model/Settings/TrainMaxFit"), numberText(run.MaxFitness(dsTrainingSet)));
    pFill.Set(QStringLiteral("Model/Settings/TrainRS"), rSquareText(model->TrainingRSquare()));

    const QString testMaxFit = numberText(run.MaxFitness(dsTestingSet));
    const bool timeSeries = run.ProblemCategory() == TimeSeries;
    // A time series follows its testing flag and the other categories the presence of a testing
    // set, the same rule as testingResultsToShow. The maximum fitness is set in all three
    // branches; only the last one dashes the model's testing figures.
    if (timeSeries && equalsOne(GetParameter(QStringLiteral("set_gen#tsIsTesting"), run))) {
        pFill.Set(QStringLiteral("Model/Settings/TestFit"), ValueText(numberText(model->TestingFitness())));
        pFill.Set(QStringLiteral("Model/Settings/TestMaxFit"), testMaxFit);
        pFill.Set(QStringLiteral("Model/Settings/TestRS"), FitnessText(numberText(model->TestingRSquare())));
    } else if (!timeSeries && run.GetDataSet(dsTestingSet) != nullptr) {
        pFill.Set(QStringLiteral("Model/Settings/TestFit"), ValueText(numberText(model->TestingFitness())));
        pFill.Set(QStringLiteral("Model/Settings/TestRS"), rSquareText(model->TestingRSquare()));
        pFill.Set(QStringLiteral("Model/Settings/TestMaxFit"), testMaxFit);
    } else {
        pFill.Set(QStringLiteral("Model/Settings/TestFit"), kNone);
        pFill.Set(QStringLiteral("Model/Settings/TestMaxFit"), testMaxFit);
        pFill.Set(QStringLiteral("Model/Settings/TestRS"), kNone);
    }
}

// Builds one table row of name, symbol, weight and arity for each function in use; unchecked
// functions are left out, and so are user-defined ones unless UDF#UseUDFs is 1.
QString RunHTMLPage::functionSetRows() const
{
    Run& run = *run_;
    const std::shared_ptr<::FunctionSet> functions = run.FunctionSet();
    const bool udfsAllowed = equalsOne(GetParameter(QStringLiteral("UDF#UseUDFs"), run));
    const std::vector<FunctionItem> items = functions->FunctionItems();
    // The smaller of the list's length and the reported count bounds the loop, so neither can lead
    // past the end. Zero is the floor because a count of -1 cast to an unsigned size would turn
    // huge, and a list of 5 would then give 5 rows instead of none.
    const std::size_t count =
        std::min<std::size_t>(items.size(), static_cast<std::size_t>(std::max(0, functions->FunctionsCount())));
    const QString narrow = QStringLiteral("<td width='10%' align='center'><font face='Tahoma,sans-serif' size='1'>");
    QString rows;
    for (std::size_t i = 0; i < count; ++i) {
        const FunctionItem& item = items[i];
        if (!item.Checked || (item.ItemType == ftUDF && !udfsAllowed))
            continue;
        // Names and symbols are escaped, since an operator such as "less than" would otherwise be
        // read as the start of a tag.
        rows += QStringLiteral("<tr><td width='80%'><font face='Tahoma,sans-serif' size='1'>") +
                item.Name.toHtmlEscaped() + kCellEnd + narrow + item.Symbol.toHtmlEscaped() + kCellEnd + narrow +
                QString::number(item.Weight) + kCellEnd + narrow + QString::number(item.Arity) +
                QStringLiteral("</font></td></tr>");
    }
    return rows;
}

// Gives each model a table of its own: a header row, a row of five figures and a row with the
// model's text across all five columns. The selected model stands out by its background colour.
QString RunHTMLPage::modelHistoryTables(bool pTestingResults) const
{
    QString html;
    for (const std::shared_ptr<Model>& model : run_->RunModels()->NewEnum()) {
        html += QStringLiteral("<table width='100%' border='1' align='center' cellpadding=3 cellspacing=0 bgcolor='") +
                (model->Selected() ? QStringLiteral("#FFFFDD") : QStringLiteral("#FFFFFF")) + QStringLiteral("'>");
        // The header cells stand in a row of their own: outside one, the browser puts each on its own row.
        html += QStringLiteral("<tr>");
        for (const char* title :
             {"Generation", "Training Fitness", "Testing Fitness", "Training R-square", "Testing R-square"})
            html += QStringLiteral("<th><font face='Tahoma,sans-serif' size='1'>") + QLatin1String(title) +
                    QStringLiteral("</font></th>");
        html += QStringLiteral("</tr>");
        // The row is left with its third cell open, for testing fitness; both branches below must
        // begin with that cell's content and end the row.
        html += QStringLiteral("<tr>") + kCell + GenerationText(model->Generations()) + kCellEnd + kCell +
                ValueText(numberText(model->TrainingFitness())) + kCellEnd + kCell;
        if (pTestingResults) {
            html += ValueText(numberText(model->TestingFitness())) + kCellEnd + kCell +
                    FitnessText(numberText(model->TrainingRSquare())) + kCellEnd + kCell +
                    FitnessText(numberText(model->TestingRSquare())) + QStringLiteral("</font></td></tr>");
        } else {
            // Dashes fill the two testing columns, so the row keeps five cells and the training
            // R-square stays under its own title.
            html += kNone + kCellEnd + kCell + FitnessText(numberText(model->TrainingRSquare())) + kCellEnd + kCell +
                    kNone + QStringLiteral("</font></td></tr>");
        }
        // ToHtml goes in unescaped, so what it returns must already be valid inside a cell. The
        // span of 5 has to follow the number of titles above.
        html += QStringLiteral("<tr><td colspan='5'><font face='Courier,monospace' size='1'>") + model->ToHtml() +
                QStringLiteral("</font></td></tr></table><br>");
    }
    return html;
}

}  // namespace shell
