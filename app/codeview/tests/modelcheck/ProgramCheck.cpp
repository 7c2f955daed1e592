/*
 * Turns stored models into source text through a language's grammar, has the adapter run all the
 * programs in one call, and compares what they print with the engine's stored outputs.
 * checkLanguage() goes through these stages in that order and keeps the runs and their inputs
 * alive throughout, because the programs only point to them. savedProgram() takes the same path
 * for a single labelled model and its first sample, without running it. Both rest on
 * readReference(), so the reference files have to be written first.
 */
#include "ProgramCheck.h"

#include "FixtureRuns.h"
#include "Toolchain.h"

#include "codeview/Grammar.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "datasets/IDataSet3.h"
#include "platform/ProgramFolder.h"
#include "utilities/NumberedError.h"

#include <QElapsedTimer>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>

namespace modelcheck {

namespace {

constexpr int kReportedFailures = 30;

// What a program printed: a finite number, no value (NaN, an infinity, the language's error), or
// text that is neither.
struct Printed {
    // Stays false for text that is neither a number nor a known spelling of no value, so that
    // garbage is not mistaken for an undefined result.
    bool readable = false;
    std::optional<double> value;
};

// Sorts text into three cases: "2.5" gives a value, "ERROR" or "-inf" is readable without a value,
// and "(nothing)" or an empty text is unreadable.
Printed readPrinted(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == QLatin1String("ERROR"))
        return {true, std::nullopt};
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // A conversion can succeed and still give NaN or an infinity, hence the finite test before the
    // value is kept.
    if (ok)
        return {true, std::isfinite(value) ? std::optional<double>(value) : std::nullopt};
    // Languages differ in how they write non-finite numbers, so the comparison ignores letter
    // case: "NaN" and "Infinity" match as well.
    const QString lower = trimmed.toLower();
    for (const char* noValue : {"nan", "-nan", "inf", "-inf", "+inf", "infinity", "-infinity", "+infinity"})
        if (lower == QLatin1String(noValue))
            return {true, std::nullopt};
    return {};
}

// The tolerance is relative for large outputs and absolute for small ones: an engine output of
// 1000 allows a difference of 1e-6, while 0.001 still allows 1e-9, as the scale never falls below
// 1.
bool agrees(double program, double engine)
{
    return std::fabs(program - engine) <= 1e-9 * std::max(1.0, std::fabs(engine));
}

// Gives one inner vector per training row, in row order, so that sample s lines up with outputs[s]
// and defined[s] of a model. GetItem() takes the column before the row.
std::vector<std::vector<double>> trainingInputs(Run& run)
{
    const std::shared_ptr<IDataSet3> training = run.GetDataSet(dsTrainingSet);
    std::vector<std::vector<double>> samples;
    for (int32_t row = 0; row < training->Rows(); ++row) {
        std::vector<double> inputs;
        for (int32_t column = 0; column < training->TerminalCount(); ++column)
            inputs.push_back(training->GetItem(column, row));
        samples.push_back(std::move(inputs));
    }
    return samples;
}

// Defined and user functions stand after the 70 natives in the function set.
bool usesUserFunctions(const CheckModel& model)
{
    return std::any_of(model.codes.begin(), model.codes.end(), [](int32_t code) { return code >= 70; });
}

// The runs loaded from their files, with their training inputs.
struct LoadedRun {
    std::shared_ptr<Run> run;
    std::vector<std::vector<double>> samples;
};

}  // namespace

QString referenceFolder()
{
    return QStringLiteral(MODELCHECK_FOLDER);
}

QString exactText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Needs a non-null error, which is written on each failure path. Only the first model and first
// sample of the first labelled run are used; front() on the models is valid because
// readReference() rejects a run without any.
SavedProgram savedProgram(const QString& grammarFile, QString* error)
{
    const std::vector<CheckRun> runs = readReference(referenceFolder(), runCount(), error);
    const auto labelled = std::find_if(runs.begin(), runs.end(), [](const CheckRun& run) { return run.labels; });
    // This is also reached when reading failed and runs is empty, so the text is appended and the
    // reader's own reason is kept.
    if (labelled == runs.end()) {
        *error += QStringLiteral(" No run names its inputs by their labels.");
        return {};
    }
    const std::shared_ptr<Run> run = std::make_shared<Run>();
    if (!run->Load(labelled->path, true)) {
        *error = QStringLiteral("Cannot open ") + labelled->path;
        return {};
    }
    codeview::Grammar grammar;
    grammar.Init(platform::programFile(QStringLiteral("grammars/") + grammarFile), run);
    const CheckModel& model = labelled->models.front();
    run->RunModels()->Clear();
    run->RunModels()->CreateModel(run)->SetModel(model.codes);
    try {
        return SavedProgram{grammar.GenerateCode(true), grammar.FunctionName(true), trainingInputs(*run).front(),
                            model.outputs.front(),      model.defined.front(),      grammar.FileName(true)};
    } catch (const NumberedError& e) {
        *error = e.description();
        return {};
    }
}

