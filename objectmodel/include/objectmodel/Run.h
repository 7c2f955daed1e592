#pragma once

#include "objectmodel/Export.h"
#include "objectmodel/RunEnums.h"

#include "datasets/DataSetEnums.h"
#include "utilities/ICloneable.h"
#include "utilities/IConnectable.h"
#include "utilities/IDisposable.h"
#include "utilities/IPersistable.h"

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
// found." from MaxFitness when the sample count it needs is absent; 91 from the members that need
// the parameter dictionary after Dispose has released it. Saving and loading: see Save and Load.
class MARROWIN_EXPORT Run final : public std::enable_shared_from_this<Run>,
                                  public IPersistable,
                                  public IConnectable,
                                  public IDisposable,
                                  public ICloneable {
public:
    Run();
    ~Run() override;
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

    // Writes the parts that pParams (an IPersistSaveWhat) selects into the run file at pStream, in
    // one transaction on a new connection that becomes the run's. True, or raises: 42001 "lWhat is
    // empty." without a selector (nothing is opened), 42007 when a part answers false, 91 when a
    // selected function set or training set is missing, and the database's own error when the
    // file cannot be opened; any failure rolls the whole save back.
    bool Save(const QVariant& pStream, const QVariant& pParams) override;
    // Reads the run from the run file at pStream on a new connection: parameters, function set,
    // models and, unless pParams is false, the data sets (a testing set that cannot be read is
    // dropped). True, or raises 42000 "Invalid Run."; a history that cannot be read adds its own
    // message naming the model. A failed load leaves the run without a connection. The models
    // are read only for a run held by std::shared_ptr.
    bool Load(const QVariant& pStream, const QVariant& pParams) override;
    bool Load(const QString& pPath, bool pLoadDataSets);

    // Disconnect lets the data sets and the connection go; Connect reloads the whole run from the
    // run file whose path pParams holds (pConnection is not used), raising 42000 on failure.
    void Connect(const QVariant& pConnection, const QVariant& pParams) override;
    void Disconnect(const QVariant& pParams) override;
    // Disconnects and releases every part; only the paths, the hash code and the change flag stay.
    void Dispose(bool pIsDisposing) override;
    // A Run saved whole (pwAll) and loaded from a copy of its file in a new temporary file, which
    // the caller deletes; null when the copy cannot be loaded. 42004 when the file cannot be copied.
    std::shared_ptr<ICloneable> Clone() override;

    // The open connection to the run file, or nullptr when there is none.
    platform::Database* Connection() const;
    // Opens the run file and makes it the run's connection. The connection object stays the same
    // for the run's life, so the data sets that borrow it follow the change.
    void OpenConnection(const QString& pPath);
    void CloseConnection();

private:
    // The parameter dictionary; raises 91 when the run holds none.
    IDictionary& dictionary() const;
    void savePart(int part, platform::Database& db);
    void loadParts(bool pLoadDataSets);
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
