// scripts/slurm-evolve submitted to a private one-node Slurm: an array of four tasks of two cores
// each evolves copies of a sample run with the seeds 1 to 4, each the run that solvenar-evolve
// makes by hand from the same seed, each with its row in the summary; a task cancelled in the
// middle of its evolution keeps the models found until then. Run as a task by hand, without Slurm:
// the list form, and the command lines it refuses.
#include "RunFileTables.h"

#include "slurmtest/SlurmCluster.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <utility>

namespace {

using namespace std::chrono_literals;

// The sample of every task, and the evolution of the array's tasks: short, and the same by hand.
const QString kSample = QStringLiteral("Production_01");
const QStringList kEvolution{QStringLiteral("--generations"), QStringLiteral("1000")};
const QString kSummaryHeader =
    QStringLiteral("run,seed,generations,training_fitness,training_rsquare,testing_fitness,testing_rsquare,model");

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The number of processors of a list as /proc/<pid>/status gives it ("0-1", "2,5", "4").
int processorCount(const QString& list)
{
    int count = 0;
    for (const QString& part : list.split(u',', Qt::SkipEmptyParts)) {
        const QStringList range = part.split(u'-');
        count += range.size() == 2 ? range[1].toInt() - range[0].toInt() + 1 : 1;
    }
    return count;
}

// The rows of a summary file under its header, by seed, without their first field (the run).
std::map<int, QString> rowsBySeed(const QString& pPath)
{
    std::map<int, QString> rows;
    const QStringList lines = readText(pPath).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines.mid(1)) {
        const QString fields = line.section(u',', 1);
        rows[fields.section(u',', 0, 0).toInt()] = fields;
    }
    return rows;
}

// The models of a run file's history: the rows of its table Models.
int historySize(const QString& pRun)
{
    const QStringList tables = runFileTables(pRun);
    int rows = 0;
    for (qsizetype line = tables.indexOf(QRegularExpression(QStringLiteral("^Models: .*"))) + 1;
         line > 0 && line < tables.size() && !tables[line].contains(QStringLiteral(": ")); ++line)
        ++rows;
    return rows;
}

class SlurmEvolveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(QFile::exists(program())) << program().toStdString();
        run_ = copySample(QStringLiteral("Run.dov"));
    }

    static QString program() { return platform::programFile(QStringLiteral("solvenar-evolve")); }

    QString copySample(const QString& pName) const
    {
        const QString copy = folder_.filePath(pName);
        EXPECT_TRUE(QFile::copy(platform::programFile(kSample + QStringLiteral(".dov")), copy));
        EXPECT_TRUE(QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        return copy;
    }

    // The environment of the script: solvenar-evolve of this build first on PATH.
    static QProcessEnvironment withProgram(QProcessEnvironment pEnvironment)
    {
        pEnvironment.insert(QStringLiteral("PATH"),
                            QFileInfo(program()).absolutePath() + u':' +
                                pEnvironment.value(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")));
        return pEnvironment;
    }

    // Submits the script (slurm-evolve of the source tree unless another is given) with sbatch's
    // options and the script's arguments, each task's output into task-<k>.log of the folder; the
    // job's environment has solvenar-evolve of this build first on PATH, or else no program of
    // the build there.
    QString submit(const slurmtest::SlurmCluster& pCluster, const QStringList& pSbatch, const QStringList& pScript,
                   const QString& pScriptFile = QStringLiteral(SLURM_EVOLVE_SCRIPT), bool pProgramOnPath = true)
    {
        QProcessEnvironment environment = pCluster.environment();
        if (pProgramOnPath)
            environment = withProgram(environment);
        else
            environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        QString output;
        const QString job = pCluster.submit(
            pSbatch +
                QStringList{QStringLiteral("--chdir=") + folder_.path(),
                            QStringLiteral("--output=") + folder_.filePath(QStringLiteral("task-%a.log")),
                            pScriptFile} +
                pScript,
            environment, &output);
        EXPECT_FALSE(job.isEmpty()) << output.toStdString();
        return job;
    }

    QString taskLog(int pTask) const { return readText(folder_.filePath(QStringLiteral("task-%1.log").arg(pTask))); }

    // What a failed wait shows: the tasks' logs and the daemons'.
    std::string whatHappened(const slurmtest::SlurmCluster& pCluster, int pTasks) const
    {
        QString text;
        for (int task = 1; task <= pTasks; ++task)
            text += QStringLiteral("\n--- task %1:\n").arg(task) + taskLog(task);
        return (text + pCluster.logs()).toStdString();
    }

    // Runs the script as task pTask of an array, without Slurm; its exit code and output.
    std::pair<int, QString> runAsTask(const QString& pTask, const QStringList& pArguments) const
    {
        QProcessEnvironment environment = withProgram(QProcessEnvironment::systemEnvironment());
        environment.remove(QStringLiteral("SLURM_JOB_ID"));
        if (pTask.isEmpty())
            environment.remove(QStringLiteral("SLURM_ARRAY_TASK_ID"));
        else
            environment.insert(QStringLiteral("SLURM_ARRAY_TASK_ID"), pTask);
        QProcess script;
        script.setProcessEnvironment(environment);
        script.setWorkingDirectory(folder_.path());
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral(SLURM_EVOLVE_SCRIPT), pArguments);
        if (!script.waitForFinished(600000))
            return {-1, script.errorString()};
        return {script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1,
                QString::fromLocal8Bit(script.readAll())};
    }

    QTemporaryDir folder_;
    QString run_;
};

}  // namespace

