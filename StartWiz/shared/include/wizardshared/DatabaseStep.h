#pragma once

#include "wizardshared/DatabaseFunctions.h"
#include "wizardshared/SharedFunctions.h"
#include "wizardshared/TaggedLabels.h"

#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wizardshared {

// The database page of both wizards: driver, data source (or server, or database file), user,
// password (masked; never bound or saved) and database name, with browse, Test and Refresh.
class DatabaseStep : public QWidget {
    Q_OBJECT
public:
    DatabaseStep(const MessageTarget& pMessages, const DriverSetting& pDriverSetting, QWidget* pParent = nullptr);

    QComboBox* cmbDriver;
    QComboBox* cmbDSN;
    QLineEdit* txtUserId;
    QLineEdit* txtPassword;
    QLineEdit* txtDatabase;
    std::array<QLabel*, 5> lblDatabase;
    QPushButton* cmdGetDbPath;
    QPushButton* cmdTestDb;
    QPushButton* cmdRefreshDb;

    // The driver list filled and set from the saved driver (no reaction to the choice).
    void LoadDriverList();
    // The page's state by driver; false when a step failed ("Database drivers not found." shown).
    bool SetDatabaseStepState(int pDriver);
    // On the page's first showing: the state by driver and the saved "DbDSN", "DbUID" and
    // "DbDatabase" of pSection in pApplication. Later calls only let the labels follow.
    void InitDatabaseStep(const QString& pApplication, const QString& pSection);
    bool DatabaseStepInitialised() const { return initialised_; }

    DatabasePage values() const;
    // The connection string of the page's values ("" when it cannot be made).
    QString GetDatabaseConnectionString() const;
    // The field checks and a connection; messages as asked.
    bool TestConnection(bool pQuietOnSuccess, bool pQuietOnError);
    void EnableLabels() const;

signals:
    // Another driver chosen, or Refresh: the query pages' table lists are stale whatever the page
    // holds.
    void connectionChanged();

private:
    void cmbDriver_Click();
    void cmdGetDbPath_Click();
    void cmdTestDb_Click();

    MessageTarget messages_;
    DriverSetting driverSetting_;
    TaggedLabels labels_;
    bool initialising_ = false;
    bool initialised_ = false;
};

}  // namespace wizardshared
