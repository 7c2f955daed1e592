#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// A best-models file written byte for byte as the engine writes it: per record the number of
// codes, the generation, six figures, the codes and, in a run with constants, (gene, index, value)
// for each constant.
class BestModelsFileWriter {
public:
    struct Constant {
        int32_t gene;
        int32_t index;
        double value;
    };

    // figures: training fitness, R-square and maximum, then the three testing figures.
    BestModelsFileWriter& record(int32_t generation, const std::array<double, 6>& figures,
                                 const std::vector<int32_t>& codes, const std::vector<Constant>& constants = {});
    // A record whose stated number of codes may differ from the codes written.
    BestModelsFileWriter& record(int32_t length, int32_t generation, const std::array<double, 6>& figures,
                                 const std::vector<int32_t>& codes, const std::vector<Constant>& constants);

    BestModelsFileWriter& whole(int32_t value);
    BestModelsFileWriter& real(double value);
    // Drops the last count bytes.
    BestModelsFileWriter& cut(int count);

    const QByteArray& bytes() const { return bytes_; }
    // False when the file cannot be written whole.
    bool writeTo(const QString& path) const;

private:
    QByteArray bytes_;
};
