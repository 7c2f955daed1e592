#pragma once

#include "codeview/Grammar.h"
#include "codeview/ScrollBarBuddy.h"

#include "shell/IPanel.h"

#include <QWidget>

#include <map>
#include <memory>

class IDictionary;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPagedPaintDevice;
class QPushButton;
class QScrollBar;
class QTextBrowser;
class Run;

namespace shell {
class IPanelHost;
class ShellContext;
}  // namespace shell

namespace codeview {

class ctlDrawing;

// The code panel (hosted as ctlRunCode): the current model of a run as expression trees, as Karva
// text, or as a program in the language of any valid grammar file of the grammars folder, chosen
// in the language list "cmbLang" (entry codes in codeview/CodePanelRules.h). Karva and program
// text show as HTML in the browser or, with "&Text only", as plain text; programs may use the
// data-set labels ("&Use Labels"). The shown model can be saved, printed and copied.
//
// The list and the two check boxes are bound to res_code#Language, #TextOnly and #UseFieldNames;
// every change writes them into the run and raises CodeChanged and StatusChanged (the list index).
// While Init or Restore sets the controls ("Loading") their change handling does nothing. A view
// that cannot be shown gives way to a red message in the browser. The panel lets its run go when
// it is hidden.
class ctlCode final : public QWidget, public shell::IPanel, public shell::ICodePanel {
    Q_OBJECT

public:
    ctlCode(shell::ShellContext& pContext, shell::IPanelHost& pHost, QWidget* pParent = nullptr);
    ~ctlCode() override;

    // shell::IPanel
    bool IsActive() const override { return isActive_; }
    void SetIsActive(bool pValue) override { isActive_ = pValue; }
    bool ModelRequired() const override { return true; }
    // A run is bound and one of the three views is shown.
    bool CanPrint() const override;
    QString PrintCaption() const override;
    void PrintContents(QPagedPaintDevice& pPrinter) override;
    bool CanCopy() const override { return CurrentRun != nullptr; }
    QString CopyCaption() const override;
    void CopyToClipBoard() override;
    void Init(std::shared_ptr<Run> pRun) override;
    void Restore(std::shared_ptr<Run>& pData, const QString& pStatus) override;
    // The list index of the chosen entry, "-1" when none is chosen.
    QString Status() const override;

    // shell::ICodePanel: the language list filled again from the grammar files; no entry is
    // chosen afterwards and the shown view stays.
    void ReInitialiseGrammars() override;

    // Chooses the first entry, clears "&Use Labels" and puts both scroll bars at 0.
    void Clear();

signals:
    // The three res_code keys were written into the run's parameters.
    void CodeChanged(std::shared_ptr<IDictionary> pData);
    // Declared for the panel's listeners; nothing raises it.
    void CodeSaved(std::shared_ptr<IDictionary> pData);

protected:
    // The mouse wheel over the tree drawing or its scroll bars moves the drawing by arrow steps.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowModel();
    void showFailure(long number);
    void LoadLanguages();
    void DrawModelTree();
    void LoadSettings();
    void SaveSettings();
    void NotifyChange();

    void cmbLang_Click();
    void chkUseFieldNames_Click();
    void chkTextOnly_Click();
    void cmdSaveCode_Click();
    void vScroll_Change();
    void hScroll_Change();

    // The entry code of the chosen entry; 0 when none is chosen.
    int entryCode() const;
    Grammar& grammarOf(int code);
    bool useLabels() const;
    bool labelsApply() const;
    void printText(QPagedPaintDevice& printer);
    void layOut();
    // Places the top strip's controls for a surface pWidth pixels wide and gives the strip's height
    // in pixels: one row while everything fits, else the language list on the first row and the
    // check boxes and the save button on a second.
    int layOutStrip(int pWidth);
    void wheel(QScrollBar* bar, int angle);

    shell::ShellContext& context_;
    shell::IPanelHost& host_;
    bool isActive_ = false;
    std::shared_ptr<Run> CurrentRun;
    bool Loading = false;
    bool LanguagesLoaded = false;
    std::map<int, std::unique_ptr<Grammar>> Grammars;
    VScrollBarBuddy VBuddy;
    HScrollBarBuddy HBuddy;
    // The part of a wheel turn not yet taken, in eighths of a degree.
    int wheelAngle_ = 0;

    // The controls lie on the panel's scrolled surface.
    QWidget* surface_ = nullptr;
    QFrame* frLanTop = nullptr;
    QLabel* lblReportTitles = nullptr;
    QComboBox* cmbLang = nullptr;
    QCheckBox* chkUseFieldNames = nullptr;
    QCheckBox* chkTextOnly = nullptr;
    QPushButton* cmdSaveCode = nullptr;
    QTextBrowser* wbCode = nullptr;
    QPlainTextEdit* txtCode = nullptr;
    ctlDrawing* ctlTree = nullptr;
    QScrollBar* vScroll = nullptr;
    QScrollBar* hScroll = nullptr;
};

}  // namespace codeview
