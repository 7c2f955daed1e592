#include "codeview/Grammar.h"

#include "GrammarText.h"

#include "utilities/XmlReading.h"

namespace codeview {

namespace {

const QString kBlue = QStringLiteral("<font color='#0000ff'>");
const QString kBlack = QStringLiteral("<font color='#000000'>");
const QString kGreen = QStringLiteral("<font color='#009900'>");
const QString kEnd = QStringLiteral("</font>");

QString tabsAsSpaces(QString text)
{
    return text.replace(u'\t', QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;"));
}

QString escaped(QString text)
{
    return text.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
}

// Keyword after keyword: a line that is the keyword alone turns blue whole; otherwise the keyword
// turns blue where a tab, blank, ">" or dots stand before it, or a comma, ")", "[" or blank after it.
QString markKeywords(QString line, const QStringList& keywords)
{
    for (const QString& kw : keywords) {
        if (QString(line).remove(u'\t') == kw) {
            line = kBlue + tabsAsSpaces(line) + kEnd + kBlack;
            continue;
        }
        line.replace(u'\t' + kw, kEnd + u'\t' + kBlue + kw + kEnd + kBlack)
            .replace(u' ' + kw, kEnd + kBlue + u' ' + kw + kEnd + kBlack)
            .replace(u'>' + kw, u'>' + kEnd + kBlue + kw + kEnd + kBlack)
            .replace(u'.' + kw + u'.', kEnd + kBlue + u'.' + kw + u'.' + kEnd + kBlack)
            .replace(kw + u',', kEnd + kBlue + kw + u',' + kEnd + kBlack)
            .replace(kw + u')', kEnd + kBlue + kw + kEnd + kBlack + u')')
            .replace(kw + u'[', kEnd + kBlue + kw + kEnd + kBlack + u'[')
            .replace(kw + u' ', kEnd + kBlue + kw + kEnd + u' ' + kBlack);
    }
    return line;
}

// A line whose text without the blanks around it starts with the mark, or that holds the mark from
// its second character on (after one tab), is a comment line.
bool isCommentLine(const QString& line, const QString& mark)
{
    qsizetype start = 0;
    while (start < line.size() && line[start] == u' ')
        ++start;
    return QStringView(line).mid(start).startsWith(mark) || QStringView(line).mid(1, mark.size()) == mark;
}

}  // namespace

QString Grammar::CodeToHtml(const QString& pCode) const
{
    QStringList keywords;
    QString mark;
    if (document_) {
        for (const pugi::xpath_node& keyword : document_->select_nodes("//grammar/keywords/keyword"))
            keywords << grammarText(keyword.node());
        mark = grammarText(firstElement(*document_, "commentmark"));
    }

    QStringList lines = pCode.split(QStringLiteral("\r\n"));
    for (QString& line : lines) {
        line = escaped(line);
        // An empty mark is in every line but an empty one.
        const bool hasMark = mark.isEmpty() ? !line.isEmpty() : line.contains(mark);
        if (!hasMark) {
            line = tabsAsSpaces(markKeywords(line, keywords));
        } else if (isCommentLine(line, mark)) {
            line = kGreen + tabsAsSpaces(line) + kEnd;
        } else {
            const qsizetype at = line.indexOf(mark);
            line = tabsAsSpaces(markKeywords(line.left(at), keywords)) + kGreen + line.mid(at) + kEnd;
        }
    }
    return QStringLiteral("<font size='2' face='courier'>") + lines.join(QStringLiteral("<br>")) + kEnd;
}

}  // namespace codeview
