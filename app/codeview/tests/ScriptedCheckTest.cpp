// Generated Python, R and MATLAB programs run in their interpreters on the training samples and give
// the engine's outputs; Visual Basic .NET programs are generated, with no compiler to run them.
#include "modelcheck/ProgramCheck.h"
#include "modelcheck/Toolchain.h"

#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using modelcheck::Program;
using modelcheck::ToolResult;
using modelcheck::WorkFolder;

// One interpreter run over a file per program and a driver script.
class ScriptAdapter : public modelcheck::LanguageAdapter {
public:
    // Fixes the order of work for the languages below, which supply only the texts and names: all
    // files are written first, then the interpreter runs the driver once. Any failed write or run
    // returns an empty list, with the reason left to the call that failed.
    std::vector<QStringList> run(const std::vector<Program>& programs, QString* error) override
    {
        WorkFolder folder;
        // The drivers read this file as words: the number of programs, then for each program its
        // sample count, its input count and the inputs row by row.
        if (!folder.write(QStringLiteral("samples.txt"), modelcheck::samplesText(programs), error))
            return {};
        // Python and R return no files here and put the functions in front of each program
        // instead.
        if (modelcheck::callsNamedUserFunctions(programs))
            for (const auto& [name, text] : userFunctionFiles())
                if (!folder.write(name, text, error))
                    return {};
        // The names are quoted and kept in program order, since the drivers look up the name of
        // program p by its position.
        QStringList names;
        for (size_t p = 0; p < programs.size(); ++p) {
            names << QLatin1Char('\'') + functionName(programs[p], p) + QLatin1Char('\'');
            if (!folder.write(fileName(programs[p], p), programText(programs[p], p), error))
                return {};
        }
        // Only %1 is replaced. Format texts in a driver such as %d or %.17g are no place markers,
        // but a percent sign followed by another digit must not appear there.
        if (!folder.write(driverFile(), driver().arg(names.join(QStringLiteral(", "))), error))
            return {};
        const ToolResult ran = folder.run(modelcheck::tool(interpreter()), arguments(), error);
        return ran.ok ? modelcheck::printedOutputs(ran.output, programs.size()) : std::vector<QStringList>{};
    }

protected:
    // fileName, programText and functionName get the same index p and have to agree with each
    // other and with the driver, which opens the program files or calls the functions by these
    // names.
    virtual QString interpreter() const = 0;
    virtual QStringList arguments() const = 0;
    virtual QString driverFile() const = 0;
    // The driver's text, with %1 for the list of function names.
    virtual QString driver() const = 0;
    virtual QString fileName(const Program& program, size_t p) const = 0;
    virtual QString programText(const Program& program, size_t) const { return program.code; }
    virtual QString functionName(const Program& program, size_t) const { return program.function; }
    // Files of their own for the check's user functions, where the language finds them so.
    virtual std::vector<std::pair<QString, QString>> userFunctionFiles() const { return {}; }
};

// Python: each program in a namespace of its own, in one process.
class PythonAdapter : public ScriptAdapter {
public:
    QString name() const override { return QStringLiteral("Python"); }
    QString grammarFile() const override { return QStringLiteral("python_grm.xml"); }
    QString unavailable() const override
    {
        return modelcheck::missingTool(QStringLiteral("python3"), QStringLiteral("python3"));
    }

protected:
    QString interpreter() const override { return QStringLiteral("python3"); }
    QStringList arguments() const override { return {QStringLiteral("check.py")}; }
    QString driverFile() const override { return QStringLiteral("check.py"); }
    // The driver builds the same name, p0.py for the first program, so both must change together.
    QString fileName(const Program&, size_t p) const override { return QStringLiteral("p%1.py").arg(p); }
    QString programText(const Program& program, size_t) const override
    {
        // The first function takes two numbers and gives a - 2 * b, so 5 and 1 make 3; the second
        // takes none and gives 2.5. The other languages in this group define them with the same
        // values, as the programs' outputs depend on them.
        const QString functions =
            modelcheck::namedUserFunctions("def %1(a, b):\n    return a - 2 * b\n\n\ndef %2():\n    return 2.5\n\n\n");
        // The definitions go into the program's own file because each file is executed in a fresh
        // namespace and would not see functions defined elsewhere.
        return program.namedUserFunctions ? functions + program.code : program.code;
    }
    QString driver() const override
    {
        // Word 0 is the number of programs, so reading starts at word 1. With the words 1 2 1 0.5
        // 1.5 there is one program with two samples of one input: the position goes from 1 to 3
        // past the counts and ends at 5. It moves on before the model is called, so a failing
        // sample does not shift the next one. An error while a program file is compiled or
        // executed is not caught and ends the whole run.
        return QStringLiteral(R"(names = [%1]
words = open("samples.txt").read().split()
at = 1
lines = []
for p in range(int(words[0])):
    namespace = {}
    with open("p%d.py" % p) as source:
        exec(compile(source.read(), "p%d.py" % p, "exec"), namespace)
    model = namespace[names[p]]
    n, m = int(words[at]), int(words[at + 1])
    at += 2
    for s in range(n):
        d = [float(w) for w in words[at:at + m]]
        at += m
        try:
            text = repr(float(model(d)))
        except Exception:
            text = "ERROR"
        lines.append("%d %d %s" % (p, s, text))
print("\n".join(lines))
)");
    }
};

