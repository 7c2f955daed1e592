/*
 * Switches the JITDebug value on, off and over through the registry object and checks the outcome
 * in the settings store itself. Each test runs on a store inside its own temporary folder, so it
 * starts without any value and leaves none to the next. A switch succeeds only where the key
 * already holds something; otherwise it answers false and writes nothing. Stored values that
 * cannot serve as a switch raise numbered errors.
 */
#include "utilities/RegistryShared.h"

#include "utilities/SettingsStore.h"

#include "TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

const char* const kKey = "Software/Microsoft/Windows Script/Settings";
const char* const kValue = "Software/Microsoft/Windows Script/Settings/JITDebug";

class RegistrySharedTest : public ::testing::Test {
protected:
    // The caller owns the store it gets; used as a temporary, it goes at the end of the statement,
    // and QSettings writes out pending changes when it is destroyed.
    std::unique_ptr<QSettings> store() { return openSettingsStore(ApplicationTitle); }

    SettingsSandbox box;
    const RegistryShared registry{};
};

TEST_F(RegistrySharedTest, SwitchesAValueThatIsOn)
{
    store()->setValue(kValue, 1);
    EXPECT_TRUE(registry.IsJITDebugEnabled());
    EXPECT_TRUE(registry.DisableJITDebugging());
    EXPECT_FALSE(registry.IsJITDebugEnabled());
    EXPECT_EQ(store()->value(kValue).toInt(), 0);
    EXPECT_TRUE(registry.EnableJITDebugging());
    EXPECT_TRUE(registry.IsJITDebugEnabled());
}

TEST_F(RegistrySharedTest, KeyWithoutTheValue)
{
    // QSettings knows a key only through the values below it, so a neighbouring value makes the
    // key exist while JITDebug stays absent. Enabling may then write, but toggling has no state to
    // flip.
    store()->setValue(QString(kKey) + "/JITDebugOther", 5);
    EXPECT_FALSE(registry.IsJITDebugEnabled());
    EXPECT_FALSE(registry.ToggleJITDebugging());  // an absent value reads -1: nothing is written
    EXPECT_FALSE(store()->contains(kValue));
    EXPECT_TRUE(registry.EnableJITDebugging());
    EXPECT_EQ(store()->value(kValue).toInt(), 1);
}

TEST_F(RegistrySharedTest, AbsentKeyIsNeverCreated)
{
    EXPECT_FALSE(registry.IsJITDebugEnabled());
    EXPECT_FALSE(registry.EnableJITDebugging());
    EXPECT_FALSE(registry.DisableJITDebugging());
    EXPECT_FALSE(registry.ToggleJITDebugging());
    EXPECT_TRUE(store()->allKeys().isEmpty());
}

TEST_F(RegistrySharedTest, ToggleFlipsBetweenZeroAndOne)
{
    store()->setValue(kValue, 0);
    EXPECT_TRUE(registry.ToggleJITDebugging());
    EXPECT_EQ(store()->value(kValue).toInt(), 1);
    EXPECT_TRUE(registry.ToggleJITDebugging());
    EXPECT_EQ(store()->value(kValue).toInt(), 0);
}

TEST_F(RegistrySharedTest, ValuesReadFromTheStoreFile)
{
    const QString file = QDir(box.filePath("config")).filePath(QString(ApplicationTitle) + ".ini");
    // writeBytes creates no folders and reports no failure, so the folder has to exist before the
    // file is written.
    QDir().mkpath(box.filePath("config"));
    writeBytes(file, "[Software]\nMicrosoft\\Windows%20Script\\Settings\\JITDebug=1\n");
    EXPECT_TRUE(registry.IsJITDebugEnabled());

    store()->setValue(kValue, "on");
    EXPECT_EQ(errorNumberOf([&] { registry.IsJITDebugEnabled(); }), 13);
    store()->setValue(kValue, 70000);
    EXPECT_EQ(errorNumberOf([&] { registry.IsJITDebugEnabled(); }), 6);
    store()->setValue(kValue, 1.5);
    EXPECT_EQ(errorNumberOf([&] { registry.ToggleJITDebugging(); }), 1001);
}

}  // namespace
