/*
 * Fills a current Run from an old run file in two stages. The parser's version code either ends
 * the conversion or lets the file load into a clsRun, whose data goes to temporary files and whose
 * settings, functions and best model are first tried on a scratch Run. The same steps are then
 * repeated on the real run, with a snapshot to put back should one of them fail. A NumberedError
 * leaves with the path added to its description; other exceptions pass unchanged.
 */
#include "Conversion.h"

#include "ConverterErrors.h"
#include "RunFilling.h"
#include "RunSnapshot.h"
#include "clsFileParser.h"
#include "clsRun.h"

#include "objectmodel/Run.h"

#include "datasets/DataSetErrors.h"
#include "platform/Database.h"
#include "utilities/IDictionary.h"
#include "utilities/NumberedError.h"

namespace hollowmere {

namespace {

// Fills a scratch copy of the run (its parameters, none of its file) with everything but the data,
// so that whatever would fail there fails before the run itself changes. The best model is checked
// against the inputs of the prepared data.
void checkOnScratchRun(const clsRun& oldRun, const Run& run, std::int32_t terminalCount)
{
    const std::shared_ptr<IDictionary> parameters = run.Parameters();
    if (!parameters)
        raiseObjectNotSet();
    auto scratch = std::make_shared<Run>();
    // A clone, so that the parameters written below do not reach the dictionary of the run itself.
    scratch->SetParameters(std::dynamic_pointer_cast<IDictionary>(parameters->Clone()));
    scratch->SetFunctionSet(v2adapter::ConvertFunctionSet(oldRun.FunctionSet()));
    v2adapter::ConvertParameters(oldRun, *scratch);
    v2adapter::ConvertBestModel(oldRun, scratch, terminalCount);
}

void convert(const QString& pRunFilePath, const std::shared_ptr<Run>& pRun)
{
    clsFileParser parser;
    clsRun oldRun;
    const double version = parser.Version(pRunFilePath);
    if (version == -2)
        raiseV2Error(v2FileNotFound);
    if (version == -1)
        raiseV2Error(v2InvalidFormat);
    if (version == 3)
        raiseV2Error(v2InvalidFile);
    oldRun.SetGravadoEmVersaoAnterior(version == 1);
    if (!parser.LoadFile(pRunFilePath, oldRun))
        raiseV2Error(v2ErrorLoadingFile);
    if (!pRun)
        raiseTypeMismatch(QStringLiteral("no run to fill"));

    const v2adapter::DataSetFiles dataFiles = v2adapter::PrepareDataSets(oldRun);
    // Comes after PrepareDataSets because the best model's inputs are checked against the terminal
    // count found there.
    checkOnScratchRun(oldRun, *pRun, dataFiles.terminalCount);
    platform::Database* connection = pRun->Connection();
    if (connection == nullptr)
        throw NumberedError(StreamNotReady, QStringLiteral("Hollowmere"), QStringLiteral("Stream not ready."));

    const RunSnapshot before(*pRun);
    try {
        pRun->SetFunctionSet(v2adapter::ConvertFunctionSet(oldRun.FunctionSet()));
        v2adapter::ConvertParameters(oldRun, *pRun);
        // Local to the try block, so on a failure unwinding ends it uncommitted before the handler
        // puts the snapshot back.
        platform::Transaction transaction(*connection);
        v2adapter::ConvertDataSets(pRunFilePath, oldRun, *pRun, dataFiles);
        v2adapter::ConvertBestModel(oldRun, pRun, dataFiles.terminalCount);
        transaction.commit();
    } catch (...) {
        before.restore(*pRun);
        throw;
    }
}

}  // namespace

void ConvertRunFile(const QString& pRunFilePath, const std::shared_ptr<Run>& pRun)
{
    try {
        convert(pRunFilePath, pRun);
    } catch (const NumberedError& error) {
        throw conversionFailure(error, pRunFilePath);
    }
}

}  // namespace hollowmere
