#pragma once

#include <QString>

#include <vector>

class QLabel;
class QWidget;

namespace wizardshared {

// The labels of a page and the controls they describe, paired by a tag ("dtb_1", "qre_03", ...).
// A label without a partner keeps its state.
class TaggedLabels {
public:
    // pControl may be nullptr (a label with no partner). Several controls under one tag: the one
    // added last decides.
    void add(const QString& pTag, QLabel* pLabel, QWidget* pControl);
    // Every label whose tag starts with the first pLength characters of pPrefix takes the enabled
    // state of its partner.
    void follow(const QString& pPrefix, int pLength = 3) const;

private:
    struct Pair {
        QString tag;
        QLabel* label;
        QWidget* control;
    };
    std::vector<Pair> pairs_;
};

}  // namespace wizardshared
