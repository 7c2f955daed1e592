/*
 * Shows an HTML page in a text browser and writes a formatted number into a label, whose present
 * text and "DataField" property both go into the formatting.
 */
#include "shell/DisplayFunctions.h"

#include "shell/core/NumberFormats.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTextBrowser>

#include <exception>

namespace shell {

void WriteHtmlToBrowser(const QString& pHtml, QTextBrowser& pBrowser)
{
    try {
        pBrowser.setHtml(pHtml);
    } catch (const std::exception&) {
        // The page is not shown; the caller goes on.
    }
    // Lets the page be painted before the caller continues; other pending events are handled here
    // too.
    QCoreApplication::processEvents();
}

void FormatStatLabel(QLabel& pLabel, double pValue, bool pUndefinedIfNegative)
{
    pLabel.setText(FormatStatText(pLabel.text(), pValue, pLabel.property("DataField"), pUndefinedIfNegative));
}

}  // namespace shell
