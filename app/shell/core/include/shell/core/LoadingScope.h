#pragma once

namespace shell {

// Sets a panel's loading flag for the life of the object and clears it at its end, also when a
// failure leaves early, so a failed fill never leaves the panel deaf to its controls. The flag is
// cleared, not put back: an inner scope ends the loading of an outer one.
class LoadingScope {
public:
    explicit LoadingScope(bool& pLoading) : loading_(pLoading) { loading_ = true; }
    ~LoadingScope() { loading_ = false; }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    bool& loading_;
};

}  // namespace shell
