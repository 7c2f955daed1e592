#include "shell/core/SettingsStore.h"

#include "shelltest/ShellTestContext.h"

#include "TestText.h"

#include <gtest/gtest.h>

#include <QSettings>

using shell::SettingsStore;
namespace settings = shell::settings;

TEST(SettingsStoreTest, AnEmptyStoreGivesEveryDefault)
{
    shelltest::SettingsFolder folder;
    const SettingsStore store;
    const struct {
        shell::SettingKey key;
        const char* value;
    } cases[] = {
        {settings::MainLeft, "1000"},          {settings::MainTop, "1000"},
        {settings::MainWidth, "9000"},         {settings::MainHeight, "7000"},
        {settings::Splitter, "2310"},          {settings::Warnings, "1"},
        {settings::PreviousJITValue, ""},      {settings::StatusBar, "True"},
        {settings::ToolBar, "True"},           {settings::DOVPATH, ""},
        {settings::DOVPATHFOLDER, ""},         {settings::Mru, "<mru/>"},
        {settings::ResultsMode, "TABLE0"},     {settings::CalculationDataPath, ""},
        {settings::CalculationSeparator, "0"}, {settings::CalculationUseLabels, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store.read(c.key), c.value) << c.key.section << "/" << c.key.key;
    for (const shell::SettingKey& key : settings::All)
        EXPECT_FALSE(store.contains(key)) << key.key;
}

TEST(SettingsStoreTest, ValuesAreStoredAsText)
{
    shelltest::SettingsFolder folder;
    {
        SettingsStore store;
        store.writeNumber(settings::MainLeft, 1234);
        store.writeNumber(settings::Splitter, 2310.5);
        store.writeBool(settings::ToolBar, false);
        store.write(settings::DOVPATH, "/home/a,b/x.dov");
    }
    // A second store on the same folder, as the next start of the program.
    const SettingsStore store;
    EXPECT_EQ(store.read(settings::MainLeft), "1234");
    EXPECT_EQ(store.read(settings::Splitter), "2310.5");
    EXPECT_EQ(store.read(settings::ToolBar), "False");
    EXPECT_EQ(store.read(settings::DOVPATH), "/home/a,b/x.dov");
    EXPECT_EQ(store.readBool(settings::ToolBar), false);
    EXPECT_EQ(store.readNumber(settings::MainLeft), 1234.0);
    EXPECT_EQ(store.read("Folders", "DOVPATH", "x"), "/home/a,b/x.dov");
    EXPECT_EQ(store.read("Folders", "Other", "x"), "x");
}

TEST(SettingsStoreTest, TextsReadAsBooleansAndNumbers)
{
    const struct {
        const char* text;
        std::optional<bool> flag;
        std::optional<double> number;
    } cases[] = {
        {"True", true, std::nullopt},
        {"false", false, std::nullopt},
        {"1", true, 1.0},
        {"0", false, 0.0},
        {" 12.5 ", true, 12.5},
        {"abc", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettingsStore::parseBool(c.text), c.flag) << c.text;
        EXPECT_EQ(SettingsStore::parseNumber(c.text), c.number) << c.text;
    }
}
