#pragma once

// The larger class of a classification run's targets, 0 and 1: the engine's hits fitness and
// custom fitness and the tryout of a custom fitness read it alike.
namespace platform {

// The number of samples of the larger class among `samples` targets whose ones sum to `ones`: the
// ones where they are at least half (with an odd number of samples too, a tie counting them), else
// the zeros; 0 where every sample is of one class.
constexpr double largerClassSize(double ones, double samples)
{
    const double larger = 2.0 * ones < samples ? samples - ones : ones;
    return larger == samples ? 0.0 : larger;
}

}  // namespace platform
