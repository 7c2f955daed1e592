#pragma once

#include "datasets/DataSetEnums.h"
#include "datasets/Export.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// Checks a data text file before it is parsed and remembers where it last rejected one. A data set
// owns one checker and answers IsValidDataSet and InvalidPosition through it.
class TABBREN_EXPORT DataFileChecker {
public:
    // Longest data file that passes.
    static constexpr int kMaxRows = 5000;
    // Most independent variables a run takes (its templates serve 1 to 1000), and so the widest
    // data file that passes: those and the dependent variable.
    static constexpr int kMaxVariables = 1000;
    static constexpr int kMaxColumns = kMaxVariables + 1;

    // True when the file passes every check, outMessage untouched; else false with the reason in
    // outMessage, in which callers replace "<DATASET>" by the set's name. Never raises.
    bool IsValidDataSet(const QString& pPath, bool pHasLabels, SeparatorEnum& pSeparator, QString& outMessage);

    // The same check of a file's text as datafile::readText gives it. pStop, when given, is asked
    // between rows and passes: where it answers true the check ends at once, false with an empty
    // message.
    bool IsValidText(const QString& pText, bool pHasLabels, SeparatorEnum pSeparator, QString& outMessage,
                     const std::function<bool()>& pStop = {});

    // The refusal that the check gives the file at pPath read with labels where its first column has
    // no label of its own and holds row numbers or row names, as pandas writes its index and R its
    // row names; nullopt for any other file, one without a separator (pSeparator seNone), and one that
    // cannot be read.
    static std::optional<QString> UnnamedFirstColumnRefusal(const QString& pPath, SeparatorEnum pSeparator);

    // The number of columns of the last file that passed.
    qsizetype CheckedColumns() const { return checkedColumns_; }

    // The 1-based column and row of the last rejected value; a check that passes leaves them.
    void InvalidPosition(std::int32_t& pColumn, std::int32_t& pRow) const;

private:
    std::optional<QString> check(const QString& path, bool hasLabels, SeparatorEnum separator);
    std::optional<QString> checkText(const std::optional<QString>& text, bool hasLabels, SeparatorEnum separator);
    // Runs the check, its failures made its message.
    bool answer(const std::function<std::optional<QString>()>& pCheck, QString& outMessage);

    std::int32_t rejectedRow_ = 0;
    std::int32_t rejectedColumn_ = 0;
    qsizetype checkedColumns_ = 0;
    std::function<bool()> stop_;
};
