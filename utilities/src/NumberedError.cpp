/*
 * Fills the error's fields; the base class copies the description before it is moved.
 */
#include "utilities/NumberedError.h"

NumberedError::NumberedError(long number, QString source, QString description, QString cause)
    : std::runtime_error(description.toStdString()),
      number_(number),
      source_(std::move(source)),
      description_(std::move(description)),
      cause_(std::move(cause))
{
}
