#pragma once

#include "wizardshared/DatabaseFunctions.h"
#include "wizardshared/SharedFunctions.h"
#include "wizardshared/TaggedLabels.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace wizardshared {

// What differs between the wizards' query pages.
struct QueryStepOptions {
    int index = 1;             // 1 training, 2 testing
    bool fullControls = true;  // DESC, Reset and Use Testing Set (the new-run wizard's)
};

// A query page of both wizards (index 1 training, 2 testing): table, checkable field list,
// samples, sort, DESC, dependent variable, Use Labels, Refresh; on the new-run wizard's testing
// page also Reset and Use Testing Set. Every control is element `index` of its array.
class QueryStep : public QWidget {
    Q_OBJECT
public:
    // pConnectionString gives the database page's connection string when a table is loaded.
    QueryStep(const QueryStepOptions& pOptions, const MessageTarget& pMessages,
              std::function<QString()> pConnectionString, QWidget* pParent = nullptr);

    QComboBox* cmbTables;
    QListWidget* lstFields;
    QLineEdit* txtSamples;
    QComboBox* cmbSort;
    QCheckBox* chkDesc = nullptr;
    QComboBox* cmbDepVar;
    QCheckBox* chkDbUseLabels;
    QPushButton* cmdRefresh;
    QPushButton* cmdReset = nullptr;
    QCheckBox* chkDbUseTestSet = nullptr;

    int index() const { return options_.index; }
    QString GetQueryTagPrefix() const;
    // The record count of this page's own table (0 before one was chosen).
    int32_t TableRecordCount() const { return tableRecordCount_; }

    // Back to choosing a table: table list enabled, selection, samples, fields and dependent
    // variable emptied and disabled (sort and DESC untouched).
    void ResetQueryPage();
    void ClearQueryFields();
    // The table list of the source; false with the failure's message shown.
    bool LoadTableList();
    // ResetQueryPage and LoadTableList.
    bool PrepareQueryPage();
    // The chosen table's fields, dependent-variable and sort lists and its record count, as read.
    void LoadTableFields(const FieldList& pFields);
    void UpdateQueryControls();
    // The chosen table's fields read, then clear, load and update. A cancelled or failed read
    // leaves the page as it was before, its table choice included; a failure then shows "Error
    // accessing database." and the driver's text.
    void LoadQueryFields();
    // The testing page's lists and Refresh enabled or not; sort and DESC keep their state.
    void EnableTestingQuery(bool pEnabled);
    // Everything emptied, DESC unchecked.
    void EmptyPage();
    void EnableLabels() const;

    QueryPageState state() const;
    QueryChoice choice() const;
    // The page's checks; a refusal is shown and focused.
    bool ValidateQueryPage();
    // The export's path when the page passes and the export ran to its end, with the wait window
    // and its Cancel up meanwhile; else "", a refusal shown (its "<DATASET>" as pSetName, by
    // default the page's set).
    QString ValidateAndExportQuery(SharedFileFunctions& pFiles, const QString& pSetName = {});

signals:
    // A table was loaded (chosen or refreshed): the page's query-loaded and set-ready flags drop.
    void queryReloaded();
    // A choice that changes the set: the page's set-ready flag drops.
    void setChanged();
    void useLabelsClicked(bool pChecked);
    void useTestSetClicked();

private:
    // The listed table at the list's position.
    const platform::odbc::TableName& chosenTable() const;
    // The chosen table's field names and record count, read off this thread with the wait window
    // and its Cancel up. Driver failures throw platform::odbc::Error, a read given up on
    // platform::odbc::GivenUp.
    FieldList readTableFields();
    // The table list's position as the page stands now is the one a cancelled read goes back to.
    void settleTable();

    QueryStepOptions options_;
    MessageTarget messages_;
    std::function<QString()> connectionString_;
    std::vector<platform::odbc::TableName> tables_;
    int32_t tableRecordCount_ = 0;
    int shownTable_ = -1;
    TaggedLabels labels_;
};

}  // namespace wizardshared
