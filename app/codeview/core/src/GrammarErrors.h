#pragma once

#include <QString>

#include <cstdint>

namespace codeview {

inline constexpr long GrammarNotInitialised = 550;
inline constexpr long RunNotReady = 5501;
inline constexpr long NodeMissing = 5502;

// Throws NumberedError(number, "Grammar", description).
[[noreturn]] void raiseGrammarError(long number, const QString& description);

// A grammar text read as a whole number, at least `minimum`; 13 "Type mismatch" otherwise.
int32_t grammarWholeNumber(const QString& text, int32_t minimum);

}  // namespace codeview
