#pragma once

#include "wizardshared/StringTable.h"

#include <QString>

#include <optional>

class QWidget;

// Captions of the wizard forms from their library's string table. A form or control names its
// text by number in its dynamic property "Tag" (a menu action by its caption); loading the form
// puts the texts in place.
namespace wizardshared {

// The name of the dynamic property that carries a control's string-table number.
inline constexpr char TagProperty[] = "Tag";

// The number a tag or caption holds; nullopt when the text does not read as a number.
std::optional<int> NumericTag(const QString& pText);

// The text of entry pId followed by its continuations: a text ending in "_" goes on with the
// entry of the next number, without the "_". pId is left one past the last entry read. A missing
// first entry gives "", a missing later one ends the text.
QString GetResString(const StringTable& pTable, int& pId);

// What a control whose tag names no entry shows: the new-run wizard empties its caption, the
// change-data-set wizard keeps the designed one.
enum class MissingEntry { EmptyCaption, KeepCaption };

// Puts the texts in place on pForm and every widget and action inside it: the form's title from
// its Tag (no continuation), a menu action's numeric caption, the caption of a label, button or
// group box from its Tag (with continuations), and every numeric tool tip. Controls without a
// numeric tag keep their design captions; the form, actions and tool tips also keep theirs when
// the table lacks the entry. Never fails.
void LoadResStrings(QWidget& pForm, const StringTable& pTable, MissingEntry pMissing = MissingEntry::EmptyCaption);

}  // namespace wizardshared
