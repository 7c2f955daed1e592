#pragma once

namespace engine {

// The call sequences that keep the engine's state between exports. A sequence is open from the
// success of its init call until its last call, or until any other export rebuilds the state;
// its later calls refuse to run while it is not open.
enum class EngineSequence {
    None,
    TreeLayout,  // CreateTreeFF_Init … CreateTreeFF_End
    Prediction,  // TimeSeriesPredictionInit, then TimeSeriesPrediction
};

void OpenSequence(EngineSequence sequence);
// Ends whatever sequence is open.
void CloseSequence();
bool IsSequenceOpen(EngineSequence sequence);

}  // namespace engine
