#pragma once

// Script engines need a Qt application object. For a host without one, an export makes it when its
// first script engine is made and removes it when it returns: a call whose run has no script makes
// none. A host that has one keeps it.

#include "platform/ScriptHost.h"

#include <memory>
#include <utility>

namespace engine {

// Held by an export for its whole call; removes the application object made during the call.
// Exports that a callback of another export calls nest.
class ExportApplication {
public:
    ExportApplication();
    ~ExportApplication();
    ExportApplication(const ExportApplication&) = delete;
    ExportApplication& operator=(const ExportApplication&) = delete;

private:
    bool hadApplication_;
};

// Makes the application object for the running export when the host has none; outside an export
// (the engine's own tests, which keep theirs) it does nothing.
void NeedScriptApplication();

// For a member that comes before a script host: the host then finds the application object.
struct ScriptApplicationNeeded {
    ScriptApplicationNeeded() { NeedScriptApplication(); }
};

// A script host made where the application object is there for it.
template <typename... Args>
std::unique_ptr<platform::ScriptHost> MakeScriptHost(Args&&... args)
{
    NeedScriptApplication();
    return std::make_unique<platform::ScriptHost>(std::forward<Args>(args)...);
}

}  // namespace engine
