#pragma once

#include "changeset/ChangeSetWiz.h"

#include <QString>

class QWidget;

namespace shell {
class Prompter;
}  // namespace shell

namespace Culdane {

class frmWizard;

// The change-data-set wizard control: shows the wizard for one set of a run and, after Finish,
// changes the set while a wait window is up.
class ChangeSetWiz final : public _ChangeSetWiz {
public:
    ChangeSetWiz(shell::Prompter& pPrompter, QWidget* pParent = nullptr);

    shell::IErrorHandler* ErrObj() const override { return errObj_; }
    void SetErrObj(shell::IErrorHandler& pErrObj) override { errObj_ = &pErrObj; }
    bool EnableTextOptions() const override { return enableTextOptions_; }
    void SetEnableTextOptions(bool pValue) override { enableTextOptions_ = pValue; }
    bool IsTimeSeries() const override { return isTimeSeries_; }
    void SetIsTimeSeries(bool pValue) override { isTimeSeries_ = pValue; }

    // A failure is reported to ErrObj with the source "Brevant_ctLWiz_Replace"; unless the
    // handler answers that it handled it, it is raised again as 43000 with the failure's source
    // and description, else the answer is false.
    bool Replace(int32_t pTerminalCount, DataSetEnum pSampleSet, std::shared_ptr<Run>& pRun) override;
    // As Replace, with the source "Brevant_ctLWiz_Start2"; the run is not saved.
    bool Create(int32_t pTerminalCount, DataSetEnum pSampleSet, std::shared_ptr<Run>& pRun) override;

    // The folder of the wizard's help pages ("help" in the program folder).
    QString HelpFile() const { return helpFile_; }

private:
    enum class Mode { Replace, Create };
    bool change(Mode pMode, int32_t pTerminalCount, DataSetEnum pSampleSet, std::shared_ptr<Run>& pRun);

    shell::Prompter& prompter_;
    QWidget* parent_ = nullptr;
    shell::IErrorHandler* errObj_ = nullptr;
    bool enableTextOptions_ = false;
    bool isTimeSeries_ = false;
    QString helpFile_;
};

}  // namespace Culdane
