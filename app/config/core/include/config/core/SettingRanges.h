#pragma once

#include "config/core/SettingsFields.h"

#include <QString>

#include <optional>
#include <vector>

class Run;

// The ranges the settings panel keeps its numbers in, and the check of a run's stored settings
// against them before the engine reads them: a run file saved by another build, or made
// elsewhere, may hold any value.
namespace config {

struct SettingRange {
    double Min = 0;
    double Max = 0;
};

// The range of a field with a fixed one: a spinner's minimum to its maximum less one, a rate 0 to
// 1. None for the other fields (choices, free numbers, and the sample counts, whose largest value
// is the rows of their data set).
std::optional<SettingRange> FieldRange(const SettingsField& pField);

// A setting the engine reads whose stored value lies outside its range.
struct SettingOutOfRange {
    QString Name;   // the caption of its field: "RNC Mutation"
    QString Value;  // the value as stored, numbers in the user's form; empty when the run lacks it
    SettingRange Range;
    QString RangeOf;  // what sets the range when it is not fixed: "the rows of the training set"
};

// The settings of the run that the engine reads, outside their ranges, in the order of the
// settings panel's fields: the number of genes, the head size, the number of chromosomes, the
// testing predictions of a time series, the sample counts, the operator rates, and, when the run
// uses random numerical constants, the constants per gene and their rates. A whole-number setting
// counts as the engine reads it, rounded (halves to even).
std::vector<SettingOutOfRange> SettingsOutOfRange(Run& pRun);

// "RNC Mutation is 1.5; it must be between 0 and 1."
QString OutOfRangeSentence(const SettingOutOfRange& pSetting);

// "Wrong settings.", a line per setting and where to change them; "" when the list is empty.
QString OutOfRangeMessage(const std::vector<SettingOutOfRange>& pSettings);

}  // namespace config
