#include "shell/help/HelpViewer.h"

#include "utilities/SettingsStore.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace shell {

namespace {

const QString kWindowName = QStringLiteral("frmHelp");
const QString kBrowserName = QStringLiteral("brwHelp");
// Its own size, whatever the size of the window it came from.
constexpr QSize kWindowSize(720, 560);

QDialog* helpWindowOf(QWidget* pOwner)
{
    return pOwner != nullptr ? pOwner->findChild<QDialog*>(kWindowName, Qt::FindDirectChildrenOnly) : nullptr;
}

QDialog* makeHelpWindow(QWidget* pOwner)
{
    auto* window = new QDialog(pOwner);
    window->setObjectName(kWindowName);
    window->setWindowTitle(QString::fromLatin1(ApplicationTitle) + QStringLiteral(" Help"));
    window->setModal(false);
    if (pOwner == nullptr)
        window->setAttribute(Qt::WA_DeleteOnClose);
    auto* browser = new QTextBrowser(window);
    browser->setObjectName(kBrowserName);
    browser->setOpenLinks(true);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
    window->resize(kWindowSize);
    return window;
}

}  // namespace

bool HelpViewer::ShowTopic(QWidget* pOwner, const QString& pHelpFolder, const QString& pTopic)
{
    if (pHelpFolder.isEmpty())
        return false;
    const QString page = QDir(pHelpFolder).filePath(pTopic);
    if (!QFileInfo(page).isFile())
        return false;
    QDialog* window = helpWindowOf(pOwner);
    if (window == nullptr)
        window = makeHelpWindow(pOwner);
    auto* browser = window->findChild<QTextBrowser*>(kBrowserName);
    browser->setSearchPaths({pHelpFolder});
    browser->setSource(QUrl::fromLocalFile(page));
    window->show();
    window->raise();
    return true;
}

void HelpViewer::Close(QWidget* pOwner)
{
    if (QDialog* window = helpWindowOf(pOwner))
        window->close();
}

}  // namespace shell
