/*
 * Scores the records of an ODBC table or view with a run's model and writes the results to an
 * output file. Picking a DSN reads its tables, picking a table reads its fields, and the user
 * moves the model's inputs into the second list. Start checks the choices, then queries the chosen
 * fields and passes the records through a feed into blocks that are scored and written. The flag
 * loading_ silences the combo box handlers while code changes the boxes; feed_ lets a stop or a
 * close reach the feed of the current run.
 */
#include "dataview/frmCalcSetDb.h"

#include "dataview/ChosenFields.h"

#include "dataview/RecordFeed.h"

#include "dataview/ScoringColumnOrder.h"
#include "dataview/ScoringOutput.h"

#include "datasets/IDataSet3.h"
#include "datasets/LocaleNumber.h"
#include "dataview/ScoringServices.h"
#include "objectmodel/Errors.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/Prompter.h"
#include "shell/core/SettingsKeys.h"
#include "shell/core/SettingsStore.h"
#include "utilities/OutputFiles.h"
#include "wizardshared/DatabaseFunctions.h"
#include "wizardshared/ExportWait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <optional>

namespace dataview {

namespace keys = shell::settings;
namespace odbc = platform::odbc;

namespace {

// What stops a run at a record with a Null, with the way out.
QString nullRecordMessage(int64_t pRecord, const QString& pField)
{
    // Both values go into one arg() call, so a field name that itself holds "%1" is not
    // substituted again. Record 7 and field Height give "Record 7 has no value (NULL) in the field
    // Height", and the second %2 puts Height into the WHERE hint as well.
    return QStringLiteral("Record %1 has no value (NULL) in the field %2: scoring stopped. Score a view or query that "
                          "leaves such records out (\u2026 WHERE %2 IS NOT NULL).")
        .arg(QString::number(pRecord), pField);
}

}  // namespace

// Builds the widgets without parents; the layouts they are added to hand them over to frDb_. The
// combo boxes are connected last, after loading_ is cleared.
frmCalcSetDb::frmCalcSetDb(const ScoringServices& pContext, QWidget* pParent)
    : ScoringDialog(pContext, QStringLiteral("frmCalcSetDb"), QStringLiteral("cmdFileOutput_Click"), pParent),
      frDb_(new QGroupBox),
      cmbDSN_(new QComboBox),
      txtUserId_(new QLineEdit),
      txtPassword_(new QLineEdit),
      cmbTable_(new QComboBox)
{
    setWindowTitle(QStringLiteral("Scoring - Database"));
    frDb_->setObjectName(QStringLiteral("frDb"));
    cmbDSN_->setObjectName(QStringLiteral("cmbDSN"));
    txtUserId_->setObjectName(QStringLiteral("txtUserId"));
    txtPassword_->setObjectName(QStringLiteral("txtPassword"));
    txtPassword_->setEchoMode(QLineEdit::Password);
    cmbTable_->setObjectName(QStringLiteral("cmbTable"));
    // Both lists share one object name and are told apart by the Index property: 0 holds the
    // fields on offer, 1 the fields chosen.
    for (int i = 0; i < 2; ++i) {
        lstFields_[i] = new QListWidget;
        lstFields_[i]->setObjectName(QStringLiteral("lstFields"));
        lstFields_[i]->setProperty("Index", i);
        lstFields_[i]->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    // The row number is the move code that cmdMoveFields_Click passes on: 0 add, 1 remove, 2 up, 3
    // down. Reordering the rows would change what each button does.
    const struct {
        const char* icon;
        const char* fallback;
        const char* tip;
    } moves[4] = {{"go-next", "MOVE_ADD", "Add"},
                  {"go-previous", "MOVE_REMOVE", "Remove"},
                  {"go-up", "MOVE_UP", "Move Up"},
                  {"go-down", "MOVE_DOWN", "Move Down"}};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton;
        button->setObjectName(QStringLiteral("cmdMoveFields"));
        button->setProperty("Index", i);
        // In a dialog, push buttons are auto-default unless told otherwise, and Enter could then
        // press a move button.
        button->setAutoDefault(false);
        button->setIcon(
            QIcon::fromTheme(QLatin1String(moves[i].icon),
                             QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(moves[i].fallback)))));
        button->setToolTip(QLatin1String(moves[i].tip));
        cmdMoveFields_[i] = button;
        // The index is captured by value because the click comes long after the loop variable is
        // gone.
        connect(button, &QPushButton::clicked, this, [this, i] { cmdMoveFields_Click(i); });
    }

    auto* dsnLabel = new QLabel(QStringLiteral("&DSN"));
    dsnLabel->setBuddy(cmbDSN_);
    auto* userLabel = new QLabel(QStringLiteral("User ID"));
    userLabel->setBuddy(txtUserId_);
    auto* passwordLabel = new QLabel(QStringLiteral("Password"));
    passwordLabel->setBuddy(txtPassword_);
    auto* tableLabel = new QLabel(QStringLiteral("Scoring &Table/View"));
    tableLabel->setBuddy(cmbTable_);
    auto* fieldsLabel = new QLabel(QStringLiteral("Independent &Variables"));
    fieldsLabel->setBuddy(lstFields_[0]);

    auto* moveButtons = new QVBoxLayout;
    moveButtons->addStretch();
    for (QPushButton* button : cmdMoveFields_)
        moveButtons->addWidget(button);
    moveButtons->addStretch();

    auto* db = new QGridLayout(frDb_);
    db->addWidget(dsnLabel, 0, 0);
    db->addWidget(cmbDSN_, 0, 1, 1, 3);
    db->addWidget(userLabel, 1, 0);
    db->addWidget(txtUserId_, 1, 1);
    db->addWidget(passwordLabel, 1, 2);
    db->addWidget(txtPassword_, 1, 3);
    db->addWidget(tableLabel, 2, 0);
    db->addWidget(cmbTable_, 2, 1, 1, 3);
    db->addWidget(fieldsLabel, 3, 0, 1, 4);
    auto* lists = new QHBoxLayout;
    lists->addWidget(lstFields_[0], 1);
    lists->addLayout(moveButtons);
    lists->addWidget(lstFields_[1], 1);
    db->addLayout(lists, 4, 0, 1, 4);
    // The labels box sits inside frDb_, so SetInputEnabled covers it together with the database
    // choices.
    db->addWidget(chkUseLabels_, 5, 0, 1, 4);

    auto* frames = new QVBoxLayout;
    frames->addWidget(frDb_);
    Arrange(frames);
    resize(540, 560);
    loading_ = false;

    // currentIndexChanged also fires when code changes the index, not just on a user's pick. Code
    // that fills or resets a box therefore has to set loading_ around the change.
    connect(cmbDSN_, &QComboBox::currentIndexChanged, this, &frmCalcSetDb::cmbDSN_Click);
    connect(cmbTable_, &QComboBox::currentIndexChanged, this, &frmCalcSetDb::cmbTable_Click);
    connect(cmdStart_, &QPushButton::clicked, this, &frmCalcSetDb::cmdStart_Click);
}

