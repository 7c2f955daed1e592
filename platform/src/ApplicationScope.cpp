#include "platform/ApplicationScope.h"

#include <QCoreApplication>
#include <QString>

#include <clocale>
#include <string>

namespace platform {

namespace {

QtMessageHandler hostHandler = nullptr;

// The host's own handler for every message but Qt's warning that the application object is made
// off the main thread: a host without one may call from any thread, and the object lives only for
// the call.
void WithoutThreadWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("was not created in the main() thread")))
        return;
    hostHandler(type, context, message);
}

}  // namespace

ApplicationScope::ApplicationScope()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    // The application object sets the C locale from the environment; the host's stays.
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string locale = current != nullptr ? current : "C";
    hostHandler = qInstallMessageHandler(WithoutThreadWarning);
    application_ = std::make_unique<QCoreApplication>(argc_, argv_);
    qInstallMessageHandler(hostHandler);
    std::setlocale(LC_ALL, locale.c_str());
}

ApplicationScope::~ApplicationScope() = default;

}  // namespace platform
