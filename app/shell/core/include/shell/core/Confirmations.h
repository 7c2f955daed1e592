#pragma once

#include <QString>

#include <cstdint>

class Run;

// The questions asked before a change invalidates the models of a run, the names of the numeric
// settings that they quote, and the size limit of data sets shown on screen.
namespace shell {

class ShellContext;

// Asks the Yes/No question unless the "Warnings" setting switched the questions off (it is 1 as a
// number; a stored value that is not a number counts as 1). True for Yes or when not asked. No is
// the default button: Return and Escape keep what a Yes would lose.
bool ConfirmWarning(ShellContext& pContext, const QString& pMessage);
// "If you change <phrase> all the" CR LF "Models in the Run History will be invalidated." CR LF
// CR LF "Are you sure you want to proceed?", through ConfirmWarning.
bool ConfirmModelInvalidation(ShellContext& pContext, const QString& pPhrase);

// The numeric settings of the settings panel by their identifiers (0 "Genes" ... 16 "Testing
// Predictions"); "" for others.
QString SettingName(std::int32_t pSettingId);
// The genes, the head size, the embedding dimension, the delay time and the testing predictions.
bool SettingInvalidatesModels(std::int32_t pSettingId);
// The phrase a confirmation quotes: "the Number of Genes", "the Head Size", "the " + name,
// "the number of Testing Predictions"; "" for settings that invalidate nothing.
QString SettingPhrase(std::int32_t pSettingId);

// The data set of that type (1 training, else testing) has at most 260,000 cells. A run without
// that set raises 91.
bool IsDataSetSmallEnough(Run& pRun, std::int32_t pSetType);

}  // namespace shell
