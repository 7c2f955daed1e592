/*
 * Builds the names of a data set's tables by adding fixed suffixes to a base name; apart from
 * quoted and rowColumn, the results are unquoted.
 */
#include "TableNames.h"

#include "datasets/DataSetEnums.h"

#include <platform/Database.h>

namespace tablenames {

QString base(std::int32_t dataSetType)
{
    switch (dataSetType) {
    case dsTrainingSet:
        return QStringLiteral("TrainingSet");
    case dsTestingSet:
        return QStringLiteral("TestingSet");
    case dsTimeSeriesTestingSet:
        return QStringLiteral("TimeSeriesTestingSet");
    default:
        return {};
    }
}

// Index 12 of TestingSet gives TestingSet000012; the padding keeps names in index order up to
// 999999.
QString child(const QString& base, std::int32_t index)
{
    return base + QStringLiteral("%1").arg(index, 6, 10, QLatin1Char('0'));
}

QString backup(const QString& table)
{
    return table + QStringLiteral("Backup");
}

QString control(const QString& base)
{
    return base + QStringLiteral("Control");
}

QString dataColumn(std::int32_t k)
{
    return QStringLiteral("d%1").arg(k);
}

QString quoted(const QString& name)
{
    return platform::Database::quoteIdentifier(name);
}

// Built once at the first call and already quoted, so it must not go through quoted again.
const QString& rowColumn()
{
    static const QString name = quoted(QStringLiteral("row"));
    return name;
}

}  // namespace tablenames
