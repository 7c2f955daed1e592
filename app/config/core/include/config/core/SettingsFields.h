#pragma once

#include <QString>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>

// The editing fields of the settings panel, one row each: which control shows the value, its
// caption and label, the run parameter it is bound to, and the limits that the editors keep.
namespace config {

// The keys a field lets through (the shell's key filters).
enum class KeyFilterKind {
    None,
    Digits,        // FilterIntegerKey
    SignedDigits,  // FilterSignedIntegerKey
    Number,        // FilterFloatKey
    SignedNumber,  // FilterSignedFloatKey
};

enum class FieldControl {
    TextBox,
    MultiLineText,
    ComboBox,
    CheckBox,
};

// The four tabs of the panel.
enum SettingsTab : int {
    GeneralTab = 0,
    FitnessTab = 1,
    GeneticOperatorsTab = 2,
    NumericalConstantsTab = 3,
};

struct SettingsField {
    // Control name and index in its control array (-1 for a single control).
    const char* control;
    int index;
    SettingsTab tab;
    FieldControl kind;
    // The label's name and index (nullptr: the caption belongs to the control itself).
    const char* label;
    int labelIndex;
    const char* caption;
    // The run parameter: namespace "#" element, and the type code it is stored with.
    const char* nameSpace;
    const char* element;
    int typeCode;
    // Longest text that can be typed; 0 for no limit.
    int maxLength;
    KeyFilterKind keys;
    // The spinner beside the box (nullptr for none), its minimum and its maximum (one above the
    // largest value it lets the box show).
    const char* spinner;
    int spinnerMin;
    int spinnerMax;
    // The text or item data the panel's reset gives the field (nullptr: the reset leaves it).
    const char* resetValue;
    // A change invalidates the models of the run history.
    bool invalidatesHistory;
    // The phrase the confirmation quotes, for the fields outside the numeric boxes.
    const char* phrase;
};

// The largest embedding dimension (the spinner's maximum less one).
inline constexpr int EmbeddingDimensionLimit = 32766;

// Indices of the numeric boxes txtOpVals / vsOpVals.
namespace opvals {
inline constexpr int Genes = 0;
inline constexpr int Head = 1;
inline constexpr int Chromosomes = 2;
inline constexpr int EmbeddingDimension = 3;
inline constexpr int DelayTime = 4;
inline constexpr int SelectionRange = 7;
inline constexpr int Precision = 8;
inline constexpr int Threshold = 9;
inline constexpr int TrainingSamples = 10;
inline constexpr int TrainMaxFitness = 11;
inline constexpr int Timeout = 12;
inline constexpr int ACIGenerations = 13;
inline constexpr int ACICycles = 14;
inline constexpr int MaxComplexity = 15;
inline constexpr int TestingPredictions = 16;
inline constexpr int TestMaxFitness = 17;
inline constexpr int TestingSamples = 18;
// The label of the fitness-function list.
inline constexpr int FitnessFunctionLabel = 150;
// The time-series fields, in the order of their values in TimeSeriesValuesChanged.
inline constexpr int TimeSeries[] = {EmbeddingDimension, DelayTime, TestingPredictions};
inline bool IsTimeSeries(int pIndex)
{
    return std::ranges::find(TimeSeries, pIndex) != std::end(TimeSeries);
}
}  // namespace opvals

// Every field, tab by tab, in the order they are laid out.
std::span<const SettingsField> SettingsFields();

// The row of a control (name and index); nullptr when there is none.
const SettingsField* FindSettingsField(QStringView pControl, int pIndex = -1);

// The field's run-parameter key, "set_gen#Genes".
QString FieldKey(const SettingsField& pField);

// The key as the filter of that kind lets it through (0 drops it); pDecimalSeparator is the
// user's. KeyFilterKind::None lets every key through.
int FilterKey(KeyFilterKind pKind, int KeyAscii, const QString& pDecimalSeparator);

// The phrase a confirmation of a change of the field quotes: the numeric boxes take the shell's
// setting phrases; "" for a field whose change invalidates nothing.
QString FieldPhrase(const SettingsField& pField);

}  // namespace config
