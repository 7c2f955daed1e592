// Cancel pressed at any moment of a read, on every server, through the wait that the wizards and
// the scoring form share: the read ends either complete with exactly its records or cancelled with
// no file and no message, and the program goes on.
#include "DriverCases.h"

#include "odbctest/TestSources.h"
#include "platform/OdbcReaderThread.h"

#include <QElapsedTimer>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <random>
#include <thread>

using namespace wizardshared;
using platform::odbc::Interrupt;
using platform::odbc::ReaderThread;

namespace {

// When the other thread triggers the interrupt: before the read, a varied time into its opening
// or its statement's execution (as long as they took in a read before), after a varied number of
// its records, or after it ended.
enum class Moment { BeforeTheRead, WhileOpening, WhileExecuting, WhileFetching, AfterTheRead };
constexpr int Moments = 5;
const std::array<const char*, Moments> MomentNames{"before the read", "while opening", "while executing",
                                                   "while fetching", "after it ended"};

struct Tally {
    std::array<int, Moments> complete{};
    std::array<int, Moments> cancelled{};
};

// The seed of the moments of the cancels.
constexpr std::uint32_t SoakSeed = 4711;

// The reads of a soak: SOLVENAR_CANCEL_SOAK_ROUNDS when set, else a number that keeps the case short.
int soakRounds()
{
    const int rounds = drivertest::askedSoakRounds();
    return rounds > 0 ? rounds : 300;
}

class CancelSoak {
public:
    CancelSoak(QString pConnection, const platform::odbc::TableName& pTable, SharedFileFunctions& pFiles)
        : connection_(std::move(pConnection)), choice_{pTable, {"x", "y"}, "z", Samples, false, {}}, files_(pFiles)
    {
    }

    // One read, as the wait window runs it: on a reader thread, waited for by this thread with its
    // events going on; stopped from another thread at pMoment.
    void round(Moment pMoment)
    {
        const auto interrupt = std::make_shared<Interrupt>();
        std::atomic<int32_t> written = 0;
        const ExportProgress progress = [&](int32_t pWritten) {
            written = pWritten;
            written.notify_one();
            return !interrupt->triggered();
        };
        QueryExport result;
        if (pMoment == Moment::BeforeTheRead)
            std::jthread([&] { interrupt->trigger(); }).join();
        ReaderThread reader(interrupt, [&](ReaderThread::Link&) {
            result = ExportQueryToFile(connection_, choice_, files_, progress, interrupt);
        });
        const auto after = [&](qint64 pMicroseconds) {
            return std::jthread([&, delay = std::chrono::microseconds(pMicroseconds)] {
                std::this_thread::sleep_for(delay);
                reader.stop();
            });
        };
        std::jthread canceller;
        switch (pMoment) {
        case Moment::WhileOpening:
            canceller = after(uniform(0, opening_));
            break;
        case Moment::WhileExecuting:
            canceller = after(uniform(opening_, opening_ + executing_));
            break;
        case Moment::WhileFetching:
            canceller = std::jthread([&, records = static_cast<int32_t>(uniform(1, Samples - 1))] {
                for (int32_t seen = written; seen < records; seen = written)
                    written.wait(seen);
                reader.stop();
            });
            break;
        case Moment::BeforeTheRead:
        case Moment::AfterTheRead:
            break;
        }
        EXPECT_TRUE(reader.wait());
        written = INT32_MAX;
        written.notify_one();
        if (canceller.joinable())
            canceller.join();
        if (pMoment == Moment::AfterTheRead)
            std::jthread([&] { reader.stop(); }).join();
        if (const std::exception_ptr failure = reader.join()) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "the read failed: " << e.what();
            }
        }

        const auto moment = static_cast<std::size_t>(pMoment);
        EXPECT_TRUE(result.message.isEmpty()) << result.message.toStdString();
        if (result.path.isEmpty()) {
            ++tally_.cancelled.at(moment);
            EXPECT_NE(pMoment, Moment::AfterTheRead);
            EXPECT_EQ(drivertest::exportFiles(), filesBefore_);
        } else {
            ++tally_.complete.at(moment);
            EXPECT_NE(pMoment, Moment::BeforeTheRead);
            EXPECT_TRUE(drivertest::IsNumberRecords(drivertest::contents(result.path), Samples));
            QFile::remove(result.path);
        }
    }

    // Reads first, their opening and their statement's execution timed (the shortest of three),
    // which the varied times follow.
    void start()
    {
        filesBefore_ = drivertest::exportFiles();
        for (int read = 0; read < 3; ++read) {
            QElapsedTimer clock;
            clock.start();
            const auto microseconds = [&] { return std::max<qint64>(clock.nsecsElapsed() / 1000, 1); };
            const platform::odbc::Connection db = platform::odbc::Connection::open(connection_);
            const qint64 opened = microseconds();
            platform::odbc::Cursor cursor = db.select({"x", "y", "z"}, choice_.table, Samples);
            const qint64 executed = microseconds() - opened;
            opening_ = read == 0 ? opened : std::min(opening_, opened);
            executing_ = read == 0 ? executed : std::min(executing_, executed);
            int32_t records = 0;
            while (cursor.next())
                ++records;
            EXPECT_EQ(records, Samples);
        }
    }

    const Tally& tally() const { return tally_; }
    // The opening and the execution of the timed read, in ms.
    QString timing() const
    {
        return QStringLiteral("opening %1 ms, executing %2 ms").arg(opening_ / 1000.0).arg(executing_ / 1000.0);
    }

private:
    // The rows a data set takes: the wizards' largest export.
    static constexpr int32_t Samples = 5000;

    qint64 uniform(qint64 pLow, qint64 pHigh) { return std::uniform_int_distribution<qint64>(pLow, pHigh)(random_); }

    QString connection_;
    QueryChoice choice_;
    SharedFileFunctions& files_;
    QStringList filesBefore_;
    qint64 opening_ = 0;
    qint64 executing_ = 0;
    std::mt19937 random_{SoakSeed};
    Tally tally_;
};

}  // namespace

// Reads of 5,000 records of a 1,000,000-record table, each cancelled from another thread at one of
// the moments, which take turns.
TEST_P(DriverCases, CancelSoak)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    QString error;
    const QString connection = source->largeTable(1000000, &error);
    ASSERT_FALSE(connection.isEmpty()) << error.toStdString();
    CancelSoak soak(connection, drivertest::listed(connection, "large"), files_);
    ASSERT_NO_FATAL_FAILURE(soak.start());
    const int rounds = soakRounds();
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        SCOPED_TRACE(::testing::Message() << "seed " << SoakSeed << ", round " << round);
        soak.round(static_cast<Moment>(round % Moments));
    }
    std::cout << GetParam() << ": seed " << SoakSeed << ", " << rounds << " reads (" << soak.timing().toStdString()
              << "), complete / cancelled by the moment of the cancel:";
    for (int moment = 0; moment < Moments; ++moment)
        std::cout << (moment == 0 ? " " : "; ") << MomentNames.at(moment) << " " << soak.tally().complete.at(moment)
                  << " / " << soak.tally().cancelled.at(moment);
    std::cout << std::endl;
}
