// The run parameters in the run file's table RunParameters, one row per entry.
#include "objectmodel/Dictionary.h"

#include "objectmodel/RunConnection.h"

#include "ValueText.h"

#include "runreaders/RunValue.h"

#include <QVariantList>

#include <exception>
#include <optional>

using namespace objectmodel;

namespace {

// The placeholders are filled by position, so the column order here must match the list that rowOf
// builds.
const QString kInsert = QStringLiteral(
    "INSERT INTO RunParameters "
    "(\"namespace\", \"element\", \"elemtype\", \"valtype\", \"intvalue\", \"floatvalue\", \"longtextvalue\") "
    "VALUES (?, ?, ?, ?, ?, ?, ?)");

bool isWhole(int32_t type)
{
    return type == vbInteger || type == vbLong;
}
bool isReal(int32_t type)
{
    return type == 4 || type == vbDouble;
}

// A value as the stored-value conversions take it: numbers of other widths, and Booleans, as doubles.
QVariant stored(const QVariant& value)
{
    // Strings, doubles and the two integer types pass unchanged, while a Boolean true, for one,
    // becomes 1.0. A value that cannot become a double is handed on as it is, and the conversion
    // that follows decides about it.
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value;
    default:
        return value.canConvert<double>() ? QVariant(value.toDouble()) : value;
    }
}

// The seven values of an entry's row; nullopt when the value does not convert to its column.
std::optional<QVariantList> rowOf(const Item& item)
{
    const int32_t type = item.Value.Type;
    // Columns that do not belong to the type keep these fillers: a vbLong entry of 7 gives 7, -1.0
    // and "--". A reader must therefore choose the column by the type code, not by looking for a
    // filled one.
    QVariant whole = -1;
    QVariant real = -1.0;
    QVariant text = QStringLiteral("--");
    if (isWhole(type)) {
        const std::optional<qint32> number = platform::toLong(stored(item.Value.Value));
        if (!number)
            return std::nullopt;
        whole = *number;
    } else if (isReal(type)) {
        const std::optional<double> number = platform::toDouble(stored(item.Value.Value));
        if (!number)
            return std::nullopt;
        real = *number;
    } else {
        text = valueText(item.Value.Value);
    }
    // The type code goes into both elemtype and valtype; Load reads only valtype back.
    return QVariantList{item.Key.Namespace, item.Key.Element, type, type, whole, real, text};
}

// The value of a row by its type code; nullopt when the column does not hold one.
std::optional<QVariant> valueOf(int32_t type, const QVariant& whole, const QVariant& real, const QVariant& text)
{
    // Mirrors the choice of column in rowOf: any code that is neither real nor whole falls back to
    // the text column.
    if (isReal(type)) {
        const std::optional<double> number = platform::toDouble(real);
        return number ? std::optional<QVariant>(*number) : std::nullopt;
    }
    if (isWhole(type)) {
        const std::optional<qint32> number = platform::toLong(whole);
        return number ? std::optional<QVariant>(*number) : std::nullopt;
    }
    return QVariant(platform::toText(text));
}

}  // namespace

bool Dictionary::Save(const QVariant& pStream, const QVariant& /*pParams*/)
{
    try {
        platform::Database& db = connectionOf(pStream);
        // Inside the run's transaction this is a savepoint: a failed save leaves the table as it was.
        platform::Transaction transaction(db);
        // The table is replaced as a whole, so entries removed from the dictionary vanish from it
        // too. Rows are then inserted in entry order, which Load follows by sorting on rowid.
        db.execute(QStringLiteral("DELETE FROM RunParameters"));
        for (int32_t i = 0; i < count_; ++i) {
            const std::optional<QVariantList> row = rowOf(items_[static_cast<size_t>(i)]);
            if (!row)
                return false;
            db.execute(kInsert, *row);
        }
        transaction.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool Dictionary::Load(const QVariant& pStream, const QVariant& /*pParams*/)
{
    try {
        platform::Database& db = connectionOf(pStream);
        const platform::Recordset rows = db.query(QStringLiteral("SELECT * FROM RunParameters ORDER BY rowid"));
        const int nameSpace = rows.fieldIndex(QStringLiteral("namespace"));
        const int element = rows.fieldIndex(QStringLiteral("element"));
        const int valtype = rows.fieldIndex(QStringLiteral("valtype"));
        const int intvalue = rows.fieldIndex(QStringLiteral("intvalue"));
        const int floatvalue = rows.fieldIndex(QStringLiteral("floatvalue"));
        const int longtextvalue = rows.fieldIndex(QStringLiteral("longtextvalue"));
        // Columns are found by name, so their order in the table is free, but all six must be
        // there. This is checked before any entry is changed.
        if (nameSpace < 0 || element < 0 || valtype < 0 || intvalue < 0 || floatvalue < 0 || longtextvalue < 0)
            return false;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const ::Key key =
                CreateKey(platform::toText(rows.value(r, nameSpace)), platform::toText(rows.value(r, element)));
            const std::optional<qint32> type = platform::toLong(rows.value(r, valtype));
            if (!type)
                return false;
            const std::optional<QVariant> value =
                valueOf(*type, rows.value(r, intvalue), rows.value(r, floatvalue), rows.value(r, longtextvalue));
            if (!value)
                return false;
            // The dictionary is not cleared first: a row replaces the entry of the same key, type
            // included, and other keys are added behind the existing ones. If two rows share a
            // key, the later one wins. Rows taken over before a failing one stay.
            if (Find(key))
                items_[static_cast<size_t>(current_)] = Item{key, Quantity{*value, *type}};
            else
                Add(key, Quantity{*value, *type});
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
