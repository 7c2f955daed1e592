#pragma once

#include "ValueGrid.h"

#include <QString>
#include <QStringList>

// A data text file read whole: its labels and its samples as numbers.
struct DataFileSamples {
    QStringList labels;
    ValueGrid samples;
};

// Reads the file with the separator's text; with `hasLabels` the first line gives the labels. The
// values are numbers as the user writes them, and every row has as many as the first one. A file
// that cannot be read raises 41007, a value that is no number 41011, rows of another width or a
// file without samples 41001.
DataFileSamples readDataFileSamples(const QString& path, const QString& separatorText, bool hasLabels);
