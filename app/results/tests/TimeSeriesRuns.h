#pragma once

#include "objectmodel/Run.h"

#include "testruns/SmallRun.h"

#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <vector>

// Time-series runs of the test-support library (the series 10, 11.5, 13, ... in windows of three
// values d0, d1, d2, d2 the newest) with a current model of one of these shapes.
namespace tsruns {

enum class Shape {
    Extrapolation,  // d2 + (d2 - d1): the series' next value exactly
    Cube,           // d2 * d2 * d2: grows past the largest double at the fourth point after the series
};

struct SeriesOptions {
    int values = 24;
    bool heldBack = false;  // the last four values held back for testing, in testing mode
    bool constants = false;
    Shape shape = Shape::Extrapolation;
};

// The series value i.
inline double seriesValue(int pIndex)
{
    return 10 + 1.5 * pIndex;
}

class Runs {
public:
    // A new run file in the folder; the mode parameters are saved into the file the engine reads.
    std::shared_ptr<Run> make(const SeriesOptions& pOptions);

    // Sets a run parameter and saves the parameters into the run's file.
    static void setParameter(Run& pRun, const char* pNamespace, const char* pElement, const QVariant& pValue,
                             std::int32_t pType);

    QTemporaryDir dir;

private:
    int count_ = 0;
};

}  // namespace tsruns
