#include "platform/Odbc.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace platform::odbc {

Error::Error(QString sqlState, const QString& message)
    : std::runtime_error(message.toStdString()), sqlState_(std::move(sqlState))
{
}

namespace detail {

// One environment and one connection, freed in order; cursors share them with their connection.
struct Handles {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;
    // Values of the connection string that must never reach an error text.
    QStringList secrets;

    Handles() = default;
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
    ~Handles()
    {
        if (connected)
            SQLDisconnect(dbc);
        if (dbc != SQL_NULL_HDBC)
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        if (env != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
};

}  // namespace detail

namespace {

bool succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

QString fromSql(const SQLCHAR* text, SQLINTEGER length)
{
    if (length < 0)
        length = static_cast<SQLINTEGER>(std::strlen(reinterpret_cast<const char*>(text)));
    return QString::fromUtf8(reinterpret_cast<const char*>(text), length);
}

// The first diagnostic record of a handle as an Error, with every secret blotted out.
Error diagnostic(SQLSMALLINT type, SQLHANDLE handle, const char* what, const QStringList& secrets = {})
{
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLCHAR text[1024] = {0};
    SQLSMALLINT length = 0;
    QString message;
    QString sqlState = QStringLiteral("HY000");
    if (handle != nullptr && succeeded(SQLGetDiagRec(type, handle, 1, state, &native, text, sizeof text, &length))) {
        sqlState = fromSql(state, 5);
        message = fromSql(text, std::min<SQLINTEGER>(length, sizeof text - 1));
    }
    if (message.isEmpty())
        message = QString::fromLatin1(what) + QStringLiteral(" failed.");
    for (const QString& secret : secrets)
        if (!secret.isEmpty())
            message.replace(secret, QStringLiteral("***"));
    return Error(sqlState, message);
}

void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const char* what, const QStringList& secrets = {})
{
    if (!succeeded(rc))
        throw diagnostic(type, handle, what, secrets);
}

QByteArray sqlText(const QString& text) { return text.toUtf8(); }
SQLCHAR* sqlChars(QByteArray& bytes) { return reinterpret_cast<SQLCHAR*>(bytes.data()); }

SQLHENV newEnvironment()
{
    SQLHENV env = SQL_NULL_HENV;
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        throw Error(QStringLiteral("HY001"), QStringLiteral("The ODBC driver manager cannot be reached."));
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    return env;
}

// A statement handle freed at scope end unless released to a cursor.
struct OdbcStatement {
    SQLHSTMT handle = SQL_NULL_HSTMT;
    explicit OdbcStatement(SQLHDBC dbc)
    {
        check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &handle), SQL_HANDLE_DBC, dbc, "SQLAllocHandle");
    }
    OdbcStatement(const OdbcStatement&) = delete;
    OdbcStatement& operator=(const OdbcStatement&) = delete;
    ~OdbcStatement()
    {
        if (handle != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, handle);
    }
    SQLHSTMT release() { return std::exchange(handle, nullptr); }
};

// A text column of the current row; nullopt for Null.
std::optional<QString> textColumn(SQLHSTMT stmt, SQLUSMALLINT column)
{
    QByteArray bytes;
    char buffer[512];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(stmt, column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA)
            break;
        check(rc, SQL_HANDLE_STMT, stmt, "SQLGetData");
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        const qsizetype got = (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer))
                                  ? static_cast<qsizetype>(sizeof buffer - 1)
                                  : static_cast<qsizetype>(indicator);
        bytes.append(buffer, got);
        if (rc == SQL_SUCCESS)
            break;
    }
    return QString::fromUtf8(bytes);
}

// A number column of the current row; null for Null.
template <class Sql, class Value>
QVariant fixedColumn(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType)
{
    Sql number = 0;
    SQLLEN indicator = 0;
    check(SQLGetData(stmt, column, cType, &number, 0, &indicator), SQL_HANDLE_STMT, stmt, "SQLGetData");
    return indicator == SQL_NULL_DATA ? QVariant() : QVariant(static_cast<Value>(number));
}

