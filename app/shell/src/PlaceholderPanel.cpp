#include "shell/PlaceholderPanel.h"

#include "shell/Components.h"

#include <QLabel>
#include <QVBoxLayout>

namespace shell {

PlaceholderPanel::PlaceholderPanel(PanelKind pKind, QWidget* pParent) : QWidget(pParent), kind_(pKind)
{
    auto* text = new QLabel(
        QStringLiteral("The %1 panel is not built yet.").arg(QLatin1String(HostedPanelOf(pKind).kindName)), this);
    text->setObjectName(QStringLiteral("lblPlaceholder"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
}

bool PlaceholderPanel::ModelRequired() const
{
    return HostedPanelOf(kind_).modelRequired;
}

void PlaceholderPanel::Restore(std::shared_ptr<Run>& pData, const QString& /*pStatus*/)
{
    run_ = pData;
}

// The kind is captured by value, so the maker may outlive this call; the setup is ignored.
PanelMaker PlaceholderMaker(PanelKind pKind)
{
    return [pKind](const PanelSetup&) -> std::unique_ptr<QWidget> { return std::make_unique<PlaceholderPanel>(pKind); };
}

}  // namespace shell
