// solvenar-evolve run as a user runs it, without a display: the seed it prints replays its run, the
// stop conditions, Optimize, the signals that stop it, the summary, and every refusal with its
// message and exit code and nothing written.
#include "RunFileTables.h"
#include "RunSummary.h"

#include "filetest/UserWithoutRoot.h"
#include "shelltest/SmallFileSystem.h"
#include "testruns/SmallRun.h"

#include "platform/ProgramFolder.h"
#include "utilities/SessionFolders.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <vector>

namespace {

// Five minutes, the bound for each wait on a started command, so that one that hangs fails its
// test instead of blocking it.
constexpr int CommandTimeLimitMs = 300000;

// Whether the process still has signal pSignal pending, not yet taken by its handler.
bool SignalPending(qint64 pPid, int pSignal)
{
    // The file is gone once the process has ended and been waited for; the answer is then false,
    // which ends the caller's wait.
    QFile status(QStringLiteral("/proc/%1/status").arg(pPid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // Linux lists signals sent to the whole process under ShdPnd and those sent to one thread
    // under SigPnd. Both labels are seven characters long, which is what the cut below relies on.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("ShdPnd:") || line.startsWith("SigPnd:")) {
            bool ok = false;
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            // The mask is hexadecimal, with signal n at bit n - 1: a pending SIGTERM, number 15,
            // shows as 4000.
            if (ok && (mask & (1ULL << (pSignal - 1))) != 0)
                return true;
        }
    return false;
}

// What a finished command left behind. The exit code stays -1 unless the process ended by itself.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
    // The summary line's value of the field.
    QString field(const QString& pName) const
    {
        // The name must stand at the start or after a blank, so a name that is the tail of a
        // longer one does not match there. The quoted form is tried first, as its value may hold
        // blanks; otherwise the value runs to the next blank.
        const QRegularExpression pair(QStringLiteral("(?:^| )%1=(\"(?:[^\"\\\\]|\\\\.)*\"|\\S*)").arg(pName));
        const QRegularExpressionMatch match = pair.match(out.trimmed());
        QString value = match.captured(1);
        // Takes off the outer quotes and the backslashes before inner quotes. A field that is
        // absent and a field that is empty both come back as an empty string.
        if (value.startsWith(u'"'))
            value = value.mid(1, value.size() - 2).replace(QStringLiteral("\\\""), QStringLiteral("\""));
        return value;
    }
};

// Gives each test a temporary folder of its own and the steps to copy a sample run into it, start
// the real program and collect what it printed. Tests that need to act while the command runs use
// start and finished; the others use evolve, which does both.
class EvolveCommandTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString& pName) const { return dir.filePath(pName); }

    // A copy of a sample run of the program folder.
    QString sample(const QString& pName, const QString& pCopy)
    {
        const QString copy = path(pCopy);
        // QFile::copy does not overwrite, and tests that loop use the same copy name again, so the
        // old copy goes first.
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(platform::programFile(pName + QStringLiteral(".dov")), copy));
        // The copy takes over the permissions of the sample, which may be read-only where the
        // program is installed; the command has to be able to save into it.
        QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return copy;
    }

    // The command started without a display of any kind.
    static void start(QProcess& pProcess, const QStringList& pArguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Taken out of the inherited environment, so that a command that needed a display would
        // fail here even when the tests run on a desktop.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        pProcess.setProcessEnvironment(environment);
        pProcess.start(QStringLiteral(SOLVENAR_EVOLVE), pArguments);
        // Waiting for the start makes the process id valid for tests that send signals.
        EXPECT_TRUE(pProcess.waitForStarted());
    }

    static Outcome finished(QProcess& pProcess)
    {
        EXPECT_TRUE(pProcess.waitForFinished(CommandTimeLimitMs));
        Outcome outcome;
        // A process killed by a signal gets -1 here, so an expected 143 or 130 can only come from
        // a command that caught the signal and exited by itself.
        outcome.exitCode = pProcess.exitStatus() == QProcess::NormalExit ? pProcess.exitCode() : -1;
        outcome.out = QString::fromLocal8Bit(pProcess.readAllStandardOutput());
        outcome.err = QString::fromLocal8Bit(pProcess.readAllStandardError());
        return outcome;
    }

    static Outcome evolve(const QStringList& pArguments)
    {
        QProcess process;
        start(process, pArguments);
        return finished(process);
    }

    // Compares files before and after a command without keeping their contents. A file that cannot
    // be opened gives an empty result.
    static QByteArray hashOf(const QString& pPath)
    {
        QFile file(pPath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    // Removes the folder and everything in it when the test ends.
    QTemporaryDir dir;
};

// Evolves one source twice, first with a seed from the clock and then with the seed that was
// printed, and expects the same models both times. Both runs save elsewhere, so the source can be
// hashed before and after.
TEST_F(EvolveCommandTest, TheSeedItPrintsReplaysTheRunAndTheSourceStaysAsItWas)
{
    const QString source = sample(QStringLiteral("Var1_01"), QStringLiteral("Var1_01.dov"));
    const QByteArray before = hashOf(source);
    // Both commands append to this one file, which also tests that the second finds it filled and
    // adds no header.
    const QString summary = path(QStringLiteral("summary.csv"));
    // Seeded from the clock: the seed printed evolves the same run again.
    const Outcome clock =
        evolve({source, QStringLiteral("--generations"), QStringLiteral("20"), QStringLiteral("--output"),
                path(QStringLiteral("a.dov")), QStringLiteral("--summary"), summary});
    // Fatal, since everything below reads the output of this run.
    ASSERT_EQ(clock.exitCode, 0) << clock.err.toStdString();
    const QString seed = clock.field(QStringLiteral("seed"));
    ASSERT_FALSE(seed.isEmpty()) << clock.out.toStdString();
    // The seed has to appear in the messages as well as in the summary line, as a user would look
    // for it in either.
    EXPECT_TRUE(clock.err.contains(QStringLiteral("seed ") + seed)) << clock.err.toStdString();
    const Outcome again =
        evolve({source, QStringLiteral("--generations"), QStringLiteral("20"), QStringLiteral("--seed"), seed,
                QStringLiteral("--output"), path(QStringLiteral("b.dov")), QStringLiteral("--summary"), summary,
                QStringLiteral("--quiet")});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    // With --quiet a run that succeeds leaves standard error empty.
    EXPECT_TRUE(again.err.isEmpty()) << again.err.toStdString();
    EXPECT_EQ(hashOf(source), before);

    const QStringList first = runFileTables(path(QStringLiteral("a.dov")));
    const QStringList second = runFileTables(path(QStringLiteral("b.dov")));
    // Compared as extracted tables, so that a failure can name the first entry that differs.
    EXPECT_TRUE(first == second) << firstDifference(first, second);
    EXPECT_EQ(again.field(QStringLiteral("generations")), QStringLiteral("20"));
    for (const char* field : {"training_fitness", "training_rsquare", "testing_fitness", "testing_rsquare", "model"}) {
        // Checked for text first, as two empty fields would also be equal.
        EXPECT_FALSE(clock.field(QLatin1String(field)).isEmpty()) << field;
        EXPECT_EQ(again.field(QLatin1String(field)), clock.field(QLatin1String(field))) << field;
    }

    // One header, then one row a run, the run named by the file written.
    QFile csv(summary);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The header and one row from each of the two commands.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QLatin1String(evolvecommand::SummaryHeader));
    // The row starts with the file written, the seed and the 20 generations, for example
    // "/tmp/x/a.dov,7,20,".
    EXPECT_TRUE(lines[1].startsWith(path(QStringLiteral("a.dov")) + u',' + seed + QStringLiteral(",20,")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(path(QStringLiteral("b.dov")) + u',' + seed + QStringLiteral(",20,")))
        << lines[2].toStdString();
    // From the third field on the rows must be equal; the first field is left out because the two
    // output files have different names.
    EXPECT_EQ(lines[1].section(u',', 2), lines[2].section(u',', 2));
}

// Runs one case for each stop condition and one without any. The first word of a case's check says
// which field of the summary proves that the evolution stopped for the right reason.
TEST_F(EvolveCommandTest, EachStopConditionEndsTheEvolution)
{
    const QString small = path(QStringLiteral("Small.dov"));
    // The run is created and disposed of before the command opens its file.
    testruns::createSmallRun(small)->Dispose(true);
    struct Case {
        const char* run;
        QStringList options;
        const char* check;
    } cases[] = {
        // The run's own condition: the sample stops at generation 1000.
        {"Var1_01", {}, "generations 1000"},
        {"Var1_01", {QStringLiteral("--generations"), QStringLiteral("7")}, "generations 7"},
        {"Var1_01", {QStringLiteral("--fitness"), QStringLiteral("1500")}, "fitness 1500"},
        {"Var1_01", {QStringLiteral("--rsquare=0.5")}, "rsquare 0.5"},
        {"Small", {QStringLiteral("--max-fitness")}, "maximum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.run << ' ' << c.options.join(u' ').toStdString());
        // A new copy for each case: without --output the command saves into the run file, so a
        // copy used twice would carry the models of the case before.
        const QString run =
            QLatin1String(c.run) == u"Small" ? small : sample(QLatin1String(c.run), QStringLiteral("stop.dov"));
        // A fixed seed makes each case evolve the same way every time, so the limits below do not
        // depend on luck.
        const Outcome outcome = evolve(
            QStringList{run, QStringLiteral("--seed"), QStringLiteral("3"), QStringLiteral("--quiet")} + c.options);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        const QString check = QLatin1String(c.check);
        const double fitness = outcome.field(QStringLiteral("training_fitness")).toDouble();
        const double rSquare = outcome.field(QStringLiteral("training_rsquare")).toDouble();
        // The word after the blank is the number expected: "generations 7" asks for exactly 7.
        if (check.startsWith(u"generations")) {
            EXPECT_EQ(outcome.field(QStringLiteral("generations")), check.section(u' ', 1));
        } else {
            // The evolution stops at the first best model that reaches the limit, which may well
            // lie above it, so these are lower bounds and not equalities.
            if (check.startsWith(u"fitness"))
                EXPECT_GE(fitness, 1500);
            else if (check.startsWith(u"rsquare"))
                EXPECT_GE(rSquare, 0.5);
            else
                EXPECT_NEAR(fitness, 1000, 1e-9) << outcome.out.toStdString();
            // Shows that the condition asked for ended the run, and not some very long count of
            // generations.
            EXPECT_LT(outcome.field(QStringLiteral("generations")).toLongLong(), 100000);
        }
    }
}

// Shows by comparison that --optimize really begins with the current model: one generation from it
// keeps the fitness found earlier, while one generation from scratch with the same seed falls
// short.
TEST_F(EvolveCommandTest, OptimizeStartsFromTheCurrentModel)
{
    const QString run = sample(QStringLiteral("Cancer1_01"), QStringLiteral("Cancer1_01.dov"));
    // Without a model there is nothing to optimise.
    const Outcome none =
        evolve({run, QStringLiteral("--optimize"), QStringLiteral("--generations"), QStringLiteral("1")});
    // The sample comes without a model, so the command must refuse with the code for a failed run,
    // not that for a wrong command line.
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains(QStringLiteral("no current model"))) << none.err.toStdString();

    // Saved into the run file itself, as no output is given: the models found here are what the
    // --optimize below starts from.
    const Outcome evolved = evolve({run, QStringLiteral("--generations"), QStringLiteral("30"),
                                    QStringLiteral("--seed"), QStringLiteral("5"), QStringLiteral("--quiet")});
    ASSERT_EQ(evolved.exitCode, 0) << evolved.err.toStdString();
    const double found = evolved.field(QStringLiteral("training_fitness")).toDouble();
    // One generation from the current model keeps at least its fitness; one from a new population
    // of the same seed does not reach it.
    const Outcome optimised =
        evolve({run, QStringLiteral("--optimize"), QStringLiteral("--generations"), QStringLiteral("1"),
                QStringLiteral("--seed"), QStringLiteral("5"), QStringLiteral("--quiet")});
    ASSERT_EQ(optimised.exitCode, 0) << optimised.err.toStdString();
    EXPECT_GE(optimised.field(QStringLiteral("training_fitness")).toDouble(), found);
    // A second copy of the sample, because the first one now holds models.
    const Outcome fresh =
        evolve({sample(QStringLiteral("Cancer1_01"), QStringLiteral("fresh.dov")), QStringLiteral("--generations"),
                QStringLiteral("1"), QStringLiteral("--seed"), QStringLiteral("5"), QStringLiteral("--quiet")});
    ASSERT_EQ(fresh.exitCode, 0) << fresh.err.toStdString();
    // Strictly less: if one generation from scratch could reach the same fitness, the comparison
    // above would prove nothing about --optimize.
    EXPECT_LT(fresh.field(QStringLiteral("training_fitness")).toDouble(), found);
}

// A long evolution stopped by a signal: the exit code tells which, and the run file opens with
// the models found so far; a second signal during the save does not cut it.
TEST_F(EvolveCommandTest, ASignalStopsTheEvolutionAndTheModelsFoundAreSaved)
{
    // A second signal of 0 means none is sent. The exit code is 128 plus the number of the first
    // signal, so SIGTERM (15) gives 143 and SIGINT (2) gives 130; in the last case the later
    // SIGINT must not change it.
    const struct {
        int first;
        int second;
        int exitCode;
    } cases[] = {{SIGTERM, 0, 143}, {SIGINT, 0, 130}, {SIGTERM, SIGTERM, 143}, {SIGTERM, SIGINT, 143}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "signal " << c.first << " then " << c.second);
        const QString run = sample(QStringLiteral("Var1_01"), QStringLiteral("long.dov"));
        QProcess process;
        // The largest number of generations the command accepts, so the evolution does not end by
        // itself before the signal.
        start(process, {run, QStringLiteral("--generations"), QStringLiteral("2147483647")});
        // Stopped once it reports a generation.
        QByteArray progress;
        const QDeadlineTimer limit(CommandTimeLimitMs);
        // Ends early when the command does, so a failed start shows its message at once. The wait
        // is cut to a second at a time so that the limit and the state are looked at again.
        while (!progress.contains("generation ") && !limit.hasExpired() && process.state() == QProcess::Running) {
            process.waitForReadyRead(1000);
            progress += process.readAllStandardError();
        }
        ASSERT_TRUE(progress.contains("generation ")) << progress.toStdString();
        // A result of 0 means that the signal was sent to a process that still existed.
        ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), c.first), 0);
        if (c.second != 0) {
            // Two signals pending at once are taken lowest first: the second follows the first's delivery.
            const QDeadlineTimer taken(CommandTimeLimitMs);
            // Sent together, SIGTERM (15) and SIGINT (2) could be delivered as SIGINT first, and
            // the command would rightly end with 130 instead of 143. Polling until the first is no
            // longer pending fixes the order.
            while (SignalPending(process.processId(), c.first) && !taken.hasExpired())
                QThread::msleep(5);
            ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), c.second), 0);
        }
        // The progress read above is already taken out of the process, so the messages here are
        // only those that came after it.
        const Outcome outcome = finished(process);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err.toStdString();
        // A stopped evolution still prints its summary line, with the figures of the best model so
        // far.
        EXPECT_FALSE(outcome.field(QStringLiteral("training_fitness")).isEmpty()) << outcome.out.toStdString();
        const QStringList tables = runFileTables(run);
        // Finds the heading of the models; the result is -1 when there is none, which the next
        // check catches.
        const qsizetype models = tables.indexOf(QRegularExpression(QStringLiteral("^Models: .*")));
        ASSERT_GE(models, 0);
        // Guards the index used in the next line, for a heading that is the last entry.
        ASSERT_LT(models + 1, tables.size());
        // An entry with a colon right after the heading would be the next heading, which means
        // that no model stands between them.
        EXPECT_FALSE(tables[models + 1].contains(u':')) << "the history is empty";
    }
}

