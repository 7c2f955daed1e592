/*
 * Takes generated programs through an outside compiler or interpreter and turns what it prints
 * back into values per program. Text helpers first make the code fit to be built together and lay
 * out the samples; WorkFolder then writes these texts and runs the tool beside them, and
 * printedOutputs sorts its output. The steps share state only through the temporary folder, so
 * files must be written before the run that reads them. Failures come back as a false result with
 * a text in *error.
 */
#include "Toolchain.h"

#include "FixtureRuns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace modelcheck {

namespace {

// In milliseconds, as waitForFinished takes it; the failure message divides it by 1000 and says
// 240 s.
constexpr int kToolTimeout = 240000;

// How a tool's process ended, for the failure message: a crash and an error code call for
// different mends.
QString howItEnded(const QProcess& process, bool finished)
{
    // Asked first because waitForFinished also returns false for a tool that never started, which
    // would otherwise be reported as a timeout.
    if (process.error() == QProcess::FailedToStart)
        return QStringLiteral("it could not start: ") + process.errorString();
    if (!finished)
        return QStringLiteral("it did not end within %1 s").arg(kToolTimeout / 1000);
    if (process.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("it was ended by signal %1").arg(process.exitCode());
    // Code 0 can appear here too, when run() fails a tool only because of the command marker.
    return QStringLiteral("it ended with code %1").arg(process.exitCode());
}

}  // namespace

QString tool(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

QString missingTool(const QString& name, const QString& package)
{
    return tool(name).isEmpty() ? QStringLiteral("%1 is not installed (Debian package %2)").arg(name, package)
                                : QString();
}

ToolchainVerdict toolchainVerdict(const QString& missing, bool packaged)
{
    if (missing.isEmpty())
        return ToolchainVerdict::Run;
    // Only the exact value "true" counts as CI; with CI=1 or no such variable a missing toolchain
    // is skipped.
    return packaged && qEnvironmentVariable("CI") == QLatin1String("true") ? ToolchainVerdict::Fail
                                                                           : ToolchainVerdict::Skip;
}

QString keptApart(const QString& code, size_t index)
{
    // The word boundary leaves a qel inside a longer name alone: with index 2, qelAdd becomes
    // p2_qelAdd while myqelAdd stays. A second pass changes nothing, since the underscore is a
    // word character.
    static const QRegularExpression names(QStringLiteral("\\b([qQ]el)"));
    QString text = code;
    return text.replace(names, QStringLiteral("p%1_\\1").arg(index));
}

QString inserted(const QString& code, const QString& mark, const QString& text)
{
    const qsizetype at = code.indexOf(mark);
    if (at < 0)
        return code;
    QString result = code;
    // The mark itself stays, so a second insertion at the same mark lands before the first one.
    return result.insert(at + mark.size(), text);
}

QString namedUserFunctions(const char* text)
{
    // Plain replacement instead of arg() leaves other percent signs of the language's text
    // untouched, though a "%10" would lose its "%1".
    return QString::fromLatin1(text).replace(QStringLiteral("%1"), kNamedDdf).replace(QStringLiteral("%2"), kNamedUdf);
}

bool callsNamedUserFunctions(const std::vector<Program>& programs)
{
    return std::any_of(programs.begin(), programs.end(), [](const Program& p) { return p.namedUserFunctions; });
}

QString samplesText(const std::vector<Program>& programs)
{
    QString text = QString::number(programs.size()) + QLatin1Char('\n');
    for (const Program& program : programs) {
        const std::vector<std::vector<double>>& samples = *program.samples;
        // The input count comes from the first sample and stands for all of them; a program
        // without samples gives "0 0".
        text += QStringLiteral("%1 %2\n").arg(samples.size()).arg(samples.empty() ? 0 : samples.front().size());
        for (const std::vector<double>& inputs : samples) {
            QStringList values;
            for (double value : inputs)
                values << exactText(value);
            text += values.join(u' ') + QLatin1Char('\n');
        }
    }
    return text;
}

bool WorkFolder::write(const QString& name, const QString& text, QString* error) const
{
    QFile file(path(name));
    if (!QDir().mkpath(QFileInfo(file).path())) {
        *error = name + QStringLiteral(": its folder cannot be made");
        return false;
    }
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) {
        *error = name + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

bool WorkFolder::makeFolder(const QString& name, QString* error) const
{
    // Makes a single level and fails when the folder already exists, unlike the mkpath in write().
    if (!QDir(dir_.path()).mkdir(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        *error = name + QStringLiteral(": the folder cannot be made");
        return false;
    }
    return true;
}

ToolResult WorkFolder::run(const QString& program, const QStringList& arguments, QString* error,
                           const QStringList& environment) const
{
    QProcess process;
    process.setWorkingDirectory(dir_.path());
    if (!environment.isEmpty()) {
        // Starts from the inherited variables because setProcessEnvironment replaces the whole
        // set, and the tool would lose PATH and the rest.
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        // Splits at the first equals sign only: "A=b=c" sets A to "b=c".
        for (const QString& variable : environment)
            variables.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        process.setProcessEnvironment(variables);
    }
    process.start(program, arguments);
    const bool finished = process.waitForFinished(kToolTimeout);
    if (!finished)
        process.kill();
    ToolResult result;
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    // The finished flag is needed because a process that never ran still holds its initial normal
    // exit status and code 0.
    result.ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // Overrules even exit code 0. Nothing here removes the marker, so later runs in the same
    // folder fail as well.
    if (QFileInfo::exists(path(kCommandMarker))) {
        result.ok = false;
        // Put in front so that the cut to 4000 bytes below cannot drop it.
        result.errors.prepend("a program ran a command: " + kCommandMarker.toUtf8() + " appeared\n");
    }
    if (!result.ok)
        *error = QFileInfo(program).fileName() + QStringLiteral(" failed (") + howItEnded(process, finished) +
                 QStringLiteral("): ") + QString::fromUtf8(result.errors.left(4000)) +
                 QString::fromUtf8(result.output.left(2000));
    return result;
}

std::vector<QStringList> printedOutputs(const QByteArray& output, size_t programs)
{
    std::vector<QStringList> outputs(programs);
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Skips blank lines and other chatter of the tool; simplified() has already removed a
        // trailing carriage return.
        if (fields.size() != 3)
            continue;
        bool ok = false;
        const size_t p = fields[0].toULong(&ok);
        // With two programs, "1 0 2.5" adds "2.5" to outputs[1] and "2 0 2.5" is dropped. The
        // sample number is not read, so values stand in the order printed.
        if (ok && p < outputs.size())
            outputs[p] << QString::fromUtf8(fields[2]);
    }
    return outputs;
}

}  // namespace modelcheck
