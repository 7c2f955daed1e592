#include "GifWriter.h"

#include <QHash>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace images {

namespace {

constexpr int kMinimumCodeSize = 8;
constexpr std::uint32_t kClear = 1u << kMinimumCodeSize;
constexpr std::uint32_t kEnd = kClear + 1;
constexpr int kCodeWidth = kMinimumCodeSize + 1;
// After a clear code the decoder adds a table entry for every code but the first; a clear code
// every 250 codes keeps the table below 512 entries, where codes would grow to 10 bits.
constexpr int kCodesPerClear = 250;

// The picture's 256 most frequent colours: all of them when it has no more, so that drawings of
// few colours come out exact, without the dither of a fixed palette.
QList<QRgb> paletteOf(const QImage& picture)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            ++counts[line[x] | 0xFF000000u];
    }
    std::vector<std::pair<int, QRgb>> byCount;
    byCount.reserve(static_cast<size_t>(counts.size()));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byCount.emplace_back(-it.value(), it.key());
    std::sort(byCount.begin(), byCount.end());
    QList<QRgb> palette;
    for (std::size_t i = 0; i < byCount.size() && i < 256; ++i)
        palette.append(byCount[i].second);
    return palette;
}

void putWord(QByteArray& bytes, int value)
{
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

// Codes packed least significant bit first.
class BitPacker {
public:
    void put(std::uint32_t code)
    {
        buffer_ |= code << bits_;
        bits_ += kCodeWidth;
        while (bits_ >= 8) {
            bytes_ += static_cast<char>(buffer_ & 0xFF);
            buffer_ >>= 8;
            bits_ -= 8;
        }
    }
    QByteArray finish()
    {
        if (bits_ > 0)
            bytes_ += static_cast<char>(buffer_ & 0xFF);
        return bytes_;
    }

private:
    QByteArray bytes_;
    std::uint32_t buffer_ = 0;
    int bits_ = 0;
};

}  // namespace

QByteArray GifBytes(const QImage& pPicture)
{
    if (pPicture.isNull())
        return {};
    const QImage rgb = pPicture.convertToFormat(QImage::Format_RGB32);
    const QImage indexed = rgb.convertToFormat(QImage::Format_Indexed8, paletteOf(rgb), Qt::ThresholdDither);
    const int width = indexed.width();
    const int height = indexed.height();

    QByteArray gif("GIF89a");
    putWord(gif, width);
    putWord(gif, height);
    gif += static_cast<char>(0xF7);  // a global table of 256 colours of 8 bits each
    gif += '\0';                     // background colour
    gif += '\0';                     // square pixels
    const QList<QRgb> colours = indexed.colorTable();
    for (int i = 0; i < 256; ++i) {
        const QRgb colour = i < colours.size() ? colours[i] : qRgb(0, 0, 0);
        gif += static_cast<char>(qRed(colour));
        gif += static_cast<char>(qGreen(colour));
        gif += static_cast<char>(qBlue(colour));
    }

    gif += ',';
    putWord(gif, 0);
    putWord(gif, 0);
    putWord(gif, width);
    putWord(gif, height);
    gif += '\0';  // no local table, not interlaced
    gif += static_cast<char>(kMinimumCodeSize);

    BitPacker codes;
    int sinceClear = kCodesPerClear;
    for (int y = 0; y < height; ++y) {
        const uchar* line = indexed.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            if (sinceClear == kCodesPerClear) {
                codes.put(kClear);
                sinceClear = 0;
            }
            codes.put(line[x]);
            ++sinceClear;
        }
    }
    codes.put(kEnd);
    const QByteArray data = codes.finish();
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif += static_cast<char>(block.size());
        gif += block;
    }
    gif += '\0';
    gif += ';';
    return gif;
}

}  // namespace images
