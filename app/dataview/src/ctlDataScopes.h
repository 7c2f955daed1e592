#pragma once

namespace dataview {

// Sets a panel's loading flag for the scope; the flag is clear again at its end.
class LoadingScope {
public:
    explicit LoadingScope(bool& loading) : loading_(loading) { loading_ = true; }
    ~LoadingScope() { loading_ = false; }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    bool& loading_;
};

}  // namespace dataview