// Pairs of the connection string whose keys name secrets.
QStringList secretsOf(const QString& connectionString)
{
    QStringList secrets;
    qsizetype at = 0;
    while (at < connectionString.size()) {
        const qsizetype equals = connectionString.indexOf(u'=', at);
        if (equals < 0)
            break;
        const QString key = connectionString.mid(at, equals - at).trimmed().toUpper();
        qsizetype end = equals + 1;
        QString value;
        if (end < connectionString.size() && connectionString.at(end) == u'{') {
            ++end;
            while (end < connectionString.size()) {
                if (connectionString.at(end) == u'}') {
                    if (end + 1 < connectionString.size() && connectionString.at(end + 1) == u'}') {
                        value += u'}';
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                value += connectionString.at(end++);
            }
            const qsizetype semi = connectionString.indexOf(u';', end);
            end = semi < 0 ? connectionString.size() : semi;
        } else {
            const qsizetype semi = connectionString.indexOf(u';', end);
            const qsizetype stop = semi < 0 ? connectionString.size() : semi;
            value = connectionString.mid(end, stop - end);
            end = stop;
        }
        if (key == u"PWD" || key == u"PASSWORD")
            secrets << value;
        at = end + 1;
    }
    return secrets;
}

}  // namespace

QStringList dataSourceNames()
{
    SQLHENV env = SQL_NULL_HENV;
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return {};
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    QStringList names;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLCHAR name[1024] = {0};
        SQLCHAR description[1024] = {0};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT descriptionLength = 0;
        const SQLRETURN rc = SQLDataSources(env, direction, name, sizeof name, &nameLength, description,
                                            sizeof description, &descriptionLength);
        if (!succeeded(rc))
            break;
        direction = SQL_FETCH_NEXT;
        const QString text = fromSql(name, std::min<SQLINTEGER>(nameLength, sizeof name - 1));
        if (!text.trimmed().isEmpty())
            names << text;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return names;
}

QString connectionString(const std::vector<std::pair<QString, QString>>& pairs)
{
    QString text;
    for (const auto& [key, value] : pairs) {
        const bool braced = value.contains(u';') || value.contains(u'{') || value.contains(u'}') ||
                            value.contains(u'=') || value.startsWith(u' ') || value.endsWith(u' ');
        text += key + u'=';
        if (braced)
            text += u'{' + QString(value).replace(QStringLiteral("}"), QStringLiteral("}}")) + u'}';
        else
            text += value;
        text += u';';
    }
    return text;
}

// ---- Cursor -----------------------------------------------------------------------------------

Cursor::Cursor(std::shared_ptr<detail::Handles> connection, void* statement)
    : connection_(std::move(connection)), statement_(statement)
{
}

Cursor::Cursor(Cursor&& other) noexcept
    : connection_(std::move(other.connection_)),
      statement_(std::exchange(other.statement_, nullptr)),
      columns_(std::move(other.columns_)),
      types_(std::move(other.types_)),
      row_(std::move(other.row_)),
      parameters_(std::move(other.parameters_)),
      parameterLengths_(std::move(other.parameterLengths_)),
      integers_(std::move(other.integers_)),
      doubles_(std::move(other.doubles_))
{
}

Cursor& Cursor::operator=(Cursor&& other) noexcept
{
    if (this != &other) {
        this->~Cursor();
        new (this) Cursor(std::move(other));
    }
    return *this;
}

Cursor::~Cursor()
{
    if (statement_ != nullptr) {
        SQLCloseCursor(statement_);
        SQLFreeHandle(SQL_HANDLE_STMT, statement_);
    }
}

bool Cursor::next()
{
    if (statement_ == nullptr)
        return false;
    const SQLRETURN rc = SQLFetch(statement_);
    if (rc == SQL_NO_DATA)
        return false;
    check(rc, SQL_HANDLE_STMT, statement_, "SQLFetch");
    for (int c = 0; c < columnCount(); ++c) {
        const auto column = static_cast<SQLUSMALLINT>(c + 1);
        QVariant& value = row_[c];
        switch (types_[c].type) {
        case SQL_BIT:
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIGINT:
            value = fixedColumn<SQLBIGINT, qint64>(statement_, column, SQL_C_SBIGINT);
            break;
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE:
            value = fixedColumn<double, double>(statement_, column, SQL_C_DOUBLE);
            break;
        case SQL_NUMERIC:
        case SQL_DECIMAL: {
            // Exact numbers come as text, so that no digit is lost before the choice of type.
            const std::optional<QString> text = textColumn(statement_, column);
            if (!text) {
                value = QVariant();
                break;
            }
            bool whole = false;
            const qint64 integer = text->toLongLong(&whole);
            if (whole) {
                value = integer;
                break;
            }
            bool ok = false;
            const double number = text->toDouble(&ok);
            value = ok ? QVariant(number) : QVariant(*text);
            break;
        }
        default: {
            const std::optional<QString> text = textColumn(statement_, column);
            value = text ? QVariant(*text) : QVariant();
        }
        }
    }
    return true;
}

// ---- Connection -------------------------------------------------------------------------------

Connection::Connection(std::shared_ptr<detail::Handles> handles) : handles_(std::move(handles)) {}
Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&&) noexcept = default;
Connection::~Connection() = default;

