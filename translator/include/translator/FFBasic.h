#pragma once

#include "translator/Export.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

// The model translator: one chromosome in, one line of expression text per gene out, each line
// ended by CR LF. Function texts come from the code templates of a grammar; terminals are written
// "d(k)" or "d[k]", user functions "symbol()", defined functions "symbol(x0,x1,...)".
//
// Failures throw NumberedError whose number is the result code below (an unsigned 32-bit value),
// whose source is the class's ProgID and whose description is the code's text ("Invalid Grammar."
// ...); E_FAIL carries the cause as its description.
namespace Pelgrane {

// Result codes of the translation members.
inline constexpr long E_FAIL = 0x80004005L;
inline constexpr long E_OUTOFMEMORY = 0x8007000EL;
inline constexpr long PARSER_E_INVALID_GRAMMAR = 0x80040200L;
inline constexpr long PARSER_E_INVALID_MODEL = 0x80040201L;
inline constexpr long PARSER_E_INVALID_RUN_FILE = 0x80040202L;
inline constexpr long PARSER_RAND_E_INVALID_GRAMMAR = 0x80040203L;
inline constexpr long PARSER_RAND_E_INVALID_MODEL = 0x80040204L;
inline constexpr long PARSER_RAND_E_INVALID_RUN_FILE = 0x80040205L;

// Descriptions of the codes above.
inline constexpr const char* InvalidGrammarText = "Invalid Grammar.";
inline constexpr const char* InvalidModelText = "Invalid Function Set or Model.";
inline constexpr const char* InvalidRunFileText = "Invalid Run File.";

// ProgIDs: the versioned one is the source of every error the class throws.
inline constexpr const char* FFBasicProgId = "Pelgrane.FFBasic.1";
inline constexpr const char* FFBasicIndependentProgId = "Pelgrane.FFBasic";
inline constexpr const char* FFBasicRandProgId = "Pelgrane.FFBasicRand.1";
inline constexpr const char* FFBasicRandIndependentProgId = "Pelgrane.FFBasicRand";

// Brackets around terminal indexes: Round writes d(0); any other value, Rect included, d[0].
enum ParensEnum : int32_t { Round = 0, Rect = 1 };

// Positions in the settings array of Parse.
enum SettingsEnum : int32_t {
    GenesCount = 0,
    Head = 1,
    FunctionCount = 2,
    TerminalCount = 3,
    MinArity = 4,
    MaxArity = 5,
    UDFCount = 6,
};

using ParseSettings = std::array<int32_t, 7>;

// The members both translator classes offer. Objects keep nothing between calls.
class PELGRANE_EXPORT ITranslator {
public:
    virtual ~ITranslator();

    // Does nothing; publishes SettingsEnum.
    virtual void Dummy(SettingsEnum test) = 0;

    // Translation with explicit settings and a text grammar file.
    //
    // Settings: indexed by SettingsEnum. MinArity must be 1, MaxArity 1 to 4.
    // Model: ChromosomeLength = (Head + Tail) x GenesCount codes, already ordinals: 1..FunctionCount
    //   the functions in FuncArity order, then UDFCount user functions, then the terminals
    //   (terminal k is FunctionCount + UDFCount + 1 + k).
    // FuncArity: two characters per function in ordinal order, its symbol character and its arity
    //   as one digit (0 to MaxArity).
    // PathGrammar (UTF-8): a count N, then N records separated by white space, each a symbol
    //   character, a whole number and a word (at most 511 records, words of at most 511
    //   characters). The number says what the record is:
    //     0  the word is the code template of the functions whose symbol character this is;
    //     1  the word is the name of a defined function with that symbol character, written
    //        name(x0,x1,...) with as many arguments as its arity;
    //     2  the word is the name of a user function, written name(); the i-th such record names
    //        user function i (ordinal FunctionCount + 1 + i).
    //   Any other number makes the record one that nothing uses. A function takes the first
    //   record of kind 0 or 1 with its symbol character.
    // Errors: no file, a malformed file, or a function or user function without a record give the
    // invalid-grammar code; settings beyond the capacities, a wrong FuncArity, a chromosome of
    // another length or a code outside 1 .. FunctionCount + UDFCount + TerminalCount give the
    // invalid-model code.
    virtual QString Parse(const ParseSettings& Settings, std::span<const int32_t> Model, std::string_view FuncArity,
                          std::string_view PathGrammar, ParensEnum ParensType) = 0;

    // Translation of a chromosome of symbol codes (function-set index, -1 - k for terminal k,
    // -50000 - i for constant i) against the shape and function set stored in the run file and the
    // function templates of the grammar file (both paths UTF-8).
    virtual QString Parse2(std::span<const int32_t> Model, std::string_view pRunPath, std::string_view pGrammarPath,
                           ParensEnum ParensType) = 0;
};

// Chromosomes without their constant domain; constant i of gene g (from 1) is written "g<g>c<i>".
class PELGRANE_EXPORT IFFBasic : public ITranslator {};

// Chromosomes whose genes still carry their constant domain (Tail codes after head and tail, passed
// over); constant i is written "c<i>".
class PELGRANE_EXPORT IFFBasicRand : public ITranslator {};

class PELGRANE_EXPORT FFBasic final : public IFFBasic {
public:
    void Dummy(SettingsEnum test) override;
    QString Parse(const ParseSettings& Settings, std::span<const int32_t> Model, std::string_view FuncArity,
                  std::string_view PathGrammar, ParensEnum ParensType) override;
    QString Parse2(std::span<const int32_t> Model, std::string_view pRunPath, std::string_view pGrammarPath,
                   ParensEnum ParensType) override;
};

class PELGRANE_EXPORT FFBasicRand final : public IFFBasicRand {
public:
    void Dummy(SettingsEnum test) override;
    QString Parse(const ParseSettings& Settings, std::span<const int32_t> Model, std::string_view FuncArity,
                  std::string_view PathGrammar, ParensEnum ParensType) override;
    QString Parse2(std::span<const int32_t> Model, std::string_view pRunPath, std::string_view pGrammarPath,
                   ParensEnum ParensType) override;
};

// A new object for a ProgID, versioned or not ("Pelgrane.FFBasic", "Pelgrane.FFBasicRand.1" ...);
// nullptr for any other text.
PELGRANE_EXPORT std::shared_ptr<ITranslator> CreateTranslator(const QString& progId);

}  // namespace Pelgrane
