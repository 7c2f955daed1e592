#pragma once

#include <QString>

namespace platform {

// The DDL of every fixed table of a run file, with the template rows of `DataSets`.
QString runFileSchema();

// Creates an empty run file (fixed tables only), keyed with `password`. Fails when the path exists.
void createEmptyRunFile(const QString& path, const QString& password);

}  // namespace platform
