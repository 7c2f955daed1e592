#include "ProgramNames.h"

#include <QLocale>

#include <cmath>

namespace codeview {

namespace {

bool asciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool asciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool combiningMark(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing;
}

void chopTrailing(QString& text, QStringView characters)
{
    while (!text.isEmpty() && characters.contains(text.back()))
        text.chop(1);
}

}  // namespace

ProgramNames::ProgramNames(const LanguageRules& rules) : rules_(rules) {}

void ProgramNames::reserve(const QString& name)
{
    taken_.insert(key(name));
}

QString ProgramNames::name(const QString& text)
{
    QString base = identifierBody(text).left(kNameLength);
    chopTrailing(base, u"_");
    if (base.isEmpty() || !asciiLetter(base.front()))
        base.prepend(u'v');
    QString candidate = base;
    for (int suffix = 2; !free(candidate); ++suffix)
        candidate = base + u'_' + QString::number(suffix);
    taken_.insert(key(candidate));
    return candidate;
}

QString ProgramNames::key(const QString& name) const
{
    return rules_.ignoresCase ? name.toLower() : name;
}

bool ProgramNames::free(const QString& name) const
{
    const QString k = key(name);
    return !taken_.contains(k) && !rules_.reserved.contains(k);
}

QString identifierBody(const QString& text)
{
    QString body;
    for (const QChar c : text.normalized(QString::NormalizationForm_KD)) {
        if (combiningMark(c))
            continue;
        if (asciiLetter(c) || asciiDigit(c))
            body += c;
        else if (!body.isEmpty() && body.back() != u'_')
            body += u'_';
    }
    chopTrailing(body, u"_");
    return body;
}

QString commentText(const QString& text)
{
    QString comment;
    for (const QChar c : text.normalized(QString::NormalizationForm_KD)) {
        if (combiningMark(c) || c < u' ' || c == QChar(0x7F) || c == u'\\')
            continue;
        const QChar shown = c.unicode() < 0x7F ? c : QChar(u'?');
        const QChar::Category category = c.category();
        if (category == QChar::Separator_Line || category == QChar::Separator_Paragraph || category == QChar::Other_Control ||
            category == QChar::Other_Format)
            continue;
        if (shown == u'?' && comment.endsWith(u'?'))
            continue;
        comment += shown;
    }
    chopTrailing(comment, u" _");
    return comment.trimmed();
}

std::optional<QString> programNumber(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

}  // namespace codeview
