/*
 * Supplies the code panel with its failure page, its file dialog filter and its layout for a given
 * size. The functions keep no state of their own: two build a text from their arguments, and the
 * sizing changes the boxes it is handed, deriving the inner boxes from the outer ones.
 */
#include "codeview/CodePanelRules.h"

#include "translator/FFBasic.h"

namespace codeview {

namespace {

const QString kRulesCrLf = QStringLiteral("\r\n");

void setWidth(TwipsBox& box, int width)
{
    // A negative result, as a very narrow panel yields, leaves the box at its previous width.
    if (width >= 0)
        box.width = width;
}

void setHeight(TwipsBox& box, int height)
{
    if (height >= 0)
        box.height = height;
}

}  // namespace

QString FailurePage(long pErrorNumber)
{
    const bool functionSet = pErrorNumber == Pelgrane::PARSER_E_INVALID_MODEL;
    const QString first =
        functionSet ? QStringLiteral("The last evolved model and the current function set do not match.")
                    : QStringLiteral("Error drawing tree. Either the last evolved model and the current settings do "
                                     "not match or there was an unknown error.");
    const QString second = functionSet
                               ? QStringLiteral("Evolve a new model or restore the previous function set.</font>")
                               : QStringLiteral("Evolve a new model or restore the previous settings.</font>");
    return QStringLiteral("<html><body><font color='Red' face='Arial' size='2'>") + first + kRulesCrLf + second +
           QStringLiteral("</body></html>");
}

QString CodeFileFilter(const QString& pLanguage, const QString& pExtension)
{
    // Language C with extension c gives "C Files (*.c)|*.c|All Files (*.*)|*.*".
    const QString pattern = QStringLiteral("*.") + pExtension;
    return pLanguage + QStringLiteral(" Files (") + pattern + QStringLiteral(")|") + pattern +
           QStringLiteral("|All Files (*.*)|*.*");
}

// The order matters: ctlTree and txtCode read the new size of wbCode, and the height of vScroll
// reads the new hScroll.top. With pHeight 5000, a frLanTop.height of 500 and an hScroll.height of
// 250, wbCode becomes 4500 high, hScroll.top 4710 and vScroll 4210 high.
void SizeCodePanel(CodePanelBoxes& pBoxes, int pWidth, int pHeight)
{
    setWidth(pBoxes.frLanTop, pWidth);
    pBoxes.cmdSaveCode.left = pWidth - 2000;
    setWidth(pBoxes.wbCode, pWidth);
    setHeight(pBoxes.wbCode, pHeight - pBoxes.frLanTop.height);
    setWidth(pBoxes.ctlTree, pBoxes.wbCode.width - pBoxes.vScroll.width - 35);
    setHeight(pBoxes.ctlTree, pBoxes.wbCode.height - pBoxes.hScroll.height - 25);
    setWidth(pBoxes.txtCode, pBoxes.wbCode.width - 30);
    setHeight(pBoxes.txtCode, pBoxes.wbCode.height - 10);
    pBoxes.hScroll.left = 0;
    pBoxes.hScroll.top = pHeight - pBoxes.hScroll.height - 40;
    setWidth(pBoxes.hScroll, pWidth - pBoxes.vScroll.width - 40);
    pBoxes.vScroll.left = pWidth - pBoxes.vScroll.width - 40;
    setHeight(pBoxes.vScroll, pBoxes.hScroll.top - pBoxes.frLanTop.height);
}

}  // namespace codeview
