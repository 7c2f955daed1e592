#pragma once

#include "platform/Database.h"

#include <QString>

#include <map>

namespace platform {

// Read-only connections to run files, each opened at its first use and kept until close(), so
// that the readers of one piece of work open a file once. A connection whose file was replaced or
// written since it was opened is opened anew.
class RunFileConnections {
public:
    // The connection to `path`; throws DatabaseError when the file cannot be opened.
    Database& open(const QString& path);
    void close();

private:
    // What tells one state of a file from another.
    struct FileState {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = 0;
        long long modifiedSeconds = 0;
        long long modifiedNanoseconds = 0;
        bool operator==(const FileState&) const = default;
    };
    struct Connection {
        Database db;
        FileState state;
    };
    static FileState stateOf(const QString& path);

    std::map<QString, Connection> open_;
};

}  // namespace platform
