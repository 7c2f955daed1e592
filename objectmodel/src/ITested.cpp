/*
 * Default answers for types that keep no tested state: never tested, with both setters ignored.
 */
#include "objectmodel/ITested.h"

ITested::~ITested() = default;
bool ITested::IsTested(DataSetEnum) const
{
    return false;
}
void ITested::SetTested(DataSetEnum) {}
void ITested::SetUnTested(DataSetEnum) {}
