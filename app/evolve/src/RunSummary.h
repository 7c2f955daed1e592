#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace evolvecommand {

// What an evolution of the command ends with: the run file written, the seed, the generations
// bred and the best model's figures and text. A figure that was not computed (a run without a
// testing set) is empty.
struct RunSummary {
    QString run;
    std::uint32_t seed = 0;
    std::int64_t generations = 0;
    std::optional<double> trainingFitness;
    std::optional<double> trainingRSquare;
    std::optional<double> testingFitness;
    std::optional<double> testingRSquare;
    QString model;
};

// The header of the summary file.
inline constexpr char SummaryHeader[] = "run,seed,generations,training_fitness,training_rsquare,testing_fitness,"
                                        "testing_rsquare,model";

// The summary as one line of name=value pairs, the fields in the header's order; a value with a
// blank, a quote or a backslash is quoted with backslashes before quotes and backslashes.
QString SummaryLine(const RunSummary& pSummary);

// The summary as one CSV row (RFC 4180: a field with a comma, quote or line break quoted).
QString SummaryRow(const RunSummary& pSummary);

// Appends the row to the CSV file at pPath in one write under O_APPEND, so that the rows of many
// processes appending at once stay whole; a file that is new or empty gets the header first, in
// the same write, while the file is locked against the other appenders. An empty string when it
// was written, else what failed.
QString AppendSummaryRow(const QString& pPath, const RunSummary& pSummary);

}  // namespace evolvecommand
