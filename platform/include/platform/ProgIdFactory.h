#pragma once

#include <QString>

#include <any>
#include <functional>
#include <map>
#include <memory>

namespace platform {

// The components that the program creates late-bound, by the text of their ProgID
// ("QELNewProjectWiz.ctlWiz"). A component library offers a function that registers its
// creatable classes; the host registers them once into the factory it owns and then creates by
// name. An object is asked for as the class (or interface) it was registered under.
class ProgIdFactory {
public:
    template <class T>
    using Creator = std::function<std::unique_ptr<T>()>;

    // Registers pCreator under pProgId, replacing what was registered there before.
    template <class T>
    void Register(const QString& pProgId, Creator<T> pCreator)
    {
        creators_.insert_or_assign(pProgId, std::any(std::move(pCreator)));
    }

    // A new object of the class registered under pProgId (compared exactly); nullptr when the
    // name is not registered, or was registered as another class.
    template <class T>
    std::unique_ptr<T> Create(const QString& pProgId) const
    {
        const auto found = creators_.find(pProgId);
        if (found == creators_.end())
            return nullptr;
        const auto* creator = std::any_cast<Creator<T>>(&found->second);
        return creator != nullptr && *creator ? (*creator)() : nullptr;
    }

    bool IsRegistered(const QString& pProgId) const { return creators_.count(pProgId) != 0; }

private:
    std::map<QString, std::any> creators_;
};

}  // namespace platform
