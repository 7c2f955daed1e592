#pragma once

#include "datasets/DataSetEnums.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class Run;

// Building a run file from text sources through the object model: the parameter dictionary as
// XML (Dictionary::ToXml's form), the function-set XML, and data text files (numbers separated by
// blanks, a first row of labels). Used by the build tool that makes the sample runs and by the
// tests' run fixtures.
namespace runsources {

// The text of a source file; raises 53 when it is missing and 57 when it cannot be read.
QString readSource(const QString& pPath);

// Creates the run file at pPath (which must not exist yet) keyed with the program's run-file
// password and saves into it a run with the parameters and the function set of the two XML texts;
// pAdjust, when given, changes the run's parameters before the save. The run's Path is pPath
// and it keeps its connection open. Raises what the object model raises.
std::shared_ptr<Run> createRunFile(const QString& pPath, const QString& pParametersXml, const QString& pFunctionsXml,
                                   const std::function<void(Run&)>& pAdjust = {});

// Reads a data text file into the run's training (dsTrainingSet) or testing (dsTestingSet) set.
void addDataSet(Run& pRun, DataSetEnum pType, const QString& pDataFile);

// Lays the run out as a time series from a file of one column of values (with pWithLabels a first
// row of labels): the raw series goes into the testing slot, and the training set is its copy laid
// out in windows of pEmbeddingDimension values pDelayTime apart, the last pTestingSamples windows
// set aside for testing.
void addSeries(Run& pRun, const QString& pSeriesFile, bool pWithLabels, std::int32_t pEmbeddingDimension,
               std::int32_t pDelayTime, std::int32_t pTestingSamples);

// Records the sets' sizes in the parameters and saves the whole run; the run is clean afterwards.
void saveWhole(Run& pRun);

// The run of a folder of sources, saved whole at pPath: "parameters.xml", "functions.xml", and
// "training.txt" with, when present, "testing.txt"; or, for a time-series run, "series.txt" (a row
// of labels and one value a line) laid out by the run's set_gen#tsEmbeddDim, tsDelayTime and
// tsTestSamples. Raises 53 for a missing source file.
std::shared_ptr<Run> createRunFromFolder(const QString& pPath, const QString& pFolder);

}  // namespace runsources
