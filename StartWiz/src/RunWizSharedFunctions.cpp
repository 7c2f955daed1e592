/*
 * Copies the state of the wizard's controls into a parameter dictionary, driven by one table.
 * SaveControlsToParameters walks the table from top to bottom, finds each control on the form, has
 * BoundValue turn it into text and stores that text with the binding's type code. The text is not
 * checked against the type code here.
 */
#include "RunWizSharedFunctions.h"

#include "wizardshared/ControlArray.h"

#include "utilities/DictionaryRecords.h"
#include "utilities/IDictionary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <iterator>

namespace Brevant {

// Each binding text needs its three parts, because the save takes them by position without
// counting them. A control name must equal the widget's objectName exactly: a misspelt one finds
// nothing and its parameter is silently left out.
const WizardBinding WizardBindings[] = {
    {"txtRunName", -1, "run_gen;8;RunName"},
    {"cmbCategoria", -1, "set_gen;2;ProblemCategory"},
    {"cmbTimeSeriesMode", -1, "set_gen;2;tsIsTesting"},
    {"txtDelayTime", -1, "set_gen;3;tsDelayTime"},
    {"txtEmbeddDim", -1, "set_gen;3;tsEmbeddDim"},
    {"txtTestingSamples", -1, "set_gen;3;tsTestSamples"},
    {"optDataSource", 0, "data;2;TextFileSource"},
    {"optDataSource", 1, "data;2;DatabaseSource"},
    {"txtSetPath", 1, "data;8;train_Path"},
    {"txtSetPath", 2, "data;8;test_Path"},
    {"txtSetFileName", 1, "data;8;train_Name"},
    {"txtSetFileName", 2, "data;8;test_Name"},
    {"cmbSeparator", 1, "data;3;train_Separator"},
    {"cmbSeparator", 2, "data;3;test_Separator"},
    {"chkLabels", 1, "data;2;train_Labels"},
    {"chkLabels", 2, "data;2;test_Labels"},
    {"chkDbUseTestSet", -1, "data;2;UseTestSet"},
    {"chkTxtUseTestSet", -1, "data;11;UseTestSet"},
    {"cmbDriver", -1, "data;8;DbDriver"},
    {"cmbDSN", -1, "data;8;DbDsn"},
    {"txtUserId", -1, "data;8;DbUserId"},
    {"txtDatabase", -1, "data;8;DbName"},
    {"cmbTables", 1, "data;8;TrainDbTable"},
    {"cmbTables", 2, "data;8;TestDbTable"},
    {"cmbSort", 1, "data;8;TrainDbSortBy"},
    {"cmbSort", 2, "data;8;TestDbSortBy"},
    {"txtSamples", 1, "data;8;TrainDbSamples"},
    {"txtSamples", 2, "data;8;TestDbSamples"},
    {"chkDesc", 1, "data;8;TrainDbDesc"},
    {"chkDesc", 2, "data;2;TestDbDesc"},
    {"cmbDepVar", 1, "data;8;TrainDbIV"},
    {"cmbDepVar", 2, "data;8;TestDbIV"},
    {"lstFields", 1, "data;8192;TrainDbFields"},
};
// Taken from the table itself, so a new row needs no second change; users of the header see an
// array without a size.
const int WizardBindingCount = static_cast<int>(std::size(WizardBindings));

namespace {

const QWidget* boundControl(const QWidget& form, const WizardBinding& binding)
{
    const QString name = QString::fromLatin1(binding.control);
    // Elements of a control array share one object name, so a search by name alone could not tell
    // them apart; it serves only the single controls.
    if (binding.index < 0)
        return form.findChild<QWidget*>(name);
    return wizardshared::ArrayElement<QWidget>(form, name, binding.index);
}

QString comboValue(const QComboBox& combo)
{
    // Asked first because typed text need not belong to an item, so the index and the item data
    // could not stand for it.
    if (combo.isEditable())
        return combo.currentText();
    if (combo.currentIndex() < 0)
        return QStringLiteral("-1");
    const QVariant data = combo.currentData();
    // An invalid QVariant would give an empty text; "0" keeps the value a number.
    return data.isValid() ? data.toString() : QStringLiteral("0");
}

QString checkValue(const QCheckBox& box)
{
    switch (box.checkState()) {
    case Qt::Checked:
        return QStringLiteral("1");
    case Qt::PartiallyChecked:
        return QStringLiteral("2");
    default:
        return QStringLiteral("0");
    }
}

}  // namespace

QString BoundValue(const QWidget& pControl)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(&pControl))
        return edit->text();
    // Only the current item counts, even where several rows are selected, and a list may have no
    // current item at all.
    if (const auto* list = qobject_cast<const QListWidget*>(&pControl))
        return list->currentItem() != nullptr ? list->currentItem()->text() : QString();
    if (const auto* combo = qobject_cast<const QComboBox*>(&pControl))
        return comboValue(*combo);
    if (const auto* box = qobject_cast<const QCheckBox*>(&pControl))
        return checkValue(*box);
    if (const auto* option = qobject_cast<const QRadioButton*>(&pControl))
        return option->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

void SaveControlsToParameters(const QWidget& pForm, IDictionary& pParameters)
{
    for (const WizardBinding& binding : WizardBindings) {
        const QWidget* control = boundControl(pForm, binding);
        if (control == nullptr)
            continue;
        // With "5" typed into txtDelayTime, "set_gen;3;tsDelayTime" splits into the key set_gen,
        // tsDelayTime and the quantity "5" of type 3.
        const QStringList fields = QString::fromLatin1(binding.binding).split(u';');
        const ::Key key{fields.at(0), fields.at(2)};
        const Quantity value{BoundValue(*control), fields.at(1).toInt()};
        // SetValue is given no key: it works on the entry that Find has just located, so no other
        // lookup may come between the two.
        if (pParameters.Find(key))
            pParameters.SetValue(value);
        else
            pParameters.Add(key, value);
    }
}

}  // namespace Brevant
