#pragma once

#include "shell/core/MainLayout.h"
#include "shell/core/Skipping.h"

#include "utilities/Twips.h"

#include <QRect>

// Helpers that the main window's source files share.
namespace shell {

// A rectangle in twips as whole pixels, pTopOffset twips higher.
inline QRect pixelsOf(const TwipsRect& r, double pTopOffset = 0)
{
    return QRect(twips::toPixels(r.left), twips::toPixels(r.top - pTopOffset), twips::toPixels(r.width),
                 twips::toPixels(r.height));
}

}  // namespace shell