// What the command refuses: the message names the file or the option, the exit code says which
// kind, and no file is written.
TEST_F(EvolveCommandTest, ARefusalSaysWhyAndWritesNothing)
{
    const QString good = sample(QStringLiteral("Var1_01"), QStringLiteral("good.dov"));
    const QString notRun = path(QStringLiteral("notes.dov"));
    {
        // In a block of its own so that the file is closed, and its text written out, before the
        // command reads it.
        QFile file(notRun);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("These are notes, not a run.\n");
    }
    const QString damaged = sample(QStringLiteral("Var1_01"), QStringLiteral("damaged.dov"));
    // Half of a real run: the beginning is right and the rest is missing, unlike the notes, which
    // are no run from the start.
    ASSERT_TRUE(QFile::resize(damaged, QFileInfo(damaged).size() / 2));
    const QString openElsewhere = sample(QStringLiteral("Var1_01"), QStringLiteral("open.dov"));
    // Marks the file as open by this test process, which plays the other running instance. It has
    // to live to the end of the test, as the last command relies on it too.
    const sessionfolders::OpenFileMark mark(openElsewhere);
    const QString output = path(QStringLiteral("out.dov"));
    const QString summary = path(QStringLiteral("summary.csv"));
    // The form with "=", so both ways to give a value are used in this test.
    const QString generations = QStringLiteral("--generations=3");

    // Refusals of the run file itself are saved into it; the others into another file.
    struct Case {
        // The arguments, the exit code (1 for a file that cannot be used, 2 for a wrong command
        // line) and words that the message must contain.
        QStringList arguments;
        int exitCode;
        QString words;
    } cases[] = {
        {{path(QStringLiteral("missing.dov")), generations, QStringLiteral("--output"), output},
         1,
         QStringLiteral("does not exist")},
        {{notRun, generations, QStringLiteral("--output"), output}, 1, notRun},
        {{damaged, generations, QStringLiteral("--output"), output}, 1, damaged},
        {{openElsewhere, generations}, 1, QStringLiteral("is also open in another running Solvenar 3.0")},
        {{good, generations, QStringLiteral("--output"), openElsewhere},
         1,
         QStringLiteral("is also open in another running Solvenar 3.0")},
        {{good, QStringLiteral("--bogus")}, 2, QStringLiteral("Unknown option --bogus")},
        {{good, QStringLiteral("--generations")}, 2, QStringLiteral("--generations needs a value")},
        {{good, QStringLiteral("--generations"), QStringLiteral("many")}, 2, QStringLiteral("whole number")},
        {{good, QStringLiteral("--seed"), QStringLiteral("4294967296")}, 2, QStringLiteral("--seed 4294967296")},
        {{good, QStringLiteral("--rsquare"), QStringLiteral("2")}, 2, QStringLiteral("--rsquare 2")},
        {{good, QStringLiteral("--fitness=1"), QStringLiteral("--max-fitness")},
         2,
         QStringLiteral("two stop conditions")},
        {{good, good}, 2, QStringLiteral("One run file at a time")},
        {{QStringLiteral("--quiet")}, 2, QStringLiteral("No run file")},
    };
    // The runs a refused command might have saved into; both must keep their contents in every
    // case.
    const QStringList files{good, openElsewhere};
    for (const Case& c : cases) {
        // A summary is asked for each time to show that a refusal does not write one. In the case
        // that ends with "--generations" the next argument is then "--summary", which is not taken
        // as its value, so the message is still that a value is needed.
        const QStringList arguments = c.arguments + QStringList{QStringLiteral("--summary"), summary};
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        std::vector<QByteArray> before;
        for (const QString& file : files)
            before.push_back(hashOf(file));
        const Outcome outcome = evolve(arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_TRUE(outcome.err.contains(c.words)) << outcome.err.toStdString();
        // Standard output stays empty, so a script that reads the summary line gets nothing from a
        // refused run.
        EXPECT_TRUE(outcome.out.isEmpty()) << outcome.out.toStdString();
        for (qsizetype i = 0; i < files.size(); ++i)
            EXPECT_EQ(hashOf(files[i]), before[static_cast<size_t>(i)]) << files[i].toStdString();
        EXPECT_FALSE(QFile::exists(output));
        EXPECT_FALSE(QFile::exists(summary));
    }
    // Saved into another file, the other instance's run is evolved.
    const Outcome elsewhere =
        evolve({openElsewhere, generations, QStringLiteral("--output"), output, QStringLiteral("--quiet")});
    EXPECT_EQ(elsewhere.exitCode, 0) << elsewhere.err.toStdString();
    EXPECT_TRUE(QFile::exists(output));
}

// Root may change any file: the test runs as a user without root.
TEST_F(EvolveCommandTest, AReadOnlyRunFileIsRefusedBeforeTheEvolution)
{
    // A true result ends the test here; the checks below run only when it is false.
    if (filetest::ranAsUserWithoutRoot())
        return;
    const QString good = sample(QStringLiteral("Var1_01"), QStringLiteral("good.dov"));
    const QString readOnly = sample(QStringLiteral("Var1_01"), QStringLiteral("readonly.dov"));
    ASSERT_TRUE(QFile(readOnly).setPermissions(QFileDevice::ReadOwner));
    const QByteArray before = hashOf(readOnly);
    // The file that would be saved into is read-only in both cases: once it is the run itself,
    // once the output of a run that could be written.
    for (const QStringList& arguments :
         {QStringList{readOnly}, QStringList{good, QStringLiteral("--output"), readOnly}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        // With so many generations, a check made only at the save would come after a very long
        // evolution.
        const Outcome outcome = evolve(arguments + QStringList{QStringLiteral("--generations=100000000")});
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_TRUE(outcome.err.contains(readOnly + QStringLiteral(" is read-only"))) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.out.isEmpty());
        // Same contents as before, so the refusal came without a write.
        EXPECT_EQ(hashOf(readOnly), before);
    }
}

// Saves onto a file system without room left and expects an error that names the target, with the
// old target whole.
TEST_F(EvolveCommandTest, AFullDiskIsToldAndTheRunFileIsNotCut)
{
    // A file system of 1 << 20 bytes, which is 1 MiB, so that it can be filled quickly.
    shelltest::SmallFileSystem disk(1 << 20);
    // Skipped with the reason, not failed, where the file system could not be mounted.
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString run = sample(QStringLiteral("Var1_01"), QStringLiteral("Var1_01.dov"));
    const QString target = disk.filePath(QStringLiteral("evolved.dov"));
    // The target exists before the disk is full, so there is something that a failed save could
    // damage. The run itself lies in the other folder and can be read as usual.
    ASSERT_TRUE(QFile::copy(run, target));
    const QByteArray before = hashOf(target);
    // Only after the copy and its hash, as the copy needs the room.
    disk.fill();
    const Outcome outcome = evolve({run, QStringLiteral("--generations"), QStringLiteral("3"),
                                    QStringLiteral("--output"), target, QStringLiteral("--quiet")});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.err.contains(target)) << outcome.err.toStdString();
    EXPECT_EQ(hashOf(target), before);
    // Hidden files are listed as well, so a partly written file with the target's name in it would
    // show up next to the target.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("evolved")),
              QStringList{QStringLiteral("evolved.dov")});
}

