/*
 * Turns the two input files into engine state. ReadInitFile takes its values in a fixed order
 * through a TokenReader, writes them straight into the global settings and symbol tables, checks
 * them, and builds the function entries only once everything fits. ReadDataFile relies on the
 * sample and terminal counts stored that way to size the matrix and to know how many numbers to
 * take. The reader records a failure instead of stopping, so a group of values is read in one go
 * and failed() is asked afterwards.
 */
#include "HarnessFiles.h"

#include "DiagnosticDumps.h"
#include "EngineState.h"
#include "NativeFunctions.h"

#include <charconv>
#include <fstream>
#include <string>

namespace engine {

namespace {

// Native entries carry their own number, below NativeFunctionCount, in the same field, so the
// codes of user functions cannot meet them.
constexpr Long FirstUserFunctionCode = 2000;

// The tokens of a text file, each read whole; a value that is missing or not what it should be
// marks the reader failed.
class TokenReader {
public:
    explicit TokenReader(std::istream& in) : in_(in) {}

    bool failed() const { return failed_; }

    // A value followed by its label.
    Long whole() { return parsed<Long>(value()); }
    double real() { return parsed<double>(value()); }
    char character()
    {
        const std::string token = value();
        check(token.size() == 1);
        return token.empty() ? '\0' : token[0];
    }
    std::string word() { return value(); }

    // A bare number, as in "data.txt".
    double number()
    {
        std::string token;
        in_ >> token;
        return parsed<double>(token);
    }

private:
    // A label is exactly one word: the second word of a longer one would be taken as the next
    // value.
    std::string value()
    {
        std::string token;
        check(static_cast<bool>(in_ >> token));
        std::string label;
        in_ >> label;  // the last label of a file may be missing
        // Only failbit is cleared, which forgives a missing last label; eofbit stays, so asking
        // for a further value at the end of the file still fails.
        in_.clear(in_.rdstate() & ~std::ios::failbit);
        return token;
    }
    // The whole token as a number.
    template <typename Number>
    Number parsed(const std::string& token)
    {
        Number number{};
        // from_chars stops at the first character that does not belong: reading 3.5 as a Long ends
        // at the point, short of the token's end, and the token is refused. When nothing can be
        // converted, or the value overflows, number stays 0.
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), number);
        check(!token.empty() && error == std::errc() && end == token.data() + token.size());
        return number;
    }
    void check(bool ok)
    {
        if (!ok)
            failed_ = true;
    }

    std::istream& in_;
    bool failed_ = false;
};

// Whether the values read fit the engine's arrays and tables, and function entry k, built-in
// function k, has an arity between the two arities read.
bool FitsTheDriver()
{
    const RunSettings& s = state.settings;
    const SymbolTables& t = state.symbols;
    if (!WithinEngineLimits() || s.Head < 1 || s.nTerminals < 1 || s.nSamples < 1 || t.minArity < 1 ||
        t.maxArity > MaxArity || t.minArity > t.maxArity || t.nFunctions < 1 || t.nFunctions > NativeFunctionCount ||
        t.nUDFs < 0 || t.nUDFs > MaxUserFunctions)
        return false;
    // Entries 0 to 5 take two arguments and entry 6 takes one, so a run with 7 functions needs a
    // minimum arity of 1.
    for (Long k = 0; k < t.nFunctions; ++k)
        if (NativeFunctionArity(k) < t.minArity || NativeFunctionArity(k) > t.maxArity)
            return false;
    // At least one run is required because the success rate divides by runs; a generation limit of
    // 0 is accepted.
    if constexpr (WithConstants)
        return consoleDriver.runs >= 1 && consoleDriver.generations >= 0 && (s.NCtype == 'F' || s.NCtype == 'I');
    return true;
}

// A letter followed by a number in decimal: "F6", "U0".
std::string NumberedName(char letter, Long number)
{
    std::string name(1, letter);
    name += std::to_string(number);
    return name;
}

