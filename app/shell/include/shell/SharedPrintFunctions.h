#pragma once

class QPrinter;
class QWidget;

// Printing what the panels show, on the printer the caller hands over (the window's current one).
// Nothing here asks the user; failures reach the caller, which tells the user.
namespace shell {

// Puts the chart's picture on the clipboard, where it stays, then prints one blank character to
// start the page and the picture at (0, 0) at its own size, and ends the document. A printer that
// is not valid or cannot start or finish the document raises 482 "Printer error".
void PrintChart(QWidget& pChart, QPrinter& pPrinter);

}  // namespace shell
