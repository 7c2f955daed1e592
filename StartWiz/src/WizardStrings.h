#pragma once

#include <QString>

namespace Brevant {

// The text of the library's string table (resources/strings-brevant.txt, built in).
QString WizardStringSource();

}  // namespace Brevant
