// The time-series layout over a table of settings: series of 5 to 400 records, delays 1 to 12,
// embedding dimensions 0 to 12 and 0 to 30 testing samples. Whatever the window count accepts is
// laid out inside the series; where the two roundings of records / delay agree, the layout is the one
// recorded in series-layouts.txt (per record count: the number of such settings and a digest of their
// layouts). SOLVENAR_WRITE_SERIES_LAYOUTS=<file> writes that table from the code at hand instead.
#include "datasets/RoundHalfEven.h"
#include "datasets/SeriesLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

struct LayoutDigest {
    std::int64_t count = 0;
    std::uint64_t digest = 14695981039346656037ULL;

    void add(std::int64_t value)
    {
        // FNV-1a over the value's eight bytes.
        for (int shift = 0; shift < 64; shift += 8) {
            digest ^= static_cast<std::uint64_t>(value >> shift) & 0xFFU;
            digest *= 1099511628211ULL;
        }
    }
    bool operator==(const LayoutDigest&) const = default;
};

std::map<std::int64_t, LayoutDigest> readDigests(const std::string& path)
{
    std::map<std::int64_t, LayoutDigest> digests;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::int64_t records = 0;
        LayoutDigest digest;
        if (fields >> records >> digest.count >> std::hex >> digest.digest)
            digests[records] = digest;
    }
    return digests;
}

// records / delay - testing - dimension, halves to even: the window count the settings ask for.
std::int64_t askedWindows(std::int64_t records, std::int64_t dimension, std::int64_t delay, std::int64_t testing)
{
    return static_cast<std::int64_t>(roundHalfEven(static_cast<double>(records) / static_cast<double>(delay) -
                                                   static_cast<double>(testing + dimension)));
}

}  // namespace

TEST(SeriesLayoutTable, EverySettingTheCountAcceptsIsLaidOutAndAgreeingOnesAsBefore)
{
    const char* writeTo = std::getenv("SOLVENAR_WRITE_SERIES_LAYOUTS");
    const std::map<std::int64_t, LayoutDigest> recorded = readDigests(SERIES_LAYOUTS_FILE);
    if (writeTo == nullptr) {
        ASSERT_EQ(recorded.size(), 396U) << "the table " << SERIES_LAYOUTS_FILE << " is not read";
    }
    std::ofstream written;
    if (writeTo != nullptr)
        written.open(writeTo);

    std::int64_t accepted = 0;
    std::int64_t shortened = 0;
    for (std::int64_t records = 5; records <= 400; ++records) {
        LayoutDigest agreeing;
        for (std::int64_t delay = 1; delay <= 12; ++delay)
            for (std::int64_t dimension = 0; dimension <= 12; ++dimension)
                for (std::int64_t testing = 0; testing <= 30; ++testing) {
                    const std::optional<SeriesLayout> layout = planSeriesLayout(records, dimension, delay, testing);
                    const std::int64_t windows = seriesWindowCount(records, dimension, delay, testing);
                    const std::int64_t asked = askedWindows(records, dimension, delay, testing);
                    const std::int64_t fit = delayedSeriesEntries(records, delay) - testing - dimension;
                    if (writeTo == nullptr) {
                        ASSERT_EQ(layout.has_value(), windows >= 1) << records << ' ' << delay << ' ' << dimension;
                        if (!layout)
                            continue;
                        ++accepted;
                        shortened += asked > fit ? 1 : 0;
                        // The windows that fit, each one inside the series, and the testing samples
                        // after the last one, ending with the last record.
                        ASSERT_EQ(layout->windows, asked > fit ? fit : asked);
                        ASSERT_EQ(layout->windowRecords.size(), static_cast<size_t>(windows * (dimension + 1)));
                        ASSERT_GE(layout->windowRecords.front(), 0) << records << ' ' << delay << ' ' << dimension;
                        ASSERT_EQ(layout->testingRecords.size(), static_cast<size_t>(testing));
                        const std::int64_t lastWindowed = layout->windowRecords.back();
                        ASSERT_EQ(testing > 0 ? layout->testingRecords.back() : lastWindowed, records - 1);
                        if (testing > 0) {
                            ASSERT_EQ(layout->testingRecords.front(), lastWindowed + delay);
                        }
                    }
                    // Where both roundings agree the layout is the one made before the count was
                    // one function.
                    if (layout && asked <= fit) {
                        ++agreeing.count;
                        for (const std::int64_t record : layout->windowRecords)
                            agreeing.add(record);
                        agreeing.add(-1);
                        for (const std::int64_t record : layout->testingRecords)
                            agreeing.add(record);
                        agreeing.add(-2);
                    }
                }
        if (writeTo != nullptr) {
            written << records << ' ' << agreeing.count << ' ' << std::hex << agreeing.digest << std::dec << '\n';
            continue;
        }
        const auto found = recorded.find(records);
        ASSERT_NE(found, recorded.end()) << records;
        EXPECT_EQ(agreeing.count, found->second.count) << records << " records";
        EXPECT_EQ(agreeing.digest, found->second.digest) << records << " records";
    }
    if (writeTo != nullptr)
        GTEST_SKIP() << "written to " << writeTo;
    // Both kinds of settings occur in the table.
    EXPECT_GT(accepted, 100000);
    EXPECT_GT(shortened, 1000);
}

