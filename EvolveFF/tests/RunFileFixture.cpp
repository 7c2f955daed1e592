/*
 * Builds run files for the engine tests from a description held in memory. The constructor fills
 * in a small valid run, the chained setters change single parts of it, and nothing touches the
 * disk until write. There the parameters, function items, sample tables and queries are stored
 * inside one transaction. Explicit queries are applied last, because they replace those generated
 * for the sample tables.
 */
#include "RunFileFixture.h"

#include "platform/AppXml.h"
#include "platform/Database.h"
#include "platform/RunFileSchema.h"

#include <QStringList>

#include <stdexcept>

namespace enginetest {

namespace {

// Splits at the first '#', so "set_gen#Head" gives "set_gen" and "Head". A key without '#' throws,
// which makes a mistyped key fail in the test that uses it.
std::pair<QString, QString> SplitKey(const QString& key)
{
    const qsizetype hash = key.indexOf(u'#');
    if (hash < 0)
        throw std::invalid_argument("A parameter key is namespace#element: " + key.toStdString());
    return {key.left(hash), key.mid(hash + 1)};
}

QString TableName(int dataSetType)
{
    switch (dataSetType) {
    case 1:
        return "TrainingSet000000";
    case 2:
        return "TestingSet000000";
    default:
        return "TimeSeriesTestingSet000000";
    }
}

// Gives the middle of keys such as "data#train_Samples". Everything but type 1 counts as testing,
// so the caller has to keep other types away.
QString Prefix(int dataSetType)
{
    return dataSetType == 1 ? "train_" : "test_";
}

// Anything that is neither whole nor double becomes text, a bool included. Short and Boolean
// parameters therefore need their code passed to set.
int TypeCodeOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return 3;
    case QMetaType::Double:
        return 5;
    default:
        return 8;
    }
}

// Row i is i + 1, i / 2 and their sum, so the third row is 3, 1, 4. These values are exact in a
// double.
SampleRows SumRows(int count)
{
    SampleRows rows;
    for (int i = 0; i < count; ++i) {
        const double d0 = i + 1;
        const double d1 = 0.5 * i;
        rows.push_back({d0, d1, d0 + d1});
    }
    return rows;
}

// Writes the rows into the data set's table (a "row" column and d0 … d(n-1), y) and returns the
// query that reads them back in row order.
QString WriteSamples(platform::Database& db, int dataSetType, const SampleRows& rows)
{
    const QString table = TableName(dataSetType);
    // The width of the first row, y included, fixes the columns and placeholders for the whole
    // table, so the other rows must match it. Without rows, the table has just its "row" and y
    // columns.
    const int width = rows.empty() ? 1 : static_cast<int>(rows.front().size());
    QStringList columns;
    for (int c = 0; c + 1 < width; ++c)
        columns << QString("d%1").arg(c);
    columns << "y";
    db.execute(QString("CREATE TABLE %1 (\"row\" INTEGER, %2 REAL)").arg(table, columns.join(" REAL, ")));
    // The first placeholder is for the row number, and `width` more follow: two inputs and y give
    // four.
    const QString insert = QString("INSERT INTO %1 VALUES (?%2)").arg(table, QString(", ?").repeated(width));
    for (size_t r = 0; r < rows.size(); ++r) {
        QVariantList values{static_cast<int>(r + 1)};
        for (const double v : rows[r])
            values.append(v);
        db.execute(insert, values);
    }
    // The row number is left out of the selected columns but sets their order, as SQL promises
    // none without ORDER BY.
    return QString("SELECT %1 FROM %2 ORDER BY \"row\"").arg(columns.join(", "), table);
}

}  // namespace

FixtureItem NativeFunction(int number, int arity, const QString& symbol)
{
    FixtureItem item;
    item.index = QString::number(number);
    item.name = symbol;
    item.arity = QString::number(arity);
    item.symbol = symbol;
    item.itemtype = "0";
    return item;
}

// Starts from a native item and overrides what differs, so new defaults set in NativeFunction
// apply here too.
FixtureItem DynamicFunction(int index, int arity, const QString& symbol, const QString& parameters, const QString& body)
{
    FixtureItem item = NativeFunction(index, arity, symbol);
    item.editable = "1";
    item.itemtype = "1";
    item.paramlst = parameters;
    item.definition = body;
    return item;
}

// Arity stays "0" and the parameter list empty, as such a function is given by its body alone.
FixtureItem UserFunction(int index, const QString& symbol, const QString& body)
{
    FixtureItem item;
    item.index = QString::number(index);
    item.name = symbol;
    item.arity = "0";
    item.editable = "1";
    item.symbol = symbol;
    item.itemtype = "2";
    item.definition = body;
    return item;
}

