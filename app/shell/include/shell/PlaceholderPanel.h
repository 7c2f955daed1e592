#pragma once

#include "shell/HostedPanels.h"
#include "shell/IPanel.h"

#include <QWidget>

class QLabel;

namespace shell {

// The stand-in for a hosted panel whose kind is not built yet: it shows "The <kind> panel is not
// built yet.", answers ModelRequired as the kind does, can neither print nor copy, has no status
// and only keeps the run it is given.
class PlaceholderPanel final : public QWidget, public IPanel {
    Q_OBJECT

public:
    explicit PlaceholderPanel(PanelKind pKind, QWidget* pParent = nullptr);

    bool IsActive() const override { return isActive_; }
    void SetIsActive(bool pValue) override { isActive_ = pValue; }
    bool ModelRequired() const override;
    bool CanPrint() const override { return false; }
    QString PrintCaption() const override { return QStringLiteral("Print"); }
    bool CanCopy() const override { return false; }
    QString CopyCaption() const override { return QStringLiteral("Copy"); }
    void Init(std::shared_ptr<Run> pRun) override { run_ = std::move(pRun); }
    void Restore(std::shared_ptr<Run>& pData, const QString& pStatus) override;
    QString Status() const override { return {}; }

    PanelKind kind() const { return kind_; }
    // The run last given by Init or Restore.
    const std::shared_ptr<Run>& run() const { return run_; }

private:
    PanelKind kind_;
    bool isActive_ = false;
    std::shared_ptr<Run> run_;
};

}  // namespace shell
