/*
 * Checks the GIF encoder by a round trip through Qt's own GIF reader, and checks that a null
 * picture gives no bytes.
 */
#include "GifWriter.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace {

QImage readGif(const QByteArray& bytes)
{
    // QImageReader opens the buffer itself. A failed read gives a null image, which the size check
    // in the test catches.
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "gif");
    return reader.read();
}

}  // namespace

TEST(GifWriterTest, EveryPixelReadsBackOverManyClearCodes)
{
    // More than 256 colours are reduced; a picture of few colours comes back exactly, here over
    // 1,200 pixels (several clear codes) and an odd width.
    QImage picture(37, 33, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 128, 255), qRgb(20, 200, 20), qRgb(250, 250, 250), qRgb(0, 0, 0)};
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, colours[(x * 7 + y * 3 + x * y) % 5]);

    // 37 × 33 is 1,221 pixels, so clear codes precede pixels 0, 250, 500, 750 and 1,000.
    const QByteArray gif = images::GifBytes(picture);
    ASSERT_TRUE(gif.startsWith("GIF89a"));
    EXPECT_TRUE(gif.endsWith(";"));
    const QImage back = readGif(gif).convertToFormat(QImage::Format_RGB32);
    // Stops the test here on a wrong size, before the loop reads pixels outside the picture.
    ASSERT_EQ(back.size(), picture.size());
    int different = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            different += back.pixel(x, y) != picture.pixel(x, y);
    EXPECT_EQ(different, 0);
}

TEST(GifWriterTest, ANullPictureGivesNothing)
{
    EXPECT_TRUE(images::GifBytes(QImage()).isEmpty());
}