// R: each program sourced into an environment of its own, in one Rscript.
class RAdapter : public ScriptAdapter {
public:
    QString name() const override { return QStringLiteral("R"); }
    QString grammarFile() const override { return QStringLiteral("r_grm.xml"); }
    QString unavailable() const override
    {
        return modelcheck::missingTool(QStringLiteral("Rscript"), QStringLiteral("r-base-core"));
    }

protected:
    QString interpreter() const override { return QStringLiteral("Rscript"); }
    // With --vanilla R reads no site or user profile and restores no saved workspace, so the
    // outputs don't depend on the user's setup.
    QStringList arguments() const override { return {QStringLiteral("--vanilla"), QStringLiteral("check.R")}; }
    QString driverFile() const override { return QStringLiteral("check.R"); }
    // The R driver sources p0.R, p1.R and so on, counting from 0 as here.
    QString fileName(const Program&, size_t p) const override { return QStringLiteral("p%1.R").arg(p); }
    QString programText(const Program& program, size_t) const override
    {
        const QString functions =
            modelcheck::namedUserFunctions("%1 <- function(a, b) a - 2 * b\n%2 <- function() 2.5\n");
        // Each program is sourced into an environment of its own, so the functions are defined
        // again in every file that calls them.
        return program.namedUserFunctions ? functions + program.code : program.code;
    }
    QString driver() const override
    {
        // R counts from 1: the program count is word 1, reading starts at word 2, and the name of
        // program p is at p + 1. seq_len gives an empty sequence for a count of 0, where 1:n would
        // count down. A result must be numeric and of length 1, so NULL from a caught error and a
        // longer vector both print ERROR. Sourcing is outside tryCatch, so a program that can't be
        // parsed stops the run.
        return QStringLiteral(R"(names <- c(%1)
words <- scan("samples.txt", what = "", quiet = TRUE)
at <- 2
lines <- character(0)
for (p in seq_len(as.integer(words[1])) - 1) {
  environment <- new.env()
  sys.source(sprintf("p%d.R", p), envir = environment)
  model <- get(names[p + 1], envir = environment)
  n <- as.integer(words[at])
  m <- as.integer(words[at + 1])
  at <- at + 2
  for (s in seq_len(n) - 1) {
    d <- as.numeric(words[at:(at + m - 1)])
    at <- at + m
    value <- tryCatch(model(d), error = function(e) NULL)
    text <- if (is.numeric(value) && length(value) == 1) sprintf("%.17g", value) else "ERROR"
    lines <- c(lines, sprintf("%d %d %s", p, s, text))
  }
}
writeLines(lines)
)");
    }
};

