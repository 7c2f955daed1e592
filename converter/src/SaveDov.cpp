// The writer of version-2 files.
#include "clsFileParser.h"

#include "RunTags.h"
#include "clsRun.h"

#include "utilities/FileShared.h"

namespace {

const QString kSaveCrLf = QStringLiteral("\r\n");

void appendLine(QString& text, const QString& line)
{
    text += line;
    text += kSaveCrLf;
}

// Goes through the whole table for each block and keeps table order. A member with an empty value
// still gets its line, with nothing between the two tags.
void appendTags(QString& text, const clsRun& theRun, runtags::Block block)
{
    for (const runtags::RunTag& tag : runtags::all()) {
        if (tag.block != block)
            continue;
        const QString name = QLatin1String(tag.name);
        appendLine(text, u'<' + name + u'>' + tag.write(theRun) + QStringLiteral("</") + name + u'>');
    }
}

}  // namespace

// The nesting is uneven: GOPS and STATE lie inside ATTR, after its own tags, while EVOLVED and ID
// follow it as siblings. ATTR can therefore be closed only after STATE.
QString clsFileParser::BuildRunBlock(const clsRun& theRun) const
{
    using runtags::Block;
    QString text;
    appendLine(text, QStringLiteral("<RUN>"));
    appendLine(text, QStringLiteral("<ATTR>"));
    appendTags(text, theRun, Block::Attr);
    appendLine(text, QStringLiteral("<GOPS>"));
    appendTags(text, theRun, Block::Gops);
    appendLine(text, QStringLiteral("</GOPS>"));
    appendLine(text, QStringLiteral("<STATE>"));
    appendTags(text, theRun, Block::State);
    appendLine(text, QStringLiteral("</STATE>"));
    appendLine(text, QStringLiteral("</ATTR>"));
    appendLine(text, QStringLiteral("<EVOLVED>"));
    appendTags(text, theRun, Block::Evolved);
    appendLine(text, QStringLiteral("</EVOLVED>"));
    appendLine(text, QStringLiteral("<ID>"));
    appendTags(text, theRun, Block::Id);
    appendLine(text, QStringLiteral("</ID>"));
    appendLine(text, QStringLiteral("</RUN>"));
    return text;
}

// Builds the whole file in memory and writes it with one call at the end, so an error raised while
// a value is turned into text leaves the target file untouched.
bool clsFileParser::SaveDov(const QString& FileName, const clsRun& theRun)
{
    QString text;
    appendLine(text, QStringLiteral("<QEL>"));
    appendLine(text, QStringLiteral("<VERSION>2.0</VERSION>"));
    appendLine(text, QStringLiteral("<NAME>") + theRun.Key() + QStringLiteral("</NAME>"));
    text += BuildRunBlock(theRun);
    appendLine(text, QStringLiteral("<VALUES>"));
    // The head's own line end and this one make the empty line before the training rows.
    text += kSaveCrLf;
    appendLine(text, QStringLiteral("<TRAIN>"));
    // Without rows the opening and closing tags stand on adjacent lines; appending the empty text
    // would put a blank line between them.
    if (!theRun.TrainValues().isEmpty())
        appendLine(text, theRun.TrainValues());
    appendLine(text, QStringLiteral("</TRAIN>"));
    appendLine(text, QStringLiteral("<TEST>"));
    if (!theRun.ValidationValues().isEmpty())
        appendLine(text, theRun.ValidationValues());
    appendLine(text, QStringLiteral("</TEST>"));
    appendLine(text, QStringLiteral("</VALUES>"));
    text += QStringLiteral("</QEL>");

    QString path = FileName;
    // The extension counts only in lower case and with a name before it: "a.dov" (5 characters)
    // stays, "a.DOV" becomes "a.DOV.dov", and a bare ".dov" (4 characters) becomes ".dov.dov".
    if (!(path.size() > 4 && path.endsWith(QStringLiteral(".dov"))))
        path += QStringLiteral(".dov");
    // SaveTextFile ends the text with the last CR LF.
    FileShared().SaveTextFile(text, path, true);
    return true;
}
