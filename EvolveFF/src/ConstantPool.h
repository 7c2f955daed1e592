#pragma once

#include <span>

namespace engine {

// Whether the run's bounds and type call for a sign-balanced pool: whole bounds of opposite signs
// and different sizes, constants with decimals.
bool UsesSignBalancedPool();

// Entry `index` of a sign-balanced pool of `count` entries: negative for the first
// truncate((100 - p) × count / 100) indexes, positive after them; draws whole part, then fraction.
double SignBalancedEntry(long long index, long long count);

// Fills `values`, in order, with new constants by the run's rule for random constants (bounds
// NClbound and NCubound, type NCtype). Under a sign-balanced pool the values are that pool: its
// first truncate((100 - p) × count / 100) entries negative, the rest positive, p being the share of
// the positive side in percent.
void FillConstantPool(std::span<double> values);

}  // namespace engine
