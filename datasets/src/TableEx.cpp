/*
 * Splits a wide data set over child tables and keeps a Control table from which a later load puts
 * them together again. After create has made empty tables, parse fills them and loads the
 * children's copies; load does the latter for tables already in the file. getValue and putValue
 * work on those copies, and changes reach the file only through save. The children stay in column
 * order without gaps, so a column belongs to one child.
 */
#include "TableEx.h"

#include "TableNames.h"

#include "datasets/DataSetEnums.h"
#include "datasets/DataSetErrors.h"

#include <QStringList>

#include <algorithm>

using tablenames::quoted;

namespace {

// A NULL, text or real value throws here, which load turns into false while parse passes it on to
// its caller.
std::int32_t wholeField(const QVariant& value)
{
    if (value.typeId() != QMetaType::LongLong)
        throw platform::DatabaseError("A Control row holds a value that is no whole number.");
    return static_cast<std::int32_t>(value.toLongLong());
}

}  // namespace

TableEx::TableEx(RunConnection db) : db_(std::move(db)) {}

// at(0) throws std::out_of_range while there are no children, so create or load must come first.
std::int32_t TableEx::rows() const
{
    return children_.at(0).rows();
}

QString TableEx::controlTable() const
{
    return quoted(tablenames::control(name_));
}

// Needs at least one column: with 0 the loop makes no child, and updateQueryTable then throws at
// its at(0).
void TableEx::create(std::int32_t columns, const QString& name, std::int32_t dataSet)
{
    name_ = name;
    columns_ = columns;
    children_.clear();
    // 600 columns give three children: start 0 with 256 columns, start 256 with 256, start 512
    // with the remaining 88.
    for (std::int32_t start = 0, index = 0; start < columns; start += Table::kMaxColumns, ++index) {
        children_.emplace_back(db_, tablenames::child(name, index), index, start,
                               std::min(Table::kMaxColumns, columns - start));
        children_.back().create();
    }
    createControl();
    updateQueryTable(dataSet);
}

void TableEx::createControl() const
{
    db_->execute(QStringLiteral("DROP TABLE IF EXISTS ") + controlTable());
    db_->execute(
        QStringLiteral("CREATE TABLE %1 (\"index\" INTEGER, childname TEXT, childstart INTEGER, childcolumns INTEGER)")
            .arg(controlTable()));
    for (const Table& child : children_)
        db_->execute(
            QStringLiteral("INSERT INTO %1 (\"index\", childname, childstart, childcolumns) VALUES (?, ?, ?, ?)")
                .arg(controlTable()),
            {child.index(), child.name(), child.startAt(), child.columns()});
}

// Updates rows in place by their index, so a child without a Control row gets none here.
void TableEx::rewriteControl() const
{
    for (const Table& child : children_)
        db_->execute(QStringLiteral("UPDATE %1 SET \"index\" = ?, childname = ?, childstart = ?, childcolumns = ? "
                                    "WHERE \"index\" = ?")
                         .arg(controlTable()),
                     {child.index(), child.name(), child.startAt(), child.columns(), child.index()});
}

std::vector<TableEx::ControlRow> TableEx::readControl(const QString& name) const
{
    // The order by index lets load compare each row's number with its position.
    const platform::Recordset records =
        db_->query(QStringLiteral("SELECT \"index\", childname, childstart, childcolumns FROM %1 ORDER BY \"index\"")
                       .arg(quoted(tablenames::control(name))));
    std::vector<ControlRow> rows;
    for (int r = 0; r < records.rowCount(); ++r) {
        const QVariantList& record = records.row(r);
        rows.push_back(
            {wholeField(record.at(0)), record.at(1).toString(), wholeField(record.at(2)), wholeField(record.at(3))});
    }
    return rows;
}

void TableEx::parse(const ValueGrid& samples)
{
    if (samples.columns != columns_)
        throw platform::DatabaseError(QStringLiteral("%1 has %2 columns, the samples %3.")
                                          .arg(name_)
                                          .arg(columns_)
                                          .arg(samples.columns)
                                          .toStdString());
    // Checked before anything is inserted; only the number of rows is compared, and a missing
    // Control table already throws inside readControl.
    if (readControl(name_).size() != children_.size())
        throw platform::DatabaseError(
            QStringLiteral("The Control table of %1 does not list its child tables.").arg(name_).toStdString());
    // An exception from one child's insert skips the commit, so the samples are not committed for
    // some columns only.
    platform::Transaction transaction(*db_);
    for (const Table& child : children_)
        child.insert(samples);
    transaction.commit();
    // The copies are read back after the commit, so they hold what the file holds.
    for (Table& child : children_)
        child.load();
}

