// The editing rules of event connections shared by the windows that list
// events in a CTriggerView (the breakpoint dialog, the event window, the
// trace mode page): which command buttons a selection allows, which menu
// entries follow which button, and which combinations the target's
// "Connect" capability offers.  Each window gives its own ids (a policy).
#pragma once

#include <vector>

#include "com/base.h"

class CMenu;

namespace dbgwin {

// What the rules need to know of the selection.
struct EventSelection {
  int rows = 0;             // selected rows, the blank row included
  bool blankSelected = false;
  std::vector<LONG> kinds;  // the kind of each selected event (blank row left out)
  bool focusedTriggerEvent = false;  // the focused row is an event point with a trigger action
  bool changeableWhileRunning = false;  // the single ordinary event may change while running
  bool treeRelation = false;            // the focused row's tree relation (parent or child)
};

struct EventButtons {
  bool newEdit = true, remove = true, andOr = true, sequence = true, toggle = true, breakMap = true;
  bool operator==(const EventButtons&) const = default;
};

// The button rules: the selection, the run state, whether events may be
// set while running ("IsEnableEventSetRun") and the "Connect" capability.
EventButtons EvaluateEventButtons(const EventSelection& selection, bool running, bool runAllowed, LONG connect);

// Which combinations "Connect" offers: AND needs the low four bits 1; OR
// and sequence any non-zero low bits, OR not with the whole value 3.
struct ConnectOffer {
  bool andConnection, orConnection, sequence;
};
ConnectOffer OfferedConnections(LONG connect);

// A window's menu ids that follow its buttons.
struct EventMenuPolicy {
  std::vector<UINT> sequenceItems, removeItems, andOrItems, toggleItems;
};

// Removes every item (searched in the submenus too) whose button is off.
void PruneEventMenu(CMenu& menu, const EventButtons& buttons, const EventMenuPolicy& policy);
// Removes an item by command wherever it is.
void RemoveMenuCommand(CMenu& menu, UINT id);

}  // namespace dbgwin
