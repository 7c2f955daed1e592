#pragma once

#include <memory>

class QDialog;
class Run;

namespace shell {

// A scoring dialog of the Scoring menu (Components::createScoringDialog): scores text files or
// database tables with the run's current model. The caller shows Dialog() modally through the
// prompter and lets the dialog go afterwards.
class IScoringDialog {
public:
    virtual ~IScoringDialog() = default;

    // Prepares the dialog for the run's current model; raises 42001 when that model is not ready.
    virtual void Init(std::shared_ptr<Run> pRun) = 0;
    // The window itself.
    virtual QDialog& Dialog() = 0;
};

}  // namespace shell
