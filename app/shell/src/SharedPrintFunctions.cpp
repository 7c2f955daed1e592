#include "shell/SharedPrintFunctions.h"

#include "shell/ClipboardFunctions.h"

#include "utilities/NumberedError.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <QWidget>

namespace shell {

namespace {

[[noreturn]] void raisePrinterError(const QString& pSource)
{
    throw NumberedError(482, pSource, QStringLiteral("Printer error"));
}

QFont marginFont(QPaintDevice& device)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8);
    return QFont(font, &device);
}

// The picture's resolution in dots per inch; the screen's 96 when it carries none.
double dotsPerInch(const QImage& picture)
{
    const double dpi = picture.dotsPerMeterX() * 0.0254;
    return dpi > 0 ? dpi : 96.0;
}

// The printable area of the printer's page in its pixels.
QSizeF printableSize(QPrinter& printer)
{
    return printer.pageLayout().paintRectPixels(printer.resolution()).size();
}

}  // namespace

DocumentPages::DocumentPages(const QTextDocument& pDocument, QPaintDevice& pDevice, const QSizeF& pPageSize,
                             QString pHeader, QString pFooter)
    : document_(pDocument.clone()), header_(std::move(pHeader)), footer_(std::move(pFooter))
{
    document_->documentLayout()->setPaintDevice(&pDevice);
    const QFontMetricsF metrics(marginFont(pDevice), &pDevice);
    lineHeight_ = metrics.height();
    width_ = pPageSize.width();
    bodyTop_ = lineHeight_ * 2;
    footerTop_ = pPageSize.height() - lineHeight_;
    bodyHeight_ = std::max(lineHeight_, footerTop_ - lineHeight_ - bodyTop_);
    document_->setPageSize(QSizeF(width_, bodyHeight_));
}

DocumentPages::~DocumentPages() = default;

int DocumentPages::count() const
{
    return document_->pageCount();
}

void DocumentPages::paint(QPainter& pPainter, int pPage) const
{
    pPainter.save();
    QPaintDevice* device = pPainter.device();
    pPainter.setFont(marginFont(*device));
    pPainter.setPen(QColor(0x55, 0x55, 0x55));
    pPainter.drawText(QRectF(0, 0, width_, lineHeight_), Qt::AlignLeft | Qt::AlignVCenter, header_);
    pPainter.drawText(QRectF(0, footerTop_, width_, lineHeight_), Qt::AlignLeft | Qt::AlignVCenter, footer_);
    pPainter.setPen(QPen(QColor(0xBB, 0xBB, 0xBB), 0));
    pPainter.drawLine(QPointF(0, lineHeight_ * 1.25), QPointF(width_, lineHeight_ * 1.25));
    pPainter.drawLine(QPointF(0, footerTop_ - lineHeight_ * 0.25), QPointF(width_, footerTop_ - lineHeight_ * 0.25));

    const QRectF body(0, pPage * bodyHeight_, width_, bodyHeight_);
    pPainter.translate(0, bodyTop_ - body.top());
    pPainter.setClipRect(body);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = body;
    context.palette.setColor(QPalette::Text, Qt::black);
    document_->documentLayout()->draw(&pPainter, context);
    pPainter.restore();
}

void PrintWebPage(const QTextDocument& pDocument, QPrinter& pPrinter, const QString& pHeader, const QString& pFooter)
{
    if (!pPrinter.isValid())
        raisePrinterError(QStringLiteral("PrintWebPage"));
    const DocumentPages pages(pDocument, pPrinter, printableSize(pPrinter), pHeader, pFooter);
    QPainter painter;
    if (!painter.begin(&pPrinter))
        raisePrinterError(QStringLiteral("PrintWebPage"));
    for (int page = 0; page < pages.count(); ++page) {
        if (page > 0 && !pPrinter.newPage())
            raisePrinterError(QStringLiteral("PrintWebPage"));
        pages.paint(painter, page);
    }
    if (!painter.end())
        raisePrinterError(QStringLiteral("PrintWebPage"));
}

void PrintChart(QWidget& pChart, QPrinter& pPrinter)
{
    CopyChartToClipboard(pChart);
    const QImage picture = QGuiApplication::clipboard()->image();
    if (picture.isNull() || !pPrinter.isValid())
        raisePrinterError(QStringLiteral("PrintChart"));
    QPainter painter;
    if (!painter.begin(&pPrinter))
        raisePrinterError(QStringLiteral("PrintChart"));
    painter.drawText(0, QFontMetrics(painter.font(), &pPrinter).ascent(), QStringLiteral(" "));
    const double scale = pPrinter.logicalDpiX() / dotsPerInch(picture);
    painter.drawImage(QRectF(0, 0, picture.width() * scale, picture.height() * scale), picture);
    if (!painter.end())
        raisePrinterError(QStringLiteral("PrintChart"));
}

}  // namespace shell
