#pragma once

#include <QString>

namespace Culdane {

// The text of the library's string table (resources/strings-culdane.txt, built in).
QString CuldaneStringSource();

}  // namespace Culdane
