#pragma once

#include "wizardshared/PreviewHeadings.h"

#include <QString>

#include <cstdint>

class IDataSet3;
class QTableWidget;

// The data preview of the wizards' check pages: a read-only grid of a set's first samples with
// their row numbers, and the line under it.
namespace wizardshared {

// A new, empty preview grid named pName: read-only, one cell selected at a time.
QTableWidget* MakePreviewGrid(const QString& pName);

// Fills pGrid with the first pShown samples of pSet: the rows numbered from 1 in a column 700
// twips wide, the headings of pColumns (PreviewHeadings), the value texts, each data column 2000
// twips wide; every heading and value also in its tooltip, whole. With pEmptyRow one empty row
// follows the samples. The grid is scrolled to its first cell.
void FillPreviewGrid(QTableWidget& pGrid, IDataSet3& pSet, int32_t pShown, const PreviewColumns& pColumns,
                     bool pEmptyRow);

// The columns of pSet as the preview heads them: its labels when it has them, pLastHeading and
// pDependentMark (PreviewColumns).
PreviewColumns PreviewColumnsOf(IDataSet3& pSet, const QString& pLastHeading, const QString& pDependentMark);

// Whether pSet's first column holds row numbers as tools write them (datafile::holdsRowNumbers).
bool FirstColumnCountsRows(IDataSet3& pSet);

// "Loaded <rows> samples; showing <shown> samples."
QString PreviewCaption(int32_t pRows, int32_t pShown);

}  // namespace wizardshared
