/*
 * Carries the choices for a new run, from its name and category to the file paths and the database
 * connection. The setters store what they get without checking it, and no value changes another:
 * switching the data source leaves the paths and the connection values as they were.
 */
#pragma once

#include "objectmodel/RunEnums.h"

#include <QString>

#include <cstdint>

namespace Brevant {

// Where a new run's data come from.
enum DataSourceEnum : int32_t {
    // The numbers match the indexes of the optDataSource buttons in the wizard's binding table, 0
    // for the text file and 1 for the database.
    dsFile = 0,
    dsDatabase = 1,
};

// The values of a new run as plain properties: each returns what it was given.
class RunWizardValues {
public:
    // The text getters return by value, so a text fetched earlier keeps its content when the
    // property is set again.
    QString Name() const { return name_; }
    void SetName(const QString& pValue) { name_ = pValue; }
    ProblemCategoryEnum Category() const { return category_; }
    void SetCategory(ProblemCategoryEnum pValue) { category_ = pValue; }
    DataSourceEnum DataSource() const { return dataSource_; }
    void SetDataSource(DataSourceEnum pValue) { dataSource_ = pValue; }
    bool UseLabels() const { return useLabels_; }
    void SetUseLabels(bool pValue) { useLabels_ = pValue; }
    QString TrainingFilePath() const { return trainingFilePath_; }
    void SetTrainingFilePath(const QString& pValue) { trainingFilePath_ = pValue; }
    QString TestingFilePath() const { return testingFilePath_; }
    void SetTestingFilePath(const QString& pValue) { testingFilePath_ = pValue; }
    QString Driver() const { return driver_; }
    void SetDriver(const QString& pValue) { driver_ = pValue; }
    QString DSN() const { return dsn_; }
    void SetDSN(const QString& pValue) { dsn_ = pValue; }
    QString UserId() const { return userId_; }
    void SetUserId(const QString& pValue) { userId_ = pValue; }
    QString Password() const { return password_; }
    void SetPassword(const QString& pValue) { password_ = pValue; }
    QString Database() const { return database_; }
    void SetDatabase(const QString& pValue) { database_ = pValue; }
    QString Table() const { return table_; }
    void SetTable(const QString& pValue) { table_ = pValue; }

private:
    QString name_;
    // The enums and the flag need these initial values, since they would otherwise start
    // undefined; the texts start empty by themselves.
    ProblemCategoryEnum category_ = FunctionFinding;
    DataSourceEnum dataSource_ = dsFile;
    bool useLabels_ = false;
    QString trainingFilePath_;
    QString testingFilePath_;
    QString driver_;
    QString dsn_;
    QString userId_;
    QString password_;
    QString database_;
    QString table_;
};

}  // namespace Brevant
