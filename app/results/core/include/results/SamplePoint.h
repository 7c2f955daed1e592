#pragma once

#include <cstdint>

// One model output collected while a model is evaluated, in the order the engine reports the
// samples. IsError is the engine's undefined flag of the sample (0 when the output is defined); a
// sample reported undefined keeps the Value its slot held.
struct SamplePoint {
    double Value = 0.0;
    std::int16_t IsError = 0;
};
