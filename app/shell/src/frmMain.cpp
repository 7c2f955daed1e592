/*
 * Runs the main window: it builds the menus, tree, title strip and status bar, and opens, saves
 * and closes runs. Open runs are held in m_Runs and the shown one in m_CurrentRun; after a command
 * the tree, menus and status bar are brought up to date from them. Saving goes through lists of
 * steps that runWithRetry can repeat, and closing disposes of a run, ends its entry in openFiles_
 * and takes it out of the collection. Sizes are stored and computed in twips and turned into
 * pixels only for the widgets.
 */
#include "shell/frmMain.h"

#include "frmMainHelpers.h"

#include "shell/Hourglass.h"
#include "shell/IPanel.h"
#include "shell/LoadResStrings.h"
#include "shell/PlaceholderPanel.h"
#include "shell/ScrolledSurface.h"
#include "shell/SharedUIFunctions.h"
#include "shell/TreeView.h"

#include "shell/core/ErrorReport.h"
#include "shell/core/MainLayout.h"
#include "shell/core/PathFunctions.h"
#include "shell/core/Prompter.h"
#include "shell/core/RunFiles.h"
#include "shell/core/SampleCopies.h"
#include "shell/core/SaveFailures.h"
#include "shell/core/SettingsKeys.h"
#include "shell/core/ShellContext.h"
#include "shell/core/StringTable.h"
#include "shell/core/TagParser.h"

#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "objectmodel/RunEnums.h"

#include "platform/ProgramFolder.h"
#include "platform/SameFile.h"

#include "utilities/FileErrors.h"
#include "utilities/NumberedError.h"
#include "utilities/OutputFiles.h"
#include "utilities/RegistryShared.h"
#include "utilities/Twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTextDocument>
#include <QTime>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <optional>

namespace shell {

namespace {

// Tool tips show text that looks like markup as markup: a path from outside is escaped then.
QString plainToolTip(const QString& pText)
{
    // Ordinary text goes out unchanged. Text such as "<b>x</b>.dov" is escaped and put in a
    // paragraph, so that Qt reads it as markup and shows the tags as typed characters; the pre
    // style keeps its spaces and stops wrapping.
    if (!Qt::mightBeRichText(pText))
        return pText;
    return QStringLiteral("<p style='white-space:pre'>") + pText.toHtmlEscaped() + QStringLiteral("</p>");
}

// The window's own sizes, in twips.
constexpr double kSplitterWidth = 150;
// The title labels lie inside the strip: 12 + 270 = 282 twips, which leaves 18 below them.
constexpr double kTitleStripHeight = 300;
constexpr double kTitleTop = 12;
constexpr double kTitleHeight = 270;

// Both OpenRunCommand and mnuFileOpen_Click report their failures under this one source name.
const QString kOpenSource = QStringLiteral("DOVRegressionTool_frmMain_mnuFileOpen_Click");

// Two paths name the same run file: the same text, or the same file behind links.
bool sameRunFile(const QString& a, const QString& b)
{
    return a == b || platform::sameFile(a, b);
}

}  // namespace

// ---- load step ----

frmMain::frmMain(ShellContext& pContext, const Components& pComponents, QWidget* pParent)
    : QMainWindow(pParent),
      context_(pContext),
      applyTimeSeriesSettings_(pComponents.applyTimeSeriesSettings),
      createNewRunWizard_(pComponents.createNewRunWizard),
      createConverter_(pComponents.createConverter),
      createSeedDialog_(pComponents.createSeedDialog),
      createScoringDialog_(pComponents.createScoringDialog)
{
    // While this is set, resizeEvent does no layout. The resize in loadPlacement comes before the
    // constructor is done, and SizeControls needs the bars, the splitter and the panels in place.
    loading_ = true;
    setObjectName(QStringLiteral("frmMain"));
    buildControls();
    LoadResStrings(*this);
    // The panels come after the captions: their own controls are theirs to caption.
    buildPanels(pComponents);
    // The splitter's handle lies over the panel's edge, so that all of its width can be grasped.
    imgSplitter_->raise();

    const SettingsStore& store = context_.settings();
    // The default is parsed and dereferenced even when a stored number exists, because value_or
    // takes a ready value. The default text must therefore always be a number.
    splitterLeft_ = store.readNumber(settings::Splitter)
                        .value_or(*SettingsStore::parseNumber(QString::fromLatin1(settings::Splitter.defaultValue)));
    statusPanels_[0]->setText(LoadResString(1087).value_or(QStringLiteral("Status")));
    for (QLabel* title : lblTitle_)
        title->clear();
    // A setting that is absent or not a number counts as 1, which is on; a stored number other
    // than 1 is off.
    mnuWarnings_->setChecked(store.readNumber(settings::Warnings).value_or(1) == 1);
    helpFile_ = platform::programFile(QStringLiteral("help"));
    sbStatusBar_->setVisible(store.readBool(settings::StatusBar).value_or(true));
    tbToolBar_->setVisible(store.readBool(settings::ToolBar).value_or(true));
    // The placement comes after the bars and the splitter: a first size makes room for them.
    loadPlacement();
    // closeEvent refuses to end the program while this is true.
    evolving_ = false;
    // The destructor undoes this link with Unlink, so the list does not keep a window that has
    // gone.
    context_.mru().LinkToMenu(this, true);
    LoadGrammarMenus();
    loading_ = false;
}

frmMain::~frmMain()
{
    // Hidden while the window is whole: the panels' Hide events reach it here, not from QWidget's
    // destructor after the window's members have gone.
    hide();
    context_.mru().Unlink(this);
    // Runs still open when the window goes without its unload step keep nothing behind.
    for (const std::shared_ptr<Run>& run : m_Runs.NewEnum())
        passOver("releasing a run still open as the window goes: its files go with the private folder",
                 [&] { releaseRun(run); });
}

// Creates the controls in an order that later calls rely on. The tree comes before the Run menu,
// because mnuFile_Click asks for its current item, and the status panels come before the first
// updateDateAndTime, which writes into the fourth and fifth.
void frmMain::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(client);

