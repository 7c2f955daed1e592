#pragma once

#include <QString>

#include <optional>

// The program's string table (resources/strings.txt, built into the program): user-visible
// captions and tool tips by number. 20 is the font name, 21 the font size.
namespace shell {

// The text of string pId; nullopt when the table has no such string.
std::optional<QString> LoadResString(int pId);

}  // namespace shell
