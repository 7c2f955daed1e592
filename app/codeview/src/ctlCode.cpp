/*
 * Shows a run's current model as a drawn expression tree, as Karva text or as program code, and
 * lets the user copy, print or save what is shown. The item data of cmbLang decides the view:
 * entryCode reads it, ShowModel shows one of ctlTree, wbCode and txtCode, and grammarOf finds the
 * grammar for a language entry. Init takes a run, loads languages and settings and then shows the
 * model. The controls' handlers redraw and pass changes on through NotifyChange, which stays
 * silent while Loading is set. Hiding the panel drops CurrentRun, so Init or Restore must supply
 * it again.
 */
#include "codeview/ctlCode.h"

#include "codeview/CodePanelRules.h"
#include "codeview/ctlDrawing.h"

#include "shell/ControlBinding.h"
#include "shell/DisplayFunctions.h"
#include "shell/Hourglass.h"
#include "shell/IPanelHost.h"
#include "shell/ScrolledSurface.h"
#include "shell/SharedPrintFunctions.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/LoadingScope.h"
#include "shell/core/PathFunctions.h"
#include "shell/core/Prompter.h"
#include "shell/core/ShellContext.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "datasets/IDataSet3.h"
#include "utilities/IDictionary.h"
#include "utilities/PassOver.h"
#include "utilities/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBrowser>
#include <QTextDocument>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace codeview {

namespace {

const QString kSourcePrefix = QStringLiteral("DOVRegressionTool_ctlCode_");
constexpr int kStripHeight = 735;
// Smaller than kStripHeight by 15 twips, so the views overlap the strip's lower edge by that much.
// layOut keeps the same difference when the strip grows to two rows.
constexpr int kViewTop = 720;
constexpr int kScrollBarThickness = 255;
constexpr int kButtonWidth = 1815;
constexpr int kButtonTop = 195;
constexpr int kButtonHeight = 375;

QString source(const char* procedure)
{
    return kSourcePrefix + QLatin1String(procedure);
}

// isHidden tells whether the widget itself was hidden, whatever its parents' state. The view
// chosen by ShowModel therefore still counts as shown while the panel around it is not on screen,
// which isVisible would deny.
bool shown(const QWidget* widget)
{
    return !widget->isHidden();
}

// Converts a pixel geometry to twips, the unit the layout rules work in. place is the reverse, and
// layOut uses the two as a pair.
TwipsBox boxOf(const QWidget* widget)
{
    const QRect r = widget->geometry();
    return {twips::fromPixels(r.x()), twips::fromPixels(r.y()), twips::fromPixels(r.width()),
            twips::fromPixels(r.height())};
}

void place(QWidget* widget, const TwipsBox& box)
{
    widget->setGeometry(twips::toPixels(box.left), twips::toPixels(box.top), twips::toPixels(box.width),
                        twips::toPixels(box.height));
}

}  // namespace

