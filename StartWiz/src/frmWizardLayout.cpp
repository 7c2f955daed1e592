// The wizard's controls and their layout: one frame per step, the navigation row below.
#include "frmWizard.h"

#include "shell/NumberBox.h"

#include "shell/NumberBox.h"
#include "wizardshared/DatabaseStep.h"
#include "wizardshared/PageControls.h"
#include "wizardshared/PreviewGrid.h"
#include "wizardshared/QueryStep.h"
#include "wizardshared/modWizard.h"

#include "utilities/Twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Brevant {

namespace {

using wizardshared::Element;
using wizardshared::Named;
using wizardshared::SetTag;

// Creates the wizard's pages and controls and ties the controls to their handlers. buildLayout
// runs one builder per step, and the builders keep the controls in members that the rest of the
// form reads. Controls that exist once per set sit in arrays at 1 for training and 2 for testing,
// so the set number is the index and place 0 stays unfilled here. connectControls uses those
// members and must follow buildLayout; starting values set by the builders therefore reach no
// handler.
QComboBox* separatorList(int set)
{
    auto* list = Element(new QComboBox, "cmbSeparator", set);
    wizardshared::AddSeparatorEntries(*list);
    return list;
}

}  // namespace

// Puts the form together in order: the step pages, the help topics, the navigation row and last
// the arrangement that takes that row.
void frmWizard::buildLayout()
{
    setUpForm(10800, 6900);

    std::vector<StepPage> pages;
    // The place in this list is the step number, and StepStringIds is asked with the same number,
    // so the order must follow the step constants. A step counted in StepCount but given no
    // builder would leave a null entry that the loop calls.
    const std::array<QWidget* (frmWizard::*)(), StepCount> builders{
        &frmWizard::buildIntroductionStep, &frmWizard::buildCategoryStep,   &frmWizard::buildSourceStep,
        &frmWizard::buildTextFileStep,     &frmWizard::buildDatabaseStep,   &frmWizard::buildTrainingQueryStep,
        &frmWizard::buildTestingQueryStep, &frmWizard::buildTimeSeriesStep, &frmWizard::buildCheckStep};
    for (int step = 0; step < StepCount; ++step) {
        const StepStrings ids = StepStringIds(step);
        pages.push_back({(this->*builders.at(static_cast<std::size_t>(step)))(), ids.title, ids.description});
    }
    addSteps(pages, 0);
    // The introduction is not gone back to.
    setFirstBackStep(StepRunCategory);
    // One topic per step, in the order of the builders above; a step added or moved there needs
    // the same change here.
    setHelpTopics({QStringLiteral("wizard.htm#introduction"), QStringLiteral("wizard.htm#complexity"),
                   QStringLiteral("wizard.htm#source"), QStringLiteral("wizard.htm#textfiles"),
                   QStringLiteral("database.htm#database"), QStringLiteral("database.htm#query"),
                   QStringLiteral("database.htm#testingquery"), QStringLiteral("wizard.htm#timeseries"),
                   QStringLiteral("wizard.htm#check")});

    chkSaveSettings_ = Named(new QCheckBox, "chkSaveSettings");
    SetTag(*chkSaveSettings_, 3003);
    // May grow wider than its hint but not narrower, so its caption is not cut, and keeps its
    // height.
    chkSaveSettings_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // The two lists pair up by place: Help and Cancel bring a caption and 0, the other three an
    // empty caption and a number.
    QHBoxLayout* buttons = buildNavButtons(chkSaveSettings_, {"&Help", "&Cancel", "", "", ""}, {0, 0, 102, 103, 104});

    arrangeForm(buttons);
}

QWidget* frmWizard::buildIntroductionStep()
{
    auto* page = new QWidget;
    chkShowIntro_ = Named(new QCheckBox, "chkShowIntro");
    SetTag(*chkShowIntro_, 1002);
    auto* layout = new QVBoxLayout(page);
    // The stretch above the box takes the free height and keeps the box at the bottom of the page.
    layout->addStretch(1);
    layout->addWidget(chkShowIntro_);
    return page;
}

