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

size_t Models::indexOf(int32_t pPosition) const
{
    if (pPosition < 1 || pPosition > count())
        raiseSubscriptOutOfRange();
    return static_cast<size_t>(pPosition - 1);
}

size_t Models::indexOf(const QString& pKey) const
{
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return !entry.key.isEmpty() && entry.key.compare(pKey, Qt::CaseInsensitive) == 0;
    });
    if (found == entries_.end())
        raiseInvalidArgument();
    return static_cast<size_t>(found - entries_.begin());
}

std::shared_ptr<Model> Models::Item(int32_t pPosition) const { return entries_[indexOf(pPosition)].model; }
std::shared_ptr<Model> Models::Item(const QString& pKey) const { return entries_[indexOf(pKey)].model; }
std::shared_ptr<Model> Models::CurrentModel() const { return Item(current_); }
std::shared_ptr<Model> Models::BestTrainingModel() const { return Item(count()); }

std::vector<std::shared_ptr<Model>> Models::NewEnum() const
{
    std::vector<std::shared_ptr<Model>> models;
    for (const Entry& entry : entries_)
        models.push_back(entry.model);
    return models;
}

std::shared_ptr<Model> Models::Add(std::shared_ptr<Model> pModel, QString& sKey)
{
    if (!pModel)
        raiseObjectNotSet();
    if (sKey.isEmpty()) {
        sKey = QStringLiteral("%1").arg(count() + 1, 9, 10, QLatin1Char('0'));
        entries_.push_back(Entry{QString(), std::move(pModel)});
    } else {
        const bool taken = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
            return entry.key.compare(sKey, Qt::CaseInsensitive) == 0;
        });
        if (taken)
            raiseDuplicateKey();
        entries_.push_back(Entry{sKey, std::move(pModel)});
    }
    dirty_ = true;
    return entries_.back().model;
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
    entries_.back().model->SetId(count());
    SetModelCurrent(count());
    return entries_.back().model;
}

void Models::SetModelCurrent(int32_t pIndex)
{
    for (const Entry& entry : entries_)
        entry.model->SetSelected(entry.model->Id() == pIndex);
    current_ = pIndex;
    dirty_ = true;
}

bool Models::Replace(const std::shared_ptr<Model>& pOldModel, const std::shared_ptr<Model>& pNewModel)
{
    if (!pOldModel || !pNewModel)
        return false;
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const Entry& entry) { return entry.model->Id() == pOldModel->Id(); });
    if (found == entries_.end())
        return false;
    pNewModel->SetId(pOldModel->Id());
    *found = Entry{QString(), pNewModel};
    return true;
}

void Models::ClearAllExceptCurrent()
{
    const std::shared_ptr<Model> current = CurrentModel();
    entries_.assign(1, Entry{QString(), current});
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
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(indexOf(pPosition)));
    dirty_ = true;
}

void Models::Remove(const QString& pKey)
{
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(indexOf(pKey)));
    dirty_ = true;
}

bool Models::IsDirty() const
{
    return dirty_ || std::any_of(entries_.begin(), entries_.end(), [](const Entry& entry) { return entry.model->IsDirty(); });
}

void Models::SetIsDirty(bool pDirty)
{
    dirty_ = pDirty;
    for (const Entry& entry : entries_)
        entry.model->SetIsDirty(pDirty);
}
