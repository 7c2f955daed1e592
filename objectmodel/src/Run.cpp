/*
 * Holds a run together: a parameter dictionary, two data sets, a function set, the models and the
 * connection to the run file. Most simple properties have no field of their own; they are read
 * from and written to the dictionary by text key, and a missing key is handled differently from
 * one property to the next. The change flag lives in the run and is passed down to its parts. The
 * data sets borrow the connection, so they must let go before it is destroyed.
 */
#include "objectmodel/Run.h"

#include "objectmodel/Dictionary.h"
#include "objectmodel/FunctionSet.h"
#include "objectmodel/Models.h"
#include "objectmodel/Utility.h"

#include "datasets/IDataSet3.h"
#include "datasets/IIsDirty.h"
#include "platform/Database.h"

#include "Parameters.h"
#include "Raise.h"
#include "ValueText.h"
#include "utilities/PassOver.h"

using namespace objectmodel;

namespace {

const QString kRunName = QStringLiteral("run_gen#RunName");
const QString kAuthor = QStringLiteral("run_gen#Author");
const QString kComments = QStringLiteral("run_gen#Comments");
const QString kWorkPath = QStringLiteral("data#WorkPath");

}  // namespace

Run::Run() : models_(std::make_shared<Models>())
{
    // Built through the concrete type because Init is called on it before the pointer is stored as
    // an IDictionary.
    auto dictionary = std::make_shared<Dictionary>();
    dictionary->Init(200, 50);
    parameters_ = std::move(dictionary);
    // Paired with ReleaseSharedObjects in the destructor, one call each per run.
    Utility::InitSharedObjects();
}

Run::~Run()
{
    passOver("disposing of the run's data sets: they are released all the same", [&] { Dispose(true); });
    // The data sets borrow the connection: they go first.
    trainingSet_.reset();
    // Dispose resets both sets already; repeating it covers a Dispose that ended early.
    testingSet_.reset();
    Utility::ReleaseSharedObjects();
}

IDictionary& Run::dictionary() const
{
    // Raises error 91 once Dispose has released the dictionary, so the properties built on it fail
    // cleanly instead of following a null pointer.
    return requireDictionary(parameters_);
}

// ---- change flag ----

void Run::SetIsDirty(bool pDirty)
{
    dirty_ = pDirty;
    // Clearing the flag reaches the parts just as setting it does. A part that is absent is
    // skipped; for a null set the dynamic_cast simply gives null.
    if (functionSet_)
        functionSet_->SetIsDirty(pDirty);
    if (models_)
        models_->SetIsDirty(pDirty);
    for (const std::shared_ptr<IDataSet3>& set : {trainingSet_, testingSet_})
        if (auto* flag = dynamic_cast<IIsDirty*>(set.get()))
            flag->SetIsDirty(pDirty);
}

// ---- values kept in the dictionary ----

ProblemCategoryEnum Run::ProblemCategory() const
{
    // A missing key means an unknown category, but a stored value that is no number raises a type
    // mismatch.
    const std::optional<QVariant> value = findParameter(dictionary(), QStringLiteral("set_gen#ProblemCategory"));
    if (!value)
        return UnKnown;
    return static_cast<ProblemCategoryEnum>(requireWholeNumber(*value, QStringLiteral("set_gen#ProblemCategory")));
}

TypeOfErrorEnum Run::ErrorType() const
{
    // Unlike ProblemCategory there is no fallback: a run without an error type is not ready.
    const std::optional<QVariant> value = findParameter(dictionary(), QStringLiteral("set_ff#ErrorType"));
    if (!value)
        raiseRunNotReady();
    return static_cast<TypeOfErrorEnum>(requireWholeNumber(*value, QStringLiteral("set_ff#ErrorType")));
}

AlgorithmType Run::Algorithm() const
{
    const std::optional<QVariant> value = findParameter(dictionary(), QStringLiteral("set_ncs#NCuse"));
    // Only a value that converts to 1 selects atBasicRand. A stored true counts as 1; a missing
    // key, an unreadable text or -1 gives atBasic, without an error.
    return value && wholeNumberOf(*value) == 1 ? atBasicRand : atBasic;
}

bool Run::HasModels() const
{
    return models_ && models_->HasModels();
}

QString Run::textParameter(const QString& key) const
{
    const std::optional<QVariant> value = findParameter(dictionary(), key);
    return value ? valueText(*value) : QString();
}

void Run::setExistingText(const QString& key, const QString& value)
{
    // A key the dictionary lacks is not added, so the new text is dropped, yet the run is marked
    // as changed either way.
    if (dictionary().FindOrdinal(key))
        dictionary().SetValue(Quantity{value, vbString});
    dirty_ = true;
}

QString Run::Name() const
{
    return textParameter(kRunName);
}
void Run::SetName(const QString& pValue)
{
    setExistingText(kRunName, pValue);
}
QString Run::Author() const
{
    return textParameter(kAuthor);
}
void Run::SetAuthor(const QString& pValue)
{
    setExistingText(kAuthor, pValue);
}
QString Run::Comments() const
{
    return textParameter(kComments);
}
void Run::SetComments(const QString& pValue)
{
    setExistingText(kComments, pValue);
}

QString Run::WorkPath() const
{
    return textParameter(kWorkPath);
}
void Run::SetWorkPath(const QString& pValue)
{
    // Adds the key when it is absent, unlike setExistingText, and leaves the change flag alone;
    // SetOriginalPath sets the flag itself.
    putParameter(dictionary(), kWorkPath, pValue, vbString);
}

void Run::SetPath(const QString& pValue)
{
    path_ = pValue;
    dirty_ = true;
}

void Run::SetOriginalPath(const QString& pValue)
{
    originalPath_ = pValue;
    dirty_ = true;
    SetWorkPath(pValue);
}

// ---- parts ----

std::shared_ptr<FunctionSet> Run::FunctionSet()
{
    // Created on first use, and again after Init or Dispose has dropped it. The global qualifier
    // is needed because inside Run the plain name means this method.
    if (!functionSet_)
        functionSet_ = std::make_shared<::FunctionSet>();
    return functionSet_;
}

void Run::Init(std::shared_ptr<IDictionary> pParameters)
{
    // A null argument keeps the present dictionary; the function set is dropped in both cases.
    if (pParameters)
        parameters_ = std::move(pParameters);
    functionSet_.reset();
    dirty_ = true;
}

// ---- connection ----

platform::Database* Run::Connection() const
{
    // The pointer is borrowed and null whenever the connection is closed, so callers need only one
    // check.
    return connection_ && connection_->isOpen() ? connection_.get() : nullptr;
}

void Run::OpenConnection(const QString& pPath)
{
    // Opened into a local first: if this throws, the present connection stays as it was. Assigning
    // into the existing object then keeps its address, so pointers handed out earlier still point
    // to a live object.
    platform::Database opened = platform::Database::openRunFile(pPath);
    if (connection_)
        *connection_ = std::move(opened);
    else
        connection_ = std::make_unique<platform::Database>(std::move(opened));
}

void Run::CloseConnection()
{
    if (connection_)
        connection_->close();
}