    picTitles_ = new QWidget(client);
    picTitles_->setObjectName(QStringLiteral("picTitles"));
    // A plain QWidget does not paint its background role unless this is on.
    picTitles_->setAutoFillBackground(true);
    picTitles_->setBackgroundRole(QPalette::Mid);
    for (int i = 0; i < 2; ++i) {
        auto* title = new QLabel(picTitles_);
        title->setObjectName(QStringLiteral("lblTitle"));
        // Both labels have the same object name; the index tells them apart.
        title->setProperty("Index", i);
        QFont font = title->font();
        font.setBold(true);
        title->setFont(font);
        title->setForegroundRole(QPalette::BrightText);
        // Run names come from run files: shown as typed, never as markup.
        title->setTextFormat(Qt::PlainText);
        lblTitle_.append(title);
    }

    tvTreeView_ = new TreeView(client);
    tvTreeView_->setObjectName(QStringLiteral("tvTreeView"));
    tvTreeView_->setImageList(ImageList::treeImages());
    connect(tvTreeView_, &TreeView::NodeClick, this, &frmMain::tvTreeView_NodeClick);
    connect(tvTreeView_, &TreeView::BeforeLabelEdit, this, &frmMain::tvTreeView_BeforeLabelEdit);
    connect(tvTreeView_, &TreeView::AfterLabelEdit, this, &frmMain::tvTreeView_AfterLabelEdit);
    // The key modifiers are dropped here, since the handler takes only the button and the
    // position.
    connect(
        tvTreeView_, &TreeView::MouseUp, this,
        [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& at) { tvTreeView_MouseUp(button, at); });
    connect(tvTreeView_, &TreeView::OLEDragDrop, this, &frmMain::tvTreeView_OLEDragDrop);

    imgSplitter_ = new QWidget(client);
    imgSplitter_->setObjectName(QStringLiteral("imgSplitter"));
    imgSplitter_->setCursor(Qt::SplitHCursor);
    // The handle is a bare widget without mouse handling of its own. Through this filter its
    // events reach the window first.
    imgSplitter_->installEventFilter(this);

    picSplitter_ = new QWidget(client);
    picSplitter_->setObjectName(QStringLiteral("picSplitter"));
    picSplitter_->setAutoFillBackground(true);
    picSplitter_->setBackgroundRole(QPalette::Dark);
    picSplitter_->hide();

    lvListView_ = new QListView(client);
    lvListView_->setObjectName(QStringLiteral("lvListView"));
    lvListView_->hide();

    sbStatusBar_ = new QStatusBar(this);
    sbStatusBar_->setObjectName(QStringLiteral("sbStatusBar"));
    setStatusBar(sbStatusBar_);
    // Panels 0 to 2 take the run's name, file and model, and panels 3 and 4 the date and time;
    // showRunStatus and updateDateAndTime use these positions. The first three share the free
    // width 2:1:1, so 800 pixels split into about 400, 200 and 200.
    for (int i = 0; i < 5; ++i) {
        auto* panel = new QLabel(sbStatusBar_);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
        panel->setMargin(1);
        // A long run name or file name is cut in its panel rather than widening the window.
        if (i < 3)
            panel->setSizePolicy(QSizePolicy::Ignored, panel->sizePolicy().verticalPolicy());
        statusPanels_.append(panel);
        if (i < 3)
            sbStatusBar_->addWidget(panel, i == 0 ? 2 : 1);
        else
            sbStatusBar_->addPermanentWidget(panel);
    }
    clock_ = new QTimer(this);
    connect(clock_, &QTimer::timeout, this, &frmMain::updateDateAndTime);
    clock_->start(1000);
    // Fills the two panels at once; otherwise they would stay empty until the first tick a second
    // later.
    updateDateAndTime();

    buildRunMenu();
    buildEditMenu();
    mnuEdit_Click();
    buildViewMenu();
    buildPanelsMenu();
    buildScoringMenu();
    buildHelpMenu();
    buildToolBar();
}

void frmMain::buildRunMenu()
{
    // Captions are string-table numbers until the caption loader replaces them.
    mnuFile_ = menuBar()->addMenu(QStringLiteral("1000"));
    mnuFile_->setObjectName(QStringLiteral("mnuFile"));
    const auto add = [this](const char* name, const char* caption, const QKeySequence& shortcut,
                            void (frmMain::*command)()) {
        QAction* action = mnuFile_->addAction(QLatin1String(caption));
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, command);
        return action;
    };
    // Entries without a command of their own.
    const auto addIdle = [this](const char* name, const QString& caption, const QKeySequence& shortcut) {
        QAction* action = mnuFile_->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        action->setVisible(false);
        return action;
    };
    mnuFileNew_ = add("mnuFileNew", "1002", QKeySequence(Qt::CTRL | Qt::Key_N), &frmMain::mnuFileNew_Click);
    mnuFileOpen_ = add("mnuFileOpen", "1001", QKeySequence(Qt::CTRL | Qt::Key_O), &frmMain::mnuFileOpen_Click);
    mnuFileClose_ = add("mnuFileClose", "1003", QKeySequence(Qt::CTRL | Qt::Key_F4), &frmMain::mnuFileClose_Click);
    mnuFile_->addSeparator();
    mnuFileSave_ = add("mnuFileSave", "1027", QKeySequence(Qt::CTRL | Qt::Key_S), &frmMain::mnuFileSave_Click);
    mnuFileSaveAs_ = add("mnuFileSaveAs", "1069", QKeySequence(), &frmMain::mnuFileSaveAs_Click);
    mnuFile_->addSeparator();
    mnuFileRename_ = add("mnuFileRename", "1004", QKeySequence(), &frmMain::mnuFileRename_Click);
    mnuImport_ = addIdle("mnuImport", QStringLiteral("&Import..."), QKeySequence(Qt::CTRL | Qt::Key_I));
    mnuImport_->setEnabled(false);
    mnuFileExport_ = addIdle("mnuFileExport", QStringLiteral("1100"), QKeySequence(Qt::CTRL | Qt::Key_E));
    mnuFilePrint_ = add("mnuFilePrint", "1086", QKeySequence(Qt::CTRL | Qt::Key_P), &frmMain::mnuFilePrint_Click);
    mnuFile_->addSeparator();
    mnuFileId_ = add("mnuFileId", "1116", QKeySequence(Qt::CTRL | Qt::Key_J), &frmMain::mnuFileId_Click);
    mnuFile_->addSeparator();
    // The recent files come after mnuFileMRU(0), which is never shown; an empty list leaves two
    // separators side by side, which the menu shows as one.
    mnuFileMRU0_ = mnuFile_->addAction(QString());
    mnuFileMRU0_->setObjectName(QStringLiteral("mnuFileMRU"));
    mnuFileMRU0_->setProperty("Index", 0);
    mnuFileMRU0_->setVisible(false);
    mnuFile_->addSeparator();
    mnuFile_->addSeparator()->setVisible(false);
    mnuFile_->setSeparatorsCollapsible(true);
    mnuFileExit_ = add("mnuFileExit", "1006", QKeySequence(), &frmMain::mnuFileExit_Click);
    connect(mnuFile_, &QMenu::aboutToShow, this, &frmMain::mnuFile_Click);
    // Sets the first enabled states. No run is open yet, so the entries that need one start
    // disabled.
    mnuFile_Click();
}

