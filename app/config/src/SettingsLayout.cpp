// The panel's controls, made from the field table and laid out tab by tab.
#include "config/ctlSettings.h"

#include "config/core/SettingsFields.h"
#include "config/core/SettingsRules.h"

#include "shell/ControlBinding.h"
#include "shell/ScrolledSurface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace config {

namespace {

constexpr char IndexProperty[] = "Index";
// Widest number a text box shows, in characters.
constexpr int NumberBoxCharacters = 12;

// A negative index marks a control that is not one of an indexed group; it gets no property at
// all.
void SetIndex(QWidget& pControl, int pIndex)
{
    if (pIndex >= 0)
        pControl.setProperty(IndexProperty, pIndex);
}

void FillList(QComboBox& pList, const std::vector<ChoiceItem>& pItems)
{
    for (const ChoiceItem& item : pItems)
        pList.addItem(item.text, item.data);
}

// The line has no parent yet; it gets one when it is added to a grid whose layout belongs to a
// widget.
QFrame* Separator()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Rows of label, field, spinner and an extra control (a Reset button) in a grid.
class FieldGrid {
public:
    // Holds only a reference, so the grid must outlive this helper. Column 4 takes the spare
    // width, which keeps columns 0 to 3 as narrow as their contents allow.
    explicit FieldGrid(QGridLayout& pGrid) : grid_(pGrid)
    {
        grid_.setColumnStretch(4, 1);
        grid_.setHorizontalSpacing(6);
    }

    // Each call fills one row. Every argument but pField may be null, and its cell then stays
    // empty.
    void add(QLabel* pLabel, QWidget* pField, QWidget* pSpinner = nullptr, QWidget* pExtra = nullptr)
    {
        if (pLabel)
            grid_.addWidget(pLabel, row_, 0);
        // A field that stands alone, such as a check box with its own caption, spreads over
        // columns 0 to 3; otherwise its long text would widen the field column for all rows.
        if (pLabel || pSpinner || pExtra)
            grid_.addWidget(pField, row_, 1);
        else
            grid_.addWidget(pField, row_, 0, 1, 4);
        if (pSpinner)
            grid_.addWidget(pSpinner, row_, 2);
        if (pExtra)
            grid_.addWidget(pExtra, row_, 3);
        ++row_;
    }

    QFrame* addSeparator()
    {
        QFrame* line = Separator();
        // The line uses up a row of its own and also crosses the stretching fifth column, so it
        // reaches the full width.
        grid_.addWidget(line, row_++, 0, 1, 5);
        return line;
    }
    // Call it after the last row: the empty row below takes the spare height. After three rows, 0
    // to 2, the stretch goes to row 3, and the fields stay together at the top.
    void finish() { grid_.setRowStretch(row_, 1); }

private:
    QGridLayout& grid_;
    int row_ = 0;
};

}  // namespace

ctlSettings::FieldRow ctlSettings::CreateRow(const SettingsField& pField)
{
    // Braces evaluate their items from left to right, so label, field and spinner are made in that
    // order. Each call also stores its control in the panel's member for it, so a field must go
    // through here only once.
    FieldRow row{CreateLabel(pField), CreateField(pField), CreateSpinner(pField)};
    // The buddy lets a shortcut letter in the label's text move the focus to the control.
    if (row.label)
        row.label->setBuddy(row.control);
    return row;
}