frmCalcSetDb::~frmCalcSetDb() = default;

void frmCalcSetDb::Init(std::shared_ptr<Run> pRun)
{
    InitRun(std::move(pRun), [&] {
        // Filling an empty combo box selects its first entry and signals the change; without the
        // flag, opening the form would already try to read tables.
        loading_ = true;
        cmbDSN_->clear();
        cmbDSN_->addItems(wizardshared::LoadDsnList());
        cmbDSN_->setCurrentIndex(0);
        loading_ = false;
    });
}

QString frmCalcSetDb::ConnectionString() const
{
    return wizardshared::GetConnectionString(cmbDSN_->currentText(), QStringLiteral("ODBC"), QString(),
                                             txtUserId_->text(), txtPassword_->text());
}

void frmCalcSetDb::cmbDSN_Click()
{
    if (loading_)
        return;
    // An entry that is no DSN is only remembered as the one shown, so that a later read that is
    // given up can return to it.
    if (!wizardshared::IsDsnChosen(cmbDSN_->currentText())) {
        dsnShown_ = cmbDSN_->currentIndex();
        return;
    }
    // Taken from the boxes before the read and copied into the lambda, so the read itself touches
    // no widget.
    const QString connection = ConnectionString();
    wizardshared::TableList list;
    try {
        list = readWaiting<wizardshared::TableList>(
            QStringLiteral("Reading the list of tables."), [connection](const auto& pInterrupt) {
                return wizardshared::LoadTableList(connection, QStringLiteral("Use ODBC to access secured databases."),
                                                   pInterrupt);
            });
    } catch (const odbc::GivenUp& givenUp) {
        // A read given up leaves the tables, connectionString_ and the field lists as they were,
        // and the box returns to the DSN they belong to.
        return keepChoice(*cmbDSN_, dsnShown_, givenUp);
    }
    dsnShown_ = cmbDSN_->currentIndex();
    // Kept for reading the fields, so that these come through the same login that listed the
    // tables.
    connectionString_ = connection;
    loading_ = true;
    cmbTable_->clear();
    // Entry i of the box is tables_[i]. The box and the list must be filled together and in the
    // same order, since the table is later looked up by index, not by its text.
    tables_ = list.tables;
    for (const odbc::TableName& table : tables_)
        cmbTable_->addItem(table.name);
    // The first item added became current by itself; -1 leaves no table chosen, and tableShown_
    // follows.
    cmbTable_->setCurrentIndex(-1);
    tableShown_ = -1;
    loading_ = false;
    // Shown after the box is refilled, so the message appears over the new state and loading_ is
    // already off again.
    if (!list.ok)
        shell::MsgBox(context_.prompter(), list.message, shell::MsgButtons::OK, shell::MsgIcon::Critical);
}

