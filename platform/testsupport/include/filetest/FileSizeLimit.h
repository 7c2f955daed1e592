#pragma once

#include <QString>
#include <QStringList>

#include <sys/resource.h>

#include <csignal>

// A disk that fills up, made without root: while a FileSizeLimit lives, this process may write no
// file past the given size. A write beyond it fails with EFBIG (the signal that would end the
// process is ignored meanwhile), as a write to a full disk fails with ENOSPC.
namespace filetest {

class FileSizeLimit {
public:
    // What the limit does with SIGXFSZ, the signal that a write past it raises: ignores it, or
    // leaves it as the process has it, for a test of code that ignores it on its own. Either way
    // it is as it was once the limit goes.
    enum class Signal { Ignored, AsItIs };

    explicit FileSizeLimit(rlim_t bytes, Signal signal = Signal::Ignored);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit kept_{};
    struct sigaction signal_ {};
};

// The names in folder, hidden ones included, sorted: what a write left there.
QStringList namesIn(const QString& folder);

}  // namespace filetest
