/*
 * Runs a private one-node Slurm cluster as child processes of the tests and lets them submit jobs
 * and follow these to their end. The first call of get() makes a folder below /tmp with a munge
 * key and a slurm.conf, starts munged, slurmctld and slurmd in that order, and waits until sinfo
 * reports the node as idle. Later calls give the same cluster, or the same reason why there is
 * none. Client programs run through command(), and environment() makes the variables that point
 * them at this cluster. The destructor cancels the jobs left, stops the daemons in reverse order
 * and removes the folder.
 */
#include "slurmtest/SlurmCluster.h"

#include "Programs.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace slurmtest {

namespace {

const QString NodeName = QStringLiteral("qelnode");

// An empty result means that the program is not installed; get() relies on that for its check.
QString slurmProgram(const QString& name)
{
    return odbctest::detail::firstExisting({QStringLiteral("/usr/sbin/") + name, QStringLiteral("/usr/bin/") + name});
}

// Starts a daemon in the foreground with its output into pLog. It gets SIGTERM when the test
// process ends, however it ends, so that no daemon outlives a crashed test. 0 when it cannot be
// started.
pid_t startDaemon(const QString& program, const QStringList& arguments, const QString& log)
{
    // Everything the child needs is made before the fork: a process with threads may only make
    // async-signal-safe calls between fork and exec.
    std::vector<std::string> words{program.toStdString()};
    for (const QString& argument : arguments)
        words.push_back(argument.toStdString());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so words must not change between here and the
    // exec.
    for (std::string& word : words)
        argv.push_back(word.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const std::string logPath = log.toStdString();
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    // Only the parent returns here. A failed fork gives -1, which becomes 0, so that callers have
    // a single value for "not started".
    if (pid != 0)
        return pid < 0 ? 0 : pid;
    // A parent that ended between the fork and prctl would never trigger the signal; the child
    // then has another parent, which the comparison notices. Linux sends the signal when the
    // thread that forked ends, so the cluster has to be started from a thread that lives as long
    // as it is needed.
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent)
        ::_exit(127);
    // O_CLOEXEC closes these two descriptors at the exec. The copies that dup2 makes do not
    // inherit the flag, so the daemon keeps its standard streams.
    const int output = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (output < 0 || input < 0 || ::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(output, 2) < 0)
        ::_exit(127);
    // A process group of its own: a signal to the tests' group (a terminal's Ctrl+C) does not
    // stop the cluster under a test that still waits for it.
    (void)::setpgid(0, 0);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// waitpid gives 0 while the child runs and its pid once it has ended. The call that returns true
// also reaps the child, so a second call for the same pid gets -1 and returns false.
bool exited(pid_t pid)
{
    return ::waitpid(pid, nullptr, WNOHANG) == pid;
}

// Ends a daemon: SIGTERM, then SIGKILL when it has not ended within the limit.
void stopDaemon(pid_t pid)
{
    // kill() takes 0 and negative numbers as process groups, hence the first check. For a daemon
    // reaped earlier exited() is false, and the failing kill() ends the matter.
    if (pid <= 0 || exited(pid) || ::kill(pid, SIGTERM) != 0)
        return;
    // 300 rounds of 100 ms give the daemon about 30 s.
    for (int wait = 0; wait < 300; ++wait) {
        if (exited(pid))
            return;
        QThread::msleep(100);
    }
    (void)::kill(pid, SIGKILL);  // a daemon that ignores SIGTERM; waited for below
    (void)::waitpid(pid, nullptr, 0);
}

// The last 1500 bytes at most, which keeps failure messages short. A file that cannot be opened
// gives an empty text, which logs() leaves out.
QString tail(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll().right(1500)) : QString();
}

// The value of a field of a line of "scontrol --oneliner", "" when it has none.
QString field(const QString& line, const QString& name)
{
    // The name must stand at the start or after a space: in "ArrayJobId=7 JobId=8" the field JobId
    // gives 8, not 7. The name goes into the pattern unescaped, so it must hold no special
    // characters. A field without a value looks the same as a missing one.
    const QRegularExpression pattern(QStringLiteral("(?:^| )%1=(\\S*)").arg(name));
    const QRegularExpressionMatch match = pattern.match(line);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The node's processors as slurmd finds them ("slurmd -C"): CPUs=8 Boards=1 SocketsPerBoard=1 ...
bool nodeHardware(const QString& slurmd, QString* pLine, int* pCpus, QString* pWhy)
{
    QString output;
    if (!odbctest::detail::runProgram(slurmd, {QStringLiteral("-C")}, QString(), &output)) {
        *pWhy = QStringLiteral("slurmd -C failed: ") + output;
        return false;
    }
    // The fields are put together again as "CPUs=8 Boards=1 ..." because start() copies them into
    // the NodeName line of slurm.conf, where they must describe the machine as slurmd finds it.
    QStringList parts;
    for (const char* name : {"CPUs", "Boards", "SocketsPerBoard", "CoresPerSocket", "ThreadsPerCore"}) {
        // simplified() turns line breaks into single spaces; field() would otherwise miss a name
        // at the start of a later line.
        const QString value = field(output.simplified(), QString::fromLatin1(name));
        if (value.isEmpty()) {
            *pWhy = QStringLiteral("slurmd -C names no %1: %2").arg(QString::fromLatin1(name), output);
            return false;
        }
        parts << QString::fromLatin1(name) + u'=' + value;
    }
    *pCpus = field(output.simplified(), QStringLiteral("CPUs")).toInt();
    *pLine = parts.join(u' ');
    return true;
}

bool writeFile(const QString& path, const QByteArray& content, QFileDevice::Permissions permissions)
{
    // An existing file is replaced. A short write counts as a failure, as does a failure to set
    // the permissions.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size() &&
           file.setPermissions(permissions);
}

}  // namespace

bool SlurmCluster::Task::ended() const
{
    // The comparison is exact, so PENDING, RUNNING, COMPLETING and an empty state all count as not
    // ended.
    static const QStringList endStates{
        QStringLiteral("COMPLETED"), QStringLiteral("CANCELLED"), QStringLiteral("FAILED"),
        QStringLiteral("TIMEOUT"),   QStringLiteral("NODE_FAIL"), QStringLiteral("PREEMPTED"),
        QStringLiteral("BOOT_FAIL"), QStringLiteral("DEADLINE"),  QStringLiteral("OUT_OF_MEMORY")};
    return endStates.contains(state);
}

// Must be called as root. pWhy may be null and is written only when there is no cluster.
SlurmCluster* SlurmCluster::get(QString* pWhy)
{
    static QString why;
    // The initialiser runs once, even when several threads call at the same time, and a failure is
    // not tried again. As a static object the cluster is destroyed at the normal end of the
    // process, which stops its daemons.
    static std::unique_ptr<SlurmCluster> cluster = []() -> std::unique_ptr<SlurmCluster> {
        if (::getuid() != 0) {
            why = QStringLiteral("A private Slurm needs root (slurmd starts each job as the user who submitted it); "
                                 "the tests run as user %1.")
                      .arg(::getuid());
            return nullptr;
        }
        for (const char* name : {"munged", "slurmctld", "slurmd", "sbatch", "scontrol", "scancel", "sinfo"})
            if (slurmProgram(QString::fromLatin1(name)).isEmpty()) {
                why = QStringLiteral("Slurm and munge (slurm-wlm, munge) are not installed: scripts/setup-checks "
                                     "installs them.");
                return nullptr;
            }
        // munged wants every folder above its socket open to all, as /tmp is; the tests' own
        // temporary folder may be below a home folder of mode 0700.
        const QString folder = QDir(QStringLiteral("/tmp")).filePath(QStringLiteral("qelslurm-%1").arg(::getpid()));
        // An earlier process with the same pid may have left its folder behind.
        QDir(folder).removeRecursively();
        auto started = std::unique_ptr<SlurmCluster>(new SlurmCluster(folder));
        // On failure the destructor of started stops the daemons that already run and removes the
        // folder. The reason survives, because start() has copied the logs into it by then.
        if (!started->start(&why))
            return nullptr;
        return started;
    }();
    if (cluster == nullptr && pWhy != nullptr)
        *pWhy = why;
    return cluster.get();
}

SlurmCluster::SlurmCluster(QString pFolder) : folder_(std::move(pFolder)) {}

bool SlurmCluster::start(QString* pWhy)
{
    // This is mode 0755.
    const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther;
    // The empty name stands for the folder itself. The permissions are set explicitly because the
    // umask limits those that mkpath gives.
    for (const char* sub : {"", "munge", "state", "spool"}) {
        const QString path = folder_ + u'/' + QString::fromLatin1(sub);
        if (!QDir().mkpath(path) || !QFile::setPermissions(path, open)) {
            *pWhy = QStringLiteral("Cannot make the folder %1 for a private Slurm.").arg(path);
            return false;
        }
    }
    const QString munge = folder_ + QStringLiteral("/munge");
    QFile random(QStringLiteral("/dev/urandom"));
    // A file that does not open or gives fewer bytes fails the size check below.
    const QByteArray key = random.open(QIODevice::ReadOnly) ? random.read(1024) : QByteArray();
    if (key.size() != 1024 ||
        !writeFile(munge + QStringLiteral("/key"), key, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *pWhy = QStringLiteral("Cannot write a munge key.");
        return false;
    }
    QString hardware;
    if (!nodeHardware(slurmProgram(QStringLiteral("slurmd")), &hardware, &cpus_, pWhy))
        return false;
    // The two ports are asked for separately and may turn out the same, so they are compared as
    // well.
    const int controllerPort = odbctest::detail::freePort();
    const int nodePort = odbctest::detail::freePort();
    if (controllerPort == 0 || nodePort == 0 || controllerPort == nodePort) {
        *pWhy = QStringLiteral("No free TCP ports for a private Slurm.");
        return false;
    }
    // KillWait: the time between a job's SIGTERM and its SIGKILL, generous for a loaded machine.
    // MinJobAge: ended jobs stay known to scontrol while the tests look at them.
    const QString configuration =
        QStringLiteral("ClusterName=qeltest\n"
                       "SlurmctldHost=localhost(127.0.0.1)\n"
                       "SlurmctldPort=%1\nSlurmdPort=%2\n"
                       "SlurmUser=root\nSlurmdUser=root\n"
                       "AuthType=auth/munge\nCredType=cred/munge\nAuthInfo=socket=%3/socket\n"
                       "StateSaveLocation=%4/state\nSlurmdSpoolDir=%4/spool\n"
                       "SlurmctldPidFile=%4/slurmctld.pid\nSlurmdPidFile=%4/slurmd.pid\n"
                       "SlurmctldLogFile=%4/slurmctld.log\nSlurmdLogFile=%4/slurmd.log\n"
                       "ProctrackType=proctrack/linuxproc\nTaskPlugin=task/affinity\n"
                       "SelectType=select/cons_tres\nSelectTypeParameters=CR_Core\n"
                       "SchedulerType=sched/backfill\nMpiDefault=none\nMailProg=/bin/true\n"
                       "JobAcctGatherType=jobacct_gather/none\nAccountingStorageType=accounting_storage/none\n"
                       "JobCompType=jobcomp/none\nReturnToService=2\nKillWait=120\nMinJobAge=3600\n"
                       "NodeName=%5 NodeAddr=127.0.0.1 NodeHostname=localhost %6 State=UNKNOWN\n"
                       "PartitionName=qel Nodes=%5 Default=YES MaxTime=INFINITE State=UP\n")
            .arg(controllerPort)
            .arg(nodePort)
            .arg(munge, folder_, NodeName, hardware);
    const QString configurationFile = folder_ + QStringLiteral("/slurm.conf");
    if (!writeFile(configurationFile, configuration.toUtf8(),
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther)) {
        *pWhy = QStringLiteral("Cannot write slurm.conf.");
        return false;
    }

    // Each started daemon is recorded at once, so the destructor stops it even when a later step
    // of start() fails. The order of daemons_ is the order of starting, which the destructor
    // reverses. The output goes to "<name>.out", where logs() looks for it.
    const auto startOne = [&](const QString& name, const QStringList& arguments) {
        const pid_t pid = startDaemon(slurmProgram(name), arguments, folder_ + u'/' + name + QStringLiteral(".out"));
        if (pid != 0)
            daemons_.push_back(pid);
        return pid;
    };
    // munged comes first because slurmctld and slurmd authenticate through its socket, named by
    // AuthInfo in slurm.conf.
    const pid_t mungePid =
        startOne(QStringLiteral("munged"),
                 {QStringLiteral("--foreground"), QStringLiteral("--key-file=") + munge + QStringLiteral("/key"),
                  QStringLiteral("--socket=") + munge + QStringLiteral("/socket"),
                  QStringLiteral("--pid-file=") + munge + QStringLiteral("/pid"),
                  QStringLiteral("--log-file=") + munge + QStringLiteral("/log"),
                  QStringLiteral("--seed-file=") + munge + QStringLiteral("/seed")});
    // Waits up to 60 s (600 rounds of 100 ms) for the socket. A munged that could not be started
    // skips the loop and one that ends leaves it; the check after the loop then reports both.
    for (int wait = 0; wait < 600 && mungePid != 0 && !QFile::exists(munge + QStringLiteral("/socket")); ++wait) {
        if (exited(mungePid))
            break;
        QThread::msleep(100);
    }
    if (!QFile::exists(munge + QStringLiteral("/socket"))) {
        *pWhy = QStringLiteral("munged did not start: ") + logs();
        return false;
    }
    // -D keeps the daemons in the foreground, so the pid from the fork stays theirs and can be
    // waited for and signalled. slurmd also gets -N, since the node's name is not the host's name.
    const QStringList withConfiguration{QStringLiteral("-D"), QStringLiteral("-f"), configurationFile};
    if (startOne(QStringLiteral("slurmctld"), withConfiguration) == 0 ||
        startOne(QStringLiteral("slurmd"), withConfiguration + QStringList{QStringLiteral("-N"), NodeName}) == 0) {
        *pWhy = QStringLiteral("The Slurm daemons could not be started.");
        return false;
    }
    // Ready once the node takes jobs.
    QString state;
    // 1200 rounds of 100 ms make the 120 s of the message below; the time that sinfo itself takes
    // comes on top.
    for (int wait = 0; wait < 1200; ++wait) {
        if (nodeIdle(&state)) {
            // Tells the destructor that the controller answers and can be asked for leftover jobs.
            ready_ = true;
            return true;
        }
        // A daemon that ends early is reported at once, with its logs, instead of after the whole
        // wait.
        for (const pid_t pid : daemons_)
            if (exited(pid)) {
                *pWhy = QStringLiteral("A daemon of the private Slurm ended: ") + logs();
                return false;
            }
        QThread::msleep(100);
    }
    *pWhy = QStringLiteral("The node of the private Slurm is not idle after 120 s (%1): ").arg(state) + logs();
    return false;
}

bool SlurmCluster::nodeIdle(QString* pState) const
{
    QString output;
    // sinfo fails while the controller is still coming up; that counts as not idle yet, and its
    // output is kept as the state for the timeout message.
    if (!command(QStringLiteral("sinfo"),
                 {QStringLiteral("-h"), QStringLiteral("-n"), NodeName, QStringLiteral("-o"), QStringLiteral("%t")},
                 &output)) {
        *pState = output.trimmed();
        return false;
    }
    *pState = output.trimmed();
    // sinfo adds a mark to the state of a node that does not respond, as in "idle*", so only the
    // exact word counts.
    return *pState == QStringLiteral("idle");
}

SlurmCluster::~SlurmCluster()
{
    // Jobs left by a test first, while the daemons still run them; then the daemons, the last
    // started first.
    QString jobs;
    // Without a ready cluster there is nobody to ask, and no test has submitted anything.
    if (ready_ &&
        command(QStringLiteral("squeue"), {QStringLiteral("-h"), QStringLiteral("-o"), QStringLiteral("%A")}, &jobs) &&
        !jobs.trimmed().isEmpty()) {
        command(QStringLiteral("scancel"), jobs.split(u'\n', Qt::SkipEmptyParts), nullptr);
        // 1500 rounds of 100 ms are 150 s, more than the KillWait of 120 s in slurm.conf. A job
        // that ignores SIGTERM thus gets its SIGKILL while slurmd still runs.
        for (int wait = 0; wait < 1500; ++wait) {
            if (!command(QStringLiteral("squeue"), {QStringLiteral("-h")}, &jobs) || jobs.trimmed().isEmpty())
                break;
            QThread::msleep(100);
        }
    }
    for (auto daemon = daemons_.rbegin(); daemon != daemons_.rend(); ++daemon)
        stopDaemon(*daemon);
    // Last, because the daemons write their logs and state here until they end.
    QDir(folder_).removeRecursively();
}

QProcessEnvironment SlurmCluster::environment(QProcessEnvironment pBase) const
{
    // Such variables, set for instance when the tests run inside a job of another Slurm, would
    // change what the client programs do. keys() returns a list of its own, so removing entries
    // does not disturb the loop.
    for (const QString& name : pBase.keys())
        if (name.startsWith(QStringLiteral("SLURM_")) || name.startsWith(QStringLiteral("SBATCH_")) ||
            name.startsWith(QStringLiteral("SQUEUE_")) || name.startsWith(QStringLiteral("SINFO_")) ||
            name.startsWith(QStringLiteral("SCONTROL_")) || name.startsWith(QStringLiteral("SCANCEL_")))
            pBase.remove(name);
    // Must follow the loop, which would remove SLURM_CONF by its prefix.
    pBase.insert(QStringLiteral("SLURM_CONF"), folder_ + QStringLiteral("/slurm.conf"));
    return pBase;
}

bool SlurmCluster::command(const QString& pName, const QStringList& pArguments, QString* pOutput,
                           const QProcessEnvironment& pEnvironment) const
{
    return odbctest::detail::runProgram(slurmProgram(pName), pArguments, QString(), pOutput, pEnvironment);
}

QString SlurmCluster::submit(const QStringList& pArguments, const QProcessEnvironment& pEnvironment,
                             QString* pOutput) const
{
    QString output;
    // The option goes before the caller's arguments, because sbatch passes whatever follows the
    // script's name on to the script.
    const bool submitted = command(QStringLiteral("sbatch"), QStringList{QStringLiteral("--parsable")} + pArguments,
                                   &output, pEnvironment);
    // Filled on failure too, so that the caller can show what sbatch said.
    if (pOutput != nullptr)
        *pOutput = output;
    // "--parsable" prints the job's id, then ";cluster" on a cluster with others.
    const QRegularExpressionMatch id =
        QRegularExpression(QStringLiteral("^(\\d+)(;\\S*)?$"), QRegularExpression::MultilineOption).match(output);
    // The pattern looks at each line, so a warning printed around the id does no harm: "42;other"
    // gives "42". A failed sbatch gives an empty id whatever it printed.
    return submitted && id.hasMatch() ? id.captured(1) : QString();
}

std::vector<SlurmCluster::Task> SlurmCluster::tasks(const QString& pJob) const
{
    std::vector<Task> found;
    QString output;
    if (!command(QStringLiteral("scontrol"),
                 {QStringLiteral("--oneliner"), QStringLiteral("show"), QStringLiteral("job"), pJob}, &output))
        return found;
    // Each line is one record. An array has a record for each task, but Slurm may show its pending
    // tasks together in one.
    for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts)) {
        Task task;
        task.arrayTask = field(line, QStringLiteral("ArrayTaskId"));
        // A job that is no array has no ArrayTaskId and goes by its job id.
        if (task.arrayTask.isEmpty())
            task.arrayTask = field(line, QStringLiteral("JobId"));
        task.state = field(line, QStringLiteral("JobState"));
        // "ExitCode=0:15" gives exit code 0 and signal 15. value() returns an empty string for a
        // missing part, which toInt() turns into 0.
        const QStringList exit = field(line, QStringLiteral("ExitCode")).split(u':');
        task.exitCode = exit.value(0).toInt();
        task.signal = exit.value(1).toInt();
        if (!task.state.isEmpty())
            found.push_back(task);
    }
    return found;
}

std::vector<SlurmCluster::Task> SlurmCluster::waitForEnd(const QString& pJob, int pCount,
                                                         std::chrono::seconds pLimit) const
{
    const auto deadline = std::chrono::steady_clock::now() + pLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        std::vector<Task> now = tasks(pJob);
        // The count matters as much as the states: while pending array tasks share a record, or
        // when scontrol fails, there are fewer records than tasks.
        const bool allEnded = static_cast<int>(now.size()) == pCount &&
                              std::all_of(now.begin(), now.end(), [](const Task& pTask) { return pTask.ended(); });
        if (allEnded)
            return now;
        QThread::msleep(250);
    }
    // Empty means that the limit passed, even if some tasks had ended. A limit of zero returns
    // here without asking Slurm.
    return {};
}

QString SlurmCluster::logs() const
{
    QString text;
    for (const char* log : {"munge/log", "munged.out", "slurmctld.log", "slurmctld.out", "slurmd.log", "slurmd.out"}) {
        const QString content = tail(folder_ + u'/' + QString::fromLatin1(log)).trimmed();
        if (!content.isEmpty())
            text += QStringLiteral("\n--- %1:\n").arg(QString::fromLatin1(log)) + content;
    }
    return text;
}

}  // namespace slurmtest