void frmMain::loadPlacement()
{
    // The four values are kept in the order left, top, width, height, once in twips and once in
    // pixels. savePlacement compares the pixels to see what the user changed and writes the twips
    // back where nothing did.
    const SettingsStore& store = context_.settings();
    const SettingKey keys[] = {settings::MainLeft, settings::MainTop, settings::MainWidth, settings::MainHeight};
    std::optional<double> stored[4];
    for (int i = 0; i < 4; ++i) {
        // A stored value that is not a number gives way to the default.
        if (store.contains(keys[i]))
            stored[i] = store.readNumber(keys[i]);
        placementTwips_[i] = stored[i].value_or(*SettingsStore::parseNumber(QString::fromLatin1(keys[i].defaultValue)));
    }
    // A size stored is used as stored; without one the window opens with every panel whole, as
    // far as the screen it opens on has room.
    if (!stored[2] || !stored[3]) {
        const QPoint at(twips::toPixels(placementTwips_[0]), twips::toPixels(placementTwips_[1]));
        QScreen* screen = QGuiApplication::screenAt(at);
        // screenAt finds nothing when the stored corner lies on no screen, for instance after a
        // monitor was removed; the primary screen is used then. With no screen at all the room is
        // empty, the corner is not moved, and the size has no upper limit from the screen.
        if (screen == nullptr)
            screen = QGuiApplication::primaryScreen();
        const QRect room = screen != nullptr ? screen->availableGeometry() : QRect();
        // The window manager's frame around the window: a title bar and a border.
        const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        // With a border of 4 and a title bar of 24 pixels the frame adds 8 to the width and 32 to
        // the height. It is taken off the room before sizing and added again for the edge test
        // below.
        const QSize frame(2 * border, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border);
        const WindowSize first = firstWindowSize(room.size() - frame);
        // Only a missing dimension is filled in: a stored width stays as it is even when the
        // height has to be worked out.
        if (!stored[2])
            placementTwips_[2] = first.width;
        if (!stored[3])
            placementTwips_[3] = first.height;
        // A default corner that would put the window beyond the screen's edge moves it back in.
        const QSize outer = QSize(twips::toPixels(placementTwips_[2]), twips::toPixels(placementTwips_[3])) + frame;
        // QRect's right() is the last pixel inside, hence the + 1. In a room from 0 to 1919, a
        // window 1000 wide at 1200 would end at 2200, so it moves to 1920 - 1000 = 920. The max
        // keeps the left edge in the room when the window is wider than it. A stored corner is
        // never moved.
        if (!stored[0] && !room.isEmpty() && at.x() + outer.width() > room.right() + 1)
            placementTwips_[0] = twips::fromPixels(std::max(room.left(), room.right() + 1 - outer.width()));
        if (!stored[1] && !room.isEmpty() && at.y() + outer.height() > room.bottom() + 1)
            placementTwips_[1] = twips::fromPixels(std::max(room.top(), room.bottom() + 1 - outer.height()));
    }
    placementPixels_ = QRect(twips::toPixels(placementTwips_[0]), twips::toPixels(placementTwips_[1]),
                             twips::toPixels(placementTwips_[2]), twips::toPixels(placementTwips_[3]));
    // move() places the corner of the frame while resize() sets the size inside it. savePlacement
    // reads the matching pair, pos() and size().
    move(placementPixels_.topLeft());
    resize(placementPixels_.size());
}

WindowSize frmMain::firstWindowSize(const QSize& pRoom) const
{
    // The design's font, Tahoma of 8 points, takes 13 pixels a line at 96 dots per inch.
    constexpr double designLineHeight = 13;
    // Collects the figures for the free function FirstWindowSize, all in twips except the font
    // scale. The panels and splitterLeft_ must be set by now, since the widest and the tallest
    // panel count.
    FirstWindowInput in;
    in.designWidth = *SettingsStore::parseNumber(QString::fromLatin1(settings::MainWidth.defaultValue));
    in.designHeight = *SettingsStore::parseNumber(QString::fromLatin1(settings::MainHeight.defaultValue));
    // A font 26 pixels high gives a scale of 2, and one of the design's height gives 1.
    in.fontScale = QFontMetricsF(font()).height() / designLineHeight;
    in.splitter = splitterLeft_;
    for (const Hosted& h : panels_) {
        // Width and height are each the largest found, so they may come from two different panels.
        const QSize whole = WholeSize(*h.widget);
        in.panelWidth = std::max(in.panelWidth, double(twips::fromPixels(whole.width())));
        in.panelHeight = std::max(in.panelHeight, double(twips::fromPixels(whole.height())));
    }
    // Heights are added in pixels and converted once at the end. The tests use isHidden rather
    // than isVisible, because the window itself is not shown yet and isVisible would be false for
    // every bar in it.
    int chrome = twips::toPixels(kTitleStripHeight);
    if (!menuBar()->isHidden())
        chrome += menuBar()->sizeHint().height();
    if (!tbToolBar_->isHidden())
        chrome += tbToolBar_->sizeHint().height();
    if (!sbStatusBar_->isHidden())
        chrome += sbStatusBar_->sizeHint().height();
    in.chromeHeight = twips::fromPixels(chrome);
    // A size with a negative side is not valid; the room then keeps its initial values in the
    // input.
    if (pRoom.isValid()) {
        in.roomWidth = twips::fromPixels(pRoom.width());
        in.roomHeight = twips::fromPixels(pRoom.height());
    }
    return FirstWindowSize(in);
}

void frmMain::Init()
{
    panel(PanelKind::WdWebBrowser).Init(nullptr);
}