// The function entries and the user functions of the symbol table.
void BuildDriverEntries()
{
    SymbolTables& t = state.symbols;
    // Resets the whole table, so a second read keeps no entries of a larger function set read
    // before.
    t.symbolTable.assign(SymbolTableSize, SymbolRecord{});
    static const char* const names[] = {"+", "-", "*", "/", "%", "^"};
    for (Long k = 0; k < t.nFunctions; ++k) {
        const Long arity = NativeFunctionArity(k);
        const std::string symbol = k < 6 ? std::string(names[k]) : NumberedName('F', k);
        t.symbolTable[static_cast<size_t>(k)] = SymbolRecord{symbol, std::string(), k, arity, k + 1, ftNative};
        t.functionArity[static_cast<size_t>(k)] = arity;
        t.functionNumber[static_cast<size_t>(k)] = k;
    }
    for (Long u = 0; u < t.nUDFs; ++u) {
        // User functions follow the native ones: with 4 functions, U0 gets index 4, code 2000 and
        // number 5.
        const Long p = t.nFunctions + u;
        t.symbolTable[static_cast<size_t>(p)] =
            SymbolRecord{NumberedName('U', u), std::string(), FirstUserFunctionCode + u, 0, p + 1, ftUDF};
    }
}

}  // namespace

// Values reach the state as they are read, so a failing result leaves those already taken in
// place.
Long ReadInitFile()
{
    std::ifstream file("init.txt");
    if (!file)
        return HarnessFile::NotOpened;
    TokenReader in(file);
    RunSettings& s = state.settings;
    SymbolTables& t = state.symbols;
    if constexpr (WithConstants) {
        consoleDriver.generations = in.whole();
        consoleDriver.runs = in.whole();
    }
    s.Chromosomes = in.whole();
    s.Genes = in.whole();
    s.LinkingFunction = in.character();
    s.Head = in.whole();
    t.minArity = in.whole();
    t.maxArity = in.whole();
    t.nFunctions = in.whole();
    t.nUDFs = in.whole();
    s.nTerminals = in.whole();
    s.nSamples = in.whole();
    // The list follows the file, where two-point comes before one-point recombination.
    for (double* value : {&s.SelectionRange, &s.Precision, &s.Threshold, &s.Mutation, &s.Inversion, &s.TwoPointRec,
                          &s.OnePointRec, &s.GeneRec, &s.GeneTransp, &s.RIS, &s.IS})
        *value = in.real();
    consoleDriver.functionSet = in.word();
    const Long fitness = in.whole();
    // Asked before the zero test: an unreadable number is stored as 0 and would otherwise be
    // reported as ZeroValue.
    if (in.failed())
        return HarnessFile::BadValue;
    if (fitness >= 0 && fitness <= LastErrorType)
        s.ErrorType = fitness;
    for (const Long required :
         {s.Chromosomes, s.Genes, s.Head, t.minArity, t.maxArity, t.nFunctions, s.nTerminals, s.nSamples})
        if (required == 0)
            return HarnessFile::ZeroValue;

    if constexpr (WithConstants) {
        s.NCnumconsts = in.whole();
        s.NCtype = in.character();
        for (double* value :
             {&s.NClbound, &s.NCubound, &s.NCmutation, &s.NCdcMutation, &s.NCdcInversion, &s.NCdcTransp})
            *value = in.real();
    }
    if (in.failed() || !FitsTheDriver())
        return HarnessFile::BadValue;
    BuildDriverEntries();
    return HarnessFile::Read;
}

Long ReadDataFile()
{
    std::ifstream file("data.txt");
    if (!file)
        return HarnessFile::NotOpened;
    const Long samples = state.settings.nSamples;
    const Long width = state.settings.nTerminals + 1;
    if (AllocSampleMatrix(samples, state.settings.nTerminals) != EngineResult::Done)
        return EngineResult::OutOfMemory;
    SampleMatrix& matrix = state.sampleMatrix;
    TokenReader in(file);
    for (Long r = 0; r < samples; ++r)
        for (Long c = 0; c < width; ++c)
            matrix.row(r)[c] = in.number();
    // Cells without a readable number hold 0 by now; numbers after the last cell are not looked
    // at.
    return in.failed() ? HarnessFile::BadValue : HarnessFile::Read;
}

}  // namespace engine
