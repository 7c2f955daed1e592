/*
 * Derives the tail, chromosome length and level sizes from the settings, refusing those beyond the
 * capacities.
 */
#include "RunShape.h"

namespace Pelgrane {

std::optional<RunShape> RunShape::make(int32_t genes, int32_t head, int32_t maxArity, int32_t minArity)
{
    if (genes < 0 || head < 0 || maxArity < 1 || maxArity > MaxArityCapacity || minArity != 1)
        return std::nullopt;
    // The tail can feed a head made up of functions of the largest arity: head 3 and arity 2 give
    // tail 4, width 5 and genes of 7 codes.
    const int64_t tail = int64_t{maxArity - 1} * head + 1;
    const int64_t width = tail + 1;
    if (width > MaxLevelWidth)
        return std::nullopt;
    // head + tail is below 2^32 here, so the product stays far inside 64 bits.
    const int64_t length = (head + tail) * genes;
    // Zero genes pass, with a length of 0.
    if (length > MaxChromosomeLength)
        return std::nullopt;
    RunShape shape;
    shape.genes = genes;
    shape.head = head;
    shape.tail = static_cast<int32_t>(tail);
    shape.chromosomeLength = static_cast<int32_t>(length);
    shape.levelCount = head + 1;
    shape.levelWidth = static_cast<int32_t>(width);
    return shape;
}

}  // namespace Pelgrane
