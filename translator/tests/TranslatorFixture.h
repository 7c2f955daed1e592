/*
 * Builds the input files for translator tests and turns thrown errors into values that can be
 * compared. A test describes a run in a FixtureRun, and runFile fills a Run object from it and
 * saves that to a new file; grammarFile does the same for a list of templates, as XML. parse2 then
 * hands both paths to a translator, and thrownBy can wrap such a call to capture its error.
 */
#pragma once

#include "translator/FFBasic.h"

#include "objectmodel/FunctionSet.h"
#include "objectmodel/Run.h"

#include "platform/AppXml.h"
#include "platform/RunFileSchema.h"
#include "utilities/NumberedError.h"

#include "testruns/RunFileFixture.h"
#include "testruns/RunFixtures.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

// Function-set indexes of the fixture runs.
enum FixtureFunctions : int32_t { fAdd = 0, fSubtract = 1, fMax = 2, fDdf = 7, fUdf = 9, fUdfOff = 10 };

struct FixtureFunction {
    int32_t index;
    const char* symbol;
    int32_t arity;
    bool selected;
    FunctionType type;
};

// A run as the translator reads it from a run file.
struct FixtureRun {
    int32_t head = 3;
    int32_t genes = 1;
    int32_t terminals = 3;
    bool useUdfs = true;
    // + and Max natives, - unselected, a defined function DDF1, user functions UDF1 (selected) and
    // UDF2 (not selected).
    std::vector<FixtureFunction> functions{{fAdd, "+", 2, true, ftNative},   {fSubtract, "-", 2, false, ftNative},
                                           {fMax, "Max", 2, true, ftNative}, {fDdf, "DDF1", 2, true, ftDDF},
                                           {fUdf, "UDF1", 0, true, ftUDF},   {fUdfOff, "UDF2", 0, false, ftUDF}};
    // Run parameters (namespace#element) the file leaves out.
    QStringList missing;
};

// Function templates by idx text.
using FixtureTemplates = std::vector<std::pair<QString, QString>>;

// The idx values are the function-set indexes of the native functions +, - and Max (0, 1 and 2).
// The defined and user functions, 7, 9 and 10, have no template here.
inline FixtureTemplates defaultTemplates()
{
    return {{"0", "(x0+x1)"}, {"1", "(x0-x1)"}, {"2", "ma~(x0,x1)"}};
}

// The number, source and description of the error a call throws; number 0 when it throws none.
struct ThrownError {
    long number = 0;
    QString source;
    QString description;
};

// Catches NumberedError only; an exception of another type passes through and fails the test.
inline ThrownError thrownBy(const std::function<void()>& call)
{
    try {
        call();
    } catch (const NumberedError& error) {
        return {error.number(), error.source(), error.description()};
    }
    return {};
}

// Run files and grammar files in the test's folder.
class TranslatorFixture : public RunFileFixture {
protected:
    // Returns the path even when saving fails, since EXPECT_TRUE records the failure and carries
    // on.
    QString runFile(const FixtureRun& spec = {})
    {
        // The counter rises before use, so the files are run1.dov, run2.dov and so on, and a test
        // can hold several runs side by side.
        const QString file = dir.filePath(QStringLiteral("run%1.dov").arg(++runs_));
        platform::createEmptyRunFile(file, platform::runFilePassword());
        // The :: is needed: inside a fixture the plain name Run finds the member function of
        // testing::Test instead of the class.
        auto run = std::make_shared<::Run>();
        // Namespace, element, value and type code of each parameter. UseUDFs is stored as the
        // number 1 or 0, while NCuse is a boolean.
        const std::vector<std::tuple<const char*, const char*, QVariant, int32_t>> parameters{
            {"set_ncs", "NCuse", false, vbBoolean},
            {"set_gen", "ProblemCategory", 0, vbLong},
            {"set_gen", "Genes", spec.genes, vbLong},
            {"set_gen", "Head", spec.head, vbLong},
            {"data", "train_TerminalCount", spec.terminals, vbLong},
            {"UDF", "UseUDFs", spec.useUdfs ? 1 : 0, vbLong}};
        // A parameter listed in missing, such as "set_gen#Head", is skipped entirely, so the file
        // has no entry for it rather than an empty one.
        for (const auto& [nameSpace, element, value, type] : parameters)
            if (!spec.missing.contains(QStringLiteral("%1#%2").arg(nameSpace, element)))
                putValue(*run, nameSpace, element, value, type);
        // A reference to the run's own set, so the functions added below are saved with the run.
        FunctionSet& functions = *run->FunctionSet();
        initEmpty(functions);
        // Unselected functions are added too, with their flag off. The index comes from the
        // description, not from the position in the list, which is how gaps such as 3 to 6 arise.
        for (const FixtureFunction& f : spec.functions)
            functions.AddFunction(functionItem(f.index, QString::fromLatin1(f.symbol), f.arity, f.selected, f.type),
                                  f.type);
        EXPECT_TRUE(run->Save(file, pwAllMinusSetsModels));
        return file;
    }

    QString grammarFile(const FixtureTemplates& templates = defaultTemplates())
    {
        QString xml = QStringLiteral("<grammar name=\"Test\" version=\"1\" ext=\"tst\"><functions>");
        // Escaping keeps a template with < or & well-formed XML. Both values go into one arg call,
        // so a %2 inside the first is not taken for a placeholder.
        for (const auto& [idx, text] : templates)
            xml += QStringLiteral("<function idx=\"%1\" symbol=\"s\" name=\"n\" link=\"\">%2</function>")
                       .arg(idx.toHtmlEscaped(), text.toHtmlEscaped());
        // The XML has no declaration, so a parser assumes UTF-8 and the bytes must be in that
        // encoding.
        return textFile((xml + QStringLiteral("</functions></grammar>")).toUtf8());
    }

    static std::string utf8(const QString& path) { return path.toStdString(); }

    // Unlike Parse, this call gets the path of a run file in place of settings and arities.
    QString parse2(Pelgrane::ITranslator& translator, const std::vector<int32_t>& codes, const QString& run,
                   const QString& grammar, Pelgrane::ParensEnum parens = Pelgrane::Round)
    {
        return translator.Parse2(codes, utf8(run), utf8(grammar), parens);
    }

private:
    // Starts at 0 for each test, because the test framework makes a new fixture object for each
    // one.
    int runs_ = 0;
};
