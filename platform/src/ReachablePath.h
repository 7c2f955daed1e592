#pragma once

#include <QString>

namespace platform {

// A path for the database library, which refuses paths of 512 bytes or more: a longer one is
// reached through its open folder ("/proc/self/fd/<n>/<name>"), which stays open while this lives.
// The file's name itself fits in any case (255 bytes at most). Either is absolute, so that the
// library never reads it as a URI ("file:...").
class ReachablePath {
public:
    explicit ReachablePath(const QString& path);
    ~ReachablePath();
    ReachablePath(const ReachablePath&) = delete;
    ReachablePath& operator=(const ReachablePath&) = delete;

    // The path as given, made absolute, or the short way to it; the long path when its folder does
    // not open, so that the library's own failure tells.
    const QString& path() const { return path_; }

private:
    QString path_;
    int folder_ = -1;
};

}  // namespace platform