ctlCode::ctlCode(shell::ShellContext& pContext, shell::IPanelHost& pHost, QWidget* pParent)
    : QWidget(pParent), context_(pContext), host_(pHost)
{
    // The surface calls layOut when it resizes, which can happen before the controls below exist.
    surface_ = &shell::MakeScrolledSurface(*this, [this] { layOut(); });
    frLanTop = new QFrame(surface_);
    frLanTop->setObjectName(QStringLiteral("frLanTop"));
    frLanTop->setFrameShape(QFrame::StyledPanel);
    lblReportTitles = new QLabel(QStringLiteral("&Language:"), frLanTop);
    lblReportTitles->setObjectName(QStringLiteral("lblReportTitles"));
    cmbLang = new QComboBox(frLanTop);
    cmbLang->setObjectName(QStringLiteral("cmbLang"));
    cmbLang->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cmbLang->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    lblReportTitles->setBuddy(cmbLang);
    chkUseFieldNames = new QCheckBox(QStringLiteral("&Use Labels"), frLanTop);
    chkUseFieldNames->setObjectName(QStringLiteral("chkUseFieldNames"));
    chkTextOnly = new QCheckBox(QStringLiteral("&Text only"), frLanTop);
    chkTextOnly->setObjectName(QStringLiteral("chkTextOnly"));
    // The strip's controls and the save button are placed by the resize.
    cmdSaveCode = new QPushButton(QStringLiteral("&Save Code"), frLanTop);
    cmdSaveCode->setObjectName(QStringLiteral("cmdSaveCode"));

    wbCode = new QTextBrowser(surface_);
    wbCode->setObjectName(QStringLiteral("wbCode"));
    wbCode->setLineWrapMode(QTextEdit::NoWrap);
    txtCode = new QPlainTextEdit(surface_);
    txtCode->setObjectName(QStringLiteral("txtCode"));
    txtCode->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Program text, not a script editor: Tab moves on to the next control.
    txtCode->setTabChangesFocus(true);
    txtCode->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtCode->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSizeF(9.75);
    txtCode->setFont(courier);
    // A tab as wide as the browser's four spaces.
    txtCode->setTabStopDistance(4 * QFontMetricsF(courier).horizontalAdvance(QLatin1Char(' ')));
    ctlTree = new ctlDrawing(surface_);
    ctlTree->setObjectName(QStringLiteral("ctlTree"));
    vScroll = new QScrollBar(Qt::Vertical, surface_);
    vScroll->setObjectName(QStringLiteral("vScroll"));
    vScroll->setRange(0, 32767);
    vScroll->setSingleStep(1);
    vScroll->setPageStep(2);
    // layOut takes a non-null hScroll as the sign that the controls exist, so this must stay the
    // last control created. A control added after it could be used by layOut while still unset.
    hScroll = new QScrollBar(Qt::Horizontal, surface_);
    hScroll->setObjectName(QStringLiteral("hScroll"));
    hScroll->setRange(0, 32767);
    hScroll->setSingleStep(100);
    hScroll->setPageStep(1000);

    // Design places in twips; resizing sets the rest.
    place(frLanTop, {0, 0, 9000, kStripHeight});
    place(cmdSaveCode, {7000, kButtonTop, kButtonWidth, kButtonHeight});
    for (QWidget* view :
         {static_cast<QWidget*>(wbCode), static_cast<QWidget*>(txtCode), static_cast<QWidget*>(ctlTree)})
        place(view, {0, kViewTop, 9000, 4000});
    place(vScroll, {8745, kViewTop, kScrollBarThickness, 4000});
    place(hScroll, {0, 4720, 8745, kScrollBarThickness});
    // Until a model is shown: the empty browser.
    txtCode->hide();
    ctlTree->hide();
    vScroll->hide();
    hScroll->hide();

    // The bindings tie the three controls to named settings, which LoadSettings and SaveSettings
    // then move between the controls and the run's parameters.
    shell::SetBinding(*cmbLang, QStringLiteral("res_code"), QStringLiteral("Language"), QStringLiteral("2"));
    shell::SetBinding(*chkUseFieldNames, QStringLiteral("res_code"), QStringLiteral("UseFieldNames"),
                      QStringLiteral("11"));
    shell::SetBinding(*chkTextOnly, QStringLiteral("res_code"), QStringLiteral("TextOnly"), QStringLiteral("11"));

    VBuddy.Init(vScroll);
    HBuddy.Init(hScroll);

    // The tree and both bars send their wheel events through eventFilter, so that turning the
    // wheel over any of the three moves the drawing by the same rules.
    for (QWidget* scrolled :
         {static_cast<QWidget*>(ctlTree), static_cast<QWidget*>(vScroll), static_cast<QWidget*>(hScroll)})
        scrolled->installEventFilter(this);

    // Connected last, so that setting up the controls above does not run handlers that would
    // redraw or save settings.
    connect(cmbLang, &QComboBox::currentIndexChanged, this, [this] { cmbLang_Click(); });
    connect(chkUseFieldNames, &QCheckBox::toggled, this, [this] { chkUseFieldNames_Click(); });
    connect(chkTextOnly, &QCheckBox::toggled, this, [this] { chkTextOnly_Click(); });
    connect(cmdSaveCode, &QPushButton::clicked, this, [this] { cmdSaveCode_Click(); });
    connect(vScroll, &QScrollBar::valueChanged, this, [this] { vScroll_Change(); });
    connect(hScroll, &QScrollBar::valueChanged, this, [this] { hScroll_Change(); });
}

ctlCode::~ctlCode() = default;

// ---- the panel protocol ----

bool ctlCode::CanPrint() const
{
    // After hideEvent has released the run there is nothing to print, even though one of the views
    // may still count as shown.
    if (!CurrentRun)
        return false;
    return shown(txtCode) || shown(wbCode) || shown(ctlTree);
}

QString ctlCode::PrintCaption() const
{
    if (shown(txtCode) || shown(wbCode))
        return QStringLiteral("Print Code");
    if (shown(ctlTree))
        return QStringLiteral("Print Tree");
    return {};
}

