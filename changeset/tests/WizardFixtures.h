#pragma once

#include "shelltest/ShellTestContext.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class Run;

// What the change-data-set wizard's tests share: runs in a folder of their own, data files, and
// the wizard's window driven as a user drives it.
namespace culdanetest {

// A folder for the test's runs and data files.
class Files {
public:
    // Writes pContent as the file pName; returns its path.
    QString write(const QString& pName, const QByteArray& pContent);
    QString path(const QString& pName) const { return dir_.filePath(pName); }
    // A run made from the program folder's category run template as the new-run wizard makes it,
    // saved to pName and open: function finding (or classification) with ten training samples of
    // two variables ("training.txt") and with pTesting five testing samples ("testing.txt"); or a
    // time series of 24 values ("series.txt") embedded with dimension 3 and delay 1. With pLabels
    // the table files start with that labels line, read as one.
    enum class Kind { FunctionFinding, Classification, TimeSeries };
    std::shared_ptr<Run> run(const QString& pName, Kind pKind, bool pTesting = false, const QByteArray& pLabels = {});

private:
    QTemporaryDir dir_;
};

// pRows lines of pColumns numbers, blank separated, CR LF after each.
QByteArray numberRows(int pRows, int pColumns);

// The run's path parameter pKey ("section#key"), as text.
QString pathParameter(Run& pRun, const char* pKey);

// The wizard's window shown and active, with the helpers a user's actions need.
class WindowView {
public:
    explicit WindowView(QDialog& pForm);

    template <class T>
    T* control(const char* pName, int pIndex = -1) const;
    // Clicks a navigation button: 0 Help, 1 Cancel, 2 Back, 3 Next, 4 Finish.
    void nav(int pIndex) const;
    // The text-file page with pPath, from the data-source page.
    void toTextFilePage(const QString& pPath) const;
    // The set of the text file pPath taken as a user takes it: its page, Next to the check page,
    // Finish; the dialog's result.
    int finishOnTextFile(const QString& pPath) const;
    void screenshot(const QString& pName) const;

    QDialog* form;
};

}  // namespace culdanetest

template <class T>
T* culdanetest::WindowView::control(const char* pName, int pIndex) const
{
    // Control arrays share their name and carry their index in the property "Index".
    for (T* found : form->findChildren<T*>(QString::fromLatin1(pName)))
        if (pIndex < 0 || found->property("Index").toInt() == pIndex)
            return found;
    return nullptr;
}
