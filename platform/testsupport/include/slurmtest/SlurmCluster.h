#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <vector>

#include <sys/types.h>

namespace slurmtest {

// A private one-node Slurm of the test process in a temporary folder, started on first use and
// stopped when the process ends: munged with a key and a socket of its own, slurmctld and slurmd
// (run in the foreground, ended with the process however it ends) on ports of their own, no
// systemd. The node has the machine's cores; each job gets cores of its own (select/cons_tres by
// core, task/affinity), its processes tracked without control groups (proctrack/linuxproc). Only
// root may start it: slurmd starts each job as the user who submitted it.
class SlurmCluster {
public:
    // A task of a job as the controller last saw it.
    struct Task {
        QString arrayTask;  // the task's index; a range ("2-4") for tasks not started yet
        QString state;      // "PENDING", "RUNNING", "COMPLETED", "CANCELLED", "FAILED", ...
        int exitCode = 0;   // the batch script's exit code
        int signal = 0;     // the signal that ended it, 0 for none
        bool ended() const;
    };

    // The cluster; nullptr with the reason in *pWhy when it cannot be had.
    static SlurmCluster* get(QString* pWhy = nullptr);
    ~SlurmCluster();
    SlurmCluster(const SlurmCluster&) = delete;
    SlurmCluster& operator=(const SlurmCluster&) = delete;

    // The node's processors.
    int cpus() const { return cpus_; }

    // The environment of the cluster's commands and jobs: pBase with the cluster's configuration,
    // without the Slurm variables of a job that the tests themselves may run in.
    QProcessEnvironment environment(QProcessEnvironment pBase = QProcessEnvironment::systemEnvironment()) const;

    // Runs one of the cluster's commands (sbatch, squeue, scontrol, scancel, sinfo); false with
    // its output in *pOutput.
    bool command(const QString& pName, const QStringList& pArguments, QString* pOutput,
                 const QProcessEnvironment& pEnvironment) const;
    bool command(const QString& pName, const QStringList& pArguments, QString* pOutput) const
    {
        return command(pName, pArguments, pOutput, environment());
    }

    // Submits a batch job with sbatch's arguments, its job's environment pEnvironment (from
    // environment()); the job's id, else "" with sbatch's words in *pOutput.
    QString submit(const QStringList& pArguments, const QProcessEnvironment& pEnvironment, QString* pOutput) const;

    // The tasks of a job; empty when the controller does not know it.
    std::vector<Task> tasks(const QString& pJob) const;

    // Waits until pCount tasks of the job have ended and none waits; the tasks, else empty at
    // the limit.
    std::vector<Task> waitForEnd(const QString& pJob, int pCount, std::chrono::seconds pLimit) const;

    // The ends of the daemons' logs, for a failure's message.
    QString logs() const;

private:
    explicit SlurmCluster(QString pFolder);
    bool start(QString* pWhy);
    bool nodeIdle(QString* pState) const;

    QString folder_;
    int cpus_ = 0;
    bool ready_ = false;
    std::vector<pid_t> daemons_;
};

// Skips the calling test, saying why, when no private Slurm can be had.
#define SLURM_CLUSTER_OR_SKIP(name)                                                                                    \
    QString name##Why;                                                                                                 \
    slurmtest::SlurmCluster* name = slurmtest::SlurmCluster::get(&name##Why);                                          \
    if (name == nullptr)                                                                                               \
    GTEST_SKIP() << name##Why.toStdString()

}  // namespace slurmtest