// Builds the children in a local vector and takes them over only at the end, so a false result
// leaves this table as it was.
bool TableEx::load(const QString& name)
{
    std::vector<Table> children;
    std::int32_t columns = 0;
    try {
        for (const ControlRow& row : readControl(name)) {
            // Children are numbered 0 to n - 1, named after the base name and their index, and hold
            // the columns one after the other.
            if (row.index != static_cast<std::int32_t>(children.size()) ||
                row.childName != tablenames::child(name, row.index) || row.childStart != columns ||
                row.childColumns < 1 || row.childColumns > Table::kMaxColumns)
                return false;
            children.emplace_back(db_, row.childName, row.index, row.childStart, row.childColumns);
            // Every child must have as many records as the first, since a sample is one row number
            // across all of them.
            if (!children.back().load() || children.back().loadedRows() != children.front().loadedRows())
                return false;
            // The running sum is the start expected next: after children of 256 and 256 columns
            // the third must start at 512.
            columns += row.childColumns;
        }
    } catch (const platform::DatabaseError&) {
        return false;
    }
    if (children.empty())
        return false;
    name_ = name;
    children_ = std::move(children);
    columns_ = columns;
    return true;
}

// The children are rebound before anything is written, so the Control rows and the values go
// through the same connection.
void TableEx::save(RunConnection db)
{
    db_ = std::move(db);
    for (Table& child : children_)
        child.rebind(db_);
    rewriteControl();
    for (Table& child : children_)
        child.save();
}

// The copy has the same column count and so the same split, which lets child i be filled from
// child i. A source without records makes load return false and raises CloningError, with the new
// tables already made.
std::shared_ptr<TableEx> TableEx::clone(const QString& newName) const
{
    if (newName == name_)
        throw NumberedError(DuplicatedTableName, QStringLiteral("CloneExt"),
                            QStringLiteral("The clone must be assigned a different name."));
    auto copy = std::make_shared<TableEx>(db_);
    copy->create(columns_, newName, dsUnknown);
    for (size_t i = 0; i < children_.size(); ++i) {
        Table& child = copy->children_[i];
        child.copyRecordsFrom(children_[i].name());
        if (!child.load())
            throw NumberedError(CloningError, QStringLiteral("Clone"), QStringLiteral("Error cloning table."));
    }
    return copy;
}

void TableEx::copySeriesFrom(const QString& source)
{
    Table& child = children_.at(0);
    child.copyRecordsFrom(source);
    child.load();
}

void TableEx::dropAll() const
{
    for (const Table& child : children_)
        child.drop();
}

void TableEx::clearCopy() const
{
    for (const Table& child : children_)
        child.clearCopy();
}

// The child that holds the column and row answers; false means that none does.
bool TableEx::getValue(std::int32_t column, std::int32_t row, double& value) const
{
    for (const Table& child : children_) {
        if (child.getValue(column, row, value))
            return true;
    }
    return false;
}

bool TableEx::putValue(std::int32_t column, std::int32_t row, double value)
{
    for (Table& child : children_) {
        if (child.putValue(column, row, value))
            return true;
    }
    return false;
}

void TableEx::updateQueryTable(std::int32_t dataSet) const
{
    QStringList fields;
    for (const Table& child : children_)
        fields.append(child.queryFields());
    const Table& first = children_.at(0);
    const QString firstRow = quoted(first.name()) + u'.' + tablenames::rowColumn();
    QString tables = quoted(first.name());
    for (size_t i = 1; i < children_.size(); ++i) {
        const QString name = quoted(children_[i].name());
        tables += QStringLiteral(" JOIN %1 ON %1.%2 = %3").arg(name, tablenames::rowColumn(), firstRow);
    }
    // The arg call with several texts replaces all places in one pass, so a percent sign inside a
    // name is not taken for a place.
    const QString query =
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(fields.join(QStringLiteral(", ")), tables, firstRow);
    db_->execute(QStringLiteral("UPDATE DataSets SET \"query\" = ? WHERE \"type\" = ?"), {query, dataSet});
}

// The children themselves stay, so rows and save still have their tables.
void TableEx::release()
{
    for (Table& child : children_)
        child.release();
}
