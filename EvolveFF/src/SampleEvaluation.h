#pragma once

namespace platform {
class ScriptHost;
}

namespace engine {

// Evaluates the model in slot 0 on samples 0 … nSamples - 1, gene by gene with its function nodes
// through the script when there is one, then links each sample. Each sample is judged by itself: pIsDefined[s] is 1
// when every gene and the linking are defined on sample s, and its linked output is then in
// pResultadoMultigenes.
void EvaluateModelOnEachSample(platform::ScriptHost* script);

}  // namespace engine
