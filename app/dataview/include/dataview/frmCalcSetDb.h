#pragma once

#include "dataview/ScoringServices.h"

#include "dataview/ScoringDialog.h"

#include "platform/Odbc.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace dataview {

class RecordFeed;

// "Scoring - Database": scores every record of a table or view of an ODBC data source with the
// run's current model; the chosen fields feed the model's terminals in list order. The server's
// run of the query and the reading of the records go on off the window's thread (RecordFeed), so
// the window stays alive; Stop cancels a query that the server still runs, and during the records
// ends the run after the record being written. Close while the run stops lets go of the read, which
// ends on its own whenever its driver returns.
class frmCalcSetDb final : public ScoringDialog {
    Q_OBJECT

public:
    explicit frmCalcSetDb(const ScoringServices& pContext, QWidget* pParent = nullptr);
    ~frmCalcSetDb() override;

    // Raises 42001 when the run has no ready current model (reported first with the source
    // "DOVRegressionTool_frmCalcSetDb_Init"); fills the data-source list.
    void Init(std::shared_ptr<Run> pRun) override;

private:
    void cmbDSN_Click();
    void cmbTable_Click();
    void cmdMoveFields_Click(int pIndex);
    void cmdStart_Click();
    void ApplyModelToRecordset();
    // The names of the chosen fields, in the order they feed the model's inputs.
    QStringList ChosenFieldNames() const;
    void SetInputEnabled(bool pEnabled) override;
    void OnStop() override;
    void OnLetGo() override;
    QString ConnectionString() const;
    // pRead's result, read off the window's thread with the wait window and its Cancel up; throws
    // platform::odbc::GivenUp when cancelled or when the connect timed out.
    template <class Result>
    Result readWaiting(const QString& pText,
                       std::function<Result(const std::shared_ptr<platform::odbc::Interrupt>&)> pRead);
    // A choice of pBox given up on: back to pShown, saying why unless the user cancelled.
    void keepChoice(QComboBox& pBox, int pShown, const platform::odbc::GivenUp& pWhy);

    // The connection string of the data source chosen last; the table and field lists come from it.
    QString connectionString_;
    std::vector<platform::odbc::TableName> tables_;
    bool loading_ = true;
    // The data source and the table that the lists show, which a cancelled or timed-out choice
    // goes back to.
    int dsnShown_ = 0;
    int tableShown_ = -1;
    // The read of the run going on, until its end; null between runs.
    RecordFeed* feed_ = nullptr;

    QGroupBox* frDb_;
    QComboBox* cmbDSN_;
    QLineEdit* txtUserId_;
    QLineEdit* txtPassword_;
    QComboBox* cmbTable_;
    QListWidget* lstFields_[2];
    QPushButton* cmdMoveFields_[4];
};

}  // namespace dataview