QString ctlCode::CopyCaption() const
{
    // The caption follows the chosen entry and not the visible view, just as CopyToClipBoard does.
    // PrintCaption goes by the view, as PrintContents does.
    const int code = entryCode();
    if (code == ExpressionTreeEntry)
        return QStringLiteral("Copy Tree");
    if (code >= KarvaEntry)
        return QStringLiteral("Copy Model");
    return {};
}

QString ctlCode::Status() const
{
    // The list index as text, which Restore reads back. With no choice it is "-1", which Restore
    // refuses, leaving the choice as it stands.
    return QString::number(cmbLang->currentIndex());
}

void ctlCode::CopyToClipBoard()
{
    if (!CanCopy())
        return;
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    const int code = entryCode();
    if (code == ExpressionTreeEntry) {
        // The drawing is laid out relative to the scroll offset, so both bars go back to zero
        // first. Their change handlers redraw the tree from its start before EditCopy takes the
        // picture.
        vScroll->setValue(0);
        hScroll->setValue(0);
        ctlTree->EditCopy();
    } else if (code == KarvaEntry) {
        // Copies the plain ToKarva text, as saving does, whereas the text view shows
        // ToKarvaWithRcs. The clipboard can therefore differ from what is on screen.
        clipboard->setText(CurrentRun->RunModels()->CurrentModel()->ToKarva(BreakGenes));
    } else if (code >= FirstLanguageEntry) {
        Grammar& grammar = grammarOf(code);
        // Grammars are kept from run to run once loaded, so the current run has to be set before
        // code is generated. Otherwise the grammar would still work on the run it was last given.
        grammar.SetRun(CurrentRun);
        clipboard->setText(grammar.GenerateCode(useLabels()));
    }
}

