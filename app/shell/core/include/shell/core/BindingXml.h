#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The texts that the control binding stores for combo boxes and list views, apart from the widgets.
namespace shell {

// "<item id='1'>a</item><item id='2'>b</item>": one element per text, numbered from 1, no root;
// the texts escaped.
QString ComboItemsXml(const QStringList& texts);
// The texts of the elements of such a text, in document order (ids are not read); none when the
// text is empty or does not parse.
QStringList ComboItemsFromXml(const QString& value);

struct ListViewSubItem {
    QString Text;
    QString Key;
    QString Tag;
};

struct ListViewEntry {
    QString Text;
    bool Checked = false;
    QString Tag;
    QList<ListViewSubItem> SubItems;
};

// A document whose root is named pRootName, with per entry an element "item" (attributes "weight"
// = text and "selected" = "True"/"False", its own text the Tag) holding per sub-item an element
// "item" (attributes "name" = text and "key", its text the Tag).
QString ListViewEntriesToXml(const QString& pRootName, const QList<ListViewEntry>& entries);
// The entries of such a document: per child element of the root its first attribute, its own text
// before its child elements and its second attribute as a Boolean; per child "item" its first and
// second attributes and its text. nullopt when the text does not parse.
std::optional<QList<ListViewEntry>> ListViewEntriesFromXml(const QString& xmlText);

}  // namespace shell
