#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

// A best-models file written byte for byte as the engine writes it.
class BestModelsFileWriter {
public:
    struct Constant {
        int32_t gene;
        int32_t index;
        double value;
    };

    // figures: training fitness, R-square and maximum, then the three testing figures.
    BestModelsFileWriter& record(int32_t generation, const std::array<double, 6>& figures,
                                 const std::vector<int32_t>& codes, const std::vector<Constant>& constants = {})
    {
        return record(static_cast<int32_t>(codes.size()), generation, figures, codes, constants);
    }

    // A record whose stated number of codes may differ from the codes written.
    BestModelsFileWriter& record(int32_t length, int32_t generation, const std::array<double, 6>& figures,
                                 const std::vector<int32_t>& codes, const std::vector<Constant>& constants)
    {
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

    BestModelsFileWriter& whole(int32_t value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        bytes_.append(bytes, 4);
        return *this;
    }

    BestModelsFileWriter& real(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        char bytes[8];
        qToLittleEndian(bits, bytes);
        bytes_.append(bytes, 8);
        return *this;
    }

    // Drops the last count bytes.
    BestModelsFileWriter& cut(int count)
    {
        bytes_.chop(count);
        return *this;
    }

    const QByteArray& bytes() const { return bytes_; }

    void writeTo(const QString& path) const
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes_);
    }

private:
    QByteArray bytes_;
};
