#include "shell/SharedPrintFunctions.h"

#include "shell/ClipboardFunctions.h"

#include "utilities/NumberedError.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QWidget>

namespace shell {

namespace {

[[noreturn]] void raisePrinterError()
{
    throw NumberedError(482, QStringLiteral("PrintChart"), QStringLiteral("Printer error"));
}

// The picture's resolution in dots per inch; the screen's 96 when it carries none.
double dotsPerInch(const QImage& picture)
{
    const double dpi = picture.dotsPerMeterX() * 0.0254;
    return dpi > 0 ? dpi : 96.0;
}

}  // namespace

void PrintChart(QWidget& pChart, QPrinter& pPrinter)
{
    CopyChartToClipboard(pChart);
    const QImage picture = QGuiApplication::clipboard()->image();
    if (picture.isNull() || !pPrinter.isValid())
        raisePrinterError();
    QPainter painter;
    if (!painter.begin(&pPrinter))
        raisePrinterError();
    painter.drawText(0, QFontMetrics(painter.font(), &pPrinter).ascent(), QStringLiteral(" "));
    const double scale = pPrinter.logicalDpiX() / dotsPerInch(picture);
    painter.drawImage(QRectF(0, 0, picture.width() * scale, picture.height() * scale), picture);
    if (!painter.end())
        raisePrinterError();
}

}  // namespace shell
