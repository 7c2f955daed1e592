/*
 * Turns the choices of the wizards' database and query pages into a connection string, lists of
 * tables and fields, and a text file of samples. The page checks come first and return a refusal
 * holding a message and the control to focus, or nothing when the page passes. Each database call
 * opens its own connection from the string, so no connection is shared between steps. The export
 * goes through a chain of functions: the outer ones choose or remove the file, the innermost reads
 * the records. An empty result path means that no export was completed.
 */
#include "wizardshared/DatabaseFunctions.h"

#include "wizardshared/SharedFileFunctions.h"
#include "wizardshared/SharedFunctions.h"

#include "datasets/DataFileChecker.h"
#include "datasets/DataFileText.h"
#include "datasets/LocaleNumber.h"
#include "datasets/RowLimit.h"
#include "platform/AppXml.h"
#include "shell/core/SettingsStore.h"
#include "utilities/FileErrors.h"
#include "utilities/OutputFiles.h"

#include <QFile>
#include <QIODevice>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>

#include <limits>

namespace wizardshared {

namespace odbc = platform::odbc;

namespace {

// Both the first entry of the data source list and the value IsDsnChosen rejects, so the two must
// stay the same text.
const QString None = QStringLiteral("(None)");

// Clamps instead of wrapping: a count of 3,000,000,000 becomes 2,147,483,647, not a negative
// number.
int32_t toInt32(qint64 value)
{
    return static_cast<int32_t>(
        std::clamp<qint64>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

// The order matters, since DatabasePage::connectionString takes its text from here by driverIndex,
// and CheckConnectionFields switches on the same index. The wording matters too:
// GetConnectionString looks for "SQL Server" and "Microsoft Access" inside the text.
QStringList DriverTexts()
{
    return {QStringLiteral("ODBC"), QStringLiteral("SQL Server"), QStringLiteral("Microsoft Access")};
}

// The application and section under which SavedDriverIndex looks up "DbDriver". With either text
// changed, a choice saved earlier is no longer found and the default "0" applies.
DriverSetting NewRunDriverSetting()
{
    return {QStringLiteral("Solvenar 3.0"), QStringLiteral("New QEL Run")};
}
DriverSetting ChangeSetDriverSetting()
{
    return {QStringLiteral("Wizards"), QStringLiteral("WizardTemplate")};
}

// A setting never saved reads as "0", the first driver. Text that is no number, or a number
// outside 0 to 2 such as "7", gives -1, which DatabasePage::connectionString treats as no driver
// text.
int SavedDriverIndex(const DriverSetting& pSetting)
{
    const QString text = shell::SettingsStore(pSetting.application)
                             .read(pSetting.section, QStringLiteral("DbDriver"), QStringLiteral("0"));
    bool ok = false;
    const short index = text.trimmed().toShort(&ok);
    return ok && index >= 0 && index <= 2 ? index : -1;
}

QStringList LoadDsnList()
{
    QStringList names{None};
    names << odbc::dataSourceNames();
    return names;
}

bool IsDsnChosen(const QString& pDsn)
{
    return !pDsn.isEmpty() && pDsn != None;
}

QString GetConnectionString(const QString& pDsn, const QString& pDriver, const QString& pDatabase,
                            const QString& pUserId, const QString& pPassword)
{
    // A user or password left empty is not sent: the data source's own applies, where it has one
    // (an empty "PWD=" would override the password that the source stores).
    std::vector<std::pair<QString, QString>> login;
    if (!pUserId.isEmpty())
        login.emplace_back(QStringLiteral("UID"), pUserId);
    if (!pPassword.isEmpty())
        login.emplace_back(QStringLiteral("PWD"), pPassword);
    // Puts the login after the driver's own pairs. The list is taken by value, so it can be
    // extended here before odbc::connectionString joins it.
    const auto withLogin = [&](std::vector<std::pair<QString, QString>> pairs) {
        pairs.insert(pairs.end(), login.begin(), login.end());
        return odbc::connectionString(pairs);
    };
    // The ODBC driver names can be set in the program's settings; the second argument of value()
    // is the name used otherwise.
    const platform::AppXml settings = platform::AppXml::fromProgramFolder();
    if (pDriver.contains(QStringLiteral("SQL Server")))
        return withLogin({{QStringLiteral("DRIVER"),
                           settings.value(QStringLiteral("OdbcSqlServerDriver"), QStringLiteral("FreeTDS"))},
                          {QStringLiteral("SERVER"), pDsn},
                          {QStringLiteral("DATABASE"), pDatabase}});
    // For Access, pDsn holds the path of the database file and goes out as DBQ. This branch adds
    // neither user nor password.
    if (pDriver.contains(QStringLiteral("Microsoft Access")))
        return odbc::connectionString(
            {{QStringLiteral("DRIVER"), settings.value(QStringLiteral("OdbcAccessDriver"), QStringLiteral("MDBTools"))},
             {QStringLiteral("DBQ"), pDsn}});
    // Reached for "ODBC" and for an empty driver text alike: pDsn is then the name of a configured
    // data source.
    return withLogin({{QStringLiteral("DSN"), pDsn}});
}

QString DatabasePage::connectionString() const
{
    const QStringList drivers = DriverTexts();
    // An index outside the list, such as the -1 of SavedDriverIndex, gives an empty text and so
    // the plain DSN form.
    const QString driver = driverIndex >= 0 && driverIndex < drivers.size() ? drivers.at(driverIndex) : QString();
    return GetConnectionString(dsn, driver, database, userId, password);
}

// Looks only at whether the fields are filled in, without connecting. The dsn field means
// something different for each driver: a data source name, a server or a file, hence the three
// messages on the same box.
std::optional<Refusal> CheckConnectionFields(const DatabasePage& pPage)
{
    const QString dsnBox = QStringLiteral("cmbDSN");
    switch (pPage.driverIndex) {
    case DriverOdbc:
        if (!IsDsnChosen(pPage.dsn))
            return Refusal{QStringLiteral("Choose a valid DSN."), dsnBox};
        break;
    case DriverSqlServer:
        if (pPage.dsn.isEmpty())
            return Refusal{QStringLiteral("Write a server name."), dsnBox};
        if (pPage.database.isEmpty())
            return Refusal{QStringLiteral("Write a database name."), QStringLiteral("txtDatabase")};
        break;
    case DriverAccess:
        if (pPage.dsn.isEmpty())
            return Refusal{QStringLiteral("Choose a valid database file."), dsnBox};
        break;
    default:
        break;
    }
    return std::nullopt;
}

// The fields are checked before connecting, so an incomplete page is refused without waiting for a
// login. The connection opened here is not kept; a later read opens its own.
ConnectionTest TestConnection(const DatabasePage& pPage, std::shared_ptr<odbc::Interrupt> pInterrupt)
{
    if (const std::optional<Refusal> refusal = CheckConnectionFields(pPage))
        return {false, refusal->message, refusal->focus};
    const QString failed = QStringLiteral("Error connecting to database.");
    try {
        odbc::Connection::open(pPage.connectionString(), odbc::LoginTimeoutSeconds, std::move(pInterrupt));
    } catch (const odbc::GivenUp&) {
        // Passed on ahead of the general handlers, which would otherwise report a wait that was
        // given up on as a failed connection.
        throw;
    } catch (const std::exception& e) {
        const QString reason = QString::fromUtf8(e.what()).trimmed();
        return {false, reason.isEmpty() ? failed : failed + QStringLiteral("\n\n") + reason, {}};
    } catch (...) {
        return {false, failed, {}};
    }
    return {true, QStringLiteral("Test completed successfully."), {}};
}

// A failure comes back as ok false with the driver's text in message, while a GivenUp is thrown on
// to the caller.
TableList LoadTableList(const QString& pConnectionString, const QString& pPasswordMessage,
                        std::shared_ptr<odbc::Interrupt> pInterrupt)
{
    TableList list;
    try {
        list.tables =
            odbc::Connection::open(pConnectionString, odbc::LoginTimeoutSeconds, std::move(pInterrupt)).tables();
        list.ok = true;
    } catch (const odbc::GivenUp&) {
        throw;
    } catch (const std::exception& e) {
        list.message = QString::fromUtf8(e.what());
        // The comparison is with the whole text, so a driver message that merely contains these
        // words is shown as it came.
        if (list.message == QStringLiteral("Not a valid password."))
            list.message = pPasswordMessage;
    }
    return list;
}

// Unlike LoadTableList, this catches nothing: every failure reaches the caller. One connection
// serves both the columns and the count.
FieldList LoadFieldList(const QString& pConnectionString, const odbc::TableName& pTable,
                        std::shared_ptr<odbc::Interrupt> pInterrupt)
{
    const odbc::Connection db =
        odbc::Connection::open(pConnectionString, odbc::LoginTimeoutSeconds, std::move(pInterrupt));
    return {db.columns(pTable), toInt32(db.recordCount(pTable))};
}

// Keeps the proposal within both upper limits that ValidateQueryPage applies, the table's records
// and kMaxRows. A table of three records or fewer still gets a proposal which that check refuses.
int32_t ProposedSamples(int32_t pRecordCount)
{
    return std::min<int32_t>(pRecordCount, DataFileChecker::kMaxRows);
}

// Whole numbers are written as plain digits without grouping, and doubles through pNumbers. The
// null test covers only the default case, so a caller has to sort out null numbers first, as
// exportRecords does.
QString ValueText(const QVariant& pValue, const LocaleNumber& pNumbers)
{
    switch (pValue.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(pValue.toLongLong());
    case QMetaType::Double:
        return pNumbers.write(pValue.toDouble());
    default:
        return pValue.isNull() ? QString() : pValue.toString();
    }
}

namespace {

// An export that ended before its last record: its file is not written.
struct ExportUnfinished {};

// The records of an export into file; the result's path is empty where the export ended early.
QueryExport exportRecords(const QString& pConnectionString, const QueryChoice& pChoice, const QString& pPath,
                          QIODevice& file, const ExportProgress& pProgress, std::shared_ptr<odbc::Interrupt> pInterrupt)
{
    // Used for the select, the labels line and the NULL message, so column c of the cursor and
    // names.value(c) are the same field.
    const QStringList names = pChoice.fieldNames();
    std::optional<odbc::Cursor> cursor;
    // Connecting and selecting stand inside the try because a cancel can arrive before the first
    // record. It gives an empty path and an empty message.
    try {
        const odbc::Connection db =
            odbc::Connection::open(pConnectionString, odbc::LoginTimeoutSeconds, std::move(pInterrupt));
        cursor.emplace(db.select(names, pChoice.table, std::max<int32_t>(pChoice.samples, 0), pChoice.order));
    } catch (const odbc::Cancelled&) {
        return {};
    }

    QByteArray buffer;
    // Writes the buffer out and empties it for reuse. A short write throws, which ends the whole
    // export.
    const auto flush = [&] {
        if (file.write(buffer) != buffer.size())
            throw fileError(errno, QStringLiteral("ExportQueryToFile"), pPath);
        buffer.clear();
    };
    // The names as the data sets read them back and as scoring writes them.
    if (pChoice.useLabels)
        buffer += datafile::labelsLine(names, QStringLiteral(" ")).toUtf8() + "\r\n";

    const LocaleNumber numbers;
    QString line;
    try {
        for (int32_t written = 0; cursor->next();) {
            line.clear();
            for (int c = 0; c < cursor->columnCount(); ++c) {
                const QVariant& value = cursor->value(c);
                // Stops at the first NULL and tells its place. Since written counts finished rows,
                // a NULL met after four of them is reported in row 5.
                if (value.isNull())
                    return {QString(), QStringLiteral("Invalid <DATASET>. Value in row %1, column %2 is empty (NULL).")
                                           .arg(written + 1)
                                           .arg(names.value(c))};
                line += ValueText(value, numbers);
                line += u' ';
            }
            // Each value is followed by a blank, so 3 and 7 give "3 7 "; trimming leaves "3 7"
            // without an empty last field.
            buffer += TrimBlanks(line).toUtf8();
            buffer += "\r\n";
            // Collects about 64 KB before writing, so the file is not written to once per record.
            if (buffer.size() > (1 << 16))
                flush();
            // Tested before pProgress, so a cancel can no longer discard an export whose last
            // wanted record is already read. A table that runs out earlier ends the loop through
            // next() and also counts as complete.
            if (++written == pChoice.samples)
                break;
            if (pProgress && !pProgress(written))
                return {};
        }
    } catch (const odbc::Cancelled&) {
        return {};
    }
    // Writes the remainder that stayed below the threshold, for a small table the entire file.
    flush();
    return {pPath, QString()};
}

}  // namespace

QueryExport ExportQueryToFile(const QString& pConnectionString, const QueryChoice& pChoice, const QString& pPath,
                              const ExportProgress& pProgress, std::shared_ptr<odbc::Interrupt> pInterrupt)
{
    // The file first, written whole or not at all: an end before the last record leaves none.
    QueryExport result;
    try {
        writeOutputFile(QStringLiteral("ExportQueryToFile"), pPath, [&](QIODevice& file) {
            result = exportRecords(pConnectionString, pChoice, pPath, file, pProgress, std::move(pInterrupt));
            // The throw is what makes writeOutputFile abandon the file. The result was assigned
            // before it, so the message about a NULL still reaches the caller.
            if (result.path.isEmpty())
                throw ExportUnfinished();
        });
    } catch (const ExportUnfinished&) {
        // The export said why it ended, or was cancelled: there is no file to tell of.
    }
    return result;
}

// For a file made just for this export. The guard removes it unless a path came back, also when an
// exception passes through, so pPath must not name a file worth keeping.
QueryExport ExportQueryToNewFile(const QString& pConnectionString, const QueryChoice& pChoice, const QString& pPath,
                                 const ExportProgress& pProgress, std::shared_ptr<odbc::Interrupt> pInterrupt)
{
    bool written = false;
    const auto release = qScopeGuard([&] {
        if (!written)
            static_cast<void>(QFile::remove(pPath));
    });
    QueryExport result = ExportQueryToFile(pConnectionString, pChoice, pPath, pProgress, std::move(pInterrupt));
    written = !result.path.isEmpty();
    return result;
}

// The temporary file is recorded in pFiles before the export starts. If a failed export removes
// it, DeleteTempFiles later passes over the missing file.
QueryExport ExportQueryToFile(const QString& pConnectionString, const QueryChoice& pChoice, SharedFileFunctions& pFiles,
                              const ExportProgress& pProgress, std::shared_ptr<odbc::Interrupt> pInterrupt)
{
    return ExportQueryToNewFile(pConnectionString, pChoice, pFiles.GetTempFilePath(), pProgress, std::move(pInterrupt));
}

// Returns the first refusal only, in the order of the checks. The number is checked for form, then
// against the minimum, the table's count and the row limit, so each message can rely on the
// earlier checks having passed.
std::optional<Refusal> ValidateQueryPage(const QueryPageState& pPage, int32_t pTableRecordCount)
{
    const QString samplesBox = QStringLiteral("txtSamples");
    if (!pPage.tableSelected)
        return Refusal{QStringLiteral("Select one table."), QStringLiteral("cmbTables")};
    if (!pPage.fieldChecked)
        return Refusal{QStringLiteral("Select at least one independent variable."), QStringLiteral("lstFields")};
    if (!pPage.dependentSelected)
        return Refusal{QStringLiteral("Select one Dependent Variable."), QStringLiteral("cmbDepVar")};
    if (pPage.samples.isEmpty())
        return Refusal{QStringLiteral("The number of samples is empty."), samplesBox};
    // Digits with an optional sign; a value beyond any count keeps its sign.
    const QString text = pPage.samples.trimmed();
    const bool negative = text.startsWith(u'-');
    const QString digits = text.startsWith(u'-') || text.startsWith(u'+') ? text.mid(1) : text;
    // Blanks alone pass the empty test above but leave no digits here, and are refused as not
    // numeric, as are "1e3" and "2.5".
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return Refusal{QStringLiteral("The number of samples must be numeric."), samplesBox};
    bool fits = false;
    qint64 value = digits.toLongLong(&fits);
    // A number too long for 64 bits becomes the largest value, so it is refused as too high, or
    // with a minus sign as not higher than three, rather than as not numeric.
    if (!fits)
        value = std::numeric_limits<qint64>::max();
    if (negative)
        value = -value;
    if (value <= 3)
        return Refusal{QStringLiteral("The number of samples must be higher than three."), samplesBox};
    if (value > pTableRecordCount)
        return Refusal{
            QStringLiteral("The number of samples must be lower or equal to the number of records in the table."),
            samplesBox};
    if (value > DataFileChecker::kMaxRows)
        return Refusal{datafile::rowLimitSentence() +
                           QStringLiteral(" The number of samples is %1, of the table's %2 records: enter %3 or fewer "
                                          "(the table's first records are read).")
                               .arg(value)
                               .arg(pTableRecordCount)
                               .arg(DataFileChecker::kMaxRows),
                       samplesBox};
    return std::nullopt;
}

}  // namespace wizardshared