QWidget* frmWizard::buildCategoryStep()
{
    auto* page = new QWidget;
    txtRunName_ = Named(new QLineEdit, "txtRunName");
    cmbCategoria_ = Named(new QComboBox, "cmbCategoria");
    cmbCategoria_->addItem(QStringLiteral("Function Finding"), 0);
    cmbCategoria_->addItem(QStringLiteral("Classification"), 1);
    cmbCategoria_->addItem(QStringLiteral("Time Series"), 2);
    // Adding the first entry to an empty list selects it. Clearing that leaves the category for
    // the user to choose, and makes choosing the first entry a change that currentIndexChanged
    // reports.
    cmbCategoria_->setCurrentIndex(-1);

    slrTemplates_ = Named(new QSlider(Qt::Horizontal), "slrTemplates");
    slrTemplates_->setTickPosition(QSlider::TicksBelow);
    lblTemplateDescription_ = Named(new QLabel, "lblTemplateDescription");
    lblTemplateDescription_->setWordWrap(true);
    lblTemplateDescription_->setTextFormat(Qt::PlainText);  // read from the template files
    lblTemplateDescription_->setFrameShape(QFrame::StyledPanel);
    // Keeps the box from shrinking with a short or empty description, so the page does not jump as
    // the slider moves.
    lblTemplateDescription_->setMinimumHeight(twips::toPixels(600));
    lblTemplateDescription_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* nameLabel = new QLabel(QStringLiteral("Run N&ame:"));
    // The underlined letter of a label works through its buddy: without it the shortcut would not
    // reach the box.
    nameLabel->setBuddy(txtRunName_);
    auto* categoryLabel = new QLabel(QStringLiteral("Problem Ca&tegory:"));
    categoryLabel->setBuddy(cmbCategoria_);

    auto* form = new QFormLayout;
    form->addRow(nameLabel, txtRunName_);
    form->addRow(categoryLabel, cmbCategoria_);
    auto* complexity = Named(new QGroupBox(QStringLiteral("Problem Complexity")), "fraComplexity");
    auto* complexityLayout = new QVBoxLayout(complexity);
    complexityLayout->addWidget(slrTemplates_);
    complexityLayout->addWidget(lblTemplateDescription_);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addSpacing(twips::toPixels(120));
    layout->addWidget(complexity);
    layout->addStretch(1);
    return page;
}

