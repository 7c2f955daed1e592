#pragma once

#include "shell/core/MainLayout.h"

#include "utilities/Twips.h"

#include <QRect>

// Helpers that the main window's source files share.
namespace shell {

// Handlers that pass over their failing statements run each statement through this.
template <class Statement>
void skipping(Statement&& statement)
{
    try {
        statement();
    } catch (...) {
    }
}

// A rectangle in twips as whole pixels, pTopOffset twips higher.
inline QRect pixelsOf(const TwipsRect& r, double pTopOffset = 0)
{
    return QRect(twips::toPixels(r.left), twips::toPixels(r.top - pTopOffset), twips::toPixels(r.width),
                 twips::toPixels(r.height));
}

}  // namespace shell
