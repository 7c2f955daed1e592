// Cancel pressed at any moment of the wait window's reads that hand over a result (the connect
// test, the table list, the field list with its record count), on every server: each read either
// gives its whole result or ends as cancelled, never a part of it and never a failure; a second
// Cancel lets the read go.
#include "wizardshared/DatabaseFunctions.h"
#include "wizardshared/ExportWait.h"

#include "DriverCases.h"

#include "odbctest/TestSources.h"
#include "odbctest/Threads.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QProgressDialog>
#include <QWidget>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iostream>
#include <limits>
#include <random>
#include <thread>

using namespace wizardshared;
using platform::odbc::Interrupt;

namespace {

// A read's result as text, compared whole with that of an uncancelled read.
using Read = std::function<QString(const std::shared_ptr<Interrupt>&)>;

struct SoakRead {
    const char* name;
    Read read;
};

QString tableText(const TableList& pList)
{
    QStringList names;
    for (const platform::odbc::TableName& table : pList.tables)
        names << table.name;
    return QStringLiteral("%1 %2 %3").arg(pList.ok).arg(names.join(','), pList.message);
}

// Presses the wait window's Cancel from another thread after pDelay, as the user's click arrives:
// queued to the window's thread.
void pressCancelAfter(QProgressDialog& pDialog, std::chrono::microseconds pDelay)
{
    std::this_thread::sleep_for(pDelay);
    auto* button = pDialog.findChild<QAbstractButton*>();
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

class ReadCancelSoak : public ::testing::TestWithParam<std::string> {};

}  // namespace

// For some seconds per server (at most 400 reads), the reads take turns, each cancelled before it started or a random
// time into it (up to a little after its end, as long as it took uncancelled), every fourth with a
// second Cancel right after the first.
TEST_P(ReadCancelSoak, GivesTheWholeResultOrNone)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    const odbctest::EarlierCallThreads earlier;
    constexpr int Rows = 20000;
    QString error;
    ASSERT_TRUE(source->reset(source->numberTable("n", Rows), &error)) << error.toStdString();
    const QString connection = source->connectionString();
    const DatabasePage page{source->dataSource(), DriverOdbc, {}, source->user(), source->password()};
    const TableList tables = LoadTableList(connection);
    ASSERT_TRUE(tables.ok) << tables.message.toStdString();
    const auto table = std::find_if(tables.tables.begin(), tables.tables.end(),
                                    [](const platform::odbc::TableName& pTable) { return pTable.name == "n"; });
    ASSERT_NE(table, tables.tables.end());
    const std::array<SoakRead, 3> reads{
        SoakRead{"connect",
                 [page](const std::shared_ptr<Interrupt>& pInterrupt) {
                     const ConnectionTest test = TestConnection(page, pInterrupt);
                     return QStringLiteral("%1 %2").arg(test.ok).arg(test.message);
                 }},
        SoakRead{"table list",
                 [connection](const std::shared_ptr<Interrupt>& pInterrupt) {
                     return tableText(LoadTableList(connection, SecureDatabasesMessage, pInterrupt));
                 }},
        SoakRead{"field list",
                 [connection, name = *table](const std::shared_ptr<Interrupt>& pInterrupt) {
                     const FieldList fields = LoadFieldList(connection, name, pInterrupt);
                     return QStringLiteral("%1 %2").arg(fields.fields.join(',')).arg(fields.recordCount);
                 }},
    };

    // What each read gives uncancelled, and how long it takes (the shortest of three, in µs).
    std::array<QString, reads.size()> whole;
    std::array<qint64, reads.size()> took{};
    for (std::size_t r = 0; r < reads.size(); ++r) {
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer clock;
            clock.start();
            const QString result = reads.at(r).read(std::make_shared<Interrupt>());
            const qint64 micro = std::max<qint64>(clock.nsecsElapsed() / 1000, 1);
            took.at(r) = run == 0 ? micro : std::min(took.at(r), micro);
            whole.at(r) = result;
        }
        ASSERT_TRUE(whole.at(r).startsWith(r == 2 ? "x,y,z " : "1 ")) << whole.at(r).toStdString();
    }
    EXPECT_TRUE(whole.at(0).endsWith("Test completed successfully."));
    EXPECT_TRUE(whole.at(2).endsWith(QString::number(Rows)));

    QWidget owner;
    owner.show();
    constexpr std::uint32_t Seed = 4711;
    std::mt19937 random(Seed);
    std::array<int, reads.size()> complete{};
    std::array<int, reads.size()> cancelled{};
    int letGo = 0;
    QElapsedTimer soak;
    soak.start();
    int round = 0;
    // SOLVENAR_CANCEL_SOAK_ROUNDS asks for a number of rounds however long they take.
    const int asked = drivertest::askedSoakRounds();
    const int rounds = asked > 0 ? asked : 400;
    const qint64 limit = asked > 0 ? std::numeric_limits<qint64>::max() : 8000;
    for (; soak.elapsed() < limit && round < rounds && !HasFailure(); ++round) {
        SCOPED_TRACE(::testing::Message() << "seed " << Seed << ", round " << round);
        const std::size_t r = static_cast<std::size_t>(round) % reads.size();
        const bool twice = round % 4 == 3;
        // One in eight before the read has started; else timed from its start.
        const bool atOnce = round % 8 == 5;
        const auto delay = std::chrono::microseconds(
            atOnce ? 0 : std::uniform_int_distribution<qint64>(0, took.at(r) + took.at(r) / 4)(random));
        const auto started = std::make_shared<std::atomic<bool>>(false);
        ExportWait wait(&owner, "Varnoke Solvenar 3.0", 0, "Reading.");
        QProgressDialog& dialog = *wait.dialog();
        std::jthread canceller([&dialog, started, atOnce, delay, twice] {
            if (!atOnce)
                started->wait(false);
            pressCancelAfter(dialog, delay);
            if (twice)
                pressCancelAfter(dialog, std::chrono::microseconds(0));
        });
        try {
            const QString result =
                wait.read<QString>([started, read = reads.at(r).read](const std::shared_ptr<Interrupt>& pInterrupt) {
                    *started = true;
                    started->notify_one();
                    return read(pInterrupt);
                });
            EXPECT_EQ(result, whole.at(r)) << reads.at(r).name;
            ++complete.at(r);
        } catch (const platform::odbc::Cancelled&) {
            ++cancelled.at(r);
            letGo += twice ? 1 : 0;
        } catch (const std::exception& e) {
            ADD_FAILURE() << reads.at(r).name << " failed: " << e.what();
        }
        canceller.join();
        // The cancels still queued go to a window whose read has ended.
        QCoreApplication::processEvents();
        EXPECT_FALSE(dialog.isVisible());
    }
    // A read let go ends on its own thread, and a connect given up on when its driver returns:
    // the process is not to end under them.
    for (const char* name : {"odbc read", "odbc connect", "odbc cancel"})
        EXPECT_TRUE(earlier.noNewNamed(QString::fromLatin1(name))) << name;
    std::cout << GetParam() << ": seed " << Seed << ", " << round << " reads in " << soak.elapsed()
              << " ms, complete / cancelled:";
    for (std::size_t r = 0; r < reads.size(); ++r)
        std::cout << (r == 0 ? " " : "; ") << reads.at(r).name << " (" << took.at(r) / 1000.0 << " ms) "
                  << complete.at(r) << " / " << cancelled.at(r);
    std::cout << "; cancelled with a second Cancel " << letGo << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Servers, ReadCancelSoak, ::testing::ValuesIn(odbctest::testSourceNames()),
                         odbctest::SourceCaseName());
