/*
 * Turns the current model of a run into a program in the language that an XML grammar describes. A
 * grammar has to be loaded with Init2 and a run set with Init or SetRun before code can be
 * generated. GenerateCode translates the genes once, derives the program's names from that text
 * and then puts header, declarations, gene lines, footer and helpers together from the grammar's
 * texts. The document, its path and the run are the state these steps share. A failed load is kept
 * as a text in lastError_, while a failure during generation is raised.
 */
#include "codeview/Grammar.h"

#include "GrammarErrors.h"
#include "GrammarText.h"
#include "LanguageRules.h"
#include "ProgramNames.h"

#include "objectmodel/FunctionSet.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "translator/FFBasic.h"

#include "datasets/IDataSet3.h"
#include "platform/ProgramFolder.h"
#include "runreaders/RunValue.h"
#include "utilities/IDictionary.h"
#include "utilities/XmlReading.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <set>

namespace codeview {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString loadErrorText(const QString& path, const QByteArray& bytes, qsizetype offset, const QString& reason,
                      bool parsed)
{
    int line = 0;
    QString source;
    if (parsed) {
        const qsizetype end = std::clamp<qsizetype>(offset, 0, bytes.size());
        line = static_cast<int>(bytes.left(end).count('\n')) + 1;
        // The search starts one byte before the offset, so an offset on a line feed counts to the
        // line which that line feed ends.
        const qsizetype start = bytes.lastIndexOf('\n', end - 1) + 1;
        qsizetype stop = bytes.indexOf('\n', end);
        if (stop < 0)
            stop = bytes.size();
        source = QString::fromUtf8(bytes.mid(start, stop - start)).remove(u'\r');
    }
    return QStringLiteral("The grammar for this language is not correctly built. ") + kCrLf + kCrLf +
           QStringLiteral("file: ") + path + kCrLf + kCrLf + QStringLiteral("line: ") + QString::number(line) + kCrLf +
           QStringLiteral("source: ") + source + kCrLf + QStringLiteral("error: ") + reason;
}

// The symbol codes the translator reads for the model: in a run with random constants the heads and
// tails with each placeholder resolved to its constant, without the constant domains.
std::optional<std::vector<int32_t>> translatorCodes(const Run& run, const Model& model)
{
    std::vector<int32_t> codes;
    switch (run.Algorithm()) {
    case atBasic:
    case atBasicWithDefFunctions:
        model.GetModel(codes);
        return codes;
    case atBasicRand:
    case atBasicRandWithDefFunctions:
        model.GetModelDCTransposedAndRemoved(codes);
        return codes;
    }
    // For another algorithm there are no codes, and geneExpressions then leaves the translator
    // out.
    return std::nullopt;
}

const QRegularExpression& terminalPattern(bool square)
{
    // Group 1 holds the column digits, which inputsUsed and withNames both read. The patterns are
    // static, so they are compiled once.
    static const QRegularExpression round(QStringLiteral("d\\((\\d+)\\)"));
    static const QRegularExpression squared(QStringLiteral("d\\[(\\d+)\\]"));
    return square ? squared : round;
}

// The input columns whose terminal text d(k) (or d[k]) the genes' text holds.
std::set<int32_t> inputsUsed(const QString& text, bool square, qsizetype inputs)
{
    std::set<int32_t> used;
    QRegularExpressionMatchIterator it = terminalPattern(square).globalMatch(text);
    while (it.hasNext()) {
        bool ok = false;
        const int column = it.next().captured(1).toInt(&ok);
        // A number too large for an int fails the conversion and one from the input count up has
        // no name, so both are passed over. The set holds each column once in ascending order,
        // which becomes the order of the input declarations.
        if (ok && column < inputs)
            used.insert(column);
    }
    return used;
}

// Every terminal text d(k) (or d[k]) of an input becomes d(name k), in one pass.
QString withNames(const QString& text, bool square, const QStringList& names)
{
    const QString open = square ? QStringLiteral("d[") : QStringLiteral("d(");
    const QString close = square ? QStringLiteral("]") : QStringLiteral(")");
    QString result;
    // The end of the part of the text that is already in the result. A match that is skipped
    // leaves it where it is, so that the next piece carries the skipped text along unchanged:
    // "d(0)+d(7)*d(1)" with the names a and b becomes "d(a)+d(7)*d(b)". Inserted names are not
    // searched again.
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = terminalPattern(square).globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        bool ok = false;
        const int column = match.captured(1).toInt(&ok);
        if (!ok || column >= names.size())
            continue;
        result += QStringView(text).mid(copied, match.capturedStart() - copied);
        result += open + names[column] + close;
        copied = match.capturedEnd();
    }
    return result + text.mid(copied);
}

