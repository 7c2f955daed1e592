/*
 * Turns a menu entry number into a scoring dialog behind the shell's interface: 0 gives the
 * database form, 2 the text file form, and other numbers give null. The wrapper holds the error
 * object and the settings that its form works with, and passes the calls on to it.
 */
#include "dataview/ScoringDialogs.h"

#include "dataview/frmCalcSet.h"
#include "dataview/frmCalcSetDb.h"

#include "shell/core/Errwarden.h"
#include "shell/core/SettingsStore.h"

namespace dataview {

namespace {

class ScoringMenuDialog final : public shell::IScoringDialog {
public:
    ScoringMenuDialog(int pEntry, shell::Prompter& pPrompter, QWidget* pOwner) : errObj_(pPrompter)
    {
        settings_.setErrorHandler(&errObj_);
        const ScoringServices services(pPrompter, errObj_, settings_);
        if (pEntry == 0)
            dialog_ = std::make_unique<frmCalcSetDb>(services, pOwner);
        else
            dialog_ = std::make_unique<frmCalcSet>(services, pOwner);
    }

    void Init(std::shared_ptr<Run> pRun) override { dialog_->Init(std::move(pRun)); }
    void SetOpenRunFiles(const QStringList& pFiles) override { dialog_->SetOpenRunFiles(pFiles); }
    QDialog& Dialog() override { return *dialog_; }

private:
    // Declared before dialog_ and so destroyed after it: the form is built on both of these.
    shell::Errwarden errObj_;
    shell::SettingsStore settings_;
    std::unique_ptr<ScoringDialog> dialog_;
};

}  // namespace

std::unique_ptr<shell::IScoringDialog> createScoringDialog(int pEntry, shell::Prompter& pPrompter, QWidget* pOwner)
{
    // Has to agree with the constructor above, which takes every entry but 0 for the text file
    // form.
    if (pEntry != 0 && pEntry != 2)
        return nullptr;
    return std::make_unique<ScoringMenuDialog>(pEntry, pPrompter, pOwner);
}

}  // namespace dataview
