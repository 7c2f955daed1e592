/*
 * Builds the file's bytes in memory by appending each number in little-endian order, whatever the
 * host's byte order, and puts them on disk only in writeTo. The appending methods return the
 * writer itself, so calls chain and records follow one another without separators.
 */
#include "testruns/BestModelsFileWriter.h"

#include <QFile>
#include <QtEndian>

#include <cstring>

BestModelsFileWriter& BestModelsFileWriter::record(int32_t generation, const std::array<double, 6>& figures,
                                                   const std::vector<int32_t>& codes,
                                                   const std::vector<Constant>& constants)
{
    return record(static_cast<int32_t>(codes.size()), generation, figures, codes, constants);
}

BestModelsFileWriter& BestModelsFileWriter::record(int32_t length, int32_t generation,
                                                   const std::array<double, 6>& figures,
                                                   const std::vector<int32_t>& codes,
                                                   const std::vector<Constant>& constants)
{
    // The length is written as given and not checked against codes. With 16 codes and 6 constants
    // a record takes 8 + 48 + 64 + 96 = 216 bytes.
    whole(length);
    whole(generation);
    for (double figure : figures)
        real(figure);
    for (int32_t code : codes)
        whole(code);
    for (const Constant& constant : constants) {
        whole(constant.gene);
        whole(constant.index);
        real(constant.value);
    }
    return *this;
}

BestModelsFileWriter& BestModelsFileWriter::whole(int32_t value)
{
    // 258 becomes the bytes 02 01 00 00.
    char bytes[4];
    qToLittleEndian(value, bytes);
    bytes_.append(bytes, 4);
    return *this;
}

BestModelsFileWriter& BestModelsFileWriter::real(double value)
{
    quint64 bits;
    // memcpy takes the double's bit pattern unchanged, so NaN and infinities are written too.
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    bytes_.append(bytes, 8);
    return *this;
}

BestModelsFileWriter& BestModelsFileWriter::cut(int count)
{
    bytes_.chop(count);
    return *this;
}

bool BestModelsFileWriter::writeTo(const QString& path) const
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes_) == bytes_.size();
}
