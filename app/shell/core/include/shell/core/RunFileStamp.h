#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace shell {

// What a user's run file was when this program read or wrote it: enough to tell whether another
// program has changed or replaced it since.
struct RunFileStamp {
    bool exists = false;
    std::int64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds since the epoch
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    QByteArray hash;  // SHA-256 of the contents

    // The file at pPath as it is now; a missing or unreadable file gives exists false.
    static RunFileStamp of(const QString& pPath);

    // Whether pNow still shows this file: the same file unchanged, or other metadata over the same
    // contents. A file that has since been deleted holds nothing to lose and counts as the same.
    bool sameAs(const RunFileStamp& pNow) const;
};

}  // namespace shell
