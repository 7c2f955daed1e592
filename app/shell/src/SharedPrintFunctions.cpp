#include "shell/SharedPrintFunctions.h"

#include "shell/ClipboardFunctions.h"

#include "utilities/NumberedError.h"
#include "utilities/OutputFiles.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPrinter>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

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

// Whether the device may be painted on: a printer that is ready, or any other paged device.
bool printerValid(QPagedPaintDevice& device)
{
    const auto* printer = dynamic_cast<QPrinter*>(&device);
    return printer == nullptr || printer->isValid();
}

// A print that put nothing into its file: no file is written, and nothing more is said.
struct NothingPrinted {};

// The printable area of the printer's page in its pixels.
QSizeF printableSize(QPagedPaintDevice& printer)
{
    return printer.pageLayout().paintRectPixels(printer.logicalDpiX()).size();
}

// Draws the widget anew into target: what its painting draws is recorded and played back scaled,
// so lines and texts reach the printer as lines and texts, not as a screen picture.
void renderInto(QWidget& widget, QPainter& painter, const QRectF& target)
{
    QPicture recorded;
    widget.render(&recorded, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.save();
    painter.setClipRect(target);
    painter.translate(target.topLeft());
    // Played back, a recording keeps its size in inches on any device; the scale is of the page's
    // pixels to the widget's.
    const double toDevice = static_cast<double>(painter.device()->logicalDpiX()) / recorded.logicalDpiX();
    painter.scale(target.width() / widget.width() / toDevice, target.height() / widget.height() / toDevice);
    painter.drawPicture(0, 0, recorded);
    painter.restore();
}

}  // namespace

QRectF FitOnPage(const QSizeF& pSize, const QSizeF& pArea)
{
    if (pSize.isEmpty() || pArea.isEmpty())
        return {};
    const double scale = std::min({1.0, pArea.width() / pSize.width(), pArea.height() / pSize.height()});
    return QRectF(QPointF(0, 0), pSize * scale);
}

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
    keepTablesWhole();
}

void DocumentPages::keepTablesWhole()
{
    QAbstractTextDocumentLayout* layout = document_->documentLayout();
    const auto pageOf = [&](double y) { return std::floor(y / bodyHeight_); };
    // Whether a page break falls between the top of first and the bottom of last.
    const auto cut = [&](QTextTable* first, QTextTable* last) {
        return pageOf(layout->frameBoundingRect(first).top()) != pageOf(layout->frameBoundingRect(last).bottom() - 1);
    };
    // Starts first on a new page unless that leaves the span cut all the same.
    const auto moveToNewPage = [&](QTextTable* first, QTextTable* last) {
        const QTextTableFormat before = first->format();
        QTextTableFormat moved = before;
        moved.setPageBreakPolicy(before.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
        first->setFormat(moved);
        if (!cut(first, last))
            return true;
        first->setFormat(before);
        return false;
    };

    // The top level's tables in document order: a caption (a table of one cell) with the tables
    // that follow it up to the next caption, with nothing but empty lines between; any other table
    // on its own.
    const auto isCaption = [](const QTextTable* table) { return table->rows() == 1 && table->columns() == 1; };
    std::vector<std::vector<QTextTable*>> groups;
    bool captioned = false;
    for (QTextFrame::iterator it = document_->rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            if (isCaption(table) || !captioned)
                groups.emplace_back();
            groups.back().push_back(table);
            captioned = captioned || isCaption(table);
        } else if (it.currentFrame() != nullptr || !it.currentBlock().text().trimmed().isEmpty()) {
            captioned = false;
        }
    }

    // In document order: each move shifts what follows.
    for (const std::vector<QTextTable*>& group : groups) {
        std::size_t first = 0;
        if (group.size() > 1) {
            QTextTable* caption = group.front();
            if (!cut(caption, group.back()) || moveToNewPage(caption, group.back()))
                continue;
            // Taller than a page: the caption goes at least with the first of its tables.
            if (cut(caption, group[1]) && moveToNewPage(caption, group[1]))
                first = 2;
        }
        for (std::size_t i = first; i < group.size(); ++i)
            if (cut(group[i], group[i]))
                moveToNewPage(group[i], group[i]);
    }
}

const QTextDocument& DocumentPages::document() const
{
    return *document_;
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

void PrintWebPage(const QTextDocument& pDocument, QPagedPaintDevice& pPrinter, const QString& pHeader,
                  const QString& pFooter)
{
    if (!printerValid(pPrinter))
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

void PrintChart(QWidget& pChart, QPagedPaintDevice& pPrinter)
{
    CopyChartToClipboard(pChart);
    if (QGuiApplication::clipboard()->image().isNull() || !printerValid(pPrinter))
        raisePrinterError(QStringLiteral("PrintChart"));
    QPainter painter;
    if (!painter.begin(&pPrinter))
        raisePrinterError(QStringLiteral("PrintChart"));
    painter.drawText(0, QFontMetrics(painter.font(), &pPrinter).ascent(), QStringLiteral(" "));
    // The chart's own size in the printer's pixels, made smaller where the page is.
    const double toPrinter = static_cast<double>(pPrinter.logicalDpiX()) / pChart.logicalDpiX();
    const QRectF target = FitOnPage(QSizeF(pChart.size()) * toPrinter, printableSize(pPrinter));
    if (!target.isEmpty())
        renderInto(pChart, painter, target);
    if (!painter.end())
        raisePrinterError(QStringLiteral("PrintChart"));
}

bool PrintsToFile(const QPrinter& pPrinter)
{
    return pPrinter.outputFormat() == QPrinter::PdfFormat && !pPrinter.outputFileName().isEmpty();
}

void PrintToFile(QPrinter& pPrinter, const QString& pSource, const QStringList& pOpenRunFiles,
                 const std::function<void(QPagedPaintDevice&)>& pPrint)
{
    try {
        writeOutputFile(pSource, pPrinter.outputFileName(), pOpenRunFiles, [&](QIODevice& file) {
            {
                QPdfWriter pdf(&file);
                pdf.setResolution(pPrinter.resolution());
                pdf.setPageLayout(pPrinter.pageLayout());
                pdf.setCreator(pPrinter.creator());
                pdf.setTitle(pPrinter.docName());
                pPrint(pdf);
            }
            if (file.pos() == 0)
                throw NothingPrinted();
        });
    } catch (const NothingPrinted&) {
    }
}

}  // namespace shell