// Enumerated settings are passed with code 2 and flags kept as text with code 11. The linking
// function is stored as its character code. A test that replaces one of these must pass the code
// again if it wants the same storage type.
RunFileFixture::RunFileFixture()
{
    set("set_gen#ProblemCategory", 0, 2);
    set("set_gen#Chromosomes", 30);
    set("set_gen#Genes", 3);
    set("set_gen#LinkingFunction", int('+'), 2);
    set("set_gen#Head", 7);
    set("set_gen#tsTestSamples", 0);
    set("set_gen#tsIsTesting", 0, 2);
    set("set_gen#tsEmbeddDim", 0);
    set("data#UseTestSet", 1);
    set("set_ff#Threshold", 0.5);
    set("set_ff#Precision", 0.01);
    set("set_ff#SelectionRange", 100.0);
    set("set_ff#CustomFitnessFunction", QString());
    set("set_ff#CFFTimeout", 3000.0);
    set("set_ff#CFFTrainMaxFitness", 1000.0);
    set("set_ff#CFFTestMaxFitness", 1000.0);
    set("set_ff#ErrorType", 0, 2);
    for (const char* rate :
         {"Mutation", "TwoPointRec", "OnePointRec", "GeneRec", "GeneTransp", "RIS", "IS", "Inversion"})
        set(QString("set_gop#") + rate, 0.1);
    set("UDF#UseUDFs", "0", 11);
    set("set_ncs#NCuse", "0", 11);
    set("set_ncs#NCnumconsts", ConstantsPerGene);
    set("set_ncs#NClbound", -10.0);
    set("set_ncs#NCubound", 10.0);
    for (const char* rate : {"NCmutation", "NCdcMutation", "NCdcTransp", "NCdcInversion"})
        set(QString("set_ncs#") + rate, 0.05);
    set("set_ncs#NCtype", 1, 2);

    setFunctions(
        {NativeFunction(0, 2, "+"), NativeFunction(1, 2, "-"), NativeFunction(2, 2, "*"), NativeFunction(3, 2, "/")});
    // setSamples also sets the matching count parameters, here 10 and 5 samples of two inputs.
    setSamples(1, SumRows(10));
    setSamples(2, SumRows(5));
}

// Replaces value and type code together. Without a code the type comes from the new value, not
// from the entry replaced, so an int set over a short is stored as code 3.
RunFileFixture& RunFileFixture::set(const QString& key, const QVariant& value, int typeCode)
{
    parameters_[SplitKey(key)] = Parameter{value, typeCode != 0 ? typeCode : TypeCodeOf(value)};
    return *this;
}

// Removing a key that is not there does nothing.
RunFileFixture& RunFileFixture::remove(const QString& key)
{
    parameters_.erase(SplitKey(key));
    return *this;
}

// Replaces both lists, so leaving out the second argument drops the static items. The lists are
// taken by value, which lets a caller pass dynamicItems() of the same fixture.
RunFileFixture& RunFileFixture::setFunctions(std::vector<FixtureItem> dynamicItems,
                                             std::vector<FixtureItem> staticItems)
{
    dynamic_ = std::move(dynamicItems);
    static_ = std::move(staticItems);
    return *this;
}

RunFileFixture& RunFileFixture::setSamples(int dataSetType, SampleRows rows)
{
    // The counts must be taken before `rows` is moved from. A later set on the same keys overrides
    // them, which lets a test declare a count that differs from the table.
    if (dataSetType == 1 || dataSetType == 2) {
        const int inputs = rows.empty() ? 0 : static_cast<int>(rows.front().size()) - 1;
        set("data#" + Prefix(dataSetType) + "TerminalCount", inputs);
        set("data#" + Prefix(dataSetType) + "Samples", static_cast<int>(rows.size()));
    }
    samples_[dataSetType] = std::move(rows);
    return *this;
}

RunFileFixture& RunFileFixture::setQuery(int dataSetType, const QVariant& sql)
{
    queries_[dataSetType] = sql;
    return *this;
}

// The commit comes last, so an exception on the way leaves before anything is committed.
QString RunFileFixture::write(const QString& path) const
{
    platform::createEmptyRunFile(path, platform::runFilePassword());
    platform::Database db = platform::Database::openRunFile(path);
    platform::Transaction transaction(db);

    for (const auto& [key, parameter] : parameters_) {
        // Codes 2 and 3 fill intvalue, 4 and 5 floatvalue, and the others longtextvalue. The
        // unused columns get -1 or "--" as fillers.
        const int type = parameter.typeCode;
        const bool whole = type == 2 || type == 3;
        const bool real = type == 4 || type == 5;
        db.execute("INSERT INTO RunParameters (namespace, element, elemtype, valtype, intvalue, floatvalue, "
                   "longtextvalue) VALUES (?, ?, ?, ?, ?, ?, ?)",
                   {key.first, key.second, type, type, whole ? parameter.value : QVariant(-1),
                    real ? parameter.value : QVariant(-1),
                    whole || real ? QVariant("--") : QVariant(parameter.value.toString())});
    }

    // The type column is 0 for dynamic items and 1 for static ones. Items go in by list order.
    for (const auto& [type, items] : {std::pair{0, &dynamic_}, std::pair{1, &static_}}) {
        for (const FixtureItem& item : *items) {
            db.execute("INSERT INTO FunctionSet (type, \"index\", name, arity, selected, editable, shortdef, symbol, "
                       "weight, itemtype, paramlst, definition) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {type, item.index, item.name, item.arity, item.selected, item.editable, item.shortdef,
                        item.symbol, item.weight, item.itemtype, item.paramlst, item.definition});
        }
    }

    for (const auto& [type, rows] : samples_) {
        const QString query = WriteSamples(db, type, rows);
        // An UPDATE needs the row to exist already, so the DataSets rows must come from
        // createEmptyRunFile.
        db.execute("UPDATE DataSets SET query = ? WHERE type = ?", {query, type});
    }
    // Must follow the loop above, which would otherwise overwrite these queries.
    for (const auto& [type, sql] : queries_) {
        if (sql.isNull())
            db.execute("DELETE FROM DataSets WHERE type = ?", {type});
        else
            db.execute("UPDATE DataSets SET query = ? WHERE type = ?", {sql, type});
    }

    transaction.commit();
    return path;
}

}  // namespace enginetest
