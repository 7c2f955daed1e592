#pragma once

#include <QString>

// Fills the sandbox source "qeltest" with table B of `records` rows and `fields` REAL fields
// f0, f1, ...; false when the SQLite ODBC driver is not installed.
bool fillBenchTable(int records, int fields);
