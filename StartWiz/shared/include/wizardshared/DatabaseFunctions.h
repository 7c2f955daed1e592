#pragma once

#include "platform/Odbc.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class LocaleNumber;

namespace wizardshared {

class SharedFileFunctions;

// What the wizards do with a database source, on values rather than on the pages' controls.

// The driver list, in the order of its indexes.
inline constexpr int DriverOdbc = 0;
inline constexpr int DriverSqlServer = 1;
inline constexpr int DriverAccess = 2;
QStringList DriverTexts();

// Where a wizard keeps its saved driver ("DbDriver").
struct DriverSetting {
    QString application;
    QString section;
};
// The new-run wizard's and the change-data-set wizard's.
DriverSetting NewRunDriverSetting();
DriverSetting ChangeSetDriverSetting();
// The saved driver index read as a 16-bit number (default 0); -1 (no driver) outside 0-2.
int SavedDriverIndex(const DriverSetting& pSetting);

// "(None)", then the data source names.
QStringList LoadDsnList();
// A data source name chosen from that list: neither "" nor "(None)".
bool IsDsnChosen(const QString& pDsn);

// The connection string by the driver text: "SQL Server" first, then "Microsoft Access", else the
// data-source-name form. Every value goes through the ODBC layer's quoting. The user and the
// password go in ("UID", "PWD") only when not empty: left empty, a data source's own apply.
QString GetConnectionString(const QString& pDsn, const QString& pDriver, const QString& pDatabase,
                            const QString& pUserId, const QString& pPassword);

// The database page's values.
struct DatabasePage {
    QString dsn;
    int driverIndex = DriverOdbc;
    QString database;
    QString userId;
    QString password;
    // GetConnectionString of the page, with the driver's text.
    QString connectionString() const;
};

// A refusal: its message and the name of the control to focus ("" for none).
struct Refusal {
    QString message;
    QString focus;
    bool operator==(const Refusal&) const = default;
};

// The page's fields checked by driver; nullopt when they may be tried.
std::optional<Refusal> CheckConnectionFields(const DatabasePage& pPage);

struct ConnectionTest {
    bool ok = false;
    // "Test completed successfully.", a field check's message or "Error connecting to database."
    // followed by a blank line and the driver's reason (which never holds the password).
    QString message;
    QString focus;
};
// The field checks, then an opened and closed connection. A connect given up on throws
// platform::odbc::GivenUp: Cancelled once pInterrupt was triggered, TimedOut at the login timeout.
ConnectionTest TestConnection(const DatabasePage& pPage, std::shared_ptr<platform::odbc::Interrupt> pInterrupt = {});

struct TableList {
    bool ok = false;
    std::vector<platform::odbc::TableName> tables;  // tables, then views
    QString message;                                // the failure's text when not ok
};
// The wizards' text in place of the driver's "Not a valid password.".
inline const QString SecureDatabasesMessage = QStringLiteral("Use ODBC to access secure databases.");
// The tables and views of the source. The driver's "Not a valid password." is shown as
// pPasswordMessage. A read given up on throws platform::odbc::GivenUp (TimedOut, or Cancelled once
// pInterrupt was triggered): the caller keeps what it showed.
TableList LoadTableList(const QString& pConnectionString, const QString& pPasswordMessage = SecureDatabasesMessage,
                        std::shared_ptr<platform::odbc::Interrupt> pInterrupt = {});

struct FieldList {
    QStringList fields;
    int32_t recordCount = 0;
};
// The table's field names and its record count. Failures throw platform::odbc::Error; a read given
// up on platform::odbc::GivenUp (TimedOut, or Cancelled once pInterrupt was triggered).
FieldList LoadFieldList(const QString& pConnectionString, const platform::odbc::TableName& pTable,
                        std::shared_ptr<platform::odbc::Interrupt> pInterrupt = {});
// The samples a query page proposes for a table: its record count, at most the rows a data set
// takes.
int32_t ProposedSamples(int32_t pRecordCount);

// A database value as text: whole numbers in decimal, other numbers in the user's locale
// (LocaleNumber), texts as they are, Null as "".
QString ValueText(const QVariant& pValue, const LocaleNumber& pNumbers);

// A query page's choices.
struct QueryChoice {
    platform::odbc::TableName table;
    QStringList checkedFields;  // in list order
    QString dependent;
    int32_t samples = 0;  // below 1: every record
    bool useLabels = false;
    // The records' order, whose first samples are taken: Sort By's field (none for "(None)") and
    // DESC.
    platform::odbc::SortOrder order;
    // The query's fields in the export's order, the dependent variable last: the names it reads,
    // with a label line or without.
    QStringList fieldNames() const { return checkedFields + QStringList{dependent}; }
};

// How an export ended: its file, or the reason it was refused ("<DATASET>" standing for the set's
// name); both empty when it was cancelled.
struct QueryExport {
    QString path;
    QString message;
};
// What a query page says of an export let go by the user: the export is cancelled, its file gone.
inline const QString ExportLetGoMessage =
    QStringLiteral("The export was cancelled without waiting for the database server to answer. Nothing of it "
                   "was kept.");
// The way out that a refusal of a query's fields in another order than the run reads them names: the
// fields are exported in the table's order.
inline const QString QueryOrderWayOut = QStringLiteral("query a table or view whose fields stand in the run's order.");
// Told the number of records written so far, after each record; false stops the export.
using ExportProgress = std::function<bool(int32_t)>;
// Writes the query's records to the file pPath (replaced): an optional label line (the field names
// as datafile::labelsLine writes them for the space separator, as scoring writes its header), then
// one line per record, values separated by one blank, CR LF line ends. Numbers are written in the
// user's locale. At most pChoice.samples records are read, the first of pChoice.order. A Null value refuses the export;
// the export is cancelled by pProgress or by triggering pInterrupt (which also stops a statement that the server is
// still running). Driver and file failures throw. The file is written whole or not at all (writeOutputFile): an export
// that does not run to its end leaves a file at pPath as it was, and makes none. It uses nothing but its arguments: it
// may run on a thread that no one waits for.
QueryExport ExportQueryToFile(const QString& pConnectionString, const QueryChoice& pChoice, const QString& pPath,
                              const ExportProgress& pProgress = {},
                              std::shared_ptr<platform::odbc::Interrupt> pInterrupt = {});
// The same into pPath, a new empty file that holds the name (SharedFileFunctions::GetTempFilePath):
// an export that does not write it removes it.
QueryExport ExportQueryToNewFile(const QString& pConnectionString, const QueryChoice& pChoice, const QString& pPath,
                                 const ExportProgress& pProgress = {},
                                 std::shared_ptr<platform::odbc::Interrupt> pInterrupt = {});
// The same into a new temporary file of pFiles.
QueryExport ExportQueryToFile(const QString& pConnectionString, const QueryChoice& pChoice, SharedFileFunctions& pFiles,
                              const ExportProgress& pProgress = {},
                              std::shared_ptr<platform::odbc::Interrupt> pInterrupt = {});

// What a query page shows when the user leaves it.
struct QueryPageState {
    bool tableSelected = false;
    bool fieldChecked = false;
    bool dependentSelected = false;
    QString samples;
};
// The page's checks in order, against the record count of the table chosen last and the rows a
// data set takes.
std::optional<Refusal> ValidateQueryPage(const QueryPageState& pPage, int32_t pTableRecordCount);

}  // namespace wizardshared
