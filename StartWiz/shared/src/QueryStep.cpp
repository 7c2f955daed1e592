/*
 * Runs the wizard page that picks a table, its fields, a sort order and a number of samples, and
 * exports the query to a temporary file. One class serves the training page, index 1, and the
 * testing page. PrepareQueryPage resets the page and reads the tables, choosing a table loads its
 * fields through LoadQueryFields, and ValidateAndExportQuery checks the choice and writes the
 * file. Database reads run on another thread behind an ExportWait window. Entries of tables_ match
 * those of cmbTables by position, and shownTable_ remembers which table to return to when a read
 * fails.
 */
#include "wizardshared/QueryStep.h"

#include "shell/Hourglass.h"
#include "wizardshared/ExportWait.h"
#include "wizardshared/PageControls.h"
#include "wizardshared/SharedFileFunctions.h"

#include "utilities/PassOver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace wizardshared {

namespace {

// Always added as the first entry of cmbSort. choice() goes by position and not by this text, so a
// field that happens to be called "(None)" can still be sorted by.
const QString kNoSort = QStringLiteral("(None)");

template <class T>
T* element(T* control, const char* name, int index)
{
    return Element(control, name, index);
}

}  // namespace

// The connection string comes as a function that is called at each read, so a change on the
// database page takes effect without telling this page.
QueryStep::QueryStep(const QueryStepOptions& pOptions, const MessageTarget& pMessages,
                     std::function<QString()> pConnectionString, QWidget* pParent)
    : QWidget(pParent), options_(pOptions), messages_(pMessages), connectionString_(std::move(pConnectionString))
{
    const int i = options_.index;
    const QString prefix = GetQueryTagPrefix() + u'_';
    const auto tag = [&](const char* number) { return prefix + QString::fromLatin1(number); };

    cmbTables = element(new QComboBox, "cmbTables", i);
    lstFields = element(new QListWidget, "lstFields", i);
    txtSamples = element(new QLineEdit, "txtSamples", i);
    cmbSort = element(new QComboBox, "cmbSort", i);
    cmbDepVar = element(new QComboBox, "cmbDepVar", i);
    chkDbUseLabels = element(new QCheckBox(QStringLiteral("Use Labels")), "chkDbUseLabels", i);
    cmdRefresh = element(new QPushButton(QStringLiteral("&Refresh")), "cmdRefresh", i);
    cmdRefresh->setAutoDefault(false);
    // chkDesc, cmdReset and chkDbUseTestSet exist on some pages only and are null elsewhere, so
    // the code below tests them before use.
    if (options_.fullControls)
        chkDesc = element(new QCheckBox(QStringLiteral("DESC")), "chkDesc", i);
    if (options_.fullControls && i == 2) {
        cmdReset = element(new QPushButton(QStringLiteral("R&eset")), "cmdReset", i);
        cmdReset->setAutoDefault(false);
        chkDbUseTestSet = Named(new QCheckBox(QStringLiteral("Use Testing Set")), "chkDbUseTestSet");
    }

    // The sort choice waits for a table, like the lists it is filled with.
    cmbSort->setEnabled(false);
    if (chkDesc != nullptr)
        chkDesc->setEnabled(false);

    const auto label = [&](const char* caption, int arrayIndex) {
        return element(new QLabel(QString::fromLatin1(caption)), "lblQuery", arrayIndex);
    };
    // Each page has five labels in one shared numbering: page 1 takes 0 to 4 and page 2 takes 5 to
    // 9. "Sort By:" on page 2 is (2 - 1) * 5 + 3 = 8.
    QLabel* tablesLabel = label("Tables", (i - 1) * 5);
    QLabel* fieldsLabel = label("Independent Variables", (i - 1) * 5 + 1);
    QLabel* samplesLabel = label("Samples:", (i - 1) * 5 + 2);
    QLabel* sortLabel = label("Sort By:", (i - 1) * 5 + 3);
    QLabel* dependentLabel = label("Dependent Variable", (i - 1) * 5 + 4);
    // The training field list carries its binding instead of a tag: its label has no partner.
    labels_.add(tag("01"), tablesLabel, cmbTables);
    labels_.add(tag("02"), fieldsLabel, i == 1 ? nullptr : lstFields);
    labels_.add(tag("03"), samplesLabel, txtSamples);
    labels_.add(tag("04"), sortLabel, cmbSort);
    if (chkDesc != nullptr)
        labels_.add(tag("05"), nullptr, chkDesc);
    if (chkDbUseTestSet != nullptr)
        labels_.add(tag("05"), nullptr, chkDbUseTestSet);
    labels_.add(tag("06"), dependentLabel, cmbDepVar);

    auto* top = new QHBoxLayout;
    top->addWidget(tablesLabel);
    top->addWidget(cmbTables, 1);
    top->addWidget(cmdRefresh);
    auto* right = new QGridLayout;
    right->addWidget(dependentLabel, 0, 0, 1, 2);
    right->addWidget(cmbDepVar, 1, 0, 1, 2);
    right->addWidget(samplesLabel, 2, 0);
    right->addWidget(txtSamples, 2, 1);
    right->addWidget(sortLabel, 3, 0);
    right->addWidget(cmbSort, 3, 1);
    if (chkDesc != nullptr)
        right->addWidget(chkDesc, 4, 1);
    right->addWidget(chkDbUseLabels, 5, 0, 1, 2);
    right->setRowStretch(6, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(fieldsLabel);
    left->addWidget(lstFields, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 1);
    middle->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (chkDbUseTestSet != nullptr)
        layout->addWidget(chkDbUseTestSet);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    if (cmdReset != nullptr) {
        auto* bottom = new QHBoxLayout;
        bottom->addStretch(1);
        bottom->addWidget(cmdReset);
        layout->addLayout(bottom);
    }

    // activated reports only choices made by the user, so code may set the index without starting
    // a read. It also fires when the same table is picked again, which reads its fields anew.
    connect(cmbTables, &QComboBox::activated, this, [this] { LoadQueryFields(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { LoadQueryFields(); });
    connect(lstFields, &QListWidget::itemChanged, this, [this] {
        EnableLabels();
        emit setChanged();
    });
    // clicked, unlike toggled, stays silent when code changes the box.
    connect(chkDbUseLabels, &QCheckBox::clicked, this, &QueryStep::useLabelsClicked);
    if (options_.fullControls) {
        connect(cmbDepVar, &QComboBox::activated, this, [this] {
            if (!cmbDepVar->currentText().isEmpty())
                emit setChanged();
        });
        // textChanged also fires when code changes the text, so loading a table's fields can emit
        // setChanged too.
        connect(txtSamples, &QLineEdit::textChanged, this, &QueryStep::setChanged);
    }
    if (cmdReset != nullptr)
        connect(cmdReset, &QPushButton::clicked, this, [this] {
            // A reset that fails leaves the page as far as it got; the user may reset again.
            passOver("resetting the query page: the page stays as far as it got and may be reset again", [this] {
                const shell::Hourglass wait;
                ClearQueryFields();
                UpdateQueryControls();
                cmbTables->setCurrentIndex(-1);
                settleTable();
            });
        });
    if (chkDbUseTestSet != nullptr)
        connect(chkDbUseTestSet, &QCheckBox::clicked, this, &QueryStep::useTestSetClicked);
}

QString QueryStep::GetQueryTagPrefix() const
{
    return options_.index == 1 ? QStringLiteral("qrt") : QStringLiteral("qre");
}

void QueryStep::EnableLabels() const
{
    labels_.follow(GetQueryTagPrefix());
}

// Drops the chosen table but keeps the entries of cmbTables. LoadTableList replaces those only
// after its read has ended, so a cancelled read still leaves the former tables to choose from.
void QueryStep::ResetQueryPage()
{
    cmbTables->setEnabled(true);
    cmbDepVar->clear();
    cmbDepVar->setEnabled(false);
    txtSamples->setEnabled(false);
    lstFields->setEnabled(false);
    cmbTables->setCurrentIndex(-1);
    settleTable();
    txtSamples->clear();
    lstFields->clear();
}

// Leaves cmbTables alone, so UpdateQueryControls can still tell afterwards whether a table is
// chosen.
void QueryStep::ClearQueryFields()
{
    for (QWidget* control : std::initializer_list<QWidget*>{txtSamples, lstFields, cmbDepVar})
        control->setEnabled(false);
    txtSamples->clear();
    lstFields->clear();
    cmbDepVar->clear();
    EnableLabels();
}

bool QueryStep::LoadTableList()
{
    // The connect may wait for a server: off this thread, with the wait window and its Cancel. A
    // cancel or a connect that timed out leaves the page as it was.
    TableList list;
    try {
        ExportWait wait(window(), messages_.title, 0, QStringLiteral("Reading the list of tables."));
        // The capture calls connectionString_ here, on the calling thread, and the reader thread
        // gets only the finished string.
        list = wait.read<TableList>(
            [connection = connectionString_()](const std::shared_ptr<platform::odbc::Interrupt>& pInterrupt) {
                return wizardshared::LoadTableList(connection, SecureDatabasesMessage, pInterrupt);
            });
    } catch (const platform::odbc::GivenUp& givenUp) {
        ShowGivenUp(messages_, givenUp);
        return false;
    }
    // The list and tables_ are emptied together, since chosenTable() uses the position in one as
    // the index into the other. A read that ended without a usable list leaves both empty, unlike
    // a cancelled one.
    cmbTables->clear();
    tables_.clear();
    settleTable();
    if (!list.ok) {
        ShowErrorMessage(messages_, list.message);
        return false;
    }
    tables_ = list.tables;
    // Entries carry no item data: the list's bound value is 0 once a table is chosen.
    for (const platform::odbc::TableName& table : tables_)
        cmbTables->addItem(table.name);
    // Adding to an empty combo box selects its first entry. This undoes that, so no table counts
    // as chosen until the user picks one.
    cmbTables->setCurrentIndex(-1);
    return true;
}

bool QueryStep::PrepareQueryPage()
{
    ResetQueryPage();
    return LoadTableList();
}

// A table must be chosen. Nothing on the page changes here, and a read that is given up or fails
// throws, which LoadQueryFields turns into a message and a return to the former table.
FieldList QueryStep::readTableFields()
{
    // Counting the records can take long: off this thread, with the wait window and its Cancel.
    const QString connection = connectionString_();
    // Copied before the read starts, because the thread must not look at cmbTables or tables_ and
    // may still be running after this method has left.
    const platform::odbc::TableName table = chosenTable();
    ExportWait wait(window(), messages_.title, 0, QStringLiteral("Counting records."));
    return wait.read<FieldList>([connection, table](const std::shared_ptr<platform::odbc::Interrupt>& pInterrupt) {
        return LoadFieldList(connection, table, pInterrupt);
    });
}

// Replaces the contents of the lists but not their enabled states, which UpdateQueryControls sets
// afterwards.
void QueryStep::LoadTableFields(const FieldList& pFields)
{
    lstFields->clear();
    cmbDepVar->clear();
    cmbSort->clear();
    // Puts each field one place further down than in cmbDepVar: the first field has index 1 here
    // and 0 there.
    cmbSort->addItem(kNoSort);
    for (const QString& name : pFields.fields) {
        auto* item = new QListWidgetItem(name);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Set while the item is still outside the list, so itemChanged does not fire for each
        // field being loaded.
        item->setCheckState(Qt::Unchecked);
        lstFields->addItem(item);
    }
    cmbDepVar->addItems(pFields.fields);
    // No dependent variable is preselected; state() reports one only from index 0 upwards.
    cmbDepVar->setCurrentIndex(-1);
    cmbSort->addItems(pFields.fields);
    cmbSort->setCurrentIndex(0);
    txtSamples->setText(QString::number(ProposedSamples(pFields.recordCount)));
    // Kept for ValidateQueryPage, which judges the page together with the size of the table last
    // loaded.
    tableRecordCount_ = pFields.recordCount;
}

// With no table chosen the fields are cleared and disabled; otherwise everything that depends on a
// table is enabled. The caller fills the lists, not this method.
void QueryStep::UpdateQueryControls()
{
    if (cmbTables->currentText().isEmpty()) {
        ClearQueryFields();
        return;
    }
    for (QWidget* control : std::initializer_list<QWidget*>{txtSamples, cmbSort, chkDesc, lstFields, cmbDepVar})
        if (control != nullptr)
            control->setEnabled(true);
    EnableLabels();
}

void QueryStep::LoadQueryFields()
{
    const shell::Hourglass wait;
    // The page changes once the read has ended: a cancelled or failed one leaves it as it was.
    std::optional<FieldList> fields;
    try {
        if (!cmbTables->currentText().isEmpty())
            fields = readTableFields();
    } catch (const platform::odbc::GivenUp& givenUp) {
        // Back to the table shown before, saying why unless the user cancelled.
        cmbTables->setCurrentIndex(shownTable_);
        ShowGivenUp(messages_, givenUp);
        return;
    } catch (const platform::odbc::Error& error) {
        // The combo box already shows the new choice while the fields are still those of the
        // former table, so the index goes back to match them.
        cmbTables->setCurrentIndex(shownTable_);
        ShowErrorMessage(messages_, QStringLiteral("Error accessing database.\n\n") + QString::fromUtf8(error.what()));
        return;
    }
    ClearQueryFields();
    // Without a chosen table there was no read, and the page simply stays cleared.
    if (fields)
        LoadTableFields(*fields);
    UpdateQueryControls();
    // Only now does the new table become the one to return to; doing this before the read would
    // lose the former one.
    settleTable();
    emit queryReloaded();
}

// Needs a current entry: an index of -1 becomes a huge std::size_t and at() throws
// std::out_of_range. The reference lasts only until tables_ is filled again, so code that hands it
// on makes a copy.
const platform::odbc::TableName& QueryStep::chosenTable() const
{
    return tables_.at(static_cast<std::size_t>(cmbTables->currentIndex()));
}

// Belongs after each index change that is meant to last, or a later failed read would go back to
// an outdated position.
void QueryStep::settleTable()
{
    shownTable_ = cmbTables->currentIndex();
}

// Only the enabled states change, so switching the query off and on again keeps the chosen table
// and the ticked fields.
void QueryStep::EnableTestingQuery(bool pEnabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{cmbTables, cmbDepVar, lstFields, txtSamples, cmdRefresh})
        control->setEnabled(pEnabled);
    EnableLabels();
}

// Goes further than ResetQueryPage by removing the tables themselves, so LoadTableList has to run
// before one can be chosen again. With cmbSort empty its index is -1, which choice() takes as no
// sort order.
void QueryStep::EmptyPage()
{
    cmbTables->clear();
    tables_.clear();
    settleTable();
    lstFields->clear();
    cmbDepVar->clear();
    txtSamples->clear();
    cmbSort->clear();
    if (chkDesc != nullptr)
        chkDesc->setChecked(false);
}

QueryPageState QueryStep::state() const
{
    bool checked = false;
    // One ticked field is enough, so the loop stops at the first.
    for (int row = 0; row < lstFields->count() && !checked; ++row)
        checked = lstFields->item(row)->checkState() == Qt::Checked;
    return QueryPageState{!cmbTables->currentText().isEmpty(), checked, cmbDepVar->currentIndex() >= 0,
                          txtSamples->text()};
}

// Collects the page into plain values that the export can use on its own thread. Without a table,
// choice.table keeps its default.
QueryChoice QueryStep::choice() const
{
    QueryChoice choice;
    if (cmbTables->currentIndex() >= 0)
        choice.table = chosenTable();
    for (int row = 0; row < lstFields->count(); ++row)
        if (lstFields->item(row)->checkState() == Qt::Checked)
            choice.checkedFields << lstFields->item(row)->text();
    choice.dependent = cmbDepVar->currentText();
    // Text that is not a whole number gives 0, and so does one too large for an int. The export
    // therefore validates the page before it asks for the choice.
    choice.samples = txtSamples->text().toInt();
    choice.useLabels = chkDbUseLabels->isChecked();
    // The first entry is "(None)": the server's own order.
    if (cmbSort->currentIndex() > 0)
        choice.order = {cmbSort->currentText(), chkDesc != nullptr && chkDesc->isChecked()};
    return choice;
}

// The namespace is spelled out because the member of the same name hides the free function that
// holds the rules. The refusal gives the control to focus by its object name.
bool QueryStep::ValidateQueryPage()
{
    const std::optional<Refusal> refusal = wizardshared::ValidateQueryPage(state(), tableRecordCount_);
    if (!refusal)
        return true;
    ShowErrorMessage(messages_, refusal->message);
    if (auto* focus = findChild<QWidget*>(refusal->focus))
        focus->setFocus();
    return false;
}

// Returns an empty string when the page is refused or the export cancelled, and otherwise the path
// the export reports, after showing its message if there is one. Exceptions other than Cancelled
// pass on to the caller.
QString QueryStep::ValidateAndExportQuery(SharedFileFunctions& pFiles, const QString& pSetName)
{
    if (!ValidateQueryPage())
        return {};
    // The sample count also sets the length of the progress bar: 500 samples give a bar from 0 to
    // 500.
    const QueryChoice query = choice();
    // Fixed before the export starts, so the cancel branch knows which file to remove.
    const QString path = pFiles.GetTempFilePath();
    // Declared outside the block, which ends before the export's message is shown, so the wait
    // window is gone by then.
    QueryExport exported;
    {
        // The export holds what it uses: a server that does not answer the cancel is let go.
        ExportWait wait(window(), messages_.title, query.samples);
        try {
            exported = wait.readCounted<QueryExport>(
                [connection = connectionString_(), query,
                 path](const std::shared_ptr<platform::odbc::Interrupt>& pInterrupt, const ExportProgress& pProgress) {
                    return ExportQueryToNewFile(connection, query, path, pProgress, pInterrupt);
                });
        } catch (const platform::odbc::Cancelled&) {
            // What the export made goes now, as a cancelled export's does.
            QFile::remove(path);
            // A first cancel waits for the read to end and needs no message. Only a second one
            // lets go of a read still running, and the user is told so.
            if (wait.letGoByUser())
                ShowInfoMessage(messages_, ExportLetGoMessage);
            return {};
        }
    }
    if (!exported.message.isEmpty()) {
        const QString set = !pSetName.isEmpty()   ? pSetName
                            : options_.index == 1 ? QStringLiteral("Training set")
                                                  : QStringLiteral("Testing set");
        // The message may hold the placeholder <DATASET>. The name given by the caller replaces
        // it; with none given, index 1 yields "Training set" and any other index "Testing set".
        ShowErrorMessage(messages_, QString(exported.message).replace(QStringLiteral("<DATASET>"), set));
    }
    return exported.path;
}

}  // namespace wizardshared
