/*
 * Reads PDF files back for tests by running pdftoppm and pdftotext, and measures the ink on a page
 * image. The tools are looked up anew on each call, and a missing or failing one gives an empty
 * result. InkedRect and PrintableRect both count in pixels, so they compare only at the same
 * resolution.
 */
#include "shelltest/PdfPages.h"

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

namespace shelltest {

namespace {

QString tool(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// The tool's standard output, or nothing when it fails.
std::optional<QByteArray> run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot start ends here too, as does one still running after 60 seconds.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

}  // namespace

bool CanRasterisePdf()
{
    return !tool("pdftoppm").isEmpty() && !tool("pdftotext").isEmpty();
}

QImage RasterisedPdfPage(const QString& pPdf, int pDpi, int pPage)
{
    const QString program = tool("pdftoppm");
    QTemporaryDir dir;
    if (program.isEmpty() || !dir.isValid())
        return {};
    const QString page = QString::number(pPage);
    const QString stem = dir.filePath(QStringLiteral("page"));
    // With -singlefile the name is the stem plus .png, without a page number, as read below.
    if (!run(program, {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
                       QString::number(pDpi), QStringLiteral("-f"), page, QStringLiteral("-l"), page, pPdf, stem}))
        return {};
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QString PdfText(const QString& pPdf)
{
    const QString program = tool("pdftotext");
    if (program.isEmpty())
        return {};
    return QString::fromUtf8(run(program, {pPdf, QStringLiteral("-")}).value_or(QByteArray()));
}

// Dark pixels at (3,4) and (10,6) give a rectangle from 3,4 of 8 by 3; a blank page gives a null
// one.
QRect InkedRect(const QImage& pPage)
{
    QRect inked;
    for (int y = 0; y < pPage.height(); ++y) {
        // Needs 32 bits a pixel, as the RGB32 of RasterisedPdfPage has.
        const auto* line = reinterpret_cast<const QRgb*>(pPage.constScanLine(y));
        for (int x = 0; x < pPage.width(); ++x)
            if (qGray(line[x]) < 200)
                inked |= QRect(x, y, 1, 1);
    }
    return inked;
}

QRect PrintableRect(const QPrinter& pPrinter, int pDpi)
{
    return pPrinter.pageLayout().paintRectPixels(pDpi);
}

}  // namespace shelltest