// Many processes appending to one summary at once: one header, every row whole.
TEST_F(EvolveCommandTest, RowsAppendedAtOnceStayWhole)
{
    const QString summary = path(QStringLiteral("many.csv"));
    // 8 writers with 40 rows each make 320 rows, and 321 lines with the header.
    constexpr int Writers = 8;
    constexpr int Rows = 40;
    std::vector<std::thread> writers;
    // The number of the writer is copied into each thread, as the loop changes it; the path is
    // shared by reference and outlives the threads, which are joined below.
    for (int w = 0; w < Writers; ++w)
        writers.emplace_back([&, w] {
            evolvecommand::RunSummary row;
            row.run = QStringLiteral("run-%1.dov").arg(w);
            // The seed doubles as the number of the writer, so the check below can tell from a
            // line alone what the rest of it must be.
            row.seed = static_cast<std::uint32_t>(w);
            // Longer than a pipe's atomic write.
            row.model = QString(8000, QLatin1Char('a' + w));
            for (int r = 0; r < Rows; ++r) {
                row.generations = r;
                // Each call opens the file anew, and flock belongs to the open file, so the lock
                // holds between threads of one process as it does between processes.
                EXPECT_TRUE(evolvecommand::AppendSummaryRow(summary, row).isEmpty());
            }
        });
    // The file is read only after every writer has finished.
    for (std::thread& writer : writers)
        writer.join();
    QFile csv(summary);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + Writers * Rows);
    EXPECT_EQ(lines[0], QLatin1String(evolvecommand::SummaryHeader));
    // Starts behind the header. The order of the rows is left open, since it depends on which
    // thread gets the lock.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u',');
        // The plain split is enough because no value here has a comma or a quote. The four figures
        // are not set, so they are empty but still count: "run-0.dov,0,0,,,,,aaa" has 8 fields.
        ASSERT_EQ(fields.size(), 8) << "line " << i;
        const int w = fields[1].toInt();
        EXPECT_EQ(fields[0], QStringLiteral("run-%1.dov").arg(w));
        EXPECT_EQ(fields[7], QString(8000, QLatin1Char('a' + w))) << "line " << i;
    }
}

// Neither command names a run file: both requests are answered before that is checked. The text
// goes to standard output with exit code 0, as it is what the user asked for.
TEST_F(EvolveCommandTest, HelpAndVersion)
{
    const Outcome help = evolve({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: solvenar-evolve RUN.dov"))) << help.out.toStdString();
    const Outcome version = evolve({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // Only the start of the version number is compared, so a new minor version does not break the
    // test.
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("solvenar-evolve (Solvenar 3.0) 3.")))
        << version.out.toStdString();
}

}  // namespace
