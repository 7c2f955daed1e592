// Generated C, C++, Java, C#, Fortran and Pascal programs, built together in one compile per language
// with their names kept apart (and the check's user functions beside the programs that call them),
// run on the training samples and give the engine's outputs.
#include "modelcheck/ProgramCheck.h"
#include "modelcheck/Toolchain.h"

#include <gtest/gtest.h>

namespace {

using modelcheck::keptApart;
using modelcheck::Program;
using modelcheck::ToolResult;
using modelcheck::WorkFolder;

// The name a program's function has in the build.
QString called(const Program& program, size_t p)
{
    // The name must go through the same keptApart() with the same number as the program's code, or
    // the drivers would call a function that the build does not define.
    return keptApart(program.function, p);
}

// The lines of a compiler's output that hold its mark of a warning.
QString warnings(const ToolResult& built, const QByteArray& mark)
{
    // The line break put between the two streams keeps the last line of the output and the first
    // of the errors from merging into one. An empty result means that no line held the mark, which
    // run() takes as a build without warnings.
    QStringList found;
    for (const QByteArray& line : (built.output + '\n' + built.errors).split('\n'))
        if (line.contains(mark))
            found << QString::fromUtf8(line);
    return found.join(u'\n');
}

// Java and C#: every program's class, names kept apart, the user functions it calls added after
// the class's opening (`opening`, with %1 for the program's number), and the driver's switch cases
// that call them.
QString classes(const std::vector<Program>& programs, QString* calls, const char* opening, const QString& functions)
{
    QString text;
    // The position p in the list is the program's number everywhere: in its class name, in its
    // switch case and in the samples the driver reads. Program 1 gives "case 1: return
    // p1_QelProgram.<its function>(d);", where the one arg(p) fills both places of %1.
    for (size_t p = 0; p < programs.size(); ++p) {
        QString code = keptApart(programs[p].code, p);
        // The functions go inside the class, so each program that calls them gets a copy of its
        // own and the copies cannot clash. The opening, with p filled in, has to match the class's
        // first text as it stands after keptApart(), so this comes after that call.
        if (programs[p].namedUserFunctions)
            code = modelcheck::inserted(code, QString::fromLatin1(opening).arg(p), functions);
        text += code + QLatin1Char('\n');
        *calls +=
            QStringLiteral("            case %1: return p%1_QelProgram.%2(d);\n").arg(p).arg(called(programs[p], p));
    }
    return text;
}

// Everything the adapters share: the samples file, one compile at the language's usual warning
// level, which must not warn, and one run.
class CompiledAdapter : public modelcheck::LanguageAdapter {
public:
    // The steps depend on each other: the samples and sources must be in the folder before the
    // compiler starts there, and the built program reads samples.txt from the same folder when it
    // runs. A step that fails ends the run with an empty list, and the reason is left in `error`
    // by the step that met it.
    std::vector<QStringList> run(const std::vector<Program>& programs, QString* error) override
    {
        WorkFolder folder;
        if (!folder.write(QStringLiteral("samples.txt"), modelcheck::samplesText(programs), error) ||
            !writeSources(folder, programs, error))
            return {};
        const ToolResult built = compile(folder, error);
        if (!built.ok)
            return {};
        // A compiler can warn and still succeed, so its exit alone is not enough. The lines it
        // marked become the error text, and the program is not run.
        if (const QString found = warnings(built, warningMark()); !found.isEmpty()) {
            *error = QStringLiteral("the compiler warned:\n") + found;
            return {};
        }
        // The driver prints a line for each sample with the program's number, the sample's number
        // and the value. The number of programs lets printedOutputs() sort these lines into a list
        // per program.
        const ToolResult ran = execute(folder, error);
        return ran.ok ? modelcheck::printedOutputs(ran.output, programs.size()) : std::vector<QStringList>{};
    }

protected:
    // An adapter writes the programs and a driver here, and compile() must name the same files.
    // The driver has to read samples.txt as the number of programs, then for each program its
    // counts of samples and inputs, followed by the values.
    virtual bool writeSources(const WorkFolder& folder, const std::vector<Program>& programs, QString* error) = 0;
    virtual ToolResult compile(const WorkFolder& folder, QString* error) = 0;
    // This default suits the compilers that build a native executable named check, as the C, C++,
    // Fortran and Pascal adapters do. Java and C# need a runtime to start what they built and
    // override it.
    virtual ToolResult execute(const WorkFolder& folder, QString* error)
    {
        return folder.run(folder.path(QStringLiteral("check")), {}, error);
    }
    // What the compiler writes in a line that warns.
    virtual QByteArray warningMark() const { return "Warning:"; }
};

// C and C++: the programs one after the other in one translation unit (the compiler's start-up
// for each would take longer than the check), and a driver that calls them through a table.
class CFamilyAdapter : public CompiledAdapter {
public:
    CFamilyAdapter(QString name, QString grammar, QString compiler, QString package, QString extension)
        : name_(std::move(name)),
          grammar_(std::move(grammar)),
          compiler_(std::move(compiler)),
          package_(std::move(package)),
          extension_(std::move(extension))
    {
    }
    QString name() const override { return name_; }
    QString grammarFile() const override { return grammar_; }
    // One tool is enough to look for, as the executable it builds runs without it.
    QString unavailable() const override { return modelcheck::missingTool(compiler_, package_); }

protected:
    bool writeSources(const WorkFolder& folder, const std::vector<Program>& programs, QString* error) override
    {
        // All programs share one translation unit, so the user functions are defined once, ahead
        // of the first program that calls them. The first is not symmetric in its arguments: for a
        // = 5 and b = 1 it gives 3, but 3 - 2 * 3 is never confused with it when they are swapped,
        // as that gives 1 - 10 = -9.
        QString text = modelcheck::callsNamedUserFunctions(programs)
                           ? modelcheck::namedUserFunctions("double %1(double a, double b) { return a - 2 * b; }\n"
                                                            "double %2(void) { return 2.5; }\n")
                           : QString();
        QStringList table;
        // Code and table grow in step, so models[p] in the driver is the program whose samples
        // carry the number p.
        for (size_t p = 0; p < programs.size(); ++p) {
            text += keptApart(programs[p].code, p) + QLatin1Char('\n');
            table << called(programs[p], p);
        }
        if (!folder.write(QStringLiteral("programs.") + extension_, text, error))
            return false;
        // compile() passes this list to the compiler, so a file that is written but not added here
        // would be missing at the link.
        sources_ << QStringLiteral("programs.") + extension_;
        // The driver is a translation unit of its own and needs prototypes. For C++ the parameter
        // type must also agree with the generated definition, since it is part of the name the
        // linker looks for.
        QString declarations;
        for (const QString& function : table)
            declarations += QStringLiteral("double %1(const double d[]);\n").arg(function);
        // The two texts go in with one call of arg(), so nothing inside the first is taken for a
        // place of the second. The formats of scanf and printf stay as they are, because arg()
        // replaces a % only where a digit follows, as in %1, and not %d, %lf or %.17g. Seventeen
        // significant digits are enough to give a double back exactly. The array d holds at most
        // 64 inputs.
        const QString driver = QStringLiteral(R"(#include <stdio.h>
%1
typedef double (*Model)(const double d[]);
static const Model models[] = {%2};

int main(void)
{
    FILE* samples = fopen("samples.txt", "r");
    int programs = 0;
    if (samples == NULL || fscanf(samples, "%d", &programs) != 1)
        return 1;
    for (int p = 0; p < programs; ++p) {
        int n = 0, m = 0;
        double d[64];
        if (fscanf(samples, "%d %d", &n, &m) != 2)
            return 1;
        for (int s = 0; s < n; ++s) {
            for (int k = 0; k < m; ++k)
                if (fscanf(samples, "%lf", &d[k]) != 1)
                    return 1;
            printf("%d %d %.17g\n", p, s, models[p](d));
        }
    }
    return 0;
}
)")
                                   .arg(declarations, table.join(QStringLiteral(", ")));
        // The extension decides how the compiler reads both files: .c as C, .cpp as C++.
        sources_ << QStringLiteral("main.") + extension_;
        return folder.write(sources_.back(), driver, error);
    }