// Unreadable text disagrees in either case. Where the engine has a value, the program must print
// one within tolerance; where it has none, the program must print no value, so a printed 0 is a
// disagreement.
bool agreesWithEngine(const QString& printed, double output, bool defined)
{
    const Printed read = readPrinted(printed);
    return read.readable && (defined ? read.value && agrees(*read.value, output) : !read.value);
}

void checkLanguage(LanguageAdapter& adapter)
{
    QString error;
    const std::vector<CheckRun> runs = readReference(referenceFolder(), runCount(), &error);
    ASSERT_FALSE(runs.empty()) << error.toStdString();

    QElapsedTimer timer;
    timer.start();
    const QString grammarPath = platform::programFile(QStringLiteral("grammars/") + adapter.grammarFile());
    std::vector<LoadedRun> loaded;
    // Each Program stores the address of an entry's samples. Reserving room for all runs keeps
    // emplace_back() from reallocating, which would leave those pointers dangling.
    loaded.reserve(runs.size());
    std::vector<Program> programs;
    for (const CheckRun& checkRun : runs) {
        LoadedRun& entry = loaded.emplace_back();
        entry.run = std::make_shared<Run>();
        ASSERT_TRUE(entry.run->Load(checkRun.path, true)) << checkRun.path.toStdString();
        entry.samples = trainingInputs(*entry.run);
        codeview::Grammar grammar;
        grammar.Init(grammarPath, entry.run);
        ASSERT_TRUE(grammar.IsValid()) << grammar.LastError().toStdString();
        const QString function = grammar.FunctionName(checkRun.labels);
        const bool named = checkRun.name == kNamedUserFunctionsRun;
        for (const CheckModel& model : checkRun.models) {
            // A language without user functions skips the models that use them, except in the
            // named run, whose functions the language's check supplies itself.
            if (!adapter.userFunctions() && usesUserFunctions(model) && !named)
                continue;
            // The run holds one model at a time: the previous one is removed before the next is
            // created and its code generated.
            entry.run->RunModels()->Clear();
            const std::shared_ptr<Model> current = entry.run->RunModels()->CreateModel(entry.run);
            current->SetModel(model.codes);
            if (!model.constants.empty())
                current->SetRandomConstants(model.constants);
            try {
                programs.push_back(Program{&checkRun, &model, grammar.GenerateCode(checkRun.labels), function,
                                           &entry.samples, named && usesUserFunctions(model)});
            } catch (const NumberedError& e) {
                // A failed generation is recorded without leaving the loop, so one pass reports
                // every model the grammar cannot write. The assertion after the loop then stops
                // before the toolchain is used.
                ADD_FAILURE() << adapter.name().toStdString() << ": no program for " << model.karva.toStdString()
                              << ": " << e.number() << " " << e.description().toStdString();
            }
        }
    }
    ASSERT_FALSE(::testing::Test::HasFailure());
    // Every program is generated, also where no toolchain runs them.
    MODELCHECK_REQUIRE_TOOLCHAIN(adapter.name().toStdString(), adapter.unavailable(), adapter.packaged());

    const std::vector<QStringList> outputs = adapter.run(programs, &error);
    // An adapter that fails returns an empty list, so the size comparison catches it and shows its
    // reason. It also guards the indexing of outputs by program below.
    ASSERT_EQ(outputs.size(), programs.size()) << adapter.name().toStdString() << ": " << error.toStdString();

    int failures = 0;
    size_t samples = 0;
    for (size_t p = 0; p < programs.size(); ++p) {
        const Program& program = programs[p];
        const CheckModel& model = *program.model;
        for (size_t s = 0; s < model.outputs.size(); ++s, ++samples) {
            // A program that stopped early has fewer outputs than samples. The placeholder is
            // unreadable, so such a sample fails even where the engine's result is undefined.
            const QString text = static_cast<qsizetype>(s) < outputs[p].size() ? outputs[p][static_cast<qsizetype>(s)]
                                                                               : QStringLiteral("(nothing)");
            const bool ok = agreesWithEngine(text, model.outputs[s], model.defined[s]);
            // The counter rises only for disagreements, and beyond the limit they are counted but
            // not described: with 45 of them, 30 are printed in detail and the total below still
            // says 45.
            if (ok || ++failures > kReportedFailures)
                continue;
            ADD_FAILURE() << adapter.name().toStdString() << ", run \"" << program.run->name.toStdString()
                          << "\", model " << model.karva.toStdString() << ", sample " << s << ": engine "
                          << (model.defined[s] ? exactText(model.outputs[s]).toStdString() : std::string("undefined"))
                          << ", program " << text.toStdString();
        }
    }
    EXPECT_EQ(failures, 0) << adapter.name().toStdString() << ": " << failures << " outputs disagree";
    std::cout << adapter.name().toStdString() << ": " << programs.size() << " programs, " << samples << " samples, "
              << timer.elapsed() / 1000.0 << " s" << std::endl;
}

}  // namespace modelcheck