// A random constant of the genes' text, g<gene>c<i> as the translator writes them; a user function
// of such a symbol is followed by its arguments.
const QRegularExpression& constantPattern()
{
    // At most nine digits per number keep both conversions to int in range. The word boundary
    // before the lookahead matters too: without it "g1c12(" would still match as "g1c1", by giving
    // up its last digit.
    static const QRegularExpression name(QStringLiteral("\\bg(\\d{1,9})c(\\d{1,9})\\b(?!\\()"));
    return name;
}

using ConstantKey = std::pair<int32_t, int32_t>;

// The random constants the genes' text names, in gene and index order.
std::set<ConstantKey> constantsUsed(const QString& text)
{
    std::set<ConstantKey> used;
    QRegularExpressionMatchIterator it = constantPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        used.emplace(match.captured(1).toInt(), match.captured(2).toInt());
    }
    return used;
}

// Every random constant of the text under its name in the program, in one pass.
QString withConstantNames(const QString& text, const std::map<ConstantKey, QString>& names)
{
    QString result;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = constantPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const auto found = names.find({match.captured(1).toInt(), match.captured(2).toInt()});
        // Cannot happen for names made from the same text, since programNames enters each constant
        // that constantsUsed finds there; a constant without an entry would keep its text.
        if (found == names.end())
            continue;
        result += QStringView(text).mid(copied, match.capturedStart() - copied);
        result += found->second;
        copied = match.capturedEnd();
    }
    return result + text.mid(copied);
}

// The proposal for a constant's name, spelled as in the genes' text: gene 1 and index 2 give g1c2.
// ProgramNames may still alter it where the name is taken.
QString constantName(int32_t gene, int32_t index)
{
    return QStringLiteral("g%1c%2").arg(gene).arg(index);
}

// A run parameter as a number; texts are read with "." as decimal point.
std::optional<double> parameterNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return value.toDouble();
    default:
        return platform::toDouble(value);
    }
}

// Raises instead of returning null, so the callers use the result without a check of their own.
std::shared_ptr<IDataSet3> trainingSet(const Run& run)
{
    std::shared_ptr<IDataSet3> training = run.GetDataSet(dsTrainingSet);
    if (!training)
        raiseGrammarError(91, QStringLiteral("The run has no training set."));
    return training;
}

// A declaration followed by a note of the text its name was made of, where that differs.
QString withNote(QString declaration, const QString& name, const QString& text, const LanguageRules& rules)
{
    QString note = commentText(text, rules.asciiSource);
    if (rules.unicodeEscapes)
        note = unicodeEscaped(note);
    // The note is put before the final CR LF, so that it ends with the declaration's line: "a\r\n"
    // with the mark "//" and the note "n" becomes "a // n\r\n". A declaration without that line
    // end gets no note, because the comment would swallow whatever the program has next on the
    // line.
    if (name != text && !rules.comment.isEmpty() && !note.isEmpty() && declaration.endsWith(kCrLf))
        declaration.insert(declaration.size() - kCrLf.size(), u' ' + rules.comment + u' ' + note);
    return declaration;
}

// A user function's body with its line ends as CR LF.
QString bodyText(QString body)
{
    // CR LF is first reduced to LF; replacing LF at once would turn an existing CR LF into CR CR
    // LF.
    return body.replace(kCrLf, QStringLiteral("\n")).replace(u'\n', kCrLf);
}

}  // namespace