void frmCalcSetDb::cmbTable_Click()
{
    if (loading_)
        return;
    shell::runReported(context_.errObj(), source("cmbTable_Click"), shell::OnFailure::Clear, [&] {
        const int index = cmbTable_->currentIndex();
        if (index >= 0 && !cmbTable_->currentText().isEmpty()) {
            QStringList fields;
            try {
                // Result is named explicitly, which lets the lambda convert to the std::function
                // parameter.
                fields = readWaiting<QStringList>(
                    QStringLiteral("Reading the list of fields."),
                    [connection = connectionString_, table = tables_.at(index)](const auto& pInterrupt) {
                        return odbc::Connection::open(connection, odbc::LoginTimeoutSeconds, pInterrupt).columns(table);
                    });
            } catch (const odbc::GivenUp& givenUp) {
                // Must be caught ahead of the general handler below, which would treat giving up
                // as a failure. Returning here skips the clearing of both lists, so the fields of
                // the former table stay.
                return keepChoice(*cmbTable_, tableShown_, givenUp);
            } catch (...) {
                // On a real failure the new table stays selected with no fields on offer, and the
                // error goes on to runReported.
                tableShown_ = index;
                lstFields_[0]->clear();
                throw;
            }
            lstFields_[0]->clear();
            lstFields_[0]->addItems(fields);
        }
        tableShown_ = index;
        // Fields chosen from the former table mean nothing in the new one.
        lstFields_[1]->clear();
    });
}

template <class Result>
Result frmCalcSetDb::readWaiting(const QString& pText,
                                 std::function<Result(const std::shared_ptr<odbc::Interrupt>&)> pRead)
{
    // The wait lives exactly as long as the read: it ends on return and also when the read throws.
    wizardshared::ExportWait wait(this, windowTitle(), 0, pText);
    return wait.read<Result>(std::move(pRead));
}

void frmCalcSetDb::keepChoice(QComboBox& pBox, int pShown, const odbc::GivenUp& pWhy)
{
    // Without the flag, setting the index back would run the click handler and start another read.
    loading_ = true;
    pBox.setCurrentIndex(pShown);
    loading_ = false;
    if (const QString notice = pWhy.notice(); !notice.isEmpty())
        shell::MsgBox(context_.prompter(), notice, shell::MsgButtons::OK, shell::MsgIcon::Critical);
}

void frmCalcSetDb::cmdMoveFields_Click(int pIndex)
{
    MoveFields(*lstFields_[0], *lstFields_[1], pIndex);
}

void frmCalcSetDb::cmdStart_Click()
{
    // A second click during a run does nothing.
    if (IsRunning())
        return;
    // The checks run in order and the first that fails ends the start, so the user sees one
    // message at a time.
    shell::runReported(context_.errObj(), source("cmdStart_Click"), shell::OnFailure::Clear, [&] {
        if (!wizardshared::IsDsnChosen(cmbDSN_->currentText()))
            return Refuse(QStringLiteral("Please choose a DSN."), cmbDSN_);
        if (cmbTable_->currentText().isEmpty())
            return Refuse(QStringLiteral("Please choose a Table."), cmbTable_);
        if (const std::optional<QString> refusal =
                ModelledFieldRefusal(*run_->GetDataSet(dsTrainingSet), ChosenFieldNames()))
            return Refuse(*refusal, lstFields_[1]);
        // The count must match exactly: a training set with 2 terminals takes 2 chosen fields,
        // neither 1 nor 3. The sample block built later relies on this.
        if (lstFields_[1]->count() != run_->GetDataSet(dsTrainingSet)->TerminalCount())
            return Refuse(QStringLiteral("The number of selected fields must be equal to the number\r\n"
                                         "of terminals of the Training dataset.\r\n"
                                         "Please select the correct number of fields."),
                          lstFields_[1]);
        if (const std::optional<QString> refusal = ScoringColumnOrderRefusal(
                *run_->GetDataSet(dsTrainingSet), ChosenFieldNames(), QStringLiteral("The fields chosen"),
                QStringLiteral("choose the fields in the model's order.")))
            return Refuse(*refusal, lstFields_[1]);
        if (frOutFile_->txtOutputPath().text().isEmpty())
            return Refuse(QStringLiteral("Please choose an output file."), &frOutFile_->cmdFileOutput());
        if (OutputIsOpenRunFile())
            return Refuse(OpenRunOutputRefusal, &frOutFile_->cmdFileOutput());
        // Asked last, so nobody confirms an overwrite for a run that another check would refuse.
        if (!ConfirmOverwrite(context_, frOutFile_->txtOutputPath().text()))
            return;
        RunScoring([&] { ApplyModelToRecordset(); });
    });
}

