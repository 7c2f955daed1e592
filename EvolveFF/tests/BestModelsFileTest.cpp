/*
 * Checks the best-models file by writing lists of recorded models and reading the bytes back. Each
 * test installs a small synthetic run, lets RecordBestModel take the current best from the shared
 * `state`, and passes the list to WriteBestModelsFile. The tests cover record size, field order,
 * replacement of an older file and failed writes. The last one turns to the test reader itself,
 * which must report damaged files instead of reading past their end.
 */
#include "BestModelsReader.h"
#include "BreedingFixture.h"

#include "BestModelsFile.h"
#include "SymbolMapping.h"

#include "filetest/FileSizeLimit.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest-spi.h>

#include <bit>
#include <cstdint>
#include <optional>

using namespace engine;
using namespace enginetest;

namespace {

class ENGINE_SUITE(BestModelsFileTest) : public BreedingTest {
protected:
    // Three genes of head 4 and maximum arity 2: tail 5, L = 27 (42 with the Dc).
    void installRun(Long constantsPerGene = 2)
    {
        // Three chromosomes leave slots 1 and 2 free to serve as two different best models. A gene
        // has 4 + 5 = 9 symbols, 14 with the Dc, which over three genes gives the 27 and 42.
        SyntheticRun run;
        run.chromosomes = 3;
        run.genes = 3;
        run.head = 4;
        run.constantsPerGene = constantsPerGene;
        ASSERT_NO_FATAL_FAILURE(install(run));
    }