void ctlCode::PrintContents(QPagedPaintDevice& pPrinter)
{
    // The tree is tested first, then the code page, then the plain text. Only a failure in
    // printing the plain text brings up a message for the user; the other two are passed over.
    if (shown(ctlTree)) {
        passOver("printing the drawn tree: a printer failure ends only the printout",
                 [&] { ctlTree->PrintTree(pPrinter); });
    } else if (shown(wbCode)) {
        passOver("printing the code page: a printer failure ends only the printout", [&] {
            shell::PrintWebPage(*wbCode->document(), pPrinter, QStringLiteral("QEL"),
                                QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
        });
    } else if (shown(txtCode)) {
        try {
            printText(pPrinter);
        } catch (...) {
            shell::MsgBox(context_.prompter(),
                          QStringLiteral("Printer error. Please check that the printer is installed and ready."),
                          shell::MsgButtons::OK, shell::MsgIcon::Exclamation);
        }
    }
}

void ctlCode::printText(QPagedPaintDevice& printer)
{
    // Prints from a separate document in the same font family at 10 points, so the text box keeps
    // its own 9.75 point font and its scroll position.
    QFont font(txtCode->font().family());
    font.setPointSize(10);
    QTextDocument text;
    text.setDefaultFont(font);
    text.setPlainText(txtCode->toPlainText());
    QCoreApplication::processEvents();
    shell::PrintWebPage(text, printer, QString(), QString());
}

void ctlCode::Init(std::shared_ptr<Run> pRun)
{
    // A failure is raised again to the caller after it is reported. Restore relies on this to turn
    // it into RestoreFailed.
    shell::runReported(context_.errObj(), source("Init"), shell::OnFailure::Raise, [&] {
        const shell::Hourglass wait;
        // The steps below change the list and the check boxes. With Loading set their handlers
        // neither redraw nor save, so half-loaded settings are not written back to the run, and
        // ShowModel runs once at the end.
        const shell::LoadingScope loading(Loading);
        CurrentRun = std::move(pRun);
        // Read before Clear, which moves the list to its first entry. Right after the languages
        // are first loaded this is -1, and the language saved with the run then decides.
        const int remembered = cmbLang->currentIndex();
        Clear();
        wbCode->clear();
        // Gives the emptied browser a chance to repaint. Events handled here may also hide the
        // panel, which resets CurrentRun, so the null check has to come after them.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
        LoadLanguages();
        if (!CurrentRun)
            return;
        LoadSettings();
        // Applied after LoadSettings, so a choice already made in the panel wins over the one
        // stored with the run. An index beyond the present entries is ignored.
        if (remembered >= 0 && remembered < cmbLang->count())
            cmbLang->setCurrentIndex(remembered);
        if (labelsApply()) {
            chkUseFieldNames->setEnabled(true);
        } else {
            // A tick loaded from the settings is removed when the data has no labels to offer,
            // because useLabels reads the tick alone and does not look at whether the box is
            // enabled.
            chkUseFieldNames->setChecked(false);
            chkUseFieldNames->setEnabled(false);
        }
        ShowModel();
    });
}

void ctlCode::Restore(std::shared_ptr<Run>& pData, const QString& pStatus)
{
    {
        // Ends with this block, before Init opens a scope of its own. Setting the index here
        // therefore redraws nothing.
        const shell::LoadingScope loading(Loading);
        passOver("loading the grammars for the shown run: the panel shows the languages it has", [&] {
            CurrentRun = pData;
            // The languages must be in the list before the saved index can be checked and chosen.
            // Init then picks that index up as the remembered choice and keeps it over the run's
            // setting.
            LoadLanguages();
        });
        bool isNumber = false;
        const int index = pStatus.toInt(&isNumber);
        if (isNumber && index >= 0 && index < cmbLang->count())
            cmbLang->setCurrentIndex(index);
    }
    try {
        Init(pData);
    } catch (const NumberedError& error) {
        // Both catches turn a failure of Init into RestoreFailed with the original description, so
        // the caller has one type to handle.
        throw shell::RestoreFailed(source("Restore"), error.description());
    } catch (const std::exception& error) {
        throw shell::RestoreFailed(source("Restore"), QString::fromUtf8(error.what()));
    }
}

void ctlCode::ReInitialiseGrammars()
{
    shell::runReported(context_.errObj(), QStringLiteral("DOVRegressionTool_ReInitialiseGrammars"),
                       shell::OnFailure::Raise, [&] {
                           // LoadLanguages returns at once while this flag is set, so it must be
                           // cleared first. Afterwards the list has no entry chosen, and since its
                           // signals are blocked during loading, the view is not redrawn.
                           LanguagesLoaded = false;
                           Grammars.clear();
                           LoadLanguages();
                       });
}

void ctlCode::Clear()
{
    // Each step is passed over separately, so a failure in one does not keep the others from
    // running. An empty list gets index -1, since it has no first entry.
    passOver("choosing the first language: the box keeps its choice",
             [&] { cmbLang->setCurrentIndex(cmbLang->count() > 0 ? 0 : -1); });
    passOver("clearing the field-names box: the box keeps its state", [&] { chkUseFieldNames->setChecked(false); });
    passOver("scrolling the code to the top: the view stays where it is", [&] { vScroll->setValue(0); });
    passOver("scrolling the code to the left: the view stays where it is", [&] { hScroll->setValue(0); });
}

// ---- showing the model ----

void ctlCode::ShowModel()
{
    const shell::Hourglass wait;
    try {
        // With no choice, no run, no models or a model that is not ready, the panel keeps what it
        // shows. The null tests come before the calls that need them.
        if (cmbLang->currentIndex() < 0 || !CurrentRun)
            return;
        const std::shared_ptr<Models> models = CurrentRun->RunModels();
        if (!models || models->count() == 0 || !models->CurrentModel()->IsReady())
            return;
        cmdSaveCode->setText(QStringLiteral("&Save Code"));
        const int code = entryCode();
        const std::shared_ptr<Model> model = models->CurrentModel();
        if (code == ExpressionTreeEntry) {
            // Neither box has an effect on a drawing. The branches for Karva and the languages
            // enable what applies to them again, so switching back needs no other step.
            chkTextOnly->setEnabled(false);
            chkUseFieldNames->setEnabled(false);
            cmdSaveCode->setEnabled(true);
            wbCode->hide();
            txtCode->hide();
            // Lets the text views vanish and the bars appear before the tree is drawn, which may
            // take a while.
            QCoreApplication::processEvents();
            vScroll->show();
            hScroll->show();
            QCoreApplication::processEvents();
            ctlTree->show();
            cmdSaveCode->setText(QStringLiteral("&Save Image"));
            // Drawn after the tree is shown and inside the try block, so a failure in laying out
            // the tree ends in the failure page as well.
            DrawModelTree();
        } else if (code == KarvaEntry) {
            chkTextOnly->setEnabled(true);
            chkUseFieldNames->setEnabled(false);
            cmdSaveCode->setEnabled(true);
            ctlTree->hide();
            vScroll->hide();
            hScroll->hide();
            if (chkTextOnly->isChecked()) {
                wbCode->hide();
                txtCode->setPlainText(model->ToKarvaWithRcs(BreakGenes));
                txtCode->show();
            } else {
                txtCode->hide();
                shell::WriteHtmlToBrowser(QStringLiteral("<html><body nowrap>") + model->ToHtml() +
                                              QStringLiteral("</body></html>"),
                                          *wbCode);
                wbCode->show();
            }
        } else if (code >= FirstLanguageEntry) {
            chkTextOnly->setEnabled(true);
            cmdSaveCode->setEnabled(true);
            // The tree and Karva entries disable this box. It is given back only where labels
            // apply; otherwise it stays disabled, as Init left it.
            if (labelsApply())
                chkUseFieldNames->setEnabled(true);
            wbCode->show();
            ctlTree->hide();
            vScroll->hide();
            hScroll->hide();
            Grammar& grammar = grammarOf(code);
            grammar.SetRun(CurrentRun);
            if (chkTextOnly->isChecked()) {
                wbCode->hide();
                txtCode->setPlainText(grammar.GenerateCode(useLabels()));
                txtCode->show();
            } else {
                txtCode->hide();
                shell::WriteHtmlToBrowser(QStringLiteral("<html><body nowrap>") +
                                              grammar.CodeToHtml(grammar.GenerateCode(useLabels())) +
                                              QStringLiteral("</body></html>"),
                                          *wbCode);
                wbCode->show();
            }
        }
    } catch (...) {
        // Any failure, whatever its type, is replaced by a page showing its number, so ShowModel
        // does not pass failures from its try block on to its callers.
        showFailure(shell::currentError().number());
    }
}

void ctlCode::showFailure(long number)
{
    passOver("showing the failure page: the panel keeps what it showed", [&] {
        shell::WriteHtmlToBrowser(FailurePage(number), *wbCode);
        wbCode->show();
        ctlTree->hide();
        txtCode->hide();
    });
}

void ctlCode::DrawModelTree()
{
    // The bars get their extent last, because ImageHeight and ImageWidth are known only once
    // DrawTree has laid the tree out. Both start again at offset 0.
    ctlTree->Init();
    QCoreApplication::processEvents();
    ctlTree->DrawTree(CurrentRun);
    VBuddy.Start(static_cast<std::int32_t>(std::lround(ctlTree->ImageHeight())), 0);
    HBuddy.Start(static_cast<std::int32_t>(std::lround(ctlTree->ImageWidth())), 0);
}

void ctlCode::LoadLanguages()
{
    if (LanguagesLoaded)
        return;
    // Fetched before the list is emptied, so a failure here leaves the old entries in place and
    // LanguagesLoaded unset, and a later call tries again.
    const QStringList paths = grammarFiles();
    // Filling an empty combo box makes its first item current, which would run cmbLang_Click in
    // the middle of loading. The blocker holds that back, and also the final change to -1.
    const QSignalBlocker quiet(cmbLang);
    cmbLang->clear();
    cmbLang->addItem(QStringLiteral("Expression Tree"), ExpressionTreeEntry);
    cmbLang->addItem(QStringLiteral("Karva"), KarvaEntry);
    int code = FirstLanguageEntry;
    for (const QString& path : paths) {
        auto grammar = std::make_unique<Grammar>();
        try {
            grammar->Init(path, CurrentRun);
        } catch (...) {
            // A grammar that cannot be read or is not valid is left out without a message. The
            // code rises only for those kept: if the second of three fails, the first has
            // FirstLanguageEntry and the third FirstLanguageEntry + 1.
            continue;
        }
        if (!grammar->IsValid())
            continue;
        cmbLang->addItem(grammar->LanguageName(), code);
        // The same code is the entry's item data and the key in Grammars. grammarOf depends on the
        // two agreeing.
        Grammars[code] = std::move(grammar);
        ++code;
    }
    cmbLang->setCurrentIndex(-1);
    LanguagesLoaded = true;
}

void ctlCode::LoadSettings()
{
    if (CurrentRun && CurrentRun->Parameters())
        shell::LoadControls(*CurrentRun->Parameters(), *this);
}

void ctlCode::SaveSettings()
{
    if (CurrentRun && CurrentRun->Parameters())
        shell::SaveControls(*this, *CurrentRun->Parameters());
}

void ctlCode::NotifyChange()
{
    if (Loading)
        return;
    passOver("saving and announcing the code settings: a listener's failure is not the panel's", [&] {
        // Saved before the signal goes out, so listeners reading the parameters find the new
        // settings. With no run the signal carries a null pointer.
        SaveSettings();
        emit CodeChanged(CurrentRun ? CurrentRun->Parameters() : nullptr);
        host_.StatusChanged(*this, Status());
    });
}

// ---- the controls' events ----

void ctlCode::cmbLang_Click()
{
    if (cmbLang->currentIndex() < 0)
        return;
    // A choice made in the list while it has the focus (arrow keys) leaves the focus there, so that
    // the next key steps on; any other choice gives the focus to the view shown.
    const bool listHadFocus = cmbLang->hasFocus();
    if (!Loading) {
        shell::runReported(context_.errObj(), source("cmbLang_Click"), shell::OnFailure::Clear, [&] {
            const shell::Hourglass wait;
            // ShowModel handles pending events while it works, and a disabled list keeps a key
            // press from choosing another entry meanwhile. Disabling takes the focus away, which
            // is why listHadFocus is read earlier and the focus is given back at the end.
            cmbLang->setEnabled(false);
            ShowModel();
            if (!listHadFocus) {
                if (shown(wbCode))
                    wbCode->setFocus();
                if (shown(txtCode))
                    txtCode->setFocus();
                if (shown(ctlTree))
                    ctlTree->setFocus();
            }
            NotifyChange();
        });
    }
    // Stands outside the lambda, so a failure within it does not skip this line. It also runs
    // while Loading is set, when the rest is left out.
    cmbLang->setEnabled(true);
    if (listHadFocus)
        cmbLang->setFocus();
}

void ctlCode::chkUseFieldNames_Click()
{
    if (Loading)
        return;
    shell::runReported(context_.errObj(), source("chkUseFieldNames_Click"), shell::OnFailure::Clear, [&] {
        // Redraws through the list's handler, which also gives the focus to the view. That handler
        // returns at once when no language is chosen, and the NotifyChange after it still saves
        // the tick.
        cmbLang_Click();
        NotifyChange();
    });
}

void ctlCode::chkTextOnly_Click()
{
    if (Loading)
        return;
    shell::runReported(context_.errObj(), source("chkTextOnly_Click"), shell::OnFailure::Clear, [&] {
        const shell::Hourglass wait;
        ShowModel();
        NotifyChange();
        const shell::LoadingScope loading(Loading);
        cmbLang->setFocus();
    });
}

void ctlCode::cmdSaveCode_Click()
{
    shell::runReported(context_.errObj(), source("cmdSaveCode_Click"), shell::OnFailure::Clear, [&] {
        // Without a run there is nothing to generate, and the dialog is not opened.
        if (!CurrentRun)
            return;
        const FileShared& files = context_.fileShared();
        shell::FileDialogRequest request;
        request.mode = shell::FileDialogMode::Save;
        request.title = QStringLiteral("Save As");
        request.confirmOverwrite = true;
        const QString folder = files.PathWithoutFileName(shell::GetDefaultRunFilter(context_.settings()));
        if (shown(txtCode) || shown(wbCode)) {
            const int code = entryCode();
            QString text;
            QString name;
            // The language's files come first, so that the dialog lists the programs saved before
            // and gives a name typed without extension the language's.
            if (code == KarvaEntry) {
                // The text is generated before the dialog opens, so a failure ends the command
                // before the user has picked a file.
                text = CurrentRun->RunModels()->CurrentModel()->ToKarva(BreakGenes);
                name = QStringLiteral("qelModel.txt");
                request.defaultSuffix = QStringLiteral("txt");
                request.filter = CodeFileFilter(QStringLiteral("Text"), request.defaultSuffix);
            } else {
                Grammar& grammar = grammarOf(code);
                grammar.SetRun(CurrentRun);
                text = grammar.GenerateCode(useLabels());
                name = grammar.FileName(useLabels());
                request.defaultSuffix = grammar.Extension();
                request.filter = CodeFileFilter(grammar.LanguageName(), request.defaultSuffix);
            }
            request.fileName = folder + name;
            const std::optional<QString> path = context_.prompter().ShowFileDialog(request);
            // An empty result means that no file was chosen, and nothing is written. The paths of
            // the open runs go along with the save.
            if (path)
                files.SaveTextFile(text, *path, true, host_.OpenRunPaths());
        } else if (shown(ctlTree)) {
            request.filter = QStringLiteral("PNG Image (*.png)|*.png|Bitmap (*.bmp)|*.bmp");
            request.defaultSuffix.clear();
            request.fileName = folder + QStringLiteral("qelTree.png");
            const std::optional<QString> path = context_.prompter().ShowFileDialog(request);
            if (!path)
                return;
            // As for copying, the tree is first scrolled back to its start, so that the picture
            // does not begin partway into the drawing. This waits until a path is chosen, so
            // cancelling leaves the view where it was.
            vScroll->setValue(0);
            hScroll->setValue(0);
            ctlTree->Save(*path, host_.OpenRunPaths());
        }
    });
}

void ctlCode::vScroll_Change()
{
    shell::runReported(context_.errObj(), source("vScroll_Change"), shell::OnFailure::Clear, [&] {
        // Only the moved bar's buddy is asked for a new offset, and the other supplies its current
        // one, so scrolling one way keeps the position the other way. hScroll_Change mirrors this.
        const std::int32_t y = VBuddy.Moved();
        ctlTree->ReDrawTree(static_cast<float>(HBuddy.CurrentValue()), static_cast<float>(y));
    });
}

void ctlCode::hScroll_Change()
{
    shell::runReported(context_.errObj(), source("hScroll_Change"), shell::OnFailure::Clear, [&] {
        const std::int32_t x = HBuddy.Moved();
        ctlTree->ReDrawTree(static_cast<float>(x), static_cast<float>(VBuddy.CurrentValue()));
    });
}

// ---- helpers ----

int ctlCode::entryCode() const
{
    // Gives 0 when nothing is chosen. The item data is used because the code, not the position in
    // the list, is what the entry constants and Grammars are keyed by.
    return cmbLang->currentIndex() < 0 ? 0 : cmbLang->currentData().toInt();
}

Grammar& ctlCode::grammarOf(int code)
{
    const auto found = Grammars.find(code);
    // Reached when the code has no loaded grammar, for example after the list changed. Callers get
    // a numbered error and not a null pointer.
    if (found == Grammars.end())
        throw NumberedError(5, source("grammarOf"), QStringLiteral("Invalid procedure call or argument"));
    return *found->second;
}

// A time series' model reads lagged values of one column, which have no labels of their own.
bool ctlCode::labelsApply() const
{
    // CurrentRun is used without a test, so callers must have checked it, as Init and ShowModel
    // do.
    if (CurrentRun->ProblemCategory() == TimeSeries)
        return false;
    const std::shared_ptr<IDataSet3> training = CurrentRun->GetDataSet(dsTrainingSet);
    return training && training->HasLabels();
}

bool ctlCode::useLabels() const
{
    return chkUseFieldNames->isChecked();
}

// ---- showing, hiding, resizing ----

void ctlCode::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, as when a window is minimised and brought
    // back. Only a show made by the program is told to the host; hideEvent draws the same line.
    if (!event->spontaneous())
        passOver("telling the host the panel is shown: the host's failure is not the panel's",
                 [&] { host_.Show(*this, std::nullopt); });
}

