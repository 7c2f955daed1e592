#pragma once

#include "shell/core/RunFileStamp.h"

#include "utilities/SessionFolders.h"

#include <QString>

#include <map>
#include <memory>

class Run;

namespace shell {

// The user's files of the open runs as this program last read or wrote them, and the marks that
// tell other running instances of the program that they are open here.
class OpenRunFiles {
public:
    // The run's file at pPath was read just now as pStamp: marks it open here. True when another
    // running instance of the program has it open as well.
    bool Opened(const Run& pRun, const QString& pPath, const RunFileStamp& pStamp);
    // The run was written just now to pPath as pStamp (a Save As moves its mark along).
    void Saved(const Run& pRun, const QString& pPath, const RunFileStamp& pStamp);
    // What the run's file at pPath was when this program last read or wrote it; null when it never
    // did (a file the user has just chosen).
    const RunFileStamp* Known(const Run& pRun, const QString& pPath) const;
    // Whether another program has changed or replaced the run's file at pPath since this program
    // last read or wrote it (RunFileStamp::sameAs, as a save compares it); false where this program
    // never did.
    bool ChangedElsewhere(const Run& pRun, const QString& pPath) const;
    // The run is closed: its file is no longer open here.
    void Closed(const Run& pRun);

private:
    struct Entry {
        QString path;
        RunFileStamp stamp;
        std::unique_ptr<sessionfolders::OpenFileMark> mark;
    };
    std::map<const Run*, Entry> entries_;
};

}  // namespace shell
