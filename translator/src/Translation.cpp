/*
 * Translates a chromosome into lines of expression text, by way of either a text grammar or a run
 * file. Both paths settle the shape and build the symbol table first, then check the model, and
 * hand ordinals to writeGenes, which runs one GeneWriter over the genes. With a text grammar the
 * model already consists of ordinals; with a run file its codes are looked up. Both run inside
 * guarded, and failures are raised with the numbers of the given flavor.
 */
#include "Translation.h"

#include "GeneWriter.h"
#include "RunFunctions.h"
#include "RunShape.h"
#include "SymbolTable.h"
#include "TextGrammar.h"

#include <algorithm>
#include <new>
#include <vector>

namespace Pelgrane {

namespace {

// Constant i is written as -50000 - i. GeneWriter::leafText counts down from the same number, so
// the two must change together.
constexpr int32_t FirstConstantReference = -50000;

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Runs a translation step; memory that cannot be had becomes the class's out-of-memory error.
template <typename Step>
QString guarded(const Flavor& flavor, Step&& step)
{
    // Only bad_alloc is caught here; errors already raised by the step pass through with their own
    // number.
    try {
        return step();
    } catch (const std::bad_alloc&) {
        raise(flavor, Failure::OutOfMemory);
    }
}

// One line per gene, each ended by CR LF.
QString writeGenes(const Flavor& flavor, const SymbolTable& table, const RunShape& shape,
                   std::span<const int32_t> ordinals, ParensEnum parens)
{
    GeneWriter writer(table, shape, GeneWriter::Style{parens, flavor.constantsNamedByGene});
    QString text;
    const size_t geneLength = static_cast<size_t>(shape.geneLength());
    for (int32_t g = 0; g < shape.genes; ++g) {
        // The span must hold genes x geneLength ordinals, which both callers make sure of. With
        // genes of 7 codes, gene 1 starts at ordinal 7.
        const std::optional<QString> line =
            writer.write(ordinals.subspan(static_cast<size_t>(g) * geneLength, geneLength), g);
        if (!line)
            raise(flavor, Failure::InvalidModel);
        text += *line;
        text += QStringLiteral("\r\n");
    }
    return text;
}

// The symbol table of a text-grammar translation: the functions of `funcArity` with the records of
// their symbol characters, the user functions named by the records of that kind, the terminals.
SymbolTable textGrammarTable(const Flavor& flavor, const ParseSettings& settings, const QString& funcArity,
                             const std::vector<TextGrammarRecord>& records)
{
    SymbolTable table;
    for (int32_t i = 0; i < settings[FunctionCount]; ++i) {
        // Each function takes two characters, its symbol and its arity digit: in "+2*2" function 1
        // is "*" with arity 2. The caller must have run aritiesFit, or these positions may not
        // exist.
        const QChar symbol = funcArity[2 * i];
        // The first fitting record wins. A user-function record with the same character is passed
        // over.
        const auto record = std::find_if(records.begin(), records.end(), [&](const TextGrammarRecord& r) {
            return r.symbol == symbol &&
                   (r.kind == TextGrammarRecord::FunctionTemplate || r.kind == TextGrammarRecord::DefinedFunctionName);
        });
        if (record == records.end())
            raise(flavor, Failure::InvalidGrammar);
        SymbolEntry entry;
        entry.arity = funcArity[2 * i + 1].digitValue();
        if (record->kind == TextGrammarRecord::FunctionTemplate) {
            entry.symbol = QString(symbol);
            entry.templateText = record->word;
            entry.itemType = NativeEntry;
        } else {
            entry.symbol = record->word;
            entry.itemType = DefinedEntry;
        }
        // The code equals the ordinal the entry is about to get, as it does for the user functions
        // below.
        entry.code = i + 1;
        table.addFunction(std::move(entry));
    }
    auto user = records.begin();
    for (int32_t j = 0; j < settings[UDFCount]; ++j, ++user) {
        // The search goes on after the record used last, so user function j gets the j-th record
        // of that kind. Records beyond the count are left unused.
        user = std::find_if(user, records.end(),
                            [](const TextGrammarRecord& r) { return r.kind == TextGrammarRecord::UserFunctionName; });
        if (user == records.end())
            raise(flavor, Failure::InvalidGrammar);
        table.addUserFunction(settings[FunctionCount] + 1 + j, user->word);
    }
    table.addTerminals(settings[TerminalCount]);
    return table;
}

// Whether every function of `funcArity` has an arity digit from 1 to the largest arity.
bool aritiesFit(const QString& funcArity, int32_t functions, int32_t maxArity)
{
    // Characters after the last pair are allowed.
    if (funcArity.size() < 2 * qsizetype{functions})
        return false;
    for (int32_t i = 0; i < functions; ++i) {
        // digitValue gives -1 for a character that is not a digit, so the range test refuses it
        // too.
        const int arity = funcArity[2 * i + 1].digitValue();
        if (arity < 1 || arity > maxArity)
            return false;
    }
    return true;
}

}  // namespace

QString parseWithTextGrammar(const Flavor& flavor, const ParseSettings& settings, std::span<const int32_t> model,
                             std::string_view funcArity, std::string_view grammarPath, ParensEnum parens)
{
    return guarded(flavor, [&] {
        const std::optional<RunShape> shape =
            RunShape::make(settings[GenesCount], settings[Head], settings[MaxArity], settings[MinArity]);
        const int32_t functions = settings[FunctionCount], users = settings[UDFCount],
                      terminals = settings[TerminalCount];
        const int64_t symbols = int64_t{functions} + users + terminals;
        const QString arities = fromUtf8(funcArity);
        // The counts are tested before aritiesFit runs. Arities are held to the MaxArity setting
        // because the tail was derived from it.
        if (!shape || functions < 0 || users < 0 || terminals < 0 || symbols > SymbolTable::Capacity ||
            !aritiesFit(arities, functions, settings[MaxArity]))
            raise(flavor, Failure::InvalidModel);

        const std::optional<std::vector<TextGrammarRecord>> records = readTextGrammar(fromUtf8(grammarPath));
        if (!records)
            raise(flavor, Failure::InvalidGrammar);
        const SymbolTable table = textGrammarTable(flavor, settings, arities, *records);

        // Each code must be an ordinal of the table, so constant references are refused on this
        // path. The grammar has been read by now, and its errors come before those of the model.
        if (model.size() != static_cast<size_t>(shape->chromosomeLength) ||
            std::any_of(model.begin(), model.end(), [&](int32_t code) { return code < 1 || code > symbols; }))
            raise(flavor, Failure::InvalidModel);
        return writeGenes(flavor, table, *shape, model, parens);
    });
}

QString parseWithRunFile(const Flavor& flavor, std::span<const int32_t> model, std::string_view runPath,
                         std::string_view grammarPath, ParensEnum parens)
{
    return guarded(flavor, [&] {
        const RunFunctions run = readRunFunctions(flavor, fromUtf8(runPath), fromUtf8(grammarPath));
        // The largest arity comes from the selected functions, not from a setting of the run.
        const std::optional<RunShape> shape = RunShape::make(run.genes, run.head, run.table.maxArity());
        if (!shape)
            raise(flavor, Failure::InvalidModel);

        // A gene of the input: head and tail, then the constant domain when the class takes it.
        const size_t geneLength = static_cast<size_t>(shape->geneLength());
        // With head 2 and arity 2 the tail is 3, so a gene takes 5 codes, or 8 with its constant
        // domain.
        const size_t inputGeneLength =
            geneLength + (flavor.genesCarryConstantDomain ? static_cast<size_t>(shape->tail) : 0);
        if (model.size() != inputGeneLength * static_cast<size_t>(shape->genes))
            raise(flavor, Failure::InvalidModel);

        std::vector<int32_t> ordinals;
        ordinals.reserve(static_cast<size_t>(shape->chromosomeLength));
        for (size_t start = 0; start < model.size(); start += inputGeneLength) {
            // Only head and tail are looked at; the codes of a constant domain are passed over
            // unchecked. The length test above keeps each slice inside the model.
            for (const int32_t code : model.subspan(start, geneLength)) {
                // The table is asked first, and only a code it does not know can count as a
                // constant reference. A code such as -40000 is neither and makes the model
                // invalid.
                if (const std::optional<int32_t> ordinal = run.table.ordinalOf(code))
                    ordinals.push_back(*ordinal);
                else if (code <= FirstConstantReference)
                    ordinals.push_back(code);
                else
                    raise(flavor, Failure::InvalidModel);
            }
        }
        return writeGenes(flavor, run.table, *shape, ordinals, parens);
    });
}

}  // namespace Pelgrane