// The variant of a grammar section chosen for the run's problem category. All three texts are
// empty when no variant fits.
struct Grammar::Section {
    QString text;
    QString presence;  // attribute 1: "yes" fills run parameters; for tempvar, marks the variant
    QString name;      // tempvar: attribute 2
};

// Run parameters are filled in the texts of "yes" variants only.
ParameterLookup Grammar::filling(const Section& section) const
{
    return section.presence == QLatin1String("yes") ? parameters() : ParameterLookup();
}

// The document starts out empty rather than absent, so a null document_ means that the last Init2
// failed.
Grammar::Grammar() : document_(std::make_unique<pugi::xml_document>()) {}

Grammar::~Grammar() = default;

// The name also picks the entry of languageRules, and "Javascript" decides how user functions are
// checked and written out, so a changed spelling in a grammar changes the generated code.
QString Grammar::LanguageName() const
{
    return document_ ? attributeTextAt(firstElement(*document_, "grammar"), 0) : QString();
}

QString Grammar::Comment() const
{
    return document_ ? elementText(firstElement(*document_, "commentmark")) : QString();
}

// Read from the third attribute of the root element, without a dot: FileName puts that in itself.
QString Grammar::Extension() const
{
    return document_ ? attributeTextAt(document_->document_element(), 2) : QString();
}

int32_t Grammar::HelpersCount() const
{
    if (!document_)
        raiseGrammarError(GrammarNotInitialised, QStringLiteral("Grammar not initialised."));
    const pugi::xml_node helpers = firstElement(*document_, "helpers");
    if (!helpers)
        raiseGrammarError(NodeMissing, QStringLiteral("Node is missing. helpers"));
    // This is the number written in the helpers element, not a count of its children, and it needs
    // no run. The texts that Helpers returns depend on the model, so their count can differ.
    return grammarWholeNumber(attributeTextAt(helpers, 2), std::numeric_limits<int32_t>::min());
}

void Grammar::Init(const QString& pGrammaPath, std::shared_ptr<Run> pRun)
{
    // Init2 does not raise when the file cannot be read or parsed, so the run is taken over even
    // if the grammar was refused.
    Init2(pGrammaPath);
    run_ = std::move(pRun);
}

void Grammar::Init2(const QString& pGrammaPath)
{
    // The old grammar goes first, so a failed load leaves none behind instead of the previous one.
    // valid_ tells how the load went; lastError_ is written on failure only and is not emptied by
    // a success.
    document_.reset();
    valid_ = false;
    path_ = pGrammaPath;

    QFile file(pGrammaPath);
    if (!file.open(QIODevice::ReadOnly)) {
        lastError_ = loadErrorText(pGrammaPath, {}, 0, file.errorString(), false);
        return;
    }
    const QByteArray bytes = file.readAll();
    // The new document stays local until it has passed every check, and only then becomes
    // document_.
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result = document->load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (!result) {
        lastError_ = loadErrorText(pGrammaPath, bytes, static_cast<qsizetype>(result.offset),
                                   QString::fromUtf8(result.description()), true);
        return;
    }
    // A grammar whose indent is out of bounds would make programs of any size.
    if (const pugi::xml_node indent = firstElement(*document, "indent")) {
        // An indent that is missing or is no number passes here. GenerateCode reads the text
        // again, with the same bounds of 0 and MaxIndent.
        const std::optional<int32_t> tabs = platform::toLong(QVariant(grammarText(indent)));
        if (tabs && (*tabs < 0 || *tabs > MaxIndent)) {
            lastError_ =
                loadErrorText(pGrammaPath, bytes, static_cast<qsizetype>(indent.offset_debug()),
                              QStringLiteral("The indent must be a whole number from 0 to %1.").arg(MaxIndent), true);
            return;
        }
    }
    document_ = std::move(document);
    valid_ = true;
}

