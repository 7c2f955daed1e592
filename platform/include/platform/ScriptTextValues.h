#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// scriptTextValue for many values, remembered: a value met again (a data column in every
// generation, a subtree's value shared by many chromosomes) costs a look-up instead of a round
// trip through text, and whole numbers need neither. Every result is scriptTextValue's, bit for
// bit.
class ScriptTextValues {
public:
    ScriptTextValues();
    double operator()(double value);

private:
    struct Entry {
        uint64_t bits;
        double value;
    };
    std::vector<Entry> entries_;
};

}  // namespace platform