// Makes the control for the field's kind and files it in the member that the handlers use, chosen
// by the control's name. A text box with a name not listed here is still made and bound, but no
// member points to it.
QWidget* ctlSettings::CreateField(const SettingsField& pField)
{
    const QString name = QLatin1String(pField.control);
    QWidget* control = nullptr;
    switch (pField.kind) {
    case FieldControl::TextBox: {
        auto* box = new QLineEdit;
        // A length of 0 in the table leaves Qt's own limit in place.
        if (pField.maxLength > 0)
            box->setMaxLength(pField.maxLength);
        // Room for twelve zeros in the box's font plus 12 pixels for the frame and margins: at 7
        // pixels a digit this gives 96.
        box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * NumberBoxCharacters + 12);
        // txtOpVals is filed under the field's index, whereas the three rate and bound lists are
        // appended to. For those the position equals the index only as long as the table keeps
        // them in order from 0.
        if (name == u"txtOpVals")
            txtOpVals[pField.index] = box;
        else if (name == u"txtGeneOps")
            txtGeneOps.push_back(box);
        else if (name == u"txtNCVals")
            txtNCVals.push_back(box);
        else if (name == u"txtNCGeneOps")
            txtNCGeneOps.push_back(box);
        else if (name == u"txtNCncs")
            txtNCncs = box;
        control = box;
        break;
    }
    case FieldControl::MultiLineText: {
        auto* box = new QPlainTextEdit;
        box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        box->setLineWrapMode(QPlainTextEdit::NoWrap);
        txtCustomFitnessFunction = box;
        control = box;
        break;
    }
    case FieldControl::ComboBox: {
        auto* list = new QComboBox;
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // Only the time series modes and the constant types are filled in here; the other lists
        // leave this method empty.
        if (name == u"cmbCategoria")
            cmbCategoria = list;
        else if (name == u"cmbLinkFunction")
            cmbLinkFunction = list;
        else if (name == u"cmbTimeSeriesMode") {
            cmbTimeSeriesMode = list;
            FillList(*list, TimeSeriesModeItems());
        } else if (name == u"cmbErrorType")
            cmbErrorType = list;
        else if (name == u"cmbNCType") {
            cmbNCType = list;
            FillList(*list, ConstantTypeItems());
        }
        control = list;
        break;
    }
    case FieldControl::CheckBox: {
        auto* box = new QCheckBox(QString::fromLatin1(pField.caption));
        // Any check box other than chkAGC is taken for chkUseNCs, so a third one in the table
        // would need a branch of its own or it would replace that pointer.
        if (name == u"chkAGC")
            chkAGC = box;
        else
            chkUseNCs = box;
        control = box;
        break;
    }
    }
    // Reads control without a test, so each kind of field needs a case above that sets it.
    control->setObjectName(name);
    SetIndex(*control, pField.index);
    // Ties the control to its setting by namespace, element and type code, all taken from the
    // table, with the type code passed as text.
    shell::SetBinding(*control, QLatin1String(pField.nameSpace), QLatin1String(pField.element),
                      QString::number(pField.typeCode));
    return control;
}

QLabel* ctlSettings::CreateLabel(const SettingsField& pField)
{
    // Fields without a label name get none; check boxes can do without, since they show the
    // caption themselves.
    if (!pField.label)
        return nullptr;
    auto* label = new QLabel(QString::fromLatin1(pField.caption));
    const QString name = QLatin1String(pField.label);
    label->setObjectName(name);
    // Labels carry their own index, which the table keeps apart from the field's index, so the two
    // need not agree.
    SetIndex(*label, pField.labelIndex);
    if (name == u"lblOpVals")
        lblOpVals[pField.labelIndex] = label;
    else if (name == u"lblOpValsSp")
        lblOpValsSp[pField.labelIndex] = label;
    else if (name == u"lblGeneOps")
        lblGeneOps.push_back(label);
    else if (name == u"lblNC")
        lblNC[pField.labelIndex] = label;
    else if (name == u"lblTimeSeriesMode")
        lblTimeSeriesMode = label;
    return label;
}

QScrollBar* ctlSettings::CreateSpinner(const SettingsField& pField)
{
    if (!pField.spinner)
        return nullptr;
    // A narrow bar standing upside down: its value is its maximum less the number shown.
    auto* bar = new QScrollBar(Qt::Vertical);
    // The bar shares the field's index, not the label's, so that a box and its spinner can be
    // found by the same number.
    const QString name = QLatin1String(pField.spinner);
    bar->setObjectName(name);
    SetIndex(*bar, pField.index);
    bar->setRange(pField.spinnerMin, pField.spinnerMax);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setFixedWidth(bar->sizeHint().width());
    // A temporary line edit is made just to measure it, so that the bar stands as tall as the text
    // box beside it.
    bar->setFixedHeight(QLineEdit().sizeHint().height());
    // As with the check boxes, any name but vsOpVals ends up in vsNCnsc.
    if (name == u"vsOpVals")
        vsOpVals[pField.index] = bar;
    else
        vsNCnsc = bar;
    return bar;
}

