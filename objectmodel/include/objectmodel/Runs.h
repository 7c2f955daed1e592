#pragma once

#include "objectmodel/Export.h"
#include "objectmodel/KeyedCollection.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class Run;

// The runs open in the shell, in order (positions from 1), each under an optional text key, the
// run's hash code. Removing a run also deletes its work file; the collection never saves or
// closes a run.
//
// Errors: 9 for a position outside the collection, 5 for a key it does not hold, 457 for a key it
// holds already, 91 for an empty run.
class MARROWIN_EXPORT Runs final {
public:
    bool HasRuns() const { return !runs_.empty(); }
    // Appends under sKey, or without a key when it is empty; returns the run.
    std::shared_ptr<Run> Add(std::shared_ptr<Run> pRun, const QString& sKey = {});
    std::shared_ptr<Run> Item(std::int32_t pPosition) const { return runs_.Item(pPosition); }
    std::shared_ptr<Run> Item(const QString& pKey) const { return runs_.Item(pKey); }
    std::int32_t count() const { return runs_.count(); }
    // Removes the run and deletes the file at its Path when that is a work file: a file of the
    // program's own temporary folder other than the run's OriginalPath. Deletion errors are ignored.
    void Remove(std::int32_t pPosition);
    void Remove(const QString& pKey);
    // The runs in order.
    std::vector<std::shared_ptr<Run>> NewEnum() const { return runs_.items(); }

private:
    void removeAt(std::size_t index);

    KeyedCollection<Run> runs_;
};
