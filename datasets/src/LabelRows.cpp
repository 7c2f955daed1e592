/*
 * Stores a data set's labels as one row per column and reads them back by column number. A write
 * swaps the whole set of rows within one transaction.
 */
#include "LabelRows.h"

QStringList readLabelRows(platform::Database& db, std::int32_t setId)
{
    const platform::Recordset records =
        db.query(QStringLiteral("SELECT label FROM DataSetLabels WHERE SetId = ? ORDER BY \"column\""), {setId});
    QStringList labels;
    for (int r = 0; r < records.rowCount(); ++r)
        labels.append(records.value(r, 0).toString());
    return labels;
}

void writeLabelRows(platform::Database& db, std::int32_t setId, const QStringList& labels)
{
    platform::Transaction transaction(db);
    // The old rows go first, so a list shorter than the stored one leaves no labels behind at the
    // higher columns.
    db.execute(QStringLiteral("DELETE FROM DataSetLabels WHERE SetId = ?"), {setId});
    for (qsizetype column = 0; column < labels.size(); ++column)
        db.execute(QStringLiteral("INSERT INTO DataSetLabels (SetId, \"column\", label) VALUES (?, ?, ?)"),
                   {setId, QVariant::fromValue<qint64>(column), labels[column]});
    transaction.commit();
}
