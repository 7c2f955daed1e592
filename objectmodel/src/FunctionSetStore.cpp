// The function set in the run file's table FunctionSet: one row per item, each attribute in the
// column of its name, the item's text in "definition", the part in "type" (0 Dynamic, 1 Static).
#include "objectmodel/FunctionSet.h"

#include "objectmodel/RunConnection.h"

#include "XmlText.h"
#include "runreaders/FunctionSetXml.h"
#include "runreaders/RunValue.h"

#include <QStringList>
#include <QVariantList>

#include <exception>
#include <optional>

using namespace objectmodel;

namespace {

// The attribute columns, in the order of the attributes.
const QStringList kItemColumns = [] {
    QStringList columns;
    for (const char* name : platform::FunctionSetAttributeNames)
        columns << QString::fromLatin1(name);
    return columns;
}();

// The column of an attribute, matched without regard to case; nullopt for any other name.
std::optional<QString> columnOf(const QString& attribute)
{
    for (const QString& column : kItemColumns)
        if (column.compare(attribute, Qt::CaseInsensitive) == 0)
            return column;
    return std::nullopt;
}

QString quoted(const QStringList& columns)
{
    QStringList names;
    for (const QString& column : columns)
        names << platform::Database::quoteIdentifier(column);
    return names.join(QStringLiteral(", "));
}

// Writes one row of an item; false when an attribute has no column.
bool insertItem(platform::Database& db, pugi::xml_node item, int type)
{
    QStringList columns;
    QVariantList values;
    for (pugi::xml_attribute attribute : item.attributes()) {
        const std::optional<QString> column = columnOf(fromUtf8(attribute.name()));
        if (!column)
            return false;
        columns << *column;
        values << fromUtf8(attribute.value());
    }
    columns << QStringLiteral("type") << QStringLiteral("definition");
    values << type << nodeText(item);
    const QString placeholders = QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    db.execute(QStringLiteral("INSERT INTO FunctionSet (%1) VALUES (%2)").arg(quoted(columns), placeholders), values);
    return true;
}

}  // namespace

bool FunctionSet::Save(const QVariant& pStream, const QVariant& /*pParams*/)
{
    if (!doc_)
        return false;
    try {
        platform::Database& db = connectionOf(pStream);
        // Inside the run's transaction this is a savepoint: a failed save leaves the table as it was.
        platform::Transaction transaction(db);
        db.execute(QStringLiteral("DELETE FROM FunctionSet"));
        for (const auto& [part, type] : {std::pair{DynamicSet, 0}, std::pair{StaticSet, 1}})
            for (pugi::xml_node item : part.children("item"))
                if (!insertItem(db, item, type))
                    return false;
        transaction.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool FunctionSet::Load(const QVariant& pStream, const QVariant& /*pParams*/)
{
    platform::Database& db = connectionOf(pStream);
    auto doc = std::make_unique<pugi::xml_document>();
    doc->load_string("<FunctionSet><Dynamic></Dynamic><Static></Static></FunctionSet>");
    install(std::move(doc));

    const QString select =
        QStringLiteral("SELECT %1, \"definition\" FROM FunctionSet WHERE \"type\" = ? ORDER BY \"Id\"")
            .arg(quoted(kItemColumns));
    for (const auto& [part, type] : {std::pair{DynamicSet, 0}, std::pair{StaticSet, 1}}) {
        const platform::Recordset rows = db.query(select, {type});
        for (int r = 0; r < rows.rowCount(); ++r) {
            std::vector<std::pair<QString, QString>> attributes;
            for (int c = 0; c < kItemColumns.size(); ++c)
                attributes.emplace_back(kItemColumns.at(c), platform::toText(rows.value(r, c)));
            appendItem(part, attributes, platform::toText(rows.value(r, static_cast<int>(kItemColumns.size()))));
        }
    }
    return FunctionSetRoot && DynamicSet && StaticSet;
}
