// Data text files: the checker, then the parse of a file that passed, as the wizards and the data
// sets do. The first byte chooses the separator and whether a row of labels comes first. Every
// reader reads one labels line: the wizards' and scoring's read of it from the file's first lines
// is the check's, and a file that passes reads whole, with one label per column.
#include "FuzzFiles.h"

#include "datasets/DataFileChecker.h"
#include "datasets/DataFileText.h"
#include "datasets/IDataSet3.h"
#include "datasets/InMemorySet.h"
#include "datasets/SharedFunctions.h"
#include "utilities/NumberedError.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const SeparatorEnum separators[] = {seSpace, seTab, seComma, seSemiColon};
    SeparatorEnum separator = separators[data[0] % 4];
    const bool labels = (data[0] & 4) != 0;
    const QString path = fuzzing::FilePath("data.txt");
    fuzzing::WriteFile(path, data + 1, size - 1);

    const QString separatorText = SeparatorToString(separator);
    const std::optional<QString> text = datafile::readText(path);
    const std::optional<QString> labelsLine = datafile::readLabelsLine(path, separatorText);
    // The first lines alone may decode as UTF-8 where the whole file is Windows-1252: both keep every
    // quote, separator and line end, and so the labels line's reach and its labels.
    if (text && labelsLine) {
        const QString whole = datafile::labelsLineOf(*text, separatorText);
        if (whole.count(QStringLiteral("\r\n")) != labelsLine->count(QStringLiteral("\r\n")) ||
            datafile::labels(whole, separatorText).size() != datafile::labels(*labelsLine, separatorText).size())
            __builtin_trap();
    }

    DataFileChecker checker;
    QString message;
    if (!checker.IsValidDataSet(path, labels, separator, message))
        return 0;
    try {
        InMemorySet memory;
        IDataSet3& set = memory;
        set.Parse(path, separator, labels, dsTrainingSet);
        // Every value and label is read as the data panel and the embedding read them.
        for (std::int32_t row = 0; row < set.Rows(); ++row)
            for (std::int32_t column = 0; column < set.Columns(); ++column)
                set.GetItem(column, row);
        for (std::int32_t column = 0; column < set.Columns(); ++column)
            set.GetLabel(column);
        if (labels && labelsLine && datafile::columnLabels(*labelsLine, separatorText, 1).size() != set.Columns())
            __builtin_trap();
    } catch (const NumberedError&) {
        // A file the check accepts reads: both cut its lines alike.
        __builtin_trap();
    }
    return 0;
}
