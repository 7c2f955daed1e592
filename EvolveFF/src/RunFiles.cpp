/*
 * Shares one set of run file connections across the process, built at the first call; a null path
 * is opened as an empty one.
 */
#include "RunFiles.h"

#include "runreaders/RunFileConnections.h"

#include <QString>

namespace engine {

namespace {

platform::RunFileConnections& Connections()
{
    static platform::RunFileConnections connections;
    return connections;
}

}  // namespace

platform::Database& OpenRunFile(const char* path)
{
    return Connections().open(QString::fromUtf8(path != nullptr ? path : ""));
}

void CloseRunFiles()
{
    Connections().close();
}

}  // namespace engine
