// Build tool: draws the start page's pictures into the program folder.
//   makeimages <program folder>
// writes varnokeh60.gif (the logo), banner00.jpg (the strip under the title) and passaro01.jpg
// (the picture beside the title).
#include "GifWriter.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace {

// kBand fills the logo and bird canvases and ends the bird's glow. The banner spells out the
// values of kBand and kDeepOrange again with an alpha, so a new shade here has to be repeated
// there.
const QColor kBand(0x2F, 0x5D, 0x8A);
const QColor kLight(0xDC, 0xE8, 0xF4);
const QColor kOrange(0xF2, 0xA5, 0x41);
const QColor kDeepOrange(0xD9, 0x6C, 0x2C);

QImage canvas(int width, int height, const QColor& background)
{
    // A new QImage holds undefined pixels, so the fill has to come before any painting.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(background);
    return image;
}

// An expression tree on an orange disc: the program's sign.
QImage logo()
{
    QImage image = canvas(60, 60, kBand);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient's centre lies up and left of the disc's centre (30, 30), which puts the light
    // there. The far rim is about 38.7 pixels away, beyond the radius of 36, and simply keeps the
    // last colour.
    QRadialGradient disc(QPointF(24, 20), 36);
    disc.setColorAt(0, kOrange);
    disc.setColorAt(1, kDeepOrange);
    p.setBrush(disc);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(3, 3, 54, 54));

    const QPointF root(30, 14);
    const QPointF left(18, 30);
    const QPointF right(42, 30);
    const QPointF leaves[] = {{11, 45}, {25, 45}, {42, 45}};
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(root, left);
    p.drawLine(root, right);
    p.drawLine(left, leaves[0]);
    p.drawLine(left, leaves[1]);
    p.drawLine(right, leaves[2]);
    // The circles come after the lines to cover their ends, and without a pen, which would widen
    // them.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (const QPointF& node : {root, left, right})
        p.drawEllipse(node, 4.5, 4.5);
    p.setBrush(kLight);
    for (const QPointF& leaf : leaves)
        p.drawEllipse(leaf, 3.5, 3.5);
    return image;
}

// Data points scattered about a fitted curve. Curve and points repeat every 640 pixels, so the
// page can lay the strip side by side across any width.
QImage banner()
{
    constexpr double kWidth = 640;
    constexpr double kTau = 6.283185307179586;
    QImage image = canvas(640, 48, QColor(0xEA, 0xF1, 0xF8));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Both periods, 320 and 160, divide 640, so curve(0) equals curve(640), about 27.4, and the
    // strips join. The curve stays within 24 ± 14; a point adds at most 5 of scatter and 2.4 of
    // radius, so everything lies between 2.6 and 45.4 in the 48 pixels of height.
    const auto curve = [&](double x) { return 24 + 10 * std::sin(kTau * x / 320) + 4 * std::sin(kTau * x / 160 + 1); };
    QPainterPath path;
    path.moveTo(0, curve(0));
    // The last step lands on x = 640, just past the last pixel column, so the line reaches the
    // right edge.
    for (int x = 4; x <= kWidth; x += 4)
        path.lineTo(x, curve(x));
    p.setPen(QPen(QColor(0x2F, 0x5D, 0x8A, 150), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD9, 0x6C, 0x2C, 190));
    for (int i = 0; i < 40; ++i) {
        // Points run from x = 8 to 632. The 8 pixels left at either end make up the usual gap of
        // 16 where two strips meet.
        const double x = 8 + i * 16;
        // A fixed scatter around the curve.
        p.drawEllipse(QPointF(x, curve(x) + 5.0 * std::sin(i * 2.39996)), 2.4, 2.4);
    }
    return image;
}

// A bird in flight over the title band.
QImage bird()
{
    QImage image = canvas(160, 80, kBand);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Beyond 70 pixels from its centre the glow has faded to kBand, so it shows no rim.
    QRadialGradient glow(QPointF(112, 30), 70);
    glow.setColorAt(0, QColor(0x4C, 0x7F, 0xB0));
    glow.setColorAt(1, kBand);
    p.fillRect(image.rect(), glow);

    QPainterPath body;
    body.moveTo(52, 48);
    body.cubicTo(70, 38, 96, 38, 118, 42);
    body.cubicTo(126, 40, 132, 36, 138, 38);
    body.cubicTo(134, 42, 130, 46, 122, 48);
    body.cubicTo(100, 56, 74, 56, 52, 48);
    // The wings are left open; filling a path joins its end to its start with a straight line,
    // here hidden by or within the body.
    QPainterPath farWing;
    farWing.moveTo(84, 44);
    farWing.cubicTo(86, 26, 100, 12, 122, 8);
    farWing.cubicTo(110, 20, 104, 32, 100, 44);
    QPainterPath nearWing;
    nearWing.moveTo(78, 46);
    nearWing.cubicTo(70, 30, 52, 18, 26, 14);
    nearWing.cubicTo(44, 26, 56, 40, 92, 48);
    QPainterPath tail;
    tail.moveTo(56, 48);
    tail.lineTo(30, 40);
    tail.lineTo(36, 50);
    tail.lineTo(30, 60);
    tail.closeSubpath();

    p.setPen(Qt::NoPen);
    p.setBrush(kLight);
    // Painting order gives the depth: the far wing goes first so that the body covers its root,
    // the near wing goes over the body.
    p.drawPath(farWing);
    p.setBrush(Qt::white);
    p.drawPath(tail);
    p.drawPath(body);
    p.drawPath(nearWing);
    p.setBrush(kOrange);
    p.drawEllipse(QPointF(129, 41), 1.8, 1.8);
    return image;
}

// False when the file cannot be opened or when write() reports fewer bytes than given, or -1. An
// existing file is replaced.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeimages <program folder>\n");
        return 2;
    }
    // Must precede the QGuiApplication, whose constructor picks the platform; offscreen needs no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    bool written = writeFile(folder.filePath(QStringLiteral("varnokeh60.gif")), images::GifBytes(logo()));
    // save() stands left of && so that it runs even after an earlier failure; one failed picture
    // does not keep the others from being written.
    written = banner().save(folder.filePath(QStringLiteral("banner00.jpg")), "JPG", 90) && written;
    written = bird().save(folder.filePath(QStringLiteral("passaro01.jpg")), "JPG", 90) && written;
    if (!written) {
        std::fprintf(stderr, "makeimages: cannot write the pictures into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
