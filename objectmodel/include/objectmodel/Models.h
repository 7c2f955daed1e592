#pragma once

#include "objectmodel/Export.h"
#include "objectmodel/KeyedCollection.h"

#include "utilities/IPersistable.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class Model;
class Run;

namespace objectmodel {
class ItemsCipher;
}

// A run's model history: its models in order (positions from 1), each numbered by its Id, and the
// Id of the current model. Entries may carry a text key; the history's own operations add none.
//
// Errors: 9 for a position outside the history (also CurrentModel on an empty history), 5 for an
// unknown key, 457 for a key that is already present.
class MARROWIN_EXPORT Models final : public IPersistable {
public:
    Models();
    ~Models() override;
    Models(const Models&) = delete;
    Models& operator=(const Models&) = delete;

    bool HasModels() const { return !entries_.empty(); }
    // Reading or writing the index changes nothing else.
    std::int32_t CurrentModelIndex() const { return current_; }
    void SetCurrentModelIndex(std::int32_t pIndex) { current_ = pIndex; }
    // The model at the position given by the current index.
    std::shared_ptr<Model> CurrentModel() const;
    // A new model bound to the run, appended with the next Id and made current.
    std::shared_ptr<Model> CreateModel(const std::shared_ptr<Run>& pParent);
    // Appends a model per record of the engine's best-models file at pPath, each made current in
    // turn, and deletes the file. Raises 12002 when the run lacks set_gen#Genes or
    // set_ncs#NCnumconsts, 53 or 75 when the file cannot be opened (the file stays), and 42003 for
    // a record that does not fit the run: a wrong number of codes, constants out of place, or a
    // file that ends inside the record; the models appended before it stay, and so does the file.
    void FromScratch(const std::shared_ptr<Run>& pParent, const QString& pPath);
    // Selects the model whose Id is pIndex (and unselects the others) and makes it current.
    void SetModelCurrent(std::int32_t pIndex);
    // Puts pNewModel, with the Id of pOldModel, in the place of the first model with that Id;
    // false when there is none.
    bool Replace(const std::shared_ptr<Model>& pOldModel, const std::shared_ptr<Model>& pNewModel);
    // Appends under the key sKey; an empty sKey receives the new position as nine or more digits
    // and the model is appended without a key. Returns the last model.
    std::shared_ptr<Model> Add(std::shared_ptr<Model> pModel, QString& sKey);
    std::shared_ptr<Model> Add(std::shared_ptr<Model> pModel);
    // Keeps only the current model, as model 1 of generation 0.
    void ClearAllExceptCurrent();
    // Empties the history and sets the current index to 0.
    void Clear();
    std::shared_ptr<Model> Item(std::int32_t pPosition) const;
    std::shared_ptr<Model> Item(const QString& pKey) const;
    std::int32_t count() const { return entries_.count(); }
    void Remove(std::int32_t pPosition);
    void Remove(const QString& pKey);
    // The models in order.
    std::vector<std::shared_ptr<Model>> NewEnum() const;

    // The history's own change flag, or a change of any of its models; setting it sets the models'.
    bool IsDirty() const;
    void SetIsDirty(bool pDirty);

    // The models to tables Models and ModelRndConsts: pStream holds the run file's open connection,
    // pParams is not used. Each item list is stored encrypted. False when anything failed; the
    // tables are then as they were.
    bool Save(const QVariant& pStream, const QVariant& pParams) override;
    // The models from the run file: pStream holds the open connection, pParams the parent run as
    // std::shared_ptr<Run>. All or nothing: a model that cannot be read raises 42003 naming it and
    // leaves the history as it was. When no model is flagged current, the last one becomes current.
    bool Load(const QVariant& pStream, const QVariant& pParams) override;

private:
    objectmodel::ItemsCipher& cipher();

    KeyedCollection<Model> entries_;
    std::int32_t current_ = 0;
    bool dirty_ = false;
    // Keeps the keys derived from the items passwords from one load or save to the next.
    std::unique_ptr<objectmodel::ItemsCipher> cipher_;
};
