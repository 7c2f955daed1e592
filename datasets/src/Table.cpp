/*
 * Keeps a slice of numbered data columns in a database table, with an in-memory copy for access by
 * cell. Rows are written by insert or copyRecordsFrom, and load must then read them before
 * getValue and putValue find any cell. Changes go to memory and to a pending list, which save
 * writes back as updates and release discards. A backup table of the same structure is created and
 * dropped together with the main one.
 */
#include "Table.h"

#include "TableNames.h"

#include <QStringList>

#include <algorithm>

using tablenames::quoted;
using tablenames::rowColumn;

namespace {

// Bound values one statement may carry.
constexpr std::int32_t kMaxBoundValues = 999;

// "(?, ?, ?)" for `count` values.
QString placeholders(std::int32_t count)
{
    QString text = QStringLiteral("(");
    for (std::int32_t i = 0; i < count; ++i)
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return text + u')';
}

double numberIn(const QVariant& value, const QString& table, std::int32_t row)
{
    const auto type = value.typeId();
    if (type != QMetaType::Double && type != QMetaType::LongLong)
        throw platform::DatabaseError(
            QStringLiteral("Table %1 holds a value that is no number in row %2.").arg(table).arg(row).toStdString());
    return value.toDouble();
}

}  // namespace

Table::Table(RunConnection db, QString name, std::int32_t index, std::int32_t startAt, std::int32_t columns)
    : db_(std::move(db)), name_(std::move(name)), index_(index), startAt_(startAt), columns_(columns)
{
}

// Each column is qualified by the table name, so the list stays unambiguous in a query over
// several tables. The row column is left out, unlike in fieldList.
QString Table::queryFields() const
{
    QStringList fields;
    for (std::int32_t k = startAt_; k <= endColumn(); ++k)
        fields.append(quoted(name_) + u'.' + quoted(tablenames::dataColumn(k)));
    return fields.join(QStringLiteral(", "));
}

QString Table::fieldList() const
{
    QStringList fields;
    for (std::int32_t k = startAt_; k <= endColumn(); ++k)
        fields.append(quoted(tablenames::dataColumn(k)));
    // The row column comes last; insert binds its values in this order and load expects the row
    // number at index columns_.
    fields.append(rowColumn());
    return fields.join(QStringLiteral(", "));
}

QString Table::columnDefinitions() const
{
    QStringList definitions;
    for (std::int32_t k = startAt_; k <= endColumn(); ++k)
        definitions.append(quoted(tablenames::dataColumn(k)) + QStringLiteral(" REAL"));
    definitions.append(rowColumn() + QStringLiteral(" INTEGER PRIMARY KEY"));
    return definitions.join(QStringLiteral(", "));
}

// Counts in the database, so the result does not depend on what load has read.
std::int32_t Table::rows() const
{
    return static_cast<std::int32_t>(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + quoted(name_)).toLongLong());
}

void Table::create() const
{
    // Existing tables of both names are dropped with their contents, so the CREATE statements
    // start clean.
    drop();
    for (const QString& table : {name_, tablenames::backup(name_)})
        db_->execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table), columnDefinitions()));
}

void Table::drop() const
{
    for (const QString& table : {name_, tablenames::backup(name_)})
        db_->execute(QStringLiteral("DROP TABLE IF EXISTS ") + quoted(table));
}

void Table::clearCopy() const
{
    db_->execute(QStringLiteral("DELETE FROM ") + quoted(tablenames::backup(name_)));
}