// Has to run before any method that touches the controls, because their pointers are set here and
// in the four tab builders. Each builder goes through the whole field table and takes only the
// rows of its own tab, so the order in the table is the order on the page.
void ctlSettings::BuildControls()
{
    sstSettings = new QTabWidget;
    sstSettings->setObjectName(QStringLiteral("sstSettings"));
    sstSettings->addTab(BuildGeneralTab(), QStringLiteral("General Settings"));
    sstSettings->addTab(BuildFitnessTab(), QStringLiteral("Fitness Function "));
    sstSettings->addTab(BuildOperatorsTab(), QStringLiteral("Genetic Operators"));
    sstSettings->addTab(BuildConstantsTab(), QStringLiteral("Numerical Constants"));

    cmdDefaults = new QPushButton(QStringLiteral("&Defaults"));
    cmdDefaults->setObjectName(QStringLiteral("cmdDefaults"));
    // In the corner of the tab bar the button stays in view whichever tab is open.
    sstSettings->setCornerWidget(cmdDefaults, Qt::TopRightCorner);

    // The tabs lie on a surface that scrolls when the panel is smaller than they need.
    auto* layout = new QVBoxLayout(&shell::MakeScrolledSurface(*this));
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(sstSettings);
    // A tab chosen shows from its left edge, wherever the focus had scrolled the surface; queued,
    // so that it comes after the tab's own handling, which may move the focus.
    connect(
        sstSettings, &QTabWidget::currentChanged, this, [this] { shell::ShowSurfaceFromLeft(*this); },
        Qt::QueuedConnection);

    tmrUpdateTS = new QTimer(this);
    tmrUpdateTS->setObjectName(QStringLiteral("tmrUpdateTS"));
    // Fires once per start, a second later. Starting it again while it runs begins the second
    // anew, so a burst of starts ends in a single timeout.
    tmrUpdateTS->setSingleShot(true);
    tmrUpdateTS->setInterval(1000);
}

QWidget* ctlSettings::BuildGeneralTab()
{
    auto* page = new QWidget;
    auto* columns = new QHBoxLayout(page);
    auto* leftGrid = new QGridLayout;
    auto* rightGrid = new QGridLayout;
    columns->addLayout(leftGrid);
    columns->addSpacing(24);
    columns->addLayout(rightGrid);
    columns->addStretch(1);
    // Each column counts its own rows, so a field added to one does not leave a gap in the other.
    FieldGrid left(*leftGrid);
    FieldGrid right(*rightGrid);

    for (const SettingsField& field : SettingsFields()) {
        if (field.tab != GeneralTab)
            continue;
        const QString name = QLatin1String(field.control);
        // The sample counts and the complexity increase stand in the second column.
        const bool second =
            name == u"chkAGC" ||
            (name == u"txtOpVals" && (field.index == opvals::TrainingSamples || field.index == opvals::TestingSamples ||
                                      (field.index >= opvals::ACIGenerations && field.index <= opvals::MaxComplexity)));
        FieldGrid& grid = second ? right : left;
        // The separator goes in before the row is made, so it stands above the field. The one over
        // the time series mode is kept in timeSeriesLine_ for later use; the one over chkAGC is
        // not needed again.
        if (name == u"cmbTimeSeriesMode")
            timeSeriesLine_ = grid.addSeparator();
        else if (name == u"chkAGC")
            grid.addSeparator();
        const FieldRow row = CreateRow(field);
        QPushButton* reset = nullptr;
        // Field 10 gets Reset button 1 and field 18 gets button 2. Both have the same object name,
        // so the Index property is what tells them apart.
        if (name == u"txtOpVals" && (field.index == 10 || field.index == 18)) {
            const int button = field.index == 10 ? 1 : 2;
            reset = new QPushButton(QStringLiteral("Reset"));
            reset->setObjectName(QStringLiteral("cmdSamplesReset"));
            reset->setProperty(IndexProperty, button);
            cmdSamplesReset[button] = reset;
        }
        grid.add(row.label, row.control, row.spinner, reset);
        // This needs a label for cmbCategoria in the table, as row.label is used without a test.
        if (name == u"cmbCategoria") {
            // Holds the run's category for the binding and the rules; never shown.
            row.label->hide();
            row.control->hide();
        }
    }
    left.finish();
    right.finish();

    // Possible only after the loop has made the boxes; at() throws if the table has no such field.
    QLineEdit* maxComplexity = txtOpVals.at(opvals::MaxComplexity);
    maxComplexity->setReadOnly(true);
    QPalette palette = maxComplexity->palette();
    // Painted in the window's colour, the box does not look like one that can be typed in, yet its
    // text can still be selected and copied.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    maxComplexity->setPalette(palette);
    return page;
}

