/*
 * Unwraps the database pointer carried in a variant, throwing DatabaseError when it is absent,
 * null or closed.
 */
#include "objectmodel/RunConnection.h"

platform::Database& connectionOf(const QVariant& pStream)
{
    auto* db = pStream.canConvert<platform::Database*>() ? pStream.value<platform::Database*>() : nullptr;
    if (db == nullptr || !db->isOpen())
        throw platform::DatabaseError("No open run-file connection was given.");
    return *db;
}
