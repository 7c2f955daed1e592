/*
 * Reads one sample through LocaleNumber and turns a failure into a numbered error that names its
 * place, counted from 1 for the user.
 */
#include "SampleValue.h"

#include "datasets/DataSetErrors.h"

namespace {

// Longer text is cut to this many characters in the message.
constexpr qsizetype kShownValueLength = 15;

QString sampleMessage(qsizetype column, qsizetype row, QStringView value)
{
    if (value.isEmpty())
        return QStringLiteral("Sample %1 in row %2 is empty.").arg(column + 1).arg(row + 1);
    // Passing all three texts to one arg() call keeps a "%1" inside the file's value from being
    // replaced.
    return QStringLiteral("Sample %1 in row %2 is invalid: %3")
        .arg(QString::number(column + 1), QString::number(row + 1), value.left(kShownValueLength).toString());
}

}  // namespace

double sampleValue(const LocaleNumber& number, QStringView text, qsizetype column, qsizetype row, const char* source)
{
    const std::optional<double> value = number.read(text);
    if (!value)
        throw NumberedError(InvalidSample, QString::fromLatin1(source), sampleMessage(column, row, text));
    return *value;
}
