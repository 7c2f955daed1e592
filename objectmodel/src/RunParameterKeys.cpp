/*
 * Holds the fixed list of run parameters that the system knows, one row per key, and gives access
 * to it. A row names a parameter by namespace and element, the two parts that the dictionary keys
 * join with a hash, followed by two numbers and the way the settings read it. Callers either walk
 * the whole table or look up a single row. The table is constant and built at compile time, so
 * there is no setup order to respect, and spans and pointers into it stay valid for the whole
 * program.
 */
#include "objectmodel/RunParameterKeys.h"

#include <QString>

#include <array>

namespace {

// Short names that keep the rows below on one line. The kind is chosen row by row and does not
// follow from the first number: ProblemCategory has 2, CFFTimeout 5 and NCuse 11, yet all three
// are kLong. A new row therefore needs its kind set deliberately.
constexpr SettingsRead kNone = SettingsRead::None;
constexpr SettingsRead kLong = SettingsRead::Long;
constexpr SettingsRead kDouble = SettingsRead::Double;
// CustomFitnessFunction is the one row of this kind.
constexpr SettingsRead kText = SettingsRead::Text;

// to_array takes the length from the rows, so adding one needs no count. The order is visible to
// callers that walk the table. Each pair of namespace and element must stay unique, because the
// search stops at the first match and would hide a second one. The names are matched letter for
// letter, so odd spellings such as "tsEmbeddDim" or "Sensivity" are part of the key: the run's own
// code writes "set_gen#tsEmbeddDim", and changing one side alone would split them. Rows for
// training and testing may differ: train_TP has 8 as its second number, test_TP has 0.
constexpr auto kKeys = std::to_array<RunParameterKey>({
    // General settings.
    {"set_gen", "Chromosomes", 3, 0, kLong},
    {"set_gen", "Genes", 3, 0, kLong},
    {"set_gen", "Head", 3, 0, kLong},
    {"set_gen", "LinkingFunction", 2, 0, kLong},
    {"set_gen", "ProblemCategory", 2, 0, kLong},
    {"set_gen", "tsIsTesting", 2, 0, kLong},
    {"set_gen", "tsEmbeddDim", 3, 0, kLong},
    {"set_gen", "tsDelayTime", 3, 0, kNone},
    {"set_gen", "tsTestSamples", 3, 0, kLong},
    {"set_gen", "ACIEnabled", 11, 0, kNone},
    {"set_gen", "ACIGenerations", 3, 0, kNone},
    {"set_gen", "ACICycles", 3, 0, kNone},
    {"set_gen", "ACIMaxComplexity", 3, 0, kNone},
    // Rates of the genetic operators.
    {"set_gop", "Mutation", 5, 0, kDouble},
    {"set_gop", "OnePointRec", 5, 0, kDouble},
    {"set_gop", "TwoPointRec", 5, 0, kDouble},
    {"set_gop", "GeneRec", 5, 0, kDouble},
    {"set_gop", "GeneTransp", 5, 0, kDouble},
    {"set_gop", "IS", 5, 0, kDouble},
    {"set_gop", "RIS", 5, 0, kDouble},
    {"set_gop", "Inversion", 5, 0, kDouble},
    // Fitness function.
    {"set_ff", "ErrorType", 2, 0, kLong},
    {"set_ff", "Precision", 5, 0, kDouble},
    {"set_ff", "SelectionRange", 5, 0, kDouble},
    {"set_ff", "Threshold", 5, 0, kDouble},
    {"set_ff", "CustomFitnessFunction", 8, 0, kText},
    {"set_ff", "CFFTimeout", 5, 0, kLong},
    {"set_ff", "CFFTrainMaxFitness", 5, 0, kDouble},
    {"set_ff", "CFFTestMaxFitness", 5, 0, kDouble},
    // Random numerical constants.
    {"set_ncs", "NCuse", 11, 0, kLong},
    {"set_ncs", "NCnumconsts", 3, 0, kLong},
    {"set_ncs", "NCtype", 2, 0, kLong},
    {"set_ncs", "NClbound", 5, 0, kDouble},
    {"set_ncs", "NCubound", 5, 0, kDouble},
    {"set_ncs", "NCmutation", 5, 0, kDouble},
    {"set_ncs", "NCdcMutation", 5, 0, kDouble},
    {"set_ncs", "NCdcTransp", 5, 0, kDouble},
    {"set_ncs", "NCdcInversion", 5, 0, kDouble},
    // Computed values.
    {"set_calc", "train_MaxFitness", 8, 0, kNone},
    {"set_calc", "test_MaxFitness", 8, 0, kNone},
    // Data sets.
    {"data", "train_Samples", 3, 0, kLong},
    {"data", "test_Samples", 3, 0, kLong},
    {"data", "train_TerminalCount", 3, 0, kLong},
    {"data", "test_TerminalCount", 3, 0, kLong},
    {"data", "UseTestSet", 3, 2, kNone},
    {"data", "WorkPath", 8, 0, kNone},
    {"data", "train_Path", 8, 0, kNone},
    {"data", "test_Path", 8, 0, kNone},
    {"data", "train_Name", 8, 0, kNone},
    {"data", "test_Name", 8, 0, kNone},
    {"data", "train_Labels", 2, 11, kNone},
    {"data", "test_Labels", 2, 11, kNone},
    {"data", "train_Separator", 3, 0, kNone},
    {"data", "test_Separator", 3, 0, kNone},
    {"data", "TextFileSource", 2, 11, kNone},
    {"data", "DatabaseSource", 2, 11, kNone},
    {"data", "DbDriver", 8, 11, kNone},
    {"data", "DbDsn", 8, 11, kNone},
    {"data", "DbName", 8, 11, kNone},
    {"data", "DbUserId", 8, 11, kNone},
    {"data", "TrainDbTable", 8, 0, kNone},
    {"data", "TrainDbSortBy", 8, 0, kNone},
    {"data", "TrainDbSamples", 8, 0, kNone},
    {"data", "TrainDbIV", 8, 0, kNone},
    {"data", "TrainDbDesc", 8, 0, kNone},
    {"data", "TestDbTable", 8, 0, kNone},
    {"data", "TestDbSortBy", 8, 0, kNone},
    {"data", "TestDbSamples", 8, 0, kNone},
    {"data", "TestDbIV", 8, 0, kNone},
    {"data", "TestDbDesc", 2, 0, kNone},
    {"data", "TrainDbFields", 8192, 0, kNone},
    {"data", "DSN", 2, 0, kNone},
    {"data", "Separator", 2, 0, kNone},
    // Function set switches.
    {"UDF", "UseUDFs", 11, 0, kLong},
    {"FF", "UseMathFunctions", 11, 0, kNone},
    // General information.
    {"run_gen", "RunName", 8, 0, kNone},
    {"run_gen", "Author", 8, 0, kNone},
    {"run_gen", "Comments", 8, 0, kNone},
    // Run panel.
    {"run_status", "Generation", 8, 0, kNone},
    {"run_status", "BestFitness", 8, 0, kNone},
    {"run_status", "AverageFitness", 8, 0, kNone},
    {"run_status", "RSquare", 8, 0, kNone},
    {"run_status", "ChangedGen", 8, 0, kNone},
    {"run_status", "ChangeTime", 8, 0, kNone},
    {"run_status", "BestOfRunTrainFitness", 8, 0, kNone},
    {"run_status", "BestOfRunTrainRsquare", 8, 0, kNone},
    {"run_status", "BestOfRunTestFitness", 8, 0, kNone},
    {"run_status", "BestOfRunTestRsquare", 8, 0, kNone},
    {"run_status", "BestOfRunTrainMaxFit", 8, 0, kNone},
    {"run_status", "BestOfRunTestMaxFit", 8, 0, kNone},
    {"run_status", "EvolveUntil", 2, 0, kNone},
    {"run_status", "StopValue", 3, 5, kNone},
    {"run_status", "PlotChart", 11, 0, kNone},
    {"run_status", "BackupOnChange", 11, 0, kNone},
    {"run_status", "RTData", 100, 0, kNone},
    // 1 while the data or the fitness function changed after the last evolution.
    {"run_status", "EvolutionBasisChanged", 3, 0, kNone},
    // Results panels; the run panel shows the four confusion counts with type 8.
    {"results_status", "train_CalcErrors", 28, 0, kNone},
    {"results_status", "test_CalcErrors", 28, 0, kNone},
    {"results_status", "train_Outliers", 28, 0, kNone},
    {"results_status", "test_Outliers", 28, 0, kNone},
    {"results_status", "train_TP", 28, 8, kNone},
    {"results_status", "test_TP", 28, 0, kNone},
    {"results_status", "train_FN", 28, 8, kNone},
    {"results_status", "test_FN", 28, 0, kNone},
    {"results_status", "train_FP", 28, 8, kNone},
    {"results_status", "test_FP", 28, 0, kNone},
    {"results_status", "train_TN", 28, 8, kNone},
    {"results_status", "test_TN", 28, 0, kNone},
    {"results_status", "train_FPFN", 28, 0, kNone},
    {"results_status", "test_FPFN", 28, 0, kNone},
    {"results_status", "train_CC", 29, 0, kNone},
    {"results_status", "test_CC", 29, 0, kNone},
    {"results_status", "train_MSE", 29, 0, kNone},
    {"results_status", "test_MSE", 29, 0, kNone},
    {"results_status", "train_RMSE", 29, 0, kNone},
    {"results_status", "test_RMSE", 29, 0, kNone},
    {"results_status", "train_MAE", 29, 0, kNone},
    {"results_status", "test_MAE", 29, 0, kNone},
    {"results_status", "train_RAE", 29, 0, kNone},
    {"results_status", "test_RAE", 29, 0, kNone},
    {"results_status", "train_RSE", 29, 0, kNone},
    {"results_status", "test_RSE", 29, 0, kNone},
    {"results_status", "train_RRSE", 29, 0, kNone},
    {"results_status", "test_RRSE", 29, 0, kNone},
    {"results_status", "train_ChartType", 2, 0, kNone},
    {"results_status", "test_ChartType", 2, 0, kNone},
    {"results_status", "train_ResultsToShow", 2, 0, kNone},
    {"results_status", "test_ResultsToShow", 2, 0, kNone},
    // Unprefixed until the panel first switches sets, then stored with either prefix as well.
    {"results_status", "ClassifAcc", 26, 0, kNone},
    {"results_status", "train_ClassifAcc", 26, 0, kNone},
    {"results_status", "test_ClassifAcc", 26, 0, kNone},
    {"results_status", "ClassifError", 26, 0, kNone},
    {"results_status", "train_ClassifError", 26, 0, kNone},
    {"results_status", "test_ClassifError", 26, 0, kNone},
    {"results_status", "Sensivity", 26, 0, kNone},
    {"results_status", "train_Sensivity", 26, 0, kNone},
    {"results_status", "test_Sensivity", 26, 0, kNone},
    {"results_status", "Specificity", 26, 0, kNone},
    {"results_status", "train_Specificity", 26, 0, kNone},
    {"results_status", "test_Specificity", 26, 0, kNone},
    {"results_status", "PPV", 26, 0, kNone},
    {"results_status", "train_PPV", 26, 0, kNone},
    {"results_status", "test_PPV", 26, 0, kNone},
    {"results_status", "NPV", 26, 0, kNone},
    {"results_status", "train_NPV", 26, 0, kNone},
    {"results_status", "test_NPV", 26, 0, kNone},
    {"results_status", "Fitness", 27, 0, kNone},
    {"results_status", "train_Fitness", 27, 0, kNone},
    {"results_status", "test_Fitness", 27, 0, kNone},
    {"results_status", "MaxFitness", 27, 0, kNone},
    {"results_status", "train_MaxFitness", 27, 0, kNone},
    {"results_status", "test_MaxFitness", 27, 0, kNone},
    {"results_status", "RSquare", 27, 0, kNone},
    {"results_status", "train_RSquare", 27, 0, kNone},
    {"results_status", "test_RSquare", 27, 0, kNone},
    {"results_status", "LastStatus", 2, 0, kNone},
    {"results_status", "train_LastStatus", 2, 0, kNone},
    {"results_status", "test_LastStatus", 2, 0, kNone},
    // Time-series results.
    {"tsp_main", "tsPredictions", 3, 0, kNone},
    {"tsp_main", "tsChartType", 2, 0, kNone},
    {"tsp_main", "TSResultsToShow", 2, 0, kNone},
    // Code panel.
    {"res_code", "Language", 2, 0, kNone},
    {"res_code", "TextOnly", 11, 0, kNone},
    {"res_code", "UseFieldNames", 11, 0, kNone},
    // Read by the engines; no part of the system writes them.
    {"Settings", "TrainFit", 5, 0, kDouble},
    {"Settings", "TestFit", 5, 0, kDouble},
});

}  // namespace

