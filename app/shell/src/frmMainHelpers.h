#pragma once

#include "shell/core/ErrorReport.h"
#include "shell/core/MainLayout.h"
#include "utilities/PassOver.h"

#include "utilities/Twips.h"

#include <QRect>

#include <exception>

// Helpers that the main window's source files share.
namespace shell {

// Reports a failure caught before a clean-up that had to come first; nothing when pFailure is
// empty. The handler's answer is not used.
inline void reportAfterCleanUp(IErrorHandler& pHandler, const QString& pSource, const std::exception_ptr& pFailure)
{
    if (!pFailure)
        return;
    try {
        std::rethrow_exception(pFailure);
    } catch (...) {
        reportCurrentError(pHandler, pSource);
    }
}

// A rectangle in twips as whole pixels, pTopOffset twips higher.
inline QRect pixelsOf(const TwipsRect& r, double pTopOffset = 0)
{
    return QRect(twips::toPixels(r.left), twips::toPixels(r.top - pTopOffset), twips::toPixels(r.width),
                 twips::toPixels(r.height));
}

}  // namespace shell
