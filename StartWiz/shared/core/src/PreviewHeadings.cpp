/*
 * Builds the preview's texts from a plain column description, without touching a grid or a data
 * set. Whether the set has labels decides between those labels and generated headings. The lines
 * under the grid make the same choice, so the names they give match the headings.
 */
#include "wizardshared/PreviewHeadings.h"

namespace wizardshared {

namespace {

bool hasLabels(const PreviewColumns& pColumns)
{
    return !pColumns.labels.isEmpty();
}

// The last column's name as the page shows it, without the mark.
QString modelledName(const PreviewColumns& pColumns)
{
    // With fewer labels than columns, value() gives an empty name instead of failing.
    return hasLabels(pColumns) ? pColumns.labels.value(pColumns.columns - 1) : pColumns.lastHeading;
}

}  // namespace

QStringList PreviewHeadings(const PreviewColumns& pColumns)
{
    QStringList headings;
    for (int32_t k = 0; k < pColumns.columns; ++k)
        headings << (hasLabels(pColumns) ? pColumns.labels.value(k) : QStringLiteral("d%1").arg(k));
    // Without columns there is no last heading to change below.
    if (headings.isEmpty())
        return headings;
    // Three unlabelled columns with lastHeading "y" give d0, d1, y; labels a, b, c with the mark
    // "m" give a, b, c (m).
    if (!hasLabels(pColumns))
        headings.last() = pColumns.lastHeading;
    else if (!pColumns.dependentMark.isEmpty())
        headings.last() = QStringLiteral("%1 (%2)").arg(headings.last(), pColumns.dependentMark);
    return headings;
}

QString ModelledColumnLine(const PreviewColumns& pColumns)
{
    if (pColumns.columns < 1 || pColumns.dependentMark.isEmpty())
        return {};
    const QString name = modelledName(pColumns);
    if (name.trimmed().isEmpty())
        return QStringLiteral("Modelled column: the last column, which has no label");
    return QStringLiteral("Modelled column: %1 (the last column)").arg(name);
}

QString RowNumbersLine(const PreviewColumns& pColumns, bool pFromQuery)
{
    // With one input, leaving it out would leave nothing to model from.
    if (!pColumns.firstColumnCountsRows || pColumns.columns < 3 || pColumns.dependentMark.isEmpty())
        return {};
    // Both texts go into one arg call, so a "%2" inside a label stays as it is.
    return QStringLiteral("The first column, %1, holds row numbers: it will be an input; leave it out of the %2 unless "
                          "it is data")
        .arg(PreviewHeadings(pColumns).value(0), pFromQuery ? QStringLiteral("query") : QStringLiteral("file"));
}

}  // namespace wizardshared
