// The editing rules of event connections shared by the windows that list
// events in a CTriggerView (the breakpoint dialog, the event window, the
// trace mode page): which command buttons a selection allows, which menu
// entries follow which button, and which combinations the target's
// "Connect" capability offers.  Each window gives its own ids (a policy).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "com/base.h"

class CMenu;

namespace dbgwin {

// What the rules need to know of the selection.
struct EventSelection {
  int rows = 0;  // selected rows, the blank row included
  bool blankSelected = false;
  std::vector<LONG> kinds;              // the kind of each selected event (blank row left out)
  bool focusedTriggerEvent = false;     // the focused row is an event point with a trigger action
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

// What a drop onto a row of the event tree means.
enum class EventDrop {
  Nothing,          // no connections, or nothing the target can take
  Combine,          // a top-level event: the combine popup (AND, OR, sequence)
  AddToConnection,  // a member row: the dragged events join its connection
  LeaveConnection,  // the blank row: dragged members leave their connections
};
// target 0 is the blank row; listed: the target is a top-level row;
// ownerKind: the kind of the connection the target belongs to (-1: none).
EventDrop DecideEventDrop(DWORD target, bool listed, LONG targetKind, LONG ownerKind, bool connectionsSupported);

// The combine popup after a drop: the three commands' texts, then the
// entries "Connect" does not offer removed.  False when none is left.
struct CombineCommands {
  UINT andId, orId, sequenceId;
};
bool PrepareCombinePopup(CMenu& popup, const CombineCommands& ids, LONG connect, const std::string& andText,
                         const std::string& orText, const std::string& sequenceText);

// Turns the item itemId of the popup into a submenu "add to": a first
// item newId (newText), a separator, then at most eight listed
// connections as commands firstCommand + n.
void MakeAddToPopup(CMenu& popup, UINT itemId, const std::string& popupText, UINT newId, const std::string& newText,
                    UINT firstCommand, const std::vector<std::string>& connections);
inline constexpr std::size_t kMaxAddToEntries = 8;

// How a window tries a group change again that the target refused for want
// of event resources, after the user freed some in the release dialog.
enum class ResourceRetry {
  Once = 1,             // on any result but S_OK, once; a remaining error is reported
  SkipOrOnce = 2,       // on a failure: skipped silently when releasing cannot help, else once
  ReportThenWhile = 3,  // the error reported first; a server error repeated while the user frees
};
struct ResourceRetrySteps {
  std::function<HRESULT()> call;
  std::function<bool()> releaseMayHelp;  // the event command's IsNoShortagePending answers 0
  std::function<bool()> userReleased;    // the release dialog freed something
  std::function<void(HRESULT)> report;
  std::function<bool(HRESULT)> isServerCode;
};
struct ResourceRetryResult {
  HRESULT hr;
  bool stop;  // a loop over a selection ends here (a reported error of kind 2)
};
ResourceRetryResult RetryWithRelease(ResourceRetry kind, const ResourceRetrySteps& steps);

// Removes every item (searched in the submenus too) whose button is off.
void PruneEventMenu(CMenu& menu, const EventButtons& buttons, const EventMenuPolicy& policy);
// Removes an item by command wherever it is.
void RemoveMenuCommand(CMenu& menu, UINT id);

}  // namespace dbgwin
