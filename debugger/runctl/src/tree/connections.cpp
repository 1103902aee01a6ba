/*
 * Carries out the tree's commands and drops that join breakpoints and events into AND, OR and
 * sequence connections or take them out again. OnCommand and Drop are the entry points: they read
 * event numbers from the item data of selected or dragged items, ask partners_ for kinds, members
 * and triggers, and then either change the connection through partners_ or open a dialog through
 * commands_. Kinds 4, 5 and 6 are AND, OR and sequence, while calls that take a mode use 0, 1 and
 * 2 for the same three. A drop onto a plain event connects nothing by itself; ConnectByDrop does
 * that later from the drag data kept in the view.
 */
#include "tree/connections.h"

#include <algorithm>

#include "tree/variants.h"

namespace runctl {
namespace {

// The trigger value after which a new or reordered connection is followed by
// OpenSrcdlgTraceTrigger on HistView.Service.
constexpr SHORT kTraceTrigger = 10;

bool Holds(const std::vector<ULONG>& list, ULONG value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// A list argument: VT_EMPTY when empty and wanted so.
VARIANT ListOrEmpty(const std::vector<ULONG>& list, bool emptyWhenEmpty) {
  if (list.empty() && emptyWhenEmpty) {
    VARIANT v;
    VariantInit(&v);
    return v;
  }
  return EventListVariant(list);
}

// Tests the facility bits of an HRESULT: 0x80040201 shifted right by 16 is 0x8004, and the mask
// leaves 4, while 0x80070005 leaves 7. WithRetry offers a repeat for facility 4 alone.
bool IsFacility4(HRESULT hr) { return ((static_cast<ULONG>(hr) >> 16) & 0x7F) == 4; }

}  // namespace

const char* EventConnections::OwnerService() {
  HTREEITEM selected = view_.GetFirstSelectedItem();
  HTREEITEM folder = selected ? view_.TopFolderOf(selected) : HTREEITEM();
  // Without a selection, or with one outside the event folder, the dialogs go to StopView.Service.
  return folder && view_.GetItemData(folder) == kEventFolder ? "TriggerView.Service" : "StopView.Service";
}

bool EventConnections::Connection(ULONG event, ULONG& connection) {
  connection = 0;
  // False covers both a failed lookup and an event that belongs to no connection; connection need
  // not be 0 after a failure, so callers go by the result.
  return SUCCEEDED(partners_.GetEventConnection(event, connection)) && connection != 0;
}

std::vector<ULONG> EventConnections::Members(ULONG connection, bool& ok) {
  std::vector<ULONG> members;
  // An empty list can mean a failed call, so callers that act on the members test ok first.
  ok = SUCCEEDED(partners_.GetConnectionMembers(connection, members));
  return members;
}

HRESULT EventConnections::SequenceDialog(ULONG sequence, const std::vector<ULONG>& list1,
                                         const std::vector<ULONG>& list2, SHORT trigger, SHORT flag) {
  // S_FALSE is a success code, so a caller that tests with FAILED sees no error when there was
  // nothing to show.
  if (list1.empty()) return S_FALSE;
  VARIANT first = EventListVariant(list1);
  // An empty second list travels as VT_EMPTY and not as an array without elements.
  VARIANT second = ListOrEmpty(list2, true);
  const HRESULT hr = commands_.CallWindow(OwnerService(), "OpenSeqSetDialog",
                                          {LongVariant(static_cast<LONG>(sequence)), ByRefVariant(first),
                                           ByRefVariant(second), ShortVariant(trigger), ShortVariant(flag)});
  // Both lists were passed by reference, so they stay owned here and may be cleared only after the
  // call has returned.
  VariantClear(&first);
  VariantClear(&second);
  return hr;
}

bool EventConnections::BreakWarning(SHORT kind, const std::vector<ULONG>& events) {
  // Any answer but S_OK, a failure included, counts as nothing to warn about, and the caller may
  // go on. Once the dialog is asked for, result starts at 0, so a dialog that stores nothing
  // counts as a refusal.
  if (partners_.ContainsBreakpoint(events) != S_OK) return true;
  VARIANT list = EventListVariant(events);
  VARIANT result = LongVariant(0);
  commands_.CallWindow("StopView.Service", "OpenBreakWarningDialog",
                       {ShortVariant(kind), ByRefVariant(list), ByRefVariant(result)});
  VariantClear(&list);
  return result.lVal != 0;
}

bool EventConnections::ReleaseDialog() {
  VARIANT result = LongVariant(0);
  commands_.CallWindow("TriggerView.Service", "OpenBreakReleaseDialog", {ByRefVariant(result)});
  // The type is tested as well as the value, so a result that was replaced by another type is not
  // read as consent.
  return result.vt == VT_I4 && result.lVal == 1;
}

template <class Call>
HRESULT EventConnections::WithRetry(Call call) {
  // The call can run several times, so it must build its request from captured data that it does
  // not change. Each failure that enters the loop is shown here before anything else is decided,
  // which lets callers stop without a message of their own.
  HRESULT hr = call();
  while (FAILED(hr)) {
    if (!IsFacility4(hr)) {
      partners_.ShowFailure(hr);
      return hr;
    }
    partners_.ShowFailure(hr);
    // The action is read before the release dialog opens and the call is repeated, so it belongs
    // to the failure just shown. A HasResourceShortage answer of 0 is what allows the dialog.
    const LONG action = partners_.GetResourceShortageAction();
    if (partners_.HasResourceShortage() != 0 || !ReleaseDialog()) return hr;
    hr = call();
    // With action 0 the call is repeated once at most. With another action the loop goes on while
    // the call fails, the shortage lasts and the user keeps agreeing to release something.
    if (action == 0 || partners_.HasResourceShortage() != 0) break;
  }
  return hr;
}

template <class Call>
HRESULT EventConnections::WithSimpleRetry(Call call) {
  HRESULT hr = call();
  // One repeat at most, and no message: ConnectByDrop shows the final result itself.
  if (FAILED(hr) && partners_.HasResourceShortage() == 0 && ReleaseDialog()) hr = call();
  return hr;
}

void EventConnections::AndOrDialog(bool orFlag) {
  HTREEITEM selected = view_.GetFirstSelectedItem();
  if (!selected || !view_.CanChangeSelectedEvents(true)) return;
  SHORT flag = orFlag ? 1 : 0;
  SHORT trigger = 0;
  ULONG connection = 0;
  VARIANT list;
  VariantInit(&list);
  // Several selected items are offered as a new connection: connection stays 0 and the trigger 0.
  // A single item is either an existing connection to edit or a plain event to start from.
  if (view_.GetSelectedCount() > 1) {
    std::vector<ULONG> values;
    for (HTREEITEM item = selected; item; item = view_.GetNextSelectedItem(item))
      values.push_back(static_cast<ULONG>(view_.GetItemData(item)));
    list = EventListVariant(values);
  } else {
    const ULONG event = static_cast<ULONG>(view_.GetItemData(selected));
    const LONG kind = partners_.GetEventKind(event);
    if (kind == 6 || kind == -1) return;
    // An OR connection opens as OR whichever command was chosen.
    if (kind == 5) flag = 1;
    if (kind == 4 || kind == 5) {
      trigger = partners_.GetEventTrigger(event);
      bool ok = false;
      const std::vector<ULONG> members = Members(event, ok);
      // The returns in this branch come before list receives an array, so there is nothing to
      // clear on the way out.
      if (!ok || members.size() < 2) return;
      list = EventListVariant(members);
      connection = event;
    } else {
      // A plain event is passed as a single VT_UI4 and not as an array with one element.
      list.vt = VT_UI4;
      list.ulVal = event;
    }
  }
  commands_.CallWindow(
      OwnerService(), "OpenAndOrSetDialog",
      {LongVariant(static_cast<LONG>(connection)), ByRefVariant(list), ShortVariant(trigger), ShortVariant(flag)});
  VariantClear(&list);
}

void EventConnections::NewSequence() {
  std::vector<ULONG> values;
  for (HTREEITEM item = view_.GetFirstSelectedItem(); item; item = view_.GetNextSelectedItem(item))
    values.push_back(static_cast<ULONG>(view_.GetItemData(item)));
  // Sequence 0 with trigger -1 stands for a sequence that does not exist yet. An empty selection
  // ends in SequenceDialog without a window.
  SequenceDialog(0, values, {}, -1, 1);
}

void EventConnections::EditSequence() {
  HTREEITEM selected = view_.GetFirstSelectedItem();
  if (!selected || view_.GetSelectedCount() != 1 || !view_.CanChangeSelectedEvents(false)) return;
  const ULONG sequence = static_cast<ULONG>(view_.GetItemData(selected));
  // The selected item must be the sequence itself; a selected member of one is of another kind and
  // nothing opens.
  if (partners_.GetEventKind(sequence) != 6) return;
  const SHORT trigger = partners_.GetEventTrigger(sequence);
  std::vector<ULONG> list1, list2;
  std::string text;
  if (FAILED(partners_.GetSequenceSettings(sequence, list1, list2, text))) return;
  SequenceDialog(sequence, list1, list2, trigger, 0);
}

void EventConnections::AddToConnection(UINT id) {
  // The ids form three runs of eight: 39366 to 39373 for AND, 39374 to 39381 for OR and 39382 to
  // 39389 for sequences. Id 39376 gives kind 5 and n = 2, the third OR connection in the folder.
  const LONG kind = id <= 39373 ? 4 : id <= 39381 ? 5 : 6;
  const UINT n = id - (kind == 4 ? 39366 : kind == 5 ? 39374 : 39382);
  HTREEITEM selected = view_.GetFirstSelectedItem();
  HTREEITEM folder = selected ? view_.TopFolderOf(selected) : HTREEITEM();
  if (!folder) return;
  HTREEITEM target;
  UINT seen = 0;
  for (HTREEITEM child = view_.GetChildItem(folder); child; child = view_.GetNextSiblingItem(child)) {
    if (partners_.GetEventKind(static_cast<ULONG>(view_.GetItemData(child))) != kind) continue;
    // Only children of the wanted kind are counted, in tree order, so whatever offers these ids
    // has to number the connections in the same order.
    if (seen++ == n) {
      target = child;
      break;
    }
  }
  if (!target) return;
  const ULONG connection = static_cast<ULONG>(view_.GetItemData(target));
  const SHORT trigger = partners_.GetEventTrigger(connection);
  std::vector<ULONG> chosen;
  for (HTREEITEM item = selected; item; item = view_.GetNextSelectedItem(item))
    chosen.push_back(static_cast<ULONG>(view_.GetItemData(item)));
  if (kind == 6) {
    std::vector<ULONG> list1, list2;
    std::string text;
    const HRESULT hr = partners_.GetSequenceSettings(connection, list1, list2, text);
    if (FAILED(hr)) {
      partners_.ShowFailure(hr);
      return;
    }
    // New steps go to the end of the first list, and the dialog opens on the result instead of the
    // sequence being changed at once.
    list1.insert(list1.end(), chosen.begin(), chosen.end());
    SequenceDialog(connection, list1, list2, trigger, 0);
    return;
  }
  HRESULT hr;
  // One event is added by itself. For several, the complete list, present children first and the
  // chosen events after them, replaces the members in one call, with the trigger passed along so
  // that it is kept.
  if (chosen.size() == 1) {
    hr = partners_.AddConnectionMember(connection, chosen[0]);
  } else {
    std::vector<ULONG> members;
    for (HTREEITEM child = view_.GetChildItem(target); child; child = view_.GetNextSiblingItem(child))
      members.push_back(static_cast<ULONG>(view_.GetItemData(child)));
    members.insert(members.end(), chosen.begin(), chosen.end());
    hr = partners_.SetConnectionMembers(connection, members, kind == 4 ? 0 : 1, trigger, "");
  }
  if (FAILED(hr)) partners_.ShowFailure(hr);
}

void EventConnections::ReleaseMembersOfKind(LONG kind) {
  std::vector<ULONG> members;
  for (HTREEITEM item = view_.GetFirstSelectedItem(); item; item = view_.GetNextSelectedItem(item)) {
    const ULONG event = static_cast<ULONG>(view_.GetItemData(item));
    ULONG connection = 0;
    // The selection is read to its end before the first release, so this walk does not depend on
    // what a release does to the tree.
    if (Connection(event, connection) && partners_.GetEventKind(connection) == kind) members.push_back(event);
  }
  for (ULONG event : members) {
    const HRESULT hr = partners_.ReleaseEvent(event);
    if (FAILED(hr)) {
      partners_.ShowFailure(hr);
      // The first failure ends the work: events released before it stay released, and the closing
      // dialog is not opened.
      return;
    }
  }
  commands_.CallWindow("TriggerView.Service", "OpenEventWarningDialog", {ShortVariant(static_cast<SHORT>(kind - 4))});
}

void EventConnections::ReleaseSelectedConnection() {
  HTREEITEM selected = view_.GetFirstSelectedItem();
  if (!selected) return;
  const ULONG event = static_cast<ULONG>(view_.GetItemData(selected));
  LONG kind = partners_.GetEventKind(event);
  // The dialog takes 0, 1 and 2 for AND, OR and sequence; other kinds are passed as they are. The
  // kind is read before the release because the dialog needs it afterwards.
  if (kind >= 4 && kind <= 6) kind -= 4;
  partners_.ReleaseEvent(event);
  commands_.CallWindow("TriggerView.Service", "OpenEventWarningDialog", {ShortVariant(static_cast<SHORT>(kind))});
}

void EventConnections::AddSteps(ULONG event, std::vector<ULONG>& steps) {
  const LONG kind = partners_.GetEventKind(event);
  if (kind >= 4 && kind <= 6) {
    bool ok = false;
    for (ULONG member : Members(event, ok)) steps.push_back(member);
  } else {
    steps.push_back(event);
  }
}

void EventConnections::ConnectByDrop(SHORT kind) {
  // The drop target and the dragged events are those of the last drag; BeginDrag resets them, so
  // this has to run before another drag starts.
  HTREEITEM targetItem = view_.dropTargetItem;
  const ULONG target = targetItem ? static_cast<ULONG>(view_.GetItemData(targetItem)) : 0;
  HRESULT hr = S_OK;
  if (kind < 2) {
    std::vector<ULONG> list = view_.draggedEvents;
    // For AND and OR the target goes behind the dragged events; for a sequence, below, it goes in
    // front as the first step.
    list.push_back(target);
    if (view_.dragFromBreakFolder) {
      // A refused warning leaves hr at S_OK, so nothing is connected and no failure is shown.
      if (BreakWarning(kind, view_.draggedEvents))
        hr = WithSimpleRetry([&] { return partners_.AddConnection(list, kind, 0); });
    } else {
      // -1 means that no trigger was chosen. It stays in place when the dialog stores nothing, and
      // then no connection is made.
      VARIANT result = LongVariant(-1);
      commands_.CallWindow("TriggerView.Service", "OpenTriggerSetDialog", {ByRefVariant(result)});
      if (result.vt == VT_I4 && result.lVal != -1) {
        const SHORT trigger = static_cast<SHORT>(result.lVal & 0xFFFF);
        hr = WithSimpleRetry([&] { return partners_.AddConnection(list, kind, trigger); });
        if (SUCCEEDED(hr) && kind == 0 && trigger == kTraceTrigger)
          commands_.CallWindow("HistView.Service", "OpenSrcdlgTraceTrigger");
      }
    }
  } else if (!view_.draggedEvents.empty()) {
    std::vector<ULONG> steps;
    for (ULONG event : view_.draggedEvents) {
      ULONG connection = 0;
      // An event outside any connection may itself be an AND, OR or sequence event, which AddSteps
      // replaces by its members. An event that is already a member is taken as it is, once.
      if (!Connection(event, connection))
        AddSteps(event, steps);
      else if (!Holds(steps, event))
        steps.push_back(event);
    }
    if (!steps.empty()) {
      std::vector<ULONG> list{target};
      list.insert(list.end(), steps.begin(), steps.end());
      // A single step is connected at once with the target's own trigger, or with 0 for
      // breakpoints. Several steps open the dialog, where the user sees their order before the
      // sequence is made.
      if (steps.size() == 1) {
        const SHORT trigger = partners_.GetEventTrigger(target);
        if (view_.dragFromBreakFolder) {
          if (BreakWarning(2, view_.draggedEvents))
            hr = WithSimpleRetry([&] { return partners_.AddConnection(list, 2, 0); });
        } else {
          hr = WithSimpleRetry([&] { return partners_.AddConnection(list, 2, trigger); });
          if (SUCCEEDED(hr) && trigger == kTraceTrigger)
            commands_.CallWindow("HistView.Service", "OpenSrcdlgTraceTrigger");
        }
      } else {
        SequenceDialog(0, list, {}, -1, 0);
      }
    }
  }
  view_.SelectDropTarget(HTREEITEM());
  if (FAILED(hr)) partners_.ShowFailure(hr);
}

void EventConnections::TakeOutOfConnections() {
  for (ULONG event : view_.draggedEvents) {
    ULONG connection = 0;
    // Settings and members are read anew for each event, because an earlier round may have changed
    // the same connection. Dragging A and B out of {A, B, C} first sets {B, C}; the second round
    // finds C alone and releases the connection.
    if (!Connection(event, connection)) continue;
    const SHORT trigger = partners_.GetEventTrigger(connection);
    const LONG kind = partners_.GetEventKind(connection);
    const SHORT mode = kind == 5 ? 1 : kind == 6 ? 2 : 0;
    std::vector<ULONG> list1, list2;
    std::string text;
    if (kind == 6) partners_.GetSequenceSettings(connection, list1, list2, text);
    bool ok = false;
    std::vector<ULONG> rest = Members(connection, ok);
    if (!ok) return;
    const auto it = std::find(rest.begin(), rest.end(), event);
    if (it != rest.end()) rest.erase(it);
    // One member left is no connection any more, so the whole connection is released instead of
    // being set to a single member.
    if (rest.size() == 1) {
      partners_.ReleaseEvent(connection);
      continue;
    }
    if (rest.empty()) return;
    const HRESULT hr = WithRetry([&] {
      // A sequence with a second list is written by SetSequence, which takes that list along;
      // SetConnectionMembers has no place for it.
      return kind == 6 && !list2.empty() ? partners_.SetSequence(connection, rest, trigger, list2, text)
                                         : partners_.SetConnectionMembers(connection, rest, mode, trigger, text);
    });
    if (FAILED(hr)) return;
  }
}

void EventConnections::AddToAndOr(ULONG connection) {
  const SHORT kind = partners_.GetEventKind(connection) == 4 ? 0 : 1;
  if (!BreakWarning(kind, view_.draggedEvents)) return;
  for (ULONG event : view_.draggedEvents) {
    ULONG holder = 0;
    // An event without a connection counts as its own holder. This skips the connection being
    // dropped on itself as well as events that are already its members.
    if (!Connection(event, holder)) holder = event;
    if (holder == connection) continue;
    if (FAILED(WithRetry([&] { return partners_.AddConnectionMember(connection, event); }))) return;
  }
}

void EventConnections::DropOnSequence(ULONG target) {
  std::vector<ULONG> steps;
  for (ULONG event : view_.draggedEvents) {
    ULONG connection = 0;
    if (!Connection(event, connection)) {
      if (!Holds(steps, event)) steps.push_back(event);
    } else {
      AddSteps(event, steps);
    }
  }
  const LONG targetKind = partners_.GetEventKind(target);
  std::vector<ULONG> top;
  partners_.GetTopLevelList(top);
  // True when the target is a connection at the top level, so the drop was on the sequence itself.
  // Otherwise the target is looked up as a member, and the connection that holds it is the
  // sequence to change.
  const bool sequenceEntry =
      targetKind != 0 && targetKind != 1 && targetKind != 3 && targetKind != 8 && Holds(top, target);
  ULONG sequence = target;
  ULONG holder = 0;
  const bool isMember = Connection(target, holder);
  if (!sequenceEntry) sequence = isMember ? holder : 0;
  bool allMembers = false;
  if (sequenceEntry || isMember) {
    bool ok = false;
    const std::vector<ULONG> members = Members(sequence, ok);
    allMembers = ok && std::all_of(steps.begin(), steps.end(), [&](ULONG s) { return Holds(members, s); });
    // Dropping nothing but existing members on the sequence itself names no new place for them, so
    // nothing changes.
    if (sequenceEntry && (steps.empty() || allMembers)) return;
  }
  std::vector<ULONG> list1, list2;
  std::string text;
  HRESULT hr = partners_.GetSequenceSettings(sequence, list1, list2, text);
  if (FAILED(hr)) {
    partners_.ShowFailure(hr);
    return;
  }
  const SHORT trigger = partners_.GetEventTrigger(sequence);
  if (allMembers) {
    std::vector<ULONG> reordered;
    // Moves the dragged steps to just before the target and keeps the rest in order: {1, 2, 3, 4}
    // with step 4 dropped on 2 becomes {1, 4, 2, 3}.
    for (ULONG element : list1) {
      if (element == target) {
        reordered.insert(reordered.end(), steps.begin(), steps.end());
        reordered.push_back(element);
      } else if (!Holds(steps, element)) {
        reordered.push_back(element);
      }
    }
    if (reordered.empty()) return;
    auto set = [&] {
      return !list2.empty() ? partners_.SetSequence(sequence, reordered, trigger, list2, text)
                            : partners_.SetConnectionMembers(sequence, reordered, 2, trigger, text);
    };
    hr = set();
    // Any answer but S_OK, S_FALSE included, is reason for the one repeat, while a message follows
    // only a failure.
    if (hr != S_OK && partners_.HasResourceShortage() == 0 && ReleaseDialog()) hr = set();
    if (FAILED(hr))
      partners_.ShowFailure(hr);
    else if (trigger == kTraceTrigger)
      commands_.CallWindow("HistView.Service", "OpenSrcdlgTraceTrigger");
    return;
  }
  // As soon as one step is new to the sequence, the place of the drop no longer counts: missing
  // steps go to the end, present ones stay where they are, and the dialog shows the list.
  for (ULONG step : steps)
    if (!Holds(list1, step)) list1.push_back(step);
  SequenceDialog(sequence, list1, list2, trigger, 0);
}

bool EventConnections::Drop() {
  // Connections change only in debug mode with the target stopped. Each way out of this function
  // calls EndDrag, without which the view would go on treating button releases as drops.
  if (!partners_.DebugMode() || !partners_.IsStopped() || !view_.dropTargetItem) {
    view_.EndDrag();
    return true;
  }
  HTREEITEM targetItem = view_.dropTargetItem;
  HTREEITEM folder = view_.TopFolderOf(targetItem);
  const DWORD_PTR folderKind = folder ? view_.GetItemData(folder) : 0;
  const DWORD_PTR wanted = view_.dragFromBreakFolder ? kBreakFolder : kEventFolder;
  const bool onFolder = targetItem == folder;
  ULONG target = static_cast<ULONG>(view_.GetItemData(targetItem));
  // Breakpoints stay within the break folder and events within the event folder, and an event
  // cannot be dropped on itself.
  if (folderKind != wanted || (!onFolder && Holds(view_.draggedEvents, target))) {
    view_.EndDrag();
    return true;
  }
  bool sequenceDragged = false;
  for (ULONG event : view_.draggedEvents) sequenceDragged = sequenceDragged || partners_.GetEventKind(event) == 6;
  if (!onFolder) {
    // The folder items carry no event numbers: the member and plain-event
    // checks apply to items below them.
    ULONG connection = 0;
    if (Connection(target, connection)) {
      if (sequenceDragged) {
        view_.EndDrag();
        return true;
      }
      // A drop on a member counts as a drop on its connection. A sequence may not become part of
      // another connection this way, so it was turned away above.
      target = connection;
    } else {
      const LONG kind = partners_.GetEventKind(target);
      // Two plain events can be joined in more than one way, so nothing is connected here.
      // WindowProc copies dropMenuWanted, which stays false when GetEventSensitive answers 0.
      if (kind >= 0 && kind <= 3) {
        view_.EndDrag();
        dropMenuWanted = partners_.GetEventSensitive() != 0;
        return true;
      }
    }
  }
  if (onFolder) {
    TakeOutOfConnections();
  } else {
    const LONG kind = partners_.GetEventKind(target);
    if (kind == 4 || kind == 5)
      AddToAndOr(target);
    else if (kind == 6)
      DropOnSequence(static_cast<ULONG>(view_.GetItemData(targetItem)));
  }
  view_.EndDrag();
  return true;
}

bool EventConnections::OnCommand(UINT id) {
  // True means the id belongs here, even when the selection gave the command nothing to do.
  if (id == 10382 || id == 39477 || id == 39479 || id == 10383)
    AndOrDialog(id == 10383);
  else if (id == 10384)
    NewSequence();
  else if (id == 39332)
    EditSequence();
  else if (id >= 39366 && id <= 39389)
    AddToConnection(id);
  else if (id == 39327 || id == 39322 || id == 39323)
    ReleaseMembersOfKind(id == 39327 ? 4 : id == 39322 ? 5 : 6);
  else if (id >= 39464 && id <= 39466)
    ReleaseSelectedConnection();
  else if (id >= 39339 && id <= 39341)
    ConnectByDrop(static_cast<SHORT>(id - 39339));
  else
    return false;
  return true;
}

}  // namespace runctl