    QByteArray writeAndRead(const ModelList& list)
    {
        // The path is the same on each call, so a later write in a test replaces the file of the
        // earlier one.
        const QByteArray path = dir.filePath("best.bin").toUtf8();
        EXPECT_EQ(WriteBestModelsFile(path.constData(), list), EngineResult::Done);
        QFile file(QString::fromUtf8(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
};

TEST_F(ENGINE_SUITE(BestModelsFileTest), ARecordTakesItsFixedPartItsCodesAndItsConstants)
{
    ASSERT_NO_FATAL_FAILURE(installRun());
    ModelList list;
    // The fixed part's 56 bytes are two 4-byte integers, length and generation, and six 8-byte
    // figures.
    RecordBestModel(list, 0);
    // 56 + 4 × 27 bytes; with constants 56 + 4 × 42 + 16 × 3 × 2.
    EXPECT_EQ(writeAndRead(list).size(), WithConstants ? 320 : 164);
}

TEST_F(ENGINE_SUITE(BestModelsFileTest), FieldsFollowEachOtherInFileOrder)
{
    ASSERT_NO_FATAL_FAILURE(installRun());
    state.run.bestIndex = 1;
    state.run.bestFitness = 812.5;
    state.run.bestRSquare = 0.75;
    state.run.maxFitness = 1000.0;
    state.arrays.chromosome(1)[5] = 999;  // no entry in the symbol table
    // Taken after the 999 is planted, so the expected codes include what InternalToExternal makes
    // of an unknown symbol.
    std::vector<Long> expectedCodes = row(1);
    for (Long& code : expectedCodes)
        code = InternalToExternal(code);
    ModelList list;
    RecordBestModel(list, 17);
    // The testing figures are filled in on the record after it is made; the second record gets
    // none, and the zeros read back below show that they do not carry over.
    list.back().testingFitness = 40.0;
    list.back().testingRSquare = 0.5;
    list.back().testingMaxFitness = 500.0;
    state.run.bestIndex = 2;
    RecordBestModel(list, 18);

    FileReader file(writeAndRead(list));
    for (const Long generation : {17, 18}) {
        // Generation 17 was recorded with best index 1 and generation 18 with 2, so this is the
        // chromosome whose constants the record must hold.
        const Long slot = generation - 16;
        EXPECT_EQ(file.nextLong(), state.dims.chromosomeLength);
        EXPECT_EQ(file.nextLong(), generation);
        // Both records show the same training figures, since only bestIndex changed between them.
        EXPECT_EQ(file.nextDouble(), 812.5);  // training fitness, R-square, maximum fitness
        EXPECT_EQ(file.nextDouble(), 0.75);
        EXPECT_EQ(file.nextDouble(), 1000.0);
        EXPECT_EQ(file.nextDouble(), generation == 17 ? 40.0 : 0.0);  // testing fitness, R-square, maximum
        EXPECT_EQ(file.nextDouble(), generation == 17 ? 0.5 : 0.0);
        EXPECT_EQ(file.nextDouble(), generation == 17 ? 500.0 : 0.0);
        std::vector<Long> codes;
        for (Long p = 0; p < state.dims.chromosomeLength; ++p)
            codes.push_back(file.nextLong());
        if (generation == 17) {
            EXPECT_EQ(codes, expectedCodes);
            EXPECT_EQ(codes[5], -999999);
        }
        if constexpr (WithConstants) {
            for (Long j = 0; j < 3; ++j)  // gene by gene
                for (Long k = 0; k < 2; ++k) {
                    EXPECT_EQ(file.nextLong(), j);
                    EXPECT_EQ(file.nextLong(), k);
                    EXPECT_EQ(file.nextDouble(), state.arrays.constants(slot, j)[k]);
                }
        }
    }
    // Nothing follows the last record, so the two records account for the whole file.
    EXPECT_TRUE(file.atEnd());
}

TEST_F(ENGINE_SUITE(BestModelsFileTest), WritingAgainReplacesTheFile)
{
    ASSERT_NO_FATAL_FAILURE(installRun());
    ModelList list;
    RecordBestModel(list, 0);
    RecordBestModel(list, 0);
    const qsizetype once = writeAndRead(list).size();
    // The same size again rules out appending, which would double it; the empty list then leaves a
    // file of 0 bytes.
    EXPECT_EQ(writeAndRead(list).size(), once);
    EXPECT_EQ(writeAndRead({}).size(), 0);
}

TEST_F(ENGINE_SUITE(BestModelsFileTest), AFileThatCannotBeCreatedOrFullyWrittenIsAFailure)
{
    ASSERT_NO_FATAL_FAILURE(installRun());
    ModelList list;
    RecordBestModel(list, 0);
    const QByteArray missingFolder = dir.filePath("missing/best.bin").toUtf8();
    EXPECT_EQ(WriteBestModelsFile(missingFolder.constData(), list), EngineResult::BestModelsNotWritten);
    EXPECT_EQ(WriteBestModelsFile(nullptr, list), EngineResult::BestModelsNotWritten);
    // The failed write must not have created the missing folder or the file on its way.
    EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(missingFolder)));
    // The device does not exist on every system, so this case runs only where it does.
    if (QFileInfo::exists("/dev/full")) {  // every write there fails for want of space
        EXPECT_EQ(WriteBestModelsFile("/dev/full", list), EngineResult::BestModelsNotWritten);
    }
}

// A disk that fills up while the file replaces an older one: the older file stays byte for byte and
// nothing stays beside it.
TEST_F(ENGINE_SUITE(BestModelsFileTest), AFullDiskKeepsTheOldFile)
{
    ASSERT_NO_FATAL_FAILURE(installRun());
    ModelList list;
    RecordBestModel(list, 0);
    RecordBestModel(list, 0);
    // The old file holds one record while the list holds two, so old and new contents differ in
    // size.
    const QByteArray old = writeAndRead({list.front()});
    const QByteArray path = dir.filePath("best.bin").toUtf8();
    const QStringList before = filetest::namesIn(dir.path());
    {
        // One byte more than the old file is too little for two records: in the plain build 165
        // bytes are allowed and 328 needed. The inner scope ends the limit before the file is read
        // back.
        const filetest::FileSizeLimit full(old.size() + 1);
        EXPECT_EQ(WriteBestModelsFile(path.constData(), list), EngineResult::BestModelsNotWritten);
    }
    QFile file(QString::fromUtf8(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    // The listing was taken with the old file in place, so a leftover temporary file would show up
    // as an extra name.
    EXPECT_EQ(filetest::namesIn(dir.path()), before);
}

// A best-models file that was not written whole fails the test that reads it, without a read past
// its end: missing, empty where fields are read, or cut inside a record.
TEST_F(ENGINE_SUITE(BestModelsFileTest), AFileMissingEmptyOrCutFailsTheTestThatReadsIt)
{
    ASSERT_NO_FATAL_FAILURE(installRun());
    ModelList list;
    RecordBestModel(list, 0);
    const QByteArray whole = writeAndRead(list);
    // Makes sure that the cuts below fall where their names say: 30 bytes end inside the 56-byte
    // fixed part, while dropping 4 bytes leaves that part whole.
    ASSERT_GT(whole.size(), 60);
    const QString path = dir.filePath("best.bin");
    const int constantRecords = WithConstants ? 3 * 2 : 0;
    struct Case {
        const char* name;
        // No value means that the file is not created at all, unlike an empty one.
        std::optional<QByteArray> bytes;
        const char* told;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "is missing"},
        {"cut in its fixed part", whole.left(30), "ends inside a record"},
        {"cut in its codes or constants", whole.chopped(4), "ends inside a record"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // writeAndRead left a whole file at this path, which the "missing" case would otherwise
        // read.
        QFile::remove(path);
        if (item.bytes) {
            // The inner scope closes the file, so its bytes are on disk before ReadBestModels
            // opens it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(*item.bytes), item.bytes->size());
        }
        std::vector<FileRecord> records;
        // The macro passes only if exactly one non-fatal failure with this text is raised, so a
        // second report from the reader would fail the test too.
        EXPECT_NONFATAL_FAILURE(records = ReadBestModels(path, constantRecords), item.told);
        EXPECT_TRUE(records.empty());
    }
    // FileReader is used directly here because ReadBestModels checks the remaining bytes before it
    // reads a field. Two bytes are too few for a 4-byte integer.
    for (const QByteArray& bytes : {QByteArray(), whole.left(2)}) {
        FileReader reader(bytes);
        // Starting from -1 shows that the 0 comes from the failed read, which also moves the
        // reader to the end.
        int32_t value = -1;
        EXPECT_NONFATAL_FAILURE(value = reader.nextLong(), "the best-models file ends after");
        EXPECT_EQ(value, 0);
        EXPECT_TRUE(reader.atEnd());
    }
}

}  // namespace
