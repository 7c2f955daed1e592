#pragma once

#include "wizardshared/ControlArray.h"

#include <QString>

#include <optional>

class QComboBox;
class QWidget;

namespace shell {
class Prompter;
}  // namespace shell

// What the wizards' pages make their controls with.
namespace wizardshared {

// pControl named pName.
template <class T>
T* Named(T* pControl, const char* pName)
{
    pControl->setObjectName(QString::fromLatin1(pName));
    return pControl;
}

// pControl as element pIndex of the control array pName.
template <class T>
T* Element(T* pControl, const char* pName, int pIndex)
{
    SetArrayElement(*pControl, QString::fromLatin1(pName), pIndex);
    return pControl;
}

// Gives pControl the string-table number of its caption (the property "Tag").
void SetTag(QWidget& pControl, int pId);

// The four entries of a separator list, the item data being the separator's number: space, tab,
// comma, semicolon.
void AddSeparatorEntries(QComboBox& pList);

// The open-file dialog of a data file: all files, the file must exist; nullopt when cancelled.
std::optional<QString> ChooseDataFile(shell::Prompter& pPrompter);

}  // namespace wizardshared

class QGroupBox;
class QLabel;
class QLayout;
class QDialog;

namespace wizardshared {

// A wizard page: the frame fraStep(pFrameIndex) titled by string pTitleId (bold), the subtitle
// lblStep(pLabelIndex) of string pSubtitleId, and pPage under it in the form's own font.
struct StepFrame {
    QGroupBox* frame;
    QLabel* subtitle;
};
StepFrame MakeStepFrame(const QWidget& pForm, int pFrameIndex, int pLabelIndex, int pTitleId, int pSubtitleId,
                        QWidget* pPage);

// The wizard form's lay-out: the pages (pSteps) above a rule and the row of buttons.
void ArrangeWizardForm(QDialog& pForm, QWidget* pSteps, QLayout* pButtons);

}  // namespace wizardshared
