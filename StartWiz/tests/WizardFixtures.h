#pragma once

#include "frmWizard.h"

#include "shelltest/ShellTestContext.h"
#include "wizardshared/ControlArray.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <QDialog>

#include <functional>
#include <memory>
#include <ostream>

class QAbstractButton;

// What the wizard's tests share: a program folder of their own with run templates, data files,
// and the wizard window opened on a scripted prompter.
// Readable QString values in failure messages.
inline void PrintTo(const QString& pText, std::ostream* pOut)
{
    *pOut << '"' << pText.toStdString() << '"';
}

namespace wizardtest {

// For the life of the object the program folder (SOLVENAR_HOME) is a new folder with the
// program's app.xml and an empty "templates" folder.
class ProgramFolder {
public:
    ProgramFolder();
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    QString path() const { return dir_.path(); }
    QString templatesFolder() const;
    // A category run template: a run without data sets, with the parameters and the function set
    // (+ - * /) of the object model's small test run.
    void addRunTemplate(const QString& pName);
    // A complexity template: the same run with one TemplateInfo row.
    void addComplexityTemplate(const QString& pName, const QString& pDescription);
    // A file of that name with no content.
    void addEmptyFile(const QString& pName);
    // FF_1_1000.tpl, CL_1_1000.tpl and complexity template 1 of both categories.
    void addStandardTemplates();

private:
    QByteArray oldHome_;
    QTemporaryDir dir_;
};

// Data text files in a folder of their own.
class DataFiles {
public:
    // Writes pContent as the file pName; returns its path.
    QString write(const QString& pName, const QByteArray& pContent);
    QString path(const QString& pName) const { return dir_.filePath(pName); }

private:
    QTemporaryDir dir_;
};

// pRows lines of pColumns numbers joined by pSeparator, CR LF after each line; the last column
// is pDependent(row) (row from 0), the others row + column / 10.
QByteArray numberRows(int pRows, int pColumns, char pSeparator = ' ',
                      const std::function<QByteArray(int)>& pDependent = {});

// Drives a wizard window as a user does: shows and activates it on creation.
class WizardWindowView {
public:
    explicit WizardWindowView(QDialog& pForm);

    Brevant::frmWizard* form;

    template <class T>
    T* control(const char* pName) const
    {
        return form->findChild<T*>(QString::fromLatin1(pName));
    }
    template <class T>
    T* control(const char* pName, int pIndex) const
    {
        return wizardshared::ArrayElement<T>(*form, QString::fromLatin1(pName), pIndex);
    }

    // Clicks a navigation button: 0 Help, 1 Cancel, 2 Back, 3 Next, 4 Finish.
    void nav(int pIndex) const;
    void click(QAbstractButton* pButton) const;
    void type(const char* pControl, const QString& pText, int pIndex = -1) const;
    // The run-name step with a name and a category, then the text-file step.
    void toTextFileStep(const QString& pName = QStringLiteral("Sum of two"), int pCategory = 0) const;
    // On the text-file step: a set's path, separator (list position) and labels box.
    void setTextFile(int pSet, const QString& pPath, int pSeparator, bool pLabels) const;
    // Ticks "Use Testing Set".
    void useTestingSet() const;
    // The objectName of the focused widget, "" when nothing has the focus.
    QString focusName() const;
    // Saves a picture of the window as pName in the tests' working folder.
    void screenshot(const QString& pName) const;
};

// The wizard window of one test on a test shell context of its own, loaded and initialised.
struct WizardWindowParts {
    // pBeforeLoad runs once the test's settings store is in place, before the window loads.
    explicit WizardWindowParts(const std::function<void()>& pBeforeLoad);

    shelltest::ShellTestContext shell;
    std::unique_ptr<Brevant::frmWizard> owned;
};

struct WizardWindow : WizardWindowParts, WizardWindowView {
    explicit WizardWindow(const std::function<void()>& pBeforeLoad = {})
        : WizardWindowParts(pBeforeLoad), WizardWindowView(*owned)
    {
    }
    ~WizardWindow() { owned->Unload(); }
};

}  // namespace wizardtest
