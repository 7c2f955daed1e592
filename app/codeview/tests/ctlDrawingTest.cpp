// The tree drawing through the real engines: building, scrolling, a hidden control, failures,
// pictures and prints.
#include "codeview/ctlDrawing.h"

#include "TreeRun.h"

#include "runcontrol/RunControlErrors.h"

#include "testruns/ErrorMatchers.h"

#include "utilities/Twips.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QPrinter>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace codeview;

namespace {

// Equality is exact, floats included, so a test can compare a whole drawing with one EXPECT_EQ.
struct Seen {
    float x;
    float y;
    QString text;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// Copies the nodes in the display's own order, so a test can index them and still hold them after
// the next redraw.
std::vector<Seen> nodesOf(const ctlDrawing& drawing)
{
    std::vector<Seen> nodes;
    for (const NodeItem& node : drawing.Display().Nodes().Entries())
        nodes.push_back({node.X, node.Y, node.Text});
    return nodes;
}

std::vector<Seen> labelsOf(const ctlDrawing& drawing)
{
    std::vector<Seen> labels;
    for (const LabelItem& label : drawing.Display().Labels().Entries())
        labels.push_back({label.X, label.Y, label.Text});
    return labels;
}

// Counts the page objects in the raw PDF text. The [^s] keeps the /Pages tree node out of the
// count. Latin-1 maps each byte to one character, so binary streams do no harm. A file that does
// not open gives -1, which no expected count matches.
int pdfPages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return static_cast<int>(QString::fromLatin1(file.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")));
}

void printToPdf(QPrinter& printer, const QString& path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
}

class DrawingTest : public TreeRun {
protected:
    ctlDrawing drawing;
};

class DrawingWithConstantsTest : public TreeRunWithConstants {
protected:
    ctlDrawing drawing;
};

}  // namespace

TEST_F(DrawingTest, OneGeneOfOneTerminal)
{
    setGenesOf({{x}});
    drawing.DrawTree(run);
    EXPECT_EQ(labelsOf(drawing), (std::vector<Seen>{{100, 150, "Sub-ET 1"}}));
    EXPECT_EQ(nodesOf(drawing), (std::vector<Seen>{{600, 600, "d0"}}));
    EXPECT_EQ(drawing.Display().Lines().Count(), 0);
    EXPECT_EQ(drawing.ImageHeight(), 1100);
    EXPECT_EQ(drawing.ImageWidth(), 600);
    // "d0" is wider than the radius: an ellipse 0.9 x the radius high on each side.
    const NodeItem& node = drawing.Display().Nodes()[0];
    EXPECT_NE(node.Aspect, 1.0F);
    EXPECT_FLOAT_EQ(node.Radius * node.Aspect, 180);
    EXPECT_TRUE(drawing.Repaint());
}

TEST_F(DrawingWithConstantsTest, ScrollingMovesTheNodesAndKeepsTheLabelsAlsoOnceTheRunIsReleased)
{
    setThreeGenes();
    drawing.DrawTree(run);
    const std::vector<Seen> drawn = nodesOf(drawing);
    ASSERT_EQ(drawn.size(), 11u);
    EXPECT_EQ(drawn[9].text, "c0");
    EXPECT_EQ(drawn[0].text, "+");
    // The label stands 450 above its gene's root: 5 * 700 + 600 = 4100, less 450, is 3650. With no
    // levels above it, the same sum gives the 150 of a first gene.
    EXPECT_EQ(labelsOf(drawing)[1], (Seen{100, 5 * 700 + 600 - 450, "Sub-ET 2"}));

    // Shown and hidden: the control lets the run go but can still rebuild.
    drawing.show();
    drawing.hide();
    // The test gives up its own pointer too, so the redraws and the print below depend on what the
    // control has kept for itself.
    run.reset();
    drawing.ReDrawTree(700, 0);
    const std::vector<Seen> scrolled = nodesOf(drawing);
    ASSERT_EQ(scrolled.size(), drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i)
        EXPECT_EQ(scrolled[i], (Seen{drawn[i].x - 700, drawn[i].y, drawn[i].text})) << i;
    for (const Seen& label : labelsOf(drawing))
        EXPECT_EQ(label.x, 100);
    // The offset is absolute, not added to the last one: after 700, a 0 brings back the first
    // positions.
    drawing.ReDrawTree(0, 0);
    EXPECT_EQ(nodesOf(drawing), drawn);

    QPrinter printer;
    printToPdf(printer, dir.filePath("hidden.pdf"));
    drawing.PrintTree(printer);
    EXPECT_EQ(pdfPages(dir.filePath("hidden.pdf")), 1);
}

TEST_F(DrawingTest, ANewDrawingStartsItsWidthAfreshAndAFailedLayoutKeepsTheOldOne)
{
    setThreeGenes();
    drawing.DrawTree(run);
    EXPECT_EQ(drawing.ImageWidth(), 6 * 700 + 600);  // gene 0 has four leaves
    setGenesOf({{x}});
    drawing.DrawTree(run);
    // The wide tree came first, so a width that only ever grew would still be 4800 here.
    EXPECT_EQ(drawing.ImageWidth(), 600);

    const std::vector<Seen> before = nodesOf(drawing);
    // Every code is a function that wants arguments, so no leaf ever closes the tree.
    setModel(std::vector<int32_t>(13, plus));  // no complete tree
    expectNumberedError([&] { drawing.DrawTree(run); }, runcontrol::Errors::TreeLayoutFailed, "", "");
    EXPECT_EQ(nodesOf(drawing), before);
    EXPECT_EQ(labelsOf(drawing).size(), 1u);
}

TEST_F(DrawingTest, SaveAndCopyTakeTheWholePictureNotOnlyWhatIsSeen)
{
    setThreeGenes();
    // The window is made far smaller than the tree; the ASSERT_GT below confirms that, as
    // otherwise a picture of the visible part alone could pass.
    drawing.resize(80, 60);
    drawing.show();
    drawing.DrawTree(run);
    // The drawing's extent and a margin of 1000 twips, in pixels.
    const QSize whole(twips::toPixels(6 * 700 + 600 + 1000), twips::toPixels(drawing.ImageHeight() + 1000));
    ASSERT_GT(whole.width(), drawing.width());

    // The name's extension gives the format; a name without one is a bitmap.
    const std::pair<const char*, QByteArray> files[] = {
        {"a.png", "\x89PNG\r\n"}, {"a.bmp", "BM"}, {"a.jpg", "\xFF\xD8\xFF"}, {"a", "BM"}, {"a.PNG", "\x89PNG"}};
    for (const auto& [name, signature] : files) {
        SCOPED_TRACE(name);
        drawing.Save(dir.filePath(name));
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.read(signature.size()), signature);
        // The bitmap format is named outright because "a" has no extension to tell the reader what
        // it holds.
        const QImage saved(dir.filePath(name), signature.startsWith("BM") ? "BMP" : nullptr);
        EXPECT_EQ(saved.size(), whole);
        // JPEG is lossy, so its corner pixel need not be exactly white and is not compared.
        if (!signature.startsWith("\xFF")) {
            EXPECT_EQ(saved.pixelColor(0, 0), QColor(Qt::white));
        }
    }

