#pragma once

#include "platform/ProgramFolder.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// For the life of the object the program folder (SOLVENAR_HOME) is a folder that holds the
// program's settings (app.xml) and no engine library.
class ProgramFolderWithoutEngines {
public:
    ProgramFolderWithoutEngines() : old_(qgetenv("SOLVENAR_HOME"))
    {
        QFile::copy(platform::programFile("app.xml"), folder_.filePath("app.xml"));
        qputenv("SOLVENAR_HOME", folder_.path().toLocal8Bit());
    }
    ~ProgramFolderWithoutEngines() { qputenv("SOLVENAR_HOME", old_); }
    ProgramFolderWithoutEngines(const ProgramFolderWithoutEngines&) = delete;
    ProgramFolderWithoutEngines& operator=(const ProgramFolderWithoutEngines&) = delete;

private:
    QByteArray old_;
    QTemporaryDir folder_;
};