// Changes the run without loading the grammar again, so one grammar can serve several runs in
// turn.
void Grammar::SetRun(std::shared_ptr<Run> pRun)
{
    run_ = std::move(pRun);
}

Run& Grammar::run() const
{
    if (!run_)
        raiseGrammarError(91, QStringLiteral("The grammar has no run."));
    return *run_;
}

QString Grammar::categoryCode() const
{
    IDictionary& parameters = *run().Parameters();
    if (!parameters.FindOrdinal(QStringLiteral("set_gen#ProblemCategory")))
        raiseGrammarError(RunNotReady, QStringLiteral("Run not ready. Problem Category is missing."));
    // A value that is no whole number is treated like an unknown category and gives an empty code.
    // Unless a variant has an empty category itself, section then settles on the default variant.
    switch (platform::toLong(parameters.Value().Value).value_or(-1)) {
    case 0:
    case 2:
        return QStringLiteral("FF");
    case 1:
        return QStringLiteral("CL");
    case 4:
        return QStringLiteral("LS");
    default:
        return {};
    }
}

// Finds the variant of a section for the run's category. A variant has its category in attribute 0
// and must have at least the given number of attributes; missingName is the name used in the error
// when the section is absent.
Grammar::Section Grammar::section(const char* name, const char* missingName, int attributes) const
{
    const bool constants = std::strcmp(name, "constants") == 0;
    pugi::xml_node start = firstElement(*document_, name);
    // Here the name is that of the enclosing element, whose children are the variants. For the
    // other sections the first element found is a variant already.
    if (constants)
        start = start.first_child();
    if (!start)
        raiseGrammarError(NodeMissing, QStringLiteral("Node is missing. ") + QLatin1String(missingName));

    const QString code = categoryCode();
    pugi::xml_node fallback;
    pugi::xml_node matched;
    // Siblings are taken as variants whatever their element name, so a grammar has to keep other
    // elements out from among them. The walk ends at the match: a default variant can stand in for
    // an empty match only if it comes before it.
    for (pugi::xml_node variant = start; variant; variant = variant.next_sibling()) {
        if (variant.type() != pugi::node_element || !attributeAt(variant, attributes - 1))
            raiseGrammarError(91, QStringLiteral("A variant of %1 lacks its attributes.").arg(QLatin1String(name)));
        const QString category = attributeTextAt(variant, 0);
        if (category == QLatin1String("default"))
            fallback = variant;
        if (category == code) {
            matched = variant;
            break;
        }
    }
    // A temporary variable's variant is present by its attribute 1, the others by their text.
    const bool matchedIsEmpty =
        std::strcmp(name, "tempvar") == 0 ? attributeTextAt(matched, 1).isEmpty() : elementText(matched).isEmpty();
    // With the category CL and a CL variant that has no text, the default variant is taken, if one
    // was met.
    const pugi::xml_node chosen = matched && !matchedIsEmpty ? matched : fallback;
    if (!chosen)
        return {};
    return Section{grammarText(chosen), attributeTextAt(chosen, 1), decodeGrammarText(attributeTextAt(chosen, 2))};
}

ParameterLookup Grammar::parameters() const
{
    // The lookup captures this, so it must not outlive the grammar. A key the run does not have
    // gives no value, while a key whose value is no number raises.
    return [this](const QString& key) -> std::optional<QString> {
        IDictionary& dictionary = *run().Parameters();
        if (!dictionary.FindOrdinal(key))
            return std::nullopt;
        // Both conditions lead to the error below when they fail: a value that does not convert,
        // and a number for which programNumber has no text.
        if (const std::optional<double> number = parameterNumber(dictionary.Value().Value))
            if (std::optional<QString> text = programNumber(*number))
                return text;
        raiseGrammarError(TypeMismatch,
                          QStringLiteral("Type mismatch. The run parameter %1 is not a number.").arg(key));
    };
}

