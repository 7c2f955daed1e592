#pragma once

#include <QString>
#include <QVariant>

#include <map>
#include <utility>
#include <vector>

namespace enginetest {

// One function-set item, every attribute as the text stored in table FunctionSet.
struct FixtureItem {
    QString index;
    QString name;
    QString arity;
    QString selected = "1";
    QString editable = "0";
    QString shortdef;
    QString symbol;
    QString weight = "1";
    QString itemtype = "0";
    QString paramlst;
    QString definition;
};

// A selected built-in function of the calculator.
FixtureItem NativeFunction(int number, int arity, const QString& symbol);
// A selected dynamically defined function: symbol, parameter list with its parentheses, body.
FixtureItem DynamicFunction(int index, int arity, const QString& symbol, const QString& parameters,
                            const QString& body);
// A selected static user function.
FixtureItem UserFunction(int index, const QString& symbol, const QString& body);

// Samples of one data set: rows of inputs followed by the dependent variable.
using SampleRows = std::vector<std::vector<double>>;

// The random constants per gene of a fixture run (its set_ncs#NCnumconsts).
constexpr int ConstantsPerGene = 10;

// Describes a run file for engine tests and writes it: the fixed tables of the run-file schema,
// the run parameters in the object model's storage form, the function set, one data table per
// data set and the query that DataSets stores for it.
//
// It starts as a small valid run: every parameter the engines read, the four arithmetic functions,
// 10 training and 5 testing samples of two inputs (y = d0 + d1).
class RunFileFixture {
public:
    RunFileFixture();

    // Sets a parameter by key ("set_gen#Head"); the type code follows the value (int 3, double 5,
    // text 8) unless given (2 short, 3 whole, 4 single, 5 double, 8 text, 11 Boolean).
    RunFileFixture& set(const QString& key, const QVariant& value, int typeCode = 0);
    RunFileFixture& remove(const QString& key);

    RunFileFixture& setFunctions(std::vector<FixtureItem> dynamicItems, std::vector<FixtureItem> staticItems = {});
    std::vector<FixtureItem>& dynamicItems() { return dynamic_; }
    std::vector<FixtureItem>& staticItems() { return static_; }

    // Replaces the samples of a data set (1 training, 2 testing, 5 time-series testing) and sets the
    // data#…_TerminalCount and data#…_Samples parameters of training and testing sets to match.
    RunFileFixture& setSamples(int dataSetType, SampleRows rows);
    // Stores `sql` as the data set's query instead of the one that reads its table; a null value
    // deletes the DataSets row.
    RunFileFixture& setQuery(int dataSetType, const QVariant& sql);

    // Writes a new run file at `path` (which must not exist) and returns the path.
    QString write(const QString& path) const;

private:
    struct Parameter {
        QVariant value;
        int typeCode;
    };
    std::map<std::pair<QString, QString>, Parameter> parameters_;
    std::vector<FixtureItem> dynamic_;
    std::vector<FixtureItem> static_;
    std::map<int, SampleRows> samples_;
    std::map<int, QVariant> queries_;
};

}  // namespace enginetest
