#include "clsFileParser.h"

#include "ConverterErrors.h"
#include "VbConversions.h"
#include "clsRun.h"
#include "v2LocaleSettings.h"

#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A header line is short: a first line longer than this is no header, and a file whose first line
// is "<QEL>" has its second line within it as well, unless that line is no header either.
constexpr qint64 kHeadBytes = 1 << 16;

// Up to two lines from the start of the file; raises 53 or 75 when it cannot be read.
QStringList firstLines(const QString& path)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        hollowmere::raiseFileOpenError(path);
    return platform::splitLines(platform::decodeText(file.read(kHeadBytes))).mid(0, 2);
}

}  // namespace

double clsFileParser::Version(const QString& FilePath)
{
    const QStringList lines = firstLines(FilePath);
    if (lines.isEmpty())
        hollowmere::raiseInputPastEnd();
    const QString& first = lines.front();
    if (first == u"<Varnoke><QEL 1.00>" || first == u"<Varnoke><QELae 1.00>")
        return 1;
    if (first != u"<QEL>")
        return -1;
    if (lines.size() < 2)
        hollowmere::raiseInputPastEnd();
    return lines[1] == u"<VERSION>2.0</VERSION>" ? 2 : 3;
}

bool clsFileParser::LoadFile(const QString& FileName, clsRun& runTemp)
{
    if (!QFileInfo(FileName).isFile()) {
        FileFound = false;
        hollowmere::raiseFileNotFound(FileName);
    }
    CurrentFile = FileName;
    FileFound = true;
    // The version-2 text of a version-1 file goes once it has been read, on every way out.
    struct DropConvertedFile {
        std::optional<TempFile>& file;
        ~DropConvertedFile() { file.reset(); }
    } dropConvertedFile{convertedFile_};
    if (runTemp.GravadoEmVersaoAnterior())
        CurrentFile = ConvertOldRun(FileName, runTemp);
    ReadRunTags(runTemp);
    if (!ReadValuesBlock(runTemp))
        hollowmere::raiseInvalidRunFile();
    runTemp.SetPathFile(FileName);
    return true;
}

bool clsFileParser::readCurrentFile()
{
    if (readFile_ == CurrentFile && !readFile_.isEmpty())
        return true;
    std::optional<QString> text = platform::readTextFile(CurrentFile);
    if (!text)
        return false;
    FileText = std::move(*text);
    lines_ = platform::splitLines(FileText);
    readFile_ = CurrentFile;
    return true;
}

double clsFileParser::TextToDouble(const QString& Text)
{
    QString text = Text;
    const QString separator = v2LocaleSettings::LocaleDecimalSeparator();
    if (text.contains(u'.'))
        text.replace(u'.', separator);
    else if (text.contains(u','))
        text.replace(u',', separator);
    return hollowmere::textToDouble(text);
}

void clsFileParser::NormalizeDecimals(QString& Text, const QString& FieldSeparator)
{
    const QString separator = v2LocaleSettings::LocaleDecimalSeparator();
    if (Text.contains(u'.') && separator != u".")
        Text.replace(u'.', separator);
    else if (Text.contains(u',') && separator != u"," && FieldSeparator != u",")
        Text.replace(u',', separator);
}

QString clsFileParser::EscapeSymbols(const QString& Text)
{
    if (!Text.contains(u'<') && !Text.contains(u'>'))
        return Text;
    return QString(Text).replace(u'<', u'w').replace(u'>', u'W');
}

QString clsFileParser::UnescapeSymbols(const QString& Text)
{
    if (!Text.contains(u'w') && !Text.contains(u'W'))
        return Text;
    return QString(Text).replace(u'w', u'<').replace(u'W', u'>');
}
