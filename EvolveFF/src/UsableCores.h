#pragma once

// How many cores the process may use: those of its CPU affinity mask (taskset, cpusets), and no
// more than its control group's CPU quota where one is set.

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

size_t UsableCores();

// The cores that a quota allows: "max 100000" (none) or "<quota> <period>" of a cgroup v2
// cpu.max file, rounded up; nullopt for no quota or a text that is not one.
std::optional<size_t> QuotaCores(const std::string& cpuMax);

// The quota of a cgroup v1 cpu controller, from cpu.cfs_quota_us and cpu.cfs_period_us
// (-1 for none), rounded up.
std::optional<size_t> QuotaCores(long long quotaMicroseconds, long long periodMicroseconds);

}  // namespace engine
