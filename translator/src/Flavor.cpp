/*
 * Describes each translator as a set of constants and turns a Failure into the NumberedError that
 * callers see. The flavor passed to raise decides the error's source and, for the three parser
 * failures, its number.
 */
#include "Flavor.h"

#include "translator/FFBasic.h"

#include "utilities/NumberedError.h"

namespace Pelgrane {

// The values are positional; the three result codes share one type, so swapping two would still
// compile and report the wrong failure.
const Flavor FFBasicFlavor{FFBasicProgId,
                           PARSER_E_INVALID_GRAMMAR,
                           PARSER_E_INVALID_MODEL,
                           PARSER_E_INVALID_RUN_FILE,
                           /*asksForConstantsSwitch=*/true,
                           /*genesCarryConstantDomain=*/false,
                           /*constantsNamedByGene=*/true};

// For code -50003 in gene 2, constant 3, this translator writes "c3" where FFBasic writes "g2c3".
const Flavor FFBasicRandFlavor{FFBasicRandProgId,
                               PARSER_RAND_E_INVALID_GRAMMAR,
                               PARSER_RAND_E_INVALID_MODEL,
                               PARSER_RAND_E_INVALID_RUN_FILE,
                               /*asksForConstantsSwitch=*/false,
                               /*genesCarryConstantDomain=*/true,
                               /*constantsNamedByGene=*/false};

// Every path throws, so control never comes back to the caller. InvalidModel with
// FFBasicRandFlavor, for instance, throws 0x80040204 from "Pelgrane.FFBasicRand.1".
void raise(const Flavor& flavor, Failure failure, const QString& cause)
{
    const QString source = QString::fromLatin1(flavor.progId);
    switch (failure) {
    case Failure::OutOfMemory:
        throw NumberedError(E_OUTOFMEMORY, source, QStringLiteral("Out of memory."));
    case Failure::InvalidGrammar:
        throw NumberedError(flavor.invalidGrammar, source, QString::fromLatin1(InvalidGrammarText));
    case Failure::InvalidModel:
        throw NumberedError(flavor.invalidModel, source, QString::fromLatin1(InvalidModelText));
    case Failure::InvalidRunFile:
        throw NumberedError(flavor.invalidRunFile, source, QString::fromLatin1(InvalidRunFileText));
    case Failure::Unspecified:
        break;
    }
    // Only this throw uses the cause; the cases above drop it for their fixed texts.
    throw NumberedError(E_FAIL, source, cause.isEmpty() ? QStringLiteral("Unspecified error.") : cause);
}

}  // namespace Pelgrane