// The names a program gives its function, its random constants and, with labels, its inputs, with
// the labels those were made of.
struct Grammar::Names {
    QString function;
    std::map<ConstantKey, QString> constants;
    QStringList inputs;
    QStringList labels;
};

// The names that the program makes are none of the grammar's own names, the language's reserved
// words, or the symbols of the user functions it may define or call: where one would be, the
// program's name takes a suffix.
Grammar::Names Grammar::programNames(const QString& genes, bool useLabels) const
{
    // Names are given out in order of precedence. The grammar's names and the user functions'
    // symbols are reserved first, then the constants are named and the function's name is
    // reserved, and the inputs come last. A label that would make a name already in use therefore
    // changes the input's name and not the other one.
    ProgramNames names(languageRules(LanguageName()));
    for (const QString& name : grammarNames(*document_, Comment()))
        names.reserve(name);
    for (const QString& symbol : userFunctionSymbols())
        names.reserve(symbol);
    Names result;
    for (const ConstantKey& constant : constantsUsed(genes))
        result.constants[constant] = names.take(constantName(constant.first, constant.second));
    result.function = FunctionName(useLabels);
    names.reserve(result.function);
    if (useLabels) {
        const std::shared_ptr<IDataSet3> training = trainingSet(run());
        for (int32_t k = 0; k < training->TerminalCount(); ++k)
            result.labels << training->GetLabel(k);
        result.inputs = names.inputNames(result.labels);
    }
    return result;
}

// Without labels the name is fixed and needs neither run nor training set. With labels both are
// required, and the output column's label is appended, so a label body of "Price_" gives
// qelModelPrice as long as no user function has that symbol.
QString Grammar::FunctionName(bool pUseLabels) const
{
    const QString name = QStringLiteral("qelModel");
    if (!pUseLabels)
        return name;
    const std::shared_ptr<IDataSet3> training = trainingSet(run());
    // The inputs have the label indexes 0 to TerminalCount() - 1, and the output column follows
    // them at TerminalCount().
    QString output = labelBody(training->GetLabel(training->TerminalCount())).left(ProgramNames::kNameLength);
    // Runs after the cut to kNameLength, since the cut itself can leave an underscore at the end.
    while (output.endsWith(u'_'))
        output.chop(1);
    // Only the user functions' symbols are in its way: the grammar's texts name it themselves.
    ProgramNames symbols(languageRules(LanguageName()));
    for (const QString& symbol : userFunctionSymbols())
        symbols.reserve(symbol);
    return symbols.take(name + output);
}

QString Grammar::FileName(bool pUseLabels) const
{
    const LanguageRules& rules = languageRules(LanguageName());
    // A unit name fixed by the language wins, then the function's name where the language ties the
    // file to it, else qelModel. Only the second case with labels needs a run.
    const QString name = !rules.unitName.isEmpty()      ? rules.unitName
                         : rules.fileNamedAfterFunction ? FunctionName(pUseLabels)
                                                        : QStringLiteral("qelModel");
    return name + u'.' + Extension();
}

// The value 1 selects square brackets for the terminals; GenerateCode treats any other number as
// round ones.
int32_t Grammar::parensType() const
{
    return grammarWholeNumber(grammarText(firstElement(*document_, "parenstype")), std::numeric_limits<int32_t>::min());
}

