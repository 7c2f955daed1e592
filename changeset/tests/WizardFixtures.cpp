/*
 * Makes the runs and data files the wizard's tests change, and works the wizard's window with real
 * clicks and keys. A run starts as a copy of a template, gets its sets by parsing files written
 * just before, and is saved so that tests can compare memory with disk. All files share one
 * folder, so writing a name again replaces the earlier content. The window helpers build on each
 * other and expect the dialog on its data-source page with text files as the source.
 */
#include "WizardFixtures.h"

#include "objectmodel/Run.h"

#include "shell/core/RunSharedFunctions.h"

#include "datasets/IDataSet3.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace culdanetest {

QString Files::write(const QString& pName, const QByteArray& pContent)
{
    const QString path = dir_.filePath(pName);
    QFile file(path);
    // Truncating lets a test rewrite a file under the same name while the wizard is open.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(pContent);
    return path;
}

std::shared_ptr<Run> Files::run(const QString& pName, Kind pKind, bool pTesting, const QByteArray& pLabels)
{
    // The order must follow the enum Kind, whose value is the index: TimeSeries is 2 and takes the
    // third template.
    const char* templates[] = {"templates/FF_1_1000.tpl", "templates/CL_1_1000.tpl", "templates/TS_1_1000.tpl"};
    const QString path = dir_.filePath(pName);
    EXPECT_TRUE(QFile::copy(platform::programFile(QString::fromLatin1(templates[static_cast<int>(pKind)])), path));
    // The copy takes over the template's permissions, and a read-only template would give a run
    // file that cannot be saved.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    auto run = std::make_shared<Run>();
    run->SetPath(path);
    run->Load(path, false);
    // The set must be created before it can parse. The path is recorded separately, as the tests
    // compare it later.
    const auto parse = [&](DataSetEnum type, const QString& file, bool labels = false) {
        run->InitDataSet(type);
        run->GetDataSet(type)->Parse(file, seSpace, labels, type);
        shell::SetParameter(type == dsTrainingSet ? "data#train_Path" : "data#test_Path", file, *run);
    };
    if (pKind == Kind::TimeSeries) {
        QByteArray values;
        for (int i = 0; i < 24; ++i)
            values += QByteArray::number(10 + 1.5 * i) + "\r\n";
        const QString series = write("series.txt", values);
        shell::SetParameter("set_gen#tsEmbeddDim", 3, *run);
        shell::SetParameter("set_gen#tsDelayTime", 1, *run);
        shell::SetParameter("set_gen#tsTestSamples", 0, *run);
        parse(dsTrainingSet, series);
        IDataSet3& training = *run->GetDataSet(dsTrainingSet);
        // The layout is set before FormatDataAs turns the raw column into embedded rows. The
        // testing set, parsed afterwards, stays a single column.
        training.SetProperty("3", "EmbeddingDimension");
        training.SetProperty("0", "TestingSamples");
        training.SetProperty("1", "DelayTime");
        training.FormatDataAs(dtTimeSeries);
        parse(dsTestingSet, series);
    } else {
        const bool classes = pKind == Kind::Classification;
        const bool labels = !pLabels.isEmpty();
        const QByteArray head = labels ? pLabels + "\r\n" : QByteArray();
        parse(dsTrainingSet,
              write("training.txt", head + (classes ? "1 0 1\r\n2 1 0\r\n3 1 1\r\n4 2 0\r\n5 2 1\r\n"
                                                      "6 3 0\r\n7 3 1\r\n8 4 0\r\n9 4 1\r\n10 5 0\r\n"
                                                    : numberRows(10, 3))),
              labels);
        if (pTesting)
            parse(dsTestingSet, write("testing.txt", head + numberRows(5, 3)), labels);
    }
    run->ReadSetsInformation();
    run->Save(path, pwAllMinusSets);
    return run;
}

QByteArray numberRows(int pRows, int pColumns)
{
    QByteArray text;
    for (int r = 0; r < pRows; ++r) {
        // Two rows of three columns read "0 0.1 0.2" and "1 1.1 1.2": the whole part gives the
        // row, the decimal the column.
        for (int c = 0; c < pColumns; ++c)
            text += QByteArray::number(r + c / 10.0) + (c + 1 < pColumns ? " " : "\r\n");
    }
    return text;
}

QString pathParameter(Run& pRun, const char* pKey)
{
    return shell::GetParameter(QString::fromLatin1(pKey), pRun).toString();
}

WindowView::WindowView(QDialog& pForm) : form(&pForm)
{
    form->show();
    QApplication::setActiveWindow(form);
    // Typed keys need an active window, so the constructor waits for it.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
}

void WindowView::nav(int pIndex) const
{
    auto* button = control<QPushButton>("cmdNav", pIndex);
    // A failed assertion leaves only this method; the caller's next steps still run.
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << pIndex;
    QTest::mouseClick(button, Qt::LeftButton);
}

void WindowView::toTextFilePage(const QString& pPath) const
{
    nav(3);
    auto* path = control<QLineEdit>("txtSetPath", 1);
    // The page may open with a saved path, which the typed one would otherwise be added to.
    path->clear();
    QTest::keyClicks(path, pPath);
}

int WindowView::finishOnTextFile(const QString& pPath) const
{
    toTextFilePage(pPath);
    nav(3);
    nav(4);
    return form->result();
}

void WindowView::screenshot(const QString& pName) const
{
    // Saved in the working directory, so the picture outlives the temporary folder.
    EXPECT_TRUE(form->grab().save(QDir::current().filePath(pName)));
}

}  // namespace culdanetest
