/*
 * Holds the settings and results of an old run and derives figures from them. Fitness limits
 * follow from the error type and sample counts, and chromosome length from head, genes and
 * function set, computed at each call so that they follow later setter calls. Author and comments
 * are escaped on the way in and restored on the way out. Some setters also change a second field,
 * so their order matters.
 */
#include "clsRun.h"

#include "ConverterErrors.h"

#include "utilities/NumberedError.h"

#include <QStringList>

#include <limits>
#include <utility>

namespace {

// The escapes of author and comments, in the order they are made and undone.
const std::pair<QLatin1StringView, QLatin1StringView> kTextEscapes[] = {
    {QLatin1StringView("<"), QLatin1StringView(" &lt ")},      {QLatin1StringView(">"), QLatin1StringView(" &gt ")},
    {QLatin1StringView("\\"), QLatin1StringView(" &sl ")},     {QLatin1StringView("\""), QLatin1StringView(" &asp ")},
    {QLatin1StringView("\r\n"), QLatin1StringView(" &crlf ")},
};

// No escape contains a plain form, so text that is already escaped passes through unchanged. Only
// the CR LF pair is replaced; a lone CR or LF stays.
QString escapeText(QString text)
{
    for (const auto& [plain, escaped] : kTextEscapes)
        text.replace(plain, escaped);
    return text;
}

QString unescapeText(QString text)
{
    for (const auto& [plain, escaped] : kTextEscapes)
        text.replace(escaped, plain);
    return text;
}

[[noreturn]] void raiseInvalidErrorType()
{
    throw NumberedError(2001, QStringLiteral("Hollowmere"), QStringLiteral("Invalid Error type."));
}

bool isErrorType(std::int32_t value)
{
    return value >= 0 && value <= 3;
}

}  // namespace

void clsRun::SetCategory_fromString(const QString& value)
{
    if (value == u"Classification") {
        category_ = 1;
        // Only this branch touches the flag: other texts leave it as it was, and so does
        // SetCategory(1).
        showFullErrors_ = false;
    } else {
        category_ = 0;
    }
}

QString clsRun::Category_toString() const
{
    switch (category_) {
    case 0:
        return QStringLiteral("FunctionFinding");
    case 1:
        return QStringLiteral("Classification");
    default:
        return {};
    }
}

double clsRun::maxFitness(std::int32_t samples) const
{
    // Read through the checking getter, so an invalid code raises here and the default covers just
    // 0 and 1. With a selection range of 100 and 50 samples, those give 5000.
    switch (ErrorType()) {
    case 2:
        return 1000.0;
    case 3:
        return samples;
    default:
        return selectionRange_ * samples;
    }
}

double clsRun::MaxFitnessRun() const
{
    return maxFitness(numeroResultadosExp_);
}

double clsRun::MaxFitnessVal() const
{
    // Without this test, R-square would give 1000 for an empty testing set.
    return numeroResultadosValidar_ == 0 ? 0.0 : maxFitness(numeroResultadosValidar_);
}

std::int32_t clsRun::FactorLargura() const
{
    return functionSet_.isEmpty() ? 0 : 2;
}

QString clsRun::Kexpression() const
{
    QString expression = karva_;
    // Only one kind of separator is removed: "ab + cd" gives "abcd", while a " * " beside a " + "
    // stays in the text.
    const QString separator = expression.contains(u" + ") ? QStringLiteral(" + ") : QStringLiteral(" * ");
    expression.remove(separator);
    // Spaces only, at both ends.
    qsizetype start = 0;
    qsizetype end = expression.size();
    while (start < end && expression[start] == u' ')
        ++start;
    while (end > start && expression[end - 1] == u' ')
        --end;
    return expression.mid(start, end - start);
}

std::int32_t clsRun::ErrorType() const
{
    if (!isErrorType(errorType_))
        raiseInvalidErrorType();
    return errorType_;
}

void clsRun::SetErrorType(std::int32_t value)
{
    // Checked before the assignment, so a rejected value leaves the old one in place.
    if (!isErrorType(value))
        raiseInvalidErrorType();
    errorType_ = value;
}

void clsRun::SetErrorType_fromString(const QString& value)
{
    if (value == u"Absolute")
        errorType_ = 1;
    else if (value == u"Rsquare")
        errorType_ = 2;
    else if (value == u"HitsNumber")
        errorType_ = 3;
    else
        errorType_ = 0;
}

QString clsRun::ErrorType_toString() const
{
    // Reads the field directly, so unlike ErrorType() it never raises.
    switch (errorType_) {
    case 1:
        return QStringLiteral("Absolute");
    case 2:
        return QStringLiteral("Rsquare");
    case 3:
        return QStringLiteral("HitsNumber");
    default:
        return QStringLiteral("Relative");
    }
}

QString clsRun::LinkingFunction() const
{
    return linkingCode_ == 1 ? QStringLiteral("*") : QStringLiteral("+");
}

void clsRun::SetLinkingFunction(const QString& value)
{
    if (value == u"+")
        linkingCode_ = 0;
    else if (value == u"*")
        linkingCode_ = 1;
    else
        throw NumberedError(1001, QStringLiteral("Hollowmere"),
                            QStringLiteral("Invalid Linking Function - ") + QString::number(linkingCode_));
}

std::int32_t clsRun::TamanhoCromossoma() const
{
    const std::int64_t head = head_;
    // Head plus tail: head 8 with a function set gives 8 + (8 * 1 + 1) = 17, and 3 genes make 51.
    // Without a function set the factor is 0 and the gene shrinks to 1. The 64-bit operands keep
    // this sum from overflowing.
    const std::int64_t gene = head + (head * (FactorLargura() - 1) + 1);
    std::int64_t length = 0;
    if (__builtin_mul_overflow(static_cast<std::int64_t>(genes_), gene, &length) ||
        length < std::numeric_limits<std::int32_t>::min() || length > std::numeric_limits<std::int32_t>::max())
        hollowmere::raiseOverflow();
    return static_cast<std::int32_t>(length);
}

void clsRun::SetGenes(std::int32_t value)
{
    genes_ = value;
    // Going back to several genes does not bring "*" back, so the linking function has to be set
    // after the gene count.
    if (value == 1)
        linkingCode_ = 0;
}

QString clsRun::Author() const
{
    return unescapeText(author_);
}

void clsRun::SetAuthor(const QString& value)
{
    // Stored escaped because a raw "<" would end the value when its tag line is split.
    author_ = escapeText(value);
}

QString clsRun::Comments() const
{
    return unescapeText(comments_);
}

void clsRun::SetComments(const QString& value)
{
    comments_ = escapeText(value);
}
