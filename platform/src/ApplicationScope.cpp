#include "platform/ApplicationScope.h"

#include <QCoreApplication>

#include <clocale>
#include <string>

namespace platform {

ApplicationScope::ApplicationScope()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    // The application object sets the C locale from the environment; the host's stays.
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string locale = current != nullptr ? current : "C";
    application_ = std::make_unique<QCoreApplication>(argc_, argv_);
    std::setlocale(LC_ALL, locale.c_str());
}

ApplicationScope::~ApplicationScope() = default;

}  // namespace platform