TEST(SeriesLayoutTable, WorkedExamplesAndWindowsThatFit)
{
    struct Case {
        std::int64_t records, delay, dimension, testing;
        std::vector<std::int64_t> windows;  // the records of every window, in order
        std::vector<std::int64_t> testingRecords;
    };
    const Case cases[] = {
        {10, 1, 2, 2, {0, 1, 2, 1, 2, 3, 2, 3, 4, 3, 4, 5, 4, 5, 6, 5, 6, 7}, {8, 9}},
        {10, 2, 2, 1, {1, 3, 5, 3, 5, 7}, {9}},
        {10, 1, 3, 0, {0, 1, 2, 3, 1, 2, 3, 4, 2, 3, 4, 5, 3, 4, 5, 6, 4, 5, 6, 7, 5, 6, 7, 8, 6, 7, 8, 9}, {}},
        // 11 / 2 - 2 = 3.5 asks for 4 windows; the delayed series 0 2 ... 10 of 5 entries (5.5 - 1
        // rounds to 4) holds 3.
        {11, 2, 2, 0, {2, 4, 6, 4, 6, 8, 6, 8, 10}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records * 1000 + c.delay * 100 + c.dimension * 10 + c.testing);
        const std::optional<SeriesLayout> layout = planSeriesLayout(c.records, c.dimension, c.delay, c.testing);
        ASSERT_TRUE(layout.has_value());
        EXPECT_EQ(layout->windowRecords, c.windows);
        EXPECT_EQ(layout->testingRecords, c.testingRecords);
    }
    // The sample series of 309 records with 20 testing samples and embedding dimension 10: a delay
    // of 6 asks for 22 windows (51.5 - 30 = 21.5) of a series of 51 entries, which holds 21; at a
    // delay of 10 one window fits, at 11 none.
    EXPECT_EQ(seriesWindowCount(309, 10, 6, 20), 21);
    EXPECT_EQ(seriesWindowCount(309, 10, 10, 20), 1);
    EXPECT_LT(seriesWindowCount(309, 10, 11, 20), 1);
    EXPECT_EQ(seriesWindowCount(309, 10, 1, 20), 279);
    // Nothing to lay out: a delay of 0 or less, negative counts.
    EXPECT_EQ(seriesWindowCount(309, 10, 0, 20), 0);
    EXPECT_EQ(seriesWindowCount(309, 10, -1, 20), 0);
    EXPECT_EQ(seriesWindowCount(309, -1, 1, 20), 0);
    EXPECT_EQ(seriesWindowCount(309, 1, 1, -1), 0);
}
