// Data text files: the checker, then the parse of a file that passed, as the wizards and the data
// sets do. The first byte chooses the separator and whether a row of labels comes first.
#include "FuzzFiles.h"

#include "datasets/DataFileChecker.h"
#include "datasets/IDataSet3.h"
#include "datasets/InMemorySet.h"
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
    } catch (const NumberedError&) {
    }
    return 0;
}
