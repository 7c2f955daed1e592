// A run only looked at is no changed run: the sample runs and a converted old run, every node of
// their trees shown, close without the save question and keep their files as they were; what the
// user changes brings the question.
#include "ProgramWindowFixture.h"

#include "OldRunWriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <stdexcept>

namespace {

// Only the opening of the question, so the match holds whatever text follows it.
const QString kSaveQuestion = QStringLiteral("Do you want to save the run ");

// True when at least one message starts with the question, false for an empty list. The match is
// exact, letter case included. Two tests here expect false, which a changed wording would also
// give; WhatTheUserChangesBringsTheSaveQuestion expects true and so shows that the prefix still
// matches.
bool asked(const QStringList& messages)
{
    return std::any_of(messages.begin(), messages.end(), [](const QString& m) { return m.startsWith(kSaveQuestion); });
}

}  // namespace

TEST_F(ProgramWindowTest, RunsOnlyLookedAtCloseWithoutTheSaveQuestionAndKeepTheirFiles)
{
    struct Case {
        QString name;
        std::function<QString()> open;  // opens the run, answers its path
    };
    // Gives back a function, so the copy is made and opened when the loop reaches the case, in
    // that case's own window. The captured name is a bare pointer, which is enough for string
    // literals.
    const auto sample = [this](const char* name) {
        return [this, name] {
            const QString path = sampleCopy(QLatin1String(name));
            window->OpenRunCommand(path);
            return path;
        };
    };
    const Case cases[] = {
        {"Production_01", sample("Production_01")},
        {"Var1_01", sample("Var1_01")},
        {"SI_01", sample("SI_01")},
        {"Cancer1_01", sample("Cancer1_01")},
        {"Sunspots_01", sample("Sunspots_01")},
        {"converted old run",
         [this] {
             const QString old = writeFile("Old.dov", oldruns::writeVersion2(oldruns::OldRun{}));
             const QString converted = dir.filePath("Converted.dov");
             // The file answer has to be ready before OpenRunCommand, as the dialog is asked
             // during that call.
             prompter().chooseFile(converted);
             window->OpenRunCommand(old);
             EXPECT_EQ(prompter().prompts().front().file.title, "Save the converted run as");
             // The converted file is the one compared below, not the old file it was made from.
             return converted;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = c.open();
        ASSERT_TRUE(window->currentRun());
        // Read after opening, so what the conversion writes is part of the starting state; the
        // comparison covers the viewing and the closing.
        const QByteArray before = bytesOf(path);
        EXPECT_EQ(clickEveryNode(), QStringList());
        // From here on the recorded messages are those of the close alone.
        prompter().clearPrompts();
        window->close();
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(asked(prompter().messages()));
        EXPECT_EQ(bytesOf(path), before);
        EXPECT_EQ(window->openRuns().count(), 0);
        EXPECT_TRUE(shell.errors().reports.empty());
        // The closed window is replaced, so the next case starts with a new one.
        makeWindow();
    }
}

TEST_F(ProgramWindowTest, WhatTheUserChangesBringsTheSaveQuestion)
{
    struct Case {
        const char* what;
        const char* field;
        std::function<void(QWidget&)> change;
    };
    const Case cases[] = {
        {"a settings field", "SETTINGS",
         [](QWidget& panel) {
             // Several boxes share this object name and are told apart by their Index property.
             QLineEdit* box = nullptr;
             for (QLineEdit* field : panel.findChildren<QLineEdit*>("txtOpVals"))
                 if (field->property("Index").toInt() == 2)  // the population
                     box = field;
             // A failed assertion leaves only this lambda, not the test: the loop goes on with the
             // checks after the change.
             ASSERT_NE(box, nullptr);
             // With the old text selected, the typed 77 replaces it instead of being added to it;
             // Return then makes the line edit signal that editing is finished.
             box->selectAll();
             QTest::keyClicks(box, "77");
             QTest::keyClick(box, Qt::Key_Return);
         }},
        {"the run panel's chart switch", "RUN",
         [](QWidget& panel) { panel.findChild<QCheckBox*>("chkShowGraph")->click(); }},
        {"the stop condition", "RUN",
         [](QWidget& panel) { panel.findChild<QComboBox*>("cmbStopCondition")->setCurrentIndex(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = sampleCopy("Var1_01");
        window->OpenRunCommand(path);
        QTreeWidgetItem* node = nodeOf(c.field);
        ASSERT_NE(node, nullptr);
        click(node);
        ASSERT_NE(shownPanel(), nullptr);
        c.change(*shownPanel());
        EXPECT_TRUE(window->currentRun()->IsDirty());
        prompter().clearPrompts();
        // Set before the close, which asks while it runs. No lets the window close without saving
        // the change.
        prompter().answer(shell::MsgAnswer::No);
        window->close();
        EXPECT_TRUE(asked(prompter().messages()));
        makeWindow();
    }
}

// The Results panel's views of an evolved and saved run are looked at, not changed: the testing set
// and the training set again, the chart and its choices, the table; Close asks nothing and the file
// stays as it was.
TEST_F(ProgramWindowTest, ChoosingAViewInTheResultsPanelIsNoChange)
{
    for (const char* name : {"Var1_01", "Cancer1_01"}) {
        SCOPED_TRACE(name);
        const QString path = sampleCopy(QLatin1String(name));
        window->OpenRunCommand(path);
        ASSERT_TRUE(window->currentRun());
        evolveCurrentRun(5);
        // Evolving changes the run, so it is saved first: a dirty flag or changed bytes found
        // later can then only come from the looks or the close.
        window->mnuFileSave_Click();
        ASSERT_FALSE(window->currentRun()->IsDirty());
        const QByteArray before = bytesOf(path);
        click(nodeOf(QStringLiteral("RESULTS")));
        QWidget& panel = *shownPanel();
        // Finds one radio button of a group by its Index. It returns a reference and so cannot
        // answer "none"; a missing button throws, which fails the test.
        const auto option = [&](const char* pName, int pIndex) -> QRadioButton& {
            for (QRadioButton* button : panel.findChildren<QRadioButton*>(QLatin1String(pName)))
                if (button->property("Index").toInt() == pIndex)
                    return *button;
            throw std::runtime_error("no option");
        };
        // A click on a disabled button does nothing, and the looks below would then pass without
        // having changed the view.
        ASSERT_TRUE(option("optSet", 2).isEnabled());
        // The order matters: set 2 is chosen before going back to set 1, and mode 1 before mode 0,
        // so the later click of each pair has a view to switch back from.
        const std::function<void()> looks[] = {
            [&] { QTest::mouseClick(&option("optSet", 2), Qt::LeftButton); },
            [&] { QTest::mouseClick(&option("optSet", 1), Qt::LeftButton); },
            [&] { QTest::mouseClick(&option("optMode", 1), Qt::LeftButton); },
            [&] { panel.findChild<QComboBox*>(QStringLiteral("cmbChartType"))->setCurrentIndex(1); },
            [&] { panel.findChild<QComboBox*>(QStringLiteral("cmbResultsToShow"))->setCurrentIndex(2); },
            [&] { QTest::mouseClick(&option("optMode", 0), Qt::LeftButton); },
        };
        for (const auto& look : looks) {
            look();
            // Lets events queued by the look run before the check, so a late change is reported at
            // the look that caused it.
            QCoreApplication::processEvents();
            EXPECT_FALSE(window->currentRun()->IsDirty());
        }
        // Shows that the clicks took effect: the second look chose set 1, and the later ones left
        // it chosen.
        EXPECT_TRUE(option("optSet", 1).isChecked());
        prompter().clearPrompts();
        window->close();
        EXPECT_FALSE(asked(prompter().messages()));
        EXPECT_EQ(bytesOf(path), before);
        EXPECT_TRUE(shell.errors().reports.empty());
        makeWindow();
    }
}