TEST_F(SlurmEvolveTest, ArrayTasksEvolveCopiesWithTheirSeedsOnTwoCoresEach)
{
    SLURM_CLUSTER_OR_SKIP(cluster);
    if (cluster->cpus() < 2)
        GTEST_SKIP() << "The machine has one processor; the tasks ask for two.";
    const QString job = submit(*cluster, {QStringLiteral("--array=1-4"), QStringLiteral("--cpus-per-task=2")},
                               QStringList{run_} + kEvolution);
    ASSERT_FALSE(job.isEmpty());
    // On a loaded machine of two cores the tasks wait for each other: a generous limit.
    const std::vector<slurmtest::SlurmCluster::Task> tasks = cluster->waitForEnd(job, 4, 20min);
    ASSERT_EQ(tasks.size(), 4u) << whatHappened(*cluster, 4);
    for (const auto& task : tasks)
        EXPECT_EQ(task.state + QStringLiteral(" %1:%2").arg(task.exitCode).arg(task.signal),
                  QStringLiteral("COMPLETED 0:0"))
            << "task " << task.arrayTask.toStdString() << whatHappened(*cluster, 4);

    const QRegularExpression coresLine(QStringLiteral("^slurm-evolve: task (\\d+): .* on cores (\\S+)$"),
                                       QRegularExpression::MultilineOption);
    const QString bySummary = folder_.filePath(QStringLiteral("hand-summary.csv"));
    for (int task = 1; task <= 4; ++task) {
        SCOPED_TRACE(::testing::Message() << "task " << task);
        const QRegularExpressionMatch cores = coresLine.match(taskLog(task));
        ASSERT_TRUE(cores.hasMatch()) << taskLog(task).toStdString();
        EXPECT_EQ(cores.captured(1).toInt(), task);
        EXPECT_EQ(processorCount(cores.captured(2)), 2) << cores.captured(2).toStdString();

        // The same seed by hand.
        const QString byHand = folder_.filePath(QStringLiteral("hand-%1.dov").arg(task));
        QProcess evolve;
        evolve.start(program(),
                     QStringList{run_, QStringLiteral("--seed"), QString::number(task), QStringLiteral("--output"),
                                 byHand, QStringLiteral("--summary"), bySummary, QStringLiteral("--quiet")} +
                         kEvolution);
        ASSERT_TRUE(evolve.waitForFinished(600000)) << evolve.errorString().toStdString();
        ASSERT_EQ(evolve.exitCode(), 0) << evolve.readAllStandardError().toStdString();
        const QStringList evolved = runFileTables(folder_.filePath(QStringLiteral("Run-%1.dov").arg(task)));
        ASSERT_FALSE(evolved.isEmpty());
        EXPECT_EQ(evolved, runFileTables(byHand)) << firstDifference(evolved, runFileTables(byHand));
    }

    // One row a task, each as the same seed's by hand but for the run's name.
    const QString summary = folder_.filePath(QStringLiteral("Run-summary.csv"));
    const QStringList lines = readText(summary).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << readText(summary).toStdString();
    EXPECT_EQ(lines[0], kSummaryHeader);
    const std::map<int, QString> rows = rowsBySeed(summary);
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows, rowsBySeed(bySummary));
    for (const QString& line : lines.mid(1))
        EXPECT_EQ(line.section(u',', 0, 0),
                  folder_.filePath(QStringLiteral("Run-%1.dov").arg(line.section(u',', 1, 1))));
}

