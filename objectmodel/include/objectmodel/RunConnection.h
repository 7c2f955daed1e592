#pragma once

#include "objectmodel/Export.h"

#include "platform/Database.h"

#include <QVariant>

// The parts of a run save to and load from the run file's open connection, handed to their
// IPersistable members in pStream as a pointer to the database.
inline QVariant runConnection(platform::Database& db)
{
    return QVariant::fromValue(&db);
}

// The open connection held by pStream; throws platform::DatabaseError when it holds none.
MARROWIN_EXPORT platform::Database& connectionOf(const QVariant& pStream);
