#include "objectmodel/Runs.h"

#include "objectmodel/Run.h"
#include "objectmodel/Utility.h"

#include "utilities/FileShared.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Whether the program made the file as the run's work copy: it lies in the program's own
// temporary folder and is not the user's file.
bool isWorkFile(const Run& run)
{
    const QFileInfo file(run.Path());
    if (!file.exists() || run.Path().isEmpty())
        return false;
    const QString temporary = Utility::GetFileShared()->GetTemporaryPath();
    if (temporary.isEmpty() || file.canonicalPath() != QDir(temporary).canonicalPath())
        return false;
    return run.OriginalPath().isEmpty() ||
           QFileInfo(run.OriginalPath()).canonicalFilePath() != file.canonicalFilePath();
}

}  // namespace

std::shared_ptr<Run> Runs::Add(std::shared_ptr<Run> pRun, const QString& sKey)
{
    runs_.add(std::move(pRun), sKey);
    return runs_.last();
}

void Runs::Remove(int32_t pPosition)
{
    removeAt(runs_.indexOf(pPosition));
}

void Runs::Remove(const QString& pKey)
{
    removeAt(runs_.indexOf(pKey));
}

void Runs::removeAt(size_t index)
{
    const std::shared_ptr<Run> run = runs_.itemAt(index);
    runs_.removeAt(index);
    if (isWorkFile(*run))
        QFile::remove(run->Path());
}
