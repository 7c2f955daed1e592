#include "testruns/SmallRun.h"

#include "objectmodel/Run.h"
#include "platform/Database.h"
#include "platform/WorkFileLock.h"
#include "shell/core/RunFiles.h"
#include "utilities/FileShared.h"

#include "TestText.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {

// The run name stored in a run file; throws when the file does not open as a run file.
QString storedName(const QString& path)
{
    platform::Database db = platform::Database::openRunFile(path);
    EXPECT_EQ(db.scalar("PRAGMA quick_check").toString(), "ok") << path.toStdString();
    return db
        .scalar("SELECT longtextvalue FROM RunParameters WHERE namespace = ? AND element = ?",
                {QStringLiteral("run_gen"), QStringLiteral("RunName")})
        .toString();
}

}  // namespace

// A save killed at any moment leaves the user's file whole: the old run or a new one. Children
// run in rounds side by side, each saving over a file of its own; every open of a run file costs
// a key derivation, which sets the pace.
TEST(SaveKillTest, ATargetSurvivesASaveKilledAtAnyPoint)
{
    constexpr int kRounds = 3;
    constexpr int kChildren = 8;
    QTemporaryDir dir;
    const QString source = dir.filePath("source.dov");
    testruns::createSmallRun(source)->Dispose(true);

    constexpr std::uint32_t kSeed = 21;
    std::mt19937 random(kSeed);
    // One plain save and one compacted save take about this long.
    std::uniform_int_distribution<int> delay(0, 900);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(::testing::Message() << "seed " << kSeed << ", round " << round);
        // The children's temporary folders would outlive them: they use one of ours.
        QTemporaryDir childTemp;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", childTemp.path());
        std::vector<std::unique_ptr<QProcess>> children;
        QStringList targets;
        for (int c = 0; c < kChildren; ++c) {
            targets.append(dir.filePath(QStringLiteral("target%1.dov").arg(c)));
            QFile::remove(targets.last());
            ASSERT_TRUE(QFile::copy(source, targets.last()));
            children.push_back(std::make_unique<QProcess>());
            children.back()->setProcessEnvironment(environment);
            children.back()->start(SAVE_CHILD, {source, targets.last()});
        }
        std::vector<int> killAt;
        for (int c = 0; c < kChildren; ++c) {
            ASSERT_TRUE(children[c]->waitForReadyRead(20000)) << "a child did not start";
            killAt.push_back(delay(random));
        }
        std::vector<int> order(kChildren);
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return killAt[a] < killAt[b]; });
        int waited = 0;
        for (int c : order) {
            QThread::msleep(static_cast<unsigned long>(killAt[c] - waited));
            waited = killAt[c];
            children[c]->kill();
        }
        for (int c = 0; c < kChildren; ++c) {
            children[c]->waitForFinished(20000);
            QString name;
            ASSERT_NO_THROW(name = storedName(targets[c])) << "child " << c;
            EXPECT_TRUE(name == "sum of two" || QRegularExpression("^v[0-9]+$").match(name).hasMatch())
                << name.toStdString();
        }
    }
}

namespace {

// The files beside the user's run file that a save writes and a killed save leaves behind.
QStringList saveLeftovers(const QDir& folder)
{
    return folder.entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
}

}  // namespace

// Saves killed at random moments leave work files beside the run; opening and saving the run
// removes them, all but the one a live process holds, and the run reads back.
TEST(SaveKillTest, OpenAndSaveRemoveTheLeftoversOfKilledSavesOnly)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const QString target = dir.filePath("run.dov");
    testruns::createSmallRun(target)->Dispose(true);

    QTemporaryDir childTemp;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", childTemp.path());
    constexpr std::uint32_t kSeed = 49;
    SCOPED_TRACE(::testing::Message() << "seed " << kSeed);
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> delay(0, 900);
    for (int kill = 0; kill < 40 && saveLeftovers(folder).isEmpty(); ++kill) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(SAVE_CHILD, {target, target});
        ASSERT_TRUE(child.waitForReadyRead(20000)) << "the child did not start";
        QThread::msleep(static_cast<unsigned long>(delay(random)));
        child.kill();
        child.waitForFinished(20000);
    }
    ASSERT_FALSE(saveLeftovers(folder).isEmpty()) << "no save was killed halfway";

    // A save of another live instance, in the middle of its compaction.
    const QString live = dir.filePath(".run.dov.0123456789abcdef0123456789abcdef.tmp");
    QFile liveFile(live);
    ASSERT_TRUE(liveFile.open(QIODevice::WriteOnly));
    liveFile.close();
    QFile(live + "-journal").open(QIODevice::WriteOnly);
    const platform::WorkFileLock liveLock(live);
    ASSERT_TRUE(liveLock.held());

    const std::shared_ptr<::Run> run = shell::OpenRunFile(FileShared(), target);
    EXPECT_EQ(saveLeftovers(folder),
              QStringList({QFileInfo(live).fileName(), QFileInfo(live).fileName() + "-journal"}));
    run->SetName("after the kills");
    ASSERT_TRUE(shell::SavePersistable(run.get(), run->Path(), 6));
    shell::SaveRunFile(*run, run->Path(), target, true);
    run->Dispose(true);
    EXPECT_EQ(saveLeftovers(folder).size(), 2);
    EXPECT_EQ(storedName(target), "after the kills");
}

// Two programs save over one file at the same time, again and again: each save writes a copy of
// its own, none fails for the other's, and the file is always one of the saved states.
TEST(SaveKillTest, OverlappingSavesOfOneFileUseCopiesOfTheirOwn)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source.dov");
    testruns::createSmallRun(source)->Dispose(true);
    const QString target = dir.filePath("shared.dov");
    ASSERT_TRUE(QFile::copy(source, target));
    QTemporaryDir childTemp;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", childTemp.path());
    std::vector<std::unique_ptr<QProcess>> children;
    for (int c = 0; c < 2; ++c) {
        children.push_back(std::make_unique<QProcess>());
        children.back()->setProcessEnvironment(environment);
        children.back()->start(SAVE_CHILD, {source, target});
    }
    for (auto& child : children)
        ASSERT_TRUE(child->waitForReadyRead(20000)) << "a child did not start";
    // Each child saves at least twice while the other saves too; a loaded machine only slows them.
    std::vector<QByteArray> output(children.size());
    QDeadlineTimer deadline(60000);
    for (std::size_t c = 0; c < children.size(); ++c) {
        while (output[c].count("saved") < 2 && children[c]->state() == QProcess::Running && !deadline.hasExpired()) {
            children[c]->waitForReadyRead(200);
            output[c] += children[c]->readAllStandardOutput();
        }
    }
    for (std::size_t c = 0; c < children.size(); ++c) {
        QProcess& child = *children[c];
        EXPECT_EQ(child.state(), QProcess::Running) << "a save failed: " << child.readAllStandardError().toStdString();
        child.kill();
        child.waitForFinished(20000);
        output[c] += child.readAllStandardOutput();
        EXPECT_GE(output[c].count("saved"), 2);
    }
    EXPECT_TRUE(QRegularExpression("^v[0-9]+$").match(storedName(target)).hasMatch());
}
