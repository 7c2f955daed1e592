#pragma once

#include <platform/Database.h>

#include <QStringList>

#include <cstdint>

// The DataSetLabels rows of one data set: one label per column, numbered from 0.

// The labels of set `setId` in column order; none when the set has no rows.
QStringList readLabelRows(platform::Database& db, std::int32_t setId);

// Replaces the rows of set `setId` by `labels`; no labels leaves the set without rows.
void writeLabelRows(platform::Database& db, std::int32_t setId, const QStringList& labels);
