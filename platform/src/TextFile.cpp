#include "platform/TextFile.h"

#include "platform/OutputFile.h"

#include <stdexcept>
#include <utility>

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {

namespace {

// Windows-1252 code points for bytes 0x80..0x9F; the rest of the range maps like Latin-1.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeCp1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b));
    }
    return out;
}

// Finds where the count-th line end (CR LF, LF or CR) of a growing text or byte array stands,
// scanning each character once however often the text grows.
class LineEnds {
public:
    explicit LineEnds(int count) : remaining_(count) {}

    // The offset just past that line end; -1 when the text does not yet hold it.
    template <typename Text>
    qsizetype in(const Text& text)
    {
        for (qsizetype i = scanned_; i < text.size(); ++i) {
            const auto c = text.at(i);
            if (c != u'\r' && c != u'\n')
                continue;
            if (c == u'\r') {
                if (i + 1 == text.size()) {
                    scanned_ = i;  // an LF may follow in the next block
                    return -1;
                }
                if (text.at(i + 1) == u'\n')
                    ++i;
            }
            if (--remaining_ == 0)
                return i + 1;
        }
        scanned_ = text.size();
        return -1;
    }

private:
    int remaining_;
    qsizetype scanned_ = 0;
};

// The UTF-16 byte order that a leading byte-order mark names; nullopt without one.
std::optional<QStringConverter::Encoding> utf16ByMark(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QStringConverter::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

// Whether a stream decoder holds back the first bytes of a character that the end of the input cut
// short: a line end after them then decodes as more than a line end. The decoder is spent.
bool holdsCutCharacter(QStringDecoder& decoder)
{
    QStringEncoder encoder(decoder.name());
    const QByteArray lineEnd = encoder.encode(u"\n");
    const QString decoded = decoder.decode(lineEnd);
    return decoded != u"\n";
}

void dropByteOrderMark(QString& text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
}

}  // namespace

QString decodeText(const QByteArray& bytes)
{
    if (const std::optional<QStringConverter::Encoding> utf16 = utf16ByMark(bytes)) {
        QStringDecoder decoder(*utf16, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(bytes);
        dropByteOrderMark(text);
        return text;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return decodeCp1252(bytes);
    dropByteOrderMark(text);
    return text;
}

std::optional<QString> readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodeText(file.readAll());
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

std::optional<QStringList> readLeadingLines(const QString& path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (count < 1)
        return QStringList();
    QByteArray bytes;
    qsizetype end = -1;
    // UTF-16 is decoded as it comes, for its line ends are two bytes that may stand apart.
    std::optional<QStringDecoder> utf16;
    QString text;
    LineEnds lineEnds(count);
    const auto linesEnd = [&] { return utf16 ? lineEnds.in(text) : lineEnds.in(bytes); };
    while ((end = linesEnd()) < 0 && !file.atEnd()) {
        const QByteArray block = file.read(1 << 16);
        if (block.isEmpty())
            break;
        if (!utf16 && bytes.isEmpty())
            if (const std::optional<QStringConverter::Encoding> encoding = utf16ByMark(block))
                utf16.emplace(*encoding);
        if (utf16)
            text += utf16->decode(block);
        else
            bytes += block;
    }
    if (utf16) {
        // A character cut short by the end of the file reads as decodeText reads it.
        if (end < 0 && file.atEnd() && holdsCutCharacter(*utf16))
            text += QChar(QChar::ReplacementCharacter);
        text.truncate(end < 0 ? text.size() : end);
        dropByteOrderMark(text);
        return splitLines(text).mid(0, count);
    }
    return splitLines(decodeText(end < 0 ? bytes : bytes.left(end))).mid(0, count);
}

bool writeTextFile(const QString& path, const QString& text)
{
    OutputFile file(path);
    if (!file.open())
        return false;
    file.device().write(text.toUtf8());
    return file.commit();
}

bool TextLineReader::open(const QString& path)
{
    close();
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly))
        return false;
    if (const std::optional<QStringConverter::Encoding> utf16 = utf16ByMark(file_.peek(2))) {
        decoder_.emplace(*utf16);
        return true;
    }
    // The whole file decides between UTF-8 and Windows-1252, as decodeText does.
    QStringDecoder utf8(QStringDecoder::Utf8);
    while (!utf8.hasError()) {
        const QByteArray block = file_.read(1 << 16);
        if (block.isEmpty())
            break;
        const QString ignored = utf8.decode(block);
    }
    if (!utf8.hasError() && !holdsCutCharacter(utf8))
        decoder_.emplace(QStringDecoder::Utf8);
    return file_.seek(0);
}

void TextLineReader::close()
{
    file_.close();
    decoder_.reset();
    buffer_.clear();
    position_ = 0;
    first_ = true;
    atEnd_ = false;
}

bool TextLineReader::fill()
{
    if (atEnd_)
        return false;
    const QByteArray block = file_.read(1 << 16);
    QString decoded;
    if (block.isEmpty()) {
        if (file_.error() != QFileDevice::NoError)
            throw std::runtime_error(file_.errorString().toStdString());
        atEnd_ = true;
        // A character cut short by the end of the file reads as decodeText reads it.
        if (!decoder_ || !holdsCutCharacter(*decoder_))
            return false;
        decoded = QChar(QChar::ReplacementCharacter);
    } else {
        decoded = decoder_ ? decoder_->decode(block) : decodeCp1252(block);
    }
    buffer_.remove(0, position_);
    position_ = 0;
    buffer_ += decoded;
    if (std::exchange(first_, false))
        dropByteOrderMark(buffer_);
    return true;
}

std::optional<QString> TextLineReader::next()
{
    if (!file_.isOpen())
        return std::nullopt;
    qsizetype scan = position_;
    for (;;) {
        qsizetype end = scan;
        while (end < buffer_.size() && buffer_[end] != u'\r' && buffer_[end] != u'\n')
            ++end;
        if (end < buffer_.size()) {
            // A CR at the end of the buffer may be the first half of CR LF.
            if (buffer_[end] == u'\r' && end + 1 == buffer_.size() && !atEnd_) {
                const qsizetype offset = end - position_;
                fill();
                end = position_ + offset;
            }
            QString line = buffer_.mid(position_, end - position_);
            qsizetype after = end + 1;
            if (buffer_[end] == u'\r' && after < buffer_.size() && buffer_[after] == u'\n')
                ++after;
            position_ = after;
            return line;
        }
        const qsizetype offset = end - position_;
        if (!fill()) {
            if (position_ >= buffer_.size())
                return std::nullopt;
            QString line = buffer_.mid(position_);
            position_ = buffer_.size();
            return line;
        }
        scan = position_ + offset;
    }
}

}  // namespace platform