    // Cleared first, so that an image already on the clipboard cannot satisfy the check.
    QApplication::clipboard()->clear();
    drawing.EditCopy();
    EXPECT_EQ(QApplication::clipboard()->image().size(), whole);

    expectNumberedError([&] { drawing.Save(dir.filePath("missing/tree.bmp")); }, 76, "ctlDrawing",
                        "Path not found: " + dir.filePath("missing/tree.bmp"));
}

TEST_F(DrawingTest, ATallTreePrintsOverSeveralPages)
{
    // Ten genes of depth 4: 58 levels of 700 twips.
    const std::vector<int32_t> chain = {plus, plus, x, plus, x, plus};
    setGenesOf(std::vector<std::vector<int32_t>>(10, chain));
    // At natural size, 58 * 700 = 40600 twips stand against the 16838 of an A4 sheet's height,
    // which is more than two sheets.
    drawing.DrawTree(run);

    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QDir().mkpath(SCREENSHOT_DIR);
    // SCREENSHOT_DIR has to be a string literal, since it is joined to the file name by literal
    // concatenation.
    const QString path = SCREENSHOT_DIR "/tree-print.pdf";
    printToPdf(printer, path);
    drawing.PrintTree(printer);
    EXPECT_GE(pdfPages(path), 3);

    // A page lower than one gene: the gene goes on over pages.
    printer.setPageSize(QPageSize(QSizeF(4, 3), QPageSize::Inch));
    printToPdf(printer, dir.filePath("small.pdf"));
    drawing.PrintTree(printer);
    // One page for each of the ten genes would give ten, so a higher count shows that genes were
    // split.
    EXPECT_GT(pdfPages(dir.filePath("small.pdf")), 10);

    // The printer keeps the small page size, yet PrintTree1 has to bring the same tall tree onto a
    // single page.
    printToPdf(printer, dir.filePath("one.pdf"));
    drawing.PrintTree1(printer);
    EXPECT_EQ(pdfPages(dir.filePath("one.pdf")), 1);
}
