#include "odbctest/OdbcSandbox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlcipher/sqlite3.h>

#include <cstdlib>

namespace odbctest {

namespace {

QString driverLibrary()
{
    for (const char* candidate : {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so",
                                  "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so",
                                  "/usr/lib64/libsqlite3odbc.so", "/usr/lib/libsqlite3odbc.so"})
        if (QFileInfo::exists(QString::fromLatin1(candidate)))
            return QString::fromLatin1(candidate);
    return {};
}

void writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text.toUtf8());
}

struct Database {
    sqlite3* db = nullptr;
    explicit Database(const QString& path)
    {
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path.toStdString();
    }
    ~Database() { sqlite3_close(db); }
    void run(const QString& sql) const
    {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            ADD_FAILURE() << sql.toStdString() << ": " << (message ? message : "?");
            sqlite3_free(message);
        }
    }
};

}  // namespace

OdbcSandbox* OdbcSandbox::get()
{
    static OdbcSandbox* sandbox = [] () -> OdbcSandbox* {
        const QString driver = driverLibrary();
        if (driver.isEmpty())
            return nullptr;
        const QString folder = QDir::temp().filePath(QStringLiteral("odbc-%1").arg(QCoreApplication::applicationPid()));
        QDir().mkpath(folder + QStringLiteral("/home"));
        writeFile(folder + QStringLiteral("/odbcinst.ini"),
                  QStringLiteral("[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=%1\n").arg(driver));
        writeFile(folder + QStringLiteral("/odbc.ini"), QString());
        QString sources;
        for (const QString& name : {QStringLiteral("qeltest"), QStringLiteral("qelother")})
            sources += QStringLiteral("[%1]\nDriver=SQLite3\nDatabase=%2/%1.db\n\n").arg(name, folder);
        writeFile(folder + QStringLiteral("/user-odbc.ini"), sources);
        qputenv("ODBCSYSINI", folder.toUtf8());
        qputenv("ODBCINI", (folder + QStringLiteral("/user-odbc.ini")).toUtf8());
        qputenv("HOME", (folder + QStringLiteral("/home")).toUtf8());
        return new OdbcSandbox(folder);
    }();
    return sandbox;
}

OdbcSandbox::OdbcSandbox(QString folder) : folder_(std::move(folder)) {}

QString OdbcSandbox::databasePath(const QString& dataSource) const
{
    return folder_ + u'/' + dataSource + QStringLiteral(".db");
}

void OdbcSandbox::reset(const QString& dataSource, const QStringList& statements) const
{
    QFile::remove(databasePath(dataSource));
    execute(dataSource, statements);
}

void OdbcSandbox::execute(const QString& dataSource, const QStringList& statements) const
{
    Database db(databasePath(dataSource));
    for (const QString& sql : statements)
        db.run(sql);
}

QStringList OdbcSandbox::objectNames(const QString& dataSource) const
{
    Database db(databasePath(dataSource));
    QStringList names;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db.db, "SELECT name FROM sqlite_master WHERE type IN ('table','view') ORDER BY name", -1, &stmt,
                       nullptr);
    while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return names;
}

QStringList numberTable(const QString& pTable, int pRows)
{
    return {QStringLiteral("CREATE TABLE %1 (x REAL, y REAL, z REAL)").arg(pTable),
            QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < %1) "
                           "INSERT INTO %2 SELECT n, n * 2, n * 3 FROM c")
                .arg(pRows)
                .arg(pTable)};
}

}  // namespace odbctest