    ToolResult compile(const WorkFolder& folder, QString* error) override
    {
        // The maths library stands after the sources because a linker may resolve only what the
        // files before it have asked for. Without optimisation the build is quick, which matters
        // more here than the speed of the program.
        return folder.run(modelcheck::tool(compiler_),
                          QStringList{"-Wall", "-Wextra", "-O0", "-o", "check"} + sources_ + QStringList{"-lm"}, error);
    }

    // gcc and g++ write "warning:" in lower case, and the search for the mark is case-sensitive,
    // so the base's "Warning:" would miss it.
    QByteArray warningMark() const override { return "warning:"; }

private:
    QString name_, grammar_, compiler_, package_, extension_;
    QStringList sources_;
};

// Java: every program's class in one file beside the driver's class.
class JavaAdapter : public CompiledAdapter {
public:
    QString name() const override { return QStringLiteral("Java"); }
    QString grammarFile() const override { return QStringLiteral("java_grm.xml"); }
    QString unavailable() const override
    {
        // Both tools are needed, one to compile and one to run. The compiler is asked for first,
        // and its message wins if both are missing.
        const QString javac = modelcheck::missingTool(QStringLiteral("javac"), QStringLiteral("default-jdk-headless"));
        return javac.isEmpty() ? modelcheck::missingTool(QStringLiteral("java"), QStringLiteral("default-jdk-headless"))
                               : javac;
    }

protected:
    bool writeSources(const WorkFolder& folder, const std::vector<Program>& programs, QString* error) override
    {
        QString calls;
        // The opening has the class's brace on the same line, as the generated Java has it. The
        // functions are static because the program's static function calls them without an object.
        QString text =
            classes(programs, &calls, "class p%1_QelProgram {",
                    modelcheck::namedUserFunctions("\n\tstatic double %1(double a, double b) { return a - 2 * b; }"
                                                   "\n\tstatic double %2() { return 2.5; }"));
        // arg() is applied to the driver alone, before it is joined to the programs, so a % in
        // generated code is left in peace. A number without a case gives NaN. The words are split
        // at any white space after trim(), which avoids an empty first word that would shift all
        // the others. Appending a double writes enough digits to read the same value back.
        text += QStringLiteral(R"(
public class Check {
    static double model(int p, double[] d) {
        switch (p) {
%1            default: return Double.NaN;
        }
    }

    public static void main(String[] arguments) throws Exception {
        String[] words = new String(java.nio.file.Files.readAllBytes(java.nio.file.Paths.get("samples.txt"))).trim().split("\\s+");
        int at = 0;
        int programs = Integer.parseInt(words[at++]);
        StringBuilder out = new StringBuilder();
        for (int p = 0; p < programs; ++p) {
            int n = Integer.parseInt(words[at++]), m = Integer.parseInt(words[at++]);
            for (int s = 0; s < n; ++s) {
                double[] d = new double[m];
                for (int k = 0; k < m; ++k)
                    d[k] = Double.parseDouble(words[at++]);
                out.append(p).append(' ').append(s).append(' ').append(model(p, d)).append('\n');
            }
        }
        System.out.print(out);
    }
}
)")
                    .arg(calls);
        // Java requires a public class to stand in a file of its own name, so this must stay
        // Check.java as long as the class is Check. The programs' classes are not public and may
        // share the file.
        return folder.write(QStringLiteral("Check.java"), text, error);
    }

