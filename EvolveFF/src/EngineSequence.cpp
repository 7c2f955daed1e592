/*
 * Remembers at most one open call sequence, so opening one silently ends the other.
 */
#include "EngineSequence.h"

namespace engine {

namespace {
EngineSequence openSequence = EngineSequence::None;
}

void OpenSequence(EngineSequence sequence)
{
    openSequence = sequence;
}

void CloseSequence()
{
    openSequence = EngineSequence::None;
}

bool IsSequenceOpen(EngineSequence sequence)
{
    // None is the resting value, so without the first test asking for it would answer true.
    return sequence != EngineSequence::None && openSequence == sequence;
}

}  // namespace engine
