/*
 * Tests that numbers typed under a locale with a decimal comma survive the way from text box to
 * parameters to run file and back. The first test goes through SaveControls and LoadControls with
 * a bare Dictionary. The second saves a real run and reads it with the engine's settings reader as
 * well as by loading it again.
 */
#include "shell/ControlBinding.h"

#include "TestText.h"

#include "shelltest/ScopedLocale.h"

#include "objectmodel/Dictionary.h"
#include "objectmodel/Run.h"
#include "objectmodel/RunEnums.h"
#include "runreaders/RunSettingsReader.h"
#include "testruns/SmallRun.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace shell;

namespace {

// The panel owns the box and deletes it. Group and name together form the key "set_gop#Mutation"
// under which the value is stored.
QLineEdit* numberBox(QWidget& panel, const QString& type)
{
    auto* box = new QLineEdit(&panel);
    SetBinding(*box, "set_gop", "Mutation", type);
    return box;
}

}  // namespace

TEST(BoundNumbersTest, TextBoxesOfNumberTypesStoreNumbersReadInTheUsersLocale)
{
    const ScopedLocale locale(commaLocale());
    // Types 2 to 5 store numbers and type 8 keeps its text. Text that is no number, such as "abc",
    // is stored as typed. "0.01" with a point is read as 0.01 too, but comes back with a comma.
    const struct {
        const char* type;
        const char* typed;
        QVariant stored;
        const char* shown;
    } cases[] = {
        {"5", "0,01", 0.01, "0,01"},   {"4", "-1,5E+20", -1.5e20, "-1,5E+20"},
        {"3", " 12 ", 12, "12"},       {"2", "2,5", 2.5, "2,5"},
        {"5", "abc", "abc", "abc"},    {"5", "0.01", 0.01, "0,01"},
        {"8", "0,01", "0,01", "0,01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.typed);
        Dictionary parameters;
        parameters.Init(200, 50);
        QWidget panel;
        numberBox(panel, c.type)->setText(c.typed);
        SaveControls(panel, parameters);
        const Quantity quantity = parameters.GetValue("set_gop#Mutation");
        EXPECT_EQ(quantity.Value, c.stored);
        // QVariant can find an integer and a double equal, as with 12 and 12.0, so the stored type
        // is checked separately.
        EXPECT_EQ(quantity.Value.typeId(), c.stored.typeId());

        // A second, empty panel is loaded, so the text can only come from the stored value.
        QWidget other;
        QLineEdit* shown = numberBox(other, c.type);
        LoadControls(parameters, other);
        EXPECT_EQ(shown->text(), QString::fromLatin1(c.shown));
    }
}

TEST(BoundNumbersTest, ARunEditedUnderACommaLocaleSavesWhatTheEngineReads)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("run.dov");
    const std::shared_ptr<::Run> created = testruns::createSmallRun(path);
    // The run is created and disposed before the locale changes; only the editing, saving and
    // reading happen under the comma.
    created->Dispose(true);
    const ScopedLocale locale(commaLocale());
    {
        auto run = std::make_shared<::Run>();
        ASSERT_TRUE(run->Load(path, false));
        QWidget panel;
        QLineEdit* mutation = numberBox(panel, "5");
        // Sends key presses one by one, as a user's typing would, where the first test sets the
        // text directly.
        QTest::keyClicks(mutation, "0,01");
        SaveControls(panel, *run->Parameters());
        ASSERT_TRUE(run->Save(path, pwAllMinusSetsModels));
        run->Dispose(true);
    }

    // Reads the file without the object model: the value must be 0.01 although the comma locale is
    // still in force.
    platform::RunSettingsReader reader;
    reader.Open(path);
    EXPECT_EQ(reader.GetDouble("set_gop", "Mutation"), 0.01);

    auto reopened = std::make_shared<::Run>();
    ASSERT_TRUE(reopened->Load(path, false));
    QWidget panel;
    QLineEdit* mutation = numberBox(panel, "5");
    LoadControls(*reopened->Parameters(), panel);
    // After the reload the box shows the comma again, so the locale affects only what is displayed
    // and typed.
    EXPECT_EQ(mutation->text(), "0,01");
    reopened->Dispose(true);
}
