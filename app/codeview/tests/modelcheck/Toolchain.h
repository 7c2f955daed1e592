#pragma once

#include "ProgramCheck.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

// What the adapters of compilers and interpreters share: a work folder with the programs and the
// samples, the tools run in it, and the printed outputs read back.
namespace modelcheck {

// The path of a tool on the search path; empty when it is not installed.
QString tool(const QString& name);

// "<tool> is not installed (Debian package <package>)" when the tool is missing, else empty.
QString missingTool(const QString& name, const QString& package);

// What a check does about its toolchain.
enum class ToolchainVerdict { Run, Skip, Fail };
// Run when nothing is missing (missing empty); else skip, or fail under CI (CI=true), where the
// test set-up has installed every toolchain that Debian has. A language without any toolchain in
// Debian (packaged false) skips everywhere.
ToolchainVerdict toolchainVerdict(const QString& missing, bool packaged = true);

// The program's text with every name that begins with qel or Qel prefixed by "p<index>_", so that
// the programs of one build keep their names apart.
QString keptApart(const QString& code, size_t index);

// The code with `text` after the first `mark` (where a user adds code of their own, such as the
// user functions a program calls); unchanged without the mark.
QString inserted(const QString& code, const QString& mark, const QString& text);

// The check's user functions (kNamedUserFunctionsRun) in a language: `text` with %1 for the
// defined function's symbol and %2 for the user function's.
QString namedUserFunctions(const char* text);

// Whether a program calls the user functions that the language's check writes.
bool callsNamedUserFunctions(const std::vector<Program>& programs);

// The samples of all programs, for the drivers: the number of programs, then per program a line with
// the number of samples and of inputs, and a line per sample with its inputs (exact texts).
QString samplesText(const std::vector<Program>& programs);

// What a tool printed, and whether it ended well.
struct ToolResult {
    bool ok = false;
    QByteArray output;
    QByteArray errors;
};

// The file that the hostile labels of the fixture runs would make a program create in its working
// folder, were a label taken as code.
inline const QString kCommandMarker = QStringLiteral("MARKER");

// A temporary folder with the programs and the samples, where the tools run.
class WorkFolder {
public:
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Writes the file, making the folders of its name ("profile/user/x.xcu") first.
    bool write(const QString& name, const QString& text, QString* error) const;
    // A folder that only the user may enter.
    bool makeFolder(const QString& name, QString* error) const;
    // Runs the tool in the folder, with the variables of `environment` ("NAME=value") set; on
    // failure (it cannot start, times out, ends with an error code or a signal, or leaves the
    // command marker in the folder) *error names the tool, how it ended and what it printed.
    ToolResult run(const QString& program, const QStringList& arguments, QString* error,
                   const QStringList& environment = {}) const;

private:
    QTemporaryDir dir_;
};

// Per program the printed output of each sample, from lines "program sample output".
std::vector<QStringList> printedOutputs(const QByteArray& output, size_t programs);

}  // namespace modelcheck

// Ends the test when its toolchain is missing: skipped with the reason, or failed under CI.
#define MODELCHECK_REQUIRE_TOOLCHAIN(language, missing, packaged)                                                      \
    do {                                                                                                               \
        const QString missing_ = (missing);                                                                            \
        switch (modelcheck::toolchainVerdict(missing_, (packaged))) {                                                  \
        case modelcheck::ToolchainVerdict::Run:                                                                        \
            break;                                                                                                     \
        case modelcheck::ToolchainVerdict::Skip:                                                                       \
            GTEST_SKIP() << (language) << ": " << missing_.toStdString();                                              \
        case modelcheck::ToolchainVerdict::Fail:                                                                       \
            FAIL() << (language) << ": " << missing_.toStdString()                                                     \
                   << " (CI needs every toolchain: scripts/setup-checks)";                                             \
        }                                                                                                              \
    } while (false)
