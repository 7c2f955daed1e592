/*
 * Runs the engine's loader on a run file and copies the matrix it leaves in the global state into
 * plain vectors.
 */
#include "EngineSamples.h"

#include "EngineState.h"
#include "SampleMatrix.h"

std::optional<std::vector<std::vector<double>>> engineSamples(const QString& runPath, int dataSetType, int rows,
                                                              int terminals)
{
    // The loader checks the stored query against these two settings, so they are set before the
    // call.
    engine::state.settings.nSamples = rows;
    engine::state.settings.nTerminals = terminals;
    const QByteArray path = runPath.toUtf8();
    std::optional<std::vector<std::vector<double>>> samples;
    if (engine::LoadDataSetMatrix(path.constData(), dataSetType) == 0) {
        const engine::SampleMatrix& matrix = engine::state.sampleMatrix;
        samples.emplace();
        for (engine::Long r = 0; r < matrix.rows(); ++r)
            samples->emplace_back(matrix.row(r), matrix.row(r) + matrix.width());
    }
    // Called after a failed load too; the samples are copies by now.
    engine::FreeSampleMatrix();
    return samples;
}
