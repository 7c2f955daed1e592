#pragma once

#include <QStringList>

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
    // The files of the open runs (their own files and their work files), which an output may not
    // be; none unless told.
    virtual void SetOpenRunFiles(const QStringList& pFiles) {}
    // The window itself.
    virtual QDialog& Dialog() = 0;
};

}  // namespace shell
