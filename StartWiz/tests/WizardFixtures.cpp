/*
 * Builds the surroundings a wizard test runs in and then works the window through its real
 * controls. A test first redirects SOLVENAR_HOME to a temporary folder and fills it with
 * templates, which are copied from a cache of run files made once per process. Only then does it
 * open the window, which is constructed, loaded, initialised, shown and activated in that order.
 * From there the helpers find controls by name and send mouse and key events, with GoogleTest
 * assertions inside the helpers reporting a control that is missing or disabled. Those assertions
 * end the helper, not the calling test.
 */
#include "WizardFixtures.h"

#include "wizardshared/ControlArray.h"

#include "objectmodel/Dictionary.h"
#include "objectmodel/FunctionSet.h"
#include "objectmodel/Run.h"

#include "platform/AppXml.h"
#include "platform/Database.h"
#include "platform/ProgramFolder.h"
#include "platform/RunFileSchema.h"
#include "platform/TextFile.h"

#include "testruns/SmallRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace wizardtest {

namespace {

// A file that cannot be read gives an empty string here and not an error, so the fault would only
// show later, in the contents of the template.
QString testData(const char* name)
{
    return platform::readTextFile(testruns::testDataFile(name)).value_or(QString());
}

// The order matters: the empty run file is created first, the run is filled and saved into it, and
// the run lets go of the file before it is opened again for the description.
void makeTemplate(const QString& path, const QString& description)
{
    platform::createEmptyRunFile(path, platform::runFilePassword());
    Run run;
    dynamic_cast<Dictionary&>(*run.Parameters()).FromXml(testData("parameters.xml"));
    pugi::xml_document functions;
    functions.load_string(testData("functions.xml").toUtf8().constData());
    run.FunctionSet()->Init(functions);
    run.SetPath(path);
    run.Save(path, pwAllMinusSetsModels);
    run.Disconnect(0);
    // Tests for null and not for empty: a null description makes a category template without a
    // row, while an empty one still gets its row.
    if (!description.isNull()) {
        platform::Database db = platform::Database::openRunFile(path);
        db.execute("INSERT INTO TemplateInfo (\"description\") VALUES (?)", {description});
    }
}

// Run files take a while to make (their key is derived anew at every opening): each kind of
// template is made once per test program and copied from there.
void copyTemplate(const QString& path, const QString& description)
{
    // Both statics last until the program ends, so the cached files outlive every ProgramFolder
    // that copies from them.
    static QTemporaryDir made;
    static QHash<QString, QString> files;
    // Category templates share one cache entry under this text, which therefore must not be used
    // as a description.
    const QString key = description.isNull() ? QStringLiteral("<run template>") : description;
    if (!files.contains(key)) {
        const QString file = made.filePath(QStringLiteral("template%1.tpl").arg(files.size()));
        makeTemplate(file, description);
        files.insert(key, file);
    }
    // QFile::copy does not overwrite, so adding the same name twice to one folder fails here.
    ASSERT_TRUE(QFile::copy(files.value(key), path));
}

}  // namespace

// The old value is saved first, and app.xml is copied while that value is still in force; after
// the switch the program folder is the new, still incomplete one.
ProgramFolder::ProgramFolder() : oldHome_(qgetenv("SOLVENAR_HOME"))
{
    QFile::copy(platform::programFile("app.xml"), dir_.filePath("app.xml"));
    QDir(dir_.path()).mkdir("templates");
    qputenv("SOLVENAR_HOME", dir_.path().toLocal8Bit());
}

// The variable is put back before the temporary folder is removed with its member. Objects that
// overlap must be destroyed in reverse order, or an outdated value is restored.
ProgramFolder::~ProgramFolder()
{
    qputenv("SOLVENAR_HOME", oldHome_);
}

QString ProgramFolder::templatesFolder() const
{
    return dir_.filePath("templates");
}

void ProgramFolder::addRunTemplate(const QString& pName)
{
    copyTemplate(QDir(templatesFolder()).filePath(pName), QString());
}

// A null description is turned into an empty one, as null would make copyTemplate produce a
// category template.
void ProgramFolder::addComplexityTemplate(const QString& pName, const QString& pDescription)
{
    copyTemplate(QDir(templatesFolder()).filePath(pName), pDescription.isNull() ? QStringLiteral("") : pDescription);
}

