#pragma once

#include "shell/core/Prompter.h"

#include <QString>

#include <cstdint>

// What the run panel does with the result code of an evolution.
namespace runcontrol {

enum class ResultKind {
    // The run ended as it should (done, stopped by the user, cancelled or undefined testing pass):
    // its figures are taken; no message.
    Processed,
    // Nothing to do and nothing to say.
    Ignored,
    // The run failed: show Text with Icon.
    Message,
};

struct ResultHandling {
    ResultKind Kind = ResultKind::Ignored;
    QString Text;
    shell::MsgIcon Icon = shell::MsgIcon::None;
};

// 0, 1, 2, 3 and -12004 are processed; other positive codes are ignored; the failures of the user
// functions, of the initial population, of memory, a script stopped at its time-out or
// exhaustion, and the settings, sizes and samples that the engine refuses have messages of their
// own (the program goes on after them), and every other negative code says "There was an error in
// the run (<code>)." and asks for a restart.
ResultHandling HandlingOfResult(std::int32_t pResult);

}  // namespace runcontrol
