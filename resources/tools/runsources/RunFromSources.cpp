/*
 * Builds a run file from text sources in a fixed order. An empty file is created, the run takes
 * its parameters and then its function set, and a first save puts these into the file. Data sets
 * are parsed into the run next, or one series is turned into its training set, and a last save
 * writes the whole run. Each step works on the same Run, whose path and connection the later steps
 * use. Failures leave as exceptions, and a file already begun stays for the caller to remove.
 */
#include "runsources/RunFromSources.h"

#include "objectmodel/Dictionary.h"
#include "objectmodel/FunctionSet.h"
#include "objectmodel/Run.h"
#include "objectmodel/RunConnection.h"
#include "objectmodel/RunEnums.h"

#include "datasets/DataSet3.h"
#include "datasets/IDataSet3.h"
#include "utilities/FileErrors.h"
#include "utilities/IDictionary.h"
#include "utilities/NumberedError.h"

#include "platform/AppXml.h"
#include "platform/RunFileSchema.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

#include <cerrno>

namespace runsources {

namespace {

const QString kSource = QStringLiteral("RunFromSources");

// A whole-number setting of the run's parameters; 0 when the run lacks it.
std::int32_t wholeParameter(Run& run, const QString& key)
{
    // Value() takes no key: it reads the entry that FindOrdinal has just found, so the two calls
    // belong together. A value that is no whole number also gives 0.
    IDictionary& parameters = *run.Parameters();
    return parameters.FindOrdinal(key) ? parameters.Value().Value.toInt() : 0;
}

}  // namespace

QString readSource(const QString& pPath)
{
    const std::optional<QString> text = platform::readTextFile(pPath);
    // The reader gives no reason for a failure, so a file that exists is reported as an input
    // error and any other as missing.
    if (!text)
        throw fileError(QFileInfo::exists(pPath) ? EIO : ENOENT, kSource, pPath);
    return *text;
}

// pAdjust may be empty. It runs after the parameters are read and before the first save, so what
// it changes overrides the XML and reaches the file.
std::shared_ptr<Run> createRunFile(const QString& pPath, const QString& pParametersXml, const QString& pFunctionsXml,
                                   const std::function<void(Run&)>& pAdjust)
{
    platform::createEmptyRunFile(pPath, platform::runFilePassword());

    auto run = std::make_shared<Run>();
    auto* parameters = dynamic_cast<Dictionary*>(run->Parameters().get());
    if (parameters == nullptr)
        throw NumberedError(91, kSource, QStringLiteral("The run has no parameter dictionary."));
    parameters->FromXml(pParametersXml);
    if (pAdjust)
        pAdjust(*run);

    pugi::xml_document functions;
    if (!functions.load_string(pFunctionsXml.toUtf8().constData()))
        throw NumberedError(26501, kSource, QStringLiteral("The function set is not well-formed XML."));
    run->FunctionSet()->Init(functions);

    // saveWhole later takes its target from this path.
    run->SetPath(pPath);
    run->Save(pPath, pwAllMinusSetsModels);
    return run;
}

// Needs a run from createRunFile. The true stands where addSeries passes pWithLabels. The data is
// only parsed here; saveWhole has to follow.
void addDataSet(Run& pRun, DataSetEnum pType, const QString& pDataFile)
{
    pRun.InitDataSet(pType);
    pRun.GetDataSet(pType)->Parse(pDataFile, seSpace, true, pType);
}

// The raw series is parsed into the testing set, and a copy of it, made with the training type,
// becomes the training set.
void addSeries(Run& pRun, const QString& pSeriesFile, bool pWithLabels, std::int32_t pEmbeddingDimension,
               std::int32_t pDelayTime, std::int32_t pTestingSamples)
{
    pRun.InitDataSet(dsTestingSet);
    const std::shared_ptr<IDataSet3> raw = pRun.GetDataSet(dsTestingSet);
    raw->Parse(pSeriesFile, seSpace, pWithLabels, dsTestingSet);

    auto* cloneable = dynamic_cast<ICloneableEx*>(raw.get());
    QVariant trainingType = dsTrainingSet;
    // A set that cannot be cloned, a null clone and a clone of another class all end as a null
    // pointer and raise the error below.
    auto training = std::dynamic_pointer_cast<DataSet3>(cloneable ? cloneable->Clone(trainingType) : nullptr);
    if (!training)
        throw NumberedError(91, kSource, QStringLiteral("The series cannot be copied."));
    // The three properties describe how the series is cut into samples, so they are set before
    // FormatDataAs.
    training->SetProperty(QString::number(pEmbeddingDimension), QStringLiteral("EmbeddingDimension"));
    training->SetProperty(QString::number(pDelayTime), QStringLiteral("DelayTime"));
    training->SetProperty(QString::number(pTestingSamples), QStringLiteral("TestingSamples"));
    training->FormatDataAs(dtTimeSeries);
    training->Save(runConnection(*pRun.Connection()), dsTrainingSet);
    pRun.SetDataSet(training, dsTrainingSet);
}

// The dirty flag is cleared last, once the save has gone through without an exception.
void saveWhole(Run& pRun)
{
    pRun.ReadSetsInformation();
    pRun.Save(pRun.Path(), pwAll);
    pRun.SetIsDirty(false);
}

std::shared_ptr<Run> createRunFromFolder(const QString& pPath, const QString& pFolder)
{
    const QDir folder(pFolder);
    const QString training = folder.filePath(QStringLiteral("training.txt"));
    const QString testing = folder.filePath(QStringLiteral("testing.txt"));
    const QString series = folder.filePath(QStringLiteral("series.txt"));
    const bool timeSeries = QFileInfo::exists(series);
    // Checked before createRunFile, so a folder without data fails before a file is made. When
    // series.txt exists, training.txt and testing.txt are not read.
    if (!timeSeries && !QFileInfo::exists(training))
        throw fileError(ENOENT, kSource, training);
    std::shared_ptr<Run> run = createRunFile(pPath, readSource(folder.filePath(QStringLiteral("parameters.xml"))),
                                             readSource(folder.filePath(QStringLiteral("functions.xml"))));
    if (timeSeries) {
        // The category can be asked only now, after createRunFile has loaded the parameters.
        if (run->ProblemCategory() != TimeSeries)
            throw NumberedError(5, kSource, QStringLiteral("A series needs a time-series run: ") + pFolder);
        addSeries(*run, series, true, wholeParameter(*run, QStringLiteral("set_gen#tsEmbeddDim")),
                  wholeParameter(*run, QStringLiteral("set_gen#tsDelayTime")),
                  wholeParameter(*run, QStringLiteral("set_gen#tsTestSamples")));
    } else {
        addDataSet(*run, dsTrainingSet, training);
        if (QFileInfo::exists(testing))
            addDataSet(*run, dsTestingSet, testing);
    }
    saveWhole(*run);
    return run;
}

}  // namespace runsources