void frmMain::PostInitResise()
{
    // SizeControls writes the position it settled on into its argument. Handing it a copy means
    // splitterLeft_ changes only once the layout has been worked out, so a failure before that
    // leaves the old position.
    double x = splitterLeft_;
    passOver("laying out the window after start-up: the layout keeps what it had", [&] { SizeControls(x); });
}

// ---- layout ----

void frmMain::SizeControls(double& pX)
{
    // Measures the bars, lets the free function work out the layout in twips and places the
    // widgets from its result. pX comes in as the wanted splitter position and goes out as the one
    // the layout gave, which is also kept for savePlacement.
    const double menuHeight = menuBar()->isHidden() ? 0 : menuBar()->sizeHint().height();
    const bool statusShown = !sbStatusBar_->isHidden();
    MainLayoutInput in;
    in.x = pX;
    in.outerWidth = twips::fromPixels(width());
    // Only the menu bar is taken off here; the toolbar and status bar are handed over separately.
    // A window 800 pixels high with a menu bar of 24 gives 776.
    in.clientHeight = twips::fromPixels(height() - static_cast<int>(menuHeight));
    in.toolbarVisible = !tbToolBar_->isHidden();
    in.toolbarHeight = in.toolbarVisible ? twips::fromPixels(tbToolBar_->sizeHint().height()) : 0;
    in.titleStripTop = in.toolbarHeight;
    in.titleStripHeight = kTitleStripHeight;
    in.statusBarVisible = statusShown;
    in.statusBarHeight = statusShown ? twips::fromPixels(sbStatusBar_->sizeHint().height()) : 0;
    // The prefix is needed: the bare name would find this member function instead of the free one.
    const MainLayout layout = shell::SizeControls(in);

    pX = layout.x;
    splitterLeft_ = layout.x;
    // The client widget starts under the toolbar; the layout counts from the toolbar's top.
    const double offset = in.toolbarHeight;
    // The strip's top equals the toolbar's height, so after the offset is taken off it always
    // starts at 0 in the client widget.
    picTitles_->setGeometry(0, twips::toPixels(in.titleStripTop - offset), width(), twips::toPixels(kTitleStripHeight));
    lblTitle_[0]->setGeometry(0, twips::toPixels(kTitleTop), twips::toPixels(layout.title0Width),
                              twips::toPixels(kTitleHeight));
    lblTitle_[1]->setGeometry(twips::toPixels(layout.title1Left), twips::toPixels(kTitleTop),
                              twips::toPixels(layout.title1Width), twips::toPixels(kTitleHeight));
    tvTreeView_->setGeometry(pixelsOf(layout.tree, offset));
    // Kept in the client widget's coordinates, in twips, and with the window's own fixed width.
    splitterHandle_ =
        TwipsRect{layout.splitter.left, layout.splitter.top - offset, kSplitterWidth, layout.splitter.height};
    imgSplitter_->setGeometry(pixelsOf(splitterHandle_));
    lvListView_->setGeometry(pixelsOf(layout.placeholder, offset));
    // Only the active panel is given a place here. The cast goes from the interface to the widget
    // and is not tested, so a class used as a panel must also be a QWidget.
    if (IPanel* active = GetActivePanel())
        dynamic_cast<QWidget*>(active)->setGeometry(pixelsOf(layout.panel, offset));
}

void frmMain::resizeEvent(QResizeEvent* pEvent)
{
    QMainWindow::resizeEvent(pEvent);
    if (loading_)
        return;
    PostInitResise();
}

void frmMain::setPanelTitle(const QString& pTitle)
{
    // The leading space sets the title off from the label's edge. An empty title stays empty.
    lblTitle_[1]->setText(pTitle.isEmpty() ? QString() : QLatin1Char(' ') + pTitle);
}

// ---- status bar, menus, panels ----

void frmMain::updateDateAndTime()
{
    const QLocale locale;
    const QString date = locale.toString(QDate::currentDate(), QLocale::ShortFormat);
    const QString time = locale.toString(QTime::currentTime(), QLocale::ShortFormat);
    // The timer ticks every second, but a label is written only when its text differs, which
    // spares it needless repainting.
    if (statusPanels_[3]->text() != date)
        statusPanels_[3]->setText(date);
    if (statusPanels_[4]->text() != time)
        statusPanels_[4]->setText(time);
}

void frmMain::UpdateStatusBar()
{
    showRunStatus();
    UpdateMenuStates();
}

void frmMain::UpdateMenuStates()
{
    // mnuFile_Click also runs when its menu opens. It is called here as well because a shortcut
    // works without opening the menu and obeys the enabled state last set.
    mnuFile_Click();
    mnuEdit_Click();
    mnuPanels_Click();
    mnuCalcSet_Click();
}

void frmMain::showRunStatus()
{
    try {
        // The panels are cleared before anything is read from the run, so no text of a former run
        // stays when there is none now. If reading fails halfway, the handler below clears them
        // again rather than leaving a mixture.
        statusPanels_[0]->setText(QStringLiteral("Status"));
        statusPanels_[1]->clear();
        statusPanels_[1]->setToolTip(QString());
        statusPanels_[2]->clear();
        if (!m_CurrentRun)
            return;
        statusPanels_[0]->setText(QStringLiteral("Name: ") + m_CurrentRun->Name());
        statusPanels_[1]->setText(QStringLiteral("File: ") +
                                  context_.fileShared().FileNameFromPath(m_CurrentRun->OriginalPath()));
        statusPanels_[1]->setToolTip(plainToolTip(m_CurrentRun->OriginalPath()));
        // The third panel stays empty unless the run has at least one model and one of them is
        // current.
        const std::shared_ptr<Models> models = m_CurrentRun->RunModels();
        if (models && models->count() > 0 && models->CurrentModel())
            statusPanels_[2]->setText(QStringLiteral("Model %1 is active").arg(models->CurrentModelIndex()));
    } catch (...) {
        statusPanels_[0]->setText(QStringLiteral("Status"));
        statusPanels_[1]->clear();
        statusPanels_[1]->setToolTip(QString());
        statusPanels_[2]->clear();
    }
}

void frmMain::EnableRunMenus(bool pEnabled)
{
    SetMenusEnabled(pEnabled, *this);
}

void frmMain::repaintRunMenus()
{
    // Drawn at once, without the event loop, whose events could act on the window meanwhile.
    for (QWidget* part :
         {static_cast<QWidget*>(menuBar()), static_cast<QWidget*>(tbToolBar_), static_cast<QWidget*>(tvTreeView_)})
        if (part != nullptr && part->isVisible())
            part->repaint();
}

