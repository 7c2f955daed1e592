/*
 * Installs a stateless callback on the box that hands key codes to FilterIntegerKey.
 */
#include "DigitBoxes.h"

#include "shell/NumberBox.h"
#include "shell/core/InputFilters.h"

#include <QLineEdit>

namespace Brevant {

void AcceptDigitsOnly(QLineEdit& pBox)
{
    shell::InstallKeyFilter(pBox, [](int KeyAscii) { return shell::FilterIntegerKey(KeyAscii); });
}

}  // namespace Brevant
