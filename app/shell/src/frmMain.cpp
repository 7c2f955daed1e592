#include "shell/frmMain.h"

#include "shell/core/SettingsKeys.h"
#include "shell/core/ShellContext.h"

#include "utilities/Twips.h"

#include <QCloseEvent>

namespace shell {

namespace {

int storedTwips(const SettingsStore& store, const SettingKey& key)
{
    const std::optional<double> value = store.readNumber(key);
    return twips::toPixels(value.value_or(SettingsStore::parseNumber(QString::fromLatin1(key.defaultValue)).value_or(0)));
}

}  // namespace

frmMain::frmMain(ShellContext& pContext, QWidget* pParent) : QMainWindow(pParent), context_(pContext)
{
    setObjectName(QStringLiteral("frmMain"));
    const SettingsStore& store = context_.settings();
    setGeometry(storedTwips(store, settings::MainLeft), storedTwips(store, settings::MainTop),
                storedTwips(store, settings::MainWidth), storedTwips(store, settings::MainHeight));
}

frmMain::~frmMain() = default;

void frmMain::Init() {}

void frmMain::PostInitResise() {}

void frmMain::closeEvent(QCloseEvent* pEvent)
{
    if (!isMinimized()) {
        SettingsStore& store = context_.settings();
        store.writeNumber(settings::MainLeft, twips::fromPixels(geometry().x()));
        store.writeNumber(settings::MainTop, twips::fromPixels(geometry().y()));
        store.writeNumber(settings::MainWidth, twips::fromPixels(geometry().width()));
        store.writeNumber(settings::MainHeight, twips::fromPixels(geometry().height()));
    }
    pEvent->accept();
}

}  // namespace shell
