/*
 * Checks the list of recently used runs: how changes renumber it, how it is stored as XML under
 * settings::Mru, and how it is shown as a menu and as HTML. Rank 0 is the newest item and menu
 * entry n is rank n - 1, while the stored form runs from the oldest to the newest. The fixture
 * writes a stored list first and then calls Init, which reads it; each change is then checked by
 * reading the store back. Linked menus and start pages are replaced by recorders that keep what
 * they are told.
 */
#include "shell/core/MRUManagement.h"
#include "shell/core/IStartPage.h"
#include "shell/core/SettingsKeys.h"
#include "shell/core/SettingsStore.h"

#include "shelltest/ShellTestContext.h"

#include "testruns/ErrorMatchers.h"

#include "TestText.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using shell::MRUManagement;
using shell::MRUMenuEntry;
using shell::SettingsStore;
namespace settings = shell::settings;

namespace {

// One stored item. The rank is kept as text, so that a test can write lists with gaps in their
// ranks.
struct MRUItem {
    const char* name;
    const char* pos;
    const char* path;
};

// The stored form of a list, items oldest first.
QString stored(const std::vector<MRUItem>& items)
{
    // An empty list is stored as a self-closed element, the same text to which an unreadable list
    // is reset.
    if (items.empty())
        return QStringLiteral("<mru/>");
    QString xml = QStringLiteral("<mru>");
    // The values go in without escaping, so the items given here must hold no "<", "&" or double
    // quote. An apostrophe does no harm inside the double-quoted attributes.
    for (const MRUItem& item : items)
        xml += QStringLiteral("<item name=\"%1\" pos=\"%2\">%3</item>").arg(item.name, item.pos, item.path);
    return xml + QStringLiteral("</mru>");
}

// A full list for the maximum of four. Item "a" with rank 0 is the newest and "d" the next to
// leave.
const std::vector<MRUItem> kFour = {
    {"d", "3", "/r/d.dov"}, {"c", "2", "/r/c.dov"}, {"b", "1", "/r/b.dov"}, {"a", "0", "/r/a.dov"}};

// Keeps the entries of the latest update and counts the updates, so that a test can also show that
// none came.
class RecordingMenu final : public shell::IMRUMenu {
public:
    void SetMRUMenuEntries(const std::vector<MRUMenuEntry>& pEntries) override
    {
        entries = pEntries;
        ++calls;
    }
    std::vector<MRUMenuEntry> entries;
    int calls = 0;
};

class CountingStartPage final : public shell::IStartPage {
public:
    void UpdateMRU() override { ++calls; }
    int calls = 0;
};

class MRUManagementTest : public ::testing::Test {
protected:
    // A list of at most four over a store that holds pStored.
    MRUManagement& listOf(const QString& pStored)
    {
        // The store has to be filled before Init, which reads the list from it and may rewrite it.
        // Calling listOf again replaces the list, which lets a loop reuse the one mru object.
        store.write(settings::Mru, pStored);
        mru.Init(4);
        return mru;
    }
    QString storedNow() const { return store.read(settings::Mru); }

    shelltest::SettingsFolder folder;
    // Must stay declared before mru, whose initialiser takes it: members are built in the order of
    // their declaration and destroyed in reverse.
    SettingsStore store;
    MRUManagement mru{store};
};

}  // namespace