void ctlCode::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    passOver("telling the host the panel is hidden: the host's failure is not the panel's",
             [&] { host_.Hide(*this, std::nullopt); });
    // Released after the host has been told, so the host can still ask the panel about its run
    // during the call.
    CurrentRun.reset();
}

bool ctlCode::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || (watched != ctlTree && watched != vScroll && watched != hScroll))
        return QWidget::eventFilter(watched, event);
    const auto* turn = static_cast<QWheelEvent*>(event);
    const QPoint angle = turn->angleDelta();
    // The wheel goes sideways over the horizontal bar, with Shift held, or when the device turns
    // only horizontally. With Shift and a turn of (0, -120), hScroll gets -120 and moves right.
    const bool sideways = watched == hScroll || (turn->modifiers() & Qt::ShiftModifier) || angle.y() == 0;
    wheel(sideways ? hScroll : vScroll, angle.y() != 0 ? angle.y() : angle.x());
    // Marks the event as handled, so the scroll bar under the pointer does not move a second time
    // on its own.
    return true;
}

void ctlCode::wheel(QScrollBar* bar, int angle)
{
    // A notch is 120 eighths of a degree and moves the drawing by as many arrow steps as the
    // desktop scrolls lines; each step goes through the bar as an arrow click does.
    constexpr int kNotch = 120;
    // Small turns add up until they make a notch. Three turns of 50 give 150: one notch is
    // scrolled and 30 is kept. Division and remainder both cut towards zero, so -150 gives -1 and
    // -30.
    wheelAngle_ += angle;
    const int steps = wheelAngle_ / kNotch * QApplication::wheelScrollLines();
    wheelAngle_ %= kNotch;
    for (int i = 0; i < std::abs(steps); ++i)
        bar->setValue(bar->value() + (steps > 0 ? -bar->singleStep() : bar->singleStep()));
}

