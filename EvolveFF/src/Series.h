#pragma once

#include "EngineDefs.h"
#include "EngineState.h"

#include <cstddef>

namespace engine {

// `count` values lying `stride` elements apart: a column of the sample matrix, the outputs of
// one chromosome, or a plain array.
template <typename T>
class Series {
public:
    Series(T* first, size_t stride, Long count) : first_(first), stride_(stride), count_(count > 0 ? count : 0) {}
    operator Series<const T>() const { return Series<const T>(first_, stride_, count_); }

    T& operator[](Long i) const { return first_[static_cast<size_t>(i) * stride_]; }
    Long size() const { return count_; }

private:
    T* first_;
    size_t stride_;
    Long count_;
};

using Values = Series<const double>;
using MutableValues = Series<double>;

// A plain array of `count` values.
inline Values ArrayValues(const double* first, Long count)
{
    return Values(first, 1, first != nullptr ? count : 0);
}

// The targets of the loaded set: the last column of the sample matrix.
inline Values LoadedTargets()
{
    const SampleMatrix& matrix = state.sampleMatrix;
    const Long n = state.settings.nSamples < matrix.rows() ? state.settings.nSamples : matrix.rows();
    if (n < 1)
        return Values(nullptr, 0, 0);
    return Values(matrix.row(0) + state.settings.nTerminals, static_cast<size_t>(matrix.width()), n);
}

// The linked outputs of chromosome c on the samples of the loaded set.
inline MutableValues ChromosomeOutputs(Long c)
{
    WorkingArrays& a = state.arrays;
    const Long n = state.settings.nSamples;
    if (n < 1 || a.pResultadoMultigenes.empty())
        return MutableValues(nullptr, 0, 0);
    return MutableValues(&a.modelOutput(0, static_cast<size_t>(c)), a.outputStride, n);
}

}  // namespace engine
