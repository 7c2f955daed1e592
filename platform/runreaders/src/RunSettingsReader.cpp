/*
 * Answers questions about a run file's settings and function set through a connection that is
 * either owned or borrowed. A setting is looked up in the map that ReadAllSettings may have
 * filled, then in the file; its type number picks the column that holds it, and the typed getters
 * convert that value or throw. The function set is not kept: each request queries it again and
 * builds the XML from the rows.
 */
#include "runreaders/RunSettingsReader.h"

#include "runreaders/FunctionSetXml.h"
#include "runreaders/RunReaderError.h"
#include "runreaders/RunValue.h"

#include <pugixml.hpp>

#include <sstream>

namespace platform {

namespace {

// The numbers are bound to the type column of FunctionSet in appendItems, so they must match what
// the table stores.
enum FunctionSetPart { DynamicPart = 0, StaticPart = 1 };

std::string keyText(const QString& section, const QString& key)
{
    return (section + u'#' + key).toStdString();
}

// More settings than a run file holds; a table with more is asked key by key.
constexpr int MaxSettingsReadAtOnce = 4096;

// The value of a RunParameters row (valtype, intvalue, floatvalue, longtextvalue): the column of its type.
QVariant storedValue(const QVariantList& row)
{
    // The type number decides, not which column is filled: types 2 and 3 read intvalue, 4 and 5
    // floatvalue, and any other number longtextvalue, where null becomes the empty text.
    switch (row.at(0).toInt()) {
    case 2:
    case 3:
        return row.at(1);
    case 4:
    case 5:
        return row.at(2);
    default:
        return toText(row.at(3));
    }
}

// Appends one "item" per FunctionSet row of `part`, in the order the rows were written.
void appendItems(Database& db, FunctionSetPart part, pugi::xml_node parent)
{
    const Recordset rows = db.query(
        QStringLiteral("SELECT \"index\", name, arity, selected, editable, shortdef, symbol, weight, itemtype, "
                       "paramlst, definition FROM FunctionSet WHERE type = ? ORDER BY Id"),
        {static_cast<int>(part)});
    for (int r = 0; r < rows.rowCount(); ++r) {
        pugi::xml_node item = parent.append_child("item");
        int column = 0;
        // The query lists its columns in the order of FunctionSetAttributeNames. The ten names use
        // up columns 0 to 9, which leaves column at 10, the definition, for the item's text; a
        // change to either list must be made in both.
        for (const char* name : FunctionSetAttributeNames)
            item.append_attribute(name).set_value(toText(rows.value(r, column++)).toUtf8().constData());
        item.text().set(toText(rows.value(r, column)).toUtf8().constData());
    }
}

// Boolean settings are stored as the text "True" or "False"; their readers switch a feature on at
// exactly 1, so as numbers they are 1 and 0.
QVariant numeric(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return QVariant::fromValue<qint64>(1);
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return QVariant::fromValue<qint64>(0);
    }
    return value;
}

QString xmlText(const pugi::xml_document& doc)
{
    std::ostringstream out;
    // Raw format adds no indentation or line breaks. An element without content is written as a
    // start and an end tag, so an empty part gives "<Static></Static>" rather than "<Static/>".
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration | pugi::format_no_empty_element_tags,
             pugi::encoding_utf8);
    return QString::fromStdString(out.str());
}

}  // namespace

void RunSettingsReader::Open(const QString& runPath)
{
    // Settings read from an earlier file must not answer for the new one.
    all_.clear();
    borrowed_ = nullptr;
    // The old connection is let go before the new open; if that throws, the reader has no file
    // open and later questions throw too.
    own_.reset();
    own_.emplace(Database::openRunFile(runPath, OpenMode::ReadOnly));
}

void RunSettingsReader::Open(Database& db)
{
    all_.clear();
    own_.reset();
    borrowed_ = &db;
}

Database& RunSettingsReader::database()
{
    // The Open functions set one of the two and clear the other, so the order of these checks
    // never has to choose between files.
    if (own_)
        return *own_;
    if (borrowed_ == nullptr)
        throw RunReaderError("The settings reader has no run file open.");
    return *borrowed_;
}

void RunSettingsReader::ReadAllSettings()
{
    all_.clear();
    Recordset rows;
    try {
        // One row more than the maximum is asked for, so that 4097 rows returned tell a table that
        // is too large from one of exactly 4096. RunReaderError is not caught here: asking without
        // an open file still throws.
        rows = database().query(
            QStringLiteral("SELECT namespace, element, valtype, intvalue, floatvalue, longtextvalue FROM RunParameters "
                           "LIMIT %1")
                .arg(MaxSettingsReadAtOnce + 1));
    } catch (const DatabaseError&) {
        return;  // a table that cannot be read whole may still answer key by key
    }
    // The map stays empty rather than partly filled, and value() asks the file for each key.
    if (rows.rowCount() > MaxSettingsReadAtOnce)
        return;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QVariant& section = rows.value(r, 0);
        const QVariant& key = rows.value(r, 1);
        // A name stored as anything but text never equals the text a key is asked by.
        if (section.typeId() != QMetaType::QString || key.typeId() != QMetaType::QString)
            continue;
        const std::pair<QString, QString> id{section.toString(), key.toString()};
        // The first row of a repeated name is kept, as value() takes row 0 of its own query.
        // Dropping the two name columns leaves valtype at index 0, the layout storedValue expects.
        if (!all_.contains(id))
            all_.insert(id, rows.row(r).mid(2));
    }
}

QVariant RunSettingsReader::value(const QString& section, const QString& key)
{
    // A key missing from the map is no proof that the file lacks it, so the search goes on in the
    // file; only an empty result there throws.
    if (const auto found = all_.constFind(std::pair{section, key}); found != all_.cend())
        return storedValue(*found);
    const Recordset rows =
        database().query(QStringLiteral("SELECT valtype, intvalue, floatvalue, longtextvalue FROM RunParameters "
                                        "WHERE namespace = ? AND element = ?"),
                         {section, key});
    if (rows.isEmpty())
        throw RunReaderError("The run file has no setting " + keyText(section, key) + ".");
    return storedValue(rows.row(0));
}

int32_t RunSettingsReader::GetLong(const QString& section, const QString& key)
{
    // numeric() comes before the conversion, because the text "True" would otherwise count as no
    // number.
    const std::optional<int32_t> number = toLong(numeric(value(section, key)));
    if (!number)
        throw RunReaderError("The setting " + keyText(section, key) + " is not a whole number.");
    return *number;
}

double RunSettingsReader::GetDouble(const QString& section, const QString& key)
{
    const std::optional<double> number = toDouble(numeric(value(section, key)));
    if (!number)
        throw RunReaderError("The setting " + keyText(section, key) + " is not a number.");
    return *number;
}

QString RunSettingsReader::GetString(const QString& section, const QString& key)
{
    // Without numeric(), a Boolean setting keeps its stored text here: "True" stays "True", where
    // GetLong gives 1.
    return toText(value(section, key));
}

QString RunSettingsReader::GetFunctionSetXml()
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("FunctionSet");
    // Dynamic is appended before Static, and both elements are present even when the table has no
    // rows for them.
    appendItems(database(), DynamicPart, root.append_child("Dynamic"));
    appendItems(database(), StaticPart, root.append_child("Static"));
    return xmlText(doc);
}

QString RunSettingsReader::GetUdfXml()
{
    pugi::xml_document doc;
    // Here Static is itself the root, without the FunctionSet element around it.
    appendItems(database(), StaticPart, doc.append_child("Static"));
    return xmlText(doc);
}

}  // namespace platform