// MATLAB programs in Octave: a function file per program, its names kept apart, in one octave-cli.
class OctaveAdapter : public ScriptAdapter {
public:
    QString name() const override { return QStringLiteral("MATLAB (Octave)"); }
    QString grammarFile() const override { return QStringLiteral("matlab_grm.xml"); }
    QString unavailable() const override
    {
        return modelcheck::missingTool(QStringLiteral("octave-cli"), QStringLiteral("octave"));
    }

protected:
    QString interpreter() const override { return QStringLiteral("octave-cli"); }
    QStringList arguments() const override
    {
        // --norc keeps Octave from reading start-up files, and -q drops the greeting that would
        // otherwise mix with the printed outputs.
        return {QStringLiteral("--norc"), QStringLiteral("-q"), QStringLiteral("check.m")};
    }
    QString driverFile() const override { return QStringLiteral("check.m"); }
    QString fileName(const Program& program, size_t p) const override
    {
        // Octave finds a function by the name of its file, so the file must be named after the
        // renamed function, not p0.m as in the other languages.
        return functionName(program, p) + QStringLiteral(".m");
    }
    QString programText(const Program& program, size_t p) const override
    {
        // The text and the function name go through keptApart with the same p, so that the
        // definition, the file name and the driver's call match. Without it, programs with the
        // same function name would overwrite each other's files.
        return modelcheck::keptApart(program.code, p);
    }
    QString functionName(const Program& program, size_t p) const override
    {
        return modelcheck::keptApart(program.function, p);
    }
    std::vector<std::pair<QString, QString>> userFunctionFiles() const override
    {
        // The file names are filled in from the same markers as the texts, so each function is
        // found under its own name. These names don't go through keptApart: one pair of files
        // serves all programs.
        return {{modelcheck::namedUserFunctions("%1.m"),
                 modelcheck::namedUserFunctions("function r = %1(a, b)\n  r = a - 2 * b;\nend\n")},
                {modelcheck::namedUserFunctions("%2.m"),
                 modelcheck::namedUserFunctions("function r = %2()\n  r = 2.5;\nend\n")}};
    }
    QString driver() const override
    {
        // The words become numbers at once, and indexes count from 1 as in R. The model is called
        // while the arguments of printf are being worked out, so an error in it leaves no
        // half-printed line and the catch branch prints the only line for that sample. str2func
        // takes just the name; the file is looked for in the current folder.
        return QStringLiteral(R"(names = {%1};
values = str2double(strsplit(strtrim(fileread('samples.txt'))));
at = 2;
for p = 0:values(1) - 1
  model = str2func(names{p + 1});
  n = values(at);
  m = values(at + 1);
  at = at + 2;
  for s = 0:n - 1
    d = values(at:at + m - 1);
    at = at + m;
    try
      printf('%d %d %.17g\n', p, s, model(d));
    catch
      printf('%d %d ERROR\n', p, s);
    end
  end
end
)");
    }
};

// Excel VBA in LibreOffice Calc, headless, with its VBA-compatible Basic: each program a module of
// the Standard library of a user profile that the check writes whole, and one hidden spreadsheet
// with a cell formula per program and sample, =p<n>_qelModel(inputs); a macro of the profile fills
// the cells and prints their results. The office is called once (it sets the fresh profile up and
// restarts itself within that call), with a home, a temporary folder and a shared-extensions folder
// of its own: no office start hands the profile to another, and nothing the office writes is shared
// with another office or another test.
class ExcelVbaAdapter : public modelcheck::LanguageAdapter {
public:
    // A single program can keep its names as the user gets it.
    explicit ExcelVbaAdapter(bool namesKeptApart = true) : namesKeptApart_(namesKeptApart) {}

    QString name() const override { return QStringLiteral("Excel VBA (LibreOffice)"); }
    QString grammarFile() const override { return QStringLiteral("excelvba_grm.xml"); }
    QString unavailable() const override
    {
        return modelcheck::missingTool(QStringLiteral("soffice"), QStringLiteral("libreoffice-calc-nogui"));
    }

