/*
 * Creates a run file from the test data's parameters and functions, adjusts the parameters to the
 * options, loads the data sets and saves the whole run. Data that the options vary is generated as
 * text and passed through a short-lived file beside the run file, since the set loaders take a
 * path. The sets must be added before the save, and the helpers have removed their generated files
 * by then.
 */
#include "testruns/SmallRun.h"

#include "testruns/RunFixtures.h"

#include "runsources/RunFromSources.h"

#include "platform/TextFile.h"
#include "utilities/NumberedError.h"

#include <QFile>
#include <QFileInfo>

#include <iterator>

namespace testruns {

namespace {

constexpr int kHeldBackValues = 4;

QString readTestData(const char* name)
{
    const std::optional<QString> text = platform::readTextFile(testDataFile(name));
    if (!text)
        throw NumberedError(53, QStringLiteral("testruns"), QStringLiteral("Missing test data ") + QLatin1String(name));
    return *text;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // The file closes when this function returns, which flushes the bytes before a reader opens
    // the path.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw NumberedError(75, QStringLiteral("testruns"), QStringLiteral("Cannot write ") + path);
}

// The run's data file beside its run file, removed again once the set has read it.
class DataFile {
public:
    DataFile(const QString& runPath, const char* suffix, const QByteArray& bytes)
        : path_(runPath + QLatin1String(suffix))
    {
        writeFile(path_, bytes);
    }
    ~DataFile() { QFile::remove(path_); }
    // A copy would remove the file in its own destructor while the original still needs it.
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;
    const QString& path() const { return path_; }

private:
    QString path_;
};

QByteArray seriesText(int values)
{
    QByteArray bytes;
    for (int i = 0; i < values; ++i)
        bytes += QByteArray::number(10 + 1.5 * i) + "\r\n";
    return bytes;
}

// x = 1, 2, 3, ..., y = (x - 1) / 2 and their sum, as the test data's training file lays them out;
// inexact, the sum off by an irregular tenth or so.
QByteArray regressionText(int samples, bool inexact)
{
    // The offsets repeat after ten samples, so sample 11 gets 0.13 again.
    static const double offsets[] = {0.13, -0.07, 0.21, 0.02, -0.17, 0.11, -0.03, 0.19, -0.12, 0.05};
    QByteArray bytes = "x y target\r\n";
    for (int i = 0; i < samples; ++i) {
        // For i = 2, x is 3, y is 1 and the target 4, or 4.21 when inexact.
        const double x = i + 1;
        const double y = i * 0.5;
        const double target = x + y + (inexact ? offsets[i % std::size(offsets)] : 0);
        bytes += QByteArray::number(x, 'g', 15) + ' ' + QByteArray::number(y, 'g', 15) + ' ' +
                 QByteArray::number(target, 'g', 15) + "\r\n";
    }
    return bytes;
}

void addRegressionSets(Run& run, bool testingSet, int trainingSamples, bool inexact)
{
    // An inexact target needs generated text even at the default size, so a count of 0 or less
    // then means ten samples.
    if (trainingSamples > 0 || inexact) {
        // The file lives until the end of this block, which covers the read by addDataSet.
        const DataFile training(run.Path(), ".training.txt",
                                regressionText(trainingSamples > 0 ? trainingSamples : 10, inexact));
        runsources::addDataSet(run, dsTrainingSet, training.path());
    } else {
        runsources::addDataSet(run, dsTrainingSet, testDataFile("training.txt"));
    }
    if (testingSet)
        runsources::addDataSet(run, dsTestingSet, testDataFile("testing.txt"));
}

// The raw series goes into the testing slot; the training set is its copy laid out as windows.
void addSeries(Run& run, bool heldBack, int values)
{
    const DataFile series(run.Path(), ".series.txt", seriesText(values));
    runsources::addSeries(run, series.path(), false, 3, 1, heldBack ? kHeldBackValues : 0);
}

}  // namespace

QString testDataFile(const char* name)
{
    return QStringLiteral(TESTRUNS_DATA "/") + QLatin1String(name);
}

std::shared_ptr<Run> createSmallRun(const QString& path, const SmallRunOptions& options)
{
    std::shared_ptr<Run> run = runsources::createRunFile(
        path, readTestData("parameters.xml"), readTestData("functions.xml"), [&](Run& adjusted) {
            putValue(adjusted, "set_ncs", "NCuse", options.constants, vbBoolean);
            // A time series keeps 0 here even with a testing set, because its testing samples are
            // held back from the series and not read from a file of their own.
            putValue(adjusted, "data", "UseTestSet", options.testingSet && !options.timeSeries ? 1 : 0, vbLong);
            if (options.timeSeries)
                putValue(adjusted, "set_gen", "ProblemCategory", static_cast<int16_t>(TimeSeries), vbInteger);
        });
    if (options.timeSeries)
        addSeries(*run, options.testingSet, options.seriesValues);
    else
        addRegressionSets(*run, options.testingSet, options.trainingSamples, options.inexactTarget);
    runsources::saveWhole(*run);
    return run;
}

}  // namespace testruns
