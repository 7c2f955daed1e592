/*
 * Remembers for each open run its path, its file stamp and a mark on the file. Entries are keyed
 * by the run's address, so Closed must be called before a run is destroyed, or a later run at that
 * address would inherit the entry.
 */
#include "shell/core/OpenRunFiles.h"

namespace shell {

bool OpenRunFiles::Opened(const Run& pRun, const QString& pPath, const RunFileStamp& pStamp)
{
    // Asked before Saved places this session's own mark.
    const bool elsewhere = sessionfolders::IsOpenInAnotherSession(pPath);
    Saved(pRun, pPath, pStamp);
    return elsewhere;
}

void OpenRunFiles::Saved(const Run& pRun, const QString& pPath, const RunFileStamp& pStamp)
{
    Entry& entry = entries_[&pRun];
    // Saving again to the same path keeps the mark and renews only the stamp.
    if (!entry.mark || entry.path != pPath)
        entry.mark = std::make_unique<sessionfolders::OpenFileMark>(pPath);
    entry.path = pPath;
    entry.stamp = pStamp;
}

const RunFileStamp* OpenRunFiles::Known(const Run& pRun, const QString& pPath) const
{
    const auto found = entries_.find(&pRun);
    return found != entries_.end() && found->second.path == pPath ? &found->second.stamp : nullptr;
}

bool OpenRunFiles::ChangedElsewhere(const Run& pRun, const QString& pPath) const
{
    const RunFileStamp* known = Known(pRun, pPath);
    // A path not recorded for the run counts as unchanged.
    return known != nullptr && !known->sameAs(RunFileStamp::of(pPath));
}

void OpenRunFiles::Closed(const Run& pRun)
{
    entries_.erase(&pRun);
}

}  // namespace shell
