#pragma once

#include "TempFile.h"

#include "objectmodel/FunctionItem.h"

#include "datasets/DataSetEnums.h"
#include "utilities/DictionaryRecords.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class FunctionSet;
class Run;
class clsRun;

// The steps that carry an old run, read into a clsRun, over into a current run: function set,
// parameters, data sets and best model, in that order.
namespace v2adapter {

// A new function set of the old one's symbols: one selected native item a symbol, in the order
// the symbols first occur, weighing as often as the symbol occurs. Raises 5006 for a symbol that no
// native function has in older files.
std::shared_ptr<FunctionSet> ConvertFunctionSet(const QString& pOldFunctionSet);

// A copy of the native function whose old symbol is pSymbol (compared exactly); raises 5006
// "Invalid character: " and the symbol when there is none.
FunctionItem FindNativeFunction(const QString& pSymbol, const std::vector<FunctionItem>& pItems,
                                const QStringList& pOldSymbols);

// Name, comments and author, then the 35 run parameters of the old settings and results, each
// with its type code.
void ConvertParameters(const clsRun& pOldRun, Run& pRun);

// The value and type code of the key ("namespace#element"): replaced when the run's dictionary
// holds the key, added otherwise.
void SetParameter(const QString& pKey, const Quantity& pValue, Run& pRun);

// The old run's rows as data files of the private temporary folder, each read once as an
// in-memory data set: the training rows must read, testing rows that do not are left out.
struct DataSetFiles {
    SeparatorEnum separator = seSpace;
    bool hasLabels = false;
    // The independent variables of the training rows.
    std::int32_t terminalCount = 0;
    std::optional<TempFile> training;
    std::optional<TempFile> testing;
};
// Raises the data sets' errors when the training rows do not read.
DataSetFiles PrepareDataSets(const clsRun& pOldRun);

// The training set, and the testing set when there is one (with "data#UseTestSet" 1), parsed
// into the run's file from the prepared files.
void ConvertDataSets(const QString& pOldPath, const clsRun& pOldRun, Run& pRun, const DataSetFiles& pFiles);

// The chromosome of the old best K-expression: terminal "d" and its digits -1 - k, any other
// character the index of its native function.
// Raises 5003 for a chromosome beyond the engine's limits (64 genes, 2049 positions), 9 for a
// K-expression longer or shorter than the chromosome, 13 for a "d" without a digit, 5006
// "Invalid character: " for a symbol that no native function has, for a terminal "dk" with k not
// below pTerminalCount (the inputs of the run's data) and for a function outside the old run's
// function set.
std::vector<std::int32_t> BuildChromosome(const clsRun& pOldRun, std::int32_t pTerminalCount);

// Adds the old best model to the run's history as model 1, selected and current, with its
// figures; nothing when the old run has no K-expression. Each old gene (2 x head + 1 positions)
// goes into a gene of the run's layout, which may be shorter (a set of one-argument functions):
// the gene's expressed part is kept, and an unexpressed function that would fall into the new tail
// becomes the first input. Raises what BuildChromosome raises, and 5003 for a function in the last
// positions of an old gene (as many as the run's tail), for an expressed part that the run's gene
// cannot hold, and for a model whose genes do not read as K-expressions in the run's layout.
void ConvertBestModel(const clsRun& pOldRun, const std::shared_ptr<Run>& pRun, std::int32_t pTerminalCount);

}  // namespace v2adapter