// Needs a loaded grammar and a run with a current model. The same square flag must go to
// geneExpressions and to both searches for terminals, because a pattern for the other bracket
// would find no inputs in the genes' text.
QString Grammar::GenerateCode(bool pUseLabels) const
{
    if (!document_)
        raiseGrammarError(GrammarNotInitialised, QStringLiteral("Grammar not initialised."));
    const QString indent(grammarWholeNumber(grammarText(firstElement(*document_, "indent")), 0, MaxIndent), u'\t');
    Run& r = run();
    const LanguageRules& rules = languageRules(LanguageName());
    const bool square = parensType() == 1;
    // Comes before the translation, so an unusable symbol raises before any code is made.
    checkUserFunctionSymbols(pUseLabels);
    // The names, the declarations and the gene lines all come from this one text, so the program
    // declares just those constants and inputs that its genes use.
    const QString genes = geneExpressions(square);
    const Names names = programNames(genes, pUseLabels);

    // With labels the program's function is named after the output column.
    std::vector<std::pair<QString, QString>> modelName;
    // Grammar texts spell the function qelModel, and this pair renames it in the opening text,
    // header and footer. Without labels the list stays empty and the texts keep the name.
    if (pUseLabels)
        modelName.emplace_back(QStringLiteral("qelModel"), names.function);

    const QString open = grammarText(firstElement(*document_, "open"));
    const Section header = section("header", "header", 2);
    QString code = replaceAll(open, modelName) + replaceAll(header.text, modelName, filling(header)) + kCrLf;
    if (pUseLabels)
        code += inputDeclarations(names, inputsUsed(genes, square, names.inputs.size()), rules) + kCrLf;

    const std::shared_ptr<Model> model = r.RunModels()->CurrentModel();
    const AlgorithmType algorithm = r.Algorithm();
    // The model's constants are read only when they are ready; declaring them earlier would mean
    // asking for values that are not there yet.
    if ((algorithm == atBasicRand || algorithm == atBasicRandWithDefFunctions) && model->RandomConstantsReady())
        code += constantDeclarations(names) + kCrLf;

    const Section tempvar = section("tempvar", "tempvars", 3);
    code += indent + tempvar.text + kCrLf;

    // Constants are renamed before inputs. An input named from its label could itself look like
    // g1c2, and in the other order it would be taken for a constant and renamed.
    const QString named = withConstantNames(genes, names.constants);
    QStringList lines = (pUseLabels ? withNames(named, square, names.inputs) : named).split(kCrLf);
    // For an empty text the split gives a single empty entry, so this leaves no line and the loop
    // below writes no gene.
    lines.removeLast();  // the text after the last line end
    const QString linking = linkingText(tempvar.name);
    const QString endline = grammarText(firstElement(*document_, "endline"));
    // The first gene is assigned to the temporary variable and the later ones are linked to it.
    // With the variable t and the linking text "t +=", two genes a and b give "t =  a" and "t +=
    // b", each followed by endline. No line end is added here, so endline has to bring it.
    for (qsizetype g = 0; g < lines.size(); ++g)
        code += indent + (g == 0 ? tempvar.name + QStringLiteral(" =  ") : linking + u' ') + lines[g] + endline;

    const Section footer = section("footer", "footer", 2);
    // A footer may spell the placeholder for the temporary variable in either way.
    std::vector<std::pair<QString, QString>> footerNames{{QStringLiteral("{tempvarname}"), tempvar.name},
                                                         {QStringLiteral("#tempvarname#"), tempvar.name}};
    footerNames.insert(footerNames.end(), modelName.begin(), modelName.end());
    code += indent + replaceAll(footer.text, footerNames, filling(footer));

    for (const QString& helper : Helpers())
        code += kCrLf + kCrLf + helper;
    code += grammarText(firstElement(*document_, "close"));
    // Done on the finished code, so the tabs in the grammar's texts and in the helpers change
    // along with the indent: three tabs become six blanks.
    if (rules.tabsAsBlanks)
        code.replace(u'\t', QStringLiteral("  "));
    return code;
}

QString Grammar::geneExpressions(bool square) const
{
    Run& r = run();
    const std::shared_ptr<Model> model = r.RunModels()->CurrentModel();
    QString text;
    if (const std::optional<std::vector<int32_t>> codes = translatorCodes(r, *model)) {
        Pelgrane::FFBasic translator;
        // The translator receives the grammar's path and not the loaded document, so the file at
        // path_ matters beyond Init2.
        text = translator.Parse2(*codes, r.Path().toStdString(), path_.toStdString(),
                                 square ? Pelgrane::Rect : Pelgrane::Round);
    }
    return decodeGrammarText(text);
}