void ctlCode::layOut()
{
    // The surface resizes while the constructor still makes the controls.
    if (hScroll == nullptr)
        return;
    // Runs first, because it decides between one and two rows and the views' top depends on that
    // height. It also places the button, whose box is therefore not placed again below.
    const int stripHeight = twips::fromPixels(layOutStrip(surface_->width()));
    // Filled by position, so the order here must match the order of the members in CodePanelBoxes.
    CodePanelBoxes boxes{boxOf(frLanTop), boxOf(cmdSaveCode), boxOf(wbCode), boxOf(ctlTree),
                         boxOf(txtCode),  boxOf(hScroll),     boxOf(vScroll)};
    // The views start just under the strip, one or two rows high.
    boxes.frLanTop.height = stripHeight;
    for (TwipsBox* view : {&boxes.wbCode, &boxes.ctlTree, &boxes.txtCode, &boxes.vScroll})
        view->top = stripHeight - (kStripHeight - kViewTop);
    SizeCodePanel(boxes, twips::fromPixels(surface_->width()), twips::fromPixels(surface_->height()));
    place(frLanTop, boxes.frLanTop);
    place(wbCode, boxes.wbCode);
    place(ctlTree, boxes.ctlTree);
    place(txtCode, boxes.txtCode);
    place(hScroll, boxes.hScroll);
    place(vScroll, boxes.vScroll);
}

