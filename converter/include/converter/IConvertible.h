#pragma once

#include "converter/Export.h"

#include <QString>

#include <memory>

class Run;

// Conversion of a run file of an older version into a current run.
class HOLLOWMERE_EXPORT IConvertible {
public:
    virtual ~IConvertible();

    // Reads the old run file at pRunFilePath and fills pRun with its name, author, comments,
    // function set, run parameters, training set, testing set (when the old run had one) and best
    // model (current and selected, when the old run had one). pRun is a run loaded from the
    // conversion template, so that its dictionary holds the template's parameters, with its
    // connection to its run file open (the data sets write their tables there). pRun stays the
    // same object; it is not saved and its paths are not touched.
    //
    // Every failure is raised as NumberedError: the numbers of V2ErrorsEnum, 53 for a missing file,
    // 62 for a file that ends too early, 13 for a value that does not convert (also for a null
    // pRun, once the file has been read), 20015 for a file whose settings or values cannot be read,
    // and the object model's and the data sets' errors; each description reads "The old run could
    // not be converted.", CR LF, the path, ": " and the failure's own words. The old file is only read. The whole file
    // is read and checked before pRun is changed; should a change still fail, pRun's parameters,
    // function set, history and run-file tables are put back as they were.
    virtual void Convert(const QString& pRunFilePath, const std::shared_ptr<Run>& pRun) = 0;
};
