/*
 * Keeps one flag for all script hosts: noting a host that did not stop never resets it, only
 * ClearScriptStop does.
 */
#include "ScriptStops.h"

#include "platform/ScriptHost.h"

namespace engine {

namespace {
bool stopped = false;
}

void StopScriptAtFirstLimit(platform::ScriptHost& script)
{
    script.setStayStopped(true);
}

void NoteScriptStop(const platform::ScriptHost* script)
{
    if (script != nullptr && script->stopped() != platform::ScriptStop::None)
        stopped = true;
}

bool ScriptStopped()
{
    return stopped;
}

void ClearScriptStop()
{
    stopped = false;
}

}  // namespace engine
