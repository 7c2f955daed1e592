/*
 * Small helpers for building wizard pages: tagging controls, filling the separator list, asking
 * for a data file, and laying out step frames and the form around them.
 */
#include "wizardshared/PageControls.h"

#include "wizardshared/modWizard.h"

#include "shell/core/Prompter.h"

#include "datasets/DataSetEnums.h"

#include "utilities/Twips.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace wizardshared {

void SetTag(QWidget& pControl, int pId)
{
    pControl.setProperty(TagProperty, QString::number(pId));
}

// Each entry carries its separator constant as item data, so the choice can be read without
// relying on list positions.
void AddSeparatorEntries(QComboBox& pList)
{
    pList.addItem(QStringLiteral("Space separated values"), seSpace);
    pList.addItem(QStringLiteral("Tab separated values"), seTab);
    pList.addItem(QStringLiteral("Comma separated values (CSV)"), seComma);
    pList.addItem(QStringLiteral("Semi-colon separated values"), seSemiColon);
}

// An empty file name counts as a dismissed dialog, so callers only need to test whether there is a
// value.
std::optional<QString> ChooseDataFile(shell::Prompter& pPrompter)
{
    shell::FileDialogRequest request;
    request.mode = shell::FileDialogMode::Open;
    request.filter = QStringLiteral("All Files (*)|*");
    request.defaultSuffix.clear();
    request.mustExist = true;
    std::optional<QString> chosen = pPrompter.ShowFileDialog(request);
    if (chosen && chosen->isEmpty())
        return std::nullopt;
    return chosen;
}

}  // namespace wizardshared

namespace wizardshared {

// The layout makes the subtitle and pPage children of the frame. The frame itself has no parent
// yet, so the caller has to place it.
StepFrame MakeStepFrame(const QWidget& pForm, int pFrameIndex, int pLabelIndex, int pTitleId, int pSubtitleId,
                        QWidget* pPage)
{
    auto* frame = Element(new QGroupBox, "fraStep", pFrameIndex);
    auto* subtitle = Element(new QLabel, "lblStep", pLabelIndex);
    SetTag(*frame, pTitleId);
    SetTag(*subtitle, pSubtitleId);
    subtitle->setWordWrap(true);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(subtitle);
    layout->addSpacing(twips::toPixels(120));
    layout->addWidget(pPage, 1);
    // The page's title stands out; what the frame holds keeps the window's font.
    QFont title = pForm.font();
    title.setBold(true);
    frame->setFont(title);
    QFont normal = pForm.font();
    // Children inherit the frame's bold font. Setting the weight explicitly, even to normal, is
    // what stops that for the subtitle and the page.
    normal.setBold(false);
    subtitle->setFont(normal);
    pPage->setFont(normal);
    return StepFrame{frame, subtitle};
}

// The form must not have a layout yet, as Qt refuses a second one. Extra height goes to pSteps.
void ArrangeWizardForm(QDialog& pForm, QWidget* pSteps, QLayout* pButtons)
{
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto* layout = new QVBoxLayout(&pForm);
    layout->addWidget(pSteps, 1);
    layout->addWidget(rule);
    layout->addLayout(pButtons);
}

}  // namespace wizardshared
