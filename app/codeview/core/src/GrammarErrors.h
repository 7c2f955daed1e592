#pragma once

#include <QString>

#include <cstdint>
#include <limits>

namespace codeview {

inline constexpr long GrammarNotInitialised = 550;
inline constexpr long RunNotReady = 5501;
inline constexpr long NodeMissing = 5502;
inline constexpr long TypeMismatch = 13;
inline constexpr long InvalidArgument = 5;
// The most tabs a grammar may put before each line.
inline constexpr int32_t MaxIndent = 16;

// Throws NumberedError(number, "Grammar", description).
[[noreturn]] void raiseGrammarError(long number, const QString& description);

// A grammar text read as a whole number from `minimum` to `maximum`; 13 "Type mismatch" otherwise.
int32_t grammarWholeNumber(const QString& text, int32_t minimum, int32_t maximum = std::numeric_limits<int32_t>::max());

}  // namespace codeview
