// Letting a run's file go and taking it up again, releasing the run, and cloning it.
#include "objectmodel/Run.h"

#include "objectmodel/Utility.h"

#include "datasets/IDataSet3.h"
#include "utilities/FileShared.h"
#include "utilities/NumberedError.h"

#include "Raise.h"

#include <QFile>

using namespace objectmodel;

void Run::Disconnect(const QVariant& pParams)
{
    // The sets let go of the connection before it is closed, since they only borrow it.
    for (const std::shared_ptr<IDataSet3>& set : {trainingSet_, testingSet_})
        if (auto* connectable = dynamic_cast<IConnectable*>(set.get()))
            connectable->Disconnect(pParams);
    CloseConnection();
}

void Run::Connect(const QVariant& /*pConnection*/, const QVariant& pParams)
{
    // The first argument is ignored: the run opens its own connection from the path in pParams.
    Load(pParams, QVariant(true));
}

void Run::Dispose(bool pIsDisposing)
{
    // Comes first, while the sets still exist to be disconnected.
    Disconnect(0);
    for (const std::shared_ptr<IDataSet3>& set : {trainingSet_, testingSet_})
        if (auto* disposable = dynamic_cast<IDisposable*>(set.get()))
            disposable->Dispose(pIsDisposing);
    trainingSet_.reset();
    testingSet_.reset();
    functionSet_.reset();
    models_.reset();
    parameters_.reset();
    if (pIsDisposing)
        CloseConnection();
}

std::shared_ptr<ICloneable> Run::Clone()
{
    // The copy is made from the file, so changes held in memory must be written first.
    Save(path_, pwAll);
    const QString own = path_;
    // QFile::copy does not overwrite, so this path must not name an existing file.
    const QString copy = Utility::GetFileShared()->GetUniqueTempFilePath();
    Disconnect(0);
    const bool copied = QFile::copy(own, copy);
    // Reconnects before the result is checked, so this run is usable again even when the copy
    // failed.
    Connect(QVariant(), own);
    if (!copied)
        raiseFileSysAccess(QStringLiteral("The run file %1 cannot be copied to %2.").arg(own, copy));

    auto clone = std::make_shared<Run>();
    try {
        clone->Load(copy, true);
    } catch (const NumberedError&) {
        // A copy that does not load is deleted and the caller gets null. On success the clone
        // keeps working on the temporary file.
        QFile::remove(copy);
        return nullptr;
    }
    return clone;
}
