#pragma once

#include "shell/IPanel.h"

#include <QWidget>

class QTextBrowser;

namespace shell {

class IPanelHost;
class ShellContext;

// The main window's browser panel, hosted as ctlMain: the start page (recent runs, the sample runs
// and links that create or open runs) when it has no run, the report of its run otherwise. The
// page shows in wbBrowser, which fills the panel and follows no link by itself: every link comes
// to wbBrowser_BeforeNavigate2 first, where the start page's markers become the host's events
// CreateNewRun and OpenRun (shell/core/LinkMarkers.h).
//
// Page name: "QEL" on the start page, the run's file on a run page, "" before the first page.
// Printing and copying act on the run page only.
class WdWebBrowser final : public QWidget, public IPanel, public IStartPage {
    Q_OBJECT

public:
    WdWebBrowser(ShellContext& pContext, IPanelHost& pHost, QWidget* pParent = nullptr);
    ~WdWebBrowser() override;

    bool IsActive() const override { return isActive_; }
    void SetIsActive(bool pValue) override { isActive_ = pValue; }
    bool ModelRequired() const override { return false; }
    // True but on the start page.
    bool CanPrint() const override { return pageName_ != QLatin1String("QEL"); }
    QString PrintCaption() const override { return QStringLiteral("Print"); }
    // The page shown, headed "QEL" and footed with the date and time; a failure shows the printer
    // message and goes no further.
    void PrintContents(QPagedPaintDevice& pPrinter) override;
    // While a run is set.
    bool CanCopy() const override { return run_ != nullptr; }
    QString CopyCaption() const override { return QStringLiteral("Copy Report"); }
    // The report's text on the clipboard; failures are ignored.
    void CopyToClipBoard() override;
    // No run shows the start page, a run its report. A failure is reported ("DOVRegressionTool_
    // WdWebBrowser_Init") and raised again when the handler leaves it unhandled.
    void Init(std::shared_ptr<Run> pRun) override;
    // Init; a failure that reaches it raises 40001. The state is not used.
    void Restore(std::shared_ptr<Run>& pData, const QString& pStatus) override;
    QString Status() const override { return {}; }

    // The start page again when it is the page on view.
    void UpdateMRU() override;
    // Builds the start page from "Startup.htm" and shows it; an unreadable template raises its
    // file error and leaves the page shown as it was.
    void ShowQELPage();
    // Builds the report of the run and shows it with its elements set for the run (RunHTMLPage,
    // AdjustRunPage); nothing while Path is empty or the panel holds no run.
    void ShowRunPage();
    // The sample runs' links.
    QString GetSamplesHtml() const;

    // What a link does before the browser follows it: pTarget is the link's target as text. The
    // markers New, Open, Start and MRU cancel the navigation; WhatsNew shows "WhatsNew.htm".
    // Failures are reported and end here.
    void wbBrowser_BeforeNavigate2(const QString& pTarget, bool& pCancel);

    // A temporary path taken when the panel was made; nothing is written to it.
    const QString& Path() const { return path_; }
    const QString& pageName() const { return pageName_; }
    QTextBrowser& wbBrowser() const { return *wbBrowser_; }

protected:
    // Hiding the panel lets its run go.
    void hideEvent(QHideEvent* pEvent) override;

private:
    void followLink(const QUrl& pUrl);

    ShellContext& context_;
    IPanelHost& host_;
    QTextBrowser* wbBrowser_ = nullptr;
    QString path_;
    QString pageName_;
    bool isActive_ = false;
    std::shared_ptr<Run> run_;
};

}  // namespace shell