void frmMain::mnuFile_Click()
{
    // An open run is not enough: a tree node must be selected too. Close also wants a node with a
    // tag, and Rename one whose tag contains ";MAIN;".
    const bool runShown = m_CurrentRun != nullptr && tvTreeView_->currentItem() != nullptr;
    const QString tag = TreeView::tag(tvTreeView_->currentItem());
    for (QAction* action : {mnuFileSave_, mnuFileSaveAs_, mnuFilePrint_, mnuFileId_})
        action->setEnabled(runShown);
    mnuFileClose_->setEnabled(runShown && !tag.isEmpty());
    mnuFileRename_->setEnabled(runShown && tag.contains(QLatin1String(";MAIN;")));
    if (!runShown || m_ActivePanel == nullptr)
        return;
    passOver("captioning the Print entry for the shown panel: the entry stays as it is", [&] {
        // Overrides the Print state set above for the panel in view. A panel whose caption is
        // "Graph" gives "&Graph...", while one that cannot print disables the entry and gives it
        // the plain caption.
        const bool canPrint = m_ActivePanel->CanPrint();
        mnuFilePrint_->setEnabled(canPrint);
        mnuFilePrint_->setText(canPrint ? u'&' + m_ActivePanel->PrintCaption() + QStringLiteral("...")
                                        : QStringLiteral("&Print"));
    });
}

// ---- opening ----

void frmMain::OpenRunFromPath(const QString& pRequestedPath)
{
    Prompter& prompter = context_.prompter();
    if (!context_.fileShared().FileExists(pRequestedPath)) {
        MsgBox(prompter, QStringLiteral("The file ") + pRequestedPath + QStringLiteral(" does not exist."),
               MsgButtons::OK, MsgIcon::Exclamation);
        context_.mru().RemoveByValue(pRequestedPath);
        if (panelWidget(PanelKind::WdWebBrowser).isVisible()) {
            // A copy is handed over, so nothing that Restore does to its argument reaches
            // m_CurrentRun.
            std::shared_ptr<Run> current = m_CurrentRun;
            panel(PanelKind::WdWebBrowser).Restore(current, QStringLiteral("0"));
        }
        return;
    }
    // Files of the program folder (the sample runs) open as the user's copies.
    const QString path = GetOpenablePath(pRequestedPath, context_.settings());
    for (const std::shared_ptr<Run>& open : m_Runs.NewEnum()) {
        if (sameRunFile(open->OriginalPath(), path)) {
            MsgBox(prompter, QStringLiteral("The run ") + open->Name() + QStringLiteral(" is already open."),
                   MsgButtons::OK, MsgIcon::Information);
            return;
        }
    }
    std::shared_ptr<Run> run;
    // Taken before the copy: a change made meanwhile shows at the next save.
    std::optional<RunFileStamp> read;
    // Files of a lower major version go through conversion, and a null result ends the command
    // without a change to the open runs. For a converted run the stamp stays empty, so
    // openFiles_.Opened is not called for it below.
    if (GetRunFileVersion(path) < ProgramMajorVersion) {
        run = convertRunFile(path);
        if (!run)
            return;
    } else {
        read = RunFileStamp::of(path);
        run = OpenRunFile(context_.fileShared(), path);
    }
    // mnuFileOpen_Click reads this setting to choose where its dialog starts.
    context_.settings().write(settings::DOVPATH, path);
    HideAllUserControls();
    try {
        m_CurrentRun = AddRun(run, m_Runs);
    } catch (...) {
        // The run may have failed to join the collection. releaseRun copes with both cases, so its
        // work file does not stay behind when the error goes on to the caller.
        releaseRun(run);
        throw;
    }
    // A run just opened counts as unchanged, so closing it does not ask whether to save it.
    m_CurrentRun->SetIsDirty(false);
    RefreshRunTree(m_CurrentRun, m_Runs, *this);
    context_.mru().Add(m_CurrentRun->Name(), m_CurrentRun->OriginalPath());
    mnuFile_Click();
    mnuEdit_Click();
    // Needs the stamp taken before the file was read. The notice appears only when Opened returns
    // true.
    if (read && openFiles_.Opened(*m_CurrentRun, path, *read))
        noticeOpenElsewhere(*m_CurrentRun);
}

void frmMain::OpenRunCommand(const QString& pPath)
{
    Hourglass hourglass;
    runReported(context_.errObj(), kOpenSource, OnFailure::End, [&] {
        OpenRunFromPath(pPath);
        UpdateStatusBar();
    });
    // Stands outside the reported part so that it also runs after a failure.
    EnableRunMenus(true);
}

void frmMain::mnuFileMRU_Click(std::int16_t pIndex)
{
    // Menu indexes count from 1 and the list from 0: index 3 is the third entry, at position 2.
    // Index 0 belongs to the hidden placeholder, and it and numbers beyond the list are ignored.
    const QAction* entry = pIndex >= 1 && pIndex <= mnuFileMRU_.size() ? mnuFileMRU_[pIndex - 1] : nullptr;
    if (entry == nullptr)
        return;
    // Copied out before opening starts, because SetMRUMenuEntries may replace the entries
    // meanwhile.
    const QString path = entry->data().toString();
    Hourglass hourglass;
    passOver("committing the shown panel's held edits: opening goes on with what is stored",
             [&] { commitPendingEdits(); });
    const std::optional<NumberedError> failure = runReported(
        context_.errObj(), QStringLiteral("DOVRegressionTool_frmMain_mnuFileMRU_Click"), OnFailure::End, [&] {
            OpenRunFromPath(path);
            UpdateStatusBar();
        });
    // Only failure number 53 removes the entry here; after other failures it stays in the list. A
    // file that OpenRunFromPath finds missing raises no failure and is removed there by its path.
    if (failure && failure->number() == 53)
        context_.mru().RemoveByMenuIndex(pIndex);
    EnableRunMenus(true);
}

