#pragma once

#include "objectmodel/Export.h"
#include "objectmodel/RunEnums.h"

#include "datasets/DataSetEnums.h"

#include <QString>

#include <memory>

class FunctionSet;
class IDataSet3;
class IDictionary;
class Models;

namespace platform {
class Database;
}

// One modelling problem: the parameter dictionary, the function set, the model history, the
// training and testing sets and the open connection to the run file. The run owns its connection;
// the data sets and the parts it saves or loads borrow it. Runs are held by std::shared_ptr, so
// that their models can refer back to them.
//
// Errors: 42006 "Run not ready." from ErrorType when set_ff#ErrorType is absent; 12002 "Key not
// found." from MaxFitness when the sample count it needs is absent.
class MARROWIN_EXPORT Run final : public std::enable_shared_from_this<Run> {
public:
    Run();
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    std::shared_ptr<Models> RunModels() const { return models_; }
    void SetRunModels(std::shared_ptr<Models> pModels) { models_ = std::move(pModels); }
    // The run's own change flag; setting it passes the value on to the function set, the history
    // and the data sets.
    bool IsDirty() const { return dirty_; }
    void SetIsDirty(bool pDirty);
    ProblemCategoryEnum ProblemCategory() const;
    TypeOfErrorEnum ErrorType() const;
    bool HasModels() const;
    std::shared_ptr<IDictionary> Parameters() const { return parameters_; }
    void SetParameters(std::shared_ptr<IDictionary> pParameters) { parameters_ = std::move(pParameters); }

    // Stored only when the run has the key; the change flag is set in every case.
    QString Name() const;
    void SetName(const QString& pValue);
    QString Author() const;
    void SetAuthor(const QString& pValue);
    QString Comments() const;
    void SetComments(const QString& pValue);

    QString HashCode() const { return hashCode_; }
    void SetHashCode(const QString& pValue) { hashCode_ = pValue; }
    QString Path() const { return path_; }
    void SetPath(const QString& pValue);
    // Also becomes the WorkPath.
    QString OriginalPath() const { return originalPath_; }
    void SetOriginalPath(const QString& pValue);
    // data#WorkPath, added when absent; leaves the change flag alone.
    QString WorkPath() const;
    void SetWorkPath(const QString& pValue);

    // The function set, created empty on first use.
    std::shared_ptr<::FunctionSet> FunctionSet();
    void SetFunctionSet(std::shared_ptr<::FunctionSet> pFunctionSet) { functionSet_ = std::move(pFunctionSet); }
    // atBasicRand when set_ncs#NCuse is 1, else atBasic.
    AlgorithmType Algorithm() const;

    // Replaces the dictionary when one is given, drops the function set, sets the change flag.
    void Init(std::shared_ptr<IDictionary> pParameters = nullptr);

    // Copies the sizes of the present data sets (and a time series' layout) into the dictionary.
    void ReadSetsInformation();
    // Installs a data set built by the caller into the training slot (1) or the testing slot
    // (any other type), connects it to the run file and saves the dictionary at once.
    void SetDataSet(std::shared_ptr<IDataSet3> pDataSet, DataSetEnum pType);
    // Puts a new run-file data set (DataSet3) that borrows the run's connection into slot 1 or 2;
    // any other type does nothing.
    void InitDataSet(DataSetEnum pType);
    // The training set for 1, the testing set for any other type; null when the slot is empty.
    std::shared_ptr<IDataSet3> GetDataSet(DataSetEnum pType) const;

    // Whether an evolution may start; on a refusal the reason is in outError. Never raises.
    bool IsReadyToRun(QString& outError);
    // The best fitness a model can reach on the set.
    double MaxFitness(DataSetEnum pSampleSet);

    // The open connection to the run file, or nullptr when there is none.
    platform::Database* Connection() const;
    // Opens the run file and makes it the run's connection. The connection object stays the same
    // for the run's life, so the data sets that borrow it follow the change.
    void OpenConnection(const QString& pPath);
    void CloseConnection();

private:
    QString textParameter(const QString& key) const;
    void setExistingText(const QString& key, const QString& value);

    std::shared_ptr<Models> models_;
    std::shared_ptr<IDictionary> parameters_;
    std::shared_ptr<::FunctionSet> functionSet_;
    std::shared_ptr<IDataSet3> trainingSet_;
    std::shared_ptr<IDataSet3> testingSet_;
    QString hashCode_;
    QString path_;
    QString originalPath_;
    bool dirty_ = false;
    std::unique_ptr<platform::Database> connection_;
};