TEST_F(SlurmEvolveTest, ACancelledTaskKeepsTheModelsFoundUntilThen)
{
    SLURM_CLUSTER_OR_SKIP(cluster);
    // Far more generations than the test waits for; the time limit ends a task that a failed test
    // leaves.
    const QString job = submit(*cluster, {QStringLiteral("--array=1"), QStringLiteral("--time=30")},
                               {run_, QStringLiteral("--generations"), QStringLiteral("100000000")});
    ASSERT_FALSE(job.isEmpty());
    // Cancelled once it has shown a generation: it has models by then.
    const QRegularExpression progress(QStringLiteral("^generation \\d+"), QRegularExpression::MultilineOption);
    const auto deadline = std::chrono::steady_clock::now() + 10min;
    while (!progress.match(taskLog(1)).hasMatch() && std::chrono::steady_clock::now() < deadline) {
        const std::vector<slurmtest::SlurmCluster::Task> tasks = cluster->tasks(job);
        ASSERT_TRUE(tasks.size() == 1 && !tasks[0].ended()) << whatHappened(*cluster, 1);
        QThread::msleep(250);
    }
    ASSERT_TRUE(progress.match(taskLog(1)).hasMatch()) << whatHappened(*cluster, 1);
    QString output;
    ASSERT_TRUE(cluster->command(QStringLiteral("scancel"), {job}, &output)) << output.toStdString();

    const std::vector<slurmtest::SlurmCluster::Task> tasks = cluster->waitForEnd(job, 1, 5min);
    ASSERT_EQ(tasks.size(), 1u) << whatHappened(*cluster, 1);
    // Stopped by SIGTERM, saved, and ended with 143 of its own accord (not killed).
    EXPECT_EQ(tasks[0].state, QStringLiteral("CANCELLED"));
    EXPECT_EQ(tasks[0].exitCode, 143) << whatHappened(*cluster, 1);
    EXPECT_EQ(tasks[0].signal, 0) << whatHappened(*cluster, 1);
    EXPECT_GT(historySize(folder_.filePath(QStringLiteral("Run-1.dov"))), 0) << whatHappened(*cluster, 1);
}

// Without solvenar-evolve on PATH a task takes the one in build/bin of the script's tree: sbatch
// runs a copy of the script, and the job's record names the original, followed by the arguments
// (here, like the script's path, with spaces and slashes).
TEST_F(SlurmEvolveTest, WithoutTheProgramOnPathATaskTakesTheOneOfTheScriptsTree)
{
    SLURM_CLUSTER_OR_SKIP(cluster);
    const QString tree = folder_.filePath(QStringLiteral("a tree"));
    ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/scripts")) && QDir().mkpath(tree + QStringLiteral("/build/bin")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(SLURM_EVOLVE_SCRIPT), tree + QStringLiteral("/scripts/slurm-evolve")));
    ASSERT_TRUE(QFile::link(program(), tree + QStringLiteral("/build/bin/solvenar-evolve")));
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("run folder")));
    const QString run = copySample(QStringLiteral("run folder/A run.dov"));
    const QString job =
        submit(*cluster, {QStringLiteral("--array=3")}, {run, QStringLiteral("--generations"), QStringLiteral("50")},
               tree + QStringLiteral("/scripts/slurm-evolve"), false);
    ASSERT_FALSE(job.isEmpty());
    const std::vector<slurmtest::SlurmCluster::Task> tasks = cluster->waitForEnd(job, 1, 10min);
    ASSERT_EQ(tasks.size(), 1u) << whatHappened(*cluster, 3);
    EXPECT_EQ(tasks[0].state + QStringLiteral(" %1:%2").arg(tasks[0].exitCode).arg(tasks[0].signal),
              QStringLiteral("COMPLETED 0:0"))
        << whatHappened(*cluster, 3);
    EXPECT_GT(historySize(folder_.filePath(QStringLiteral("run folder/A run-3.dov"))), 0) << whatHappened(*cluster, 3);
}