Connection Connection::open(const QString& connectionString, int loginTimeoutSeconds)
{
    auto handles = std::make_shared<detail::Handles>();
    handles->secrets = secretsOf(connectionString);
    handles->env = newEnvironment();
    check(SQLAllocHandle(SQL_HANDLE_DBC, handles->env, &handles->dbc), SQL_HANDLE_ENV, handles->env,
          "SQLAllocHandle");
    SQLSetConnectAttr(handles->dbc, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(std::max(0, loginTimeoutSeconds))), 0);
    SQLSetConnectAttr(handles->dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    QByteArray text = sqlText(connectionString);
    SQLSMALLINT outLength = 0;
    check(SQLDriverConnect(handles->dbc, nullptr, sqlChars(text), SQL_NTS, nullptr, 0, &outLength, SQL_DRIVER_NOPROMPT),
          SQL_HANDLE_DBC, handles->dbc, "SQLDriverConnect", handles->secrets);
    handles->connected = true;
    // Some drivers take the access mode only once connected.
    SQLSetConnectAttr(handles->dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);

    Connection connection(std::move(handles));
    SQLCHAR quote[8] = {0};
    SQLSMALLINT quoteLength = 0;
    if (succeeded(SQLGetInfo(connection.handles_->dbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &quoteLength)))
        connection.quote_ = fromSql(quote, std::min<SQLINTEGER>(quoteLength, sizeof quote - 1)).trimmed();
    return connection;
}

std::vector<TableName> Connection::tables() const
{
    std::vector<TableName> names;
    for (const char* type : {"TABLE", "VIEW"}) {
        OdbcStatement stmt(handles_->dbc);
        QByteArray typeText(type);
        check(SQLTables(stmt.handle, nullptr, 0, nullptr, 0, nullptr, 0, sqlChars(typeText), SQL_NTS),
              SQL_HANDLE_STMT, stmt.handle, "SQLTables");
        for (;;) {
            const SQLRETURN rc = SQLFetch(stmt.handle);
            if (rc == SQL_NO_DATA)
                break;
            check(rc, SQL_HANDLE_STMT, stmt.handle, "SQLFetch");
            // Drivers that ignore the type filter still report each row's type.
            if (textColumn(stmt.handle, 4).value_or(QString()).compare(QLatin1String(type), Qt::CaseInsensitive) != 0)
                continue;
            names.push_back({textColumn(stmt.handle, 1).value_or(QString()),
                             textColumn(stmt.handle, 2).value_or(QString()),
                             textColumn(stmt.handle, 3).value_or(QString())});
        }
    }
    return names;
}

QStringList Connection::columns(const TableName& table) const
{
    OdbcStatement stmt(handles_->dbc);
    QByteArray catalog = sqlText(table.catalog);
    QByteArray schema = sqlText(table.schema);
    QByteArray name = sqlText(table.name);
    check(SQLColumns(stmt.handle, table.catalog.isEmpty() ? nullptr : sqlChars(catalog), SQL_NTS,
                     table.schema.isEmpty() ? nullptr : sqlChars(schema), SQL_NTS, sqlChars(name), SQL_NTS, nullptr, 0),
          SQL_HANDLE_STMT, stmt.handle, "SQLColumns");
    std::vector<std::pair<qint64, QString>> found;
    for (;;) {
        const SQLRETURN rc = SQLFetch(stmt.handle);
        if (rc == SQL_NO_DATA)
            break;
        check(rc, SQL_HANDLE_STMT, stmt.handle, "SQLFetch");
        // The name pattern may match other tables ("_" and "%" are wildcards): keep exact ones.
        if (textColumn(stmt.handle, 3).value_or(QString()) != table.name)
            continue;
        const QString column = textColumn(stmt.handle, 4).value_or(QString());
        const qint64 position = textColumn(stmt.handle, 17).value_or(QString()).toLongLong();
        found.emplace_back(position, column);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList names;
    for (const auto& [position, column] : found)
        names << column;
    return names;
}

QString Connection::quoted(const QString& name) const
{
    if (!quote_.isEmpty())
        return quote_ + QString(name).replace(quote_, quote_ + quote_) + quote_;
    const bool plain = !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    });
    if (!plain)
        throw Error(QStringLiteral("42000"), QStringLiteral("The driver cannot quote the name ") + name + u'.');
    return name;
}

