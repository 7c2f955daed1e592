// The database and query steps: the state of the query pages, the checks on entering the query
// steps and the check step, Use Testing Set, and what a change of the data source forgets.
#include "frmWizard.h"

#include "wizardshared/DatabaseStep.h"
#include "wizardshared/QueryStep.h"

#include "utilities/PassOver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>

namespace Brevant {

void frmWizard::connectDatabasePages()
{
    connect(&databaseStep(), &wizardshared::DatabaseStep::connectionChanged, this,
            [this] { queryFlags_.sourceChanged(); });
    for (int set = 1; set <= 2; ++set) {
        wizardshared::QueryStep* page = queryStep_.at(static_cast<std::size_t>(set));
        // A table chosen or reloaded keeps the page's table list: Back and Next find the page as
        // the user left it. Its set is exported again.
        const auto stale = [this, set] { queryFlags_.setReady(set) = false; };
        connect(page, &wizardshared::QueryStep::queryReloaded, this, stale);
        connect(page, &wizardshared::QueryStep::setChanged, this, stale);
        // The export's label line follows the box: a set exported before is stale.
        connect(page, &wizardshared::QueryStep::useLabelsClicked, this, [this, set, stale](bool pChecked) {
            SetUseLabels(set, pChecked);
            stale();
        });
    }
    connect(queryStep_[2], &wizardshared::QueryStep::useTestSetClicked, this,
            [this] { guarded([this] { chkDbUseTestSet_Click(); }); });
}

bool frmWizard::enterTrainingQueryStep()
{
    queryFlags_.TrainingSetReady = false;
    return enterQueryStep(*queryStep_[1], queryFlags_);
}

bool frmWizard::enterTestingQueryStep()
{
    queryFlags_.TestingSetReady = false;
    if (!checkQuerySet(1))
        return false;
    wizardshared::QueryStep* testing = queryStep_[2];
    if (!UseTestSet()) {
        testing->EnableTestingQuery(false);
        return true;
    }
    if (!queryFlags_.TestingQueryLoaded) {
        if (!testing->PrepareQueryPage())
            return false;
        queryFlags_.TestingQueryLoaded = true;
        testing->EnableTestingQuery(true);
    }
    return true;
}

bool frmWizard::checkQuerySet(int pSet)
{
    const auto s = static_cast<std::size_t>(pSet);
    wizardshared::QueryStep* page = queryStep_.at(s);
    if (!queryFlags_.setReady(pSet)) {
        DataPath_.at(s) = page->ValidateAndExportQuery(files());
        if (DataPath_.at(s).isEmpty())
            return false;
        // The export starts with a label line exactly when the page asked for one.
        SetUseLabels(pSet, page->chkDbUseLabels->isChecked());
    }
    SetSeparatorIndex(pSet, 0);
    SetDataPath(pSet, DataPath_.at(s));
    if (!CheckDataSet(pSet)) {
        ClearSeparator(pSet);
        queryFlags_.setReady(pSet) = false;
        QFile::remove(DataPath_.at(s));
        DataPath_.at(s).clear();
        return false;
    }
    queryFlags_.setReady(pSet) = true;
    return true;
}

void frmWizard::chkDbUseTestSet_Click()
{
    wizardshared::QueryStep* testing = queryStep_[2];
    if (UseTestSet()) {
        testing->EnableTestingQuery(true);
        if (!testing->LoadTableList())
            return;
        queryFlags_.TestingQueryLoaded = true;
        testing->txtSamples->clear();
    } else {
        clearTestingQuery();
    }
}

void frmWizard::clearTestingQuery()
{
    queryStep_[2]->EmptyPage();
    queryStep_[2]->EnableTestingQuery(false);
    queryFlags_.TestingQueryLoaded = false;
}

void frmWizard::clearQueryPages()
{
    passOver("clearing the query pages: they keep what could not be cleared", [&] {
        for (int set = 1; set <= 2; ++set)
            queryStep_.at(static_cast<std::size_t>(set))->ClearQueryFields();
        queryFlags_ = {};
        DataPath_[1].clear();
        DataPath_[2].clear();
        chkTxtUseTestSet_->setChecked(false);
        queryStep_[2]->chkDbUseTestSet->setChecked(false);
        clearTestingQuery();
        queryStep_[1]->cmbTables->clear();
    });
}

bool frmWizard::UsesTestingQuery() const
{
    return queryStep_[2]->chkDbUseTestSet->isChecked();
}

void frmWizard::deleteQueryExports()
{
    if (!IsDatabaseSource())
        return;
    QFile::remove(DataPath(1));
    if (UsesTestingQuery() && !DataPath(2).isEmpty())
        QFile::remove(DataPath(2));
}

}  // namespace Brevant