// The list form as task 2: the run of line 2 (relative to the current folder, a Windows line end)
// into <name>-evolved.dov beside it, its row into <list>-summary.csv.
TEST_F(SlurmEvolveTest, AListTaskEvolvesTheRunOfItsLine)
{
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("sub")));
    const QString second = copySample(QStringLiteral("sub/Second.dov"));
    const QByteArray before = readText(second).toUtf8();
    QFile list(folder_.filePath(QStringLiteral("runs.txt")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("Run.dov\r\nsub/Second.dov\r\n");
    list.close();
    const auto [exitCode, output] =
        runAsTask(QStringLiteral("2"), {QStringLiteral("--list"), QStringLiteral("runs.txt"),
                                        QStringLiteral("--generations"), QStringLiteral("50")});
    ASSERT_EQ(exitCode, 0) << output.toStdString();
    EXPECT_GT(historySize(folder_.filePath(QStringLiteral("sub/Second-evolved.dov"))), 0);
    EXPECT_EQ(readText(second).toUtf8(), before);
    EXPECT_FALSE(QFile::exists(folder_.filePath(QStringLiteral("Run-evolved.dov"))));
    const QStringList lines =
        readText(folder_.filePath(QStringLiteral("runs.txt-summary.csv"))).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], kSummaryHeader);
    EXPECT_TRUE(lines[1].startsWith(folder_.filePath(QStringLiteral("sub/Second-evolved.dov,"))))
        << lines[1].toStdString();
}

// What the script refuses, before any evolution: the reason, the exit code (2 a wrong command
// line, 1 a list it cannot read), and nothing written.
TEST_F(SlurmEvolveTest, WrongCommandLinesAreRefused)
{
    QFile list(folder_.filePath(QStringLiteral("runs.txt")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("Run.dov\n");
    list.close();
    const QStringList before = QDir(folder_.path()).entryList(QDir::Files);
    const struct {
        QString task;
        QStringList arguments;
        int exitCode;
        QString says;
    } cases[] = {
        {QString(), {QStringLiteral("Run.dov")}, 2, QStringLiteral("not a task of a job array")},
        {QStringLiteral("1"), {}, 2, QStringLiteral("usage: sbatch --array=1-N")},
        {QStringLiteral("1"),
         {QStringLiteral("Run.dov"), QStringLiteral("--seed"), QStringLiteral("5")},
         2,
         QStringLiteral("the task sets --seed itself")},
        {QStringLiteral("1"),
         {QStringLiteral("Run.dov"), QStringLiteral("--output=Other.dov")},
         2,
         QStringLiteral("the task sets --output itself")},
        {QStringLiteral("1"),
         {QStringLiteral("--list"), QStringLiteral("runs.txt"), QStringLiteral("--summary"), QStringLiteral("s.csv")},
         2,
         QStringLiteral("the task sets --summary itself")},
        {QStringLiteral("2"),
         {QStringLiteral("--list"), QStringLiteral("runs.txt")},
         2,
         QStringLiteral("line 2 of runs.txt names no run file")},
        {QStringLiteral("1"), {QStringLiteral("--list")}, 2, QStringLiteral("--list names no file")},
        {QStringLiteral("1"),
         {QStringLiteral("--list"), QStringLiteral("missing.txt")},
         1,
         QStringLiteral("cannot read the list of run files missing.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "task \"" << c.task.toStdString() << "\": " << c.arguments.join(u' ').toStdString());
        const auto [exitCode, output] = runAsTask(c.task, c.arguments);
        EXPECT_EQ(exitCode, c.exitCode) << output.toStdString();
        EXPECT_TRUE(output.contains(c.says)) << output.toStdString();
        EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), before);
    }
}
