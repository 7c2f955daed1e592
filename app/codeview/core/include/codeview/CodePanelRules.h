#pragma once

#include <QString>

// What the code panel decides without a widget: the entry codes of its language list, the page
// it shows when a view fails, the filter of its save dialog, and where its controls go when it is
// resized.
namespace codeview {

// Entry codes of the language list: the trees, the Karva text, then one per valid grammar file.
inline constexpr int ExpressionTreeEntry = 1;
inline constexpr int KarvaEntry = 2;
inline constexpr int FirstLanguageEntry = 3;

// The page the browser shows in place of a view that failed: red text naming the function set
// when the translator found that the model and the function set do not match (0x80040201),
// else the settings.
QString FailurePage(long pErrorNumber);

// The filter of the dialog that saves a program: the files of its language first, then all files
// ("Python Files (*.py)|*.py|All Files (*.*)|*.*").
QString CodeFileFilter(const QString& pLanguage, const QString& pExtension);

// A control's place in twips.
struct TwipsBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The controls the resize places, as they stand before it.
struct CodePanelBoxes {
    TwipsBox frLanTop;
    TwipsBox cmdSaveCode;
    TwipsBox wbCode;
    TwipsBox ctlTree;
    TwipsBox txtCode;
    TwipsBox hScroll;
    TwipsBox vScroll;
};

// Places the controls for a panel of inner width pWidth and height pHeight, row by row, each row
// reading the sizes the rows before it left: the top strip and the browser across the panel, the
// browser below the strip, the save button 2000 from the right edge, the tree drawing and the
// text box inside the browser's box beside and above the scroll bars, the horizontal bar along
// the bottom and the vertical one along the right edge. A size that would be negative (a very
// small panel) is not set; the rest is.
void SizeCodePanel(CodePanelBoxes& pBoxes, int pWidth, int pHeight);

}  // namespace codeview
