/*
 * Runs the wizard page where a database connection is entered, and turns its fields into a
 * connection string. LoadDriverList comes first and InitDatabaseStep after it, because the latter
 * sets the page up for whichever driver is current by then. Choosing another driver rearranges the
 * fields through SetDatabaseStepState and emits connectionChanged, as the Refresh button does. The
 * connection string and the connection test both read the controls afresh through values(), and
 * the test connects on another thread behind an ExportWait window.
 */
#include "wizardshared/DatabaseStep.h"

#include "shell/Hourglass.h"
#include "wizardshared/ExportWait.h"
#include "wizardshared/PageControls.h"

#include "shell/core/Prompter.h"
#include "shell/core/SettingsStore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

namespace wizardshared {

namespace {

// Entry i captions control i of the array in the constructor, so both must keep the same order.
// Entry 1 is only a starting text: SetDatabaseStepState rewrites that label for the chosen driver.
const std::array<const char*, 5> kCaptions{"Driver", "Choose a DSN", "User ID", "Password", "Database"};

// Key of row i in labels_, so row 3 gets "dtb_3". EnableLabels passes the part before the
// underscore, so the two strings must change together.
QString tag(int i)
{
    return QStringLiteral("dtb_") + QString::number(i);
}

}  // namespace

// The signals are connected last, so nothing set up here reaches the handlers.
DatabaseStep::DatabaseStep(const MessageTarget& pMessages, const DriverSetting& pDriverSetting, QWidget* pParent)
    : QWidget(pParent), messages_(pMessages), driverSetting_(pDriverSetting)
{
    cmbDriver = Named(new QComboBox, "cmbDriver");
    cmbDSN = Named(new QComboBox, "cmbDSN");
    cmbDSN->setEditable(true);
    // Pressing Enter in an editable combo box would otherwise add the typed text to the list as an
    // entry.
    cmbDSN->setInsertPolicy(QComboBox::NoInsert);
    txtUserId = Named(new QLineEdit, "txtUserId");
    txtPassword = Named(new QLineEdit, "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    txtDatabase = Named(new QLineEdit, "txtDatabase");
    cmdGetDbPath = Named(new QPushButton(QStringLiteral("...")), "cmdGetDbPath");
    cmdTestDb = Named(new QPushButton(QStringLiteral("&Test")), "cmdTestDb");
    cmdRefreshDb = Named(new QPushButton(QStringLiteral("&Refresh")), "cmdRefreshDb");
    const std::array<QWidget*, 5> controls{cmbDriver, cmbDSN, txtUserId, txtPassword, txtDatabase};

    auto* grid = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        const auto s = static_cast<std::size_t>(i);
        lblDatabase.at(s) = Element(new QLabel(QString::fromLatin1(kCaptions.at(s))), "lblDatabase", i);
        lblDatabase.at(s)->setBuddy(controls.at(s));
        labels_.add(tag(i), lblDatabase.at(s), controls.at(s));
        grid->addWidget(lblDatabase.at(s), i, 0);
        grid->addWidget(controls.at(s), i, 1);
    }
    // Row 1 is the source row: for Access its box holds the file path that this button picks.
    grid->addWidget(cmdGetDbPath, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Push buttons in a QDialog are auto-default, so Enter in one of the fields could otherwise
    // press one of these.
    for (QPushButton* button : {cmdGetDbPath, cmdTestDb, cmdRefreshDb})
        button->setAutoDefault(false);
    buttons->addWidget(cmdTestDb);
    buttons->addWidget(cmdRefreshDb);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addStretch(1);

    // Edits of the source, user, password and database name tell nothing by themselves: the
    // editable source box also reports its text again when it loses the focus. The wizards compare
    // the page's connection with the one their query pages were prepared from.
    connect(cmbDriver, &QComboBox::currentIndexChanged, this, [this] { cmbDriver_Click(); });
    connect(cmdGetDbPath, &QPushButton::clicked, this, [this] { cmdGetDbPath_Click(); });
    connect(cmdTestDb, &QPushButton::clicked, this, [this] { cmdTestDb_Click(); });
    connect(cmdRefreshDb, &QPushButton::clicked, this, &DatabaseStep::connectionChanged);
}

void DatabaseStep::LoadDriverList()
{
    // Clearing, filling and selecting each may change the current index and so call
    // cmbDriver_Click. The flag makes that handler return at once, so no fields are reset and no
    // connectionChanged goes out while the list is built.
    initialising_ = true;
    cmbDriver->clear();
    cmbDriver->addItems(DriverTexts());
    cmbDriver->setCurrentIndex(SavedDriverIndex(driverSetting_));
    initialising_ = false;
}

// pDriver is the position in cmbDriver, so the order of that list has to match the Driver
// constants. False comes back only after an exception, with the error already shown.
bool DatabaseStep::SetDatabaseStepState(int pDriver)
{
    try {
        switch (pDriver) {
        case DriverOdbc:
            lblDatabase[1]->setText(QStringLiteral("Choose a DSN"));
            cmbDSN->clear();
            cmbDSN->addItems(LoadDsnList());
            txtUserId->setEnabled(true);
            txtPassword->setEnabled(true);
            txtDatabase->setEnabled(false);
            cmdGetDbPath->setEnabled(false);
            break;
        case DriverSqlServer:
            lblDatabase[1]->setText(QStringLiteral("Write a server name"));
            cmbDSN->clear();
            txtUserId->setEnabled(true);
            txtPassword->setEnabled(true);
            txtDatabase->setEnabled(true);
            cmdGetDbPath->setEnabled(false);
            break;
        case DriverAccess:
            lblDatabase[1]->setText(QStringLiteral("Database path"));
            cmbDSN->clear();
            // values() reads these boxes even when they are disabled, so text left over from
            // another driver has to be cleared as well.
            for (QLineEdit* box : {txtUserId, txtPassword, txtDatabase}) {
                box->clear();
                box->setEnabled(false);
            }
            cmdGetDbPath->setEnabled(true);
            break;
        // An index of -1, with no driver selected, ends up here: the page stays as it is and the
        // result is still true.
        default:
            break;
        }
        return true;
    } catch (const std::exception&) {
        ShowErrorMessage(messages_, QStringLiteral("Database drivers not found."));
        return false;
    }
}

// Only the first call sets the driver state and reads the settings. Later calls, as when the user
// returns to the page, keep what was entered and just update the labels.
void DatabaseStep::InitDatabaseStep(const QString& pApplication, const QString& pSection)
{
    if (!initialised_) {
        initialised_ = true;
        // This has to come before the saved values are put in, since it empties the source box.
        SetDatabaseStepState(cmbDriver->currentIndex());
        EnableLabels();
        const shell::SettingsStore settings(pApplication);
        // A missing or empty setting leaves the control alone, so a source already selected from
        // the DSN list is not blanked. No password is among the settings read.
        const auto put = [&](const char* key, auto&& apply) {
            const QString value = settings.read(pSection, QString::fromLatin1(key), QString());
            if (!value.isEmpty())
                apply(value);
        };
        put("DbDSN", [this](const QString& v) { cmbDSN->setEditText(v); });
        put("DbUID", [this](const QString& v) { txtUserId->setText(v); });
        put("DbDatabase", [this](const QString& v) { txtDatabase->setText(v); });
    }
    EnableLabels();
}

// A copy of the controls' contents, which can be handed to another thread. The driver is given as
// its list position.
DatabasePage DatabaseStep::values() const
{
    return DatabasePage{cmbDSN->currentText(), cmbDriver->currentIndex(), txtDatabase->text(), txtUserId->text(),
                        txtPassword->text()};
}

// An exception while the string is built becomes an empty string, so callers need no handler but
// must expect an empty result.
QString DatabaseStep::GetDatabaseConnectionString() const
{
    try {
        return values().connectionString();
    } catch (const std::exception&) {
        return {};
    }
}

// True means that a connection was made. False covers refused fields, a failed connect and a
// cancel by the user, of which the cancel shows no message. pQuietOnError also keeps the focus
// where it is.
bool DatabaseStep::TestConnection(bool pQuietOnSuccess, bool pQuietOnError)
{
    const DatabasePage page = values();
    ConnectionTest test;
    // A refusal takes the place of a test result, so incomplete fields are reported without any
    // connect.
    if (const std::optional<Refusal> refusal = CheckConnectionFields(page)) {
        test = {false, refusal->message, refusal->focus};
    } else {
        // The connect may wait for a server: off this thread, with the wait window and its Cancel.
        try {
            ExportWait wait(window(), messages_.title, 0, QStringLiteral("Connecting to the database."));
            // The page is captured by value: the read runs on another thread, where widgets must
            // not be touched, and it can outlive this call once it is let go.
            test = wait.read<ConnectionTest>([page](const std::shared_ptr<platform::odbc::Interrupt>& pInterrupt) {
                return wizardshared::TestConnection(page, pInterrupt);
            });
        } catch (const platform::odbc::GivenUp& givenUp) {
            // Cancelled by the user: the page stays as it was, with nothing to say. Not answered in
            // time: the test failed, saying so.
            if (givenUp.notice().isEmpty())
                return false;
            test = {false, givenUp.notice(), {}};
        }
    }
    if (test.ok) {
        ShowInfoMessage(messages_, test.message, pQuietOnSuccess);
        return true;
    }
    if (!pQuietOnError) {
        if (auto* focus = findChild<QWidget*>(test.focus))
            focus->setFocus();
    }
    ShowErrorMessage(messages_, test.message, pQuietOnError);
    return false;
}

void DatabaseStep::EnableLabels() const
{
    labels_.follow(QStringLiteral("dtb"));
}

void DatabaseStep::cmbDriver_Click()
{
    if (initialising_)
        return;
    SetDatabaseStepState(cmbDriver->currentIndex());
    EnableLabels();
    // Sent last, so that whoever listens reads a page already arranged for the new driver.
    emit connectionChanged();
}

// SetDatabaseStepState enables the button for Access only. The chosen file goes into the source
// box as its text, and a dismissed dialog leaves that box unchanged.
void DatabaseStep::cmdGetDbPath_Click()
{
    shell::FileDialogRequest request;
    request.mode = shell::FileDialogMode::Open;
    request.filter = QStringLiteral("Access Files (*.mdb)|*.mdb");
    request.defaultSuffix.clear();
    request.mustExist = true;
    const std::optional<QString> chosen = messages_.prompter.ShowFileDialog(request);
    if (chosen && !chosen->isEmpty())
        cmbDSN->setEditText(*chosen);
}

// Exceptions that TestConnection does not handle itself, such as a failure passed on from the
// reader thread, stop here and do not reach Qt's event loop. The hourglass lives inside the try
// block, so it is gone before the message appears.
void DatabaseStep::cmdTestDb_Click()
{
    try {
        const shell::Hourglass wait;
        TestConnection(false, false);
    } catch (const std::exception&) {
        ShowErrorMessage(messages_, QStringLiteral("Database access error."));
    }
}

}  // namespace wizardshared
