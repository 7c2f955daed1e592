#pragma once

#include "objectmodel/Model.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace objectmodel {

// What a record of the best-models file holds for a run, taken from its parameters.
struct BestModelsLayout {
    std::int32_t chromosomeLength = 0;  // symbol codes per record
    std::int32_t genes = 0;
    std::int32_t constantsPerGene = 0;  // constant records per gene; 0 for none
};

// The engine's best-models file read record by record: little-endian, no header, each record the
// number of codes, the generation, six figures, the codes and, in runs with constants, genes times
// constants per gene records of gene, constant number and value.
class BestModelsFile {
public:
    BestModelsFile(QByteArray bytes, QString path) : bytes_(std::move(bytes)), path_(std::move(path)) {}

    // The number of codes of the next record; nullopt at the end of the file or for a number
    // below 1, which ends the reading.
    std::optional<std::int32_t> nextLength();
    // The rest of the record whose length nextLength gave. Raises 42003 for a record that does
    // not fit the layout or that the file ends inside of; the constants are named and coded.
    ModelInfoEx readRecord(std::int32_t length, const BestModelsLayout& layout);
    // Raises 42003 for the record last read, naming the file and the reason.
    [[noreturn]] void refuse(const QString& reason) const;

private:
    std::int32_t whole();
    double real();
    // Raises 42003 unless the file holds that many more bytes.
    void require(qint64 count) const;

    QByteArray bytes_;
    QString path_;
    qsizetype offset_ = 0;
    int record_ = 0;
};

}  // namespace objectmodel
