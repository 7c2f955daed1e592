#pragma once

#include <QString>

// Node tags: "@" + ";" + panel + ";" + state, carried by every navigation-tree node and by every
// hosted panel. Field 0 is "@" and marks the text as a tag, field 1 names the panel that shows the
// node ("MAIN", "DATA", "SETTINGS", "FUNCTIONSET", "RUN", "HISTORY", "RESULTS", "PREDICTIONS",
// "CODE"), field 2 is the state the panel gets back through Restore.
namespace shell {

// "@;" + pPanel + ";" + pState.
QString MakeTag(const QString& pPanel, const QString& pState);
// The text begins with "@".
bool IsTag(const QString& pText);
// Field pIndex (from 0) of the ";"-separated text; raises 9 "Subscript out of range" beyond the
// last field.
QString GetTagField(const QString& pTag, int pIndex);
// Replaces field pIndex of pTag in place; raises 9 beyond the last field.
void SetTagField(const QString& pValue, int pIndex, QString& pTag);
// Field 2 of a tag; "" for a text that is not a tag (or has no field 2).
QString GetTagField2(const QString& pTag);
// Sets field 2 of a tag in place; other texts stay as they are.
void SetTagField2(const QString& pValue, QString& pTag);
// Field pIndex of both texts is the same (exact, case-sensitive); false when either lacks it.
bool CompareTagField(const QString& pTag1, const QString& pTag2, int pIndex);

}  // namespace shell