    std::vector<QStringList> run(const std::vector<Program>& programs, QString* error) override
    {
        WorkFolder folder;
        // Every module that is written must also be added to this list, from which the library's
        // index is made.
        QStringList modules;
        QString cells;
        for (size_t p = 0; p < programs.size(); ++p) {
            modules << QStringLiteral("M%1").arg(p);
            // The option comes before the program's own text, as Basic takes options only ahead of
            // the declarations, and it turns on the VBA-compatible behaviour for this module
            // alone.
            if (!writeModule(folder, modules.back(),
                             QStringLiteral("Option VBASupport 1\n") + named(programs[p].code, p), error))
                return {};
            // The name is changed with the same p as the code, or the cell formula would call a
            // function that does not exist.
            const QString function = named(programs[p].function, p);
            for (size_t s = 0; s < programs[p].samples->size(); ++s) {
                QStringList inputs;
                for (double value : (*programs[p].samples)[s])
                    inputs << modelcheck::exactText(value);
                // Sample 1 of program 0 with inputs 0.5 and 2 gives the line "0 1
                // =p0_qelModel(0.5;2)". setFormula expects semicolons between arguments, whatever
                // the locale.
                cells += QStringLiteral("%1 %2 =%3(%4)\n").arg(p).arg(s).arg(function, inputs.join(u';'));
            }
        }
        if (modelcheck::callsNamedUserFunctions(programs)) {
            // The functions get a module of their own in the same library. Being public, they can
            // be called from all program modules, so one copy is enough.
            modules << QStringLiteral("UserFunctions");
            if (!writeModule(
                    folder, modules.back(),
                    modelcheck::namedUserFunctions(
                        "Option VBASupport 1\nPublic Function %1(ByVal a As Double, ByVal b As Double) As Double\n"
                        "  %1 = a - 2 * b\nEnd Function\n\nPublic Function %2() As Double\n  %2 = 2.5\nEnd Function\n"),
                    error))
                return {};
        }
        // The module name and the Sub Main in it are spelled out in the macro address on the
        // command line.
        modules << QStringLiteral("Check");
        // The whole profile, the cell list and the two folders must be there before the office
        // starts. The chain stops at the first failure, whose reason is then in error. The macro
        // gets full paths to its input and output, so it doesn't depend on the office's current
        // folder.
        if (!folder.write(QStringLiteral("cells.txt"), cells, error) ||
            !writeModule(
                folder, modules.back(),
                driver().arg(folder.path(QStringLiteral("cells.txt")), folder.path(QStringLiteral("outputs.txt"))),
                error) ||
            !writeLibrary(folder, modules, error) || !writeProfileSetUp(folder, error) ||
            !folder.makeFolder(QStringLiteral("home"), error) || !folder.makeFolder(QStringLiteral("tmp"), error))
            return {};
        // -env settings take file URLs, not paths. --headless starts without a display and
        // --norestore without offering to recover documents. The macro address reads as library,
        // module and procedure.
        const ToolResult ran = folder.run(
            modelcheck::tool(QStringLiteral("soffice")),
            {QStringLiteral("--headless"), QStringLiteral("--norestore"),
             QStringLiteral("-env:UserInstallation=") + url(folder, QStringLiteral("profile")),
             QStringLiteral("-env:UNO_SHARED_PACKAGES_CACHE=") + url(folder, QStringLiteral("shared-extensions")),
             QStringLiteral("macro:///Standard.Check.Main")},
            error, ownEnvironment(folder));
        if (!ran.ok)
            return {};
        // The outputs come through a file written by the macro, not through the office's standard
        // output.
        QFile outputs(folder.path(QStringLiteral("outputs.txt")));
        // The office can end with success although the macro never ran, and the absent file is the
        // sign of it. The start of what the office printed is added to the message, at most 4000
        // bytes of errors and 2000 of output.
        if (!outputs.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("LibreOffice ended without running the macro (") + outputs.errorString() +
                     QStringLiteral("): ") + QString::fromUtf8(ran.errors.left(4000)) +
                     QString::fromUtf8(ran.output.left(2000));
            return {};
        }
        return modelcheck::printedOutputs(outputs.readAll(), programs.size());
    }

private:
    // All modules share one library, so names may stay unchanged only when a single program is
    // run.
    QString named(const QString& text, size_t p) const
    {
        return namesKeptApart_ ? modelcheck::keptApart(text, p) : text;
    }

    static QString url(const WorkFolder& folder, const QString& name)
    {
        return QUrl::fromLocalFile(folder.path(name)).toString();
    }

    // The office's home, temporary and run-time folders: its caches, its temporary files and the
    // configuration it reads beside the profile stay in the work folder.
    static QStringList ownEnvironment(const WorkFolder& folder)
    {
        const QString home = folder.path(QStringLiteral("home"));
        // Each entry is a NAME=value text. The home folder doubles as the run-time folder, and the
        // configuration and cache folders lie below it.
        return {QStringLiteral("HOME=") + home, QStringLiteral("TMPDIR=") + folder.path(QStringLiteral("tmp")),
                QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/.config"),
                QStringLiteral("XDG_CACHE_HOME=") + home + QStringLiteral("/.cache"),
                QStringLiteral("XDG_RUNTIME_DIR=") + home};
    }

    // The part "profile" must match the folder passed as UserInstallation in run; the office keeps
    // its user data in the folder "user" below it.
    static QString basicFolder() { return QStringLiteral("profile/user/basic/"); }

