#pragma once

#include "EngineDefs.h"

namespace engine {

// The operators of the Dc domains and the random constants (constants build), in the order of a
// breeding step. Each makes no draw at a rate of 0; the plain build has no Dc domain, and there
// they do nothing.
void DcMutation();
// False, with nothing changed, when the pool of new constants cannot be had.
bool ConstantMutation();
void DcInversion();
void DcTransposition();

// The change of a Dc transposition once its positions are drawn (positions within the row): the
// `length` symbols from `source` end at position `end`, the Dc symbols from dcStart + length to `end`
// move `length` places towards dcStart, and the first `length` symbols of the domain are lost.
void MoveWithinDc(Long* row, Long dcStart, Long length, Long source, Long end);

}  // namespace engine