TEST_F(MRUManagementTest, ChangesKeepTheRanksAndTheMaximum)
{
    // The whole stored text is compared, so each case checks the order of the items and their
    // ranks as well as their names and paths.
    const struct {
        const char* what;
        std::vector<MRUItem> before;
        std::function<void(MRUManagement&)> change;
        std::vector<MRUItem> after;
    } cases[] = {
        {"a fifth run goes first and the oldest leaves",
         kFour,
         [](MRUManagement& m) { m.Add("e", "/r/e.dov"); },
         {{"c", "3", "/r/c.dov"}, {"b", "2", "/r/b.dov"}, {"a", "1", "/r/a.dov"}, {"e", "0", "/r/e.dov"}}},
        {"a listed run moves first without a copy",
         kFour,
         [](MRUManagement& m) { m.Add("c", "/r/c.dov"); },
         {{"d", "3", "/r/d.dov"}, {"b", "2", "/r/b.dov"}, {"a", "1", "/r/a.dov"}, {"c", "0", "/r/c.dov"}}},
        {"the same name with another path is another run",
         {{"a", "0", "/r/a.dov"}},
         [](MRUManagement& m) { m.Add("a", "/s/a.dov"); },
         {{"a", "1", "/r/a.dov"}, {"a", "0", "/s/a.dov"}}},
        {"the same path under another name is another run",
         {{"a", "0", "/r/a.dov"}},
         [](MRUManagement& m) { m.Add("b", "/r/a.dov"); },
         {{"a", "1", "/r/a.dov"}, {"b", "0", "/r/a.dov"}}},
        {"menu entry 2 is rank 1",
         kFour,
         [](MRUManagement& m) { m.RemoveByMenuIndex(2); },
         {{"d", "2", "/r/d.dov"}, {"c", "1", "/r/c.dov"}, {"a", "0", "/r/a.dov"}}},
        {"a path listed under two names leaves twice",
         {{"x", "2", "/r/a.dov"}, {"b", "1", "/r/b.dov"}, {"a", "0", "/r/a.dov"}},
         [](MRUManagement& m) { m.RemoveByValue("/r/a.dov"); },
         {{"b", "0", "/r/b.dov"}}},
        {"Remove takes the first of a name",
         {{"a", "1", "/r/1.dov"}, {"a", "0", "/r/2.dov"}},
         [](MRUManagement& m) { m.Remove("a"); },
         {{"a", "0", "/r/2.dov"}}},
        {"names and paths with quotes are plain text",
         {{"O'Brien", "0", "/r/it's.dov"}},
         [](MRUManagement& m) {
             // SetValue changes the path in place, and Add must then find the same name and path
             // again. If the quotes disturbed either search, the result would be an error or a
             // second item.
             m.SetValue("O'Brien", "/r/its.dov");
             m.Add("O'Brien", "/r/its.dov");
         },
         {{"O'Brien", "0", "/r/its.dov"}}},
        {"a gap is closed by the next change",
         {{"a", "3", "/r/a.dov"}, {"b", "1", "/r/b.dov"}, {"c", "0", "/r/c.dov"}},
         [](MRUManagement& m) { m.Add("c", "/r/c.dov"); },
         {{"a", "2", "/r/a.dov"}, {"b", "1", "/r/b.dov"}, {"c", "0", "/r/c.dov"}}},
    };
    for (const auto& c : cases) {
        listOf(stored(c.before));
        c.change(mru);
        EXPECT_EQ(storedNow(), stored(c.after)) << c.what;
    }
}

TEST_F(MRUManagementTest, ARemovalThatFindsNothingLeavesTheStoreAlone)
{
    // The single quotes matter: a list that the program writes has double quotes, so any
    // rewriting, even of an unchanged list, would show in the comparison below.
    const QString odd = QStringLiteral("<mru><item name='a' pos='0'>/r/a.dov</item></mru>");
    listOf(odd);
    mru.Remove("nobody");
    mru.RemoveByMenuIndex(3);
    EXPECT_EQ(storedNow(), odd);
    EXPECT_EQ(mru.GetValue("a"), "/r/a.dov");
}

TEST_F(MRUManagementTest, ItemsAreReadInRankOrderUpToAGap)
{
    RecordingMenu menu;
    // Rank 2 is missing. Reading goes 0, 1 and stops there, so "a" with rank 3 appears neither in
    // the menu nor in the HTML.
    listOf(stored({{"a", "3", "/r/a.dov"}, {"b", "1", "/r/b.dov"}, {"c", "0", "/r/c.dov"}}));
    mru.LinkToMenu(&menu, false);
    // The entries are there without any change to the list: linking fills the menu at once.
    EXPECT_EQ(menu.entries, (std::vector<MRUMenuEntry>{{"&1 /r/c.dov", "/r/c.dov"}, {"&2 /r/b.dov", "/r/b.dov"}}));
    EXPECT_EQ(mru.ToHTML().count("<a href"), 2);

    listOf(stored({}));
    mru.LinkToMenu(&menu, false);
    EXPECT_TRUE(menu.entries.empty());
    EXPECT_EQ(mru.ToHTML(), "");
}

TEST_F(MRUManagementTest, GetNextNeedsAReset)
{
    MRUManagement fresh(store);
    QString name;
    QString path;
    // Without Init there is no list to read, and GetNext answers false instead of raising an
    // error.
    EXPECT_FALSE(fresh.GetNext(name, path));
    listOf(stored({{"a", "0", "/r/a.dov"}}));
    // No Reset is called here: after Init the reading starts at the newest item.
    EXPECT_TRUE(mru.GetNext(name, path));
    EXPECT_EQ(name, "a");
    EXPECT_FALSE(mru.GetNext(name, path));
}

