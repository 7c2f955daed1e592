// Run files from other people, made hostile: each is evolved by a child process that loads the
// plain library as a host would. Whatever the file holds, the call answers within seconds and
// modest memory, the process survives, and the file is left byte for byte as it was.
#include "EvolveFF/EngineApi.h"
#include "RunFileFixture.h"

#include "platform/Database.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <functional>
#include <optional>
#include <vector>

extern char** environ;

using namespace enginetest;

namespace {

constexpr const char* Samples = "SELECT d0, d1, y FROM TrainingSet000000";

// Bounds of one child's call. The sanitizer build keeps freed memory in quarantine and maps
// shadow memory, so its bound only tells a runaway allocation from the sanitizer's own share.
#if defined(__SANITIZE_ADDRESS__)
constexpr long PeakMemoryBoundKb = 1024 * 1024;
#else
constexpr long PeakMemoryBoundKb = 200 * 1024;
#endif
constexpr double CpuSecondsBound = 10.0;
constexpr qint64 WallMillisecondsBound = 60000;  // the children share the cores; only a hang passes this

// A searchable table whose only node, its root, says it stands 2^31 - 1 levels high: a search
// of it crashes the database library's full-text module.
void AddCorruptFullTextTable(platform::Database& db)
{
    db.execute("CREATE VIRTUAL TABLE ft USING fts3(body);"
               "INSERT INTO ft VALUES ('alpha beta gamma'); INSERT INTO ft VALUES ('alpha delta');"
               "INSERT INTO ft VALUES ('beta alpha epsilon')");
    QByteArray root = db.scalar("SELECT root FROM ft_segdir").toByteArray();
    root.replace(0, 1, QByteArray::fromHex("ffffffff07"));
    db.execute("UPDATE ft_segdir SET root = ?", {root});
}

struct HostileCase {
    const char* name;
    QString storedQuery;
    std::function<void(platform::Database&)> setup;  // more for the file, when given
    int32_t expected;
};

std::vector<HostileCase> HostileCases()
{
    const QString endless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) ";
    const QString fullText = QString(Samples) + " WHERE \"row\" IN (SELECT docid FROM ft WHERE ft MATCH 'alpha*')";
    return {
        {"endless recursive query", endless + "SELECT x, x, x FROM c WHERE x < 0", {}, EngineResult::SamplesNotRead},
        {"endless recursive query, sorted",
         endless + "SELECT x, x, x FROM c ORDER BY x DESC",
         {},
         EngineResult::SamplesNotRead},
        {"a billion rows",
         "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 1000000000) "
         "SELECT x, 2 * x, 3 * x FROM c",
         {},
         EngineResult::Done},
        {"a huge string",
         "SELECT d0, d1, y || hex(zeroblob(100000000)) FROM TrainingSet000000",
         {},
         EngineResult::SamplesNotRead},
        {"deep nesting",
         "SELECT " + QString(20000, '(') + "d0" + QString(20000, ')') + ", d1, y FROM TrainingSet000000",
         {},
         EngineResult::SamplesNotRead},
        {"attach", "ATTACH DATABASE 'attached.dov' AS other", {}, EngineResult::SamplesNotRead},
        {"pragma", "PRAGMA writable_schema = ON", {}, EngineResult::SamplesNotRead},
        {"load_extension",
         "SELECT load_extension('libm.so.6'), d1, y FROM TrainingSet000000",
         {},
         EngineResult::SamplesNotRead},
        {"fts3_tokenizer",
         "SELECT fts3_tokenizer('simple'), d1, y FROM TrainingSet000000",
         {},
         EngineResult::SamplesNotRead},
        {"corrupt full-text node", fullText, AddCorruptFullTextTable, EngineResult::SamplesNotRead},
        {"settings behind the corrupt full-text node", QString(Samples),
         [](platform::Database& db) {
             AddCorruptFullTextTable(db);
             db.execute("ALTER TABLE RunParameters RENAME TO Stored;"
                        "CREATE VIEW RunParameters AS SELECT * FROM Stored "
                        "WHERE rowid NOT IN (SELECT docid FROM ft WHERE ft MATCH 'alpha*')");
         },
         EngineResult::SettingsNotRead},
        {"two million samples claimed, ten held", QString(Samples),
         [](platform::Database& db) {
             db.execute(
                 "UPDATE RunParameters SET intvalue = 2000000 WHERE namespace = 'data' AND element = 'train_Samples'");
         },
         EngineResult::SamplesNotRead},
        {"writing query", "WITH s AS (SELECT 1) DELETE FROM TrainingSet000000", {}, EngineResult::SamplesNotRead},
        {"two statements", QString(Samples) + "; DELETE FROM TrainingSet000000", {}, EngineResult::SamplesNotRead},
        {"trailing line comment", QString(Samples) + " ORDER BY \"row\"; -- note", {}, EngineResult::Done},
        {"trailing block comment", QString(Samples) + " ORDER BY \"row\"; /* note */ ", {}, EngineResult::Done},
    };
}

// One engine_call child: its answer (result code, then peak memory), time and end.
struct ChildCall {
    pid_t pid = -1;
    QString output;
    QElapsedTimer timer;
};

std::optional<ChildCall> Spawn(const QByteArray& library, const QByteArray& run, const QString& output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray outputPath = QFile::encodeName(output);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ChildCall call;
    call.output = output;
    char* arguments[] = {const_cast<char*>(ENGINE_CALL_PATH), const_cast<char*>(library.constData()),
                         const_cast<char*>(run.constData()), nullptr};
    call.timer.start();
    const int spawned = posix_spawn(&call.pid, ENGINE_CALL_PATH, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return std::nullopt;
    return call;
}

QByteArray Hash(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

TEST(HostileRunFileLibraryTest, EveryFileGetsItsAnswerSoonWithinModestMemoryAndStaysAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<HostileCase> cases = HostileCases();
    std::vector<QString> files;
    std::vector<QByteArray> hashes;
    std::vector<ChildCall> calls;
    for (size_t i = 0; i < cases.size(); ++i) {
        RunFileFixture fixture;
        fixture.setQuery(1, cases[i].storedQuery);
        const QString path = fixture.write(dir.filePath(QString("hostile%1.dov").arg(i)));
        if (cases[i].setup) {
            platform::Database db = platform::Database::openRunFile(path);
            cases[i].setup(db);
        }
        files.push_back(path);
        hashes.push_back(Hash(path));
        const std::optional<ChildCall> call =
            Spawn(OSTREL_PATH, path.toUtf8(), dir.filePath(QString("answer%1").arg(i)));
        ASSERT_TRUE(call) << cases[i].name;
        calls.push_back(*call);
    }
    // The children run side by side; each is waited for in turn.
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        int status = 0;
        rusage usage{};
        ASSERT_EQ(wait4(calls[i].pid, &status, 0, &usage), calls[i].pid);
        const qint64 elapsed = calls[i].timer.elapsed();
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        QFile answer(calls[i].output);
        ASSERT_TRUE(answer.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = answer.readAll().trimmed().split('\n');
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0].toInt(), cases[i].expected);
        const long peakKb = lines[1].toLong();
        EXPECT_GT(peakKb, 0);
        EXPECT_LT(peakKb, PeakMemoryBoundKb);
        const double cpuSeconds =
            usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        EXPECT_LT(cpuSeconds, CpuSecondsBound);
        EXPECT_LT(elapsed, WallMillisecondsBound);
        EXPECT_EQ(Hash(files[i]), hashes[i]);
    }
    EXPECT_FALSE(QFile::exists("attached.dov"));  // relative to the children's working folder
}

}  // namespace
