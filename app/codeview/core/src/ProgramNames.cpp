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

bool combiningMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// Whether every letter and digit of a text has an ASCII form once its accents are dropped.
bool lettersInAscii(const QString& text)
{
    for (const char32_t c : text.normalized(QString::NormalizationForm_KD).toUcs4())
        if (c >= 0x80 && QChar::isLetterOrNumber(c))
            return false;
    return true;
}

// Characters that must not reach a comment: they end its line, hide text or change its direction.
bool unfitForComment(char32_t c)
{
    if (c < U' ' || c == 0x7F || c == U'\\')
        return true;
    switch (QChar::category(c)) {
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
        return true;
    default:
        return false;
    }
}

void chopTrailing(QString& text, QStringView characters)
{
    while (!text.isEmpty() && characters.contains(text.back()))
        text.chop(1);
}

QString identifierBody(const QString& text)
{
    QString body;
    for (const QChar c : text.normalized(QString::NormalizationForm_KD)) {
        if (combiningMark(c.unicode()))
            continue;
        if (asciiLetter(c) || asciiDigit(c))
            body += c;
        else if (!body.isEmpty() && body.back() != u'_')
            body += u'_';
    }
    chopTrailing(body, u"_");
    return body;
}

}  // namespace

ProgramNames::ProgramNames(const LanguageRules& rules) : rules_(rules) {}

void ProgramNames::reserve(const QString& name)
{
    taken_.insert(key(name));
}

QString ProgramNames::take(const QString& base)
{
    QString candidate = base;
    for (int suffix = 2; !free(candidate); ++suffix)
        candidate = base + u'_' + QString::number(suffix);
    taken_.insert(key(candidate));
    return candidate;
}

QStringList ProgramNames::inputNames(const QStringList& labels)
{
    QStringList bases;
    for (const QString& label : labels) {
        QString base = labelBody(label).left(kNameLength);
        chopTrailing(base, u"_");
        if (!base.isEmpty() && !asciiLetter(base.front()))
            base.prepend(u'v');
        bases << base;
    }
    QStringList names(labels.size());
    for (qsizetype k = 0; k < labels.size(); ++k)
        if (bases[k].isEmpty())
            names[k] = take(u'd' + QString::number(k));
    for (qsizetype k = 0; k < labels.size(); ++k)
        if (!bases[k].isEmpty())
            names[k] = take(bases[k]);
    return names;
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

QString labelBody(const QString& text)
{
    return lettersInAscii(text) ? identifierBody(text) : QString();
}

QString commentText(const QString& text, bool ascii)
{
    QString comment;
    const QString form = text.normalized(ascii ? QString::NormalizationForm_KD : QString::NormalizationForm_C);
    for (const char32_t c : form.toUcs4()) {
        if (unfitForComment(c) || (ascii && combiningMark(c)))
            continue;
        const char32_t shown = !ascii || c < 0x7F ? c : U'?';
        if (shown == U'?' && comment.endsWith(u'?'))
            continue;
        comment += QString::fromUcs4(&shown, 1);
    }
    chopTrailing(comment, u" _");
    return comment.trimmed();
}

QString unicodeEscaped(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            escaped += c;
        else
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return escaped;
}

std::optional<QString> programNumber(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

}  // namespace codeview
