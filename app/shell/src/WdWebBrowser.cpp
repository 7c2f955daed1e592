/*
 * Shows either the start page or the page of a run in a text browser, and turns clicked links into
 * calls on the host or a change of page. Init picks the page by whether it is given a run, and
 * pageName_ records which one is up, so that UpdateMRU rebuilds only the start page. Links come in
 * through followLink, which first lets wbBrowser_BeforeNavigate2 deal with the marker links and
 * follows the others itself. The run is shared with its other holders and is let go when the
 * program hides the panel.
 */
#include "shell/WdWebBrowser.h"

#include "shell/DisplayFunctions.h"
#include "shell/IPanelHost.h"
#include "shell/SharedPrintFunctions.h"

#include "shell/core/ErrorReport.h"
#include "shell/core/LinkMarkers.h"
#include "shell/core/PageElements.h"
#include "shell/core/Placeholders.h"
#include "shell/core/Prompter.h"
#include "shell/core/RunHTMLPage.h"
#include "shell/core/RunPage.h"
#include "shell/core/ShellContext.h"

#include "objectmodel/Run.h"

#include "utilities/NumberedError.h"

#include "platform/ProgramFolder.h"
#include "utilities/PassOver.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLocale>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace shell {

namespace {

// Stands in pageName_ while the start page is shown; UpdateMRU compares with it.
const QString kStartPage = QStringLiteral("QEL");

// A program-folder file as a picture's source.
QString pictureSource(const char* name)
{
    return QStringLiteral("file://") + PercentEncodedPath(platform::programFile(QLatin1String(name)));
}

}  // namespace

WdWebBrowser::WdWebBrowser(ShellContext& pContext, IPanelHost& pHost, QWidget* pParent)
    : QWidget(pParent), context_(pContext), host_(pHost)
{
    wbBrowser_ = new QTextBrowser(this);
    wbBrowser_->setObjectName(QStringLiteral("wbBrowser"));
    // The browser must not follow links itself, or it would try to load marker links as pages.
    // anchorClicked is still emitted, and followLink decides.
    wbBrowser_->setOpenLinks(false);
    wbBrowser_->setOpenExternalLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wbBrowser_);
    connect(wbBrowser_, &QTextBrowser::anchorClicked, this, &WdWebBrowser::followLink);
    try {
        // On failure path_ stays empty, which is what ShowRunPage tests.
        path_ = context_.fileShared().GetUniqueTempFilePath();
    } catch (const NumberedError&) {
        // Without a temporary folder the panel shows no run page.
    }
    // A blank page until the first one is shown.
    wbBrowser_->clear();
}

WdWebBrowser::~WdWebBrowser()
{
    // ShowQELPage hands this panel to the list of recent files, which must not keep it after its
    // end.
    context_.mru().Unlink(this);
}

void WdWebBrowser::Init(std::shared_ptr<Run> pRun)
{
    runReported(context_.errObj(), QStringLiteral("DOVRegressionTool_WdWebBrowser_Init"), OnFailure::Raise, [&] {
        // A null run is a valid argument and asks for the start page.
        run_ = std::move(pRun);
        if (run_)
            ShowRunPage();
        else
            ShowQELPage();
    });
}

void WdWebBrowser::Restore(std::shared_ptr<Run>& pData, const QString& /*pStatus*/)
{
    // Whatever fails in Init leaves as RestoreFailed with the first error's description. Init gets
    // a copy of the pointer, so the caller keeps its share of the run.
    try {
        Init(pData);
    } catch (...) {
        throw RestoreFailed(QStringLiteral("DOVRegressionTool_WdWebBrowser_Restore"), currentError().description());
    }
}

void WdWebBrowser::UpdateMRU()
{
    // The list of recent files is written into the page's text, so a changed list shows only after
    // the page is built again. A run page is left alone.
    if (pageName_ == kStartPage)
        ShowQELPage();
}

void WdWebBrowser::ShowQELPage()
{
    std::int16_t error = 0;
    const QString path = platform::programFile(QStringLiteral("Startup.htm"));
    const QString page = context_.fileShared().GetFileAsString(path, error);
    // Thrown before the browser or pageName_ is touched, so the earlier page stays up under its
    // own name.
    if (error > 0)
        throw NumberedError(error, QStringLiteral("DOVRegressionTool_WdWebBrowser_ShowQELPage"),
                            QStringLiteral("The start page ") + path + QStringLiteral(" cannot be read."));
    Placeholders fill;
    fill.Set(QStringLiteral("<MRUS/>"), context_.mru().ToHTML());
    fill.Set(QStringLiteral("<VARNOKELOGO1/>"), pictureSource("varnokeh60.gif"));
    fill.Set(QStringLiteral("<BANNER00/>"), pictureSource("banner00.jpg"));
    fill.Set(QStringLiteral("<BANNER01/>"), pictureSource("passaro01.jpg"));
    fill.Set(QStringLiteral("<SAMPLES/>"), GetSamplesHtml());
    WriteHtmlToBrowser(fill.FillIn(page), *wbBrowser_);
    context_.mru().LinkToCtlMain(this);
    pageName_ = kStartPage;
}

