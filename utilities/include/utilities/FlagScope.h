#pragma once

// A flag set for the life of the object and put back as it was afterwards, also when a failure
// leaves early: a guard against re-entry, or the mark of work under way that handlers look at.
class FlagScope {
public:
    explicit FlagScope(bool& pFlag) : flag_(pFlag), previous_(pFlag) { flag_ = true; }
    ~FlagScope() { flag_ = previous_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool previous_;
};