QString Connection::quoted(const TableName& table) const
{
    QStringList parts;
    for (const QString* part : {&table.catalog, &table.schema, &table.name})
        if (!part->isEmpty())
            parts << quoted(*part);
    return parts.join(u'.');
}

qint64 Connection::recordCount(const TableName& table) const
{
    const QString name = quoted(table);
    try {
        Cursor cursor = query(QStringLiteral("SELECT count(*) FROM ") + name);
        if (cursor.next())
            return cursor.value(0).toLongLong();
        return 0;
    } catch (const Error&) {
        // Drivers without aggregates: count while reading.
        OdbcStatement stmt(handles_->dbc);
        QByteArray sql = sqlText(QStringLiteral("SELECT * FROM ") + name);
        check(SQLExecDirect(stmt.handle, sqlChars(sql), SQL_NTS), SQL_HANDLE_STMT, stmt.handle, "SQLExecDirect");
        qint64 count = 0;
        for (;;) {
            const SQLRETURN rc = SQLFetch(stmt.handle);
            if (rc == SQL_NO_DATA)
                return count;
            check(rc, SQL_HANDLE_STMT, stmt.handle, "SQLFetch");
            ++count;
        }
    }
}

Cursor Connection::query(const QString& sql, const QVariantList& parameters) const
{
    OdbcStatement stmt(handles_->dbc);
    SQLSetStmtAttr(stmt.handle, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0);
    SQLSetStmtAttr(stmt.handle, SQL_ATTR_CONCURRENCY, reinterpret_cast<SQLPOINTER>(SQL_CONCUR_READ_ONLY), 0);
    Cursor cursor(handles_, nullptr);
    // Bound buffers must stay where they are until the statement has run.
    cursor.parameters_.reserve(parameters.size());
    cursor.parameterLengths_.reserve(parameters.size());
    cursor.integers_.reserve(parameters.size());
    cursor.doubles_.reserve(parameters.size());
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        const QVariant& value = parameters[i];
        const auto number = static_cast<SQLUSMALLINT>(i + 1);
        SQLRETURN rc;
        if (value.isNull()) {
            cursor.parameterLengths_.push_back(SQL_NULL_DATA);
            rc = SQLBindParameter(stmt.handle, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0,
                                  reinterpret_cast<SQLLEN*>(&cursor.parameterLengths_.back()));
        } else if (value.typeId() == QMetaType::Double) {
            cursor.doubles_.push_back(value.toDouble());
            cursor.parameterLengths_.push_back(0);
            rc = SQLBindParameter(stmt.handle, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0,
                                  &cursor.doubles_.back(), 0, nullptr);
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
                   value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::Bool) {
            cursor.integers_.push_back(value.toLongLong());
            cursor.parameterLengths_.push_back(0);
            rc = SQLBindParameter(stmt.handle, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0,
                                  &cursor.integers_.back(), 0, nullptr);
        } else {
            cursor.parameters_.push_back(value.toString().toUtf8());
            QByteArray& bytes = cursor.parameters_.back();
            cursor.parameterLengths_.push_back(bytes.size());
            rc = SQLBindParameter(stmt.handle, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                  std::max<SQLULEN>(1, bytes.size()), 0, bytes.data(), bytes.size(),
                                  reinterpret_cast<SQLLEN*>(&cursor.parameterLengths_.back()));
        }
        check(rc, SQL_HANDLE_STMT, stmt.handle, "SQLBindParameter");
    }
    QByteArray text = sqlText(sql);
    const SQLRETURN rc = SQLExecDirect(stmt.handle, sqlChars(text), SQL_NTS);
    if (rc != SQL_NO_DATA)
        check(rc, SQL_HANDLE_STMT, stmt.handle, "SQLExecDirect");
    SQLSMALLINT count = 0;
    check(SQLNumResultCols(stmt.handle, &count), SQL_HANDLE_STMT, stmt.handle, "SQLNumResultCols");
    for (SQLSMALLINT c = 1; c <= count; ++c) {
        SQLCHAR name[512] = {0};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT scale = 0;
        SQLSMALLINT nullable = 0;
        check(SQLDescribeCol(stmt.handle, static_cast<SQLUSMALLINT>(c), name, sizeof name, &nameLength, &type, &size,
                             &scale, &nullable),
              SQL_HANDLE_STMT, stmt.handle, "SQLDescribeCol");
        cursor.columns_ << fromSql(name, std::min<SQLINTEGER>(nameLength, sizeof name - 1));
        cursor.types_.push_back({type, scale});
    }
    cursor.row_ = QVariantList(count);
    cursor.statement_ = stmt.release();
    return cursor;
}

}  // namespace platform::odbc
