#pragma once

#include <QString>

#include <functional>

class QFont;
class QPrinter;

namespace codeview {

// Prints plain text in the font on as many pages as it takes, lines kept whole on a page; runs
// pBeforeEnd before the document ends. Raises 482 "Printer error" when the printer cannot start.
void PrintPlainText(const QString& pText, const QFont& pFont, QPrinter& pPrinter, const std::function<void()>& pBeforeEnd);

}  // namespace codeview
