// The run-name step (category and complexity) and the data-source step.
#include "frmWizard.h"

#include "TemplateFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>

namespace Brevant {

// Asking has a side effect: with nothing chosen, the first row is selected before the value is
// read. Code that must leave the list alone tests IsCategoryMissing first, as cmbCategoria_Click
// does.
int32_t frmWizard::GetCategory()
{
    if (IsCategoryMissing())
        SetCategoryIndex(0);
    return cmbCategoria_->currentData().toInt();
}

bool frmWizard::IsCategoryMissing() const
{
    return cmbCategoria_->currentIndex() < 0;
}

bool frmWizard::IsTimeSeriesRun()
{
    return GetCategory() == TimeSeries;
}

void frmWizard::SetCategoryIndex(int pIndex)
{
    cmbCategoria_->setCurrentIndex(pIndex < cmbCategoria_->count() ? pIndex : -1);
}

bool frmWizard::UseTestSet()
{
    // A time series counts as having a test set even when the box is unticked.
    return IsTimeSeriesRun() || chkTxtUseTestSet_->isChecked() || UsesTestingQuery();
}

QString frmWizard::GetComplexityTemplatePath()
{
    // Category 2 with the slider at 3 gives "2RunTemplate3.tpl" in the templates folder.
    return TemplatesFolder() + u'/' + QString::number(GetCategory()) + QStringLiteral("RunTemplate") +
           QString::number(slrTemplates_->value()) + QStringLiteral(".tpl");
}

void frmWizard::cmbCategoria_Click()
{
    EnterCategoryStep();
    if (IsCategoryMissing())
        return;
    applyComplexity(LoadComplexityTemplates(TemplatesFolder(), QString::number(GetCategory())));
}

void frmWizard::applyComplexity(const ComplexityTemplates& pTemplates)
{
    // Stored before the slider changes, because slrTemplates_Change takes its text from
    // complexity_. The closing call refreshes the text even when the slider's value stays the
    // same.
    complexity_ = pTemplates;
    slrTemplates_->setRange(pTemplates.minimum, pTemplates.maximum);
    slrTemplates_->setSingleStep(1);
    slrTemplates_->setPageStep(1);
    slrTemplates_->setTickInterval(1);
    slrTemplates_->setEnabled(pTemplates.enabled);
    slrTemplates_Change();
}

void frmWizard::slrTemplates_Change()
{
    const int position = slrTemplates_->value();
    if (position >= 1 && position <= MaxComplexity)
        lblTemplateDescription_->setText(complexity_.descriptions.at(static_cast<std::size_t>(position)));
}

void frmWizard::InitSourceStep()
{
    // Held while allowSources runs, so that an option it switches does not clear the query pages
    // through optDataSource_Click.
    suppressOptions_ = true;
    allowSources(IsTimeSeriesRun());
    suppressOptions_ = false;
    // The saved source is applied on the first visit at most; later visits keep the user's choice.
    if (!sourceDefaultApplied_) {
        if (!IsTimeSeriesRun())
            chooseSavedSource(SettingsSection);
        sourceDefaultApplied_ = true;
    }
}

void frmWizard::optDataSource_Click()
{
    if (suppressOptions_)
        return;
    clearQueryPages();
}

}  // namespace Brevant