QStringList Grammar::userFunctionSymbols() const
{
    QStringList symbols;
    // Takes the checked user functions whether or not the model uses them, so their symbols are
    // kept free of the program's names. checkUserFunctionSymbols looks at those in the model only.
    for (const FunctionItem& item : run().FunctionSet()->FunctionItems())
        if ((item.ItemType == ftDDF || item.ItemType == ftUDF) && item.Checked)
            symbols << item.Symbol;
    return symbols;
}

// A program calls a user function by its symbol; outside JavaScript it must be a plain name. Without
// labels the program's function is qelModel, which scoring calls: no user function may take it.
void Grammar::checkUserFunctionSymbols(bool useLabels) const
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    const QString language = LanguageName();
    const Qt::CaseSensitivity sensitivity =
        languageRules(language).ignoresCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString function = FunctionName(false);
    Run& r = run();
    const Model& model = *r.RunModels()->CurrentModel();
    for (const FunctionItem& item : r.FunctionSet()->FunctionItems()) {
        // A function that is unchecked or that the model does not contain is not called by the
        // program, so its symbol may have any form.
        if ((item.ItemType != ftDDF && item.ItemType != ftUDF) || !item.Checked || !model.Contains(item.Index))
            continue;
        if (language != QLatin1String("Javascript") && !plainName.match(item.Symbol).hasMatch())
            raiseGrammarError(InvalidArgument, QStringLiteral("The symbol of a user function is not a name in ") +
                                                   commentText(language) + u'.');
        // In a language that ignores case, QELMODEL clashes as well. With labels the test is not
        // needed, since FunctionName then avoids the user functions' symbols by itself.
        if (!useLabels && item.Symbol.compare(function, sensitivity) == 0)
            raiseGrammarError(InvalidArgument,
                              QStringLiteral("The symbol of a user function is the name of the program's function, ") +
                                  function + u'.');
    }
}

QString Grammar::inputDeclarations(const Names& names, const std::set<int32_t>& used, const LanguageRules& rules) const
{
    const Section constants = section("constants", "constant", 2);
    QString text;
    // The columns were filtered by inputsUsed against the size of names.inputs, which keeps the
    // subscript into it in range. A template "{labelname}={labelindex};" gives "Age=3;" for input
    // 3 with the name Age.
    for (const int32_t k : used) {
        const std::vector<std::pair<QString, QString>> placeholders{
            {QStringLiteral("{labelname}"), names.inputs[k]}, {QStringLiteral("{labelindex}"), QString::number(k)}};
        text += withNote(replaceAll(constants.text, placeholders, filling(constants)), names.inputs[k], names.labels[k],
                         rules);
    }
    return text;
}

QString Grammar::constantDeclarations(const Names& names) const
{
    const pugi::xml_node declaration = firstElement(*document_, "constant");
    if (!declaration)
        raiseGrammarError(NodeMissing, QStringLiteral("Node is missing. constant"));
    // The template's own {CRLF} marks are dropped because the loop ends each declaration with a
    // line end itself; keeping them would double it.
    const QString templateText = decodeGrammarText(elementText(declaration).remove(QStringLiteral("{CRLF}")));

    // The constants the genes use, under their names, values in their shortest exact text.
    const Model& model = *run().RunModels()->CurrentModel();
    QString text;
    for (const auto& [constant, name] : names.constants) {
        // The text counts genes from 1 and the model from 0, while constant codes run downwards
        // from FirstConstant. So g1c2 is read from gene 0 with the code FirstConstant - 2.
        const std::optional<QString> value = programNumber(
            model.GetRandomConstantValue(constant.first - 1, SymbolCode::FirstConstant - constant.second));
        if (!value)
            raiseGrammarError(TypeMismatch,
                              QStringLiteral("Type mismatch. A random constant of the model is not a number."));
        // Here {labelindex} stands for the constant's value, unlike in inputDeclarations, where it
        // is the column number.
        text += replaceAll(templateText,
                           {{QStringLiteral("{labelname}"), name}, {QStringLiteral("{labelindex}"), *value}}) +
                kCrLf;
    }
    return text;
}

