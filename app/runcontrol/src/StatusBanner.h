#pragma once

#include <QString>

#include <memory>

class QLabel;
class QVariantAnimation;

namespace runcontrol {

// The run panel's status banner ("Evolving...", "Creating Mass Extinction..."), a label hidden at
// rest. Show puts the text up at once and lets pending events run, so it is on screen before the
// engine goes on; the band then unrolls to its full width within a quarter of a second while the
// run's reports let events run. Hide leaves the label hidden and empty.
class StatusBanner {
public:
    StatusBanner(QLabel& pLabel, int pFullWidth);
    ~StatusBanner();
    StatusBanner(const StatusBanner&) = delete;
    StatusBanner& operator=(const StatusBanner&) = delete;

    void Show(const QString& pText);
    void Hide();
    bool Visible() const;

private:
    QLabel& label_;
    int fullWidth_;
    std::unique_ptr<QVariantAnimation> unroll_;
};

}  // namespace runcontrol