    // Programs build as they are, whatever the locale's encoding: javac before Java 18 reads sources
    // in it unless told otherwise.
    ToolResult compile(const WorkFolder& folder, QString* error) override
    {
        // With -Xlint:all the compiler reports more than it does by default, and run() fails on
        // each such report. The class files land in the work folder through "-d .", where
        // execute() looks for them.
        return folder.run(modelcheck::tool(QStringLiteral("javac")), {"-Xlint:all", "-d", ".", "Check.java"}, error,
                          {"LANG=C", "LC_ALL=C"});
    }

    QByteArray warningMark() const override { return "warning:"; }

    ToolResult execute(const WorkFolder& folder, QString* error) override
    {
        return folder.run(modelcheck::tool(QStringLiteral("java")), {"-cp", ".", "Check"}, error);
    }
};

// C#: every program's class in one file beside the driver's class.
class CSharpAdapter : public CompiledAdapter {
public:
    QString name() const override { return QStringLiteral("C#"); }
    QString grammarFile() const override { return QStringLiteral("csharp_grm.xml"); }
    QString unavailable() const override
    {
        const QString mcs = modelcheck::missingTool(QStringLiteral("mcs"), QStringLiteral("mono-mcs"));
        // mcs compiles and mono runs the result, so either one missing makes the check impossible.
        return mcs.isEmpty() ? modelcheck::missingTool(QStringLiteral("mono"), QStringLiteral("mono-runtime")) : mcs;
    }

protected:
    bool writeSources(const WorkFolder& folder, const std::vector<Program>& programs, QString* error) override
    {
        QString calls;
        // Here the brace stands on the next line after a CR LF, and the opening has to span that
        // line end exactly to be found in the class's text.
        QString text =
            classes(programs, &calls, "static class p%1_QelProgram\r\n{",
                    modelcheck::namedUserFunctions("\n\tstatic double %1(double a, double b) { return a - 2 * b; }"
                                                   "\n\tstatic double %2() { return 2.5; }"));
        // Numbers are read and written in the invariant culture, so a locale with a decimal comma
        // changes neither side. The format "R" writes a double so that it reads back as the same
        // value. Empty words are dropped, which covers doubled spaces and blank lines in the
        // samples.
        text += QStringLiteral(R"(
static class Check
{
    static double Model(int p, double[] d)
    {
        switch (p) {
%1            default: return double.NaN;
        }
    }

    static void Main()
    {
        var culture = System.Globalization.CultureInfo.InvariantCulture;
        string[] words = System.IO.File.ReadAllText("samples.txt").Split(new[] {' ', '\n'}, System.StringSplitOptions.RemoveEmptyEntries);
        int at = 0;
        int programs = int.Parse(words[at++]);
        var printed = new System.Text.StringBuilder();
        for (int p = 0; p < programs; ++p) {
            int n = int.Parse(words[at++]), m = int.Parse(words[at++]);
            for (int s = 0; s < n; ++s) {
                var d = new double[m];
                for (int k = 0; k < m; ++k)
                    d[k] = double.Parse(words[at++], culture);
                printed.Append(p).Append(' ').Append(s).Append(' ').Append(Model(p, d).ToString("R", culture)).Append('\n');
            }
        }
        System.Console.Write(printed.ToString());
    }
}
)")
                    .arg(calls);
        return folder.write(QStringLiteral("check.cs"), text, error);
    }

