#pragma once

#include "utilities/Export.h"

#include <QString>

#include <stdexcept>

// A failure with the number, source text and description that the caller reports.
class QUESSLY_EXPORT NumberedError : public std::runtime_error {
public:
    NumberedError(long number, QString source, QString description);

    long number() const noexcept { return number_; }
    const QString& source() const noexcept { return source_; }
    const QString& description() const noexcept { return description_; }

private:
    long number_;
    QString source_;
    QString description_;
};