// Gives the whole table in the order written above, including the kNone rows; a caller that wants
// just one kind has to filter for it.
std::span<const RunParameterKey> runParameterKeys()
{
    // The span refers to the static table itself. Nothing is copied, the rows are read-only, and
    // the caller has nothing to release.
    return kKeys;
}

// Takes the two parts of a key separately: "set_gen#Head" has to be split at the hash first, since
// no row holds the joined text. Both parts must match, because elements repeat across namespaces:
// "RSquare" exists under "run_status" and under "results_status", with different numbers. The
// comparison is case-sensitive, so "Set_Gen" finds nothing. For "set_gen" and "Head" the first two
// rows agree in the namespace but not in the element, and the third is returned.
const RunParameterKey* findRunParameterKey(QStringView nameSpace, QStringView element)
{
    // The loop variable has to be a reference: its address is returned, and the address of a copy
    // would dangle once the loop ends. The views compare the names as Latin-1, so names in the
    // table should keep to those characters.
    for (const RunParameterKey& key : kKeys)
        if (nameSpace == QLatin1StringView(key.Namespace) && element == QLatin1StringView(key.Element))
            return &key;
    // An unknown key is an ordinary answer here and raises nothing, so callers must check for null
    // before using the row. Empty arguments end here too, since no row has an empty name.
    return nullptr;
}
