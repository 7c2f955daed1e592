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
    // A topic may name a place on its page: "wizard.htm#textfiles".
    const qsizetype hash = pTopic.indexOf(u'#');
    const QString page = QDir(pHelpFolder).filePath(hash < 0 ? pTopic : pTopic.left(hash));
    if (!QFileInfo(page).isFile())
        return false;
    QUrl source = QUrl::fromLocalFile(page);
    if (hash >= 0)
        source.setFragment(pTopic.mid(hash + 1));
    QDialog* window = helpWindowOf(pOwner);
    if (window == nullptr)
        window = makeHelpWindow(pOwner);
    auto* browser = window->findChild<QTextBrowser*>(kBrowserName);
    browser->setSearchPaths({pHelpFolder});
    // Shown first, so that an anchor is found on the page as laid out at the window's width.
    window->show();
    window->raise();
    browser->setSource(source);
    return true;
}

void HelpViewer::Close(QWidget* pOwner)
{
    if (QDialog* window = helpWindowOf(pOwner))
        window->close();
}

}  // namespace shell