TEST_F(MRUManagementTest, ToHTMLEscapesNamesAndEncodesPaths)
{
    listOf(stored({}));
    mru.Add("a<b&'c", "/data/a b#1%.dov");
    // Name and path are treated differently. The name is HTML text, so "<" and "&" become
    // entities. The path is part of a link, so blank, "#" and "%" are percent-encoded.
    EXPECT_EQ(mru.ToHTML(),
              "<a href='#MRU#/data/a%20b%231%25.dov'>a&lt;b&amp;'c</a><br><font size='1'> a b#1%.dov</font><br>");
    mru.Add("x", "/p/q'><script>.dov");
    // The href stands in single quotes, so an apostrophe in the path has to become %27 or it would
    // end the attribute. The newest item comes first, hence startsWith.
    EXPECT_TRUE(mru.ToHTML().startsWith("<a href='#MRU#/p/q%27%3E%3Cscript%3E.dov'>x</a>"))
        << mru.ToHTML().toStdString();
}

TEST_F(MRUManagementTest, AnUnreadableStoredListIsReset)
{
    for (const char* bad : {"<mru><item", "not xml", "<other/>", ""}) {
        listOf(QString::fromLatin1(bad));
        // The reset happens in Init, before any change is made. The texts are cut-off XML, no XML,
        // a wrong root element and nothing at all.
        EXPECT_EQ(storedNow(), "<mru/>") << bad;
        mru.Add("a", "/r/a.dov");
        EXPECT_EQ(storedNow(), stored({{"a", "0", "/r/a.dov"}})) << bad;
    }
}

TEST_F(MRUManagementTest, Errors)
{
    const QString source = QStringLiteral("MRUManagement");
    // Must come before listOf: the list has not been through Init yet, which is what raises 91
    // here.
    expectNumberedError([&] { mru.Add("a", "/r/a.dov"); }, 91, source,
                        "Object variable or With block variable not set");
    listOf(stored({{"a", "0", "/r/a.dov"}}));
    // An empty name has its own error, 45103. For an unknown name the two methods differ: GetValue
    // raises 45102 and SetValue 91.
    expectNumberedError([&] { mru.GetValue(""); }, 45103, source, "Name is empty string.");
    expectNumberedError([&] { mru.SetValue("", "/x"); }, 45103, source, "Name is empty string.");
    expectNumberedError([&] { mru.GetValue("b"); }, 45102, source, "Item not found.");
    expectNumberedError([&] { mru.SetValue("b", "/x"); }, 91, source, "Object variable or With block variable not set");
}

TEST_F(MRUManagementTest, MenuCaptions)
{
    // A caption keeps the first folder and the file name and puts "..." for the folders between
    // them, so "/home/a.dov" stays whole. An "&" in the path is doubled because a single one marks
    // the shortcut letter in a Qt menu.
    const struct {
        int number;
        const char* path;
        const char* caption;
    } cases[] = {
        {1, "/home/me/runs/a.dov", "&1 /home/.../a.dov"},
        {2, "/home/a.dov", "&2 /home/a.dov"},
        {3, "/a.dov", "&3 /a.dov"},
        {4, "a.dov", "&4 a.dov"},
        {1, "runs/old/a.dov", "&1 runs/.../a.dov"},
        {2, "/R&D/x/B&B.dov", "&2 /R&&D/.../B&&B.dov"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MRUManagement::MenuCaption(c.number, c.path), c.caption) << c.path;
}

TEST_F(MRUManagementTest, LinkedMenuAndStartPageFollowEveryChangeUntilUnlinked)
{
    RecordingMenu menu;
    CountingStartPage page;
    listOf(stored({}));
    mru.LinkToMenu(&menu, true);
    mru.LinkToCtlMain(&page);
    mru.Add("a", "/r/a.dov");
    mru.Add("b", "/r/b.dov");
    EXPECT_EQ(menu.entries, (std::vector<MRUMenuEntry>{{"&1 /r/b.dov", "/r/b.dov"}, {"&2 /r/a.dov", "/r/a.dov"}}));
    // One call for each Add; linking the page causes none.
    EXPECT_EQ(page.calls, 2);

    mru.Unlink(&menu);
    mru.Unlink(&page);
    // Taken after Unlink, so that the check covers the removal alone.
    const int menuCalls = menu.calls;
    mru.RemoveByValue("/r/a.dov");
    EXPECT_EQ(menu.calls, menuCalls);
    EXPECT_EQ(page.calls, 2);
}