    ToolResult compile(const WorkFolder& folder, QString* error) override
    {
        return folder.run(modelcheck::tool(QStringLiteral("mcs")), {"-out:check.exe", "check.cs"}, error);
    }

    // The mark includes the start of the warning's code, as in "warning CS0219:", because the
    // colon comes after the number and "warning:" would not match.
    QByteArray warningMark() const override { return "warning CS"; }

    ToolResult execute(const WorkFolder& folder, QString* error) override
    {
        return folder.run(modelcheck::tool(QStringLiteral("mono")), {"check.exe"}, error);
    }
};

// Fortran: a module per program, all in one file, and a driver that uses them all.
class FortranAdapter : public CompiledAdapter {
public:
    QString name() const override { return QStringLiteral("Fortran"); }
    QString grammarFile() const override { return QStringLiteral("fortran_grm.xml"); }
    QString unavailable() const override
    {
        return modelcheck::missingTool(QStringLiteral("gfortran"), QStringLiteral("gfortran"));
    }

protected:
    bool writeSources(const WorkFolder& folder, const std::vector<Program>& programs, QString* error) override
    {
        QString modules;
        QString uses;
        QString calls;
        // A Fortran function returns what is assigned to its own name, so %1 and %2 stand several
        // times in the text. The functions follow "contains", the place in a module where its
        // procedures begin. The suffix _8 makes the constant double precision.
        const QString functions =
            modelcheck::namedUserFunctions("\n  function %1(a, b)\n    real(8), intent(in) :: a, b\n"
                                           "    real(8) :: %1\n    %1 = a - 2 * b\n  end function %1\n"
                                           "  function %2()\n    real(8) :: %2\n    %2 = 2.5_8\n  end function %2");
        for (size_t p = 0; p < programs.size(); ++p) {
            const QString code = keptApart(programs[p].code, p);
            modules +=
                (programs[p].namedUserFunctions ? modelcheck::inserted(code, QStringLiteral("contains"), functions)
                                                : code) +
                QLatin1Char('\n');
            // "only" imports a single name from each module. Modules with user functions define
            // them under the same names, and importing whole modules would bring these copies
            // together in the driver. The module's name is in lower case with an underscore, as
            // Fortran ignores case anyway.
            uses += QStringLiteral("  use p%1_qel_program, only: %2\n").arg(p).arg(called(programs[p], p));
            calls += QStringLiteral("      case (%1)\n        v = %2(d(0:m - 1))\n").arg(p).arg(called(programs[p], p));
        }
        if (!folder.write(QStringLiteral("programs.f90"), modules, error))
            return false;
        // The programs must come first in the list. The compiler writes the module files while it
        // works through the sources in order, and the use statements of main.f90 need them.
        sources_ << QStringLiteral("programs.f90");
        // Each read starts on a new line of samples.txt, so the counts n and m need a line of
        // their own and a sample starts on a fresh one. ES26.17E3 prints 18 significant digits and
        // a three-digit exponent; the longest value takes 25 places, so the field never overflows
        // into asterisks. The array d holds inputs 0 to 63.
        const QString driver = QStringLiteral(R"(program check
%1  implicit none
  integer :: programs, p, n, m, s
  real(8) :: d(0:63), v
  open(10, file='samples.txt', status='old')
  read(10, *) programs
  do p = 0, programs - 1
    read(10, *) n, m
    do s = 0, n - 1
      read(10, *) d(0:m - 1)
      select case (p)
%2      case default
        v = 0
      end select
      write(*, '(I0, 1X, I0, 1X, ES26.17E3)') p, s, v
    end do
  end do
end program check
)")
                                   .arg(uses, calls);
        sources_ << QStringLiteral("main.f90");
        return folder.write(sources_.back(), driver, error);
    }

