#pragma once

#include "enginetest/TestEngineSeed.h"

#include <dlfcn.h>

namespace enginetest {

// One engine library loaded the way the host loads it: absolute path, RTLD_NOW | RTLD_LOCAL; its
// evolutions start from the test process's engine seed.
class EngineLibrary {
public:
    explicit EngineLibrary(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL))
    {
        if (handle_ != nullptr)
            FixEngineSeed(handle_, TestEngineSeed());
    }
    ~EngineLibrary()
    {
        if (handle_ != nullptr)
            dlclose(handle_);
    }
    EngineLibrary(const EngineLibrary&) = delete;
    EngineLibrary& operator=(const EngineLibrary&) = delete;

    bool isLoaded() const { return handle_ != nullptr; }
    void* find(const char* name) const { return dlsym(handle_, name); }
    template <typename Function>
    Function bind(const char* name) const
    {
        return reinterpret_cast<Function>(find(name));
    }

private:
    void* handle_;
};

}  // namespace enginetest