    static bool writeModule(const WorkFolder& folder, const QString& name, const QString& code, QString* error)
    {
        // Basic code is full of characters that mean something in XML, such as the ampersand that
        // joins texts and the signs for less and greater, so it is escaped. Name and code are
        // filled in by one arg call, which leaves place markers inside the code alone. The
        // module's name must be the same in the file name, in the script:name attribute and in the
        // library's index.
        return folder.write(
            basicFolder() + QStringLiteral("Standard/") + name + QStringLiteral(".xba"),
            QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<!DOCTYPE script:module PUBLIC \"-//OpenOffice.org//DTD OfficeDocument 1.0//EN\" \"module.dtd\">\n"
                "<script:module xmlns:script=\"http://openoffice.org/2000/script\" script:name=\"%1\" "
                "script:language=\"StarBasic\">%2</script:module>\n")
                .arg(name, code.toHtmlEscaped()),
            error);
    }

    // The Standard library's module list and its (empty) dialog list.
    static bool writeLibrary(const WorkFolder& folder, const QStringList& modules, QString* error)
    {
        // The start tag is left open at its end: the marker takes either the closing bracket with
        // the module elements and the end tag, or the slash and bracket of an empty element.
        const QString library = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE library:library PUBLIC \"-//OpenOffice.org//DTD OfficeDocument 1.0//EN\" \"library.dtd\">\n"
            "<library:library xmlns:library=\"http://openoffice.org/2000/library\" library:name=\"Standard\" "
            "library:readonly=\"false\" library:passwordprotected=\"false\"%1");
        QString elements;
        for (const QString& module : modules)
            elements += QStringLiteral(" <library:element library:name=\"%1\"/>\n").arg(module);
        // Both index files are written because a Basic library has one for its modules and one for
        // its dialogs. The second write is skipped if the first fails.
        return folder.write(basicFolder() + QStringLiteral("Standard/script.xlb"),
                            library.arg(QStringLiteral(">\n") + elements + QStringLiteral("</library:library>\n")),
                            error) &&
               folder.write(basicFolder() + QStringLiteral("Standard/dialog.xlb"), library.arg(QStringLiteral("/>\n")),
                            error);
    }

    // The rest of a set-up profile: the library lists naming Standard, and the setting that the
    // user installation is complete, without which the office would fill the profile from its
    // presets and replace the Standard library.
    static bool writeProfileSetUp(const WorkFolder& folder, QString* error)
    {
        // The library is marked as not linked, meaning that its files lie inside the profile
        // itself.
        const QString libraries = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE library:libraries PUBLIC \"-//OpenOffice.org//DTD OfficeDocument 1.0//EN\" \"libraries.dtd\">\n"
            "<library:libraries xmlns:library=\"http://openoffice.org/2000/library\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n"
            " <library:library library:name=\"Standard\" library:link=\"false\"/>\n"
            "</library:libraries>\n");
        // The same list serves for the macro libraries and the dialog libraries, since Standard is
        // the only library in both.
        return folder.write(basicFolder() + QStringLiteral("script.xlc"), libraries, error) &&
               folder.write(basicFolder() + QStringLiteral("dialog.xlc"), libraries, error) &&
               folder.write(
                   QStringLiteral("profile/user/registrymodifications.xcu"),
                   QStringLiteral(
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
                       "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                       "<item oor:path=\"/org.openoffice.Setup/Office\"><prop oor:name=\"ooSetupInstCompleted\" "
                       "oor:op=\"fuse\"><value>true</value></prop></item>\n"
                       "</oor:items>\n"),
                   error);
    }

    // Reads "program sample formula" lines into column A of a hidden spreadsheet, recalculates and
    // prints "program sample value", or ERROR where the cell holds no number.
    static QString driver()
    {
        // For "0 1 =p0_qelModel(0.5;2)" the equals sign is at position 5, so the key is "0 1 "
        // with its closing blank and the rest is the formula. Str puts a blank before a number
        // that is not negative, so two blanks can precede a value. keys has room for 20001 lines,
        // which limits programs times samples. A cell counts as a number only if it has no error
        // and its formula result is a value, not a text. The office must be terminated at the end,
        // as the caller waits for it to exit.
        return QStringLiteral(R"(Sub Main
  Dim args(0) As New com.sun.star.beans.PropertyValue
  args(0).Name = "Hidden"
  args(0).Value = True
  Dim doc As Object, sheet As Object, cell As Object
  doc = StarDesktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, args())
  sheet = doc.Sheets(0)
  Dim keys(20000) As String, text As String, n As Long, i As Long, at As Long, source As Integer, target As Integer
  source = FreeFile
  Open "%1" For Input As #source
  Do While Not EOF(source)
    Line Input #source, text
    at = InStr(text, "=")
    keys(n) = Left(text, at - 1)
    sheet.getCellByPosition(0, n).setFormula(Mid(text, at))
    n = n + 1
  Loop
  Close #source
  doc.calculateAll()
  target = FreeFile
  Open "%2" For Output As #target
  For i = 0 To n - 1
    cell = sheet.getCellByPosition(0, i)
    If cell.getError() = 0 And cell.FormulaResultType2 = com.sun.star.sheet.FormulaResult.VALUE Then
      Print #target, keys(i) & Str(cell.getValue())
    Else
      Print #target, keys(i) & "ERROR"
    End If
  Next i
  Close #target
  doc.close(True)
  StarDesktop.terminate()
End Sub
)");
    }

    // Read only through named, so code and formulas always follow the same choice.
    bool namesKeptApart_;
};

