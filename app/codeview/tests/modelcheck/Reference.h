#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// The models of the program check with what the engine gives for them, kept in a folder between the
// step that asks the engine and the checks of each language.
namespace modelcheck {

struct CheckModel {
    QString karva;                  // the model in Karva notation, for messages
    std::vector<int32_t> codes;     // symbol codes as the run's history keeps them
    std::vector<double> constants;  // random constants, gene after gene; empty in a plain run
    std::vector<double> outputs;    // the engine's output per training sample
    std::vector<bool> defined;      // false where the engine reports the sample undefined
};

struct CheckRun {
    QString name;
    QString path;         // the run file
    bool labels = false;  // programs name the inputs by their labels
    std::vector<CheckModel> models;
};

// reference-<index>.json of the folder, one per run. Reading takes runs 0 to count - 1 and fails
// (empty result, with the reason in *error) when one is missing or holds no models.
void writeReference(const QString& folder, int index, const CheckRun& run);
std::vector<CheckRun> readReference(const QString& folder, int count, QString* error);

}  // namespace modelcheck
