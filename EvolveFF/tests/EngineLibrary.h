#pragma once

#include <dlfcn.h>

namespace enginetest {

// One engine library loaded the way the host loads it: absolute path, RTLD_NOW | RTLD_LOCAL.
class EngineLibrary {
public:
    explicit EngineLibrary(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    ~EngineLibrary()
    {
        if (handle_ != nullptr)
            dlclose(handle_);
    }
    EngineLibrary(const EngineLibrary&) = delete;
    EngineLibrary& operator=(const EngineLibrary&) = delete;

    bool isLoaded() const { return handle_ != nullptr; }
    void* handle() const { return handle_; }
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
