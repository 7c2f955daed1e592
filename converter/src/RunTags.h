#pragma once

#include <QString>

#include <span>

class clsRun;

// The tag lines of the RUN block of a version-2 file, in the order they are written, with the
// member of clsRun that each is written from and read into.
namespace runtags {

enum class Block { Attr, Gops, State, Evolved, Id };

struct RunTag {
    const char* name;
    Block block;
    QString (*write)(const clsRun&);
    // Raises 13 or 6 for a value that does not convert, and what the member raises.
    void (*read)(clsRun&, const QString&);
};

std::span<const RunTag> all();

// The tag of that name (compared exactly), or nullptr.
const RunTag* find(const QString& name);

}  // namespace runtags
