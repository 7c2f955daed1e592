#pragma once

#include <platform/Database.h>

#include <QString>
#include <QVariant>

#include <memory>

// The run file's connection as the data sets hold it. A connection that the run lends is held
// without ownership and never closed here; one opened for a path belongs to its holders.
using RunConnection = std::shared_ptr<platform::Database>;

// The connection that pStream lends: a platform::Database* or a std::shared_ptr<platform::Database>
// that is open; null when it holds neither.
RunConnection lentConnection(const QVariant& pStream);

// A connection of the data set's own to the run file at `path`; throws platform::DatabaseError
// when the file cannot be opened.
RunConnection ownConnection(const QString& path);
