// The number boxes of every tab as their typed text is committed: a text that is no number is
// refused with a tip, one below its spinner's minimum takes the minimum, and a box left shows the
// value the run holds.
#include "SettingsPanel.h"

#include "config/core/SettingsFields.h"

#include "shell/NumberBox.h"
#include "shell/TextBoxes.h"
#include "shell/core/NumberEntry.h"
#include "shell/core/VariantNumbers.h"

#include "datasets/LocaleNumber.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>

#include <cmath>
#include <cstdint>
#include <limits>

namespace config {

bool ctlSettings::TakesWholeNumbers(const SettingsField& pField) const
{
    if (QLatin1String(pField.control) == u"txtNCVals")
        return SelectedData(*cmbNCType) == 0;
    return pField.keys == KeyFilterKind::Digits || pField.keys == KeyFilterKind::SignedDigits;
}

namespace {

// A whole number of any size: one beyond 32 bits is no fraction.
bool IsWholeNumber(const QString& pText)
{
    const std::optional<double> value = shell::enteredNumber(pText, LocaleNumber());
    return value && std::trunc(*value) == *value;
}

}  // namespace

bool ctlSettings::TakesNumber(const QString& pText, const SettingsField& pField) const
{
    if (!TakesWholeNumbers(pField))
        return shell::enteredNumber(pText, LocaleNumber()).has_value();
    // Beyond 32 bits a whole number lies above a spinner's range, which the spinner rule brings it
    // back into; a box without a spinner refuses it, naming its range.
    return FieldSpinner(pField) != nullptr ? IsWholeNumber(pText)
                                           : shell::enteredWholeNumber(pText, LocaleNumber()).has_value();
}

QScrollBar* ctlSettings::FieldSpinner(const SettingsField& pField) const
{
    if (QLatin1String(pField.control) == u"txtOpVals")
        return OpSpinner(pField.index);
    return QLatin1String(pField.control) == u"txtNCncs" ? vsNCnsc : nullptr;
}

bool ctlSettings::BelowSpinner(const QString& pText, const SettingsField& pField) const
{
    const QScrollBar* spinner = FieldSpinner(pField);
    if (spinner == nullptr)
        return false;
    const std::optional<double> value = shell::enteredNumber(pText, LocaleNumber());
    return pText.trimmed().isEmpty() || (value && *value < spinner->minimum());
}

ctlSettings::BoxText ctlSettings::CheckBoxText(QLineEdit& pBox, const SettingsField& pField)
{
    if (loading_)
        return BoxText::Waiting;
    // Below its spinner's minimum a number takes the minimum in NumberBoxLeft.
    if (TakesNumber(pBox.text(), pField))
        return BelowSpinner(pBox.text(), pField) ? BoxText::Waiting : BoxText::Number;
    if (shell::isUnfinishedNumber(pBox.text(), LocaleNumber()))
        return BoxText::Waiting;
    RefuseBoxText(pBox, pField);
    return BoxText::Refused;
}

void ctlSettings::RefuseBoxText(QLineEdit& pBox, const SettingsField& pField)
{
    // The box goes back to what it held before the refused number was typed; the digits typed
    // before the refused part were written back on the way, so that value is written back again.
    const auto tip = [&](const QString& pKept) {
        const QString holder = QStringLiteral("the field");
        // A number refused is a fraction where whole numbers go, or a whole number beyond 32 bits.
        if (!IsWholeNumber(pBox.text())) {
            const bool fraction = shell::enteredNumber(pBox.text(), LocaleNumber()).has_value();
            return shell::RefusedNumberText(pBox.text(), fraction, holder, pKept);
        }
        const double least =
            pField.keys == KeyFilterKind::Digits ? 0.0 : double(std::numeric_limits<std::int32_t>::min());
        return shell::OutOfRangeNumberText(pBox.text(), least, std::numeric_limits<std::int32_t>::max(), holder, pKept);
    };
    shell::RefuseCommittedText(
        pBox, [&](const QString& pText) { return TakesNumber(pText, pField); }, StoredText(FieldKey(pField)), tip,
        [&](const QString& pStored) {
            const FlagScope loading(loading_);
            pBox.setText(pStored);
            if (!pField.spinner || pStored.isEmpty())
                return;
            if (QLatin1String(pField.control) == u"txtOpVals")
                SyncSpinner(pField.index);
            else
                shell::SyncSpinnerFromText(pBox, *vsNCnsc);
        });
}

void ctlSettings::NumberBoxLeft(QLineEdit& pBox, const SettingsField& pField, const QString& pFill)
{
    Handle("NumberBoxLeft", [&] {
        // A panel put away (its run closed) is left by the focus after it let the run go.
        if (loading_ || pBox.isReadOnly() || !run_)
            return;
        // Filled, the box runs its change handling like any number typed. Emptied or below its
        // spinner's minimum, it takes the minimum (the spinner rule).
        if (BelowSpinner(pBox.text(), pField)) {
            pBox.setText(QString::number(FieldSpinner(pField)->minimum()));
            return;
        }
        if (pBox.text().isEmpty()) {
            pBox.setText(pFill);
            return;
        }
        const BoxText state = CheckBoxText(pBox, pField);
        if (state == BoxText::Waiting)
            RefuseBoxText(pBox, pField);
        if (state != BoxText::Number)
            return;
        // ".5", "5." or a pasted " 0,5 " shows as the run holds it; a time-series value, which the
        // run holds once its data are laid out with it, as the run will hold it.
        const QString key = FieldKey(pField);
        const std::optional<double> shown = shell::enteredNumber(pBox.text(), LocaleNumber());
        const bool timeSeries = QLatin1String(pField.control) == u"txtOpVals" && opvals::IsTimeSeries(pField.index);
        const QString stored = timeSeries && shown ? LocaleNumber().write(*shown) : StoredText(key);
        const std::optional<double> held = timeSeries ? shown : shell::numberOf(StoredValue(key));
        if (pBox.text() != stored && shown && held && *shown == *held) {
            const FlagScope loading(loading_);
            pBox.setText(stored);
        }
    });
}

void ctlSettings::OnNumberBoxLeft(QLineEdit& pBox, const SettingsField& pField, const QString& pFill)
{
    shell::OnNumberCommit(pBox, [this, box = &pBox, field = &pField, pFill] { NumberBoxLeft(*box, *field, pFill); });
}

}  // namespace config