    ToolResult compile(const WorkFolder& folder, QString* error) override
    {
        // Generated expressions can be longer than the 132 columns that free-form source allows by
        // default, so the limit is lifted.
        return folder.run(modelcheck::tool(QStringLiteral("gfortran")),
                          QStringList{"-Wall", "-ffree-line-length-none", "-O0", "-o", "check"} + sources_, error);
    }

private:
    QStringList sources_;
};

// Pascal: a unit per program, and a driver program that uses them all.
class PascalAdapter : public CompiledAdapter {
public:
    QString name() const override { return QStringLiteral("Pascal"); }
    QString grammarFile() const override { return QStringLiteral("pascal_grm.xml"); }
    QString unavailable() const override
    {
        return modelcheck::missingTool(QStringLiteral("fpc"), QStringLiteral("fp-compiler"));
    }

protected:
    bool writeSources(const WorkFolder& folder, const std::vector<Program>& programs, QString* error) override
    {
        QStringList units;
        QString calls;
        // The functions go in after the unit's uses clause, which has to stay ahead of any
        // declaration.
        const QString functions =
            modelcheck::namedUserFunctions("\r\n\r\nfunction %1(a, b: Double): Double; begin Result := a - 2 * b; end;"
                                           "\r\nfunction %2: Double; begin Result := 2.5; end;");
        for (size_t p = 0; p < programs.size(); ++p) {
            // The unit's name is also its file's name, because the compiler finds a unit named in
            // a uses clause by looking for that file. Program 0 is p0_qelprogram in
            // p0_qelprogram.pas.
            units << QStringLiteral("p%1_qelprogram").arg(p);
            const QString code = keptApart(programs[p].code, p);
            if (!folder.write(units.back() + QStringLiteral(".pas"),
                              programs[p].namedUserFunctions
                                  ? modelcheck::inserted(code, QStringLiteral("uses Math;"), functions)
                                  : code,
                              error))
                return false;
            calls += QStringLiteral("      %1: v := %2(d);\n").arg(p).arg(called(programs[p], p));
        }
        // The exception mask keeps a division by zero or an overflow from stopping the driver, so
        // the value goes on as an infinity or NaN, as in the other languages. SetLength gives the
        // array exactly the m inputs of the program. The value is printed with 17 significant
        // digits.
        const QString driver = QStringLiteral(R"(program check;
{$mode objfpc}
uses SysUtils, Math, %1;
var
  samples: TextFile;
  programs, p, n, m, s, k: Integer;
  d: array of Double;
  v: Double;
begin
  SetExceptionMask([exInvalidOp, exDenormalized, exZeroDivide, exOverflow, exUnderflow, exPrecision]);
  AssignFile(samples, 'samples.txt');
  Reset(samples);
  Read(samples, programs);
  for p := 0 to programs - 1 do
  begin
    Read(samples, n, m);
    SetLength(d, m);
    for s := 0 to n - 1 do
    begin
      for k := 0 to m - 1 do
        Read(samples, d[k]);
      case p of
%2      else
        v := 0;
      end;
      WriteLn(p, ' ', s, ' ', FloatToStrF(v, ffExponent, 17, 3));
    end;
  end;
end.
)")
                                   .arg(units.join(QStringLiteral(", ")), calls);
        return folder.write(QStringLiteral("check.pas"), driver, error);
    }

