/*
 * Holds the ordered history of models, the number of the current one and a dirty flag that is
 * combined with the models' own. CreateModel initialises a model, appends it through Add, numbers
 * it by the new count and makes it current. SetModelCurrent compares its argument with the ids,
 * while CurrentModel uses the same number as a position counted from 1, so selection relies on ids
 * and positions agreeing.
 */
#include "objectmodel/Models.h"

#include "objectmodel/Model.h"

#include "ItemsCipher.h"
#include "Raise.h"

#include <algorithm>

using namespace objectmodel;

Models::Models() = default;
Models::~Models() = default;

ItemsCipher& Models::cipher()
{
    if (!cipher_)
        cipher_ = std::make_unique<ItemsCipher>();
    return *cipher_;
}

std::shared_ptr<Model> Models::Item(int32_t pPosition) const
{
    return entries_.Item(pPosition);
}
std::shared_ptr<Model> Models::Item(const QString& pKey) const
{
    return entries_.Item(pKey);
}
std::shared_ptr<Model> Models::CurrentModel() const
{
    return Item(current_);
}
std::vector<std::shared_ptr<Model>> Models::NewEnum() const
{
    return entries_.items();
}

std::shared_ptr<Model> Models::Add(std::shared_ptr<Model> pModel, QString& sKey)
{
    if (sKey.isEmpty()) {
        // The number is taken before the model is added: with 4 entries the caller gets back
        // "000000005". The entry itself is added without a key.
        const QString number = QStringLiteral("%1").arg(count() + 1, 9, 10, QLatin1Char('0'));
        entries_.add(std::move(pModel));
        sKey = number;
    } else {
        entries_.add(std::move(pModel), sKey);
    }
    dirty_ = true;
    return entries_.last();
}

std::shared_ptr<Model> Models::Add(std::shared_ptr<Model> pModel)
{
    QString key;
    return Add(std::move(pModel), key);
}

std::shared_ptr<Model> Models::CreateModel(const std::shared_ptr<Run>& pParent)
{
    auto model = std::make_shared<Model>();
    model->Init(pParent);
    Add(model);
    entries_.last()->SetId(count());
    SetModelCurrent(count());
    return entries_.last();
}

void Models::SetModelCurrent(int32_t pIndex)
{
    for (const std::shared_ptr<Model>& model : NewEnum())
        model->SetSelected(model->Id() == pIndex);
    current_ = pIndex;
    dirty_ = true;
}

bool Models::Replace(const std::shared_ptr<Model>& pOldModel, const std::shared_ptr<Model>& pNewModel)
{
    if (!pOldModel || !pNewModel)
        return false;
    for (size_t i = 0; i < static_cast<size_t>(count()); ++i)
        if (entries_.itemAt(i)->Id() == pOldModel->Id()) {
            // The newcomer takes over the id, so its place in the numbering stays the same. The
            // match is by id, not by object.
            pNewModel->SetId(pOldModel->Id());
            entries_.replace(i, pNewModel);
            return true;
        }
    return false;
}

void Models::ClearAllExceptCurrent()
{
    // The shared pointer keeps the current model alive while the list is cleared. Its id must
    // become 1 before SetModelCurrent(1), which selects by id.
    const std::shared_ptr<Model> current = CurrentModel();
    entries_.clear();
    entries_.add(current);
    current->SetId(1);
    SetModelCurrent(1);
    current->SetGenerations(0);
}

void Models::Clear()
{
    entries_.clear();
    current_ = 0;
}

void Models::Remove(int32_t pPosition)
{
    entries_.removeAt(entries_.indexOf(pPosition));
    dirty_ = true;
}

void Models::Remove(const QString& pKey)
{
    entries_.removeAt(entries_.indexOf(pKey));
    dirty_ = true;
}

bool Models::IsDirty() const
{
    const std::vector<std::shared_ptr<Model>> models = NewEnum();
    return dirty_ || std::any_of(models.begin(), models.end(), [](const auto& model) { return model->IsDirty(); });
}

void Models::SetIsDirty(bool pDirty)
{
    dirty_ = pDirty;
    for (const std::shared_ptr<Model>& model : NewEnum())
        model->SetIsDirty(pDirty);
}
