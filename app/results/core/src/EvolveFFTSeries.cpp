/*
 * Has the engine compute a time series model's outputs over its training rows and the points
 * predicted after them. The model's codes, and its constants where the algorithm uses them, go to
 * an init call, and a prediction call then fills the caller's buffers. Both calls run within one
 * EngineCall, init first, because the prediction call is given no model of its own.
 */
#include "results/EvolveFFTSeries.h"

#include "runcontrol/DLLcomm.h"
#include "runcontrol/EngineBinding.h"

#include "shell/core/RunSharedFunctions.h"
#include "shell/core/VariantNumbers.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "datasets/IDataSet3.h"

#include <QFile>

namespace EvolveFFTSeries {

bool PredictTimeSeries(Run& pRun, std::int32_t pPointsToPredict, std::vector<double>& pValues,
                       std::vector<std::int32_t>& pDefined)
{
    const std::shared_ptr<Model> model = pRun.RunModels()->CurrentModel();
    std::vector<std::int32_t> codes;
    model->GetModel(codes);
    const AlgorithmType algorithm = pRun.Algorithm();

    const std::int32_t samples = shell::toLong(shell::GetParameter(QStringLiteral("data#train_Samples"), pRun));
    // The entries hold the training rows first and the predicted points after them: 100 samples
    // and 12 points make 112 entries, with the predictions at 100 to 111.
    const std::int32_t count = samples + std::max(pPointsToPredict, 0);
    const std::int32_t embedding = shell::toLong(shell::GetParameter(QStringLiteral("set_gen#tsEmbeddDim"), pRun));
    // Both buffers get their full size before the engine writes through their raw pointers. Every
    // entry starts as 0 and undefined, and the buffers stay that way when the training check below
    // returns false.
    pValues.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0);
    pDefined.assign(pValues.size(), 0);

    // The engine writes one output per training row it reads: rows of another count would not
    // line up with the entries.
    const std::shared_ptr<IDataSet3> training = pRun.GetDataSet(dsTrainingSet);
    if (!training || training->Rows() != samples || samples < 1)
        return false;

    const QByteArray path = QFile::encodeName(pRun.Path());
    const auto length = static_cast<std::int32_t>(codes.size());
    // Shared by both branches, whose prediction functions take the same arguments; only their init
    // calls differ, by the constants.
    const auto predict = [&](EngineExports::TimeSeriesPrediction prediction) {
        return prediction(embedding, pPointsToPredict, pValues.data(), pDefined.data(), count);
    };
    if (runcontrol::UsesRandomConstants(algorithm)) {
        std::vector<double> constants;
        model->GetRandomConstants(constants);
        const auto init = runcontrol::ConstantsTimeSeriesPredictionInit();
        const auto prediction = runcontrol::ConstantsTimeSeriesPrediction();
        const runcontrol::EngineCall call;
        if (init(path.constData(), pPointsToPredict, path.constData(), codes.data(), length, constants.data(),
                 static_cast<std::int32_t>(constants.size())) != EngineResult::Done)
            return false;
        return predict(prediction) == EngineResult::Done;
    }
    const auto init = runcontrol::PlainTimeSeriesPredictionInit();
    const auto prediction = runcontrol::PlainTimeSeriesPrediction();
    const runcontrol::EngineCall call;
    if (init(path.constData(), pPointsToPredict, path.constData(), codes.data(), length) != EngineResult::Done)
        return false;
    return predict(prediction) == EngineResult::Done;
}

}  // namespace EvolveFFTSeries
