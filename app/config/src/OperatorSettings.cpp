// The last two tabs: the rates of the genetic operators and the random numerical constants.
#include "SettingsPanel.h"

#include "config/core/SettingRanges.h"
#include "config/core/SettingsFields.h"

#include "shell/TextBoxes.h"
#include "shell/core/Confirmations.h"
#include "shell/core/NumberEntry.h"

#include "datasets/LocaleNumber.h"
#include "datasets/RoundHalfEven.h"
#include "utilities/PassOver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <cstddef>
#include <optional>

namespace config {

namespace {

// The number that the box's text stands for, as the user enters it; nullopt when it is none.
std::optional<double> Rate(const QLineEdit& pBox)
{
    return shell::enteredNumber(pBox.text(), LocaleNumber());
}

// Brings a rate the user entered back into the field's range, to its nearer end.
void KeepRateInRange(QLineEdit& pBox, const SettingsField& pField)
{
    // A box without a number, or a field without a range, keeps its text as it is. With a range of
    // 0 to 1, an entry of 1.5 becomes 1 and one of -0.2 becomes 0.
    const std::optional<double> value = Rate(pBox);
    const std::optional<SettingRange> range = FieldRange(pField);
    if (!value || !range)
        return;
    if (*value > range->Max)
        pBox.setText(QString::number(range->Max));
    else if (*value < range->Min)
        pBox.setText(QString::number(range->Min));
}

}  // namespace

// loading_ is set while the texts change, so txtGeneOps_Change does not report the reset as an
// edit by the user.
void ctlSettings::ResetGeneOperatorFields()
{
    const FlagScope loading(loading_);
    for (QLineEdit* rate : txtGeneOps)
        rate->setText(QStringLiteral("0"));
}

void ctlSettings::ResetRandomConstantFields()
{
    const FlagScope loading(loading_);
    // The least count comes from the spinner's range, which CreateSpinner took from the field
    // table, so the box and the bar keep to one limit.
    txtNCncs->setText(QString::number(vsNCnsc->minimum()));
    for (QLineEdit* bound : txtNCVals)
        bound->setText(QStringLiteral("0"));
    for (QLineEdit* rate : txtNCGeneOps)
        rate->setText(QStringLiteral("0"));
    cmbNCType->setCurrentIndex(0);
    chkUseNCs->setChecked(false);
    // chkUseNCs_Click returns at once while loading_ is set, so unchecking the box above does not
    // disable the fields; that has to be done here.
    EnableRandomConstantFields(false);
}

// chkUseNCs itself is left out, since it must stay usable to switch the constants on again.
void ctlSettings::EnableRandomConstantFields(bool pEnable)
{
    cmbNCType->setEnabled(pEnable);
    txtNCncs->setEnabled(pEnable);
    vsNCnsc->setEnabled(pEnable);
    for (QLineEdit* rate : txtNCGeneOps)
        rate->setEnabled(pEnable);
    for (QLineEdit* bound : txtNCVals)
        bound->setEnabled(pEnable);
    for (const auto& [index, label] : lblNC)
        label->setEnabled(pEnable);
    UpdateDefaultsButton();
}

void ctlSettings::txtGeneOps_Change(int pIndex)
{
    Handle("txtGeneOps_Change", [&] {
        // pIndex is both the position in txtGeneOps and the field's index in the table.
        // CreateField appends the boxes in table order, so the table must list these rates by
        // rising index from 0.
        QLineEdit& rate = *txtGeneOps.at(static_cast<std::size_t>(pIndex));
        // A rate left unfinished ("", ".") is settled by NumberBoxLeft, which runs after this.
        if (CheckBoxText(rate, *FindSettingsField(u"txtGeneOps", pIndex)) != BoxText::Number)
            return;
        if (initialised_ && !loading_)
            SettingsEdited();
    });
}

// Goes over all the rates, not just the box being left. loading_ is not set here, so a text that
// gets corrected still counts as an edit in txtGeneOps_Change.
void ctlSettings::txtGeneOps_Validate()
{
    Handle("txtGeneOps_Validate", [&] {
        for (std::size_t index = 0; index < txtGeneOps.size(); ++index)
            KeepRateInRange(*txtGeneOps[index], *FindSettingsField(u"txtGeneOps", static_cast<int>(index)));
    });
}

// The check box has already flipped when this runs. If models exist and the user refuses, it is
// flipped back and nothing else happens; otherwise the fields follow the new state and the change
// is reported.
void ctlSettings::chkUseNCs_Click()
{
    Handle("chkUseNCs_Click", [&] {
        if (loading_)
            return;
        if (HasModels()) {
            const QString question =
                QStringLiteral("Changing this setting will invalidate all the Models in the Run History.\r\n\r\n"
                               "Are you sure you want to proceed?");
            if (!shell::ConfirmWarning(context_, question)) {
                // Without the flag, flipping the box back could run this handler again and ask the
                // question a second time.
                const FlagScope loading(loading_);
                chkUseNCs->setChecked(!chkUseNCs->isChecked());
                return;
            }
            RaiseConsistencyBroken();
        }
        EnableRandomConstantFields(chkUseNCs->isChecked());
        SettingsEdited();
        // The algorithm changed with the write-back, and with it the gene length.
        CheckChromosomeSize();
        // The first report came before the size check, so it could not take in anything that the
        // check may have altered.
        SettingsEdited();
    });
}

void ctlSettings::cmbNCType_Click()
{
    Handle("cmbNCType_Click", [&] {
        if (!initialised_ || loading_)
            return;
        // The first entry of the list stands for whole numbers, so the bounds are made to fit it:
        // 2.7 becomes 3, and text that is no number becomes 0. If roundToLong gives no value, the
        // text stays. Choosing another entry leaves the bounds alone.
        if (cmbNCType->currentIndex() == 0) {
            for (QLineEdit* bound : txtNCVals) {
                const std::optional<double> value = Rate(*bound);
                if (!value)
                    bound->setText(QStringLiteral("0"));
                else if (const std::optional<std::int32_t> whole = roundToLong(*value))
                    bound->setText(QString::number(*whole));
            }
        }
        SettingsEdited();
    });
}

int ctlSettings::txtNCVals_KeyPress(int KeyAscii)
{
    // The filter depends on the constant type: with data 0 selected the bounds take signed digits,
    // otherwise signed numbers with the locale's decimal separator.
    const KeyFilterKind kind =
        SelectedData(*cmbNCType) == 0 ? KeyFilterKind::SignedDigits : KeyFilterKind::SignedNumber;
    try {
        return FilterKey(kind, KeyAscii, context_.decimalSeparator());
    } catch (...) {
        // The caller needs a key back, so this does not go through Handle: after a failure the key
        // is let through unfiltered and typing goes on.
        return KeyAscii;
    }
}

void ctlSettings::txtNCVals_Change(int pIndex)
{
    Handle("txtNCVals_Change", [&] {
        if (!initialised_ || loading_)
            return;
        QLineEdit& bound = *txtNCVals.at(static_cast<std::size_t>(pIndex));
        if (CheckBoxText(bound, *FindSettingsField(u"txtNCVals", pIndex)) == BoxText::Number)
            SettingsEdited();
    });
}

void ctlSettings::txtNCncs_Change()
{
    Handle("txtNCncs_Change", [&] {
        // An emptied box or a lone minus is settled by NumberBoxLeft, which runs after this.
        if (loading_)
            return;
        const SettingsField& field = *FindSettingsField(u"txtNCncs");
        if (CheckBoxText(*txtNCncs, field) != BoxText::Number)
            return;
        // Only a complete number gets this far, so a half-typed text does not bring up the
        // question. A refusal puts the stored count back under loading_, which keeps the handler
        // from asking about its own correction.
        if (HasModels()) {
            if (!shell::ConfirmModelInvalidation(context_, FieldPhrase(field))) {
                const FlagScope loading(loading_);
                txtNCncs->setText(StoredText(QStringLiteral("set_ncs#NCnumconsts")));
                return;
            }
            RaiseConsistencyBroken();
        }
        // The bar is brought in line even before initialised_ is set; just the report of an edit
        // waits for that.
        shell::SyncSpinnerFromText(*txtNCncs, *vsNCnsc);
        if (initialised_)
            SettingsEdited();
    });
}

void ctlSettings::vsNCnsc_Change()
{
    // Only the box's text is set here; asking about the models and reporting the edit are left to
    // txtNCncs_Change.
    passOver("showing the count of the constants spinner: the box keeps its text", [&] {
        if (!loading_)
            shell::ShowSpinnerNumber(*txtNCncs, *vsNCnsc);
    });
}

void ctlSettings::txtNCGeneOps_Change(int pIndex)
{
    Handle("txtNCGeneOps_Change", [&] {
        // A rate above 1 is cut at its commit (txtNCGeneOps_Left).
        QLineEdit& rate = *txtNCGeneOps.at(static_cast<std::size_t>(pIndex));
        if (CheckBoxText(rate, *FindSettingsField(u"txtNCGeneOps", pIndex)) != BoxText::Number)
            return;
        if (initialised_ && !loading_)
            SettingsEdited();
    });
}

void ctlSettings::txtNCGeneOps_Left(int pIndex)
{
    // Unlike txtGeneOps_Validate, this corrects just the box that was left, and does nothing while
    // loading or without a run.
    Handle("txtNCGeneOps_Left", [&] {
        if (!loading_ && run_)
            KeepRateInRange(*txtNCGeneOps.at(static_cast<std::size_t>(pIndex)),
                            *FindSettingsField(u"txtNCGeneOps", pIndex));
    });
}

}  // namespace config
