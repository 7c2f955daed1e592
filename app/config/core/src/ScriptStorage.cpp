/*
 * Writes the script texts that run a user-defined function over the samples of a run's data set.
 * Init comes first, as it opens the sample reader the other steps use. GetUDFScript or
 * GetDDFScript then gives the declaration, and the matching GetNext method gives one call per
 * sample until it returns false; Reset starts the samples over. Both GetNext methods move the same
 * reader, so calls to them share one position.
 */
#include "config/core/ScriptStorage.h"

#include "datasets/IDataSet3.h"
#include "objectmodel/Run.h"
#include "platform/ScriptHost.h"
#include "runreaders/RunSampleReader.h"
#include "utilities/NumberedError.h"

namespace config {

namespace {

QString TwoDigits(std::int32_t pIndex)
{
    // Pads with a zero without cutting: 7 gives 07 and 123 stays 123.
    return QStringLiteral("%1").arg(pIndex, 2, 10, QLatin1Char('0'));
}

[[noreturn]] void NotOfKind(const char* pDescription)
{
    throw NumberedError(1000, QStringLiteral("ScriptStorage"), QString::fromLatin1(pDescription));
}

}  // namespace

ScriptStorage::ScriptStorage() = default;
// Defined here, where the reader's type is complete, as the unique_ptr needs it to delete the
// reader.
ScriptStorage::~ScriptStorage() = default;

void ScriptStorage::Init(const FunctionItem& pFunction, std::shared_ptr<Run> pRun, std::int32_t pDataset)
{
    function_ = pFunction;
    // pRun is empty after this move, so everything below goes through run_.
    run_ = std::move(pRun);
    reader_ = std::make_unique<platform::RunSampleReader>();
    reader_->Open(run_->Path(), pDataset);
    const std::shared_ptr<IDataSet3> training = run_->GetDataSet(dsTrainingSet);
    if (!training)
        throw NumberedError(91, QString(), QStringLiteral("Object variable or With block variable not set"));
    // The last column is the target: five columns make four terminals. The count comes from the
    // training set whichever data set the reader has open.
    terminalCount_ = training->Columns() - 1;
}

QString ScriptStorage::GetUDFName(std::int32_t pIndex)
{
    return QStringLiteral("UDF") + TwoDigits(pIndex);
}

QString ScriptStorage::GetDDFName(std::int32_t pIndex)
{
    return QStringLiteral("DDF") + TwoDigits(pIndex);
}

QString ScriptStorage::GetUDFScript() const
{
    if (function_.ItemType != ftUDF)
        NotOfKind("The script is not an UDF");
    // A static function takes no parameters; it finds its inputs in the global array terminals,
    // which each call text fills beforehand.
    return QStringLiteral("function ") + function_.Symbol + QStringLiteral("()") + function_.Body;
}

bool ScriptStorage::GetNextUdfCallPlusData(QString& pFunctionCall)
{
    // At the end of the samples pFunctionCall keeps its old text.
    if (!reader_->NextSample())
        return false;
    QString call = QStringLiteral("terminals = new Array();");
    // The reader's columns count from 1, the script's array from 0. Values 2 and 5 for the symbol
    // UDF0 give a new array, terminals[0]=2;terminals[1]=5; and then UDF0();
    for (std::int32_t column = 1; column <= terminalCount_; ++column)
        call += QStringLiteral("terminals[%1]=%2;")
                    .arg(column - 1)
                    .arg(platform::doubleToScriptLiteral(reader_->Value(column)));
    pFunctionCall = call + function_.Symbol + QStringLiteral("();");
    return true;
}

QString ScriptStorage::GetDDFScript() const
{
    if (function_.ItemType != ftDDF)
        NotOfKind("The script is not a DDF");
    // A dynamic function gets its inputs as arguments, so its own parameter list goes into the
    // declaration.
    return QStringLiteral("function ") + function_.Symbol + function_.ParameterList + function_.Body;
}

bool ScriptStorage::GetNextDdfCallPlusData(QString& pFunctionCall)
{
    if (!reader_->NextSample())
        return false;
    QString call = function_.Symbol + u'(';
    for (std::int32_t k = 1; k <= function_.Arity; ++k) {
        // With fewer columns than parameters, column 1 fills every argument: three parameters over
        // two columns all get column 1. Otherwise parameter k gets column k.
        const std::int32_t column = reader_->ColumnCount() < function_.Arity ? 1 : k;
        call += platform::doubleToScriptLiteral(reader_->Value(column));
        call += k < function_.Arity ? QStringLiteral(", ") : QStringLiteral(");");
    }
    pFunctionCall = call;
    return true;
}

void ScriptStorage::Reset()
{
    reader_->Rewind();
}

}  // namespace config
