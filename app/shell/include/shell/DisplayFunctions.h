#pragma once

#include <QString>

class QLabel;
class QTextBrowser;

namespace shell {

// Shows the HTML as the browser's new document, then lets pending events run once. Failures are
// ignored.
void WriteHtmlToBrowser(const QString& pHtml, QTextBrowser& pBrowser);
// Sets the statistics label's caption from the value by the format code in its "DataField"
// property (FormatStatText in shell/core/NumberFormats.h).
void FormatStatLabel(QLabel& pLabel, double pValue, bool pUndefinedIfNegative);

}  // namespace shell
