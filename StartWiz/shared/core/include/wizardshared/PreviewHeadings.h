#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// The headings of the wizards' check-page preview, and the line under it that names the column the
// run models.
namespace wizardshared {

// The columns of a set as the preview heads them.
struct PreviewColumns {
    // The set's labels, one per column; empty when it has none.
    QStringList labels;
    int32_t columns = 0;
    // The heading of the last column of a set without labels.
    QString lastHeading;
    // Follows the last label in brackets; empty when no column is modelled (a series as read).
    QString dependentMark;
    // The first column holds row numbers as tools write them (datafile::holdsRowNumbers).
    bool firstColumnCountsRows = false;
};

// One heading per column: the labels, the last one followed by " (" dependentMark ")" when that is
// given; without labels "d0", "d1", ... and lastHeading over the last column.
QStringList PreviewHeadings(const PreviewColumns& pColumns);

// "Modelled column: <name> (the last column)", the name being the last column's heading without
// its mark; empty when no column is modelled.
QString ModelledColumnLine(const PreviewColumns& pColumns);

// "The first column, <name>, holds row numbers: it will be an input; leave it out of the file unless
// it is data" ("of the query" for pFromQuery), the name being its heading; empty unless the first
// column counts the rows and is one input of several to a modelled column.
QString RowNumbersLine(const PreviewColumns& pColumns, bool pFromQuery);

}  // namespace wizardshared
