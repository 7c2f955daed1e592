// The model history in tables Models and ModelRndConsts.
#include "objectmodel/Models.h"

#include "objectmodel/Model.h"
#include "objectmodel/Run.h"
#include "objectmodel/RunConnection.h"

#include "utilities/NumberedError.h"

#include "ItemsCipher.h"
#include "ItemsPassword.h"
#include "Raise.h"

#include <QHash>

#include <exception>

using namespace objectmodel;

namespace {

// The twelve placeholders are filled by place in Save, so a change to this column list must be
// made in its value list too.
const QString kInsertModel = QStringLiteral(
    "INSERT INTO Models "
    "(\"index\", \"selected\", \"tested\", \"generation\", \"trainfitness\", \"trainrsquare\", \"trainmaxfitness\", "
    "\"testfitness\", \"testrsquare\", \"testmaxfitness\", \"rndconstpergene\", \"items\") "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kSelectModels = QStringLiteral("SELECT * FROM Models ORDER BY \"index\"");
// All constants at once, each model's in the order gene ascending, index descending.
const QString kSelectConstants =
    QStringLiteral("SELECT * FROM ModelRndConsts ORDER BY \"ModelId\", \"gene\" ASC, \"index\" DESC");

// The constant rows of each model, by its Models.Id.
QHash<qint64, platform::Recordset> constantsByModel(platform::Database& db)
{
    const platform::Recordset rows = db.query(kSelectConstants);
    const int modelId = rows.fieldIndex(QStringLiteral("ModelId"));
    QHash<qint64, std::vector<QVariantList>> grouped;
    // Rows are appended in query order, so each group keeps gene ascending and index descending.
    // The text forms rely on the constants of a gene standing together.
    for (int r = 0; r < rows.rowCount(); ++r)
        grouped[rows.value(r, modelId).toLongLong()].push_back(rows.row(r));
    QHash<qint64, platform::Recordset> result;
    for (auto it = grouped.begin(); it != grouped.end(); ++it)
        result.insert(it.key(), platform::Recordset(rows.fieldNames(), std::move(it.value())));
    return result;
}

QString describe(const std::exception& error)
{
    // A NumberedError has its own description; for other exceptions the what() text is used.
    if (const auto* numbered = dynamic_cast<const NumberedError*>(&error))
        return numbered->description();
    return QString::fromUtf8(error.what());
}

}  // namespace

// Rewrites the whole history: both tables are emptied and each model is inserted again. Exceptions
// derived from std::exception, including one from finding the connection, end in false, so the
// caller must check the result.
bool Models::Save(const QVariant& pStream, const QVariant& /*pParams*/)
{
    try {
        platform::Database& db = connectionOf(pStream);
        const QString constant = entries_.empty() ? QString() : modelItemsPasswordConstant();
        // Inside the run's transaction this is a savepoint: a failed save leaves both tables as they were.
        platform::Transaction transaction(db);
        db.execute(QStringLiteral("DELETE FROM ModelRndConsts"));
        db.execute(QStringLiteral("DELETE FROM Models"));
        for (const std::shared_ptr<Model>& entry : NewEnum()) {
            const Model& model = *entry;
            // The password is derived from the generation number, which goes into the same row
            // unencrypted, so Load can derive it again.
            const QString items =
                cipher().encrypt(model.ItemListText(), modelItemsPassword(model.Generations(), constant));
            db.execute(kInsertModel,
                       {model.Id(), model.Selected() ? QStringLiteral("1") : QStringLiteral("0"), model.TestedText(),
                        model.Generations(), model.TrainingFitness(), model.TrainingRSquare(),
                        model.TrainingFitnessMax(), model.TestingFitness(), model.TestingRSquare(),
                        model.TestingFitnessMax(), model.RandomConstantsPerGene(), items});
            // The constant rows refer to the Id the database gave the Models row, not to the
            // model's own index. That Id must be fetched before further inserts, and here it is
            // evaluated as an argument before the first constant row is written.
            if (model.RandomConstantsReady())
                model.WriteConstantRows(db.lastInsertId(), db);
        }
        transaction.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Reads the history into a separate collection and swaps it in at the end, so a row that cannot be
// read leaves the present entries untouched. Unlike Save, it lets errors reach the caller.
bool Models::Load(const QVariant& pStream, const QVariant& pParams)
{
    platform::Database& db = connectionOf(pStream);
    const std::shared_ptr<Run> run = pParams.value<std::shared_ptr<Run>>();
    if (!run)
        raiseObjectNotSet();
    const platform::Recordset rows = db.query(kSelectModels);
    if (rows.isEmpty()) {
        entries_.clear();
        return true;
    }

    const QString constant = modelItemsPasswordConstant();
    const QHash<qint64, platform::Recordset> constants = constantsByModel(db);
    const platform::Recordset noConstants;
    KeyedCollection<Model> loaded;
    int32_t current = 0;
    bool flagged = false;
    for (int r = 0; r < rows.rowCount(); ++r) {
        auto model = std::make_shared<Model>();
        try {
            const auto found = constants.constFind(rows.value(r, QStringLiteral("Id")).toLongLong());
            // Init has to come first, because LoadFromRow fills item slots that must already
            // exist.
            model->Init(run);
            model->LoadFromRow(rows, r, rows.value(r, QStringLiteral("items")).toString(),
                               found == constants.constEnd() ? noConstants : *found, cipher(), constant);
        } catch (const std::exception& error) {
            const QVariant index = rows.value(r, QStringLiteral("index"));
            // The error is wrapped to name the model at fault: by its index column or, if that is
            // NULL, by its row counted from 1, so r = 4 is reported as model 5.
            throw NumberedError(ErrModelError, QStringLiteral("Models"),
                                QStringLiteral("Model %1 of the history cannot be read: %2")
                                    .arg(index.isNull() ? QString::number(r + 1) : index.toString(), describe(error)));
        }
        // If several rows are flagged as selected, the last one wins and earlier models with
        // another id lose their flag.
        if (model->Selected()) {
            for (const std::shared_ptr<Model>& earlier : loaded.items())
                earlier->SetSelected(earlier->Id() == model->Id());
            current = model->Id();
            flagged = true;
        }
        loaded.add(std::move(model));
    }

    entries_ = std::move(loaded);
    // Without a flagged row the last model becomes current. The early return above guarantees that
    // there is at least one entry here.
    SetModelCurrent(flagged ? current : entries_.last()->Id());
    return true;
}