void frmMain::SetMRUMenuEntries(const std::vector<MRUMenuEntry>& pEntries)
{
    // An entry may be the one whose click is being handled: it goes once that is over.
    for (QAction* entry : std::as_const(mnuFileMRU_)) {
        mnuFile_->removeAction(entry);
        entry->deleteLater();
    }
    mnuFileMRU_.clear();
    const QList<QAction*> actions = mnuFile_->actions();
    // Looked up after the old entries are gone. Each new entry goes in before this same action, so
    // the second lands after the first and the order of the list is kept.
    QAction* before = actions.value(actions.indexOf(mnuFileMRU0_) + 1);
    for (const MRUMenuEntry& item : pEntries) {
        const auto index = static_cast<std::int16_t>(mnuFileMRU_.size() + 1);
        auto* entry = new QAction(item.caption, mnuFile_);
        entry->setObjectName(QStringLiteral("mnuFileMRU"));
        entry->setProperty("Index", index);
        entry->setData(item.path);
        // The index is captured by value, as the loop's variable is gone by the time the entry is
        // clicked.
        connect(entry, &QAction::triggered, this, [this, index] { mnuFileMRU_Click(index); });
        mnuFile_->insertAction(before, entry);
        mnuFileMRU_.append(entry);
    }
}

void frmMain::mnuFileOpen_Click()
{
    Hourglass hourglass;
    passOver("committing the shown panel's held edits: opening goes on with what is stored",
             [&] { commitPendingEdits(); });
    runReported(context_.errObj(), kOpenSource, OnFailure::End, [&] {
        // The dialog starts at the file used last. When none is stored it starts in the documents
        // folder with the *.dov pattern.
        QString start = context_.settings().read(settings::DOVPATH);
        if (start.isEmpty())
            start = GetMyDocumentsFolder() + QStringLiteral("/*.dov");
        // The normal pointer is shown while the user chooses, and the waiting one returns for the
        // loading itself.
        hourglass.Default();
        const QString file = ChooseFile(context_.prompter(), {.mode = FileDialogMode::Open,
                                                              .title = QStringLiteral("Open"),
                                                              .filter = QStringLiteral("DOV files (*.dov)|*.dov"),
                                                              .fileName = start,
                                                              .mustExist = true});
        hourglass.Wait();
        EnableRunMenus(false);
        OpenRunFromPath(file);
        UpdateStatusBar();
        EnableRunMenus(true);
    });
    // The call above is skipped when something throws after the menus were switched off. This one
    // runs either way, so a failed opening does not leave them disabled.
    EnableRunMenus(true);
}

// ---- saving ----

frmMain::Outcome frmMain::runWithRetry(const std::vector<std::function<void()>>& pSteps, const Run& pRun,
                                       Hourglass* pHourglass)
{
    // Runs the steps in order and repeats only the one that failed. If the second of three steps
    // meets a file error and the user answers Yes, the second runs again and then the third; the
    // first does not. Each step must therefore bear being run twice, and what one step passes to
    // the next has to live outside them.
    for (const std::function<void()>& step : pSteps) {
        for (;;) {
            try {
                step();
                break;
            } catch (...) {
                const NumberedError error = currentError();
                // A file refused for what it is stays refused however often it is tried.
                if (!isFileError(error.number()) || error.description() == OpenRunOutputRefusal)
                    throw error;
                // The question is asked under the normal pointer. Callers without an hourglass
                // pass null.
                if (pHourglass != nullptr)
                    pHourglass->Default();
                const SaveRetryQuestion question = saveRetryQuestion(error, pRun.OriginalPath());
                // Return answers No where it saves the run as another file: trying again changes
                // nothing until the file's mode does.
                const MsgAnswer answer =
                    question.offersSaveAs
                        ? MsgBox(context_.prompter(), question.text, MsgButtons::YesNoCancel, MsgIcon::Critical, {},
                                 MsgAnswer::No)
                        : MsgBox(context_.prompter(), question.text, MsgButtons::YesNo, MsgIcon::Critical);
                if (pHourglass != nullptr)
                    pHourglass->Wait();
                if (question.offersSaveAs && answer == MsgAnswer::No)
                    return Outcome::SaveAs;
                // Yes goes round the inner loop again. Every other answer ends the whole list,
                // with the steps already done left as they are, so a caller has to undo them
                // itself.
                if (answer != MsgAnswer::Yes)
                    return Outcome::Declined;
            }
        }
    }
    return Outcome::Done;
}

void frmMain::saveToWorkFile(Run& pRun)
{
    SaveToWorkFile(context_.fileShared(), pRun);
}

bool frmMain::SaveAsRun(const std::shared_ptr<Run>& pRun, const QString& pTitle, const QString& pProposed)
{
    // Kept so that keepFormerFile can give the run its old file again after a refusal or a
    // failure.
    const QString previous = pRun->OriginalPath();
    QString proposed = pProposed;
    QString start;
    QString path;
    // The steps share start, path and proposed by reference, which is how the dialog's answer
    // reaches the later ones. The check for files of open runs comes before the setting and the
    // run's path are changed, so a refused choice leaves both alone.
    const std::vector<std::function<void()>> steps = {
        [&] {
            // A proposed name comes first, then the run's present file, and the default filter
            // only for a run that has no file yet.
            start = !proposed.isEmpty()  ? proposed
                    : previous.isEmpty() ? GetDefaultRunFilter(context_.settings())
                                         : previous;
        },
        [&] {
            path = ChooseFile(context_.prompter(), {.mode = FileDialogMode::Save,
                                                    .title = pTitle,
                                                    .filter = QStringLiteral("DOV Files (*.dov)|*.dov"),
                                                    .fileName = start,
                                                    .confirmOverwrite = true});
        },
        [&] { refuseOpenRunFile(*pRun, path); },
        [&] { context_.settings().write(settings::DOVPATH, path); },
        [&] { pRun->SetOriginalPath(path); },
        [&] { saveToWorkFile(*pRun); },
        [&] { QCoreApplication::processEvents(); },
        [&] {
            openFiles_.Saved(*pRun, pRun->OriginalPath(),
                             SaveRunFile(*pRun, pRun->Path(), pRun->OriginalPath(), false));
        },
        [&] { context_.mru().Add(pRun->Name(), pRun->OriginalPath()); },
    };
    // The run takes its new path before the file is written, so every way out without a written
    // file has to come through here. The test avoids setting the path when that step was never
    // reached.
    const auto keepFormerFile = [&] {
        if (pRun->OriginalPath() != previous)
            pRun->SetOriginalPath(previous);
    };
    try {
        Outcome outcome = runWithRetry(steps, *pRun, nullptr);
        // A chosen file that may not be changed stays as it is; the dialog proposes another name.
        while (outcome == Outcome::SaveAs) {
            keepFormerFile();
            // The new proposal is made from the name just refused. The whole list then starts
            // again, so the dialog opens with that name and the check for open files applies to
            // the new choice too.
            proposed = AnotherRunFileName(path);
            outcome = runWithRetry(steps, *pRun, nullptr);
        }
        if (outcome == Outcome::Declined) {
            keepFormerFile();
            return false;
        }
    } catch (...) {
        keepFormerFile();
        auto [error, handled] =
            reportCurrentError(context_.errObj(), QStringLiteral("DOVRegressionTool_frmMain_SaveAsRun"));
        // A failure that the report did not settle goes on to the caller; a settled one only makes
        // the result false.
        if (!handled)
            throw error;
        return false;
    }
    // Reached only when every step has finished, so a declined or failed save leaves the run
    // marked as changed.
    pRun->SetIsDirty(false);
    showRunPageAgain(pRun);
    return true;
}

