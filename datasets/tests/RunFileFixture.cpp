#include "RunFileFixture.h"

#include <platform/AppXml.h>
#include <platform/RunFileSchema.h>

void RunFileFixture::SetUp()
{
    DataFileFixture::SetUp();
    runPath = path("run.dov");
    platform::createEmptyRunFile(runPath, platform::runFilePassword());
    db.emplace(platform::Database::openRunFile(runPath));
}

std::unique_ptr<DataSet3> RunFileFixture::newSet()
{
    auto set = std::make_unique<DataSet3>();
    set->Init({stream()});
    return set;
}

std::unique_ptr<DataSet3> RunFileFixture::parsedSet(const QByteArray& bytes, DataSetEnum type, bool hasLabels)
{
    auto set = newSet();
    set->Parse(writeFile(QStringLiteral("set%1.txt").arg(type), bytes), seSpace, hasLabels, type);
    return set;
}

std::unique_ptr<DataSet3> RunFileFixture::loadedSet(DataSetEnum type)
{
    auto set = std::make_unique<DataSet3>();
    EXPECT_TRUE(set->Load(stream(), type));
    return set;
}

QStringList RunFileFixture::tableNames()
{
    const platform::Recordset rows = db->query(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY name");
    QStringList names;
    for (int r = 0; r < rows.rowCount(); ++r)
        names.append(rows.value(r, 0).toString());
    return names;
}

QString RunFileFixture::storedQuery(int type)
{
    return db->scalar("SELECT query FROM DataSets WHERE type = ?", {type}).toString();
}

QStringList RunFileFixture::tableRows(const QString& table)
{
    const platform::Recordset rows =
        db->query("SELECT * FROM " + platform::Database::quoteIdentifier(table) + " ORDER BY rowid");
    QStringList lines;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList values;
        for (const QVariant& value : rows.row(r))
            values.append(QString::fromLatin1(value.typeName()) + ':' + value.toString());
        lines.append(values.join('|'));
    }
    return lines;
}

QStringList RunFileFixture::dump()
{
    const platform::Recordset objects = db->query("SELECT type, name, sql FROM sqlite_master ORDER BY name");
    QStringList lines;
    for (int r = 0; r < objects.rowCount(); ++r) {
        lines.append(objects.value(r, 2).toString());
        if (objects.value(r, 0).toString() == "table")
            lines += tableRows(objects.value(r, 1).toString());
    }
    return lines;
}

QByteArray gridFile(int rows, int columns, bool withLabels)
{
    QByteArray bytes;
    if (withLabels) {
        for (int c = 0; c < columns; ++c)
            bytes += "L" + QByteArray::number(c) + (c + 1 < columns ? " " : "\r\n");
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            bytes += QByteArray::number(valueAt(r, c), 'g', 17) + (c + 1 < columns ? " " : "\r\n");
    }
    return bytes;
}

double valueAt(int row, int column)
{
    return row * 1000 + column + (column % 3 == 0 ? -0.125 : 0.1);
}

std::vector<std::vector<double>> samplesOf(IDataSet3& set)
{
    std::vector<std::vector<double>> samples;
    for (int r = 0; r < set.Rows(); ++r) {
        std::vector<double> sample;
        for (int c = 0; c < set.Columns(); ++c)
            sample.push_back(set.GetItem(c, r));
        samples.push_back(sample);
    }
    return samples;
}
