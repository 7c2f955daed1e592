// The wizard's controls and their layout: one frame per page, the navigation row below.
#include "frmWizard.h"

#include "wizardshared/DatabaseStep.h"
#include "wizardshared/PageControls.h"
#include "wizardshared/QueryStep.h"
#include "wizardshared/modWizard.h"
#include "wizardshared/PreviewGrid.h"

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

struct PageStrings {
    int title;
    int subtitle;
};
constexpr std::array<PageStrings, StepCount> kPageStrings{{{2002, 2003}, {2004, 2005}, {2006, 2007}, {30004, 2008},
                                                           {3000, 2010}}};

}  // namespace

void frmWizard::buildLayout()
{
    setObjectName(QStringLiteral("frmWizard"));
    SetTag(*this, 10);
    setModal(true);
    setSizeGripEnabled(true);
    setMinimumSize(twips::toPixels(9000), twips::toPixels(6300));

    stack_ = Named(new QStackedWidget, "stkSteps");
    const std::array<QWidget* (frmWizard::*)(), StepCount> pages{
        &frmWizard::buildSourceStep, &frmWizard::buildTextFileStep, &frmWizard::buildDatabaseStep,
        &frmWizard::buildQueryStep, &frmWizard::buildCheckStep};
    for (int step = 0; step < StepCount; ++step) {
        const auto s = static_cast<std::size_t>(step);
        // The subtitle labels count from 1.
        const auto [frame, subtitle] = wizardshared::MakeStepFrame(*this, step, step + 1, kPageStrings.at(s).title,
                                                                   kPageStrings.at(s).subtitle, (this->*pages.at(s))());
        fraStep_.at(s) = frame;
        lblStep_.at(s + 1) = subtitle;
        stack_->addWidget(frame);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const std::array<const char*, 5> captions{"&Help", "&Cancel", "< &Back", "&Next >", "&Finish"};
    for (int i = 0; i < 5; ++i) {
        const auto s = static_cast<std::size_t>(i);
        auto* button = Element(new QPushButton(QString::fromLatin1(captions.at(s))), "cmdNav", i);
        button->setAutoDefault(false);
        cmdNav_.at(s) = button;
        buttons->addWidget(button);
        if (i == 1)
            buttons->addSpacing(twips::toPixels(240));
    }

    wizardshared::ArrangeWizardForm(*this, stack_, buttons);
}

QWidget* frmWizard::buildSourceStep()
{
    auto* page = new QWidget;
    auto* frame = Named(new QGroupBox(QStringLiteral("Data Source Type")), "fraDataSource");
    sourceGroup_ = new QButtonGroup(this);
    auto* frameLayout = new QVBoxLayout(frame);
    const std::array<const char*, 2> captions{"&Text File", "&Database"};
    for (int i = 0; i < 2; ++i) {
        const auto s = static_cast<std::size_t>(i);
        auto* option = Element(new QRadioButton(QString::fromLatin1(captions.at(s))), "optDataSource", i);
        optDataSource_.at(s) = option;
        sourceGroup_->addButton(option, i);
        frameLayout->addWidget(option);
    }
    optDataSource_[0]->setChecked(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    layout->addStretch(1);
    return page;
}

QWidget* frmWizard::buildTextFileStep()
{
    auto* page = new QWidget;
    lblTitles_ = Element(new QLabel(QStringLiteral("Data File")), "lblTitles", 0);
    txtSetPath_ = Element(new QLineEdit, "txtSetPath", 1);
    cmdGetPath_ = Element(new QPushButton(QStringLiteral("...")), "cmdGetPath", 1);
    cmdGetPath_->setAutoDefault(false);
    cmdGetPath_->setToolTip(QStringLiteral("Browse"));
    cmdGetPath_->setMaximumWidth(twips::toPixels(600));
    cmbSeparator_ = Element(new QComboBox, "cmbSeparator", 1);
    wizardshared::AddSeparatorEntries(*cmbSeparator_);
    cmbSeparator_->setCurrentIndex(-1);
    chkLabels_ = Element(new QCheckBox(QStringLiteral("Use Labels")), "chkLabels", 1);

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
    grid->setRowStretch(3, 1);
    return page;
}

QWidget* frmWizard::buildDatabaseStep()
{
    databaseStep_ = new wizardshared::DatabaseStep(messages(), wizardshared::ChangeSetDriverSetting());
    return databaseStep_;
}

// One query page (index 1) without DESC, Reset or Use Testing Set.
QWidget* frmWizard::buildQueryStep()
{
    queryStep_ = new wizardshared::QueryStep({1, false}, messages(),
                                             [this] { return databaseStep_->GetDatabaseConnectionString(); });
    return queryStep_;
}

QWidget* frmWizard::buildCheckStep()
{
    auto* page = new QWidget;
    cmdCheckAll_ = Named(new QPushButton(QStringLiteral("Check All Values")), "cmdCheckAll");
    cmdCheckAll_->setAutoDefault(false);
    flxDataSet_ = wizardshared::MakePreviewGrid(QStringLiteral("flxDataSet"));
    lblOverMax_ = Named(new QLabel, "lblOverMax");
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(cmdCheckAll_);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(flxDataSet_, 1);
    layout->addWidget(lblOverMax_);
    return page;
}

void frmWizard::connectControls()
{
    for (int i = 0; i < 5; ++i)
        connect(cmdNav_.at(static_cast<std::size_t>(i)), &QPushButton::clicked, this, [this, i] { cmdNav_Click(i); });
    connect(cmdGetPath_, &QPushButton::clicked, this, [this] { cmdGetPath_Click(1); });
    connect(cmdCheckAll_, &QPushButton::clicked, this, [this] { cmdCheckAll_Click(); });
    connectDatabasePages();
}

}  // namespace Culdane
