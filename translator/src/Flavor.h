#pragma once

#include <QString>

namespace Pelgrane {

// What sets the two translator classes apart: their error source and numbers, whether the settings
// step asks for the constants switch, and how constants and the constant domain are handled.
struct Flavor {
    const char* progId;
    long invalidGrammar;
    long invalidModel;
    long invalidRunFile;
    bool asksForConstantsSwitch;
    bool genesCarryConstantDomain;
    bool constantsNamedByGene;
};

extern const Flavor FFBasicFlavor;
extern const Flavor FFBasicRandFlavor;

enum class Failure { Unspecified, OutOfMemory, InvalidGrammar, InvalidModel, InvalidRunFile };

// Throws the NumberedError of the failure for the class; `cause` becomes the description of an
// unspecified failure, which has no text of its own.
[[noreturn]] void raise(const Flavor& flavor, Failure failure, const QString& cause = {});

}  // namespace Pelgrane
