#pragma once

#include "Reference.h"

#include <QString>
#include <QStringList>

#include <vector>

// The check of generated programs against the engine, one language at a time: every model of the
// reference becomes a program through the language's grammar, a toolchain runs all programs on
// their training samples, and each output must agree with the engine's (see the grammars' README).
namespace modelcheck {

struct Program {
    const CheckRun* run = nullptr;
    const CheckModel* model = nullptr;
    QString code;
    QString function;  // the name of the model's function: qelModel, with labels followed by the output's
    const std::vector<std::vector<double>>* samples = nullptr;  // the inputs of each training sample
    // The program calls the user functions of the run named as its inputs (kNamedUserFunctionsRun),
    // which the language's check writes beside it.
    bool namedUserFunctions = false;
};

// A language's toolchain: groups all programs into one build and one run, and gives per program
// the printed output of each sample: a number, a text that reads as NaN or an infinity, or "ERROR"
// where the language raised its error.
class LanguageAdapter {
public:
    virtual ~LanguageAdapter() = default;
    virtual QString name() const = 0;
    // The grammar file in the grammars folder of the program folder.
    virtual QString grammarFile() const = 0;
    // Why the toolchain cannot run here; empty when it can.
    virtual QString unavailable() const { return {}; }
    // False for a language that Debian has no toolchain for: its check skips even under CI.
    virtual bool packaged() const { return true; }
    // Whether the language runs defined and user functions (script code); where it does not, the
    // models that use them are left out, but for those of the run whose user functions every
    // language's check writes (Program::namedUserFunctions).
    virtual bool userFunctions() const { return false; }
    // One list of outputs per program; on failure empty, with the reason in *error.
    virtual std::vector<QStringList> run(const std::vector<Program>& programs, QString* error) = 0;
};

// The reference folder the build names.
QString referenceFolder();

// Shortest text of a number that reads back as the same double, "." as decimal point.
QString exactText(double value);

// The first model of the run that names its inputs by their labels, as the code panel saves it
// (with labels), with its first training sample and what the engine gives for it.
struct SavedProgram {
    QString code;
    QString function;
    std::vector<double> inputs;
    double output = 0;
    bool defined = false;
    QString fileName;  // the name the code panel proposes for it
};

// The saved program of the grammar file; on failure empty code, with the reason in *error.
SavedProgram savedProgram(const QString& grammarFile, QString* error);

// Whether a program's printed output agrees with the engine's by the grammars' contract.
bool agreesWithEngine(const QString& printed, double output, bool defined);

// Runs the check for one language with gtest assertions; skips, once every program is generated,
// when the toolchain is missing.
// Prints the language's time.
void checkLanguage(LanguageAdapter& adapter);

}  // namespace modelcheck
