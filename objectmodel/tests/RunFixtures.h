#pragma once

#include "objectmodel/FunctionSet.h"
#include "objectmodel/Model.h"
#include "objectmodel/Run.h"

#include "datasets/IIsDirty.h"
#include "datasets/MemberRouting.h"
#include "utilities/IConnectable.h"
#include "utilities/IDictionary.h"
#include "utilities/IDisposable.h"

#include "FunctionSetFixtures.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>

#include <memory>
#include <vector>

// Function-set indexes of the runs below.
enum TestFunctions : int32_t { fPlus = 0, fMinus = 1, fTimes = 2, fDivide = 3, fLess = 4, fSqrt = 5 };

// Find makes a present key the current entry and SetValue then overwrites that entry, so nothing
// may move the dictionary between the two calls. An absent key is added, which lets a test set the
// same parameter repeatedly.
inline void putValue(Run& run, const char* nameSpace, const char* element, const QVariant& value, int32_t type)
{
    IDictionary& dict = *run.Parameters();
    const Key key{QString::fromLatin1(nameSpace), QString::fromLatin1(element)};
    if (dict.Find(key))
        dict.SetValue(Quantity{value, type});
    else
        dict.Add(key, Quantity{value, type});
}

// The key is given as one text, such as set_gen#Genes. An absent key gives an invalid QVariant
// instead of an error. A hit leaves the dictionary on that entry, so a caller can go on to read
// its type from Value().
inline QVariant valueOf(Run& run, const QString& key)
{
    IDictionary& dict = *run.Parameters();
    return dict.FindOrdinal(key) ? dict.Value().Value : QVariant();
}

// A run with the given head, genes and linking function and the selected functions + - * / < Sqrt;
// with perGene > 0 it uses random constants.
inline std::shared_ptr<Run> makeRun(int32_t head, int32_t genes, char linking = '+', int32_t perGene = 0)
{
    auto run = std::make_shared<Run>();
    putValue(*run, "set_gen", "Head", head, vbLong);
    putValue(*run, "set_gen", "Genes", genes, vbLong);
    // The character is stored as its code, so '+' becomes 43.
    putValue(*run, "set_gen", "LinkingFunction", static_cast<int16_t>(linking), vbInteger);
    // Without constants both keys stay absent; they are not stored as false and 0.
    if (perGene > 0) {
        putValue(*run, "set_ncs", "NCuse", true, vbBoolean);
        putValue(*run, "set_ncs", "NCnumconsts", perGene, vbLong);
    }
    FunctionSet& functions = *run->FunctionSet();
    initEmpty(functions);
    // The largest arity is 2, which makes the tail one longer than the head: head 2 gives genes of
    // 2 + 3 symbols.
    for (const auto& [index, symbol, arity] :
         {std::tuple{fPlus, "+", 2}, {fMinus, "-", 2}, {fTimes, "*", 2}, {fDivide, "/", 2}, {fLess, "<", 2}, {fSqrt, "Sqrt", 1}})
        functions.AddFunction(functionItem(index, QString::fromLatin1(symbol), arity, true, ftNative), ftNative);
    return run;
}

// A model of the run with these codes and constant values.
inline std::shared_ptr<Model> makeModel(const std::shared_ptr<Run>& run, const std::vector<int32_t>& codes,
                                        const std::vector<double>& constants = {})
{
    auto model = std::make_shared<Model>();
    // An empty list chooses the initialization without constants, so a model cannot be given an
    // explicitly empty list through this helper.
    if (constants.empty())
        model->Init1(run, codes);
    else
        model->Init2(run, codes, constants);
    return model;
}

inline std::vector<int32_t> codesOf(const Model& model)
{
    std::vector<int32_t> codes;
    model.GetModel(codes);
    return codes;
}

// A data set held as columns of values, recording what the run asks of it.
class FakeDataSet final : public DataSetRouter,
                          public ExtraSetRouter,
                          public IIsDirty,
                          public IConnectable,
                          public IDisposable {
public:
    // Each inner vector is one column, the last of which is not counted as a terminal. {{1, 2},
    // {3, 4}} is therefore two rows with one terminal. extraRows is only a count, with no values
    // behind it.
    explicit FakeDataSet(std::vector<std::vector<double>> columns, int32_t extraRows = 0)
        : columns_(std::move(columns)), extraRows_(extraRows)
    {
    }

    QHash<QString, QString> properties;
    // Connect, Disconnect and Dispose add their names here in the order they are called; other
    // calls leave no trace. Dispose(true) is logged as Dispose(1).
    QStringList calls;
    bool dirty = false;

    // The type is fixed and the setter below ignores its argument, so a test cannot learn from the
    // fake which slot it was put in.
    DataSetEnum DataSetType() override { return dsTrainingSet; }
    void SetDataSetType(DataSetEnum) override {}
    bool HasLabels() override { return false; }
    // Without columns this gives -1.
    int32_t TerminalCount() override { return static_cast<int32_t>(columns_.size()) - 1; }
    QString SetProperty(const QString& pValue, const QString& pKey) override { return properties[pKey] = pValue; }
    QString GetProperty(const QString& pKey) override { return properties.value(pKey); }
    void Parse(const QString&, SeparatorEnum, bool, DataSetEnum) override {}
    bool FormatDataAs(DataTypeEnum) override { return true; }
    QString GetItemString(int32_t pColumn, int32_t pRow) override { return QString::number(DataSetGetItem(pColumn, pRow)); }
    QString GetLabel(int32_t pColumn) override { return QStringLiteral("d%1").arg(pColumn); }
    void ResetColumns() override {}
    void ResetProperties() override {}
    QString SeparatorToString(SeparatorEnum) override { return {}; }
    bool IsValidDataSet(const QString&, bool, SeparatorEnum&, QString&) override { return true; }
    void InvalidPosition(int32_t&, int32_t&) override {}
    void Replace(const QString&, SeparatorEnum, bool) override {}
    // Tells whether there are extra rows; it says nothing about the columns.
    bool Exists() override { return extraRows_ > 0; }
    void SetItem(int32_t, int32_t, double) override {}
    bool IsDirty() override { return dirty; }
    void SetIsDirty(bool value) override { dirty = value; }
    void Connect(const QVariant& pConnection, const QVariant&) override
    {
        calls << QStringLiteral("Connect");
        connection = pConnection;
    }
    void Disconnect(const QVariant&) override { calls << QStringLiteral("Disconnect"); }
    void Dispose(bool pIsDisposing) override { calls << QStringLiteral("Dispose(%1)").arg(pIsDisposing); }

    QVariant connection;

protected:
    // The first column sets the row count, so the columns should have equal lengths.
    int32_t DataSetRows() override { return columns_.empty() ? 0 : static_cast<int32_t>(columns_.front().size()); }
    int32_t DataSetColumns() override { return static_cast<int32_t>(columns_.size()); }
    double DataSetGetItem(int32_t pColumn, int32_t pRow) override
    {
        // at() throws std::out_of_range for a bad position. A negative index turns into a very
        // large size_t and so throws too.
        return columns_.at(static_cast<size_t>(pColumn)).at(static_cast<size_t>(pRow));
    }
    int32_t ExtraRows() override { return extraRows_; }
    int32_t ExtraColumns() override { return 0; }
    double ExtraGetItem(int32_t, int32_t) override { return 0.0; }

private:
    std::vector<std::vector<double>> columns_;
    int32_t extraRows_;
};
