#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPaintDevice;
class QPainter;
class QPagedPaintDevice;
class QPrinter;
class QRectF;
class QSizeF;
class QTextDocument;
class QWidget;

// Printing what the panels show, on the printer the caller hands over (the window's current one).
// Nothing here asks the user; failures reach the caller, which tells the user. A printer that is
// not valid or cannot start or finish the document (no printer, a PDF file in a folder that does
// not exist) raises 482 "Printer error".
namespace shell {

// A document laid out in pages for a device: the page's height less a header line above and a
// footer line below goes to the document, in the device's resolution. A table of the document's
// top level that a page break would cut starts on a new page instead, unless it is taller than a
// page; so does a caption (a table of one cell) with the tables that directly follow it, or at
// least with the first of them. Paints one page at a time, with the header at the top left and
// the footer at the bottom left of every page.
class DocumentPages {
public:
    // pPageSize: the printable area in the device's pixels.
    DocumentPages(const QTextDocument& pDocument, QPaintDevice& pDevice, const QSizeF& pPageSize, QString pHeader,
                  QString pFooter);
    ~DocumentPages();
    DocumentPages(const DocumentPages&) = delete;
    DocumentPages& operator=(const DocumentPages&) = delete;

    int count() const;
    // Paints page pPage (from 0) with its origin at the painter's origin.
    void paint(QPainter& pPainter, int pPage) const;
    // The document as laid out on the pages, each page's body as tall as the document's page size.
    const QTextDocument& document() const;

private:
    void keepTablesWhole();

    std::unique_ptr<QTextDocument> document_;
    QString header_;
    QString footer_;
    double width_ = 0;
    double bodyTop_ = 0;
    double bodyHeight_ = 0;
    double footerTop_ = 0;
    double lineHeight_ = 0;
};

// Prints the document on every page it needs, the header and footer on each.
void PrintWebPage(const QTextDocument& pDocument, QPagedPaintDevice& pPrinter, const QString& pHeader,
                  const QString& pFooter);

// Where a picture of pSize stands on a printable area of pArea (both in the printer's pixels): at
// the top left, at its own size or, where that does not fit, scaled down with its aspect kept.
// Empty when either size is.
QRectF FitOnPage(const QSizeF& pSize, const QSizeF& pArea);

// Puts the chart's picture on the clipboard, where it stays, then prints one blank character to
// start the page and the chart drawn anew for the printer at (0, 0): at its own size, or scaled
// down to the printable area where it is larger. Ends the document.
void PrintChart(QWidget& pChart, QPagedPaintDevice& pPrinter);

// Whether pPrinter prints into a file of its own: a printer set to PDF with an output file.
bool PrintsToFile(const QPrinter& pPrinter);

// Prints with pPrint into the output file of pPrinter (PrintsToFile), as a PDF of its page layout
// and resolution, written whole or not at all (writeOutputFile, whose failures it raises with
// pSource). Where pPrint puts nothing on the page, no file is written. An output file that leads
// to one of pOpenRunFiles is refused before anything is printed (openRunOutputError).
void PrintToFile(QPrinter& pPrinter, const QString& pSource, const QStringList& pOpenRunFiles,
                 const std::function<void(QPagedPaintDevice&)>& pPrint);

}  // namespace shell
