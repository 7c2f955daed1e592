/*
 * Drives the browser panel against a recording host and a test shell: its start page, its run
 * page, their links, printing and the way a failure travels. A test loads a page through Init or
 * Restore, then reads the text document behind it, the host's recorded events, the error reports
 * or the prompter's messages. Runs are either built in memory or opened from the program folder,
 * and the latter leave work files that the fixture deletes. The page break tests lay the same
 * document out by DocumentPages and again plainly, to show that the page breaks really would cut
 * something.
 */
#include "shell/WdWebBrowser.h"
#include "shell/SharedPrintFunctions.h"

#include "shell/core/LinkMarkers.h"
#include "shell/core/RunFiles.h"
#include "shell/core/ShellContext.h"

#include "shelltest/RecordingPanelHost.h"
#include "shelltest/ScopedLocale.h"
#include "shelltest/ShellTestContext.h"

#include "testruns/ProgramFolderWithoutEngines.h"

#include "filetest/FileSizeLimit.h"

#include "utilities/FileShared.h"
#include "utilities/NumberedError.h"

#include "platform/ProgramFolder.h"

#include "ReportRuns.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cmath>

using shell::WdWebBrowser;

namespace {

// The targets of the page's links, in document order.
QStringList linkTargets(const QTextDocument& document)
{
    QStringList targets;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString href = it.fragment().charFormat().anchorHref();
            // A link whose text changes format is split into several fragments with the same
            // address; comparing with the last target lists it once. Two links to one target that
            // directly follow each other count as one too.
            if (!href.isEmpty() && (targets.isEmpty() || targets.last() != href))
                targets << href;
        }
    }
    return targets;
}

QString sampleLink(const char* file)
{
    // The program folder's path depends on where the tests run, so the expected target is built
    // from it, encoded as the page encodes it.
    return QStringLiteral("#MRU#") + shell::PercentEncodedPath(platform::programFile(QLatin1String(file)));
}

// A run with a long history: 60 models, tested on both sets.
std::shared_ptr<::Run> longRun()
{
    std::shared_ptr<::Run> run = reportruns::functionFinding();
    putValue(*run, "run_gen", "RunName", "Long History", vbString);
    run->SetOriginalPath("/runs/long.dov");
    // Sixty models make the report longer than three pages, which the print tests rely on.
    for (int i = 0; i < 60; ++i)
        reportruns::addModel(run, 100 + i, 50 + i, 0.5, 0.25);
    return run;
}

// The tables of the document's top level that a page break cuts, the document laid out on pages
// of its page size.
int cutTables(const QTextDocument& document)
{
    const double body = document.pageSize().height();
    int cut = 0;
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        const QRectF box = document.documentLayout()->frameBoundingRect(frame);
        // A position's page is its height divided by the page's, rounded down. On pages 1000 high,
        // a table from 950 to 1050 starts on page 0, ends on page 1 and is counted; one from 950
        // to 1000 is not, as the 1 taken off keeps its bottom edge on page 0.
        if (qobject_cast<QTextTable*>(frame) != nullptr &&
            std::floor(box.top() / body) != std::floor((box.bottom() - 1) / body))
            ++cut;
    }
    return cut;
}

class WdWebBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel = std::make_unique<WdWebBrowser>(shell.context(), host);
        panel->resize(900, 700);
    }

    QString pageHtml() const { return panel->wbBrowser().document()->toHtml(); }

    // A sample run of the program folder, opened as the program opens it.
    std::shared_ptr<::Run> openSample(const char* name)
    {
        std::shared_ptr<::Run> run = shell::OpenRunFile(FileShared(), platform::programFile(QLatin1String(name)));
        // Noted for TearDown, which deletes the file once the panel is gone.
        workFiles_ << run->Path();
        return run;
    }

    void TearDown() override
    {
        // The panel goes first, so that nothing of it is left when the work files are deleted.
        panel.reset();
        for (const QString& work : workFiles_)
            QFile::remove(work);
    }

    // Declared first, so the locale is set before the shell and the host are built and outlasts
    // them both.
    ScopedLocale locale{pointLocale()};
    shelltest::ShellTestContext shell;
    shelltest::RecordingPanelHost host;
    std::unique_ptr<WdWebBrowser> panel;