// Lays out both sets in one grid by the same loop, with the "Use Testing Set" box between them.
QWidget* frmWizard::buildTextFileStep()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    lblTrainingSetPath_ = Named(new QLabel(QStringLiteral("Training File")), "lblTrainingSetPath");
    lblTestingSetPath_ = Named(new QLabel(QStringLiteral("Testing File")), "lblTestingSetPath");
    chkTxtUseTestSet_ = Named(new QCheckBox(QStringLiteral("Use &Testing Set")), "chkTxtUseTestSet");

    // Next free grid row. Training takes rows 0 to 2 (caption, path, options); testing takes 3 to
    // 7, with the gap in 3 and the check box in 4. The loop ends at 8, the empty row that gets the
    // stretch below.
    int row = 0;
    for (int set = 1; set <= 2; ++set) {
        const auto s = static_cast<std::size_t>(set);
        txtSetPath_.at(s) = Element(new QLineEdit, "txtSetPath", set);
        cmdGetPath_.at(s) = Element(new QPushButton(QStringLiteral("...")), "cmdGetPath", set);
        // Otherwise Enter in a dialog's text box could press this button and open the browser.
        cmdGetPath_.at(s)->setAutoDefault(false);
        cmdGetPath_.at(s)->setToolTip(QStringLiteral("Browse"));
        cmdGetPath_.at(s)->setMaximumWidth(twips::toPixels(600));
        cmbSeparator_.at(s) = separatorList(set);
        chkLabels_.at(s) = Element(new QCheckBox(QStringLiteral("Use Labels")), "chkLabels", set);
        txtSetFileName_.at(s) = Element(new QLineEdit, "txtSetFileName", set);

        if (set == 2) {
            grid->addItem(new QSpacerItem(0, twips::toPixels(240)), row++, 0);
            grid->addWidget(chkTxtUseTestSet_, row++, 0, 1, 3);
        }
        grid->addWidget(set == 1 ? lblTrainingSetPath_ : lblTestingSetPath_, row++, 0, 1, 3);
        // The path and its button share a row, so the counter moves on with the button and not
        // here.
        grid->addWidget(txtSetPath_.at(s), row, 0, 1, 2);
        grid->addWidget(cmdGetPath_.at(s), row++, 2);
        auto* options = new QHBoxLayout;
        options->addWidget(cmbSeparator_.at(s));
        options->addWidget(chkLabels_.at(s));
        options->addSpacing(twips::toPixels(240));
        auto* nameLabel = new QLabel(QStringLiteral("Name:"));
        nameLabel->setObjectName(QStringLiteral("lblSetFileName"));
        options->addWidget(nameLabel);
        options->addWidget(txtSetFileName_.at(s), 1);
        grid->addLayout(options, row++, 0, 1, 3);
    }
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(row, 1);
    return page;
}

QWidget* frmWizard::buildTimeSeriesStep()
{
    auto* page = new QWidget;
    frTimeSeries_ = Named(new QGroupBox(QStringLiteral(" Time Series ")), "frTimeSeries");
    cmbTimeSeriesMode_ = Named(new QComboBox, "cmbTimeSeriesMode");
    cmbTimeSeriesMode_->addItem(QStringLiteral("Prediction"), 0);
    cmbTimeSeriesMode_->addItem(QStringLiteral("Testing"), 1);
    txtDelayTime_ = Named(new QLineEdit(QStringLiteral("1")), "txtDelayTime");
    // Also the number of variables by which GetRunTemplatePath picks a time series template, so
    // the default asks for one with 10.
    txtEmbeddDim_ = Named(new QLineEdit(QStringLiteral("10")), "txtEmbeddDim");
    txtTestingSamples_ = Named(new QLineEdit(QStringLiteral("10")), "txtTestingSamples");
    // The mode list starts at its first entry, Prediction, before its signal is connected, so the
    // matching disabled state has to be set by hand here and for the label below.
    txtTestingSamples_->setEnabled(false);
    lblTestingSamples_ = Named(new QLabel(QStringLiteral("Test Samples")), "lblTestingSamples");
    lblTestingSamples_->setEnabled(false);

    auto* form = new QGridLayout(frTimeSeries_);
    // One row of the form: the label left, the control right with its width capped, and the
    // label's shortcut leading to the control.
    const auto addRow = [&](int row, const char* caption, QWidget* control) {
        auto* label = new QLabel(QString::fromLatin1(caption));
        label->setBuddy(control);
        control->setMaximumWidth(twips::toPixels(1800));
        form->addWidget(label, row, 0);
        form->addWidget(control, row, 1);
    };
    addRow(0, "&Prediction Mode:", cmbTimeSeriesMode_);
    addRow(1, "&Delay Time:", txtDelayTime_);
    addRow(2, "&Embedding Dimension:", txtEmbeddDim_);
    addRow(3, "Testing &Predictions:", txtTestingSamples_);
    form->addWidget(lblTestingSamples_, 3, 2);
    // The empty fourth column takes the spare width, so labels and boxes stay together at the
    // left.
    form->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frTimeSeries_);
    layout->addStretch(1);
    return page;
}

