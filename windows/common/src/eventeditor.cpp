/*
 * Decides what the event list offers for a selection and carries it into buttons, menus and drops.
 * Kinds 4 to 6 are connections, with 6 the sequence; other kinds are ordinary events.
 * EvaluateEventButtons yields flags that PruneEventMenu turns into menu removals, and
 * OfferedConnections limits both the buttons and the combine popup. RetryWithRelease is separate:
 * it repeats a failed call after the user has freed resources.
 */
#include "dbgwin/eventeditor.h"

#include "mfc/menu.h"

namespace dbgwin {

namespace {

bool IsConnection(LONG kind) { return kind >= 4 && kind <= 6; }

}  // namespace

// Starts from the default flags and from then on only clears them, so the order of the
// restrictions cannot bring a button back.
EventButtons EvaluateEventButtons(const EventSelection& s, bool running, bool runAllowed, LONG connect) {
  EventButtons b;
  const std::size_t ids = s.kinds.size();
  if (ids == 0) b.remove = b.andOr = b.sequence = false;
  bool singleOrdinary = false;
  if (s.rows == 1) {
    if (ids == 0) {
      b.remove = b.andOr = b.sequence = false;
    } else if (s.kinds[0] == 4 || s.kinds[0] == 5) {
      b.newEdit = b.sequence = false;
    } else if (s.kinds[0] == 6) {
      b.newEdit = b.andOr = false;
    } else {
      singleOrdinary = true;
    }
  } else if (s.rows > 1) {
    // Several rows can't be edited as one. Kinds {0, 6} mix an event with a connection, so both
    // conversions go off; {0, 0} leaves them on.
    b.newEdit = false;
    int connections = 0, ordinary = 0;
    bool andOr = false, sequences = false;
    for (LONG kind : s.kinds) {
      if (IsConnection(kind)) {
        ++connections;
        andOr = andOr || kind != 6;
        sequences = sequences || kind == 6;
      } else {
        ++ordinary;
      }
    }
    if (connections >= 2 || (connections > 0 && ordinary > 0))
      b.andOr = b.sequence = false;
    else if (andOr)
      b.sequence = false;
    else if (sequences)
      b.andOr = false;
  }
  if (s.focusedTriggerEvent) b.newEdit = false;
  if (running) {
    if (runAllowed) {
      if (ids != 0) b.newEdit = false;
      // While running, toggle and remove survive only for one ordinary event that can be changed
      // live and has no tree relation.
      const bool keep = singleOrdinary && s.changeableWhileRunning && !s.treeRelation;
      if (!keep) b.toggle = b.remove = false;
      b.andOr = b.sequence = false;
    } else {
      b = EventButtons{false, false, false, false, false, false};
    }
  }
  const ConnectOffer offer = OfferedConnections(connect);
  if (!offer.orConnection) b.andOr = false;
  if (!offer.sequence) b.sequence = false;
  return b;
}

ConnectOffer OfferedConnections(LONG connect) {
  const LONG low = connect & 0xF;
  // The tests mix the low four bits with the whole value: 1 sets all three flags, 3 sets only the
  // last, 0x13 sets the last two and 0x10 sets none.
  return ConnectOffer{low == 1, low != 0 && connect != 3, low != 0};
}

void RemoveMenuCommand(CMenu& menu, UINT id) {
  // Goes from the last item to the first, so a removal doesn't shift the positions still to be
  // visited. Submenus are searched too, but stay in place even when emptied.
  for (int i = static_cast<int>(menu.GetMenuItemCount()) - 1; i >= 0; --i) {
    if (CMenu* sub = menu.GetSubMenu(i)) {
      RemoveMenuCommand(*sub, id);
      continue;
    }
    if (menu.GetMenuItemID(i) == id) menu.RemoveMenu(static_cast<UINT>(i), MF_BYPOSITION);
  }
}

// The order of the tests matters: a listed ordinary target inside a connection is combined with,
// and the owner's kind counts only when the target itself is not a listed kind 0 to 3 or 7.
EventDrop DecideEventDrop(DWORD target, bool listed, LONG targetKind, LONG ownerKind, bool connectionsSupported) {
  if (target == 0) return EventDrop::LeaveConnection;
  if (listed && ((targetKind >= 0 && targetKind <= 3) || targetKind == 7))
    return connectionsSupported ? EventDrop::Combine : EventDrop::Nothing;
  if (ownerKind >= 4 && ownerKind <= 6) return EventDrop::AddToConnection;
  return EventDrop::Nothing;
}

namespace {

void SetText(CMenu& menu, UINT id, const std::string& text) {
  // An empty text leaves the item's present wording.
  if (!text.empty()) menu.ModifyMenu(id, MF_BYCOMMAND | MF_STRING, id, text.c_str());
}

}  // namespace

bool PrepareCombinePopup(CMenu& popup, const CombineCommands& ids, LONG connect, const std::string& andText,
                         const std::string& orText, const std::string& sequenceText) {
  SetText(popup, ids.andId, andText);
  SetText(popup, ids.orId, orText);
  SetText(popup, ids.sequenceId, sequenceText);
  const ConnectOffer offer = OfferedConnections(connect);
  if (!offer.andConnection) RemoveMenuCommand(popup, ids.andId);
  if (!offer.orConnection) RemoveMenuCommand(popup, ids.orId);
  if (!offer.sequence) RemoveMenuCommand(popup, ids.sequenceId);
  // False means that no combine command is left, so the popup has nothing to offer.
  return offer.andConnection || offer.orConnection || offer.sequence;
}

void MakeAddToPopup(CMenu& popup, UINT itemId, const std::string& popupText, UINT newId, const std::string& newText,
                    UINT firstCommand, const std::vector<std::string>& connections) {
  CMenu add;
  add.CreatePopupMenu();
  add.AppendMenu(MF_STRING, newId, newText.c_str());
  add.AppendMenu(MF_SEPARATOR);
  // The cap bounds the command ids to firstCommand up to firstCommand + kMaxAddToEntries - 1;
  // further connections get no entry.
  for (std::size_t n = 0; n < connections.size() && n < kMaxAddToEntries; ++n)
    add.AppendMenu(MF_STRING, firstCommand + n, connections[n].c_str());
  for (UINT i = 0; i < popup.GetMenuItemCount(); ++i)
    if (popup.GetMenuItemID(static_cast<int>(i)) == itemId) {
      // Detach hands the submenu to the popup, which destroys it along with itself. Without it,
      // the local CMenu would still hold the handle.
      popup.ModifyMenu(i, MF_BYPOSITION | MF_POPUP, static_cast<UINT_PTR>(add.Detach().v), popupText.c_str());
      return;
    }
  // The item wasn't found, so nobody took over the submenu and it must be destroyed here.
  add.DestroyMenu();
}

// In each mode releaseMayHelp is asked before userReleased, so the user is bothered only when
// freeing something could help. The second result is true only in SkipOrOnce, when the call still
// fails after the offer.
ResourceRetryResult RetryWithRelease(ResourceRetry kind, const ResourceRetrySteps& steps) {
  HRESULT hr = steps.call();
  switch (kind) {
    case ResourceRetry::Once:
      // Tests against S_OK, so a success code such as S_FALSE also leads to a second try, though
      // only a failure is reported.
      if (hr != S_OK && steps.releaseMayHelp() && steps.userReleased()) hr = steps.call();
      if (FAILED(hr)) steps.report(hr);
      return {hr, false};
    case ResourceRetry::SkipOrOnce:
      if (SUCCEEDED(hr)) return {hr, false};
      // Returns the failure unreported, with the flag false, because there is nothing to offer the
      // user.
      if (!steps.releaseMayHelp()) return {hr, false};
      if (steps.userReleased()) hr = steps.call();
      if (FAILED(hr)) {
        steps.report(hr);
        return {hr, true};
      }
      return {hr, false};
    case ResourceRetry::ReportThenWhile:
      if (SUCCEEDED(hr)) return {hr, false};
      steps.report(hr);
      // The first failure has already been reported. Only server codes go on to the loop, which
      // repeats until success or refusal and reports no later failure.
      if (!steps.isServerCode(hr)) return {hr, false};
      while (FAILED(hr) && steps.releaseMayHelp() && steps.userReleased()) hr = steps.call();
      return {hr, false};
  }
  return {hr, false};
}

void PruneEventMenu(CMenu& menu, const EventButtons& buttons, const EventMenuPolicy& policy) {
  // The table holds references to the policy's id lists, which is enough because it lives only for
  // this call.
  const struct {
    bool on;
    const std::vector<UINT>& ids;
  } groups[] = {{buttons.sequence, policy.sequenceItems},
                {buttons.remove, policy.removeItems},
                {buttons.andOr, policy.andOrItems},
                {buttons.toggle, policy.toggleItems}};
  for (const auto& g : groups)
    if (!g.on)
      for (UINT id : g.ids) RemoveMenuCommand(menu, id);
}

}  // namespace dbgwin
