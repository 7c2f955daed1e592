/*
 * Works out how many cores the process can keep busy. UsableCores takes the count of the affinity
 * mask as the ceiling and lowers it to the CPU quota found through /proc/self/cgroup. An empty
 * optional stands for "no limit" on the quota path, so files that are missing or hold no number
 * drop out of the minimum. Both cgroup formats end in the two-number QuotaCores, which does the
 * rounding.
 */
#include "UsableCores.h"

#include <sched.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine {

namespace {

// At least 1 even when the call fails, since UsableCores passes the result to std::clamp as the
// upper bound, which must not fall below the lower bound of 1.
size_t AffinityCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return static_cast<size_t>(std::max(CPU_COUNT(&set), 1));
}

std::optional<std::string> FileText(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::optional<long long> FileNumber(const std::string& path)
{
    const std::optional<std::string> text = FileText(path);
    if (!text)
        return std::nullopt;
    std::istringstream in(*text);
    long long value = 0;
    if (!(in >> value))
        return std::nullopt;
    return value;
}

std::optional<size_t> Lower(std::optional<size_t> a, std::optional<size_t> b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return std::min(*a, *b);
}

// The folder and each one above it, up to the hierarchy's root.
std::vector<std::string> FolderAndParents(const std::string& root, std::string path)
{
    // For "/a/b" this yields root/a/b, root/a and root. A path of "/" yields the root twice, which
    // does not change a minimum.
    std::vector<std::string> folders;
    for (;;) {
        folders.push_back(root + path);
        const size_t slash = path.find_last_of('/');
        if (path.empty() || slash == std::string::npos)
            break;
        path.erase(slash);
    }
    return folders;
}

// The lowest quota of the process's control groups and those above them, in either hierarchy.
std::optional<size_t> ControlGroupQuota()
{
    std::ifstream groups("/proc/self/cgroup");
    std::optional<size_t> cores;
    std::string line;
    while (std::getline(groups, line)) {
        // hierarchy-ID:controllers:path
        const size_t first = line.find(':');
        // Only the first two colons split the line, so the path may hold colons itself.
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        // A cgroup v2 line such as "0::/a" names no controllers.
        if (controllers.empty()) {
            for (const std::string& folder : FolderAndParents("/sys/fs/cgroup", path))
                if (const std::optional<std::string> text = FileText(folder + "/cpu.max"))
                    cores = Lower(cores, QuotaCores(*text));
            continue;
        }
        std::istringstream names(controllers);
        std::string name;
        bool cpu = false;
        // Whole names are compared, so "cpuset" or "cpuacct" does not count as "cpu".
        while (std::getline(names, name, ','))
            cpu = cpu || name == "cpu";
        if (!cpu)
            continue;
        for (const std::string& folder : FolderAndParents("/sys/fs/cgroup/" + controllers, path)) {
            const std::optional<long long> quota = FileNumber(folder + "/cpu.cfs_quota_us");
            const std::optional<long long> period = FileNumber(folder + "/cpu.cfs_period_us");
            if (quota && period)
                cores = Lower(cores, QuotaCores(*quota, *period));
        }
    }
    return cores;
}

}  // namespace

std::optional<size_t> QuotaCores(const std::string& cpuMax)
{
    std::istringstream in(cpuMax);
    std::string quota;
    long long period = 0;
    if (!(in >> quota >> period) || quota == "max")
        return std::nullopt;
    // The whole word must be a number: after "12x" the stream is not at its end, so the text is
    // refused.
    std::istringstream number(quota);
    long long microseconds = 0;
    if (!(number >> microseconds) || !number.eof())
        return std::nullopt;
    return QuotaCores(microseconds, period);
}

std::optional<size_t> QuotaCores(long long quotaMicroseconds, long long periodMicroseconds)
{
    if (quotaMicroseconds <= 0 || periodMicroseconds <= 0)
        return std::nullopt;
    // Rounds up: 150000 of 100000 gives 249999 / 100000 = 2, and 50000 gives 1 rather than 0.
    return static_cast<size_t>((quotaMicroseconds + periodMicroseconds - 1) / periodMicroseconds);
}

size_t UsableCores()
{
    const size_t cores = AffinityCores();
    const std::optional<size_t> quota = ControlGroupQuota();
    return quota ? std::clamp<size_t>(*quota, 1, cores) : cores;
}

}  // namespace engine
