#pragma once

#include "shell/HostedPanels.h"

#include "shell/core/IConvertible.h"
#include "shell/core/IErrorHandler.h"
#include "shell/core/INewRunWizard.h"
#include "shell/core/IScoringDialog.h"
#include "shell/core/ISeedDialog.h"
#include "shell/core/Prompter.h"

#include "objectmodel/RunEnums.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class Run;

// The plug-in point of the program: the makers of what start-up and the main window create by
// class rather than by hand. The shell knows only the interfaces; the program fills this in
// app/Components.cpp, one line per component, so that each area plugs in its own.
namespace shell {

class IPanelHost;
class ShellContext;

// What a panel is made with: the program's context and the window, as the host of its events.
struct PanelSetup {
    ShellContext& context;
    IPanelHost& host;
};

// Makes one hosted panel: a widget that derives from shell::IPanel (shell/IPanel.h) and reports
// through pSetup.host. The window parents it, names it, tags it and hides it.
using PanelMaker = std::function<std::unique_ptr<QWidget>(const PanelSetup& pSetup)>;

// A maker of the stand-in for a kind whose panel is not built yet (shell/PlaceholderPanel.h).
PanelMaker PlaceholderMaker(PanelKind pKind);

struct Components {
    // The program's error handler; a failure here ends start-up ("Error initializing QEL.
    // Reinstall the program."). Errwarden when empty.
    std::function<std::unique_ptr<IErrorHandler>(Prompter&)> createErrorHandler;

    // The makers of the nine hosted panels by kind; a kind without one gets a placeholder.
    std::map<PanelKind, PanelMaker> panels;

    // Applies new time-series settings (embedding dimension, delay time, testing predictions) to
    // the run's training data; false when the data refused them. Without it every change of
    // those settings is refused.
    std::function<bool(Run&, std::int32_t, std::int32_t, std::int32_t)> applyTimeSeriesSettings;

    // Makes the new-run wizard of Run > New, its prompts going through pPrompter and its windows
    // belonging to pOwner; null when it cannot be made. Without it New only says that there is no
    // wizard.
    std::function<std::unique_ptr<INewRunWizard>(Prompter& pPrompter, QWidget* pOwner)> createNewRunWizard;

    // Makes the converter of run files of older versions. Without it such files are refused
    // (40106).
    std::function<std::unique_ptr<IConvertible>()> createConverter;

    // Makes the Change Seed dialog for a run of that algorithm (plain, or with random numerical
    // constants), its prompts and failures going through pContext and its window belonging to
    // pOwner. Without it Change Seed only says that the dialog is not built yet.
    std::function<std::unique_ptr<ISeedDialog>(AlgorithmType pAlgorithm, ShellContext& pContext, QWidget* pOwner)>
        createSeedDialog;

    // Makes the scoring dialog of a Scoring entry: 0 databases, 2 text files. Without it, or
    // when it gives null for that entry, the entry only says that the dialog is not built yet.
    std::function<std::unique_ptr<IScoringDialog>(int pEntry, Prompter& pPrompter, QWidget* pOwner)>
        createScoringDialog;
};

}  // namespace shell
