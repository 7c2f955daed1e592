#pragma once

#include "odbctest/TestSources.h"

#include <QString>
#include <QStringList>

namespace querytest {

// The statements that make, on the source, "mixed" of 10 records stored out of every order but
// their own: x 5, 2, 9, 7, 1, 10, 8, 3, 6, 4; y 10x; z the stored position (1 to 10); "w w" (a
// name the server takes quoted alone) 11 - z.
inline QStringList MixedTable(const odbctest::TestSource& pSource)
{
    return {"CREATE TABLE mixed (x REAL, y REAL, z REAL, " + pSource.quote("w w") + " REAL)",
            QStringLiteral("INSERT INTO mixed VALUES (5, 50, 1, 10), (2, 20, 2, 9), (9, 90, 3, 8), (7, 70, 4, 7), "
                           "(1, 10, 5, 6), (10, 100, 6, 5), (8, 80, 7, 4), (3, 30, 8, 3), (6, 60, 9, 2), "
                           "(4, 40, 10, 1)")};
}

}  // namespace querytest
