// The history question answered from the keyboard: Return and Escape keep the models and the
// stored value; only Yes (here by its letter) lets the history go.
#include "TimeSeriesClicksFixture.h"

#include <string>

using namespace config::opvals;

namespace {

struct KeyAnswer {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool historyGoes;
};

const KeyAnswer KeyAnswers[] = {
    {"Return", Qt::Key_Return, Qt::NoModifier, false},
    {"Escape", Qt::Key_Escape, Qt::NoModifier, false},
    // The box takes the mnemonic letter of a button as its key.
    {"Y", Qt::Key_Y, Qt::NoModifier, true},
};

// A field whose step asks the history question, on an evolved run.
struct AskingField {
    const char* run;
    int field;
    const char* question;
};

const AskingField AskingFields[] = {
    {"Var1_01", Head, "If you change the Head Size all the"},
    {"Sunspots_01", DelayTime, "If you change the Delay Time all the"},
};

class HistoryQuestionKeysTest : public TimeSeriesClicksTest {
protected:
    int storedNumber(int pField)
    {
        return static_cast<int>(parameter(config::FieldKey(*config::FindSettingsField(u"txtOpVals", pField))));
    }
};

}  // namespace

// One click on the field's up arrow asks; the answer is a key. A step kept by the answer never
// waits to be laid out.
TEST_F(HistoryQuestionKeysTest, OnlyYesCostsTheHistory)
{
    for (const AskingField& asking : AskingFields) {
        for (const KeyAnswer& answer : KeyAnswers) {
            SCOPED_TRACE(std::string(asking.run) + " " + answer.name);
            openSettings(QLatin1String(asking.run));
            evolveCurrentRun(3);
            showSettings();
            const int evolved = models();
            const int before = storedNumber(asking.field);
            user->clear();
            user->press(answer.key, answer.modifiers);
            clickArrow(asking.field);
            settle();
            ASSERT_EQ(user->seen().size(), 1) << user->seen().join(u'|').toStdString();
            EXPECT_TRUE(user->seen()[0].startsWith(QLatin1String(asking.question))) << user->seen()[0].toStdString();
            EXPECT_EQ(models(), answer.historyGoes ? 0 : evolved);
            EXPECT_EQ(storedNumber(asking.field), answer.historyGoes ? before + 1 : before);
            EXPECT_EQ(box(asking.field).text(), QString::number(storedNumber(asking.field)));
            prompter().showMessagesBy(nullptr);
            closeCurrentRun();
        }
    }
}