// Returns what stands before each gene after the first. The entry whose attribute 1 equals the
// model's linking symbol supplies the template in attribute 3: for "+" and the variable t,
// "{tempvarname} {symbol}=" becomes "t +=". Without such an entry the result is empty.
QString Grammar::linkingText(const QString& tempVarName) const
{
    pugi::xml_node function = firstElement(*document_, "function");
    if (!function)
        raiseGrammarError(NodeMissing, QStringLiteral("Node is missing. function"));
    const QString symbol = run().RunModels()->CurrentModel()->LinkingFunction();
    for (; function; function = function.next_sibling()) {
        if (attributeTextAt(function, 1) == symbol)
            return replaceAll(decodeGrammarText(attributeTextAt(function, 3)),
                              {{QStringLiteral("{symbol}"), symbol}, {QStringLiteral("{tempvarname}"), tempVarName}});
    }
    return {};
}

// Collects one text for each checked function that the model contains, in the order of the
// function set. Functions for which no text is found are left out, so the list can be shorter than
// the number of functions used.
QStringList Grammar::Helpers() const
{
    QStringList helpers;
    if (!document_)
        raiseGrammarError(GrammarNotInitialised, QStringLiteral("Grammar not initialised."));
    Run& r = run();
    const Model& model = *r.RunModels()->CurrentModel();
    const QString language = LanguageName();
    const bool javascript = language == QLatin1String("Javascript");
    const QString mark = grammarText(firstElement(*document_, "commentmark"));
    for (const FunctionItem& item : r.FunctionSet()->FunctionItems()) {
        if (!item.Checked || !model.Contains(item.Index))
            continue;
        QString text;
        switch (item.ItemType) {
        case ftNative: {
            // A grammar without a single helper element raises as soon as the model uses a native
            // function. If there are helpers but none has the symbol, the text stays empty and
            // nothing is added.
            pugi::xml_node helper = firstElement(*document_, "helper");
            if (!helper)
                raiseGrammarError(NodeMissing, QStringLiteral("Node is missing. helper"));
            for (; helper; helper = helper.next_sibling())
                if (attributeTextAt(helper, 0) == item.Symbol) {
                    text = grammarText(helper);
                    break;
                }
            break;
        }
        case ftDDF:
            // JavaScript gets the definition itself, built from the stored parameter list and
            // body. For other languages the body is not translated, so comment lines ask the
            // reader to add the function by hand.
            text = javascript
                       ? QStringLiteral("function ") + item.Symbol + item.ParameterList + kCrLf + bodyText(item.Body)
                       : mark + QStringLiteral("Add a DDF with the name ") + commentText(item.Symbol) +
                             QStringLiteral(" in ") + commentText(language) + kCrLf + mark +
                             QStringLiteral("and a parameter list equivalent to ") + commentText(item.ParameterList);
            break;
        case ftUDF:
            // A UDF gets an empty parameter list, where a DDF brings its own.
            text = javascript
                       ? QStringLiteral("function ") + item.Symbol + QStringLiteral("()") + kCrLf + bodyText(item.Body)
                       : mark + QStringLiteral("Add a UDF with the name ") + commentText(item.Symbol) +
                             QStringLiteral(" in ") + commentText(language);
            break;
        default:
            break;
        }
        if (!text.isEmpty())
            helpers << text;
    }
    return helpers;
}

// Gives absolute paths ordered by file name. A folder that does not exist or has no matching file
// gives an empty list and no error.
QStringList grammarFiles(const QString& folder)
{
    const QDir dir(folder);
    QStringList files;
    for (const QString& name : dir.entryList({QStringLiteral("*grm.xml")}, QDir::Files, QDir::Name))
        files << dir.absoluteFilePath(name);
    return files;
}

QStringList grammarFiles()
{
    // Looks in the grammars folder at the place that platform::programFile resolves.
    return grammarFiles(platform::programFile(QStringLiteral("grammars")));
}

}  // namespace codeview
