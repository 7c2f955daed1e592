/*
 * Pairs each tag of the RUN block with two functions, one that turns a member of the old run into
 * text and one that parses text back into it. The table serves both directions: a writer goes
 * through all() and picks the rows of a block, and a reader can look up a row with find() and call
 * its read function. Numbers and booleans go through shared converters, so most rows differ only
 * in the member they touch. Nothing here keeps state between calls; the values live in the clsRun
 * passed in.
 */
#include "RunTags.h"

#include "VbConversions.h"
#include "clsFileParser.h"
#include "clsRun.h"

#include <QDate>
#include <QLocale>

namespace runtags {

namespace {

using hollowmere::booleanToText;
using hollowmere::doubleToText;
using hollowmere::textToBoolean;
using hollowmere::textToLong;

// QString::number ignores the locale and puts in no group separators, so 1000 generations are
// written as "1000" on every system.
QString whole(std::int32_t value)
{
    return QString::number(value);
}

// Decimal members are read through the parser's own conversion, so a change in how decimals are
// read belongs there. The conversion runs before the setter is called, so a value that raises
// leaves the member as it was.
double decimal(const QString& value)
{
    return clsFileParser::TextToDouble(value);
}

// An R-square that the old program could not compute was written as "-1,#IND" or, under a ".",
// "-1.#IND": both read as -1.
double rSquare(const QString& value)
{
    // The markers are matched as whole strings, ahead of the number parse. The -1 is then held
    // like any other value, so a later save writes it as a plain number and not as the marker.
    if (value == u"-1,#IND" || value == u"-1.#IND")
        return -1.0;
    return decimal(value);
}

// LASTSAVED writes this instead of the date held in the run, so a file bears the day of its save
// while the run's own value stays unchanged. The short form follows the default locale: the same
// day may be written day first on one machine and month first on another.
QString today()
{
    return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
}

// One-letter names for the blocks keep the second column of the table narrow.
constexpr Block A = Block::Attr;
constexpr Block G = Block::Gops;
constexpr Block S = Block::State;
constexpr Block E = Block::Evolved;
constexpr Block I = Block::Id;

// Row order is file order: the writer filters by block and keeps the order it finds, so moving a
// row within its block changes the saved file, while the order of the blocks comes from the
// writer. Names must be unique, because find() stops at the first match. The lambdas capture
// nothing, which lets them convert to the plain function pointers of RunTag. The two functions of
// a row must change together: FUNCSET and KARVA, for example, escape on writing and unescape on
// reading.
const RunTag kTags[] = {
    {"GENERATIONS", A, [](const clsRun& r) { return whole(r.Geracoes()); },
     [](clsRun& r, const QString& v) { r.SetGeracoes(textToLong(v)); }},
    {"CHROMOSOMES", A, [](const clsRun& r) { return whole(r.Cromossomas()); },
     [](clsRun& r, const QString& v) { r.SetCromossomas(textToLong(v)); }},
    {"FUNCSET", A, [](const clsRun& r) { return clsFileParser::EscapeSymbols(r.FunctionSet()); },
     [](clsRun& r, const QString& v) { r.SetFunctionSet(clsFileParser::UnescapeSymbols(v)); }},
    {"GENES", A, [](const clsRun& r) { return whole(r.Genes()); },
     [](clsRun& r, const QString& v) { r.SetGenes(textToLong(v)); }},
    {"HEAD", A, [](const clsRun& r) { return whole(r.Head()); },
     [](clsRun& r, const QString& v) { r.SetHead(textToLong(v)); }},
    {"LFUNCTION", A, [](const clsRun& r) { return r.LinkingFunction(); },
     [](clsRun& r, const QString& v) { r.SetLinkingFunction(v); }},
    {"CATEGORY", A, [](const clsRun& r) { return r.Category_toString(); },
     [](clsRun& r, const QString& v) { r.SetCategory_fromString(v); }},
    {"ERRTYPE", A, [](const clsRun& r) { return r.ErrorType_toString(); },
     [](clsRun& r, const QString& v) { r.SetErrorType_fromString(v); }},
    {"PRECISION", A, [](const clsRun& r) { return doubleToText(r.Precision()); },
     [](clsRun& r, const QString& v) { r.SetPrecision(decimal(v)); }},
    {"SELRANGE", A, [](const clsRun& r) { return doubleToText(r.SelectionRange()); },
     [](clsRun& r, const QString& v) { r.SetSelectionRange(decimal(v)); }},
    {"THRESHOLD", A, [](const clsRun& r) { return doubleToText(r.ClassThreshold()); },
     [](clsRun& r, const QString& v) { r.SetClassThreshold(decimal(v)); }},
    {"TERMINALS", A, [](const clsRun& r) { return whole(r.NumeroTerminais()); },
     [](clsRun& r, const QString& v) { r.SetNumeroTerminais(textToLong(v)); }},
    {"NUMRESTRAIN", A, [](const clsRun& r) { return whole(r.NumeroResultadosExp()); },
     [](clsRun& r, const QString& v) { r.SetNumeroResultadosExp(textToLong(v)); }},
    {"NUMRESTRAINDISP", A, [](const clsRun& r) { return whole(r.TrainingNumeroValoresFicheiro()); },
     [](clsRun& r, const QString& v) { r.SetTrainingNumeroValoresFicheiro(textToLong(v)); }},
    {"NUMRESTEST", A, [](const clsRun& r) { return whole(r.NumeroResultadosValidar()); },
     [](clsRun& r, const QString& v) { r.SetNumeroResultadosValidar(textToLong(v)); }},

    {"MUTATION", G, [](const clsRun& r) { return doubleToText(r.Mutation()); },
     [](clsRun& r, const QString& v) { r.SetMutation(decimal(v)); }},
    {"ONEPREC", G, [](const clsRun& r) { return doubleToText(r.OnePointRec()); },
     [](clsRun& r, const QString& v) { r.SetOnePointRec(decimal(v)); }},
    {"TWOPREC", G, [](const clsRun& r) { return doubleToText(r.TwoPointRec()); },
     [](clsRun& r, const QString& v) { r.SetTwoPointRec(decimal(v)); }},
    {"GENREC", G, [](const clsRun& r) { return doubleToText(r.GeneRec()); },
     [](clsRun& r, const QString& v) { r.SetGeneRec(decimal(v)); }},
    {"GENETR", G, [](const clsRun& r) { return doubleToText(r.GeneTransp()); },
     [](clsRun& r, const QString& v) { r.SetGeneTransp(decimal(v)); }},
    {"IS", G, [](const clsRun& r) { return doubleToText(r.ISTranspRate()); },
     [](clsRun& r, const QString& v) { r.SetISTranspRate(decimal(v)); }},
    {"NIS", G, [](const clsRun& r) { return whole(r.NumISElem()); },
     [](clsRun& r, const QString& v) { r.SetNumISElem(textToLong(v)); }},
    {"EIS", G, [](const clsRun& r) { return r.ISElements(); }, [](clsRun& r, const QString& v) { r.SetISElements(v); }},
    {"RIS", G, [](const clsRun& r) { return doubleToText(r.RISTranspRate()); },
     [](clsRun& r, const QString& v) { r.SetRISTranspRate(decimal(v)); }},
    {"NRIS", G, [](const clsRun& r) { return whole(r.NumRISElem()); },
     [](clsRun& r, const QString& v) { r.SetNumRISElem(textToLong(v)); }},
    {"ERIS", G, [](const clsRun& r) { return r.RISElements(); },
     [](clsRun& r, const QString& v) { r.SetRISElements(v); }},

    {"TRAINFILEPATH", S, [](const clsRun& r) { return r.TrainPathFile(); },
     [](clsRun& r, const QString& v) { r.SetTrainPathFile(v); }},
    {"TESTFILEPATH", S, [](const clsRun& r) { return r.ValPathFile(); },
     [](clsRun& r, const QString& v) { r.SetValPathFile(v); }},
    {"SEPCHAR", S, [](const clsRun& r) { return whole(r.Separador()); },
     [](clsRun& r, const QString& v) { r.SetSeparador(textToLong(v)); }},
    {"STOPCONDINDEX", S, [](const clsRun& r) { return whole(r.StopConditionIndex()); },
     [](clsRun& r, const QString& v) { r.SetStopConditionIndex(textToLong(v)); }},
    {"STOPCONDVALUE", S, [](const clsRun& r) { return doubleToText(r.StopConditionValue()); },
     [](clsRun& r, const QString& v) { r.SetStopConditionValue(decimal(v)); }},
    {"SHOWINTERACTIVE", S, [](const clsRun& r) { return booleanToText(r.ShowInteractive()); },
     [](clsRun& r, const QString& v) { r.SetShowInteractive(textToBoolean(v)); }},
    {"SHOWFULLERRORS", S, [](const clsRun& r) { return booleanToText(r.ShowFullErrors()); },
     [](clsRun& r, const QString& v) { r.SetShowFullErrors(textToBoolean(v)); }},
    {"FIELDNAMES", S, [](const clsRun& r) { return r.FieldNames(); },
     [](clsRun& r, const QString& v) {
         // No row of the table stores whether names exist, so the flag is derived from the text:
         // an empty FIELDNAMES clears it, any other text sets it.
         r.SetFieldNames(v);
         r.SetFieldNamesExistem(!v.isEmpty());
     }},

    {"KARVA", E, [](const clsRun& r) { return clsFileParser::EscapeSymbols(r.Karva()); },
     [](clsRun& r, const QString& v) { r.SetKarva(clsFileParser::UnescapeSymbols(v)); }},
    {"TRNBESTFIT", E, [](const clsRun& r) { return doubleToText(r.BestFitnessRun()); },
     [](clsRun& r, const QString& v) { r.SetBestFitnessRun(decimal(v)); }},
    {"TRNMAXFIT", E, [](const clsRun& r) { return doubleToText(r.MaxFitnessRun()); },
     [](clsRun& r, const QString& v) { r.SetMaxFitnessRun(decimal(v)); }},
    {"TRNRSQ", E, [](const clsRun& r) { return doubleToText(r.rsQuareRun()); },
     [](clsRun& r, const QString& v) { r.SetrsQuareRun(rSquare(v)); }},
    {"TESTBESTFIT", E, [](const clsRun& r) { return doubleToText(r.BestFitnessVal()); },
     [](clsRun& r, const QString& v) { r.SetBestFitnessVal(decimal(v)); }},
    {"TESTMAXFIT", E, [](const clsRun& r) { return doubleToText(r.MaxFitnessVal()); },
     [](clsRun& r, const QString& v) { r.SetMaxFitnessVal(decimal(v)); }},
    {"TESTRSQ", E, [](const clsRun& r) { return doubleToText(r.RsquareVal()); },
     [](clsRun& r, const QString& v) { r.SetRsquareVal(rSquare(v)); }},
    {"EVOLHISTORY", E, [](const clsRun& r) { return r.EvolveHistory(); },
     [](clsRun& r, const QString& v) { r.SetEvolveHistory(v); }},

    {"AUTHOR", I, [](const clsRun& r) { return r.Author_Serialize(); },
     [](clsRun& r, const QString& v) { r.SetAuthor(v); }},
    {"LASTSAVED", I, [](const clsRun&) { return today(); }, [](clsRun& r, const QString& v) { r.SetLastSaved(v); }},
    {"COMMENTS", I, [](const clsRun& r) { return r.Comments_Serialize(); },
     [](clsRun& r, const QString& v) { r.SetComments(v); }},
};

}  // namespace

// A view of the static table, not a copy, so it stays valid for the life of the program.
std::span<const RunTag> all()
{
    return kTags;
}

// The pointer refers to the row in the table itself: the caller does not own it, and must test it
// for nullptr before calling read or write.
const RunTag* find(const QString& name)
{
    // The whole name has to match, case included: "IS" does not find the NIS, RIS or ERIS rows,
    // and "genes" finds nothing.
    for (const RunTag& tag : kTags)
        if (name == QLatin1String(tag.name))
            return &tag;
    return nullptr;
}

}  // namespace runtags