// The links carry the marker of the recent files, so a click on a sample takes the MRU case in
// wbBrowser_BeforeNavigate2 and opens by its path through the host. Titles and categories go into
// the HTML as they stand and must hold no markup characters.
QString WdWebBrowser::GetSamplesHtml() const
{
    static const struct {
        const char* file;
        const char* title;
        const char* category;
    } samples[] = {
        {"Production_01.dov", "Production", "Function Finding"},
        {"Var1_01.dov", "Quadric Polynomial", "Function Finding"},
        {"SI_01.dov", "Sequence Induction", "Function Finding"},
        {"Cancer1_01.dov", "Breast Cancer", "Classification"},
        {"Sunspots_01.dov", "Sunspots", "Time Series Analysis"},
    };
    QString html;
    for (const auto& sample : samples)
        html += QStringLiteral("<a href='#MRU#") +
                PercentEncodedPath(platform::programFile(QLatin1String(sample.file))) + QStringLiteral("'>") +
                QLatin1String(sample.title) + QStringLiteral("</a><br><font size='1'>") +
                QLatin1String(sample.category) + QStringLiteral("</font><br>");
    return html;
}

void WdWebBrowser::ShowRunPage()
{
    // Without a temporary path or a run the page already shown stays.
    if (path_.isEmpty() || !run_)
        return;
    RunHTMLPage report(context_.appSettings(), context_.fileShared());
    report.Init(run_);
    PageElements page(report.GetHTML());
    // Set before the page is adjusted, because the page is written even if that fails.
    pageName_ = run_->OriginalPath();
    try {
        AdjustRunPage(page, *run_, report.UsesRandomConstants());
    } catch (...) {
        // The page stays shown with the steps made so far.
        WriteHtmlToBrowser(page.Html(), *wbBrowser_);
        // Init still fails for its caller, although the unfinished page is on view.
        throw;
    }
    WriteHtmlToBrowser(page.Html(), *wbBrowser_);
}

void WdWebBrowser::PrintContents(QPagedPaintDevice& pPrinter)
{
    // A failure ends here in a message and does not reach the caller. isHidden() is true only if
    // the browser itself was hidden, so it prints even while a parent is out of sight.
    try {
        if (!wbBrowser_->isHidden())
            PrintWebPage(*wbBrowser_->document(), pPrinter, kStartPage,
                         QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    } catch (...) {
        MsgBox(context_.prompter(),
               QStringLiteral("Printer error. Please check that the printer is installed and ready."), MsgButtons::OK,
               MsgIcon::Exclamation);
    }
}

void WdWebBrowser::CopyToClipBoard()
{
    if (!CanCopy())
        return;
    passOver("copying the page to the clipboard: the clipboard may stay empty", [&] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Emptied first, so that a failure further on does not leave older text that could pass
        // for the page.
        clipboard->clear();
        QString text = wbBrowser_->document()->toPlainText().trimmed();
        // Done after trimming: "a\nb\n" is copied as "a\r\nb", without a line end at its close.
        text.replace(u'\n', QLatin1String("\r\n"));
        clipboard->setText(text);
    });
}

// pCancel tells followLink that the link has been dealt with. The WhatsNew case loads its page but
// leaves pCancel false, so followLink has to know that marker as well.
void WdWebBrowser::wbBrowser_BeforeNavigate2(const QString& pTarget, bool& pCancel)
{
    runReported(context_.errObj(), QStringLiteral("DOVRegressionTool_ctlMain_wbBrowser_BeforeNavigate2"),
                OnFailure::Clear, [&] {
                    const LinkTarget target = ReadLinkTarget(pTarget);
                    switch (target.marker) {
                    case LinkMarker::New:
                        host_.CreateNewRun(*this);
                        pCancel = true;
                        break;
                    case LinkMarker::Open:
                        host_.OpenRun(*this, QString());
                        pCancel = true;
                        break;
                    case LinkMarker::Start:
                        ShowQELPage();
                        pCancel = true;
                        break;
                    case LinkMarker::MRU:
                        host_.OpenRun(*this, target.path);
                        pCancel = true;
                        break;
                    case LinkMarker::WhatsNew:
                        wbBrowser_->setSource(
                            QUrl::fromLocalFile(platform::programFile(QStringLiteral("WhatsNew.htm"))));
                        break;
                    case LinkMarker::None:
                        break;
                    }
                });
}

void WdWebBrowser::followLink(const QUrl& pUrl)
{
    // The browser's own text of the target keeps "#" and "%" as the page wrote them.
    bool cancel = false;
    const QString target = pUrl.toString();
    wbBrowser_BeforeNavigate2(target, cancel);
    // The WhatsNew page is already loaded; going on would load the marker link over it.
    if (cancel || ReadLinkTarget(target).marker == LinkMarker::WhatsNew)
        return;
    // A target with only a fragment, such as "#results", scrolls within the page;
    // "other.htm#results" has a path and is loaded.
    if (pUrl.isRelative() && pUrl.path().isEmpty())
        wbBrowser_->scrollToAnchor(pUrl.fragment());
    else
        wbBrowser_->setSource(pUrl);
}

void WdWebBrowser::hideEvent(QHideEvent* pEvent)
{
    QWidget::hideEvent(pEvent);
    // A spontaneous hide comes from the window system, as when the window is minimized, and keeps
    // the run. After a hide by the program ShowRunPage does nothing until Init brings a run again.
    if (!pEvent->spontaneous())
        run_.reset();
}

}  // namespace shell
