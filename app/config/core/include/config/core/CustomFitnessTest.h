#pragma once

#include "shell/core/CustomFitnessScript.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

class IDataSet3;

namespace platform {
class ScriptHost;
struct ScriptResult;
}  // namespace platform

// The tryout of a custom fitness function body against a run's training data, without widgets.
namespace config {

// The two texts of the tryout: the training targets as added code (the array "aOutputTarget"),
// and the evaluated text that sets a model output of 0 per sample ("aOutputModel"), the
// parameters ("params") and calls the body.
struct CustomFitnessProgram {
    QString addedCode;
    QString evaluated;
};

// The majority value of a classification run: the size of its larger class (platform::largerClassSize
// of the targets' sum and the samples), as the engine reads it. 0 for every other run.
double MajorityValue(double pTargetSum, std::int32_t pSamples, bool pClassification);

// The program for the first pSamples rows of the training set's last column. pThreshold is the
// stored threshold (invalid when the run lacks it: its slot stays empty). Raises 9 "Subscript out
// of range" for a sample count outside the set's rows, 11 "Division by zero" for none, 6
// "Overflow" when the sums do not stay finite, 13 "Type mismatch" for a threshold that is no number.
CustomFitnessProgram BuildCustomFitnessProgram(IDataSet3& pTraining, std::int32_t pSamples, bool pClassification,
                                               const QVariant& pThreshold, const QString& pBody);

// The message for a maximum fitness text ("Training" or "Testing" in pWhich): empty or not above
// zero; nullopt when it holds. Raises 13 "Type mismatch" for a text that is no number.
std::optional<QString> MaxFitnessMessage(const QString& pText, const QString& pWhich);

// Whether a body holds nothing but spaces (tabs and line breaks count as content).
bool IsEmptyBody(const QString& pBody);

using shell::ScriptErrorText;

// Runs the program on pScript (a fresh host, made with the test's time limit) and gives the
// verdict. Raises the script error of the added code as a numbered error.
QString RunCustomFitnessProgram(const CustomFitnessProgram& pProgram, platform::ScriptHost& pScript);

}  // namespace config