QWidget* ctlSettings::BuildFitnessTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* top = new QGridLayout;
    layout->addLayout(top);
    // Two grids are filled in one pass: this one above the frame, and limitFields inside it, to
    // the right of the editor.
    FieldGrid fields(*top);

    frCustFunc = new QGroupBox(QStringLiteral("Custom Fitness Function "));
    frCustFunc->setObjectName(QStringLiteral("frCustFunc"));
    auto* frame = new QGridLayout(frCustFunc);
    auto* limits = new QGridLayout;
    FieldGrid limitFields(*limits);
    // What each fitness function computes and how to write the custom one.
    cmdHelp = new QPushButton(QStringLiteral("Help"));
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));

    for (const SettingsField& field : SettingsFields()) {
        if (field.tab != FitnessTab)
            continue;
        const FieldRow row = CreateRow(field);
        // The comparisons work because CreateRow has just stored the new control in its member; it
        // therefore has to come first.
        if (row.control == txtCustomFitnessFunction)
            frame->addWidget(row.control, 0, 0);
        else if (row.control == cmbErrorType)
            fields.add(row.label, row.control, nullptr, cmdHelp);
        else if (field.index == opvals::SelectionRange || field.index == opvals::Precision ||
                 field.index == opvals::Threshold)
            fields.add(row.label, row.control);
        else
            limitFields.add(row.label, row.control);
    }
    fields.finish();
    cmdTestFunction = new QPushButton(QStringLiteral("Test"));
    cmdTestFunction->setObjectName(QStringLiteral("cmdTestFunction"));
    // With neither label nor spinner the button spreads over four columns. It is added after the
    // loop to stand below the limits.
    limitFields.add(nullptr, cmdTestFunction);
    limitFields.finish();
    frame->addLayout(limits, 0, 1);

    txtErrors = new QPlainTextEdit;
    txtErrors->setObjectName(QStringLiteral("txtErrors"));
    txtErrors->setReadOnly(true);
    txtErrors->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtErrors->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // About four lines of text plus 12 pixels for the frame: with lines of 16 pixels the box is at
    // most 76 high. Longer messages are reached with the scroll bar.
    txtErrors->setMaximumHeight(txtErrors->fontMetrics().lineSpacing() * 4 + 12);
    frame->addWidget(txtErrors, 1, 0, 1, 2);
    // The editor's cell takes all the spare room, while the limits beside it and the messages
    // below keep to their size.
    frame->setColumnStretch(0, 1);
    frame->setRowStretch(0, 1);

    layout->addWidget(frCustFunc, 1);
    return page;
}

QWidget* ctlSettings::BuildOperatorsTab()
{
    auto* page = new QWidget;
    // The layout belongs to the page and lives on with it; the FieldGrid is just a helper for this
    // method.
    FieldGrid fields(*new QGridLayout(page));
    for (const SettingsField& field : SettingsFields()) {
        if (field.tab != GeneticOperatorsTab)
            continue;
        const FieldRow row = CreateRow(field);
        // Only label and control are placed, so the fields of this tab are expected to have no
        // spinner.
        fields.add(row.label, row.control);
    }
    fields.finish();
    return page;
}

QWidget* ctlSettings::BuildConstantsTab()
{
    auto* page = new QWidget;
    FieldGrid fields(*new QGridLayout(page));
    for (const SettingsField& field : SettingsFields()) {
        if (field.tab != NumericalConstantsTab)
            continue;
        const FieldRow row = CreateRow(field);
        fields.add(row.label, row.control, row.spinner);
        // Lines after the switch, the constants per gene and the bounds.
        const QString name = QLatin1String(field.control);
        // Index 1 is the second bound, so the line comes below the pair rather than between the
        // two, given that the table lists them in order.
        if (name == u"chkUseNCs" || name == u"txtNCncs" || (name == u"txtNCVals" && field.index == 1))
            fields.addSeparator();
    }
    fields.finish();
    return page;
}

}  // namespace config