void frmMain::refuseOpenRunFile(const Run& pRun, const QString& pPath) const
{
    // Collects this run's work file and both files of every other open run. This run's own
    // original file is left out, so it may be saved over itself but not over a file another run
    // uses.
    QStringList files{pRun.Path()};
    for (const std::shared_ptr<Run>& open : m_Runs.NewEnum()) {
        if (open.get() != &pRun)
            files << open->OriginalPath() << open->Path();
    }
    if (platform::isOneOfFiles(pPath, files))
        throw openRunOutputError(QStringLiteral("DOVRegressionTool_frmMain_SaveAsRun"));
}

void frmMain::showRunPageAgain(const std::shared_ptr<Run>& pRun)
{
    if (!pRun || pRun != m_CurrentRun || m_ActivePanel != &panel(PanelKind::WdWebBrowser))
        return;
    passOver("showing the run page again: it shows the run as it is when next restored", [&] {
        // Restore works on a copy that is put back only afterwards. If it throws, m_CurrentRun
        // stays as it was.
        std::shared_ptr<Run> shown = m_CurrentRun;
        m_ActivePanel->Restore(shown, QStringLiteral("0"));
        m_CurrentRun = shown;
    });
}

bool frmMain::saveCurrentRun()
{
    Hourglass hourglass;
    // Holds the run for the whole save. The steps process events and show questions, during which
    // m_CurrentRun might change.
    const std::shared_ptr<Run> run = m_CurrentRun;
    if (!run)
        return false;
    // writeRunFile gives an outcome of its own, apart from that of runWithRetry. A write the user
    // declined still counts as a finished step, so both have to be looked at before the run is
    // marked unchanged.
    Outcome written = Outcome::Done;
    const std::vector<std::function<void()>> steps = {
        [&] { saveToWorkFile(*run); },
        [&] { QCoreApplication::processEvents(); },
        [&] { written = writeRunFile(run, true, &hourglass); },
        // Only a file written goes to the recent files (a new run's first save may have failed).
        [&] {
            if (written == Outcome::Done)
                context_.mru().Add(run->Name(), run->OriginalPath());
        },
    };
    try {
        Outcome outcome = runWithRetry(steps, *run, &hourglass);
        // The chosen answer was to save under another name. SaveAsRun does the whole work then,
        // including the recent files, and its result becomes the outcome here.
        if (outcome == Outcome::SaveAs) {
            hourglass.Default();
            outcome = SaveAsRun(run, QStringLiteral("Save As"), AnotherRunFileName(run->OriginalPath()))
                          ? Outcome::Done
                          : Outcome::Declined;
        }
        if (outcome == Outcome::Declined || written == Outcome::Declined)
            return false;
    } catch (...) {
        reportCurrentError(context_.errObj(), QStringLiteral("DOVRegressionTool_frmMain_mnuFileSave_Click"));
        return false;
    }
    run->SetIsDirty(false);
    return true;
}

void frmMain::mnuFileSave_Click()
{
    passOver("committing the shown panel's held edits: saving goes on with what is stored",
             [&] { commitPendingEdits(); });
    saveCurrentRun();
    // The run may now live in another file (saved as another one).
    UpdateStatusBar();
}

void frmMain::mnuFileSaveAs_Click()
{
    Hourglass hourglass;
    if (!m_CurrentRun)
        return;
    passOver("committing the shown panel's held edits: saving goes on with what is stored",
             [&] { commitPendingEdits(); });
    runReported(context_.errObj(), QStringLiteral("DOVRegressionTool_frmMain_mnuFileSaveAs_Click"), OnFailure::End,
                [&] { SaveAsRun(m_CurrentRun); });
    UpdateStatusBar();
}

// ---- closing ----

void frmMain::releaseRun(const std::shared_ptr<Run>& pRun)
{
    // The run is sought by pointer before it is removed by hash code, so a run that never joined
    // the collection cannot take out another one with the same code. The method returns right
    // after the removal and does not walk on through a collection that has changed.
    openFiles_.Closed(*pRun);
    DisposeObject(pRun.get(), true);
    if (!pRun->HashCode().isEmpty() && m_Runs.count() > 0) {
        for (const std::shared_ptr<Run>& open : m_Runs.NewEnum()) {
            if (open == pRun) {
                RemoveRun(pRun->HashCode(), m_Runs);
                return;
            }
        }
    }
    // Not in the collection: its work file goes all the same.
    if (pRun->Path() != pRun->OriginalPath())
        removeWorkFile(pRun->Path());
}

void frmMain::removeWorkFile(const QString& pPath) const
{
    // Deletes a file only when it lies directly in the temporary folder, so a run's path pointing
    // elsewhere never costs the user a file. With /tmp/q as the folder, /tmp/q/a.dov goes, but
    // /tmp/q/sub/a.dov stays. An empty folder name is ruled out because QDir would take it for the
    // current directory.
    const QString folder = context_.fileShared().GetTemporaryPath();
    if (!pPath.isEmpty() && !folder.isEmpty() && QFileInfo(pPath).absolutePath() == QDir(folder).absolutePath())
        QFile::remove(pPath);
}

