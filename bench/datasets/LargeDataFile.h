#pragma once

#include <QString>

// A comma-separated data file of 100,000 rows and 20 columns of numbers with decimals and signs,
// written once per process.
inline constexpr int kLargeFileRows = 100000;
inline constexpr int kLargeFileColumns = 20;
const QString& largeDataFile();
