#pragma once

#include <memory>

class QDialog;
class Run;

namespace shell {

// A Change Seed dialog as Edit > Change Seed drives it (Components::createSeedDialog): it edits
// the current model of a clone of the current run in place. The caller shows Dialog() modally
// through the prompter and lets the dialog go afterwards.
class ISeedDialog {
public:
    virtual ~ISeedDialog() = default;

    // Keeps the run (the clone) and shows its current model.
    virtual void Init(std::shared_ptr<Run>& pRun) = 0;
    // True after OK with a valid seed; false at first, after Cancel and after closing.
    virtual bool OkPressed() const = 0;
    // The window itself.
    virtual QDialog& Dialog() = 0;
};

}  // namespace shell
