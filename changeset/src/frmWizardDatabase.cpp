// The database and query pages: their state and the query's export on entering the check page.
#include "frmWizard.h"

#include "wizardshared/DatabaseFunctions.h"
#include "wizardshared/DatabaseStep.h"
#include "wizardshared/QueryStep.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>

namespace Culdane {

void frmWizard::connectDatabasePages()
{
    connect(&databaseStep(), &wizardshared::DatabaseStep::connectionChanged, this,
            [this] { queryFlags_.sourceChanged(); });
    // A table chosen or reloaded, and any click in the field list, keep the page's table list:
    // Next from the database page finds the page as the user left it. The query is exported
    // again.
    const auto stale = [this] { queryFlags_.TrainingSetReady = false; };
    connect(queryStep_, &wizardshared::QueryStep::queryReloaded, this, stale);
    connect(queryStep_, &wizardshared::QueryStep::setChanged, this, stale);
    connect(queryStep_->lstFields, &QListWidget::itemClicked, this, stale);
    connect(queryStep_, &wizardshared::QueryStep::useLabelsClicked, this,
            [this](bool pChecked) { chkLabels_->setChecked(pChecked); });
}

bool frmWizard::exportQuery()
{
    if (queryFlags_.TrainingSetReady)
        return true;
    const QString path = queryStep_->ValidateAndExportQuery(files(), withSetName(QStringLiteral("<DATASET>")));
    if (path.isEmpty())
        return false;
    DataPath_ = path;
    cmbSeparator_->setCurrentIndex(0);
    // The export starts with a label line exactly when the page asked for one.
    chkLabels_->setChecked(queryStep_->chkDbUseLabels->isChecked());
    queryFlags_.TrainingSetReady = true;
    return true;
}

void frmWizard::initDatabaseStep()
{
    const wizardshared::DriverSetting saved = wizardshared::ChangeSetDriverSetting();
    databaseStep().InitDatabaseStep(saved.application, saved.section);
}

}  // namespace Culdane
