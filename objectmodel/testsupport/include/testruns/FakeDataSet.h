/*
 * Stands in for a data set in tests: it serves numbers from columns given at construction, stores
 * properties in a public hash, and logs connection and disposal calls in order. The main set is
 * read through the protected overrides, while the extra set has just a row count and no content.
 * Parsing, replacing and item writes do nothing, so the values stay as constructed.
 */
#pragma once

#include "datasets/IIsDirty.h"
#include "datasets/MemberRouting.h"
#include "utilities/IConnectable.h"
#include "utilities/IDisposable.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

#include <vector>

// A data set held as columns of values, recording what the run asks of it.
class FakeDataSet final : public DataSetRouter,
                          public ExtraSetRouter,
                          public IIsDirty,
                          public IConnectable,
                          public IDisposable {
public:
    // The outer vector is indexed by column and the inner by row, so {{1, 2}, {3, 4}} holds 3 at
    // column 1, row 0.
    explicit FakeDataSet(std::vector<std::vector<double>> columns, int32_t extraRows = 0)
        : columns_(std::move(columns)), extraRows_(extraRows)
    {
    }

    QHash<QString, QString> properties;
    QStringList calls;
    bool dirty = false;

    DataSetEnum DataSetType() override { return dsTrainingSet; }
    void SetDataSetType(DataSetEnum) override {}
    bool HasLabels() override { return false; }
    // One column is left out of the count: three columns give 2 terminals, and a set without
    // columns gives -1.
    int32_t TerminalCount() override { return static_cast<int32_t>(columns_.size()) - 1; }
    QString SetProperty(const QString& pValue, const QString& pKey) override { return properties[pKey] = pValue; }
    QString GetProperty(const QString& pKey) override { return properties.value(pKey); }
    void Parse(const QString&, SeparatorEnum, bool, DataSetEnum) override {}
    bool FormatDataAs(DataTypeEnum) override { return true; }
    QString GetItemString(int32_t pColumn, int32_t pRow) override
    {
        // QString::number keeps six significant digits by default, so 1234567 reads as
        // 1.23457e+06.
        return QString::number(DataSetGetItem(pColumn, pRow));
    }
    QString GetLabel(int32_t pColumn) override { return QStringLiteral("d%1").arg(pColumn); }
    void ResetColumns() override {}
    void ResetProperties() override {}
    QString SeparatorToString(SeparatorEnum) override { return {}; }
    bool IsValidDataSet(const QString&, bool, SeparatorEnum&, QString&) override { return true; }
    void InvalidPosition(int32_t&, int32_t&) override {}
    void Replace(const QString&, SeparatorEnum, bool) override {}
    bool Exists() override { return extraRows_ > 0; }
    void SetItem(int32_t, int32_t, double) override {}
    bool IsDirty() override { return dirty; }
    void SetIsDirty(bool value) override { dirty = value; }
    void Connect(const QVariant& pConnection, const QVariant&) override
    {
        calls << QStringLiteral("Connect");
        connection = pConnection;
    }
    // The stored connection stays after this call, so a test can still inspect it.
    void Disconnect(const QVariant&) override { calls << QStringLiteral("Disconnect"); }
    void Dispose(bool pIsDisposing) override { calls << QStringLiteral("Dispose(%1)").arg(pIsDisposing); }

    QVariant connection;

protected:
    // The first column sets the row count for all; a shorter later column makes at() throw
    // std::out_of_range when its missing rows are read.
    int32_t DataSetRows() override { return columns_.empty() ? 0 : static_cast<int32_t>(columns_.front().size()); }
    int32_t DataSetColumns() override { return static_cast<int32_t>(columns_.size()); }
    double DataSetGetItem(int32_t pColumn, int32_t pRow) override
    {
        return columns_.at(static_cast<size_t>(pColumn)).at(static_cast<size_t>(pRow));
    }
    int32_t ExtraRows() override { return extraRows_; }
    int32_t ExtraColumns() override { return 0; }
    double ExtraGetItem(int32_t, int32_t) override { return 0.0; }

private:
    std::vector<std::vector<double>> columns_;
    int32_t extraRows_;
};