private:
    QStringList workFiles_;
};

}  // namespace

TEST_F(WdWebBrowserTest, TheStartPageListsRecentAndSampleRuns)
{
    // A new panel says it can print before any page is there; the start page below turns that off.
    EXPECT_TRUE(panel->CanPrint()) << "no page shown yet";
    EXPECT_FALSE(panel->Path().isEmpty());
    // Alpha is added last and is expected first in the list below, with the space of its path
    // written as %20.
    shell.context().mru().Add("Beta & Co", "/data/b.dov");
    shell.context().mru().Add("Alpha", "/data/a b.dov");

    panel->Init(nullptr);
    EXPECT_EQ(panel->pageName(), "QEL");
    EXPECT_FALSE(panel->CanPrint());
    EXPECT_FALSE(panel->CanCopy());
    EXPECT_EQ(linkTargets(*panel->wbBrowser().document()),
              QStringList({"#New#", "#Open#", "#MRU#/data/a%20b.dov", "#MRU#/data/b.dov",
                           sampleLink("Production_01.dov"), sampleLink("Var1_01.dov"), sampleLink("SI_01.dov"),
                           sampleLink("Cancer1_01.dov"), sampleLink("Sunspots_01.dov"), "#WhatsNew#"}));
    const QString text = panel->wbBrowser().toPlainText();
    for (const char* shown : {"Beta & Co", "Alpha", "Quadric Polynomial", "Breast Cancer", "Time Series Analysis"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown;
    EXPECT_TRUE(shell.errors().reports.empty());

    // The start page follows the list; the pictures come from the program folder.
    shell.context().mru().Add("Gamma", "/data/c.dov");
    // There is no second Init here: the change of the list alone has to rebuild the page shown.
    EXPECT_TRUE(linkTargets(*panel->wbBrowser().document()).contains("#MRU#/data/c.dov"));
    for (const char* picture : {"varnokeh60.gif", "banner00.jpg", "passaro01.jpg"}) {
        const QString source =
            QStringLiteral("file://") + shell::PercentEncodedPath(platform::programFile(QLatin1String(picture)));
        EXPECT_TRUE(pageHtml().contains(source)) << picture;
        // The address in the HTML does not show that the picture was found, so the document is
        // asked for the image itself.
        EXPECT_FALSE(panel->wbBrowser().document()->resource(QTextDocument::ImageResource, QUrl(source)).isNull())
            << picture;
    }
}

TEST_F(WdWebBrowserTest, LinksRaiseTheHostsEvents)
{
    panel->Init(nullptr);
    // events holds the names of the raised events joined by commas, empty for none. A bare # cuts
    // a path, so x#y.dov arrives as y.dov, while x%23y%25z.dov arrives whole as x#y%z.dov. Of two
    // commands in one target, New is expected to win over Open, and Start over MRU. An ordinary
    // web address raises nothing and is not cancelled.
    const struct {
        const char* target;
        const char* events;
        const char* path;
        bool cancel;
    } cases[] = {
        {"#MRU#/data/a%20b.dov", "OpenRun", "/data/a b.dov", true},
        {"#MRU#/data/x%23y%25z.dov", "OpenRun", "/data/x#y%z.dov", true},
        {"#MRU#/data/x#y.dov", "OpenRun", "y.dov", true},
        {"#Open#", "OpenRun", "", true},
        {"#Open#/#New#", "CreateNewRun", "", true},
        {"#MRU#/a.dov#Start#", "", "", true},
        {"http://example.com/", "", "", false},
    };
    for (const auto& c : cases) {
        host.clear();
        bool cancel = false;
        panel->wbBrowser_BeforeNavigate2(QLatin1String(c.target), cancel);
        EXPECT_EQ(host.names().join(','), QLatin1String(c.events)) << c.target;
        // The path is looked up only when a single OpenRun came; a wrong event has already failed
        // the check above.
        if (host.events().size() == 1 && host.names().first() == "OpenRun") {
            EXPECT_EQ(host.last("OpenRun").text, QString::fromUtf8(c.path)) << c.target;
        }
        EXPECT_EQ(cancel, c.cancel) << c.target;
    }

    // A click on a link comes as the browser's address of it.
    host.clear();
    // The path has to be decoded exactly once: %2525 becomes %25. A second decoding would leave a
    // bare percent sign and open another file.
    emit panel->wbBrowser().anchorClicked(QUrl(QStringLiteral("#MRU#/data/a%20b%2525.dov")));
    ASSERT_EQ(host.names(), QStringList({"OpenRun"}));
    EXPECT_EQ(host.last("OpenRun").text, "/data/a b%25.dov");

    host.clear();
    // The panel follows this link and the one back to the start page by itself, so the host hears
    // nothing.
    emit panel->wbBrowser().anchorClicked(QUrl(QStringLiteral("#WhatsNew#")));
    EXPECT_TRUE(host.events().empty());
    EXPECT_EQ(panel->wbBrowser().source(), QUrl::fromLocalFile(platform::programFile("WhatsNew.htm")));
    EXPECT_TRUE(panel->wbBrowser().toPlainText().contains("Version 3.0.2054"));
    emit panel->wbBrowser().anchorClicked(QUrl(QStringLiteral("#Start#")));
    EXPECT_TRUE(panel->wbBrowser().toPlainText().contains("Sample Runs"));
    EXPECT_EQ(panel->pageName(), "QEL");
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(WdWebBrowserTest, TheRunPageReportsItsRunAndIsLeftAloneByTheRecentList)
{
    const std::shared_ptr<::Run> run = openSample("Var1_01.dov");
    panel->Init(run);
    EXPECT_EQ(panel->pageName(), run->OriginalPath());
    EXPECT_TRUE(panel->CanPrint());
    EXPECT_TRUE(panel->CanCopy());
    const QString text = panel->wbBrowser().toPlainText();
    for (const char* shown : {"Var1_01", "Quadric Polynomial", "Training File:", "Var1_01/training.txt", "Addition"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown;
    EXPECT_FALSE(text.contains("Model History"));

    // The whole HTML is compared, since a panel that answered the list's change as the start page
    // does would replace the run page.
    const QString before = pageHtml();
    shell.context().mru().Add("Other", "/data/other.dov");
    EXPECT_EQ(pageHtml(), before);

    panel->CopyToClipBoard();
    const QString copied = QApplication::clipboard()->text();
    // Lines on the clipboard end in \r\n, whereas the browser's plain text has \n alone.
    EXPECT_TRUE(copied.startsWith("Var1_01\r\n")) << copied.left(40).toStdString();
    EXPECT_TRUE(copied.contains("Quadric Polynomial"));

    // Hidden, the panel lets its run go.
    panel->show();
    // Shown first, so that hide() is a real change from visible to hidden.
    panel->hide();
    EXPECT_FALSE(panel->CanCopy());
    EXPECT_TRUE(panel->CanPrint());
}

TEST_F(WdWebBrowserTest, PrintingToPdf)
{
    QTemporaryDir dir;
    panel->Init(longRun());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("report.pdf"));
    panel->PrintContents(printer);
    QFile pdf(dir.filePath("report.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // Each page object of a PDF has the type /Page and the nodes of the page tree have /Pages; the
    // [^s] keeps the tree out of the count.
    const qsizetype pages = QString::fromLatin1(bytes).count(QRegularExpression("/Type\\s*/Page[^s]"));
    EXPECT_GT(pages, 3);

    // The same pages drawn on a picture of an A4 page at 96 dots per inch.
    const shell::DocumentPages onScreen(*panel->wbBrowser().document(), printer, QSizeF(718, 1047), "QEL",
                                        "13/12/2026 10:00");
    QImage page(718, 1047, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, which the search for ink below could take for text.
    page.fill(Qt::white);
    const shell::DocumentPages drawn(*panel->wbBrowser().document(), page, page.size(), "QEL", "13/12/2026 10:00");
    EXPECT_GT(drawn.count(), 1);
    {
        // The painter ends with this block, before the picture is read and saved.
        QPainter painter(&page);
        drawn.paint(painter, 0);
    }
    // Looks for a dark pixel in the leftmost 200 columns, from row top up to but not including
    // bottom. Grey values run from 0 for black to 255 for white, so a light tint does not count as
    // ink.
    const auto inked = [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 200; ++x)
                if (qGray(page.pixel(x, y)) < 160)
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(0, 14)) << "header";
    EXPECT_TRUE(inked(page.height() - 14, page.height())) << "footer";
    // QImage::save creates no folders.
    QDir().mkpath(SCREENSHOT_DIR);
    EXPECT_TRUE(page.save(SCREENSHOT_DIR "/report-page1.png"));
    EXPECT_EQ(onScreen.count() > 0, true);

    // A printer that cannot be written to: the printer message, nothing raised.
    shell.prompter().answer(shell::MsgAnswer::OK);
    // The folder "missing" was never made, so the file cannot be created there.
    printer.setOutputFileName(dir.filePath("missing/report.pdf"));
    panel->PrintContents(printer);
    EXPECT_EQ(shell.prompter().messages(),
              QStringList({"Printer error. Please check that the printer is installed and ready."}));
}

// The report printed into a PDF file as the Print command prints it, over an older one on a disk that
// fills up: the older file stays byte for byte, nothing stays beside it, and the failure names the
// file and the cause; with room the report's pages replace it whole.
TEST_F(WdWebBrowserTest, PrintingIntoAFileOnAFullDiskKeepsTheOldOne)
{
    QTemporaryDir dir;
    panel->Init(longRun());
    const QString path = dir.filePath("report.pdf");
    const QByteArray old = "%PDF-1.4 the old report, whole\n%%EOF\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ASSERT_TRUE(shell::PrintsToFile(printer));
    const auto print = [&] {
        // The report is drawn on the device handed in, not on printer, whose output file is the
        // older report that has to survive.
        shell::PrintToFile(printer, "PrintToFile", {}, [&](QPagedPaintDevice& pFile) { panel->PrintContents(pFile); });
    };
    // Stays empty when nothing is thrown, and the comparison after the block then fails.
    QString failure;
    {
        // The limit ends with this block, so the reads and the second print below run without it.
        // The old file is far below 8192, while the new report has to grow beyond it for the
        // failure to come.
        const filetest::FileSizeLimit full(8192);
        try {
            print();
        } catch (const NumberedError& error) {
            failure = error.description();
        }
    }
    EXPECT_EQ(failure, "File too large: " + path);
    const auto bytes = [&] {
        QFile file(path);
        // A file that cannot be opened gives an empty array, which differs from the old contents
        // and fails the check.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_EQ(bytes(), old);
    // The report is the only name left, so a partly written file under another name would show
    // here.
    EXPECT_EQ(filetest::namesIn(dir.path()), QStringList{"report.pdf"});

    // The same printer is used again, so a failed print must not leave it unusable.
    print();
    const QByteArray printed = bytes();
    EXPECT_TRUE(printed.startsWith("%PDF-"));
    // The end mark shows that the file was written to its end; trimming drops a line break after
    // it.
    EXPECT_TRUE(printed.trimmed().endsWith("%%EOF"));
    EXPECT_GT(QString::fromLatin1(printed).count(QRegularExpression("/Type\\s*/Page[^s]")), 3);
    EXPECT_EQ(filetest::namesIn(dir.path()), QStringList{"report.pdf"});
    // Printing into a file raises its failure to the caller, where the printer of the previous
    // test showed a message.
    EXPECT_TRUE(shell.prompter().messages().isEmpty());
}

// Printed, the report's model blocks (and its other tables) start on a new page rather than
// being cut by a page break.
TEST_F(WdWebBrowserTest, APrintedReportKeepsEachModelBlockOnOnePage)
{
    panel->Init(longRun());
    QImage page(718, 1047, QImage::Format_RGB32);
    const shell::DocumentPages pages(*panel->wbBrowser().document(), page, page.size(), "QEL", "13/12/2026 10:00");
    EXPECT_GT(pages.count(), 3);
    // The pages keep a document of their own, already laid out, and its page size is the one
    // cutTables divides by.
    EXPECT_EQ(cutTables(pages.document()), 0);

    // Laid out on the same pages without moving them, blocks are cut.
    const std::unique_ptr<QTextDocument> plain(panel->wbBrowser().document()->clone());
    // Paint device and page size match those of the pages above, so the two layouts differ only in
    // what DocumentPages moved. Working on a clone leaves the panel's document as it is.
    plain->documentLayout()->setPaintDevice(&page);
    plain->setPageSize(pages.document().pageSize());
    EXPECT_GT(cutTables(*plain), 0);
}

// Printed on pages of any height, a caption (a table of one cell) stands on the page of the table
// that follows it, and a results block, its caption down to its confusion table, stands whole on
// one page; laid out without moving them, some heights leave a caption at the foot of a page.
TEST_F(WdWebBrowserTest, APrintedCaptionStaysWithItsTables)
{
    std::shared_ptr<::Run> run = reportruns::functionFinding();
    putValue(*run, "set_gen", "ProblemCategory", 1, vbInteger);
    putValue(*run, "set_ff", "ErrorType", 12, vbInteger);
    run->SetOriginalPath("/runs/classes.dov");
    const std::shared_ptr<Model> model = reportruns::addModel(run, 9, 4, 0.7, 0.6);
    model->SetTested(dsTrainingSet);
    model->SetTested(dsTestingSet);
    panel->Init(run);

    const auto textOf = [](QTextFrame* frame) {
        QTextCursor cursor(frame->document());
        cursor.setPosition(frame->firstPosition());
        // The selection runs from the frame's first position to its last. selectedText() puts
        // U+2029 where paragraphs break, so the result is good for searching but not for comparing
        // with text that holds \n.
        cursor.setPosition(frame->lastPosition(), QTextCursor::KeepAnchor);
        return cursor.selectedText();
    };
    // The page numbers of the captions and of what they must stand with, as pairs; empty when
    // every pair shares its page.
    const auto apart = [&](const QTextDocument& document) {
        QStringList found;
        const QList<QTextFrame*> frames = document.rootFrame()->childFrames();
        const auto pageOf = [&](QTextFrame* frame, bool bottom) {
            const QRectF box = document.documentLayout()->frameBoundingRect(frame);
            return static_cast<int>(std::floor((bottom ? box.bottom() - 1 : box.top()) / document.pageSize().height()));
        };
        // Stops one short of the end, as the last frame has nothing after it to stand with.
        for (qsizetype i = 0; i + 1 < frames.size(); ++i) {
            auto* caption = qobject_cast<QTextTable*>(frames[i]);
            if (caption == nullptr || caption->rows() != 1 || caption->columns() != 1)
                continue;
            QTextFrame* with = frames[i + 1];
            const QString title = textOf(caption).trimmed();
            // A results caption must share its page with the first later frame that holds "Actual
            // 0", not just with its neighbour. When there is no such frame, the neighbour stays
            // the partner.
            if (title.endsWith(QLatin1String("Results of the Current Model")))
                for (qsizetype j = i + 1; j < frames.size(); ++j)
                    if (textOf(frames[j]).contains("Actual 0")) {
                        with = frames[j];
                        break;
                    }
            // The caption's top is compared with its partner's bottom, so all that lies between
            // them is on the page too. On pages 300 high, a caption at 280 is on page 0 and a
            // table ending at 390 on page 1, and the title is listed.
            if (pageOf(caption, false) != pageOf(with, true))
                found << title;
        }
        return found;
    };

    int leftApart = 0;
    // The steps give 89 heights, from 300 to 1092, so the breaks fall at many different places in
    // the report.
    for (int height = 300; height <= 1100; height += 9) {
        SCOPED_TRACE(height);
        QImage page(718, height, QImage::Format_RGB32);
        const shell::DocumentPages pages(*panel->wbBrowser().document(), page, page.size(), "QEL", "13/12/2026");
        EXPECT_EQ(apart(pages.document()), QStringList());
        EXPECT_EQ(cutTables(pages.document()), 0);

        const std::unique_ptr<QTextDocument> plain(panel->wbBrowser().document()->clone());
        plain->documentLayout()->setPaintDevice(&page);
        plain->setPageSize(pages.document().pageSize());
        // Summed over all heights, since a plain layout may well keep the pairs together at some
        // of them. The total above 0 at the end proves that the empty lists from DocumentPages
        // mean something.
        leftApart += static_cast<int>(apart(*plain).size());
    }
    EXPECT_GT(leftApart, 0);
}

TEST_F(WdWebBrowserTest, AFailureReachesRestoreAs40001)
{
    // Building the start page from this program folder fails in Init with error 53.
    const ProgramFolderWithoutEngines emptyFolder;
    // Not handled, the error goes on after its report: it leaves Init as an exception and reaches
    // the caller of Restore under the number 40001.
    shell.errors().handled = false;
    try {
        std::shared_ptr<::Run> none;
        panel->Restore(none, "0");
        ADD_FAILURE() << "no error";
    } catch (const NumberedError& error) {
        EXPECT_EQ(error.number(), 40001);
    }
    // There is one report, with the first error's number and Init as its source; the change to
    // 40001 adds none.
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    EXPECT_EQ(shell.errors().reports[0].number, 53);
    EXPECT_EQ(shell.errors().reports[0].source, "DOVRegressionTool_WdWebBrowser_Init");

    // Handled, the failure ends in the report and the page stays as it was.
    shell.errors().handled = true;
    std::shared_ptr<::Run> none;
    panel->Restore(none, "0");
    // The name is empty because this panel has never managed to show a page.
    EXPECT_EQ(panel->pageName(), "");
}

// The start page and the run page of every sample, as build/screenshots/startpage.png and
// runpage-<sample>.png.
TEST_F(WdWebBrowserTest, Screenshots)
{
    QDir().mkpath(SCREENSHOT_DIR);
    shell.context().mru().Add("Var1_01", platform::programFile("Var1_01.dov"));
    panel->Init(nullptr);
    panel->show();
    // Lets the waiting layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->grab().save(SCREENSHOT_DIR "/startpage.png"));
    for (const char* name : {"Production_01", "Var1_01", "SI_01", "Cancer1_01", "Sunspots_01"}) {
        // The joined name is a temporary that lives until the end of the statement, so its pointer
        // stays valid throughout openSample.
        panel->Init(openSample((QByteArray(name) + ".dov").constData()));
        EXPECT_TRUE(shell.errors().reports.empty()) << name;
        QCoreApplication::processEvents();
        EXPECT_TRUE(panel->grab().save(QStringLiteral(SCREENSHOT_DIR "/runpage-%1.png").arg(QLatin1String(name))));
    }
}
