// A run file whose settings lie outside the ranges the settings panel keeps (saved by an older
// build, or made elsewhere): Evolve names each with its range and starts nothing, and the run
// evolves once they are changed on the settings panel.
#include "ProgramWindowFixture.h"

#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include "datasets/LocaleNumber.h"
#include "objectmodel/Models.h"
#include "utilities/DictionaryRecords.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using shell::MsgAnswer;
using shell::MsgIcon;

namespace {

class OutOfRangeSettingsTest : public ProgramWindowTest {
protected:
    // The element of a control array of the shown panel, by its index property.
    template <typename T>
    T* indexed(const char* name, const char* property, int index)
    {
        QWidget* panel = shownPanel();
        if (panel == nullptr)
            return nullptr;
        for (T* control : panel->findChildren<T*>(QLatin1String(name)))
            if (control->property(property).toInt() == index)
                return control;
        return nullptr;
    }

    QPushButton* evolve() { return indexed<QPushButton>("cmdResAction", "index", 0); }

    // Types over the box's text as the user does, the whole text selected first.
    static void typeOver(QLineEdit& box, const QString& text)
    {
        box.setFocus();
        box.selectAll();
        QTest::keyClicks(&box, text);
    }
};

}  // namespace

TEST_F(OutOfRangeSettingsTest, EvolveNamesEachWithItsRangeAndRunsOnceTheyAreChanged)
{
    const QString path = dir.filePath(QStringLiteral("older.dov"));
    {
        const std::shared_ptr<::Run> written = testruns::createSmallRun(path, {.constants = true});
        putValue(*written, "set_ncs", "NCmutation", 1.5, vbDouble);
        putValue(*written, "set_gen", "Head", 0, vbLong);
        written->Save(path, pwParameters);
        written->Dispose(true);
    }
    window->OpenRunCommand(path);
    click(nodeOf("RUN"));
    shownPanel()->findChild<QComboBox*>(QStringLiteral("cmbStopCondition"))->setCurrentIndex(0);
    shownPanel()->findChild<QLineEdit*>(QStringLiteral("txtStopValue"))->setText(QStringLiteral("20"));
    prompter().clearPrompts();

    prompter().answer(MsgAnswer::OK);
    evolve()->click();

    ASSERT_EQ(prompter().prompts().size(), 1u);
    EXPECT_EQ(prompter().prompts()[0].message.text,
              QStringLiteral("Wrong settings.\r\n\r\n"
                             "Head Size is 0; it must be between 1 and 256.\r\n"
                             "RNC Mutation is 1.5; it must be between 0 and 1.\r\n\r\n"
                             "Please change them on the Settings panel."));
    EXPECT_EQ(prompter().prompts()[0].message.icon, MsgIcon::Exclamation);
    const std::shared_ptr<::Run> run = window->currentRun();
    EXPECT_EQ(run->RunModels()->count(), 0);
    EXPECT_FALSE(window->evolving());
    EXPECT_TRUE(window->tvTreeView().isEnabled());
    EXPECT_TRUE(evolve()->isEnabled());
    EXPECT_EQ(shell.errors().reports.size(), 0u);

    // Changed on the settings panel, the values reach the run and the run evolves.
    prompter().clearPrompts();
    click(nodeOf("SETTINGS"));
    QLineEdit* head = indexed<QLineEdit>("txtOpVals", "Index", 1);
    QLineEdit* rncMutation = indexed<QLineEdit>("txtNCGeneOps", "Index", 0);
    ASSERT_NE(head, nullptr);
    ASSERT_NE(rncMutation, nullptr);
    // The boxes show what the run stores, as Evolve named it, and opening the panel stores nothing.
    EXPECT_EQ(head->text(), QStringLiteral("0"));
    EXPECT_EQ(rncMutation->text(), LocaleNumber().write(1.5));
    EXPECT_EQ(valueOf(*run, QStringLiteral("set_gen#Head")).toInt(), 0);
    typeOver(*head, QStringLiteral("6"));
    typeOver(*rncMutation, QStringLiteral("0.01"));
    click(nodeOf("RUN"));

    evolve()->click();

    EXPECT_EQ(prompter().messages(), QStringList());
    EXPECT_GT(run->RunModels()->count(), 0);
    EXPECT_FALSE(window->evolving());
    EXPECT_TRUE(evolve()->isEnabled());
    EXPECT_EQ(shell.errors().reports.size(), 0u);
}
