// The wizard's controls and their layout: one frame per page, the navigation row below.
#include "frmWizard.h"

#include "wizardshared/DatabaseStep.h"
#include "wizardshared/PageControls.h"
#include "wizardshared/PreviewGrid.h"
#include "wizardshared/QueryStep.h"
#include "wizardshared/modWizard.h"

#include "shell/NumberBox.h"

#include "utilities/Twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Culdane {

namespace {

using wizardshared::Element;
using wizardshared::Named;
using wizardshared::SetTag;

// Creates the wizard's pages and controls once, when the form is constructed, and connects their
// signals. buildLayout runs one builder for each page through a table of member pointers; the
// order of that table, of the string numbers and of the help topics must follow ChangeSetStep. The
// text-file and query pages are put together here, the others by the WizardFrame base. The
// builders store the controls in members, so nothing may use those before buildLayout has run.
struct PageStrings {
    int title;
    int subtitle;
};
// The title numbers repeat kStepTitles in frmWizard.cpp, so both tables must change together. The
// query page starts with subtitle 2008; SetChangedSet switches it to 2009 for a testing set.
constexpr std::array<PageStrings, StepCount> kPageStrings{
    {{2002, 2003}, {2004, 2005}, {2006, 2007}, {30004, 2008}, {3000, 2010}}};

}  // namespace

void frmWizard::buildLayout()
{
    setUpForm(9000, 6300);

    const std::array<QWidget* (frmWizard::*)(), StepCount> builders{
        &frmWizard::buildSourceStep, &frmWizard::buildTextFileStep, &frmWizard::buildDatabaseStep,
        &frmWizard::buildQueryStep, &frmWizard::buildCheckStep};
    std::vector<StepPage> pages;
    for (std::size_t s = 0; s < builders.size(); ++s)
        pages.push_back({(this->*builders.at(s))(), kPageStrings.at(s).title, kPageStrings.at(s).subtitle});
    // The subtitle labels count from 1.
    addSteps(pages, 1);
    setHelpTopics({QStringLiteral("menus.htm#order"), QStringLiteral("wizard.htm#textfiles"),
                   QStringLiteral("database.htm#database"), QStringLiteral("database.htm#query"),
                   QStringLiteral("wizard.htm#check")});
    QHBoxLayout* buttons = buildNavButtons(nullptr, {"&Help", "&Cancel", "< &Back", "&Next >", "&Finish"}, {});

    arrangeForm(buttons);
}

QWidget* frmWizard::buildTextFileStep()
{
    auto* page = new QWidget;
    lblTitles_ = Element(new QLabel(QStringLiteral("Data File")), "lblTitles", 0);
    txtSetPath_ = Element(new QLineEdit, "txtSetPath", 1);
    cmdGetPath_ = Element(new QPushButton(QStringLiteral("...")), "cmdGetPath", 1);
    // Keeps Enter from pressing Browse: Qt makes push buttons inside a QDialog auto-default unless
    // told otherwise.
    cmdGetPath_->setAutoDefault(false);
    cmdGetPath_->setToolTip(QStringLiteral("Browse"));
    cmdGetPath_->setMaximumWidth(twips::toPixels(600));
    cmbSeparator_ = Element(new QComboBox, "cmbSeparator", 1);
    wizardshared::AddSeparatorEntries(*cmbSeparator_);
    // Qt selects the first entry added to an empty combo box; this clears that choice.
    // InitChangeSet selects entry 0 later.
    cmbSeparator_->setCurrentIndex(-1);
    chkLabels_ = Element(new QCheckBox(QStringLiteral("Use Labels")), "chkLabels", 1);

    // The controls were made without a parent; adding them to this layout makes the page their
    // owner.
    auto* grid = new QGridLayout(page);
    grid->addWidget(lblTitles_, 0, 0, 1, 2);
    grid->addWidget(txtSetPath_, 1, 0);
    grid->addWidget(cmdGetPath_, 1, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(cmbSeparator_);
    options->addWidget(chkLabels_);
    options->addStretch(1);
    grid->addLayout(options, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    // The empty row 3 takes the spare height, so the controls stay together at the top.
    grid->setRowStretch(3, 1);
    return page;
}

QWidget* frmWizard::buildDatabaseStep()
{
    return addDatabaseStep(wizardshared::ChangeSetDriverSetting());
}

// One query page (index 1) without DESC, Reset or Use Testing Set.
QWidget* frmWizard::buildQueryStep()
{
    // The connection string is fetched through a callback each time it is needed, so the query
    // page follows the database page's current choice instead of a copy made at construction.
    queryStep_ = new wizardshared::QueryStep({1, false}, messages(),
                                             [this] { return databaseStep().GetDatabaseConnectionString(); });
    shell::AcceptDigitsOnly(*queryStep_->txtSamples);
    return queryStep_;
}

QWidget* frmWizard::buildCheckStep()
{
    // The qualified name is needed because this member hides the base's builder of the same name.
    return WizardFrame::buildCheckStep(new QHBoxLayout, [this] { cmdCheckAll_Click(); });
}

void frmWizard::connectControls()
{
    connect(cmdGetPath_, &QPushButton::clicked, this, [this] { cmdGetPath_Click(1); });
    connectDatabasePages();
}

}  // namespace Culdane
