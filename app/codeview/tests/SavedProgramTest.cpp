// One program per language, generated with labels as the code panel saves it, built or run as the
// user gets it: alone, under the name the panel proposes, without the check's grouping.
#include "modelcheck/ProgramCheck.h"
#include "modelcheck/Toolchain.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using modelcheck::SavedProgram;

// A row of the table below, with all that the one test body needs to know about a language: which
// grammar to generate from, which tool to call and how to judge what it prints.
struct Language {
    const char* name;
    const char* grammar;
    const char* extension;
    const char* tool;
    const char* package;
    // The tool's arguments for the saved file; a language that runs prints the output of the first
    // sample, one that compiles prints nothing.
    std::function<QStringList(const QString& file, const SavedProgram&)> arguments;
    // Rows that leave out the last two members get false for both: the tool only has to succeed.
    bool runs = false;
    bool onlyUnusedWarnings = false;  // -Wall -Wextra may only find unused declarations
};

// The separator is a parameter because Python and R want commas between the inputs, while the
// Octave row vector is written with spaces.
QString numbers(const std::vector<double>& values, const QString& separator)
{
    QStringList texts;
    for (double value : values)
        texts << modelcheck::exactText(value);
    return texts.join(separator);
}

QStringList args(std::initializer_list<QString> list)
{
    return QStringList(list);
}

// The position of a row is its test parameter, used by the test body and by testName alike. The
// table is built anew on each call, so both must see the same order.
std::vector<Language> languages()
{
    return {
        {"C", "c_grm.xml", "c", "gcc", "gcc",
         [](const QString& f, const SavedProgram&) {
             // With -c the file is compiled but not linked, so it needs no main function. The
             // warnings do not fail the tool; the test body goes through them afterwards.
             return args({"-Wall", "-Wextra", "-c", f});
         },
         false, true},
        {"C++", "cpp_grm.xml", "cpp", "g++", "g++",
         [](const QString& f, const SavedProgram&) {
             return args({"-Wall", "-Wextra", "-c", f});
         },
         false, true},
        {"Java", "java_grm.xml", "java", "javac", "default-jdk-headless",
         [](const QString& f, const SavedProgram&) {
             // The class files go to the current folder, which is the work folder.
             return args({"-d", ".", f});
         }},
        {"C#", "csharp_grm.xml", "cs", "mcs", "mono-mcs",
         [](const QString& f, const SavedProgram&) {
             // A library needs no Main method.
             return args({"-target:library", f});
         }},
        {"Fortran", "fortran_grm.xml", "f90", "gfortran", "gfortran",
         [](const QString& f, const SavedProgram&) {
             // Free-form Fortran lines are limited to 132 columns by default, and this option
             // lifts the limit.
             return args({"-ffree-line-length-none", "-c", f});
         }},
        {"Pascal", "pascal_grm.xml", "pas", "fpc", "fp-compiler",
         [](const QString& f, const SavedProgram&) { return args({f}); }},
        {"Python", "python_grm.xml", "py", "python3", "python3",
         [](const QString& f, const SavedProgram& p) {
             // run_path executes the file and returns its global names, from which the function is
             // picked. For m.py, a function f and inputs 1 and 2 the code calls
             // runpy.run_path('m.py')['f']([1, 2]). repr prints enough digits to give back the
             // same double.
             return args({"-c", QStringLiteral("import runpy; print(repr(runpy.run_path('%1')['%2']([%3])))")
                                    .arg(f, p.function, numbers(p.inputs, QStringLiteral(", ")))});
         },
         true},
        {"R", "r_grm.xml", "R", "Rscript", "r-base-core",
         [](const QString& f, const SavedProgram& p) {
             // Only a percent sign followed by a digit is a place marker for arg, so '%.17g'
             // reaches R unchanged. Seventeen significant digits are enough to restore any double.
             return args({"-e", QStringLiteral("source('%1'); cat(sprintf('%.17g', %2(c(%3))))")
                                    .arg(f, p.function, numbers(p.inputs, QStringLiteral(", ")))});
         },
         true},
        // A function file is called by its name: the user saves it under the function's name.
        {"MATLAB", "matlab_grm.xml", "m", "octave-cli", "octave",
         [](const QString&, const SavedProgram& p) {
             // The file name is not used here: Octave finds the function through the file of the
             // same name in the current folder. Spaces separate the inputs, and a negative one
             // stays an element of its own, as in [1 -2].
             return args(
                 {"--norc", "-q", "--eval",
                  QStringLiteral("printf('%.17g', %1([%2]))").arg(p.function, numbers(p.inputs, QStringLiteral(" ")))});
         },
         true},
    };
}

class SavedProgramTest : public ::testing::TestWithParam<size_t> {};

TEST_P(SavedProgramTest, BuildsOrRunsAsTheUserGetsIt)
{
    const Language language = languages()[GetParam()];
    QString error;
    // The program is generated before the tool is looked for, so a language whose generation fails
    // is reported even on a machine without its tool.
    const SavedProgram program = modelcheck::savedProgram(QString::fromLatin1(language.grammar), &error);
    ASSERT_FALSE(program.code.isEmpty()) << error.toStdString();
    MODELCHECK_REQUIRE_TOOLCHAIN(
        language.name,
        modelcheck::missingTool(QString::fromLatin1(language.tool), QString::fromLatin1(language.package)), true);

    const modelcheck::WorkFolder folder;
    const QString file = program.fileName;
    ASSERT_TRUE(folder.write(file, program.code, &error)) << error.toStdString();
    // The tool gets the bare file name, which it resolves in the work folder where it runs.
    const modelcheck::ToolResult result =
        folder.run(modelcheck::tool(QString::fromLatin1(language.tool)), language.arguments(file, program), &error);
    ASSERT_TRUE(result.ok) << language.name << ": " << error.toStdString();
    // The compilers name the option behind a warning at the end of its line, so a line with
    // [-Wunused-variable] passes and one with [-Wunused-parameter] fails. Lines without
    // "warning:", such as quoted source, are let through.
    if (language.onlyUnusedWarnings) {
        for (const QByteArray& line : result.errors.split('\n'))
            EXPECT_TRUE(!line.contains("warning:") || line.contains("-Wunused-variable")) << line.toStdString();
    }
    // Compiled languages are done at this point, having shown that the tool accepts the file.
    if (language.runs) {
        EXPECT_TRUE(modelcheck::agreesWithEngine(QString::fromUtf8(result.output), program.output, program.defined))
            << language.name << ": engine " << modelcheck::exactText(program.output).toStdString() << ", program "
            << result.output.toStdString();
    }
}

// GoogleTest wants names of letters, digits and underscores that differ from each other, so C, C++
// and C# become C, Cpp and CSharp.
std::string testName(const ::testing::TestParamInfo<size_t>& info)
{
    std::string name = languages()[info.param].name;
    // The search starts from the front after each replacement: C++ turns into Cp+ and then Cpp. It
    // ends because no replacement text contains the text it replaces.
    for (auto [from, to] : {std::pair<std::string, std::string>{"+", "p"}, {"#", "Sharp"}})
        for (size_t at = name.find(from); at != std::string::npos; at = name.find(from))
            name.replace(at, from.size(), to);
    return name;
}

// The upper end of the range is excluded, so a new row in the table gets its test without a change
// here.
INSTANTIATE_TEST_SUITE_P(Languages, SavedProgramTest, ::testing::Range<size_t>(0, languages().size()), testName);

}  // namespace
