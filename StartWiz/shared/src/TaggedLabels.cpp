/*
 * Keeps labels and controls under shared tags and greys a label when its control is disabled, for
 * the tags that start with a given prefix.
 */
#include "wizardshared/TaggedLabels.h"

#include <QLabel>
#include <QWidget>

namespace wizardshared {

void TaggedLabels::add(const QString& pTag, QLabel* pLabel, QWidget* pControl)
{
    pairs_.push_back(Pair{pTag, pLabel, pControl});
}

void TaggedLabels::follow(const QString& pPrefix, int pLength) const
{
    const QString prefix = pPrefix.left(pLength);
    for (const Pair& label : pairs_) {
        if (label.label == nullptr || label.tag.isEmpty() || !label.tag.startsWith(prefix))
            continue;
        // All pairs are searched, so label and control may come from separate add() calls; the
        // last control found decides.
        const QWidget* partner = nullptr;
        for (const Pair& other : pairs_)
            if (other.tag == label.tag && other.control != nullptr)
                partner = other.control;
        if (partner != nullptr)
            // The control's own state, not one inherited from a disabled page.
            label.label->setEnabled(!partner->testAttribute(Qt::WA_ForceDisabled));
    }
}

}  // namespace wizardshared
