#pragma once

#include "shell/TreeView.h"
#include "shell/WdWebBrowser.h"
#include "shell/frmMain.h"

#include "shelltest/ShellTestContext.h"

#include "testruns/SmallRun.h"

#include "objectmodel/Run.h"

#include "TestText.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>

#include <memory>

// A main window over a test's own shell context, with run files made in a folder of the test.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { makeWindow(); }

    void makeWindow()
    {
        window = std::make_unique<shell::frmMain>(shell.context(), components);
        window->Init();
        window->PostInitResise();
        window->show();
    }

    // A closed run file named "sum of two" in the test folder.
    QString runFile(const QString& name)
    {
        const QString path = dir.filePath(name);
        testruns::createSmallRun(path)->Dispose(true);
        return path;
    }

    // A file of the test folder with these bytes.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The file's bytes; none when it cannot be read.
    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString statusPanel(int index) const
    {
        return window->findChild<QLabel*>(QStringLiteral("Panel%1").arg(index))->text();
    }

    QString panelTitle() const
    {
        for (QLabel* label : window->findChildren<QLabel*>("lblTitle"))
            if (label->property("Index").toInt() == 1)
                return label->text();
        return {};
    }

    shelltest::ScriptedPrompter& prompter() { return shell.prompter(); }

    // Marks the current run changed, as an edit in a panel does.
    void changeCurrentRun(const QString& newName)
    {
        window->currentRun()->SetName(newName);
        window->currentRun()->SetIsDirty(true);
    }

    shelltest::ShellTestContext shell;
    // What the window is made with; placeholders for every panel unless a test says otherwise.
    shell::Components components;
    QTemporaryDir dir;
    std::unique_ptr<shell::frmMain> window;
};

// The window with the start page as ctlMain, the other panels placeholders.
class StartPageWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        components.panels[shell::PanelKind::WdWebBrowser] =
            [](const shell::PanelSetup& setup) -> std::unique_ptr<QWidget> {
            return std::make_unique<shell::WdWebBrowser>(setup.context, setup.host);
        };
        MainWindowTest::SetUp();
    }
};