    ToolResult compile(const WorkFolder& folder, QString* error) override
    {
        // Only the driver is named: the compiler follows its uses clause to the units in the
        // folder, which is why this adapter keeps no list of sources. -vw has it report warnings,
        // so that run() can find them.
        return folder.run(modelcheck::tool(QStringLiteral("fpc")), {"-O-", "-vw", "check.pas"}, error);
    }
};

TEST(ProgramCheck, C)
{
    // The arguments are the language's name, the grammar file, the tool to call, the package named
    // when the tool is missing, and the extension of the sources.
    CFamilyAdapter adapter(QStringLiteral("C"), QStringLiteral("c_grm.xml"), QStringLiteral("gcc"),
                           QStringLiteral("gcc"), QStringLiteral("c"));
    modelcheck::checkLanguage(adapter);
}

TEST(ProgramCheck, Cpp)
{
    // The same driver text serves here, as it keeps to what C and C++ share.
    CFamilyAdapter adapter(QStringLiteral("C++"), QStringLiteral("cpp_grm.xml"), QStringLiteral("g++"),
                           QStringLiteral("g++"), QStringLiteral("cpp"));
    modelcheck::checkLanguage(adapter);
}

TEST(ProgramCheck, Java)
{
    JavaAdapter adapter;
    modelcheck::checkLanguage(adapter);
}

TEST(ProgramCheck, CSharp)
{
    CSharpAdapter adapter;
    modelcheck::checkLanguage(adapter);
}

TEST(ProgramCheck, Fortran)
{
    FortranAdapter adapter;
    modelcheck::checkLanguage(adapter);
}

TEST(ProgramCheck, Pascal)
{
    PascalAdapter adapter;
    modelcheck::checkLanguage(adapter);
}

}  // namespace
