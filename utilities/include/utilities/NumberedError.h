#pragma once

#include "utilities/Export.h"

#include <QString>

#include <stdexcept>

// A failure with the number, source text and description that the caller reports.
class QUESSLY_EXPORT NumberedError : public std::runtime_error {
public:
    // cause: for a failed file operation, its cause in words (fileErrorCause), kept when a caller
    // names another file in the description.
    NumberedError(long number, QString source, QString description, QString cause = {});

    long number() const noexcept { return number_; }
    const QString& source() const noexcept { return source_; }
    const QString& description() const noexcept { return description_; }
    const QString& cause() const noexcept { return cause_; }

private:
    long number_;
    QString source_;
    QString description_;
    QString cause_;
};
