// Generated JavaScript programs run on the training samples and give the engine's outputs: in the
// script host through scoring itself, and in node.
#include "modelcheck/ProgramCheck.h"
#include "modelcheck/Toolchain.h"

#include "dataview/SharedScoring.h"

#include <QBuffer>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

using modelcheck::exactText;
using modelcheck::Program;

// Each sample scored as the scoring forms score it: the inputs as value texts, the program added
// once to the form's script engine, qelModel called per sample.
class ScoringAdapter : public modelcheck::LanguageAdapter {
public:
    QString name() const override { return QStringLiteral("JavaScript (script host)"); }
    QString grammarFile() const override { return QStringLiteral("jscript_grm.xml"); }
    bool userFunctions() const override { return true; }

    std::vector<QStringList> run(const std::vector<Program>& programs, QString*) override
    {
        // The same script object and line buffer go to every EvaluateSample call of the run, so
        // anything the script object keeps carries over from one sample to the next and from one
        // program to the next.
        dataview::ScoringScript script;
        QBuffer lines;
        lines.open(QIODevice::WriteOnly);
        std::vector<QStringList> outputs;
        for (const Program& program : programs) {
            // Programs made with labels name their function after the output; scoring calls qelModel.
            const QString code = program.function == QLatin1String("qelModel")
                                     ? program.code
                                     : program.code + QStringLiteral("\nfunction qelModel(t) { return ") +
                                           program.function + QStringLiteral("(t); }\n");
            // One entry per sample, failed ones included, so an output's place in the list is its
            // sample number.
            QStringList printed;
            for (const std::vector<double>& inputs : *program.samples) {
                QStringList values;
                for (double value : inputs)
                    values << exactText(value);
                const QVariant result = dataview::SharedScoring::EvaluateSample(
                    static_cast<int32_t>(values.size()), values, false, QStringLiteral(" "), code, script, lines);
                // Only a variant of exactly the type double counts as a result. A string, an
                // invalid variant or even an integer variant is recorded as ERROR.
                printed << (result.typeId() == QMetaType::Double ? exactText(result.toDouble())
                                                                 : QStringLiteral("ERROR"));
                // Clearing the byte array does not move the buffer's write position, so the seek
                // has to follow for the next sample to write from the start.
                lines.buffer().clear();
                lines.seek(0);
            }
            outputs.push_back(printed);
        }
        return outputs;
    }
};

// All programs in one file, each inside a function of its own so that their declarations stay
// apart; one node process prints "program sample output" per line. The file is strict code: a
// script that begins with "use strict", or a module.
class NodeAdapter : public modelcheck::LanguageAdapter {
public:
    // The form decides both the file extension and the prologue: node takes programs.mjs as a
    // module, which is strict by itself, while programs.js needs the directive.
    enum class Form { StrictScript, Module };

    explicit NodeAdapter(Form form) : form_(form) {}

    QString name() const override
    {
        return form_ == Form::Module ? QStringLiteral("JavaScript (node, module)")
                                     : QStringLiteral("JavaScript (node, strict)");
    }
    QString grammarFile() const override { return QStringLiteral("jscript_grm.xml"); }
    bool userFunctions() const override { return true; }

    QString unavailable() const override
    {
        // An empty text means the adapter can run; otherwise the text is the reason it can't.
        return node().isEmpty() ? QStringLiteral("node is not installed (Debian package nodejs)") : QString();
    }

