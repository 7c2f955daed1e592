// The step machine: the checks on entering a step, the captions and what follows a move.
#include "frmWizard.h"

#include "RunNameRules.h"

#include "shell/Hourglass.h"
#include "wizardshared/DatabaseStep.h"
#include "wizardshared/QueryStep.h"
#include "wizardshared/modWizard.h"

#include "shell/core/ErrorReport.h"
#include "shell/core/IErrorHandler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

namespace Brevant {

void frmWizard::SetStep(int pStep, Direction pDirection)
{
    // The hourglass is destroyed before the handler runs, so it is gone by the time an error is
    // reported. An error that reportCurrentError does not take goes on to the caller.
    try {
        shell::Hourglass wait;
        changeStep(pStep, pDirection);
    } catch (...) {
        if (!reportCurrentError())
            throw shell::currentError();
    }
}

bool frmWizard::enterChecks(int pStep, Direction pDirection)
{
    // A query page is prepared, and the page before it exported, only on the way forward: Back
    // finds the page as the user left it.
    if ((pStep == StepTrainingQuery || pStep == StepTestingQuery) && pDirection == Direction::Back)
        return true;
    // Entering a step checks what the user filled in before it: the data-source step validates the
    // run name and category, the time-series step the text files. Apart from the query pages,
    // these checks run in both directions.
    switch (pStep) {
    case StepRunCategory:
        EnterCategoryStep();
        return true;
    case StepDataSource:
        return ValidateCategoryStep();
    case StepTrainingQuery:
        return enterTrainingQueryStep();
    case StepTestingQuery:
        return enterTestingQueryStep();
    case StepTimeSeries:
        if (!ValidateTextFileStep())
            return false;
        frTimeSeries_->setVisible(IsTimeSeriesRun());
        return true;
    case StepCheckData:
        return prepareCheckStep();
    default:
        return true;
    }
}

void frmWizard::SetStepCaption(int pStep)
{
    showStepTitle(StepStringIds(pStep).title);
}

void frmWizard::afterMove(int pStep)
{
    switch (pStep) {
    case StepRunCategory:
        txtRunName_->setFocus();
        txtRunName_->selectAll();
        // Does nothing when a category is already chosen, so coming back to the page keeps the
        // user's choice.
        EnterCategoryStep();
        break;
    case StepDataSource:
        InitSourceStep();
        break;
    case StepTextFile:
        InitTextFileStep();
        txtSetPath_[1]->setFocus();
        txtSetPath_[1]->selectAll();
        break;
    case StepDatabase:
        databaseStep().InitDatabaseStep(wizardshared::NewRunDriverSetting().application, SettingsSection);
        break;
    case StepTrainingQuery:
        queryStep_[1]->EnableLabels();
        break;
    case StepTestingQuery:
        queryStep_[2]->EnableLabels();
        break;
    case StepCheckData: {
        const bool series = IsTimeSeriesRun();
        setWindowTitle(Title +
                       (series ? QStringLiteral(" - Testing Time Series") : QStringLiteral(" - Testing Datasets")));
        setStepDescription(StepCheckData,
                           series ? QStringLiteral("Check time series") : QStringLiteral("Check data set"));
        break;
    }
    default:
        break;
    }
}

void frmWizard::EnterCategoryStep()
{
    if (IsCategoryMissing() && !choosingSavedCategory_) {
        // The choice runs the list's own reaction, which comes back here.
        choosingSavedCategory_ = true;
        bool ok = false;
        // The setting holds a position in the list. Text that is not a number leaves the list
        // unchosen, and so does a position past its end; a setting not yet saved reads as 0, the
        // first row.
        const int saved = settings().read(SettingsSection, QStringLiteral("Category"), QStringLiteral("0")).toInt(&ok);
        if (ok)
            SetCategoryIndex(saved);
        choosingSavedCategory_ = false;
    }
}

bool frmWizard::ValidateCategoryStep()
{
    // The name comes before the category, and the first failure ends the checks, so the user sees
    // one message with the focus on the box to correct.
    if (const std::optional<QString> error = RunNameError(txtRunName_->text())) {
        showError(*error);
        txtRunName_->setFocus();
        return false;
    }
    if (IsCategoryMissing()) {
        showError(QStringLiteral("Choose a problem category from the list."));
        cmbCategoria_->setFocus();
        return false;
    }
    return true;
}

bool frmWizard::prepareCheckStep()
{
    // Text files are validated again here, whatever earlier steps found, before their paths are
    // taken over. For a query source the testing set is checked just when it is in use and not yet
    // marked ready.
    if (IsTextSource()) {
        if (!ValidateTextFileStep())
            return false;
        DataPath_[1] = GetDataPath(1);
        // Emptied without a test set, so that a path from an earlier pass does not linger.
        DataPath_[2] = UseTestSet() ? GetDataPath(2) : QString();
    } else if (UseTestSet() && !queryFlags_.TestingSetReady && !checkQuerySet(2)) {
        return false;
    }

    if (IsTimeSeriesRun()) {
        // Must follow the assignment of DataPath_ above, because the series is parsed from
        // DataPath(1).
        if (!ValidateTimeSeriesStep())
            return false;
        prepareSetOptions(true, true);
        if (!ShowDataSet(1, DataPath(1)))
            return false;
    } else {
        const bool testing = UseTestSet();
        if (testing) {
            int32_t training = 0;
            int32_t testingCount = 0;
            // The counts are compared before either set is checked in full. With 8 training and 7
            // testing variables the step is refused here, and both numbers go into the message.
            if (!CompareTerminalCounts(training, testingCount)) {
                // Shown whole: the unnamed column's values may hold brackets, which showError takes for a
                // driver's prefix.
                showMessage(QStringLiteral("\r\nThe Training set and the Testing set have a different number of "
                                           "variables:\r\n\r\nTraining Set: %1 independent variables."
                                           "\r\nTesting  Set: %2 independent variables.")
                                    .arg(training)
                                    .arg(testingCount) +
                                unnamedFirstColumns(),
                            shell::MsgIcon::Critical);
                return false;
            }
        }
        // The options are set up before the first set is shown, so the selected option and the
        // displayed set agree.
        prepareSetOptions(false, testing);
        if (!CheckDataSet(1))
            return false;
        if (testing && !CheckDataSet(2))
            return false;
        if (testing) {
            // Reached when the counts match and both sets have passed CheckDataSet, so the columns
            // are compared between two sets that were accepted on their own.
            if (const std::optional<QString> refusal = columnOrderRefusal()) {
                // Shown whole: a label may hold brackets, which showError takes for a driver's prefix.
                showMessage(*refusal, shell::MsgIcon::Critical);
                return false;
            }
        }
        if (!ShowDataSet(1, DataPath(1)))
            return false;
    }
    // Last on purpose of order: each failed check above returns first, so Finish is not enabled
    // from here for refused data.
    enableFinish();
    return true;
}

// The captions of the shown-set options, the first one selected without its click reaction.
void frmWizard::prepareSetOptions(bool pTimeSeries, bool pTesting)
{
    optSet_[1]->setText(pTimeSeries ? QStringLiteral("Transformed Time Series") : QStringLiteral("Training"));
    optSet_[2]->setText(pTimeSeries ? QStringLiteral("Original Time Series") : QStringLiteral("Testing"));
    ArrangeSetOptions();
    suppressOptions_ = true;
    optSet_[1]->setChecked(true);
    // The two options are enabled or disabled together. Without a testing set there is nothing to
    // switch to, so the first stays selected but locked.
    optSet_[1]->setEnabled(pTesting);
    optSet_[2]->setEnabled(pTesting);
    suppressOptions_ = false;
}

}  // namespace Brevant
