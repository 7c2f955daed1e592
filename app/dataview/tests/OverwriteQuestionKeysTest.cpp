// The scoring forms' question before an output file is replaced, answered from the keyboard on the
// real box: Return and Escape keep the file byte for byte; only Yes (here by its letter) replaces it.
#include "ScoringFixture.h"

#include "dataview/frmCalcSet.h"
#include "dataview/frmCalcSetDb.h"

#include "odbctest/OdbcSandbox.h"
#include "shell/WidgetPrompter.h"
#include "shelltest/BoxUser.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <string>

using namespace dataview;

namespace {

struct KeyAnswer {
    const char* name;
    Qt::Key key;
    bool replaces;
};

const KeyAnswer KeyAnswers[] = {
    {"Return", Qt::Key_Return, false},
    {"Escape", Qt::Key_Escape, false},
    // The box takes the mnemonic letter of a button as its key.
    {"Y", Qt::Key_Y, true},
};

// What the user had in the output file: not what scoring writes.
const QByteArray Precious = "precious\r\n\x01\xff no line end";

class OverwriteQuestionKeysTest : public ScoringTest {
protected:
    // The text-file form, ready to score the row (1, 2) into precious.txt.
    std::unique_ptr<QDialog> textForm()
    {
        auto form = std::make_unique<frmCalcSet>(shell.context());
        form->Init(run);
        write("input.txt", "1 2\r\n");
        control<QLineEdit>(*form, "txtDataPath").setText(path("input.txt"));
        control<QComboBox>(*form, "cmbSeparator").setCurrentIndex(0);
        return form;
    }

    // The database form, ready to score the record (1, 2) of a table into precious.txt; none
    // without the SQLite ODBC driver.
    std::unique_ptr<QDialog> databaseForm()
    {
        odbctest::OdbcSandbox* sandbox = odbctest::OdbcSandbox::get();
        if (sandbox == nullptr)
            return nullptr;
        sandbox->reset("qeltest", {"CREATE TABLE Rows (A REAL, C REAL)", "INSERT INTO Rows VALUES (1, 2)"});
        auto form = std::make_unique<frmCalcSetDb>(shell.context());
        form->Init(run);
        const auto choose = [&](const char* name, const QString& text) {
            auto& box = control<QComboBox>(*form, name);
            box.setCurrentIndex(box.findText(text));
        };
        choose("cmbDSN", "qeltest");
        choose("cmbTable", "Rows");
        auto& fields = control<QListWidget>(*form, "lstFields", 0);
        while (fields.count() > 0) {
            fields.setCurrentRow(0);
            QTest::mouseClick(&control<QPushButton>(*form, "cmdMoveFields", 0), Qt::LeftButton);
        }
        return form;
    }

    shell::WidgetPrompter real;
};

}  // namespace

// The form is up with the output file chosen; the user clicks Start and answers the question by a
// key. A kept file stays byte for byte and the form waits for another start.
TEST_F(OverwriteQuestionKeysTest, OnlyYesReplacesTheOutputFile)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> open;
        QByteArray scored;  // the output file after Yes: d0 + 2 d1 of (1, 2), no independent variables
    } forms[] = {
        {"text file", [this] { return textForm(); }, "5\r\n"},
        {"database", [this] { return databaseForm(); }, "5\r\n"},
    };
    bool withoutDriver = false;
    shell.prompter().showMessagesBy(&real);
    for (const auto& each : forms) {
        std::unique_ptr<QDialog> form = each.open();
        if (!form) {
            withoutDriver = true;
            continue;
        }
        control<QLineEdit>(*form, "txtOutputPath").setText(path("precious.txt"));
        control<QComboBox>(*form, "cmbSepOut").setCurrentIndex(0);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        for (const KeyAnswer& answer : KeyAnswers) {
            SCOPED_TRACE(std::string(each.name) + " " + answer.name);
            write("precious.txt", Precious);
            shelltest::BoxUser user(shelltest::BoxUser::LetterReading);
            user.press(answer.key);
            QTest::mouseClick(&control<QPushButton>(*form, "cmdStart"), Qt::LeftButton);
            EXPECT_EQ(user.seen(), QStringList{"The output file precious.txt already exists.\n\n"
                                               "Do you want to overwrite it?"});
            EXPECT_EQ(read("precious.txt"), answer.replaces ? each.scored : Precious);
            EXPECT_TRUE(control<QPushButton>(*form, "cmdStart").isEnabled());
        }
    }
    EXPECT_TRUE(shell.errors().reports.empty());
    if (withoutDriver)
        GTEST_SKIP() << "The SQLite ODBC driver (libsqliteodbc) is not installed: the database form was left out.";
}
