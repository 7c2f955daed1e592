/*
 * Serves as a test double where the size and labels of a data set matter but its contents do not.
 * The constructor fixes rows, columns and labels, and no later call changes them: the setters,
 * Parse, Replace and the resets do nothing. Values are worked out from the position when asked
 * for, so a huge set costs no memory.
 */
#pragma once

#include "datasets/IDataSet3.h"
#include "utilities/NumberedError.h"

#include <QStringList>

// A data set of any size that holds nothing: value (column, row) is row + column / 10, labels are
// given or absent; a column past the labels given has none (41001, as a stored set answers).
class SizedDataSet final : public IDataSet3 {
public:
    SizedDataSet(std::int32_t rows, std::int32_t columns, QStringList labels = {})
        : rows_(rows), columns_(columns), labels_(std::move(labels))
    {
    }

    // Stays dsTrainingSet even after SetDataSetType, which drops its argument.
    DataSetEnum DataSetType() override { return dsTrainingSet; }
    void SetDataSetType(DataSetEnum) override {}
    bool HasLabels() override { return !labels_.isEmpty(); }
    std::int32_t Rows() override { return rows_; }
    std::int32_t Columns() override { return columns_; }
    // One less than the columns, so a set of 0 columns answers -1.
    std::int32_t TerminalCount() override { return columns_ - 1; }
    QString SetProperty(const QString& pValue, const QString&) override { return pValue; }
    QString GetProperty(const QString&) override { return {}; }
    void Parse(const QString&, SeparatorEnum, bool, DataSetEnum) override {}
    bool FormatDataAs(DataTypeEnum) override { return true; }
    // Dividing by 10.0 keeps the fraction: column 3, row 2 gives 2.3. Positions are not checked,
    // and values repeat from column 10 on: column 10, row 0 equals column 0, row 1.
    double GetItem(std::int32_t pColumn, std::int32_t pRow) override { return pRow + pColumn / 10.0; }
    QString GetItemString(std::int32_t pColumn, std::int32_t pRow) override
    {
        return QString::number(GetItem(pColumn, pRow));
    }
    QString GetLabel(std::int32_t pColumn) override
    {
        // The bound is the number of labels, not columns_: with 3 columns and 2 labels, column 2
        // throws.
        if (pColumn < 0 || pColumn >= labels_.size())
            throw NumberedError(41001, QStringLiteral("GetLabel"), QStringLiteral("Invalid Column"));
        return labels_.at(pColumn);
    }
    void ResetColumns() override {}
    void ResetProperties() override {}
    QString SeparatorToString(SeparatorEnum) override { return {}; }
    bool IsValidDataSet(const QString&, bool, SeparatorEnum&, QString&) override { return true; }
    void InvalidPosition(std::int32_t&, std::int32_t&) override {}
    void Replace(const QString&, SeparatorEnum, bool) override {}

private:
    std::int32_t rows_;
    std::int32_t columns_;
    QStringList labels_;
};
