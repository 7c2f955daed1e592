// A save killed after it wrote pages leaves a journal behind; the read-only readers of the run file
// still read it, as it was before that save.
#include "TestRunFile.h"

#include "runreaders/RunFileConnections.h"
#include "runreaders/RunSettingsReader.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

extern char** environ;

namespace {

using InterruptedSaveTest = TestRunFile;

// Starts the saver on `path` and returns once its first save is done, or -1 when it did not start
// or did not save within a minute.
pid_t StartSaver(const QByteArray& path, const QString& output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray outputPath = QFile::encodeName(output);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char* arguments[] = {const_cast<char*>(RUNFILE_SAVER_PATH), const_cast<char*>(path.constData()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, RUNFILE_SAVER_PATH, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    QFile started(output);
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (started.size() == 0) {
        if (std::chrono::steady_clock::now() > end) {
            (void)kill(pid, SIGKILL);  // the test fails on -1 whatever the kill gives
            (void)waitpid(pid, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pid;
}

TEST_F(InterruptedSaveTest, EveryKilledSaveLeavesAFileTheReadersReadAsBeforeOrAfterIt)
{
    db->execute(
        "INSERT INTO RunParameters (namespace, element, elemtype, valtype, intvalue, floatvalue, longtextvalue) "
        "VALUES ('run', 'Save', 3, 3, 0, -1, '--')");
    db->execute("CREATE TABLE Filler (save INTEGER, bytes BLOB)");
    db.reset();
    const QByteArray runPath = QFile::encodeName(path);

    constexpr std::uint32_t Seed = 20240611u;
    std::mt19937 random(Seed);
    int hot = 0;
    for (int trial = 0; trial < 30; ++trial) {
        SCOPED_TRACE(::testing::Message() << "seed " << Seed << ", trial " << trial);
        const pid_t saver = StartSaver(runPath, dir.filePath("saver.out"));
        ASSERT_GT(saver, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 60));
        ASSERT_EQ(kill(saver, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(saver, &status, 0), saver);
        ASSERT_TRUE(WIFSIGNALED(status));
        if (QFile(path + "-journal").size() > 0)
            ++hot;

        // The readers as the engine uses them: one read-only connection for settings and data.
        platform::RunFileConnections files;
        platform::Database* reader = nullptr;
        ASSERT_NO_THROW(reader = &files.open(path));
        platform::RunSettingsReader settings;
        settings.Open(*reader);
        const int32_t save = settings.GetLong("run", "Save");
        EXPECT_GE(save, 1);
        const platform::Recordset filler = reader->query("SELECT count(*), min(save), max(save) FROM Filler");
        EXPECT_EQ(filler.value(0, 0).toInt(), 400);
        EXPECT_EQ(filler.value(0, 1).toInt(), save);
        EXPECT_EQ(filler.value(0, 2).toInt(), save);
    }
    EXPECT_GT(hot, 0) << "no save was killed while it wrote";
}

}  // namespace
