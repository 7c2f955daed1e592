#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace pugi {
class xml_document;
}

namespace shell {

class IStartPage;
class SettingsStore;

// One entry of the Run menu's recent files: "&1 /home/.../a.dov" and the run file's path.
struct MRUMenuEntry {
    QString caption;
    QString path;

    friend bool operator==(const MRUMenuEntry&, const MRUMenuEntry&) = default;
};

// The window whose Run menu shows the recent files: it replaces its entries mnuFileMRU(1..) with
// these, in this order.
class IMRUMenu {
public:
    virtual ~IMRUMenu() = default;
    virtual void SetMRUMenuEntries(const std::vector<MRUMenuEntry>& pEntries) = 0;
};

// The list of recently used run files, kept as XML in the settings store ("MRU" "mru"): root
// `mru`, one `item` per run with the run's name as its first attribute, its rank as its second
// ("0" the most recent) and the path as its text, oldest first. After every change the ranks run
// 0, 1, 2... without gaps, the list holds at most the maximum, the store is rewritten, and the
// linked Run menu and start page are refreshed.
//
// Attributes are read by position and items are found by comparing names, paths and ranks in
// code, so any text may stand in a name or a path. Errors: 45102 "Item not found." and 45103
// "Name is empty string." (source "MRUManagement"), 91 before Init and from SetValue of an
// unknown name.
class MRUManagement {
public:
    explicit MRUManagement(SettingsStore& pStore);
    ~MRUManagement();
    MRUManagement(const MRUManagement&) = delete;
    MRUManagement& operator=(const MRUManagement&) = delete;

    // Reads the stored list and keeps at most pMaximum items. A stored list that cannot be read
    // (not XML, or no `mru` root) is replaced by an empty one, in the store too.
    void Init(std::int32_t pMaximum);
    // Puts the run first: the item with this name and path moves, else a new one is made. The
    // item keeps the file's canonical absolute path (links resolved); a missing file keeps its
    // absolute path.
    void Add(const QString& pName, const QString& pPath);
    // Removes the first item with the name; nothing happens when there is none.
    void Remove(const QString& pName);
    // Removes every item whose path is pPath, or the path Add would keep for it.
    void RemoveByValue(const QString& pPath);
    // Removes the item of menu entry pIndex (rank pIndex - 1); nothing happens when there is none.
    void RemoveByMenuIndex(std::int16_t pIndex);
    // The path of the first item with the name.
    QString GetValue(const QString& pName) const;
    void SetValue(const QString& pName, const QString& pPath);
    // The item whose rank is the cursor; the cursor moves on either way. False when there is none
    // (and always before the first Reset).
    bool GetNext(QString& pName, QString& pPath);
    void Reset() { cursor_ = 0; }
    // The list as the start page's links: per item an "#MRU#" link to its percent-encoded path
    // named by the run's name, and the file name in small print; every text HTML-escaped.
    QString ToHTML();
    // Gives the window's Run menu the entries of the list; with pKeepLink the menu is refreshed
    // after every change until Unlink.
    void LinkToMenu(IMRUMenu* pForm, bool pKeepLink);
    // Refreshes the linked menu.
    void Update();
    // The start page is told of every change until Unlink.
    void LinkToCtlMain(IStartPage* pStartPage);
    // Forgets a window or start page that is going away.
    void Unlink(const IMRUMenu* pForm);
    void Unlink(const IStartPage* pStartPage);

    // The menu caption of entry n: "&" n " " + the first folder with its slashes + ".../" + the
    // file name, or the whole path when nothing lies between them; "&" in the path doubled.
    static QString MenuCaption(int pNumber, const QString& pPath);

private:
    pugi::xml_document& document() const;
    void refresh();

    SettingsStore& store_;
    std::unique_ptr<pugi::xml_document> document_;
    std::int32_t maximum_ = 0;
    std::int32_t cursor_ = -1;
    IMRUMenu* menuForm_ = nullptr;
    IStartPage* startPage_ = nullptr;
};

}  // namespace shell
