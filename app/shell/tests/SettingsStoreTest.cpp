/*
 * Checks how the program's settings are kept: defaults for what was never written, values stored
 * as text and read back as numbers or booleans, and writes that the file system refuses. Each test
 * that uses a store first makes a SettingsFolder, which has to outlive the store. The failure
 * tests attach a recording error handler, take away write permission and then look at the reports,
 * the file and the value the store still gives.
 */
#include "shell/core/SettingsStore.h"

#include "filetest/UserWithoutRoot.h"
#include "shelltest/ShellTestContext.h"

#include "filetest/FileSizeLimit.h"
#include "utilities/SettingsStore.h"

#include "TestText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>

using shell::SettingsStore;
namespace settings = shell::settings;

namespace {

// An unreadable file gives a marker text, so that it is not mistaken for an empty one.
QByteArray bytesOf(const QString& pPath)
{
    QFile file(pPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

}  // namespace

// The expected values are the stored texts, not numbers or flags: a switch may default to "1" or
// to "True", depending on the key.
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
    // Runs after the reads above on purpose: reading a default must not store it.
    for (const shell::SettingKey& key : settings::All)
        EXPECT_FALSE(store.contains(key)) << key.key;
}

TEST(SettingsStoreTest, ValuesAreStoredAsText)
{
    shelltest::SettingsFolder folder;
    {
        // The inner scope destroys this store before the second one is made, so what is read below
        // has to come from what was saved.
        SettingsStore store;
        store.writeNumber(settings::MainLeft, 1234);
        store.writeNumber(settings::Splitter, 2310.5);
        store.writeBool(settings::ToolBar, false);
        // The comma must come back as part of one text and not split the value into a list.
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
    // Reading by section and key names reaches the same entry as the key constant; the last
    // argument is returned only when the entry is missing, as for "Other".
    EXPECT_EQ(store.read("Folders", "DOVPATH", "x"), "/home/a,b/x.dov");
    EXPECT_EQ(store.read("Folders", "Other", "x"), "x");
}

// An empty optional means that the text is not of that kind, which differs from false or 0. Blanks
// around a number are ignored and any number other than 0 counts as true, so " 12.5 " gives true
// and 12.5, while "True" is a flag but no number.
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

// A settings file that its owner protected is kept as it is: each write goes on (the store reads
// the value back) and the failure is reported once, naming the file and the cause, until a write
// reaches the file again. A file that may be written keeps its mode.
TEST(SettingsStoreTest, AReadOnlyFileIsKeptAndItsFailureReportedOnce)
{
    // Permission bits do not hold root back, so the refusals below can be seen only as an ordinary
    // user. A true result ends the test at this point.
    if (filetest::ranAsUserWithoutRoot())
        return;
    shelltest::SettingsFolder folder;
    const QString path = openSettingsStore(QString::fromLatin1(ApplicationTitle))->fileName();
    SettingsStore store;
    shelltest::RecordingErrorHandler errors;
    store.setErrorHandler(&errors);
    // This first write creates the file; without it there would be nothing to set permissions on.
    store.write(settings::DOVPATH, "/runs/a.dov");
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path, readOnly));
    const QByteArray before = bytesOf(path);
    // The folder's names are compared as well as the bytes, so that a temporary file left by a
    // refused write is noticed.
    const QStringList names = filetest::namesIn(QFileInfo(path).absolutePath());

    // Two refused writes with different keys, yet one report is expected: the failure is counted
    // for the file, not for each key.
    store.write(settings::DOVPATH, "/runs/b.dov");
    store.writeBool(settings::ToolBar, false);
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_EQ(filetest::namesIn(QFileInfo(path).absolutePath()), names);
    EXPECT_EQ(store.read(settings::DOVPATH), "/runs/b.dov");
    ASSERT_EQ(errors.reports.size(), 1u);
    EXPECT_EQ(errors.reports[0].number, 70);
    EXPECT_EQ(errors.reports[0].description, path + " is read-only: you may not change it.");

    const QFile::Permissions writable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, writable));
    // This write also carries the ToolBar value refused earlier: a new store, which knows only the
    // saved state, reads "False" for it below.
    store.write(settings::DOVPATH, "/runs/c.dov");
    EXPECT_EQ(SettingsStore().read(settings::DOVPATH), "/runs/c.dov");
    EXPECT_EQ(SettingsStore().read(settings::ToolBar), "False");
    // The mask keeps the owner, group and other bits and drops 0x0700, the bits Qt reports for the
    // current user. What remains must be 0x6040: owner read and write, group read.
    EXPECT_EQ(QFile::permissions(path) & QFile::Permissions(0x7077), writable);
    EXPECT_EQ(errors.reports.size(), 1u);

    // The successful write ended the silence, so the next refusal is reported again and the count
    // goes from 1 to 2.
    ASSERT_TRUE(QFile::setPermissions(path, readOnly));
    store.write(settings::DOVPATH, "/runs/d.dov");
    EXPECT_EQ(errors.reports.size(), 2u);
}

// A settings file that cannot be made, in a folder the user may not write, is reported with the
// cause the system gave.
TEST(SettingsStoreTest, AFileInAReadOnlyFolderIsReportedWithItsCause)
{
    if (filetest::ranAsUserWithoutRoot())
        return;
    shelltest::SettingsFolder folder;
    const QString path = openSettingsStore(QString::fromLatin1(ApplicationTitle))->fileName();
    const QString configFolder = QFileInfo(path).absolutePath();
    // No write has gone through yet, so the folder may not exist and is made before its
    // permissions are set.
    ASSERT_TRUE(QDir().mkpath(configFolder));
    // Without the write bit no file can be created in the folder; the execute bit is kept so that
    // paths inside it can still be looked up.
    ASSERT_TRUE(QFile::setPermissions(configFolder, QFile::ReadOwner | QFile::ExeOwner));
    // Runs on every way out, a failed assertion included, and before the SettingsFolder declared
    // earlier is destroyed, so the folder can be written again by then.
    const auto writable = qScopeGuard(
        [&] { QFile::setPermissions(configFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    SettingsStore store;
    shelltest::RecordingErrorHandler errors;
    store.setErrorHandler(&errors);
    store.write(settings::DOVPATH, "/runs/a.dov");
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_EQ(errors.reports.size(), 1u);
    // Here the cause comes first and the path after it, the reverse of the read-only message.
    EXPECT_EQ(errors.reports[0].description, "Permission denied: " + path);
}
