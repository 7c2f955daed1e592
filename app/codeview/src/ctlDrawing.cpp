/*
 * Draws a model's expression tree in twips and shows, copies, saves or prints it. DrawTree fetches
 * the node records, and build lays them out into the lists of display_, which TreePicture, Picture
 * and the print methods all paint from. Scrolling lays the same nodes out again from a shifted
 * origin with the texts kept in texts_, so it needs no run. repaint_ is off during a layout, so
 * the picture is refreshed once at its end.
 */
#include "codeview/ctlDrawing.h"

#include "TreePainting.h"

#include "codeview/TreePages.h"

#include "runcontrol/DLLcomm.h"
#include "runcontrol/SharedClipBoardFunctions.h"
#include "runcontrol/TreeLayout.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "utilities/NumberedError.h"
#include "utilities/OutputFiles.h"
#include "utilities/Twips.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>

#include <cmath>

namespace codeview {

namespace {

constexpr double kScreenDotsPerInch = 1440.0 / twips::PerPixel;
// The picture reaches this far beyond the drawing's extent.
constexpr float kPictureMargin = 1000.0F;
constexpr long kPrinterError = 482;
const QString kSource = QStringLiteral("ctlDrawing");

// The lowest byte is red and the third is blue: 0x0000FF gives red and 0xFF0000 gives blue. The
// top byte is ignored.
QColor fromBgr(std::int32_t colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Twips in one unit of a scale mode.
double twipsPerUnit(std::int16_t scaleMode, bool horizontal)
{
    switch (scaleMode) {
    case 0:
    case 1:
        return 1.0;
    case 2:
        return 20.0;
    case 3:
        return twips::PerPixel;
    case 4:
        // The one mode whose unit differs by direction, which is why ScaleX and ScaleY pass the
        // flag.
        return horizontal ? 120.0 : 240.0;
    case 5:
        return 1440.0;
    case 6:
        return 1440.0 / 25.4;
    case 7:
        return 1440.0 / 2.54;
    default:
        throw NumberedError(5, kSource, QStringLiteral("Invalid procedure call or argument"));
    }
}

}  // namespace

// The picture surface: as large as the drawing and a margin, painted where it is exposed.
class TreePicture final : public QWidget {
public:
    // Keeps a reference to the display, so the display must outlive the picture's last painting.
    TreePicture(const TreeDisplay& display, QWidget* parent) : QWidget(parent), display_(display)
    {
        setObjectName(QStringLiteral("pic"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    painting::Style style;

    void fitToDrawing()
    {
        resize(twips::toPixels(display_.ImageWidth() + kPictureMargin),
               twips::toPixels(display_.ImageHeight() + kPictureMargin));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        // WA_OpaquePaintEvent tells Qt not to clear the background, so the exposed part has to be
        // filled here or old drawing would remain.
        painter.fillRect(event->rect(), Qt::white);
        painting::useTwips(painter, kScreenDotsPerInch);
        const QRectF exposed = event->rect();
        const QRectF visible(exposed.topLeft() * twips::PerPixel, exposed.size() * twips::PerPixel);
        // Works on a copy, so blue labels appear on screen and in saved pictures while printing
        // uses the unchanged style.
        painting::Style coloured = style;
        coloured.labels = Qt::blue;
        painting::paintLists(painter, display_, coloured, visible);
    }

private:
    const TreeDisplay& display_;
};

ctlDrawing::ctlDrawing(QWidget* parent) : QWidget(parent), pic_(new TreePicture(display_, this))
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    pic_->move(0, 0);
    pic_->fitToDrawing();
}

ctlDrawing::~ctlDrawing() = default;

void ctlDrawing::SetRepaint(bool pRepaint)
{
    // Switching repainting on refreshes at once, which shows what was added while it was off.
    repaint_ = pRepaint;
    if (repaint_)
        changed();
}

void ctlDrawing::changed()
{
    pic_->fitToDrawing();
    pic_->update();
}

float ctlDrawing::ScaleWidth() const
{
    return static_cast<float>(twips::fromPixels(width()));
}

float ctlDrawing::ScaleHeight() const
{
    return static_cast<float>(twips::fromPixels(height()));
}

float ctlDrawing::ScaleX(float pWidth, std::int16_t pFromScale, std::int16_t pToScale) const
{
    // Goes through twips. Two units of mode 5 in mode 2 are 2 * 1440 / 20 = 144. An unknown mode
    // on either side throws error 5.
    return static_cast<float>(pWidth * twipsPerUnit(pFromScale, true) / twipsPerUnit(pToScale, true));
}

float ctlDrawing::ScaleY(float pHeight, std::int16_t pFromScale, std::int16_t pToScale) const
{
    return static_cast<float>(pHeight * twipsPerUnit(pFromScale, false) / twipsPerUnit(pToScale, false));
}

QImage ctlDrawing::Picture() const
{
    // Paints the whole drawing into an image of its own, with no visible part given, so the result
    // does not depend on what is exposed on screen.
    QImage image(twips::toPixels(display_.ImageWidth() + kPictureMargin),
                 twips::toPixels(display_.ImageHeight() + kPictureMargin), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painting::useTwips(painter, kScreenDotsPerInch);
    painting::Style coloured = pic_->style;
    coloured.labels = Qt::blue;
    painting::paintLists(painter, display_, coloured);
    return image;
}

void ctlDrawing::EditCopy()
{
    pic_->fitToDrawing();
    runcontrol::SharedClipBoardFunctions::CopyPictureToClipboard(pic_);
}

void ctlDrawing::Save(const QString& pPath, const QStringList& pOpenRunFiles)
{
    // The format the name's extension says, when pictures are written in it; a bitmap otherwise.
    QByteArray format = QFileInfo(pPath).suffix().toLower().toLatin1();
    // "tree.PNG" is written as png, while "tree" or an extension Qt cannot write gets bitmap data.
    // The path itself is not changed.
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        format = "bmp";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoded in memory first, so the output file is written in a single step from finished bytes.
    Picture().save(&buffer, format.constData());
    writeOutputFile(kSource, pPath, pOpenRunFiles, [&](QIODevice& file) { file.write(bytes); });
}

void ctlDrawing::Init(float pNodeRadius, std::int32_t pFillStyle, std::int32_t pFillColor)
{
    display_.Init(pNodeRadius);
    pic_->style.nodeFill = pFillStyle == 0 ? QBrush(fromBgr(pFillColor)) : QBrush(Qt::NoBrush);
    setFont(painting::controlFont());
}

void ctlDrawing::DrawNode(float pX, float pY, const QString& pText)
{
    display_.DrawNode(pX, pY, pText, painting::textWidth(painting::controlFont(), pText));
    if (repaint_)
        changed();
}

void ctlDrawing::LinkNode(std::int32_t pIndexNode1, std::int32_t pIndexNode2)
{
    display_.LinkNode(pIndexNode1, pIndexNode2);
    if (repaint_)
        changed();
}

void ctlDrawing::DrawLinkLine(float pX1, float pY1, float pX2, float pY2)
{
    display_.DrawLinkLine(pX1, pY1, pX2, pY2);
    if (repaint_)
        changed();
}

void ctlDrawing::DrawLabel(float pX, float pY, const QString& pText)
{
    display_.DrawLabel(pX, pY, pText);
    if (repaint_)
        changed();
}

void ctlDrawing::DrawTree(const std::shared_ptr<Run>& pRun)
{
    run_ = pRun;
    // Filled as a local, so a failure in the calls below leaves the previous nodes and texts
    // untouched.
    std::vector<TreeNodeRecord> nodes(runcontrol::TreeNodeArraySize, runcontrol::ResetTreeNode());
    runcontrol::DLLcomm& comm = runcontrol::DLLcomm::Program();
    comm.InitTreeCall(pRun);
    comm.CreateTree(nodes);

    nodes_ = std::move(nodes);
    texts_.assign(nodes_.size(), QString());
    textsBuilt_ = 0;
    textFailure_ = nullptr;
    genes_ = 0;
    Init();
    ClearAll();
    display_.ResetImageWidth();
    repaint_ = false;
    genes_ = pRun->RunModels()->CurrentModel()->Genes();
    build([this](std::size_t index, const TreeNodeRecord& record) {
        // Keeps the texts as they are built and remembers the first failure. If node 3 fails,
        // textsBuilt_ is 3, and a later redraw gets the texts of 0 to 2.
        try {
            texts_[index] = NodeText(record, *run_);
            textsBuilt_ = index + 1;
            return texts_[index];
        } catch (...) {
            textFailure_ = std::current_exception();
            throw;
        }
    });
}

QString ctlDrawing::keptText(std::size_t index) const
{
    // Repeats the original failure for a text that was not built, so a redraw does not show an
    // empty node in its place.
    if (index >= textsBuilt_ && textFailure_)
        std::rethrow_exception(textFailure_);
    return texts_.at(index);
}

void ctlDrawing::ReDrawTree(float pCurrentX, float pCurrentY)
{
    // A scroll offset of 500 twips puts the origin 500 twips further left or up. The lists are
    // emptied first, since the layout adds to them.
    SetOrigin(StartX() - pCurrentX, StartY() - pCurrentY);
    display_.EmptyLists();
    build([this](std::size_t index, const TreeNodeRecord&) { return keptText(index); });
}

void ctlDrawing::build(const TreeDisplay::TextOf& textOf)
{
    // Held off so that the many nodes and lines of one layout do not each resize and repaint the
    // picture.
    repaint_ = false;
    display_.DrawLayout(nodes_, genes_, textOf,
                        [](const QString& text) { return painting::textWidth(painting::controlFont(), text); });
    SetRepaint(true);
}

// Only a drawing put away lets its run go; a window minimised keeps it.
void ctlDrawing::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        run_.reset();
}

void ctlDrawing::printed(QPagedPaintDevice& printer, const std::function<void(QPainter&, float)>& body) const
{
    QPainter painter;
    // Fails when the printer cannot be opened. The body then does not run, and the caller gets a
    // numbered error.
    if (!painter.begin(&printer))
        throw NumberedError(kPrinterError, kSource, QStringLiteral("Printer error"));
    const double resolution = printer.logicalDpiX();
    painting::useTwips(painter, resolution);
    // Turns the printable height from device pixels into twips: 6600 pixels at 600 dots per inch
    // make 15840.
    const double pageHeight =
        printer.pageLayout().paintRectPixels(printer.logicalDpiX()).height() * 1440.0 / resolution;
    body(painter, static_cast<float>(std::floor(pageHeight)));
    painter.end();
}

void ctlDrawing::PrintTree1(QPagedPaintDevice& pPrinter)
{
    // Paints the whole tree in one pass without new pages. PrintTree is the one that divides it by
    // gene.
    printed(pPrinter, [this](QPainter& painter, float) { painting::paintLists(painter, display_, pic_->style); });
}

void ctlDrawing::PrintTree(QPagedPaintDevice& pPrinter)
{
    repaint_ = false;
    std::vector<GeneExtent> extents;
    // A gene reaches from its label down to its lowest point, and PlanTreePages places these
    // extents on pages.
    for (std::size_t gene = 0; gene < display_.Genes().size(); ++gene)
        extents.push_back({display_.Labels()[display_.Genes()[gene].Label].Y, painting::geneBottom(display_, gene)});
    printed(pPrinter, [&](QPainter& painter, float pageHeight) {
        std::int32_t page = 0;
        for (const PrintedGene& printedGene : PlanTreePages(extents, pageHeight)) {
            // Advances until the gene's page is reached, two new pages for a step from 0 to 2. The
            // plan must come in rising page order, as the loop cannot go back.
            for (; page < printedGene.Page; ++page)
                pPrinter.newPage();
            // Saved and restored around the gene, so its shift does not add to the next one's.
            painter.save();
            painter.translate(0, -printedGene.Shift);
            painting::paintGene(painter, display_, printedGene.Gene, pic_->style);
            painter.restore();
        }
    });
}

}  // namespace codeview
