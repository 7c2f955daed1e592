#pragma once

#include "ConverterTestSupport.h"
#include "OldRunWriter.h"

#include "objectmodel/Run.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

// The template run that old runs are converted into, made as the program's conversion template
// is: a run file holding the parameters and function set of the small test runs (without a
// testing set, with an empty comments entry) and no data. Each test converts into a run loaded
// from a fresh copy of it without data sets, as the shell prepares a conversion.
class ConversionFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // A new run loaded from a new copy of the template.
    std::shared_ptr<::Run> conversionRun();
    // An old run file of the test folder with these bytes.
    QString oldFile(const QByteArray& bytes);
    // Converts the old file at path into run: 0, or the number of the failure, which must name the
    // file and say that the old run could not be converted, its own words after the path.
    long convertNamingTheFile(const QString& path);

    TestFolder folder;
    QString templatePath;
    std::shared_ptr<::Run> run;

private:
    int copies_ = 0;
    int oldFiles_ = 0;
};

// The description of a failed conversion of the old file at path whose own words are pReason.
QString conversionFailureText(const QString& path, const QString& pReason);

// How the run file's tables are taken: every row, or only whether anything was written to them
// (the schema's version and the count of rows changed through the run's connection).
enum class Tables { Rows, Writes };

// What a failed conversion must leave as it was: the run's dictionary, function set, history and
// run-file tables, the old file, and the private temporary folder.
struct ConversionState {
    QString parameters;
    QString functionSet;
    QString history;
    QString tables;
    QByteArray oldFile;
    QStringList temporaryFiles;

    friend bool operator==(const ConversionState&, const ConversionState&) = default;
};

ConversionState stateOf(::Run& run, const QString& oldFile, Tables tables = Tables::Rows);
// The fingerprint of a file's bytes that ConversionState keeps.
QByteArray fingerprint(const QByteArray& bytes);
