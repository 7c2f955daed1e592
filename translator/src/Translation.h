/*
 * Declares the calls that turn chromosome codes into expression text, one line per gene, raising
 * the flavor's error on failure.
 */
#pragma once

#include "Flavor.h"

#include "translator/FFBasic.h"

#include <QString>

#include <cstdint>
#include <span>
#include <string_view>

namespace Pelgrane {

// The two translations, for either class.
QString parseWithTextGrammar(const Flavor& flavor, const ParseSettings& settings, std::span<const int32_t> model,
                             std::string_view funcArity, std::string_view grammarPath, ParensEnum parens);
// Codes are looked up in the run's symbol table, not taken as ordinals.
QString parseWithRunFile(const Flavor& flavor, std::span<const int32_t> model, std::string_view runPath,
                         std::string_view grammarPath, ParensEnum parens);

}  // namespace Pelgrane