void frmMain::mnuFileClose_Click()
{
    passOver("closing the current run: the command ends quietly", [&] {
        // Inside the guarded part, unlike in the save commands: if the held edits cannot be
        // committed, the command ends here and the run stays open.
        commitPendingEdits();
        // This pointer keeps the run alive after it has left the collection.
        const std::shared_ptr<Run> run = m_CurrentRun;
        if (run) {
            if (run->IsDirty()) {
                const MsgAnswer answer = MsgBox(context_.prompter(),
                                                QStringLiteral("Do you want to save the run ") + run->Name() +
                                                    QStringLiteral(" before closing it?"),
                                                MsgButtons::YesNoCancel, MsgIcon::Question);
                if (answer == MsgAnswer::Cancel)
                    return;
                // A save that did not happen keeps the run open.
                if (answer == MsgAnswer::Yes && !saveCurrentRun())
                    return;
            } else if (offerSaveBack(run, false) == Outcome::Declined) {
                return;
            }
            DisposeObject(run.get(), true);
            openFiles_.Closed(*run);
            RemoveRun(run->HashCode(), m_Runs);
            // The last run left becomes the current one: with two remaining that is Item(2). With
            // none left the pointer is null, and the tree is refreshed for that too.
            m_CurrentRun = m_Runs.count() > 0 ? m_Runs.Item(m_Runs.count()) : nullptr;
            HideAllUserControls();
            RefreshRunTree(m_CurrentRun, m_Runs, *this);
        }
    });
    UpdateStatusBar();
}

void frmMain::mnuFileExit_Click()
{
    close();
}

void frmMain::savePlacement()
{
    SettingsStore& store = context_.settings();
    const QRect now(pos(), size());
    const int pixelsNow[] = {now.x(), now.y(), now.width(), now.height()};
    const int pixelsRead[] = {placementPixels_.x(), placementPixels_.y(), placementPixels_.width(),
                              placementPixels_.height()};
    const SettingKey keys[] = {settings::MainLeft, settings::MainTop, settings::MainWidth, settings::MainHeight};
    // A value whose pixels did not change is written back with the twips read at start. At 15
    // twips a pixel, 1000 twips are 66.67 pixels, and no whole number of pixels turns back into
    // 1000, so converting each time would shift the stored value without the user having moved
    // anything.
    for (int i = 0; i < 4; ++i)
        store.writeNumber(keys[i],
                          pixelsNow[i] == pixelsRead[i] ? placementTwips_[i] : twips::fromPixels(pixelsNow[i]));
    store.writeNumber(settings::Splitter, splitterLeft_);
}

void frmMain::deleteTemporaryFiles()
{
    const QString folder = context_.fileShared().GetTemporaryPath();
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    // The names carry the process number: process 412 looks for QEL412*. Hidden files are asked
    // for expressly, as QDir leaves them out otherwise.
    const QString pattern = QStringLiteral("QEL%1*").arg(QCoreApplication::applicationPid());
    for (const QString& name : dir.entryList({pattern}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
}

void frmMain::closeEvent(QCloseEvent* pEvent)
{
    Prompter& prompter = context_.prompter();
    // Comes before anything is committed or stored, so a refused end changes nothing.
    if (evolving_) {
        MsgBox(prompter, QStringLiteral("Stop all runs before exiting QEL"), MsgButtons::OK, MsgIcon::Critical);
        pEvent->ignore();
        return;
    }
    passOver("committing the shown panel's held edits: the end goes on with what is stored",
             [&] { commitPendingEdits(); });
    try {
        // A minimized window does not write its placement; the settings keep what they had.
        if (!isMinimized())
            savePlacement();
        for (const std::shared_ptr<Run>& run : m_Runs.NewEnum()) {
            // Starts as true so that an unchanged run whose save-back was declined also stops the
            // end. A changed run sets it anew from the answer: Cancel keeps the run, No lets it
            // go, and Yes lets it go only if the file was written.
            bool keep = true;
            if (!run->IsDirty()) {
                // Unchanged here: it goes with the others below, unless its file, which another
                // program changed, is to be saved back and that did not happen.
                if (offerSaveBack(run, true) != Outcome::Declined)
                    continue;
            } else {
                const MsgAnswer answer =
                    MsgBox(prompter, QStringLiteral("Do you want to save the run ") + run->Name() + u'?',
                           MsgButtons::YesNoCancel, MsgIcon::Question);
                keep = answer == MsgAnswer::Cancel;
                if (answer == MsgAnswer::Yes) {
                    try {
                        saveToWorkFile(*run);
                        QCoreApplication::processEvents();
                        keep = writeRunFile(run, false, nullptr) == Outcome::Declined;
                    } catch (...) {
                        // A run that could not be written stays open, and so does the program.
                        reportCurrentError(context_.errObj(), QStringLiteral("DOVRegressionTool_frmMain_Form_Unload"));
                        keep = true;
                    }
                } else if (answer == MsgAnswer::No) {
                    DisposeObject(run.get(), true);
                }
            }
            if (keep) {
                // The end is called off at the first run that is kept, and that run is brought
                // into view. Changed runs settled before it are already closed, while unchanged
                // ones are still open, because they are released only after this loop.
                pEvent->ignore();
                m_CurrentRun = run;
                RefreshRunTree(m_CurrentRun, m_Runs, *this);
                mnuFile_Click();
                mnuEdit_Click();
                UpdateStatusBar();
                return;
            }
            openFiles_.Closed(*run);
            // Runs leave the collection while the loop is under way, so NewEnum must give a
            // sequence that a removal does not disturb.
            RemoveRun(run->HashCode(), m_Runs);
        }
        // Unchanged runs go too, and their work files with them.
        for (const std::shared_ptr<Run>& run : m_Runs.NewEnum())
            releaseRun(run);
        m_CurrentRun.reset();
    } catch (...) {
        // After the message the window closes all the same, so an unexpected failure cannot keep
        // the program from ending.
        MsgBox(prompter, QStringLiteral("Unexpected error. Exiting..."), MsgButtons::OK, MsgIcon::Critical);
    }
    // Comes after the runs are released, so it picks up only the files they left behind. It also
    // runs after the failure above.
    finishEnd();
    pEvent->accept();
}

void frmMain::finishEnd()
{
    deleteTemporaryFiles();
    // Script debugging is switched on again when start-up switched it off.
    passOver("switching script debugging on again: the setting stays as the session left it", [&] {
        // A setting that is absent does not equal 1, so nothing is switched on then.
        if (context_.settings().readNumber(settings::PreviousJITValue) == 1)
            RegistryShared().EnableJITDebugging();
    });
}

}  // namespace shell
