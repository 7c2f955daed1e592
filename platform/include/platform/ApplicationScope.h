#pragma once

#include <memory>

class QCoreApplication;

namespace platform {

// Script engines need a Qt application object. A host that has one keeps it; for a host that has
// none (a plain program that loads a library of ours) this scope makes one for its lifetime and
// removes it afterwards. The host's C locale is left as it was. Scopes nest: only the outermost
// one that found no application object owns the one it made.
class ApplicationScope {
public:
    ApplicationScope();
    ~ApplicationScope();
    ApplicationScope(const ApplicationScope&) = delete;
    ApplicationScope& operator=(const ApplicationScope&) = delete;

    // Whether this scope made the application object.
    bool ownsApplication() const { return application_ != nullptr; }

private:
    int argc_ = 1;
    char name_[16] = "solvenar-engine";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> application_;
};

}  // namespace platform
