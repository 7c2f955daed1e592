/*
 * Keeps a list of recent files as an XML document and stores it as text in the settings. Init
 * comes first: without a document, changes and lookups raise error 91 and GetNext returns false.
 * Items stand oldest first, while their second attribute holds a rank that counts from 0 at the
 * newest. Changes end in refresh, which renumbers, trims and stores the list and then updates the
 * linked menu and start page. ToHTML and LinkToMenu walk the list through GetNext and share its
 * one cursor.
 */
#include "shell/core/MRUManagement.h"

#include "shell/core/IStartPage.h"
#include "shell/core/LinkMarkers.h"
#include "shell/core/SettingsKeys.h"
#include "shell/core/SettingsStore.h"

#include "utilities/FileShared.h"
#include "utilities/NumberedError.h"
#include "utilities/XmlReading.h"

#include <QFileInfo>

#include <pugixml.hpp>

#include <sstream>

namespace shell {

namespace {

const QString kSource = QStringLiteral("MRUManagement");
constexpr char kEmptyList[] = "<mru/>";

[[noreturn]] void raiseNotSet()
{
    throw NumberedError(91, kSource, QStringLiteral("Object variable or With block variable not set"));
}

void checkName(const QString& name)
{
    if (name.isEmpty())
        throw NumberedError(45103, kSource, QStringLiteral("Name is empty string."));
}

QString nameOf(pugi::xml_node item)
{
    // Attributes are found by position: the name has to be the first and the rank the second,
    // whatever they are called.
    return attributeTextAt(item, 0);
}

QString rankOf(pugi::xml_node item)
{
    return attributeTextAt(item, 1);
}

QString pathOf(pugi::xml_node item)
{
    return QString::fromUtf8(item.text().get());
}

// The path an item keeps: the file's canonical absolute path, links and "." and ".." resolved;
// a file that is not there keeps its absolute path.
QString recentPath(const QString& path)
{
    if (path.isEmpty())
        return path;
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    return canonical.isEmpty() ? file.absoluteFilePath() : canonical;
}

void setPath(pugi::xml_node item, const QString& path)
{
    item.text().set(path.toUtf8().constData());
}

// The list's items, oldest first.
std::vector<pugi::xml_node> itemsOf(pugi::xml_node root)
{
    // Collected up front, so that callers can remove nodes while they loop.
    std::vector<pugi::xml_node> items;
    for (pugi::xml_node item : root.children("item"))
        items.push_back(item);
    return items;
}

pugi::xml_node firstNamed(pugi::xml_node root, const QString& name)
{
    for (pugi::xml_node item : root.children("item")) {
        if (nameOf(item) == name)
            return item;
    }
    return {};
}

pugi::xml_node withRank(pugi::xml_node root, const QString& rank)
{
    for (pugi::xml_node item : root.children("item")) {
        if (rankOf(item) == rank)
            return item;
    }
    return {};
}

QString xmlText(const pugi::xml_document& doc)
{
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return QString::fromStdString(out.str());
}

}  // namespace

MRUManagement::MRUManagement(SettingsStore& pStore) : store_(pStore) {}

MRUManagement::~MRUManagement() = default;

pugi::xml_document& MRUManagement::document() const
{
    if (!document_ || !document_->child("mru"))
        raiseNotSet();
    return *document_;
}

void MRUManagement::Init(std::int32_t pMaximum)
{
    maximum_ = pMaximum;
    document_ = std::make_unique<pugi::xml_document>();
    const QByteArray stored = store_.read(settings::Mru).toUtf8();
    // An empty text fails to load as well, because it has no document element.
    if (!document_->load_buffer(stored.constData(), static_cast<size_t>(stored.size())) || !document_->child("mru")) {
        // An unreadable list would stay unreadable for good: start again with an empty one.
        document_->reset();
        document_->load_string(kEmptyList);
        store_.write(settings::Mru, QString::fromLatin1(kEmptyList));
    }
    Reset();
}

void MRUManagement::Add(const QString& pName, const QString& pGivenPath)
{
    // Resolved before the comparison, so a link and the file it points to count as one entry.
    const QString pPath = recentPath(pGivenPath);
    pugi::xml_node root = document().child("mru");
    pugi::xml_node found;
    for (pugi::xml_node item : root.children("item")) {
        // Both have to match: the same name with another path becomes an entry of its own.
        if (nameOf(item) == pName && pathOf(item) == pPath) {
            found = item;
            break;
        }
    }
    if (found) {
        // Moved to the end of the document, which is rank 0.
        root.append_move(found);
    } else {
        pugi::xml_node item = root.append_child("item");
        item.append_attribute("name").set_value(pName.toUtf8().constData());
        // Holds the second place for the rank; refresh writes the real value.
        item.append_attribute("pos").set_value("0");
        setPath(item, pPath);
    }
    refresh();
}

void MRUManagement::Remove(const QString& pName)
{
    pugi::xml_node root = document().child("mru");
    // Takes the first match in document order, which is the oldest item of that name. Without a
    // match nothing is stored or redrawn.
    if (pugi::xml_node item = firstNamed(root, pName)) {
        root.remove_child(item);
        refresh();
    }
}

void MRUManagement::RemoveByValue(const QString& pPath)
{
    pugi::xml_node root = document().child("mru");
    // Items are kept as recentPath gives them; one stored otherwise goes by its own text.
    const QString path = recentPath(pPath);
    for (pugi::xml_node item : itemsOf(root)) {
        if (pathOf(item) == pPath || pathOf(item) == path)
            root.remove_child(item);
    }
    refresh();
}

void MRUManagement::RemoveByMenuIndex(std::int16_t pIndex)
{
    pugi::xml_node root = document().child("mru");
    // Menu numbers start at 1 and ranks at 0, so menu index 1 removes the newest item.
    if (pugi::xml_node item = withRank(root, QString::number(pIndex - 1))) {
        root.remove_child(item);
        refresh();
    }
}

QString MRUManagement::GetValue(const QString& pName) const
{
    checkName(pName);
    const pugi::xml_node item = firstNamed(document().child("mru"), pName);
    if (!item)
        throw NumberedError(45102, kSource, QStringLiteral("Item not found."));
    return pathOf(item);
}

void MRUManagement::SetValue(const QString& pName, const QString& pPath)
{
    checkName(pName);
    const pugi::xml_node item = firstNamed(document().child("mru"), pName);
    if (!item)
        raiseNotSet();
    // The path is stored as given, without recentPath, and the item keeps its place in the list.
    setPath(item, pPath);
    refresh();
}

bool MRUManagement::GetNext(QString& pName, QString& pPath)
{
    if (cursor_ < 0)
        return false;
    // The cursor moves on even when no item has this rank, and the name and path are then left
    // unchanged. A gap in the ranks would end the walk early; refresh numbers them without gaps.
    const QString rank = QString::number(cursor_++);
    if (!document_)
        return false;
    const pugi::xml_node item = withRank(document_->child("mru"), rank);
    if (!item)
        return false;
    pName = nameOf(item);
    pPath = pathOf(item);
    return true;
}

QString MRUManagement::ToHTML()
{
    const FileShared files;
    QString html;
    QString name;
    QString path;
    Reset();
    while (GetNext(name, path)) {
        // Encoding turns a quote in the path into %27, so it cannot end the href. ReadLinkTarget
        // undoes the encoding when the link is followed.
        html += QStringLiteral("<a href='#MRU#") + PercentEncodedPath(path) + QStringLiteral("'>") +
                name.toHtmlEscaped() + QStringLiteral("</a><br><font size='1'> ") +
                files.FileNameFromPath(path).toHtmlEscaped() + QStringLiteral("</font><br>");
    }
    return html;
}

void MRUManagement::LinkToMenu(IMRUMenu* pForm, bool pKeepLink)
{
    if (pForm == nullptr)
        return;
    std::vector<MRUMenuEntry> entries;
    QString name;
    QString path;
    Reset();
    for (int n = 1; GetNext(name, path); ++n)
        entries.push_back({MenuCaption(n, path), path});
    pForm->SetMRUMenuEntries(entries);
    // Passing false leaves an earlier link in place, which is what Update relies on when it
    // redraws the linked menu.
    if (pKeepLink)
        menuForm_ = pForm;
}

void MRUManagement::Update()
{
    if (menuForm_ != nullptr)
        LinkToMenu(menuForm_, false);
}

void MRUManagement::LinkToCtlMain(IStartPage* pStartPage)
{
    startPage_ = pStartPage;
}

void MRUManagement::Unlink(const IMRUMenu* pForm)
{
    // The pointer is not owned, so a linked form has to unlink before it is destroyed. Another
    // form's call leaves the link alone.
    if (menuForm_ == pForm)
        menuForm_ = nullptr;
}

void MRUManagement::Unlink(const IStartPage* pStartPage)
{
    if (startPage_ == pStartPage)
        startPage_ = nullptr;
}

QString MRUManagement::MenuCaption(int pNumber, const QString& pPath)
{
    // Number 2 with "/data/x/a&b.txt" gives "&2 /data/.../a&&b.txt". "/data/a.txt" has no folder
    // to leave out and stays whole.
    const qsizetype lastSlash = pPath.lastIndexOf(u'/');
    QString shown = pPath;
    if (lastSlash >= 0) {
        // The first folder: up to the slash after the first name (a leading slash belongs to it).
        const qsizetype firstEnd = pPath.indexOf(u'/', pPath.startsWith(u'/') ? 1 : 0);
        if (firstEnd >= 0 && firstEnd < lastSlash)
            shown = pPath.left(firstEnd + 1) + QStringLiteral(".../") + pPath.mid(lastSlash + 1);
    }
    // Doubled so that menus show the character; the single "&" added in front of the number marks
    // its access key.
    shown.replace(u'&', QStringLiteral("&&"));
    return u'&' + QString::number(pNumber) + u' ' + shown;
}

void MRUManagement::refresh()
{
    pugi::xml_document& doc = document();
    pugi::xml_node root = doc.child("mru");
    std::vector<pugi::xml_node> items = itemsOf(root);
    std::int32_t rank = 0;
    // Runs backwards, so the last item in the document gets rank 0: three items are numbered 2, 1,
    // 0.
    for (auto it = items.rbegin(); it != items.rend(); ++it, ++rank) {
        // The name is added before the rank, because an item with neither would otherwise have its
        // rank read as its name.
        if (!attributeAt(*it, 0))
            it->append_attribute("name");
        pugi::xml_attribute position = attributeAt(*it, 1);
        if (!position)
            position = it->append_attribute("pos");
        position.set_value(QString::number(rank).toUtf8().constData());
    }
    for (pugi::xml_node item : items) {
        bool ok = false;
        const double itemRank = rankOf(item).toDouble(&ok);
        // With a maximum of 4, ranks 0 to 3 stay and rank 4 goes, as 4 > 3. This needs the new
        // ranks, so it follows the numbering.
        if (ok && itemRank > maximum_ - 1)
            root.remove_child(item);
    }
    store_.write(settings::Mru, xmlText(doc));
    // With a linked menu this restarts the GetNext cursor, so a walk cannot carry on across a
    // change to the list.
    Update();
    if (startPage_ != nullptr)
        startPage_->UpdateMRU();
}

}  // namespace shell
