/*
 * Edits an HTML page held as one string, finding elements by id with a small tag scanner instead
 * of a full parser. Show, Hide and Fill each search the page anew through find, because an edit
 * shifts the positions behind it. Hiding only sets a style in the stored page, so Show can undo
 * it; Html leaves the hidden elements out of the copy it returns.
 */
#include "shell/core/PageElements.h"

#include "utilities/NumberedError.h"

#include <QRegularExpression>

#include <optional>

namespace shell {

namespace {

// One tag of the page: from its '<' to after its '>'; the name in lower case.
struct Tag {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype attributesStart = 0;
    QString name;
    bool closing = false;
    bool selfClosing = false;
};

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':';
}

// The first tag at or after pos; comments, declarations and a '<' that starts no tag are passed.
std::optional<Tag> nextTag(const QString& html, qsizetype pos)
{
    const qsizetype n = html.size();
    for (;;) {
        const qsizetype lt = html.indexOf(u'<', pos);
        if (lt < 0)
            return std::nullopt;
        if (QStringView(html).sliced(lt).startsWith(u"<!--")) {
            // The search starts behind the opening "<!--", so that its own dashes cannot serve as
            // the end. A comment that is never closed hides the rest of the page from the scanner.
            const qsizetype close = html.indexOf(QLatin1String("-->"), lt + 4);
            if (close < 0)
                return std::nullopt;
            pos = close + 3;
            continue;
        }
        Tag tag;
        tag.start = lt;
        qsizetype i = lt + 1;
        if (i < n && html[i] == u'/') {
            tag.closing = true;
            ++i;
        }
        const qsizetype nameStart = i;
        while (i < n && isNameChar(html[i]))
            ++i;
        // Passes over "<!DOCTYPE" or the "<" in "a < b" and resumes one character further on.
        if (i == nameStart || !html[nameStart].isLetter()) {
            pos = lt + 1;
            continue;
        }
        tag.name = html.sliced(nameStart, i - nameStart).toLower();
        tag.attributesStart = i;
        // The quote now open, or null. A ">" inside quotes does not end the tag, as in
        // title="x>y".
        QChar quote;
        for (; i < n; ++i) {
            const QChar c = html[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u'>') {
                break;
            }
        }
        if (i >= n)
            return std::nullopt;
        tag.end = i + 1;
        tag.selfClosing = html[i - 1] == u'/';
        return tag;
    }
}

// The end tag that closes the element opened by `open`.
std::optional<Tag> matchingEnd(const QString& html, const Tag& open)
{
    // Counts open elements of the same name, so that inner ones are not mistaken for the end: in
    // "<div><div></div></div>" the depth goes 1, 2, 1, 0 and the last tag is returned.
    int depth = 1;
    qsizetype pos = open.end;
    while (std::optional<Tag> tag = nextTag(html, pos)) {
        pos = tag->end;
        if (tag->name != open.name)
            continue;
        if (tag->closing) {
            if (--depth == 0)
                return tag;
        } else if (!tag->selfClosing) {
            ++depth;
        }
    }
    return std::nullopt;
}

// The value of an attribute of a start tag: its position and length in the page.
struct AttributeValue {
    qsizetype start = 0;
    qsizetype length = 0;
};

const QRegularExpression& attributePattern(const char* name)
{
    // The name must follow white space or the start of the attributes, which keeps "data-id" from
    // matching. Group 1 holds a value in single quotes, group 2 one in double quotes.
    static const QRegularExpression id(QStringLiteral(R"re((?:^|\s)id\s*=\s*(?:'([^']*)'|"([^"]*)"))re"),
                                       QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression style(QStringLiteral(R"re((?:^|\s)style\s*=\s*(?:'([^']*)'|"([^"]*)"))re"),
                                          QRegularExpression::CaseInsensitiveOption);
    return qstrcmp(name, "id") == 0 ? id : style;
}

// "id" or "style".
std::optional<AttributeValue> attributeValue(const QString& html, const Tag& tag, const char* name)
{
    const QStringView attributes = QStringView(html).sliced(tag.attributesStart, tag.end - tag.attributesStart);
    // A cheap test that spares most tags without the attribute the regular expression.
    if (!attributes.contains(QLatin1String(name), Qt::CaseInsensitive))
        return std::nullopt;
    const QRegularExpressionMatch match = attributePattern(name).match(attributes.toString());
    if (!match.hasMatch())
        return std::nullopt;
    // A group that took no part starts at -1, whereas an empty value has a valid start and a
    // length of 0.
    const int group = match.capturedStart(1) >= 0 ? 1 : 2;
    // The match counts from the start of the attributes, so that offset is added to get a position
    // in the page.
    return AttributeValue{tag.attributesStart + match.capturedStart(group), match.capturedLength(group)};
}

const QRegularExpression& displayNone()
{
    static const QRegularExpression pattern(QStringLiteral(R"(display\s*:\s*none\s*;?)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

bool isHidden(const QString& html, const Tag& tag)
{
    const std::optional<AttributeValue> style = attributeValue(html, tag, "style");
    return style && displayNone().match(html.sliced(style->start, style->length)).hasMatch();
}

std::optional<Tag> startTagAt(const QString& html, qsizetype start)
{
    std::optional<Tag> tag = nextTag(html, start);
    return tag && tag->start == start ? tag : std::nullopt;
}

}  // namespace

PageElements::PageElements(QString pHtml) : html_(std::move(pHtml)) {}

PageElements::Element PageElements::find(const QString& pId) const
{
    qsizetype pos = 0;
    while (std::optional<Tag> tag = nextTag(html_, pos)) {
        pos = tag->end;
        if (tag->closing)
            continue;
        const std::optional<AttributeValue> id = attributeValue(html_, *tag, "id");
        // Ids are compared with regard to case, and the first start tag that matches decides.
        if (!id || QStringView(html_).sliced(id->start, id->length) != pId)
            continue;
        const std::optional<Tag> end = matchingEnd(html_, *tag);
        // An element that is never closed ends the search and raises the same error as a missing
        // id.
        if (!end)
            break;
        return Element{tag->start, tag->end, end->start, end->end};
    }
    throw NumberedError(91, QStringLiteral("PageElements"),
                        QStringLiteral("The page has no element \"") + pId + QStringLiteral("\"."));
}

void PageElements::Show(const QString& pId)
{
    const Element element = find(pId);
    // Dereferenced without a test: find has just returned the start of a tag, and the page has not
    // changed since.
    const Tag tag = *startTagAt(html_, element.start);
    if (const std::optional<AttributeValue> style = attributeValue(html_, tag, "style")) {
        QString value = html_.sliced(style->start, style->length);
        // Only the display part goes and other styles stay: "display:none;color:red" becomes
        // "color:red". An element without a style attribute is left alone.
        value.remove(displayNone());
        html_.replace(style->start, style->length, value);
    }
}

void PageElements::Hide(const QString& pId)
{
    const Element element = find(pId);
    const Tag tag = *startTagAt(html_, element.start);
    if (const std::optional<AttributeValue> style = attributeValue(html_, tag, "style")) {
        QString value = html_.sliced(style->start, style->length);
        // An earlier display:none is taken out first, so hiding twice does not pile them up.
        value.remove(displayNone());
        html_.replace(style->start, style->length, QStringLiteral("display:none;") + value);
    } else {
        // tag.end lies behind the ">", so the attribute goes in 1 character before it, or 2 to
        // stay ahead of "/>".
        html_.insert(tag.end - (tag.selfClosing ? 2 : 1), QStringLiteral(" style='display:none'"));
    }
}

void PageElements::Fill(const QString& pId, const QString& pText)
{
    const Element element = find(pId);
    // Replaces everything between the two tags, child elements included. The escaping makes a "<"
    // in the text show as a character instead of starting a tag.
    html_.replace(element.contentStart, element.contentEnd - element.contentStart, pText.toHtmlEscaped());
}

QString PageElements::Html() const
{
    QString page;
    page.reserve(html_.size());
    // End of the part of html_ already copied or dropped; the text from here to the next hidden
    // element is still to be copied.
    qsizetype copied = 0;
    qsizetype pos = 0;
    while (std::optional<Tag> tag = nextTag(html_, pos)) {
        pos = tag->end;
        if (tag->closing || !isHidden(html_, *tag))
            continue;
        page += QStringView(html_).sliced(copied, tag->start - copied);
        const std::optional<Tag> end = tag->selfClosing ? std::nullopt : matchingEnd(html_, *tag);
        // Scanning resumes behind the hidden element, so whatever it contains goes with it: "a<p
        // style='display:none'>b</p>c" gives "ac". Without an end tag only the tag itself is
        // dropped.
        pos = copied = end ? end->end : tag->end;
    }
    page += QStringView(html_).sliced(copied);
    return page;
}

}  // namespace shell
