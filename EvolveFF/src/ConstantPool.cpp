#include "ConstantPool.h"

#include "EngineState.h"
#include "Random.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

namespace {

// The bounds are whole numbers that a Long holds.
bool WholeBounds(double lb, double ub)
{
    return std::floor(lb) == lb && std::floor(ub) == ub && lb >= -2147483648.0 && ub <= 2147483647.0;
}

// A whole bound as the Long that RandomInt takes, saturated at the ends of the range.
Long Whole(double value)
{
    const double t = std::trunc(value);
    if (t >= static_cast<double>(std::numeric_limits<Long>::max()))
        return std::numeric_limits<Long>::max();
    if (t <= static_cast<double>(std::numeric_limits<Long>::min()))
        return std::numeric_limits<Long>::min();
    return static_cast<Long>(t);
}

double SixDecimalFraction()
{
    return RandomInt(0, 1000000) * 0.000001;
}

// One constant under whole bounds that do not call for the sign-balanced pool; draws in the order
// whole part, fraction, sign.
double WholeBoundsConstant(double lb, double ub, bool decimals)
{
    if (lb == ub)
        return lb;
    if (lb >= 0.0 && ub > 0.0)
        return decimals ? RandomInt(Whole(lb), Whole(ub - 1.0)) + SixDecimalFraction()
                        : RandomInt(Whole(lb), Whole(ub));
    if (lb < 0.0 && ub <= 0.0)
        return decimals ? -(RandomInt(Whole(std::fabs(ub)), Whole(std::fabs(lb) - 1.0)) + SixDecimalFraction())
                        : -static_cast<double>(RandomInt(Whole(std::fabs(ub)), Whole(std::fabs(lb))));
    if (!decimals)
        return std::floor(lb + RandomDouble(0.0, std::fabs(lb) + ub));
    const double magnitude = RandomInt(0, Whole(ub - 1.0)) + SixDecimalFraction();
    // The sign bit flipped without a branch, which a random sign would mispredict half the time.
    const uint64_t negative = RandomInt(0, 1) == 0 ? 1 : 0;
    return std::bit_cast<double>(std::bit_cast<uint64_t>(magnitude) ^ (negative << 63));
}

void FillSignBalanced(std::span<double> values)
{
    const long long count = static_cast<long long>(values.size());
    for (long long i = 0; i < count; ++i)
        values[static_cast<size_t>(i)] = SignBalancedEntry(i, count);
}

}  // namespace

double SignBalancedEntry(long long index, long long count)
{
    const double lb = state.settings.NClbound;
    const double ub = state.settings.NCubound;
    const long long p = static_cast<long long>(std::trunc(100.0 * ub / (std::fabs(lb) + ub)));
    const long long negative = (100 - p) * count / 100;
    if (index < negative)
        return -(std::trunc(RandomDouble(0.0, std::trunc(std::fabs(lb) - 1.0))) + SixDecimalFraction());
    return std::trunc(RandomDouble(0.0, std::trunc(ub - 1.0))) + SixDecimalFraction();
}

bool UsesSignBalancedPool()
{
    const RunSettings& s = state.settings;
    const double lb = s.NClbound;
    const double ub = s.NCubound;
    return WholeBounds(lb, ub) && s.NCtype == 'F' && lb < 0.0 && ub > 0.0 && std::fabs(lb) != ub;
}

void FillConstantPool(std::span<double> values)
{
    const RunSettings& s = state.settings;
    const double lb = s.NClbound;
    const double ub = s.NCubound;
    if (UsesSignBalancedPool()) {
        FillSignBalanced(values);
        return;
    }
    const bool whole = WholeBounds(lb, ub);
    for (double& value : values) {
        if (whole)
            value = WholeBoundsConstant(lb, ub, s.NCtype == 'F');
        else
            value = lb == ub ? lb : RandomDouble(lb, ub);
    }
}

}  // namespace engine