// Makes the two set options and hands them to the frame's check step, together with the action for
// checking all values.
QWidget* frmWizard::buildCheckStep()
{
    setGroup_ = new QButtonGroup(this);
    auto* options = new QHBoxLayout;
    options->setSpacing(twips::toPixels(150));
    // The empty first caption makes the set number the index.
    const std::array<const char*, 3> captions{"", "Training Set", "Testing Set"};
    for (int set = 1; set <= 2; ++set) {
        auto* option =
            Element(new QRadioButton(QString::fromLatin1(captions.at(static_cast<std::size_t>(set)))), "optSet", set);
        optSet_.at(static_cast<std::size_t>(set)) = option;
        // The set number is the button's id in the group; idToggled reports it and connectControls
        // passes it on to optSet_Click.
        setGroup_->addButton(option, set);
        options->addWidget(option);
    }
    // Chosen before idToggled is connected, so building the page does not try to read a file.
    optSet_[1]->setChecked(true);
    // The class name is needed: the plain name would find this form's own buildCheckStep.
    return WizardFrame::buildCheckStep(options, [this] { cmdCheckAll_Click(); });
}

QWidget* frmWizard::buildDatabaseStep()
{
    return addDatabaseStep(wizardshared::NewRunDriverSetting());
}

QWidget* frmWizard::buildQueryStep(int pIndex)
{
    // The page gets a function, not a string, so the connection is asked of the database step when
    // the page needs it and follows later changes there.
    auto* page = new wizardshared::QueryStep({pIndex, true}, messages(),
                                             [this] { return databaseStep().GetDatabaseConnectionString(); });
    // connectControls and connectDatabasePages go through this array, so both query pages must
    // exist before they run.
    queryStep_.at(static_cast<std::size_t>(pIndex)) = page;
    return page;
}

QWidget* frmWizard::buildTrainingQueryStep()
{
    return buildQueryStep(1);
}

QWidget* frmWizard::buildTestingQueryStep()
{
    return buildQueryStep(2);
}

// Needs the pages that buildLayout makes, the two query pages included, since their sample boxes
// are limited to digits here too.
void frmWizard::connectControls()
{
    // The clicked signal answers the user and not setChecked, so code can set this box without
    // running the handler.
    connect(chkShowIntro_, &QCheckBox::clicked, this, [this] { chkShowIntro_Click(); });
    // Unlike a click, this signal also comes when code changes the entry, so the handler runs then
    // as well.
    connect(cmbCategoria_, &QComboBox::currentIndexChanged, this, [this] { cmbCategoria_Click(); });
    connect(slrTemplates_, &QSlider::valueChanged, this, [this] { slrTemplates_Change(); });
    followSourceChoice([this] { optDataSource_Click(); });
    connect(cmbTimeSeriesMode_, &QComboBox::currentIndexChanged, this, [this] { cmbTimeSeriesMode_Click(); });
    for (QLineEdit* box :
         {txtDelayTime_, txtEmbeddDim_, txtTestingSamples_, queryStep_[1]->txtSamples, queryStep_[2]->txtSamples})
        shell::AcceptDigitsOnly(*box);
    shell::OnNumberChange(*txtTestingSamples_, [this] { txtTestingSamples_Change(); });
    // The toggled signal also follows setChecked: clearQueryPages, unchecking a checked box, runs
    // this handler.
    connect(chkTxtUseTestSet_, &QCheckBox::toggled, this, [this] { chkTxtUseTestSet_Click(); });
    for (int set = 1; set <= 2; ++set)
        connect(cmdGetPath_.at(static_cast<std::size_t>(set)), &QPushButton::clicked, this,
                [this, set] { cmdGetPath_Click(set); });
    // A switch between the options reports twice, once for the button going off and once for the
    // one going on. Without the test, the set being left would be read again too.
    connect(setGroup_, &QButtonGroup::idToggled, this, [this](int set, bool checked) {
        if (checked)
            optSet_Click(set);
    });
    connectDatabasePages();
}

}  // namespace Brevant