void ProgramFolder::addEmptyFile(const QString& pName)
{
    QFile file(QDir(templatesFolder()).filePath(pName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

void ProgramFolder::addStandardTemplates()
{
    addRunTemplate("FF_1_1000.tpl");
    addRunTemplate("CL_1_1000.tpl");
    for (int category = 0; category < 2; ++category)
        addComplexityTemplate(QStringLiteral("%1RunTemplate1.tpl").arg(category),
                              QStringLiteral("Complexity 1 of category %1.").arg(category));
}

// EXPECT is used because ASSERT cannot stand in a function that returns a value. The file closes
// on return, so its content is complete when the caller gets the path.
QString DataFiles::write(const QString& pName, const QByteArray& pContent)
{
    const QString path = dir_.filePath(pName);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(pContent);
    return path;
}

// With three columns and a space, row 2 is "2 2.1 5": 2 + 0/10, 2 + 1/10 and the default dependent
// value 2 * 2 + 1. A single column leaves just the dependent value.
QByteArray numberRows(int pRows, int pColumns, char pSeparator, const std::function<QByteArray(int)>& pDependent)
{
    QByteArray text;
    for (int r = 0; r < pRows; ++r) {
        for (int c = 0; c + 1 < pColumns; ++c)
            text += QByteArray::number(r + c / 10.0) + pSeparator;
        text += (pDependent ? pDependent(r) : QByteArray::number(2 * r + 1)) + "\r\n";
    }
    return text;
}

// The form is built on the shell's prompter, so the shell member has to stay declared before it.
WizardWindowParts::WizardWindowParts(const std::function<void()>& pBeforeLoad)
    : owned(std::make_unique<Brevant::frmWizard>(shell.prompter()))
{
    if (pBeforeLoad)
        pBeforeLoad();
    owned->Load();
    owned->Init(nullptr, &shell.errors());
}

// Waits until the window is active, because keyboard focus, and with it focusName(), depends on
// that. A dialog of another type throws std::bad_cast.
WizardWindowView::WizardWindowView(QDialog& pForm) : form(&dynamic_cast<Brevant::frmWizard&>(pForm))
{
    form->show();
    QApplication::setActiveWindow(form);
    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
}

void WizardWindowView::nav(int pIndex) const
{
    click(control<QPushButton>("cmdNav", pIndex));
}

void WizardWindowView::click(QAbstractButton* pButton) const
{
    ASSERT_NE(pButton, nullptr);
    ASSERT_TRUE(pButton->isEnabled()) << pButton->objectName().toStdString();
    if (!pButton->isCheckable()) {
        QTest::mouseClick(pButton, Qt::LeftButton);
        return;
    }
    // Check boxes and option buttons take clicks on their indicator and caption only.
    const bool wasChecked = pButton->isChecked();
    // Aims at the left edge, at most 8 pixels in and at half height, where the indicator sits: a
    // box 100 wide is hit at 8, one 10 wide at 5.
    QTest::mouseClick(pButton, Qt::LeftButton, {}, QPoint(std::min(8, pButton->width() / 2), pButton->height() / 2));
    // A check box must change state, which proves the click landed. An option button is exempt,
    // since clicking the chosen one leaves it chosen.
    EXPECT_TRUE(pButton->isChecked() != wasChecked || qobject_cast<QRadioButton*>(pButton) != nullptr)
        << pButton->objectName().toStdString();
}

// A negative index means a single control, any other an element of a control array. The old text
// is cleared first, so the typed keys replace it.
void WizardWindowView::type(const char* pControl, const QString& pText, int pIndex) const
{
    QLineEdit* edit = pIndex < 0 ? control<QLineEdit>(pControl) : control<QLineEdit>(pControl, pIndex);
    ASSERT_NE(edit, nullptr);
    edit->clear();
    QTest::keyClicks(edit, pText);
}

// May start on the introduction or on the run-name step; from any other step the controls used
// here are not the ones on show. The final assertion catches a step that refused to let go.
void WizardWindowView::toTextFileStep(const QString& pName, int pCategory) const
{
    if (form->CurrentStep() == Brevant::StepIntroduction)
        nav(3);
    type("txtRunName", pName);
    control<QComboBox>("cmbCategoria")->setCurrentIndex(pCategory);
    nav(3);
    nav(3);
    ASSERT_EQ(form->CurrentStep(), Brevant::StepTextFile);
}

void WizardWindowView::setTextFile(int pSet, const QString& pPath, int pSeparator, bool pLabels) const
{
    type("txtSetPath", pPath, pSet);
    control<QComboBox>("cmbSeparator", pSet)->setCurrentIndex(pSeparator);
    control<QCheckBox>("chkLabels", pSet)->setChecked(pLabels);
}

void WizardWindowView::useTestingSet() const
{
    // Clicks only when the box is clear, as a second click would untick it again.
    auto* box = control<QCheckBox>("chkTxtUseTestSet");
    if (!box->isChecked())
        click(box);
}

QString WizardWindowView::focusName() const
{
    const QWidget* focused = QApplication::focusWidget();
    return focused != nullptr ? focused->objectName() : QString();
}

void WizardWindowView::screenshot(const QString& pName) const
{
    EXPECT_TRUE(form->grab().save(QDir::current().filePath(pName)));
}

}  // namespace wizardtest