// Visual Basic .NET: Debian packages no compiler for it; its programs are still generated.
class VisualBasicAdapter : public modelcheck::LanguageAdapter {
public:
    QString name() const override { return QStringLiteral("Visual Basic .NET"); }
    QString grammarFile() const override { return QStringLiteral("vbnet_grm.xml"); }
    QString unavailable() const override
    {
        return QStringLiteral("no VB.NET compiler in Debian 12 (mono-vbnc is not packaged, dotnet is not in Debian)");
    }
    // Sets this language apart from those whose tool is merely not installed: here there is no
    // package to install.
    bool packaged() const override { return false; }
    // Runs nothing and passes on the reason from unavailable, with an empty list as the other
    // adapters return on failure.
    std::vector<QStringList> run(const std::vector<Program>&, QString* error) override
    {
        *error = unavailable();
        return {};
    }
};

TEST(ProgramCheck, Python)
{
    PythonAdapter adapter;
    modelcheck::checkLanguage(adapter);
}

TEST(ProgramCheck, R)
{
    RAdapter adapter;
    modelcheck::checkLanguage(adapter);
}

TEST(ProgramCheck, MatlabInOctave)
{
    OctaveAdapter adapter;
    modelcheck::checkLanguage(adapter);
}

TEST(ProgramCheck, ExcelVbaInLibreOffice)
{
    // With the default argument each program's names are kept apart, which this test needs because
    // it puts many programs into one library.
    ExcelVbaAdapter adapter;
    modelcheck::checkLanguage(adapter);
}

// The saved program of the labelled run, unchanged, in a cell on its first sample.
TEST(SavedProgram, ExcelVbaRunsInLibreOfficeAsTheUserGetsIt)
{
    QString error;
    // Generation comes first, so its failure is reported even where LibreOffice is absent.
    const modelcheck::SavedProgram saved = modelcheck::savedProgram(QStringLiteral("excelvba_grm.xml"), &error);
    ASSERT_FALSE(saved.code.isEmpty()) << error.toStdString();
    // With false the code and the function name reach the office unchanged. That works here
    // because there is just one program.
    ExcelVbaAdapter adapter(false);
    MODELCHECK_REQUIRE_TOOLCHAIN("Excel VBA", adapter.unavailable(), true);
    // The program holds a pointer to these samples, so they have to live until run has returned.
    const std::vector<std::vector<double>> samples{saved.inputs};
    const std::vector<QStringList> outputs =
        adapter.run({Program{nullptr, nullptr, saved.code, saved.function, &samples}}, &error);
    // A failed run returns an empty list, and the message then shows why. Both size checks must
    // stop the test, since the lines after them read the first element.
    ASSERT_EQ(outputs.size(), 1U) << error.toStdString();
    ASSERT_EQ(outputs.front().size(), 1);
    EXPECT_TRUE(modelcheck::agreesWithEngine(outputs.front().front(), saved.output, saved.defined))
        << "engine " << modelcheck::exactText(saved.output).toStdString() << ", program "
        << outputs.front().front().toStdString();
}

TEST(ProgramCheck, VisualBasicNet)
{
    VisualBasicAdapter adapter;
    modelcheck::checkLanguage(adapter);
}

}  // namespace
