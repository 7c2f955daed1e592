#pragma once

#include "EvolveFF/EngineApi.h"

#include <cstdint>

// The engine exports the run control calls, as one process-wide table. Each entry is bound from
// its library of the program folder (libOstrel.so plain, libOstrelnc.so with random constants) at
// its first use and stays bound; the library stays loaded.
//
// Errors: 53 when the library cannot be loaded (the description carries the loader's message),
// 453 when it lacks the export.
namespace runcontrol {

struct EngineFunctions {
    EngineExports::Plain::EvolveMainFF PlainEvolveMainFF = nullptr;
    EngineExports::Plain::TestingMainFF PlainTestingMainFF = nullptr;
    EngineExports::Constants::EvolveMainFF ConstantsEvolveMainFF = nullptr;
    EngineExports::Constants::TestingMainFF ConstantsTestingMainFF = nullptr;
};

EngineExports::Plain::EvolveMainFF PlainEvolveMainFF();
EngineExports::Plain::TestingMainFF PlainTestingMainFF();
EngineExports::Constants::EvolveMainFF ConstantsEvolveMainFF();
EngineExports::Constants::TestingMainFF ConstantsTestingMainFF();

// For tests: while it lives the table holds the given functions (entries left null are bound from
// the libraries at their first use); the table it replaced comes back afterwards.
class ScopedEngineFunctions {
public:
    explicit ScopedEngineFunctions(const EngineFunctions& functions);
    ~ScopedEngineFunctions();
    ScopedEngineFunctions(const ScopedEngineFunctions&) = delete;
    ScopedEngineFunctions& operator=(const ScopedEngineFunctions&) = delete;

private:
    EngineFunctions previous_;
};

// Held for the length of one engine call. The engine keeps its state in globals, and a window
// message pumped from a callback could start a second call inside the first: while one call is
// held, constructing another raises EngineBusy.
class EngineCall {
public:
    EngineCall();
    ~EngineCall();
    EngineCall(const EngineCall&) = delete;
    EngineCall& operator=(const EngineCall&) = delete;

    static bool Busy();
};

}  // namespace runcontrol
