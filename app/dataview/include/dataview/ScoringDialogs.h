#pragma once

#include "shell/core/IScoringDialog.h"

#include <memory>

class QWidget;

namespace shell {
class Prompter;
}

namespace dataview {

// The Scoring menu's dialogs: entry 0 "Scoring - Database", entry 2 "Scoring - Text File"; null
// for any other entry. Each dialog reports its failures to an error handler of its own over the
// prompter and keeps its choices in the program's settings store.
std::unique_ptr<shell::IScoringDialog> createScoringDialog(int pEntry, shell::Prompter& pPrompter, QWidget* pOwner);

}  // namespace dataview
