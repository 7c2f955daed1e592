#pragma once

#include "codeview/TreeDisplay.h"

#include "EvolveFF/EngineApi.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class Run;

namespace codeview {

class TreePicture;

// Draws the current model of a run as expression trees, one per gene, each headed "Sub-ET n".
// DrawTree has the engine lay the genes out (DLLcomm), keeps the laid-out nodes with their texts and
// records what is to be drawn in the display lists (TreeDisplay); painting draws the lists onto the
// picture surface "pic" at the control's top-left corner, only where it is seen. Scrolling does not
// move the picture: ReDrawTree rebuilds the lists at a shifted origin from the kept nodes and texts,
// without a layout and without the run, which the control lets go when it is put away (a window
// only minimised keeps it).
//
// Positions and sizes are twips (15 a pixel on screen). Errors reach the caller: -32000 from the
// layout, the object model's (26500 for a function the set lacks) and 27500 "Invalid symbol type: "
// while building, the file error of Save, 482 "Printer error" from the prints.
class ctlDrawing : public QWidget {
    Q_OBJECT

public:
    explicit ctlDrawing(QWidget* parent = nullptr);
    ~ctlDrawing() override;

    float StartY() const { return 600.0F; }
    float StartX() const { return 600.0F; }
    // While True every entry added repaints the control; setting True repaints it.
    bool Repaint() const { return repaint_; }
    void SetRepaint(bool pRepaint);
    float NodeRadius() const { return display_.NodeRadius(); }
    void SetNodeRadius(float pRadius) { display_.SetNodeRadius(pRadius); }

    // The control's own measures: its window, its unit (twips, 1), its inner size in twips, and the
    // conversion of a width or height between the units 0 (the control's, twips), 1 twips,
    // 2 points, 3 pixels, 4 characters (120 x 240 twips), 5 inches, 6 millimetres, 7 centimetres.
    WId hwnd() const { return winId(); }
    float ScaleMode() const { return 1.0F; }
    float ScaleWidth() const;
    float ScaleHeight() const;
    float ScaleX(float pWidth, std::int16_t pFromScale, std::int16_t pToScale) const;
    float ScaleY(float pHeight, std::int16_t pFromScale, std::int16_t pToScale) const;

    float ImageHeight() const { return display_.ImageHeight(); }
    float ImageWidth() const { return display_.ImageWidth(); }

    // The whole picture, not only its part on screen, onto the clipboard.
    void EditCopy();
    // The whole picture as a file in the format its name's extension says (png, jpg, bmp... as
    // pictures can be written), a bitmap when the name has no such extension; a path that leads to
    // one of pOpenRunFiles is refused (writeOutputFile).
    void Save(const QString& pPath, const QStringList& pOpenRunFiles = {});

    // Empty node, link and line lists, the radius, the fill of the node ellipses (style 0 solid in
    // the colour given as &HBBGGRR, 1 none), the control's font "Courier" 12 points (node texts are
    // measured in it) and the origin (600, 600).
    void Init(float pNodeRadius = 200.0F, std::int32_t pFillStyle = 0, std::int32_t pFillColor = 0xFFFFFF);
    void SetOrigin(float pX, float pY) { display_.SetOrigin(pX, pY); }
    void DrawNode(float pX, float pY, const QString& pText);
    void LinkNode(std::int32_t pIndexNode1, std::int32_t pIndexNode2);
    void DrawLinkLine(float pX1, float pY1, float pX2, float pY2);
    void DrawLabel(float pX, float pY, const QString& pText);
    void ClearAll() { display_.ClearAll(); }
    // The drawing rebuilt at origin (600 - pCurrentX, 600 - pCurrentY).
    void ReDrawTree(float pCurrentX, float pCurrentY);
    // Lays out the current model of pRun and draws it; a failed layout leaves the drawing as it was.
    void DrawTree(const std::shared_ptr<Run>& pRun);
    // The display lists on one page.
    void PrintTree1(QPagedPaintDevice& pPrinter);
    // The trees with their labels, gene by gene: a gene that does not fit below the one before
    // starts a new page, and a gene taller than a page goes on over the pages after it.
    void PrintTree(QPagedPaintDevice& pPrinter);

    const TreeDisplay& Display() const { return display_; }
    // The picture surface as Save writes it.
    QImage Picture() const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    // Builds the display lists from the kept nodes; Repaint is False meanwhile and True after.
    void build(const TreeDisplay::TextOf& textOf);
    QString keptText(std::size_t index) const;
    void changed();
    void printed(QPagedPaintDevice& printer, const std::function<void(QPainter&, float pageHeight)>& body) const;

    TreeDisplay display_;
    TreePicture* pic_ = nullptr;
    bool repaint_ = false;
    std::shared_ptr<Run> run_;
    // The last layout, with what a rebuild needs of the run.
    std::vector<TreeNodeRecord> nodes_;
    std::int32_t genes_ = 0;
    std::vector<QString> texts_;
    std::size_t textsBuilt_ = 0;
    std::exception_ptr textFailure_;
};

}  // namespace codeview
