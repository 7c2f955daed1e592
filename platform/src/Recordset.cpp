/*
 * Holds a query result in memory and finds a value by row number and by field position or name.
 */
#include "platform/Database.h"

namespace platform {

Recordset::Recordset(QStringList fields, std::vector<QVariantList> rows)
    : fields_(std::move(fields)), rows_(std::move(rows))
{
}

int Recordset::fieldIndex(const QString& name) const
{
    // Of names that differ only in case, the first wins; -1 means that none matches.
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const QVariant& Recordset::value(int row, int field) const
{
    // A row out of range throws std::out_of_range.
    return rows_.at(static_cast<size_t>(row)).at(field);
}

const QVariant& Recordset::value(int row, const QString& field) const
{
    const int index = fieldIndex(field);
    if (index < 0)
        throw DatabaseError("Unknown field: " + field.toStdString());
    return value(row, index);
}

}  // namespace platform
