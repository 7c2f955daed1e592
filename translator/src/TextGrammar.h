#pragma once

#include <QChar>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace Pelgrane {

// One record of a text grammar: a symbol character, a number saying what the record is, a word.
struct TextGrammarRecord {
    enum Kind : int32_t { FunctionTemplate = 0, DefinedFunctionName = 1, UserFunctionName = 2 };

    QChar symbol;
    int32_t kind = FunctionTemplate;
    QString word;
};

inline constexpr int MaxTextGrammarRecords = 511;
inline constexpr int MaxTextGrammarWord = 511;

// The records of a text grammar file: a count, then that many records, separated by white space.
// Nullopt when the file cannot be read, the count is not 0 to 511, a record is incomplete, its
// symbol is not one character, its number not whole, or its word longer than 511 characters.
std::optional<std::vector<TextGrammarRecord>> readTextGrammar(const QString& path);

}  // namespace Pelgrane
