/*
 * Lays the text out as a document in the printer's own resolution, then paints it page by page
 * through a window that moves down the document.
 */
#include "PlainTextPrint.h"

#include "utilities/NumberedError.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

namespace codeview {

void PrintPlainText(const QString& pText, const QFont& pFont, QPrinter& pPrinter, const std::function<void()>& pBeforeEnd)
{
    QPainter painter;
    if (!painter.begin(&pPrinter))
        throw NumberedError(482, QStringLiteral("Printer"), QStringLiteral("Printer error"));
    QTextDocument document;
    // Set before the layout is made, so that fonts are measured for the printer and not for the
    // screen.
    document.documentLayout()->setPaintDevice(&pPrinter);
    document.setDefaultFont(pFont);
    document.setDocumentMargin(0);
    document.setPlainText(pText);
    const QSizeF page = pPrinter.pageLayout().paintRectPixels(pPrinter.resolution()).size();
    document.setPageSize(page);
    const int pages = document.pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            pPrinter.newPage();
        painter.save();
        // Page i begins i page heights down the document; moving up by that much brings it to the
        // top of the paper.
        painter.translate(0, -i * page.height());
        document.drawContents(&painter, QRectF(0, i * page.height(), page.width(), page.height()));
        painter.restore();
    }
    if (pBeforeEnd)
        pBeforeEnd();
    painter.end();
}

}  // namespace codeview