    std::vector<QStringList> run(const std::vector<Program>& programs, QString* error) override
    {
        // The folder and all that the programs leave in it are removed when run returns, so the
        // outputs and the marker must be read before that.
        QTemporaryDir dir;
        const QString script =
            dir.filePath(form_ == Form::Module ? QStringLiteral("programs.mjs") : QStringLiteral("programs.js"));
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly)) {
            *error = file.errorString();
            return {};
        }
        // The directive takes effect only as the first statement of a script, so it has to stand
        // before the samples and the programs.
        const QString prologue = form_ == Form::Module ? QString() : QStringLiteral("\"use strict\";\n");
        file.write((prologue + scriptText(programs)).toUtf8());
        file.close();

        QProcess process;
        // A file that a program creates under a relative name lands in this folder, which is where
        // the marker is looked for below.
        process.setWorkingDirectory(dir.path());
        process.start(node(), {script});
        // The limit is 300000 ms, five minutes for all programs together. A timeout, a failed
        // start and a nonzero exit code all end the run with no outputs.
        if (!process.waitForFinished(300000) || process.exitCode() != 0) {
            *error = QString::fromUtf8(process.readAllStandardError());
            return {};
        }
        // The marker is looked for after node has ended, and finding it discards all outputs, even
        // if each program printed proper numbers.
        if (QFile::exists(dir.filePath(modelcheck::kCommandMarker))) {
            *error =
                QStringLiteral("a program ran a command: ") + modelcheck::kCommandMarker + QStringLiteral(" appeared");
            return {};
        }
        // The list is sized beforehand, so a program without any printed line still has its own,
        // empty, entry.
        std::vector<QStringList> outputs(programs.size());
        for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
            // A line such as "2 0 1.5" gives program 2 the output 1.5. The sample number is not
            // read: the outputs are in sample order because the script prints them so. The empty
            // piece after the last newline has one field and is skipped.
            const QList<QByteArray> fields = line.trimmed().split(' ');
            if (fields.size() != 3)
                continue;
            const size_t p = fields[0].toULong();
            if (p < outputs.size())
                outputs[p] << QString::fromUtf8(fields[2]);
        }
        return outputs;
    }

private:
    static QString node()
    {
        // Some systems install the interpreter as nodejs, so that name is tried when node is not
        // on the path. The result is empty if neither is found.
        const QString found = QStandardPaths::findExecutable(QStringLiteral("node"));
        return found.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("nodejs")) : found;
    }

    Form form_;

    static QString scriptText(const std::vector<Program>& programs)
    {
        // Keyed by the address of the sample vector, not by its contents: programs that point to
        // the same vector share one array in the script, which keeps the file small.
        std::map<const void*, int> sampleSets;
        QString samples = QStringLiteral("var samples = [\n");
        QString models = QStringLiteral("var models = [\n");
        for (const Program& program : programs) {
            // The size is taken before the insertion, so the first vector gets index 0 and the
            // next new one 1. For an address already known, added is false and entry holds the
            // earlier index.
            auto [entry, added] = sampleSets.emplace(program.samples, static_cast<int>(sampleSets.size()));
            if (added) {
                QStringList rows;
                for (const std::vector<double>& inputs : *program.samples) {
                    QStringList values;
                    for (double value : inputs)
                        values << exactText(value);
                    rows << QLatin1Char('[') + values.join(u',') + QLatin1Char(']');
                }
                // The comma after the last element is harmless, as JavaScript adds no element for
                // it.
                samples += QLatin1Char('[') + rows.join(u',') + QStringLiteral("],\n");
            }
            // arg works on the opening text alone, before the program's code is joined to it, so a
            // percent sign with a digit in the code stays as it is. The newline before return
            // keeps a closing line comment in the code from swallowing it.
            models += QStringLiteral("{ samples: %1, make: function () {\n").arg(entry->second) + program.code +
                      QStringLiteral("\nreturn ") + program.function + QStringLiteral(";\n} },\n");
        }
        // Each model gets a copy of its row through slice, so a program that writes to its inputs
        // can't change the samples that others share. Only the model call is inside the try: an
        // exception there costs one sample, while one thrown in make, or a syntax error in any
        // program, ends node with a nonzero code and fails the whole run. NaN and the infinities
        // are of type number and are printed as such, not as ERROR.
        return samples + QStringLiteral("];\n") + models + QStringLiteral("];\n") + QStringLiteral(R"(var lines = [];
for (var p = 0; p < models.length; p++) {
  var model = models[p].make();
  var rows = samples[models[p].samples];
  for (var s = 0; s < rows.length; s++) {
    var text;
    try {
      var value = model(rows[s].slice());
      text = typeof value === "number" ? String(value) : "ERROR";
    } catch (e) {
      text = "ERROR";
    }
    lines.push(p + " " + s + " " + text);
  }
}
process.stdout.write(lines.join("\n") + "\n");
)");
    }
};

TEST(ProgramCheck, JavaScriptInTheScriptHost)
{
    ScoringAdapter adapter;
    modelcheck::checkLanguage(adapter);
}

TEST(ProgramCheck, JavaScriptInNodeInStrictMode)
{
    NodeAdapter adapter(NodeAdapter::Form::StrictScript);
    modelcheck::checkLanguage(adapter);
}

TEST(ProgramCheck, JavaScriptInNodeAsAModule)
{
    NodeAdapter adapter(NodeAdapter::Form::Module);
    modelcheck::checkLanguage(adapter);
}

}  // namespace
