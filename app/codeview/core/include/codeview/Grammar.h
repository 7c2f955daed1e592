#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include <pugixml.hpp>

class Run;

namespace codeview {

struct LanguageRules;

// One grammar file: how to write a run's current model as a program in one language (frame,
// declarations, the genes joined by the linking function, helper code), and program text as HTML.
// The per-gene expressions come from the model translator.
//
// Elements are found by name (the first in document order), attributes by position. Grammar texts
// write blanks, tabs and line ends that matter as {SPACE}, {TAB} and {CRLF}, and the letters x, y
// and z as ~, @ and £; these codes are decoded in the grammar's own texts and in the translator's
// expressions before anything else goes in.
//
// Nothing from the run becomes code as it stands: labels become names of the language (letters,
// digits and "_", unique in the program, none of its reserved words, the label in a comment after
// the declaration where it differs), run parameters are filled in as numbers, constants are named
// g<gene>c<i> by the program, and texts in comments lose their line ends. Only the inputs and
// constants the model uses are declared. Only JavaScript programs carry the bodies of user
// functions, as the user wrote them.
//
// Errors (source "Grammar"): 550 "Grammar not initialised." when a program is asked of a grammar
// that did not load; 5501 when the run lacks set_gen#ProblemCategory; 5502 "Node is missing. "
// and a name when the grammar lacks an element the program needs; 13 "Type mismatch" when indent
// or parenstype is not a whole number (0 to 16 for indent), when a run parameter filled in or a
// random constant is not a finite number; 5 when outside JavaScript a user function's symbol is
// not a plain name; 91 without a run. The translator's and the run's errors pass unchanged. A file
// whose indent is a number out of bounds does not load.
class Grammar {
public:
    Grammar();
    ~Grammar();
    Grammar(const Grammar&) = delete;
    Grammar& operator=(const Grammar&) = delete;

    bool IsValid() const { return valid_; }
    // The error text of the last load that failed; a later load that succeeds keeps it.
    QString LastError() const { return lastError_; }
    QString LanguageName() const;
    QString Comment() const;
    QString Extension() const;
    // Attribute 2 of the helpers element.
    int32_t HelpersCount() const;
    // Helper code for the selected functions the current model uses, in function-set order.
    QStringList Helpers() const;

    void Init(const QString& pGrammaPath, std::shared_ptr<Run> pRun);
    // Loads the grammar file; a file that does not load leaves the grammar invalid with LastError.
    void Init2(const QString& pGrammaPath);
    void SetRun(std::shared_ptr<Run> pRun);

    // The program of the run's current model.
    QString GenerateCode(bool pUseLabels) const;
    // The name of the program's function: qelModel, with labels followed by the output column's
    // label as a name (its letters, digits and "_"), and a suffix where that would be the symbol of
    // a user function that a program of the run may define or call.
    QString FunctionName(bool pUseLabels) const;
    // The name a program is saved under: qelModel and the extension, or what the language needs
    // (a Pascal unit's name, a MATLAB function file's function).
    QString FileName(bool pUseLabels) const;
    // Program text as HTML: keywords blue, comments green, tabs as four non-breaking spaces.
    QString CodeToHtml(const QString& pCode) const;

    const QString& GrammarPath() const { return path_; }

private:
    struct Section;
    Section section(const char* name, const char* missingName, int attributes) const;
    QString categoryCode() const;
    // The run parameters as "{namespace#element}" placeholders read them.
    std::function<std::optional<QString>(const QString&)> parameters() const;
    std::function<std::optional<QString>(const QString&)> filling(const Section& section) const;
    struct Names;
    Names programNames(const QString& genes, bool useLabels) const;
    int32_t parensType() const;
    // The symbols of the user functions (DDF and UDF) selected in the run's function set: those a
    // program of the run may define or call.
    QStringList userFunctionSymbols() const;
    void checkUserFunctionSymbols(bool useLabels) const;
    QString geneExpressions(bool square) const;
    QString constantDeclarations(const Names& names) const;
    QString inputDeclarations(const Names& names, const std::set<int32_t>& used, const LanguageRules& rules) const;
    QString linkingText(const QString& tempVarName) const;
    Run& run() const;

    std::unique_ptr<pugi::xml_document> document_;
    bool valid_ = false;
    QString path_;
    std::shared_ptr<Run> run_;
    QString lastError_;
};

// The grammar files of a folder: its files whose names end "grm.xml" (any case), sorted by name, so
// that every list built from them numbers the languages alike.
QStringList grammarFiles(const QString& folder);
// The same for the grammars folder of the program folder.
QStringList grammarFiles();

}  // namespace codeview