void Table::insert(const ValueGrid& samples) const
{
    const std::int32_t fields = columns_ + 1;
    // Three data columns make 4 fields and 999 / 4 = 249 rows a statement. The lower bound of 1
    // keeps the loop below advancing when a row has more than 999 fields.
    const std::int32_t perStatement = std::max(1, kMaxBoundValues / fields);
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(quoted(name_), fieldList());
    const QString onePlaceholder = placeholders(fields);
    const auto statementFor = [&](std::int32_t count) {
        QStringList rows;
        for (std::int32_t i = 0; i < count; ++i)
            rows.append(onePlaceholder);
        return head + rows.join(QStringLiteral(", "));
    };
    // Built once, since full batches share the same text; only a shorter last batch needs its own.
    const QString fullStatement = statementFor(perStatement);

    const std::int32_t rowCount = samples.rows();
    QVariantList params;
    for (std::int32_t first = 0; first < rowCount; first += perStatement) {
        const std::int32_t count = std::min(perStatement, rowCount - first);
        params.clear();
        params.reserve(count * fields);
        for (std::int32_t r = first; r < first + count; ++r) {
            // The grid is addressed by the table's own column numbers, so it must reach up to
            // endColumn(), not just hold columns_ columns.
            for (std::int32_t k = startAt_; k <= endColumn(); ++k)
                params.append(samples.at(r, k));
            // Numbering starts at 0 on each call, so inserting into a table that already holds
            // these rows breaks the primary key.
            params.append(QVariant::fromValue<qint64>(r));
        }
        db_->execute(count == perStatement ? fullStatement : statementFor(count), params);
    }
}

// Row numbers are copied along with the values, so the source needs the same column names, and a
// number already present here violates the primary key.
void Table::copyRecordsFrom(const QString& source) const
{
    const QString fields = fieldList();
    db_->execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(quoted(name_), fields, quoted(source)));
}

bool Table::load()
{
    const platform::Recordset records =
        db_->query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(fieldList(), quoted(name_), rowColumn()));
    std::vector<double> values;
    values.reserve(static_cast<size_t>(records.rowCount()) * static_cast<size_t>(columns_));
    for (int r = 0; r < records.rowCount(); ++r) {
        const QVariantList& record = records.row(r);
        const QVariant& row = record.at(columns_);
        // Position in values_ stands for the row number, so a gap or another starting number would
        // shift later rows. The primary key already rules out duplicates.
        if (row.typeId() != QMetaType::LongLong || row.toLongLong() != r)
            throw platform::DatabaseError(
                QStringLiteral("The rows of table %1 are not numbered 0, 1, 2 and so on.").arg(name_).toStdString());
        for (std::int32_t c = 0; c < columns_; ++c)
            values.push_back(numberIn(record.at(c), name_, r));
    }
    // Members change only after every row has passed, so a throw above leaves the earlier values
    // and pending changes in place. A successful load drops changes not yet saved.
    values_ = std::move(values);
    loadedRows_ = records.rowCount();
    pending_.clear();
    return loadedRows_ > 0;
}

bool Table::holds(std::int32_t column, std::int32_t row) const
{
    return column >= startAt_ && column <= endColumn() && row >= 0 && row < loadedRows_;
}

bool Table::getValue(std::int32_t column, std::int32_t row, double& value) const
{
    if (!holds(column, row))
        return false;
    // Values lie row by row: with startAt_ 1 and 3 columns, column 2 of row 4 is at 4 * 3 + 1 =
    // 13.
    value = values_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column - startAt_)];
    return true;
}

bool Table::putValue(std::int32_t column, std::int32_t row, double value)
{
    if (!holds(column, row))
        return false;
    values_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column - startAt_)] = value;
    // Keyed by cell, so a second change to the same cell replaces the first and save writes only
    // the latest value.
    pending_[{row, column}] = value;
    return true;
}

// Issues one UPDATE for each changed cell and leaves the backup table alone. The pending list is
// cleared only after the loop, so an exception midway keeps all entries for another attempt.
void Table::save()
{
    for (const auto& [position, value] : pending_) {
        const auto& [row, column] = position;
        db_->execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                         .arg(quoted(name_), quoted(tablenames::dataColumn(column)), rowColumn()),
                     {value, QVariant::fromValue<qint64>(row)});
    }
    pending_.clear();
}

void Table::release()
{
    // Clearing alone would keep the capacity; shrink_to_fit asks for the memory back. With
    // loadedRows_ at 0, holds refuses every cell until the next load.
    values_.clear();
    values_.shrink_to_fit();
    loadedRows_ = 0;
    pending_.clear();
}