int ctlCode::layOutStrip(int pWidth)
{
    constexpr int margin = 6;
    constexpr int gap = 6;
    const int row = twips::toPixels(kStripHeight);
    const int buttonWidth = twips::toPixels(kButtonWidth);
    const QSize label = lblReportTitles->sizeHint();
    const QSize list = cmbLang->sizeHint();
    const QSize useLabels = chkUseFieldNames->sizeHint();
    const QSize textOnly = chkTextOnly->sizeHint();
    const int listStart = margin + label.width() + gap;
    const int checksWidth = useLabels.width() + gap + textOnly.width();
    // With a label of 60 pixels, a list of 120, check boxes of 80 and 70 and a button of 121, the
    // sum is 72 + 120 + 12 + 156 + 6 + 121 + 6 = 493. A strip of 493 pixels takes one row, and one
    // of 492 takes two.
    const bool oneRow = listStart + list.width() + 2 * gap + checksWidth + gap + buttonWidth + margin <= pWidth;
    // Where the panel is narrower than the list's entries, the list takes what is left.
    const int listWidth = std::max(std::min(list.width(), pWidth - listStart - margin), 3 * list.height());
    const auto centred = [row](QWidget* control, int left, int top, int width, int height) {
        control->setGeometry(left, top + (row - height) / 2, width, height);
    };
    centred(lblReportTitles, margin, 0, label.width(), label.height());
    centred(cmbLang, listStart, 0, listWidth, list.height());
    const int checksTop = oneRow ? 0 : row;
    const int checksLeft = oneRow ? listStart + listWidth + 2 * gap : margin;
    centred(chkUseFieldNames, checksLeft, checksTop, useLabels.width(), useLabels.height());
    centred(chkTextOnly, checksLeft + useLabels.width() + gap, checksTop, textOnly.width(), textOnly.height());
    // The button stands 2000 twips from the right edge, never over the check boxes.
    const int buttonLeft = std::max(pWidth - twips::toPixels(2000), checksLeft + checksWidth + gap);
    cmdSaveCode->setGeometry(buttonLeft, checksTop + twips::toPixels(kButtonTop), buttonWidth,
                             twips::toPixels(kButtonHeight));
    // The surface scrolls rather than cutting the strip or the views off.
    const QSize minimum(std::max(listStart + 3 * list.height(), margin + checksWidth + gap + buttonWidth) + margin,
                        2 * row + twips::toPixels(1500));
    // A new minimum can resize the surface and so call layOut again. The minimum does not depend
    // on pWidth, so that second pass finds it unchanged and stops here.
    if (surface_->minimumSize() != minimum)
        surface_->setMinimumSize(minimum);
    return oneRow ? row : 2 * row;
}

}  // namespace codeview