void frmCalcSetDb::ApplyModelToRecordset()
{
    // Empty code ends the run before the cursor changes, the database is queried or the output
    // file is written.
    const QString code = SharedScoring::CreateModelCode(run_, context_.prompter());
    if (code.isEmpty())
        return;
    const bool includeTerminals = frOutFile_->chkIncludeTerminals().isChecked();
    const QString outputPath = frOutFile_->txtOutputPath().text();
    // The window stays alive while the server runs the query and the records come: the wait
    // cursor is this form's alone.
    setCursor(Qt::WaitCursor);
    const auto arrow = qScopeGuard([this] { unsetCursor(); });
    shell::runReported(context_.errObj(), source("ApplyModelToRecordset"), shell::OnFailure::Clear, [&] {
        const odbc::TableName table = tables_.at(cmbTable_->currentIndex());
        // The order of these names is used three times: for the SELECT columns, for the header,
        // and to name the field of a Null by its position.
        const QStringList names = ChosenFieldNames();
        const QString nullSource = source("ApplyModelToRecordset");
        // Forgotten after the feed's end, during which a close may still let go of the read.
        const auto forget = qScopeGuard([this] { feed_ = nullptr; });
        RecordFeed feed(
            ConnectionString(),
            [names, table](const odbc::Connection& pDb) {
                // Quoting needs the open connection, so the statement is put together here rather
                // than before the feed. Girth and Height chosen from trees give a SELECT of the
                // two quoted names, in that order, from the quoted table.
                QStringList quoted;
                for (const QString& name : names)
                    quoted << pDb.quoted(name);
                return pDb.query(QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) +
                                 QStringLiteral(" FROM ") + pDb.quoted(table));
            },
            [names, nullSource, numbers = LocaleNumber()](int64_t pRecord, const QVariantList& pValues) {
                QStringList texts;
                texts.reserve(pValues.size());
                for (qsizetype f = 0; f < pValues.size(); ++f) {
                    // One Null ends the whole run with an error instead of being scored as a
                    // number or skipped.
                    if (pValues[f].isNull())
                        throw NumberedError(94, nullSource, nullRecordMessage(pRecord, names.value(f)));
                    texts << wizardshared::ValueText(pValues[f], numbers);
                }
                return texts;
            });
        // feed_ is set before stop_ is read. A stop that came while feed_ was still null reached
        // no feed through OnStop and is passed on here; a later one goes through feed_.
        feed_ = &feed;
        if (stop_)
            feed.stop();
        // A run stopped while the server ran the query writes no file.
        if (!feed.opened())
            return;
        const std::shared_ptr<IDataSet3> training = run_->GetDataSet(dsTrainingSet);
        const int32_t n = training->TerminalCount();
        const QString separator = OutputSeparator(frOutFile_->cmbSepOut());
        WriteOutput(source("ApplyModelToRecordset"), outputPath, [&](QIODevice& output) {
            QStringList values;
            // The first record is fetched ahead of the header, so a query without records writes
            // no labels line even when labels are asked for.
            bool more = feed.next(values);
            if (more && chkUseLabels_->isChecked()) {
                const QString header = SharedScoring::HeaderLine(names, includeTerminals, separator);
                output.write((header + QStringLiteral("\r\n")).toUtf8());
            }
            SharedScoring::SampleBlock block(n, includeTerminals, separator);
            // Each call adds the record in hand and then fetches the next, which overwrites
            // values. With two records, the first call adds record 1, the second adds record 2 and
            // finds no more, and the third returns false to end the scoring.
            ScoreBlocks(block, code, output, [&](SharedScoring::SampleBlock& pBlock) {
                if (!more)
                    return false;
                pBlock.add(values);
                more = feed.next(values);
                return true;
            });
        });
    });
}

QStringList frmCalcSetDb::ChosenFieldNames() const
{
    // Names come top to bottom as the list shows them, so the move buttons decide which field
    // feeds which input.
    QStringList names;
    for (int i = 0; i < lstFields_[1]->count(); ++i)
        names << FieldName(*lstFields_[1]->item(i));
    return names;
}

void frmCalcSetDb::OnStop()
{
    // feed_ is null except while ApplyModelToRecordset has a feed, and it points at a local object
    // there, so it is never deleted here.
    if (feed_ != nullptr)
        feed_->stop();
}

void frmCalcSetDb::OnLetGo()
{
    if (feed_ != nullptr)
        feed_->letGo();
}

void frmCalcSetDb::SetInputEnabled(bool pEnabled)
{
    // Disabling the group box disables everything in it, so the table index and the chosen fields
    // cannot be changed by the user meanwhile.
    frDb_->setEnabled(pEnabled);
}

}  // namespace dataview
