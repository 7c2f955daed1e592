// engine_call <library> <run file>: one EvolveMainFF of the run that stops at generation 0, in a
// host as plain as can be (no Qt, no application object), from the test process's engine seed
// (enginetest/TestEngineSeed.h); prints the result code and, on a second line, the process's peak
// resident memory in kilobytes. Tests run it as a child process to watch what a call does to its
// process: time, memory, signals.
#include "EvolveFF/EngineApi.h"
#include "enginetest/TestEngineSeed.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Peak resident memory of this process image. The rusage a parent gets back also counts the
// parent's own memory when the child was started by vfork (posix_spawn), so the child says it.
long PeakResidentKilobytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    long peak = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, "VmHWM:", 6) == 0 && std::sscanf(line + 6, "%ld", &peak) == 1)
            break;
    std::fclose(status);
    return peak;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: engine_call <library> <run file>\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    enginetest::FixEngineSeed(library, enginetest::TestEngineSeed());
    const auto evolve = reinterpret_cast<EngineExports::Plain::EvolveMainFF>(dlsym(library, "EvolveMainFF"));
    const std::string best = std::string(argv[2]) + ".best";
    int32_t count = 0;
    const int32_t code = evolve(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0.0, 0, 0, 0, 0, argv[2],
                                best.c_str(), nullptr, 0, &count);
    std::printf("%d\n%ld\n", code, PeakResidentKilobytes());
    return 0;
}
