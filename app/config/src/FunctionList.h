#pragma once

// What the function list's source files share: the quiet scope, the columns and the events' call.
#include "config/IFunctionListEvents.h"
#include "config/ctlFunctionList.h"

#include "utilities/PassOver.h"

#include <QTreeWidgetItem>

namespace config {

// While it lives, changes of rows are the list's own: itemChanged runs no check handling.
class ctlFunctionList::Quiet {
public:
    explicit Quiet(ctlFunctionList& pList) : list_(pList) { ++list_.quiet_; }
    ~Quiet() { --list_.quiet_; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    ctlFunctionList& list_;
};

// While it lives a handler runs: rows removed meanwhile are kept until the outermost one ends.
class ctlFunctionList::Busy {
public:
    explicit Busy(ctlFunctionList& pList) : list_(pList) { ++list_.busy_; }
    ~Busy()
    {
        if (--list_.busy_ == 0)
            list_.retired_.clear();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    ctlFunctionList& list_;
};

// The columns: "Select/Weight" (the row's text, the check box, tag Body), "Name" (Editable),
// "Representation" (Index), "Arity" (ItemType), "Definition" (ParameterList).
namespace functionlist {
inline constexpr int WeightColumn = 0;
inline constexpr int NameColumn = 1;
inline constexpr int SymbolColumn = 2;
inline constexpr int ArityColumn = 3;
inline constexpr int DefinitionColumn = 4;
inline constexpr int ColumnCount = 5;
// The cell's tag.
inline constexpr int TagRole = Qt::UserRole;
// The check state the list last saw on a row: a differing one is the user's click.
inline constexpr int KnownCheckRole = Qt::UserRole + 1;
}  // namespace functionlist

}  // namespace config
