#include "platform/Odbc.h"

#include "platform/OdbcMessage.h"

#include "ThreadCalls.h"

#include <pthread.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

namespace platform::odbc {

Error::Error(QString sqlState, const QString& message)
    : std::runtime_error(message.toStdString()), sqlState_(std::move(sqlState))
{
}

GivenUp::GivenUp(QString sqlState, const QString& message, bool pTold)
    : Error(std::move(sqlState), message), told_(pTold)
{
}

Cancelled::Cancelled() : GivenUp(QStringLiteral("HY008"), QStringLiteral("The read was cancelled."), false) {}

TimedOut::TimedOut(const QString& pDataSource, int pSeconds)
    : GivenUp(QStringLiteral("HYT00"),
              QStringLiteral("The data source '%1' did not answer within %2 %3.")
                  .arg(pDataSource)
                  .arg(pSeconds)
                  .arg(pSeconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds")),
              true)
{
}

namespace detail {

// Frees a handle of the driver manager. Freeing fails only for a handle that is not one, or a
// connection still connected (Handles disconnects first): there is nothing to undo.
template <SQLSMALLINT Kind>
struct OdbcHandleFree {
    void operator()(SQLHANDLE handle) const noexcept { (void)SQLFreeHandle(Kind, handle); }
};

// The owner of every environment, connection and statement handle of this file.
template <SQLSMALLINT Kind>
using OdbcHandle = std::unique_ptr<void, OdbcHandleFree<Kind>>;

// A new handle of its kind under parent (none for an environment); null when the driver manager
// refuses one, whose diagnostic is then on the parent.
template <SQLSMALLINT Kind>
OdbcHandle<Kind> allocateHandle(SQLHANDLE parent, SQLRETURN& rc)
{
    SQLHANDLE handle = SQL_NULL_HANDLE;
    rc = SQLAllocHandle(Kind, parent, &handle);
    return OdbcHandle<Kind>(rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO ? handle : SQL_NULL_HANDLE);
}

// One environment and one connection, freed in order (members go in reverse); cursors share them
// with their connection.
struct Handles {
    OdbcHandle<SQL_HANDLE_ENV> env;
    OdbcHandle<SQL_HANDLE_DBC> dbc;
    bool connected = false;
    // Values of the connection string that must never reach an error text.
    QStringList secrets;
    std::shared_ptr<Interrupt> interrupt;

    Handles() = default;
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
    ~Handles()
    {
        // A connection that fails to disconnect (its server gone) is freed all the same.
        if (connected)
            (void)SQLDisconnect(dbc.get());
    }

    void throwIfInterrupted() const
    {
        if (interrupt && interrupt->triggered())
            throw Cancelled();
    }
};

// A statement handle with its connection and the buffers bound to its parameters, which go after
// it (members go in reverse). A cursor holds it, and so does a cancel under way.
struct Statement : std::enable_shared_from_this<Statement> {
    std::shared_ptr<Handles> connection;
    std::vector<QByteArray> parameters;
    std::vector<SQLLEN> parameterLengths;
    std::vector<SQLBIGINT> integers;
    std::vector<double> doubles;
    OdbcHandle<SQL_HANDLE_STMT> handle;
    // A cancel of this statement is under way on a thread of its own.
    std::atomic<bool> cancelling = false;

    explicit Statement(std::shared_ptr<Handles> pConnection) : connection(std::move(pConnection)) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement()
    {
        // Closing fails only when the statement has no open cursor (one that gave no rows, or
        // none yet); the handle frees itself.
        if (handle)
            (void)SQLCloseCursor(handle.get());
    }

    // A call that the server runs on the statement (SQLExecDirect, a catalog function): the
    // interrupt cancels it while it runs (unless not pCancellable), and once triggered the call
    // ends as Cancelled.
    template <class Call>
    SQLRETURN executing(Call call, bool pCancellable = true)
    {
        const std::shared_ptr<Interrupt>& interrupt = connection->interrupt;
        if (!interrupt)
            return call();
        if (!pCancellable) {
            connection->throwIfInterrupted();
            const SQLRETURN rc = call();
            connection->throwIfInterrupted();
            return rc;
        }
        const std::shared_ptr<Statement> self = shared_from_this();
        if (!interrupt->enter(self))
            throw Cancelled();
        const SQLRETURN rc = call();
        interrupt->leave(self);
        connection->throwIfInterrupted();
        return rc;
    }

    // Sends SQLCancel on a thread of its own, which holds the statement until the driver returns;
    // nothing when a cancel of it is still under way.
    static void cancel(const std::shared_ptr<Statement>& statement)
    {
        if (statement->cancelling.exchange(true))
            return;
        try {
            std::thread([held = statement, running = ThreadCall()]() mutable {
                // Named for the lists of threads (top -H, a debugger, /proc); a name too long is
                // refused, and this one is not.
                (void)pthread_setname_np(pthread_self(), "odbc cancel");
                // The statement, and with it maybe its connection, goes here, before the cancel
                // stops counting as running.
                const std::shared_ptr<Statement> cancelled = std::move(held);
                // A cancel that fails found the call already over: the reader sees the trigger at
                // its next call all the same.
                (void)SQLCancel(cancelled->handle.get());
                cancelled->cancelling = false;
            }).detach();
        } catch (const std::system_error&) {
            // No thread to be had: the reader stops at its next call all the same, and the next
            // trigger tries again.
            statement->cancelling = false;
        }
    }
};

}  // namespace detail

void Interrupt::trigger()
{
    triggered_ = true;
    const std::lock_guard lock(mutex_);
    for (const std::shared_ptr<detail::Statement>& statement : running_)
        detail::Statement::cancel(statement);
}

bool Interrupt::enter(const std::shared_ptr<detail::Statement>& statement)
{
    const std::lock_guard lock(mutex_);
    if (triggered_)
        return false;
    running_.push_back(statement);
    return true;
}

void Interrupt::leave(const std::shared_ptr<detail::Statement>& statement)
{
    const std::lock_guard lock(mutex_);
    running_.erase(std::remove(running_.begin(), running_.end(), statement), running_.end());
}

namespace {

bool succeeded(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

QString fromSql(const SQLCHAR* text, SQLINTEGER length)
{
    if (length < 0)
        length = static_cast<SQLINTEGER>(std::strlen(reinterpret_cast<const char*>(text)));
    return QString::fromUtf8(reinterpret_cast<const char*>(text), length);
}

// Which diagnostic records make the text of a failure.
enum class Records {
    // The first that is not a warning (class "01"): a driver that fails with warnings alone (some
    // keep those of earlier calls) gives "<what> failed.".
    FirstFailure,
    // Every one with a text, whatever its class: the driver manager gives the reasons of a
    // connection that never reached its driver as warnings (a driver library that cannot be
    // loaded: 01000).
    Every,
};

// The diagnostic of a handle as an Error, its text that of diagnosticMessage with every secret
// blotted out. Its state is that of the first record that is not a warning, else HY000.
Error diagnostic(SQLSMALLINT type, SQLHANDLE handle, const char* what, const QStringList& secrets,
                 Records records = Records::FirstFailure)
{
    QStringList texts;
    QString sqlState;
    for (SQLSMALLINT record = 1; handle != nullptr; ++record) {
        SQLCHAR state[6] = {0};
        SQLINTEGER native = 0;
        SQLCHAR text[1024] = {0};
        SQLSMALLINT length = 0;
        if (!succeeded(SQLGetDiagRec(type, handle, record, state, &native, text, sizeof text, &length)))
            break;
        const QString recordState = fromSql(state, 5);
        const QString recordText = fromSql(text, std::clamp<SQLINTEGER>(length, 0, sizeof text - 1));
        const bool warning = recordState.startsWith(QStringLiteral("01"));
        if (!warning && sqlState.isEmpty())
            sqlState = recordState;
        if (records == Records::Every || !warning)
            texts << recordText;
        if (records == Records::FirstFailure && !warning)
            break;
    }
    if (sqlState.isEmpty())
        sqlState = QStringLiteral("HY000");
    QString message = diagnosticMessage(texts, secrets);
    if (message.isEmpty())
        message = QString::fromLatin1(what) + QStringLiteral(" failed.");
    return Error(sqlState, message);
}

void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const char* what, const QStringList& secrets)
{
    if (!succeeded(rc))
        throw diagnostic(type, handle, what, secrets);
}

// A statement call's failure: Cancelled once the connection was interrupted (the driver's own
// words for that vary, and a driver may fail only because a cancel closed the statement), else
// the driver's diagnostic.
void checkStatement(SQLRETURN rc, SQLHSTMT stmt, const char* what, const detail::Handles& handles)
{
    if (succeeded(rc))
        return;
    handles.throwIfInterrupted();
    throw diagnostic(SQL_HANDLE_STMT, stmt, what, handles.secrets);
}

QByteArray sqlText(const QString& text)
{
    return text.toUtf8();
}
SQLCHAR* sqlChars(QByteArray& bytes)
{
    return reinterpret_cast<SQLCHAR*>(bytes.data());
}

// An environment of ODBC 3; null when the driver manager cannot be reached.
detail::OdbcHandle<SQL_HANDLE_ENV> environmentOrNull()
{
    SQLRETURN rc = SQL_SUCCESS;
    auto env = detail::allocateHandle<SQL_HANDLE_ENV>(SQL_NULL_HANDLE, rc);
    // A driver manager that refuses the version refuses the calls that need it, each with its
    // own diagnostic.
    if (env)
        (void)SQLSetEnvAttr(env.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    return env;
}

detail::OdbcHandle<SQL_HANDLE_ENV> newEnvironment()
{
    auto env = environmentOrNull();
    if (!env)
        throw Error(QStringLiteral("HY001"), QStringLiteral("The ODBC driver manager cannot be reached."));
    return env;
}

std::optional<QString> textColumn(SQLHSTMT stmt, SQLUSMALLINT column, const detail::Handles& handles);

// A new statement of a connection, freed at scope end unless handed to a cursor.
class OdbcStatement {
public:
    explicit OdbcStatement(const std::shared_ptr<detail::Handles>& connection)
        : statement_(std::make_shared<detail::Statement>(connection))
    {
        connection->throwIfInterrupted();
        SQLRETURN rc = SQL_SUCCESS;
        statement_->handle = detail::allocateHandle<SQL_HANDLE_STMT>(connection->dbc.get(), rc);
        if (!succeeded(rc)) {
            connection->throwIfInterrupted();
            throw diagnostic(SQL_HANDLE_DBC, connection->dbc.get(), "SQLAllocHandle", connection->secrets);
        }
    }
    SQLHSTMT handle() const { return statement_->handle.get(); }
    detail::Statement& statement() const { return *statement_; }
    std::shared_ptr<detail::Statement> release() { return std::move(statement_); }
    void check(SQLRETURN rc, const char* what) const { checkStatement(rc, handle(), what, *statement_->connection); }
    template <class Call>
    SQLRETURN executing(Call call, bool pCancellable = true) const
    {
        return statement_->executing(call, pCancellable);
    }
    // The next row: between rows the interrupt only stops the reader.
    SQLRETURN fetch() const
    {
        statement_->connection->throwIfInterrupted();
        return SQLFetch(handle());
    }
    SQLRETURN execute(QByteArray& sql) const
    {
        return executing([&] { return SQLExecDirect(handle(), sqlChars(sql), SQL_NTS); });
    }
    // A text column of the current row, "" for Null.
    QString text(SQLUSMALLINT column) const
    {
        return textColumn(handle(), column, *statement_->connection).value_or(QString());
    }

private:
    std::shared_ptr<detail::Statement> statement_;
};

// A text column of the current row; nullopt for Null.
std::optional<QString> textColumn(SQLHSTMT stmt, SQLUSMALLINT column, const detail::Handles& handles)
{
    QByteArray bytes;
    char buffer[512];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(stmt, column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA)
            break;
        checkStatement(rc, stmt, "SQLGetData", handles);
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
QVariant fixedColumn(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, const detail::Handles& handles)
{
    Sql number = 0;
    SQLLEN indicator = 0;
    checkStatement(SQLGetData(stmt, column, cType, &number, 0, &indicator), stmt, "SQLGetData", handles);
    return indicator == SQL_NULL_DATA ? QVariant() : QVariant(static_cast<Value>(number));
}

// The keys (upper case) and values of a connection string, in order.
std::vector<std::pair<QString, QString>> pairsOf(const QString& connectionString)
{
    std::vector<std::pair<QString, QString>> pairs;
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
        pairs.emplace_back(key, value);
        at = end + 1;
    }
    return pairs;
}

// Values of the connection string whose keys name secrets.
QStringList secretsOf(const std::vector<std::pair<QString, QString>>& pairs)
{
    QStringList secrets;
    for (const auto& [key, value] : pairs)
        if (key == u"PWD" || key == u"PASSWORD")
            secrets << value;
    return secrets;
}

// The connection string with "ReadOnly=1" added unless it has that key: the SQLite and PostgreSQL
// drivers, among others, refuse to write then, while their access mode attribute stays as it was.
// Drivers that do not know the key pass over it.
QString readOnlyString(const QString& connectionString, const std::vector<std::pair<QString, QString>>& pairs)
{
    if (std::any_of(pairs.begin(), pairs.end(), [](const auto& pair) { return pair.first == u"READONLY"; }))
        return connectionString;
    QString text = connectionString;
    if (!text.trimmed().isEmpty() && !text.trimmed().endsWith(u';'))
        text += u';';
    return text + QStringLiteral("ReadOnly=1;");
}

// What a connection string names as its data source: the data source name, else the server, else
// the database file, else the driver.
QString dataSourceOf(const std::vector<std::pair<QString, QString>>& pairs)
{
    for (const char* key : {"DSN", "SERVER", "SERVERNAME", "DBQ", "DATABASE", "DRIVER"})
        for (const auto& [pairKey, value] : pairs)
            if (pairKey == QLatin1String(key) && !value.trimmed().isEmpty())
                return value.trimmed();
    return {};
}

// A connect under way on a thread of its own, which holds the connection's handles: a connect
// that its owner gave up on disconnects and frees them when the driver returns.
struct PendingConnect {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    SQLRETURN rc = SQL_ERROR;
};

// Connects the handles with text on a thread of its own and waits until the driver returns, the
// interrupt is triggered (Cancelled) or the login timeout is over (TimedOut), whatever the driver
// does with its own timeout; a timeout of 0 waits as long as the driver does. The thread is named
// "odbc connect".
SQLRETURN connectBounded(const std::shared_ptr<detail::Handles>& handles, const QByteArray& text,
                         int loginTimeoutSeconds, const QString& dataSource)
{
    const auto pending = std::make_shared<PendingConnect>();
    // The text as a standard string: each copy of the call has its own, where copies of a QByteArray
    // would share one between the threads.
    auto connect = [handles, pending, text = text.toStdString()]() mutable {
        SQLSMALLINT outLength = 0;
        const SQLRETURN rc = SQLDriverConnect(handles->dbc.get(), nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                              SQL_NTS, nullptr, 0, &outLength, SQL_DRIVER_NOPROMPT);
        const std::lock_guard lock(pending->mutex);
        // Connected, the handles disconnect when they go, here or with the connection.
        handles->connected = succeeded(rc);
        pending->rc = rc;
        pending->done = true;
        pending->ended.notify_all();
    };
    try {
        std::thread([connect, running = detail::ThreadCall()]() mutable {
            // Named for the lists of threads (top -H, a debugger, /proc); a name too long is
            // refused, and this one is not.
            (void)pthread_setname_np(pthread_self(), "odbc connect");
            // The handles go with the call, before it stops counting as running.
            auto call = std::move(connect);
            call();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the connect waits as long as its driver does.
        connect();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(loginTimeoutSeconds);
    std::unique_lock lock(pending->mutex);
    // The interrupt has no way to wake this wait: it looks again every round.
    while (!pending->ended.wait_for(lock, std::chrono::milliseconds(50), [&] { return pending->done; })) {
        handles->throwIfInterrupted();
        if (loginTimeoutSeconds > 0 && std::chrono::steady_clock::now() >= deadline)
            throw TimedOut(dataSource, loginTimeoutSeconds);
    }
    return pending->rc;
}

// Schemas that hold the servers' own tables and views.
bool isSystemSchema(const QString& schema)
{
    static const QStringList names = {QStringLiteral("information_schema"), QStringLiteral("pg_catalog"),
                                      QStringLiteral("pg_toast"),           QStringLiteral("mysql"),
                                      QStringLiteral("performance_schema"), QStringLiteral("sys")};
    return names.contains(schema, Qt::CaseInsensitive);
}

}  // namespace

QStringList dataSourceNames()
{
    const auto env = environmentOrNull();
    if (!env)
        return {};
    QStringList names;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLCHAR name[1024] = {0};
        SQLCHAR description[1024] = {0};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT descriptionLength = 0;
        const SQLRETURN rc = SQLDataSources(env.get(), direction, name, sizeof name, &nameLength, description,
                                            sizeof description, &descriptionLength);
        if (!succeeded(rc))
            break;
        direction = SQL_FETCH_NEXT;
        const QString text = fromSql(name, std::min<SQLINTEGER>(nameLength, sizeof name - 1));
        if (!text.trimmed().isEmpty())
            names << text;
    }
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

Cursor::Cursor(std::shared_ptr<detail::Statement> statement) : statement_(std::move(statement)) {}

bool Cursor::next()
{
    if (!statement_)
        return false;
    SQLHSTMT statement = statement_->handle.get();
    const detail::Handles& connection = *statement_->connection;
    // Between rows the interrupt only stops the reader; an end of rows after the trigger is no
    // end of the result.
    connection.throwIfInterrupted();
    const SQLRETURN rc = SQLFetch(statement);
    if (rc == SQL_NO_DATA) {
        connection.throwIfInterrupted();
        return false;
    }
    checkStatement(rc, statement, "SQLFetch", connection);
    for (int c = 0; c < columnCount(); ++c) {
        const auto column = static_cast<SQLUSMALLINT>(c + 1);
        QVariant& value = row_[c];
        switch (types_[c].type) {
        case SQL_BIT:
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIGINT:
            value = fixedColumn<SQLBIGINT, qint64>(statement, column, SQL_C_SBIGINT, connection);
            break;
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE:
            value = fixedColumn<double, double>(statement, column, SQL_C_DOUBLE, connection);
            break;
        case SQL_NUMERIC:
        case SQL_DECIMAL: {
            // Exact numbers come as text, so that no digit is lost before the choice of type.
            const std::optional<QString> text = textColumn(statement, column, connection);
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
            const std::optional<QString> text = textColumn(statement, column, connection);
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

Connection Connection::open(const QString& connectionString, int loginTimeoutSeconds,
                            std::shared_ptr<Interrupt> pInterrupt)
{
    auto handles = std::make_shared<detail::Handles>();
    handles->interrupt = std::move(pInterrupt);
    handles->throwIfInterrupted();
    const std::vector<std::pair<QString, QString>> pairs = pairsOf(connectionString);
    handles->secrets = secretsOf(pairs);
    handles->env = newEnvironment();
    SQLRETURN rc = SQL_SUCCESS;
    handles->dbc = detail::allocateHandle<SQL_HANDLE_DBC>(handles->env.get(), rc);
    check(rc, SQL_HANDLE_ENV, handles->env.get(), "SQLAllocHandle", handles->secrets);
    SQLHDBC dbc = handles->dbc.get();
    // A driver that does not bound its connect by the login timeout is given up on all the same
    // (connectBounded). A driver that does is given a second more, so that a server that does not
    // answer always gets the one message that names the source. One that refuses the read-only
    // mode is kept from writing by the connection string's key or the database's own switch.
    const int timeout = std::max(0, loginTimeoutSeconds);
    (void)SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                            reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeout > 0 ? timeout + 1 : 0)), 0);
    (void)SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    if (!succeeded(
            connectBounded(handles, sqlText(readOnlyString(connectionString, pairs)), timeout, dataSourceOf(pairs)))) {
        handles->throwIfInterrupted();
        throw diagnostic(SQL_HANDLE_DBC, dbc, "SQLDriverConnect", handles->secrets, Records::Every);
    }
    // Some drivers take the access mode only once connected.
    (void)SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);

    Connection connection(std::move(handles));
    connection.quote_ = connection.info(SQL_IDENTIFIER_QUOTE_CHAR).trimmed();
    connection.escape_ = connection.info(SQL_SEARCH_PATTERN_ESCAPE);
    connection.dbms_ = connection.info(SQL_DBMS_NAME);
    // The SQLite driver takes neither the access mode nor the key: the database's own switch
    // refuses every write.
    if (connection.dbms_.contains(QStringLiteral("SQLite"), Qt::CaseInsensitive)) {
        OdbcStatement stmt(connection.handles_);
        QByteArray pragma("PRAGMA query_only = 1");
        stmt.check(stmt.execute(pragma), "SQLExecDirect");
    }
    return connection;
}

QString Connection::info(unsigned short type) const
{
    SQLCHAR text[256] = {0};
    SQLSMALLINT length = 0;
    if (!succeeded(SQLGetInfo(handles_->dbc.get(), type, text, sizeof text, &length)))
        return {};
    return fromSql(text, std::min<SQLINTEGER>(length, sizeof text - 1));
}

QString Connection::searchPattern(const QString& text) const
{
    if (escape_.isEmpty())
        return text;
    QString pattern;
    pattern.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || QStringView(escape_) == QStringView(&c, 1))
            pattern += escape_;
        pattern += c;
    }
    return pattern;
}

namespace {

// Whether a catalog call of the server may be cancelled while it runs. The SQLite driver's cancel
// frees the result that its catalog call is filling on the reader's thread; those calls read the
// local file and end at once, and the read stops at its next call.
bool cancelsCatalogCalls(const QString& dbms)
{
    return !dbms.contains(QStringLiteral("SQLite"), Qt::CaseInsensitive);
}

}  // namespace

std::vector<TableName> Connection::tables() const
{
    SQLCHAR current[1024] = {0};
    SQLINTEGER currentLength = 0;
    QString catalog;
    if (succeeded(
            SQLGetConnectAttr(handles_->dbc.get(), SQL_ATTR_CURRENT_CATALOG, current, sizeof current, &currentLength)))
        catalog = fromSql(current, std::clamp<SQLINTEGER>(currentLength, 0, sizeof current - 1));
    QByteArray catalogPattern = sqlText(searchPattern(catalog));
    std::vector<TableName> names;
    for (const char* type : {"TABLE", "VIEW"}) {
        OdbcStatement stmt(handles_);
        QByteArray typeText(type);
        stmt.check(stmt.executing(
                       [&] {
                           return SQLTables(stmt.handle(), catalog.isEmpty() ? nullptr : sqlChars(catalogPattern),
                                            catalog.isEmpty() ? 0 : SQL_NTS, nullptr, 0, nullptr, 0, sqlChars(typeText),
                                            SQL_NTS);
                       },
                       cancelsCatalogCalls(dbms_)),
                   "SQLTables");
        for (;;) {
            const SQLRETURN rc = stmt.fetch();
            if (rc == SQL_NO_DATA)
                break;
            stmt.check(rc, "SQLFetch");
            // Drivers that ignore the type filter still report each row's type.
            if (stmt.text(4).compare(QLatin1String(type), Qt::CaseInsensitive) != 0)
                continue;
            TableName name{stmt.text(1), stmt.text(2), stmt.text(3)};
            if ((!catalog.isEmpty() && !name.catalog.isEmpty() && name.catalog != catalog) ||
                isSystemSchema(name.schema))
                continue;
            names.push_back(std::move(name));
        }
    }
    return names;
}

QStringList Connection::columns(const TableName& table) const
{
    OdbcStatement stmt(handles_);
    QByteArray catalog = sqlText(table.catalog);
    QByteArray schema = sqlText(searchPattern(table.schema));
    QByteArray name = sqlText(searchPattern(table.name));
    stmt.check(stmt.executing(
                   [&] {
                       return SQLColumns(stmt.handle(), table.catalog.isEmpty() ? nullptr : sqlChars(catalog), SQL_NTS,
                                         table.schema.isEmpty() ? nullptr : sqlChars(schema), SQL_NTS, sqlChars(name),
                                         SQL_NTS, nullptr, 0);
                   },
                   cancelsCatalogCalls(dbms_)),
               "SQLColumns");
    std::vector<std::pair<qint64, QString>> found;
    for (;;) {
        const SQLRETURN rc = stmt.fetch();
        if (rc == SQL_NO_DATA)
            break;
        stmt.check(rc, "SQLFetch");
        // A driver may still read the name as a pattern, or fold it: keep exact matches.
        if (stmt.text(3) != table.name)
            continue;
        const QString column = stmt.text(4);
        const qint64 position = stmt.text(17).toLongLong();
        found.emplace_back(position, column);
    }
    // Some drivers find no table by some names (over-long ones, escapes they read otherwise): the
    // columns of an empty result name the fields all the same.
    if (found.empty())
        return query(QStringLiteral("SELECT * FROM ") + quoted(table) + QStringLiteral(" WHERE 1 = 0")).columnNames();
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
    } catch (const Cancelled&) {
        throw;
    } catch (const Error&) {
        // Drivers without aggregates: count while reading.
        OdbcStatement stmt(handles_);
        QByteArray sql = sqlText(QStringLiteral("SELECT * FROM ") + name);
        stmt.check(stmt.execute(sql), "SQLExecDirect");
        qint64 count = 0;
        for (;;) {
            const SQLRETURN rc = stmt.fetch();
            if (rc == SQL_NO_DATA)
                return count;
            stmt.check(rc, "SQLFetch");
            ++count;
        }
    }
}

Cursor Connection::select(const QStringList& fields, const TableName& table, qint64 maxRows,
                          const SortOrder& order) const
{
    QStringList quotedFields;
    for (const QString& field : fields)
        quotedFields << quoted(field);
    QString sql = QStringLiteral("SELECT ");
    const bool top = dbms_.contains(QStringLiteral("SQL Server"), Qt::CaseInsensitive);
    const bool limit = !top && (dbms_.contains(QStringLiteral("PostgreSQL"), Qt::CaseInsensitive) ||
                                dbms_.contains(QStringLiteral("SQLite"), Qt::CaseInsensitive) ||
                                dbms_.contains(QStringLiteral("MySQL"), Qt::CaseInsensitive) ||
                                dbms_.contains(QStringLiteral("MariaDB"), Qt::CaseInsensitive));
    if (maxRows > 0 && top)
        sql += QStringLiteral("TOP %1 ").arg(maxRows);
    sql += quotedFields.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + quoted(table);
    if (!order.field.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + quoted(order.field) +
               (order.descending ? QStringLiteral(" DESC") : QString());
    if (maxRows > 0 && limit)
        sql += QStringLiteral(" LIMIT %1").arg(maxRows);
    return query(sql, {}, top || limit ? 0 : maxRows);
}

Cursor Connection::query(const QString& sql, const QVariantList& parameters, qint64 maxRows) const
{
    OdbcStatement stmt(handles_);
    // Forward-only and read-only are every driver's defaults, asked for only to be sure; a driver
    // without a row limit reads on, and the readers that ask for one stop at their count.
    (void)SQLSetStmtAttr(stmt.handle(), SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0);
    (void)SQLSetStmtAttr(stmt.handle(), SQL_ATTR_CONCURRENCY, reinterpret_cast<SQLPOINTER>(SQL_CONCUR_READ_ONLY), 0);
    if (maxRows > 0)
        (void)SQLSetStmtAttr(stmt.handle(), SQL_ATTR_MAX_ROWS,
                             reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(maxRows)), 0);
    // Bound buffers must stay where they are until the statement has run; they go with it.
    detail::Statement& bound = stmt.statement();
    bound.parameters.reserve(parameters.size());
    bound.parameterLengths.reserve(parameters.size());
    bound.integers.reserve(parameters.size());
    bound.doubles.reserve(parameters.size());
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        const QVariant& value = parameters[i];
        const auto number = static_cast<SQLUSMALLINT>(i + 1);
        SQLRETURN rc;
        if (value.isNull()) {
            bound.parameterLengths.push_back(SQL_NULL_DATA);
            rc = SQLBindParameter(stmt.handle(), number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0,
                                  &bound.parameterLengths.back());
        } else if (value.typeId() == QMetaType::Double) {
            bound.doubles.push_back(value.toDouble());
            bound.parameterLengths.push_back(0);
            rc = SQLBindParameter(stmt.handle(), number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0,
                                  &bound.doubles.back(), 0, nullptr);
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
                   value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::Bool) {
            bound.integers.push_back(value.toLongLong());
            bound.parameterLengths.push_back(0);
            rc = SQLBindParameter(stmt.handle(), number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0,
                                  &bound.integers.back(), 0, nullptr);
        } else {
            bound.parameters.push_back(value.toString().toUtf8());
            QByteArray& bytes = bound.parameters.back();
            bound.parameterLengths.push_back(bytes.size());
            rc = SQLBindParameter(stmt.handle(), number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                  std::max<SQLULEN>(1, bytes.size()), 0, bytes.data(), bytes.size(),
                                  &bound.parameterLengths.back());
        }
        stmt.check(rc, "SQLBindParameter");
    }
    QByteArray text = sqlText(sql);
    const SQLRETURN rc = stmt.execute(text);
    if (rc != SQL_NO_DATA)
        stmt.check(rc, "SQLExecDirect");
    SQLSMALLINT count = 0;
    Cursor cursor(nullptr);
    stmt.check(SQLNumResultCols(stmt.handle(), &count), "SQLNumResultCols");
    for (SQLSMALLINT c = 1; c <= count; ++c) {
        std::vector<SQLCHAR> name(512);
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT scale = 0;
        SQLSMALLINT nullable = 0;
        const auto describe = [&] {
            stmt.check(SQLDescribeCol(stmt.handle(), static_cast<SQLUSMALLINT>(c), name.data(),
                                      static_cast<SQLSMALLINT>(name.size()), &nameLength, &type, &size, &scale,
                                      &nullable),
                       "SQLDescribeCol");
        };
        describe();
        // A longer name is asked for again with room for all of it.
        if (nameLength >= static_cast<SQLSMALLINT>(name.size())) {
            name.resize(static_cast<std::size_t>(nameLength) + 1);
            describe();
        }
        cursor.columns_ << fromSql(name.data(),
                                   std::clamp<SQLINTEGER>(nameLength, 0, static_cast<SQLINTEGER>(name.size()) - 1));
        cursor.types_.push_back({type, scale});
    }
    cursor.row_ = QVariantList(count);
    cursor.statement_ = stmt.release();
    return cursor;
}

}  // namespace platform::odbc
