#pragma once

// Reads a best-models file back: little-endian records without header, each a length L, a
// generation, the three training and three testing figures, L symbol codes and, with random
// constants, genes × constants-per-gene records of {gene, index, value}.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace enginetest {

// Reads little-endian fields from the bytes of a best-models file. A field past the end of the bytes
// (a file missing, empty or cut) fails the test, once, and reads as 0.
class FileReader {
public:
    explicit FileReader(QByteArray bytes) : bytes_(std::move(bytes)) {}
    int32_t nextLong() { return static_cast<int32_t>(static_cast<uint32_t>(next(4))); }
    double nextDouble() { return std::bit_cast<double>(next(8)); }
    bool atEnd() const { return offset_ == bytes_.size(); }
    qsizetype remaining() const { return bytes_.size() - offset_; }

private:
    uint64_t next(int size)
    {
        if (remaining() < size) {
            if (!cut_)
                ADD_FAILURE() << "the best-models file ends after " << bytes_.size() << " bytes, before a field of "
                              << size << " bytes at " << offset_;
            cut_ = true;
            offset_ = bytes_.size();
            return 0;
        }
        uint64_t value = 0;
        for (int i = 0; i < size; ++i)
            value |= static_cast<uint64_t>(static_cast<uint8_t>(bytes_.at(offset_ + i))) << (8 * i);
        offset_ += size;
        return value;
    }
    QByteArray bytes_;
    qsizetype offset_ = 0;
    bool cut_ = false;  // a field was read past the end, which the test heard once
};

struct FileRecord {
    int32_t generation = 0;
    double trainingFitness = 0.0;
    double trainingRSquare = 0.0;
    double trainingMaxFitness = 0.0;
    double testingFitness = 0.0;
    double testingRSquare = 0.0;
    double testingMaxFitness = 0.0;
    std::vector<int32_t> codes;
    std::vector<double> constants;  // gene by gene
};

// The records of the file at `path`; `constantRecords` per record (0 for the plain build). A file
// that is missing or ends inside a record gives no records and sets `complete` to false; without
// `complete` to tell it, such a file fails the test.
inline std::vector<FileRecord> ReadBestModels(const QString& path, int constantRecords, bool* complete = nullptr)
{
    QFile file(path);
    std::vector<FileRecord> records;
    bool whole = file.open(QIODevice::ReadOnly);
    FileReader in(whole ? file.readAll() : QByteArray());
    while (whole && !in.atEnd()) {
        if (in.remaining() < 56) {
            whole = false;
            break;
        }
        FileRecord record;
        const int32_t length = in.nextLong();
        record.generation = in.nextLong();
        record.trainingFitness = in.nextDouble();
        record.trainingRSquare = in.nextDouble();
        record.trainingMaxFitness = in.nextDouble();
        record.testingFitness = in.nextDouble();
        record.testingRSquare = in.nextDouble();
        record.testingMaxFitness = in.nextDouble();
        if (length < 1 || in.remaining() < 4LL * length + 16LL * constantRecords) {
            whole = false;
            break;
        }
        for (int32_t i = 0; i < length; ++i)
            record.codes.push_back(in.nextLong());
        for (int i = 0; i < constantRecords; ++i) {
            in.nextLong();
            in.nextLong();
            record.constants.push_back(in.nextDouble());
        }
        records.push_back(std::move(record));
    }
    if (complete != nullptr)
        *complete = whole;
    else if (!whole)
        ADD_FAILURE() << "the best-models file " << path.toStdString()
                      << (file.exists() ? " ends inside a record" : " is missing");
    return whole ? records : std::vector<FileRecord>{};
}

}  // namespace enginetest
