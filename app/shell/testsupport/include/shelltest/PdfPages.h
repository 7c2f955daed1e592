#pragma once

#include <QImage>
#include <QRect>
#include <QString>

class QPrinter;

namespace shelltest {

// True when pdftoppm and pdftotext (poppler-utils, installed by scripts/setup-checks) are on the
// path.
bool CanRasterisePdf();

// Page pPage (from 1) of a PDF file as a picture of pDpi dots per inch; a null picture when the
// file or the page cannot be drawn.
QImage RasterisedPdfPage(const QString& pPdf, int pDpi, int pPage = 1);

// The texts of a PDF file as pdftotext reads them; empty when it cannot.
QString PdfText(const QString& pPdf);

// The rectangle of the page's picture that holds every pixel darker than pale grey; empty on a
// blank page.
QRect InkedRect(const QImage& pPage);

// The printer's printable area on its page drawn at pDpi, in that picture's pixels.
QRect PrintableRect(const QPrinter& pPrinter, int pDpi);

}  // namespace shelltest
