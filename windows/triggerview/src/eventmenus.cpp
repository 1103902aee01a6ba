// The event window's context menu, its group pop-ups, the drop menu and
// what a drop onto the event tree does.
#include <algorithm>
#include <string>

#include "addin.h"
#include "dbgwin/errors.h"
#include "dbgwin/output.h"
#include "eventdlg.h"
#include "mfc/resscope.h"
#include "oleaut/bstr.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "script.h"
#include "texts.h"

namespace triggerview {

namespace {

using Ids = CEventDlg::Ids;

bool Holds(const Ids& ids, std::uint32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// A sequence group's members, clear events and name; a refused read is
// shown and answers false.
bool ReadSequenceShown(std::uint32_t group, Ids& members, Ids& clears, std::string& text) {
  const HRESULT read = ReadSequence(Events(), group, members, clears, text);
  if (FAILED(read)) ShowEventError(read);
  return SUCCEEDED(read);
}

bool LoadEventMenu(CMenu& menu) {
  // The menu lies in the add-in's own resources, so its resource handle has to be in force while
  // LoadMenu runs.
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  return menu.LoadMenu(9033) != FALSE;
}

bool TargetRuns() {
  zc::ComPtr<pilothub::IManager> manager = Manager();
  // Without a manager the target counts as not running, so the menus and drops are not held back.
  return manager && manager->IsStopped() == 0;
}

// The trace window's trace trigger dialog, after a group with trigger 10.
void OpenTraceTrigger(SHORT trigger) {
  if (trigger != 10) return;
  zc::ComPtr<IDispatch> trace;
  if (dbgwin::LookupObject(Addin().app, "HistView.Service", IID_IDispatch,
                           reinterpret_cast<void**>(trace.GetAddressOf())))
    zo::Invoke(trace.Get(), "OpenSrcdlgTraceTrigger", DISPATCH_METHOD, {});
}

}  // namespace

// Cuts a loaded menu down to what may be used while the target runs. The policy lists command ids
// by position, so moving an id from one pair of braces to another changes the rule it falls under.
void CEventDlg::PruneWhileRunning(CMenu& menu) {
  UpdateControls();
  static const dbgwin::EventMenuPolicy policy{{39323, 39484, 39332, 39481, 39341},
                                              {39326, 39331, 39329, 39334, 39328, 39330, 39333},
                                              {39327, 39477, 39478, 39482, 39339, 39322, 39479, 39480, 39483, 39340},
                                              {39321}};
  dbgwin::PruneEventMenu(menu, m_enables, policy);
}

// Fills the menu for one of three cases: a group, at most one event, or several rows. False means
// that no menu is to be shown. The pop-up is part of menu, so the caller must keep menu alive
// until tracking has ended.
bool CEventDlg::BuildContextMenu(CMenu& menu, CMenu*& popup) {
  popup = nullptr;
  const bool running = TargetRuns();
  const Ids refs = GetSelectedRefs();
  const bool blank = m_tree.BlankItem() && m_tree.IsSelected(m_tree.BlankItem());
  const int rows = static_cast<int>(refs.size()) + (blank ? 1 : 0);
  // While the target runs, the menu needs a target that takes event changes in that state and
  // exactly one selected row, where the blank row counts as a row.
  if (running && (!dbgwin::EventsSettableWhileRunning(Addin().app) || rows != 1)) return false;
  if (!LoadEventMenu(menu)) return false;
  const dbgwin::ConnectOffer offer = dbgwin::OfferedConnections(ConfigInt("Event", "Connect"));
  // The index means the same in all the arrays here and in m_menuGroups: 0 for and, 1 for or, 2
  // for sequence. Adding 4 gives the event kind of such a group.
  const bool offered[3] = {offer.andConnection, offer.orConnection, offer.sequence};
  // The pop-ups of the groups of a kind: a new group, then eight at most.
  Ids lists[3];
  m_tree.GetAndEvents(lists[0]);
  m_tree.GetOrEvents(lists[1]);
  m_tree.GetSequenceEvents(lists[2]);
  // The first ids lie eight apart, so a ninth entry in one pop-up would take the first id of the
  // next kind.
  static const UINT releaseIds[3] = {39327, 39322, 39323}, newIds[3] = {39482, 39483, 39484},
                    firstIds[3] = {39366, 39374, 39382};
  auto addTo = [&](CMenu& menuOf, int which, UINT popupText) {
    if (running || !offered[which]) {
      dbgwin::RemoveMenuCommand(menuOf, releaseIds[which]);
      return;
    }
    std::vector<std::string> names;
    // Keeps the group behind each menu entry by position, for AddToListedGroup to look up when an
    // entry is chosen. Names and groups must therefore be filled in step.
    m_menuGroups[which].clear();
    for (std::uint32_t g : lists[which]) {
      if (names.size() == dbgwin::kMaxAddToEntries) break;
      BSTR text = nullptr;
      Events()->GetEventText(g, &text);
      names.push_back(TakeText(text));
      m_menuGroups[which].push_back(g);
    }
    dbgwin::MakeAddToPopup(menuOf, releaseIds[which], Text(popupText), newIds[which], Text(17258), firstIds[which],
                           names);
  };
  if (refs.size() <= 1) {
    // A group has a sub-menu of its own, 1 to 3 by kind, where m_anyEnabled picks one of two
    // wordings for the switching command.
    if (IsInGroupList(0)) {
      popup = menu.GetSubMenu(1);
      if (popup)
        dbgwin::SetMenuItemText(*popup, 39478, dbgwin::FormatWithText(m_anyEnabled ? 17257 : 17256, Text(17471)));
    } else if (IsInGroupList(1)) {
      popup = menu.GetSubMenu(2);
      if (popup)
        dbgwin::SetMenuItemText(*popup, 39480, dbgwin::FormatWithText(m_anyEnabled ? 17257 : 17256, Text(17472)));
    } else if (IsInGroupList(2)) {
      popup = menu.GetSubMenu(3);
      if (popup)
        dbgwin::SetMenuItemText(*popup, 39481, dbgwin::FormatWithText(m_anyEnabled ? 17257 : 17256, Text(11159)));
    } else {
      popup = menu.GetSubMenu(0);
      if (!popup) return false;
      dbgwin::SetMenuItemText(*popup, 39335, Text(refs.empty() ? 11187 : 11188));
      if (refs.empty()) {
        // These commands need an event to act on and go when none is selected; 39335 stays.
        for (UINT id : {39321u, 39326u, 39327u, 39322u, 39323u}) dbgwin::RemoveMenuCommand(*popup, id);
      } else {
        dbgwin::SetMenuItemText(*popup, 39321, Text(m_anyEnabled ? 11181 : 11180));
        dbgwin::SetMenuItemText(*popup, 39326, Text(11184));
        const LONG ownerKind = dbgwin::EventKind(Events(), dbgwin::EventOwner(Events(), refs[0]));
        const UINT releaseTexts[3] = {11170, 11174, 11178}, popupTexts[3] = {11168, 11172, 11176};
        for (int which = 0; which < 3; ++which) {
          // The kind of group that already owns the event gets its release command, and the other
          // kinds get a pop-up for adding. With an owner of kind 5, index 1 shows text 11174 while
          // 0 and 2 go through addTo.
          if (ownerKind == 4 + which)
            dbgwin::SetMenuItemText(*popup, releaseIds[which], Text(releaseTexts[which]));
          else
            addTo(*popup, which, popupTexts[which]);
        }
      }
    }
  } else {
    popup = menu.GetSubMenu(0);
    if (!popup) return false;
    dbgwin::RemoveMenuCommand(*popup, 39335);
    dbgwin::SetMenuItemText(*popup, 39321, Text(m_anyEnabled ? 11183 : 11182));
    bool groupSelected = false;
    bool inKind[3] = {false, false, false};
    // Gathers two facts about the selection: whether a group is among the rows, and which kinds of
    // group own any of them. One member of an and group is enough to set inKind[0] and so to offer
    // the release for that kind.
    for (std::uint32_t ref : refs) {
      const LONG kind = dbgwin::EventKind(Events(), ref);
      groupSelected = groupSelected || (kind >= 4 && kind <= 6);
      const LONG ownerKind = dbgwin::EventKind(Events(), dbgwin::EventOwner(Events(), ref));
      if (ownerKind >= 4 && ownerKind <= 6) inKind[ownerKind - 4] = true;
    }
    // With a group among the rows, neither adding to groups nor releasing from them is offered.
    if (groupSelected) {
      for (UINT id : {39327u, 39322u, 39323u}) dbgwin::RemoveMenuCommand(*popup, id);
      dbgwin::SetMenuItemText(*popup, 39326, Text(17677));
    } else {
      dbgwin::SetMenuItemText(*popup, 39326, Text(11185));
      const UINT releaseTexts[3] = {11171, 11175, 11179}, popupTexts[3] = {11169, 11173, 11177};
      for (int which = 0; which < 3; ++which) {
        if (inKind[which])
          dbgwin::SetMenuItemText(*popup, releaseIds[which], Text(releaseTexts[which]));
        else
          addTo(*popup, which, popupTexts[which]);
      }
    }
  }
  if (!popup) return false;
  if (running) {
    PruneWhileRunning(*popup);
    // While the target runs, 39335 survives only on the blank row, and only if newEdit allows it.
    const bool entry = refs.empty() && m_enables.newEdit;
    if (!entry) dbgwin::RemoveMenuCommand(*popup, 39335);
  }
  return true;
}

void CEventDlg::ShowContextMenu(CPoint point) {
  CMenu menu;
  CMenu* popup = nullptr;
  if (BuildContextMenu(menu, popup)) TrackInClient(*popup, &point);
}

void CEventDlg::TrackInClient(CMenu& popup, const CPoint* point) {
  CRect client;
  GetClientRect(&client);
  // The point is in screen coordinates, so the client area is converted before the test. A point
  // outside it, or none at all as in OnDrop, puts the menu at the centre.
  ClientToScreen(&client);
  const CPoint at = point && client.PtInRect(*point) ? *point : client.CenterPoint();
  popup.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}

bool CEventDlg::BuildDropMenu(CMenu& menu, CMenu*& popup) {
  popup = nullptr;
  if (!LoadEventMenu(menu) || !(popup = menu.GetSubMenu(7))) return false;
  const std::string event = Text(11163);
  if (!dbgwin::PrepareCombinePopup(*popup, {39339, 39340, 39341}, ConfigInt("Event", "Connect"),
                                   dbgwin::FormatWithText(11193, event), dbgwin::FormatWithText(11194, event),
                                   dbgwin::FormatWithText(11195, event)))
    return false;
  if (TargetRuns()) PruneWhileRunning(*popup);
  // Pruning may have removed every command, and an empty pop-up is not worth showing.
  return popup->GetMenuItemCount() > 0;
}

// Appends the dragged events to start, replacing a dragged group by its members and leaving out
// members already collected. With start {5}, dragging a group whose members are 5 and 6 gives {5,
// 6}.
Ids CEventDlg::CollectDragged(const Ids& start) {
  Ids collected = start;
  for (std::uint32_t ref : m_tree.m_draggedEvents) {
    const LONG kind = dbgwin::EventKind(Events(), ref);
    if (kind >= 4 && kind <= 6) {
      for (std::uint32_t m : dbgwin::ConnectionMembers(Events(), ref))
        if (!Holds(collected, m)) collected.push_back(m);
    } else if (Holds(m_tree.m_allEvents, ref) || !Holds(collected, ref)) {
      collected.push_back(ref);
    }
  }
  return collected;
}

// The row under the drop decides. An event of kind 2 or 7 opens the menu for combining, the blank
// row takes members out of their groups, and an and or an or group takes the dragged events in. A
// sequence moves its own members or opens its dialog for new ones. While the target runs a drop
// does nothing.
void CEventDlg::OnDrop(std::uint32_t target) {
  if (TargetRuns() || !Events()) return;
  const Ids dragged = m_tree.m_draggedEvents;
  // Kept for the drop menu's commands, DropMakeGroup and OnDropMakeSequence, which add this event
  // to the dragged ones.
  m_dropTarget = target;
  const bool listed = target && Holds(m_tree.m_allEvents, target);
  const LONG targetKind = dbgwin::EventKind(Events(), target);
  if (listed && (targetKind == 2 || targetKind == 7)) {
    CMenu menu;
    CMenu* popup = nullptr;
    if (BuildDropMenu(menu, popup)) TrackInClient(*popup, nullptr);
    return;
  }
  if (listed && targetKind == 9) return;
  if (target == 0) {
    // Members dropped on the blank row leave their groups.
    for (std::uint32_t ref : dragged) {
      if (Holds(m_tree.m_allEvents, ref)) continue;
      const std::uint32_t group = dbgwin::EventOwner(Events(), ref);
      if (!group) break;
      const LONG kind = dbgwin::EventKind(Events(), group);
      const SHORT trigger = dbgwin::EventTrigger(Events(), group);
      Ids members, clears;
      std::string text;
      if (kind == 6)
        ReadSequence(Events(), group, members, clears, text);
      else
        members = dbgwin::ConnectionMembers(Events(), group);
      members.erase(std::remove(members.begin(), members.end(), ref), members.end());
      VARIANT list = dbgwin::MakeIdArray(members), clearList = dbgwin::MakeIdArray(clears);
      CComBSTR name(kind == 6 ? text.c_str() : "");
      const auto r = RetryGroupChange(dbgwin::ResourceRetry::ReportThenWhile, [&] {
        // A shortened list is written back only if at least two members remain. Taking 4 out of
        // {3, 4} leaves one, so EnableEvent is called on the group instead.
        if (members.size() <= 1) return Events()->EnableEvent(group, 0);
        // SetEventConnection has no place for clear events, so a sequence that has some needs the
        // other call. For the rest, kind - 4 turns the kinds 4, 5 and 6 into the connection types
        // 0, 1 and 2.
        if (kind == 6 && !clears.empty())
          return Events()->ModifySequenceWithClear(group, list, trigger, clearList, name);
        return Events()->SetEventConnection(group, list, static_cast<SHORT>(kind - 4), trigger, name);
      });
      // The change uses both arrays by reference, so they can be freed only once the retries are
      // over.
      VariantClear(&list);
      VariantClear(&clearList);
      if (SUCCEEDED(r.hr) && members.size() > 1) OpenTraceTrigger(trigger);
    }
    Rebuild();
    return;
  }
  std::uint32_t group = target;
  // A drop on a member counts as a drop on its group, while target still names the exact row,
  // which the reordering below needs.
  if (!listed) group = dbgwin::EventOwner(Events(), target);
  const LONG groupKind = dbgwin::EventKind(Events(), group);
  if (groupKind == 4 || groupKind == 5) {
    for (std::uint32_t ref : dragged) {
      // An event without an owner stands for itself. This skips events that are already in the
      // group as well as the group dropped onto itself.
      const std::uint32_t own = dbgwin::EventOwner(Events(), ref) ? dbgwin::EventOwner(Events(), ref) : ref;
      if (own == group) continue;
      RetryGroupChange(dbgwin::ResourceRetry::ReportThenWhile,
                       [&] { return Events()->AddEventToConnection(group, ref); });
    }
    Rebuild();
    return;
  }
  if (groupKind != 6) return;
  const Ids collected = CollectDragged({});
  bool allMembers = !collected.empty();
  for (std::uint32_t ref : collected) allMembers = allMembers && dbgwin::EventOwner(Events(), ref) == group;
  // Members dropped on the heading of their own sequence name no new position, so the order stays.
  if (allMembers && target == group) return;
  Ids members, clears;
  std::string text;
  if (!ReadSequenceShown(group, members, clears, text)) return;
  const SHORT trigger = dbgwin::EventTrigger(Events(), group);
  if (allMembers) {
    // The dropped members move in front of the member they were dropped on.
    Ids order;
    for (std::uint32_t m : members) {
      // With the members {1, 2, 3, 4}, dropping 4 on 2 keeps 1, puts 4 in front of 2 and ends with
      // 3, which gives {1, 4, 2, 3}.
      if (m == target) {
        order.insert(order.end(), collected.begin(), collected.end());
        order.push_back(m);
      } else if (!Holds(collected, m)) {
        order.push_back(m);
      }
    }
    VARIANT list = dbgwin::MakeIdArray(order), clearList = dbgwin::MakeIdArray(clears);
    CComBSTR name(text.c_str());
    const auto r = RetryGroupChange(dbgwin::ResourceRetry::Once, [&] {
      return clears.empty() ? Events()->SetEventConnection(group, list, 2, trigger, name)
                            : Events()->ModifySequenceWithClear(group, list, trigger, clearList, name);
    });
    VariantClear(&list);
    VariantClear(&clearList);
    if (SUCCEEDED(r.hr)) OpenTraceTrigger(trigger);
  } else {
    for (std::uint32_t ref : collected)
      if (!Holds(members, ref)) members.push_back(ref);
    // Events from outside are only proposed to the dialog, behind the present members; this branch
    // itself writes nothing to the server.
    OpenSequenceDialog(group, members, clears, trigger, 0);
  }
  Rebuild();
}

void CEventDlg::DropMakeGroup(SHORT type) {
  if (!Events() || !Addin().service) return;
  Ids list = m_tree.m_draggedEvents;
  list.push_back(m_dropTarget);
  VARIANT choice;
  VariantInit(&choice);
  choice.vt = VT_I4;
  choice.lVal = -1;
  // The dialog answers through the variant. The -1 set beforehand means no choice, so a result
  // other than S_OK and an untouched value both end without a new group.
  const HRESULT chosen = Addin().service->OpenTriggerSetDialog(&choice);
  // The choice may come back as a 16-bit or a 32-bit number, so the type is looked at before the
  // value is read and the variant cleared.
  const SHORT trigger = static_cast<SHORT>(choice.vt == VT_I2 ? choice.iVal : choice.lVal);
  VariantClear(&choice);
  if (chosen != S_OK || trigger == -1) return;
  VARIANT members = dbgwin::MakeIdArray(list);
  const auto r = RetryGroupChange(dbgwin::ResourceRetry::Once,
                                  [&] { return Events()->CreateEventConnection(members, type, trigger, nullptr); });
  VariantClear(&members);
  if (SUCCEEDED(r.hr)) OpenTraceTrigger(trigger);
  Rebuild();
}

void CEventDlg::OnDropMakeSequence() {
  if (!Events()) return;
  // The event dropped on comes first and the dragged ones follow. Two events form a sequence at
  // once, with the trigger of the first; for more the dialog opens with group 0, as there is no
  // group yet, and -1 as the trigger.
  const Ids collected = CollectDragged({m_dropTarget});
  if (collected.size() <= 1) return;
  if (collected.size() == 2) {
    const SHORT trigger = dbgwin::EventTrigger(Events(), m_dropTarget);
    VARIANT members = dbgwin::MakeIdArray(collected);
    const auto r = RetryGroupChange(dbgwin::ResourceRetry::Once,
                                    [&] { return Events()->CreateEventConnection(members, 2, trigger, nullptr); });
    VariantClear(&members);
    if (SUCCEEDED(r.hr)) OpenTraceTrigger(trigger);
  } else {
    OpenSequenceDialog(0, collected, {}, -1, 0);
  }
  Rebuild();
}

void CEventDlg::AddToListedGroup(int which, std::size_t n) {
  // n is a position in the pop-up built last, so it is checked against the groups noted at that
  // time.
  if (which < 0 || which > 2 || n >= m_menuGroups[which].size() || !Events()) return;
  const std::uint32_t group = m_menuGroups[which][n];
  const Ids refs = GetSelectedRefs();
  if (which < 2) {
    // And and or groups take the events one at a time. When a result asks to stop, the events
    // added before it stay in the group, and the tree is still rebuilt below.
    for (std::uint32_t ref : refs)
      if (RetryGroupChange(dbgwin::ResourceRetry::SkipOrOnce, [&] {
            return Events()->AddEventToConnection(group, ref);
          }).stop)
        break;
  } else {
    Ids members, clears;
    std::string text;
    if (!ReadSequenceShown(group, members, clears, text)) return;
    // In a sequence the order counts, so the selection is put behind the present members and the
    // dialog opens with that list and the existing clear events.
    members.insert(members.end(), refs.begin(), refs.end());
    OpenSequenceDialog(group, members, clears, dbgwin::EventTrigger(Events(), group), 0);
  }
  Rebuild();
}

}  // namespace triggerview
