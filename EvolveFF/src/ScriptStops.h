#pragma once

namespace platform {
class ScriptHost;
}

namespace engine {

// A user function or the custom fitness function that runs past its time-out, or exhausts the
// script engine's stack or memory, ends the run: the engine's script hosts stay stopped after it,
// and the first stop is noted here until the next export begins.

// Makes `script` stay stopped after its first stop (every script host of the engine does).
void StopScriptAtFirstLimit(platform::ScriptHost& script);
// Notes the stop of `script` (null: nothing) when it stopped.
void NoteScriptStop(const platform::ScriptHost* script);
// Whether a script of this export stopped.
bool ScriptStopped();
void ClearScriptStop();

}  // namespace engine
