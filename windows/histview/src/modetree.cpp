// The trigger-event tree of the trace mode page: its buttons, context and
// drop menus, and the connection changes it makes at once on the event
// command through the event window's dialogs.
#include <algorithm>

#include "addin.h"
#include "dbgwin/connect.h"
#include "dbgwin/errors.h"
#include "dbgwin/profile.h"
#include "dbgwin/triggerview.h"
#include "mfc/resscope.h"
#include "modepage.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/byref.h"
#include "oleaut/invoke.h"
#include "oleaut/values.h"
#include "pilothub/manager.h"
#include "tracesettings.h"

namespace histview {

namespace {

using Ids = CTraceModePage::Ids;

bool MtHolds(const Ids& ids, std::uint32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

std::string MtText(UINT id) { return zaddin::LoadAddinString(id); }

// The result stays null when the lookup fills in no object, so callers test the pointer before
// using it.
zc::ComPtr<IDispatch> MtObject(const char* name) {
  zc::ComPtr<IDispatch> object;
  dbgwin::LookupObject(Addin().app, name, IID_IDispatch, reinterpret_cast<void**>(object.GetAddressOf()));
  return object;
}

// A member of the event window's service by name; E_FAIL without the window.
HRESULT MtEventWindow(const char* member, std::initializer_list<VARIANT> args, bool reentry = false) {
  zc::ComPtr<IDispatch> service = MtObject("TriggerView.Service");
  if (!service) return E_FAIL;
  // Meanwhile the trace dialogs asked for by the event window answer at once.
  const bool before = Addin().eventWindowCall;
  // The flag is put back to its earlier value and not simply cleared, so when one such call runs
  // inside another, the inner one leaves the flag set for the outer.
  if (reentry) Addin().eventWindowCall = true;
  CComVariant result;
  HRESULT hr = zo::Invoke(service.Get(), member, DISPATCH_METHOD, args, &result);
  if (reentry) Addin().eventWindowCall = before;
  // The call can succeed while the member itself reports a failure or a cancel in its result, so a
  // VT_I4 or VT_ERROR result replaces the HRESULT. A returned VT_I4 of 1, for example, becomes
  // S_FALSE, which callers comparing with S_OK take as "nothing changed".
  if (SUCCEEDED(hr) && (result.vt == VT_I4 || result.vt == VT_ERROR))
    hr = result.vt == VT_I4 ? result.lVal : result.scode;
  return hr;
}

// A dialog that hands back a value in a VARIANT given as VT_I4 0.
HRESULT MtAsk(const char* member, LONG& value) {
  VARIANT answer = zo::Long(0);
  const HRESULT hr = MtEventWindow(member, {zo::ByRef(&answer)});
  VARIANT copy;
  VariantInit(&copy);
  // The answer may come back in another type than the VT_I4 it went out as, so it is converted
  // into a copy. Where that is impossible the value is 0. The value is written even when the call
  // failed, so callers have to look at the HRESULT as well.
  value = SUCCEEDED(VariantChangeType(&copy, &answer, 0, VT_I4)) ? copy.lVal : 0;
  VariantClear(&answer);
  return hr;
}

// Without a manager the target counts as not running, so the editing paths that test this stay
// open.
bool MtRunning() {
  zc::ComPtr<pilothub::IManager> manager = dbgwin::ManagerOf(Addin().trace);
  return manager && manager->IsStopped() == 0;
}

LONG MtConnect() { return dbgwin::ConfigInt(dbgwin::ManagerOf(Addin().trace).Get(), "Event", "Connect", 0); }

bool MtSettableWhileRunning(pilothub::IEventCommand* events, std::uint32_t id) {
  CComVariant in;
  in.vt = VT_UI4;
  in.ulVal = id;
  // Only an exact S_OK means yes. S_FALSE is also a success code, so SUCCEEDED would be the wrong
  // test here.
  return events && CallNamed(events, "IsEnableEventSetRun", in, nullptr) == S_OK;
}

// All three tables are indexed by group: 0 AND, 1 OR, 2 sequence. The first listed ids are 8
// apart, so kMaxAddToEntries must not go above 8. Otherwise the ranges would overlap, and
// OnTreeCommand, which tries group 0 first, would take the first OR entry for an AND entry.
constexpr UINT kTakeOutIds[3] = {39327, 39322, 39323}, kNewIds[3] = {39482, 39483, 39484},
               kFirstListed[3] = {39366, 39374, 39382};

}  // namespace

zc::ComPtr<pilothub::IEventCommand> TraceEventCommand() {
  zc::ComPtr<pilothub::IEventCommand> events;
  // The QueryInterface result needs no check of its own: the pointer stays null when there is no
  // manager or no such interface, and callers test it for null.
  if (zc::ComPtr<pilothub::IManager> manager = dbgwin::ManagerOf(Addin().trace))
    manager->QueryInterface(pilothub::IID_IEventCommand, reinterpret_cast<void**>(events.GetAddressOf()));
  return events;
}

int TraceEventNumbers() {
  SHORT count = 0;
  zc::ComPtr<pilothub::IEventCommand> events = TraceEventCommand();
  if (!events || FAILED(events->GetEventSubKindMax(-1, &count))) return 0;
  return count;
}

zc::ComPtr<pilothub::IEventCommand> CModeEventTree::EventCommand() { return TraceEventCommand(); }

void CModeEventTree::OnDropEvents(std::uint32_t target) {
  // The page pointer is null until SetUpTree sets it; a drop before that is ignored.
  if (m_page) m_page->OnTreeDrop(target);
}

void CTraceModePage::SetUpTree() {
  m_tree.m_page = this;
  zc::ComPtr<pilothub::IEventCommand> events = TraceEventCommand();
  dbgwin::LoadEventImages(events.Get(), m_images, 0, RGB(0, 0, 0));
  dbgwin::TreeInPlaceOf(*this, kTree, m_tree);
  if (m_tree.m_hWnd) m_tree.SetImageList(&m_images, TVSIL_NORMAL);
  // Clearing the low four style bits, which hold the button type, makes a button an ordinary push
  // button that Windows draws itself, caption included.
  const UINT bitmapButtons[] = {kEntry, kDelete, kSequence, kAndOr};
  // A button without its bitmap keeps its caption.
  for (std::size_t i = 0; i < 4; ++i)
    if (!m_buttons[i].AutoLoad(bitmapButtons[i], this) && m_buttons[i].m_hWnd) m_buttons[i].ModifyStyle(0x0F, 0);
  // BM_SETIMAGE does not hand the bitmap over to the button, so the page holds both bitmaps as
  // members. They have to live as long as the buttons show them.
  const struct {
    UINT id, bitmap;
    CBitmap* held;
  } plain[] = {{kToggle, 8210, &m_toggleBitmap}, {kFilter, 8209, &m_filterBitmap}};
  for (const auto& b : plain)
    if (auto* button = static_cast<CButton*>(GetDlgItem(static_cast<int>(b.id))))
      if (b.held->LoadBitmap(b.bitmap)) {
        button->ModifyStyle(0, BS_BITMAP | BS_CENTER);
        button->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(b.held->GetSafeHandle().v));
      }
  // Not a full refresh: the first filling of the tree must not run the settings comparison, which
  // could mark the page modified before the user has done anything.
  RefreshTree(false);
}

bool CTraceModePage::RootSelected() const { return m_tree.BlankItem() && m_tree.IsSelected(m_tree.BlankItem()); }

// The tree is refilled first because the button states are worked out from its selection. A full
// refresh is for changes that can also move the trace's mode settings; view changes such as the
// filter pass false.
void CTraceModePage::RefreshTree(bool full) {
  if (m_tree.m_hWnd) m_tree.RefreshEvents(m_viewMode, m_filterFlag ? TRUE : FALSE);
  UpdateTreeButtons();
  if (full) RefreshModeSettings();
}

void CTraceModePage::RefreshModeSettings() {
  // The old values are copied first because ReadBack overwrites the members. If the count was 1
  // and reads back as 5, for example, the page is marked modified and Apply becomes available.
  // Without a window the members are still brought up to date, but nothing is shown or marked.
  const LONG mode = m_recordMode, count = m_delayCount, sampling = m_samplingOn, code = m_samplingCode;
  ReadBack();
  if (!m_hWnd) return;
  Show();
  EnableForMode(m_recordMode);
  if (mode != m_recordMode || count != m_delayCount || sampling != m_samplingOn || code != m_samplingCode) {
    m_modified = true;
    SetModified(TRUE);
  }
}

void CTraceModePage::UpdateTreeButtons() {
  zc::ComPtr<pilothub::IEventCommand> events = TraceEventCommand();
  const Ids ids = SelectedIds();
  const bool root = RootSelected();
  dbgwin::EventSelection s;
  // The root row counts as a row but has no event id, so rows can be one more than the number of
  // kinds.
  s.rows = static_cast<int>(ids.size()) + (root ? 1 : 0);
  s.blankSelected = root;
  for (std::uint32_t id : ids) {
    // The group lists decide; an id outside them counts as a plain event.
    const int group = Group(id);
    // Groups 0, 1 and 2 become kinds 4, 5 and 6, the same numbers EventKind gives for AND, OR and
    // sequence connections. An OR connection in group 1, for example, is pushed as 5.
    s.kinds.push_back(group < 0 ? 2 : 4 + group);
  }
  // These two facts are only filled in for exactly one event with the root not selected; otherwise
  // they keep their defaults.
  if (s.rows == 1 && ids.size() == 1) {
    s.changeableWhileRunning = MtSettableWhileRunning(events.Get(), ids[0]);
    HTREEITEM focus = m_tree.GetSelectedItem();
    s.treeRelation = focus && m_tree.ItemHasChildren(focus);
  }
  const bool running = MtRunning();
  // The state is 1 when the root alone is selected or when at least one selected event is set, so
  // a mixed selection counts as set and the next toggle switches it off. The check mark below is
  // the reverse: the button is checked when the state is 0.
  m_toggleState = root && ids.empty() ? 1 : 0;
  for (std::uint32_t id : ids)
    if (events && events->IsItemSet(id) == S_OK) m_toggleState = 1;
  // This is computed before the window test because BuildContextMenu also prunes its menu by
  // m_enables.
  m_enables = dbgwin::EvaluateEventButtons(s, running, IsModeChangeSetRun() != 0, MtConnect());
  if (!m_hWnd) return;
  CheckDlgButton(kToggle, m_toggleState ? BST_UNCHECKED : BST_CHECKED);
  dbgwin::EnableEventButtons(*this, m_enables, {kEntry, kDelete, kAndOr, kSequence, kToggle});
}

void CTraceModePage::OnEntry() {
  const Ids ids = SelectedIds();
  if (ids.size() > 1) return;
  // The id comes from the focused item and not from the selection list, so the command also works
  // when the list is empty, as with the root row.
  const std::uint32_t id = m_tree.EventOfItem(m_tree.GetSelectedItem());
  if (MtEventWindow("OpenEntryDialog", {zo::Long(static_cast<LONG>(id))}, true) == S_OK) RefreshTree(true);
}

void CTraceModePage::OnDelete() {
  zc::ComPtr<pilothub::IEventCommand> events = TraceEventCommand();
  const Ids ids = SelectedIds();
  if (ids.empty() || !events) return;
  VARIANT list = dbgwin::MakeIdList(ids);
  // The list remains the page's after the call and is cleared here on success and failure alike.
  // The refresh below runs in both cases too, so the tree shows what the event command really
  // holds.
  const HRESULT hr = events->RemoveEventItems(list);
  VariantClear(&list);
  if (FAILED(hr)) ReportTraceFailure(hr);
  RefreshTree(false);
}

void CTraceModePage::OnToggleEnable() {
  const Ids ids = SelectedIds();
  if (ids.empty()) return;
  // The wanted state is flipped before the call: 1 becomes 0 and the events are switched off. If
  // the call fails, the refresh at the end recomputes the state from the events, so no undo is
  // needed.
  m_toggleState = m_toggleState ? 0 : 1;
  if (zc::ComPtr<IDispatch> enabler = MtObject("StopView.EventEnable")) {
    HRESULT code = S_OK;
    // DISP_E_EXCEPTION means that the called object raised an error of its own; the code to show
    // is then in the out parameter, not in the returned HRESULT.
    if (dbgwin::EnableEventsThrough(enabler.Get(), ids, m_toggleState != 0, code) == DISP_E_EXCEPTION)
      ReportTraceFailure(code);
  }
  RefreshTree(false);
}

bool CTraceModePage::OpenSequenceDialog(std::uint32_t sequence, const Ids& members, const Ids& levels, SHORT classValue,
                                        SHORT created) {
  if (members.empty()) return false;
  VARIANT m = dbgwin::MakeIdArray(members), l;
  // Without levels this VARIANT stays VT_EMPTY instead of holding an empty array. Both VARIANTs go
  // out by reference, so they are cleared only after the dialog has returned.
  VariantInit(&l);
  if (!levels.empty()) l = dbgwin::MakeIdArray(levels);
  const HRESULT hr = MtEventWindow(
      "OpenSeqSetDialog",
      {zo::Long(static_cast<LONG>(sequence)), zo::ByRef(&m), zo::ByRef(&l), zo::Short(classValue), zo::Short(created)},
      true);
  VariantClear(&m);
  VariantClear(&l);
  return hr == S_OK;
}

// Opens the dialog for a new connection (id 0) made from plain events, or for a single AND or OR
// connection with its members and trigger class. The last argument is the reverse of value: value
// 1 (AND) sends 0, value 0 (OR) sends 1. Sequences are turned away because they have their own
// dialog.
void CTraceModePage::OnAndOrSet(LONG value) {
  zc::ComPtr<pilothub::IEventCommand> events = TraceEventCommand();
  const Ids ids = SelectedIds();
  if (ids.empty()) return;
  std::uint32_t connection = 0;
  Ids list;
  SHORT classValue = 0;
  if (ids.size() == 1 && !(RootSelected())) {
    const int group = Group(ids[0]);
    if (group == 2) return;
    if (group < 0) {
      list = ids;
    } else {
      connection = ids[0];
      list = dbgwin::ConnectionMembers(events.Get(), connection);
      classValue = dbgwin::EventTrigger(events.Get(), connection);
      // An existing OR connection overrides what the caller passed, since the toolbar button and
      // the edit items all come in with value 1.
      if (group == 1) value = 0;
    }
  } else {
    for (std::uint32_t id : ids)
      if (Group(id) >= 0) return;
    list = ids;
  }
  VARIANT v = dbgwin::MakeIdArray(list);
  const HRESULT hr = MtEventWindow(
      "OpenAndOrSetDialog",
      {zo::Long(static_cast<LONG>(connection)), zo::ByRef(&v), zo::Short(classValue), zo::Short(value ? 0 : 1)}, true);
  VariantClear(&v);
  if (hr == S_OK) RefreshTree(true);
}

// One selected sequence is edited; otherwise the selected plain events are offered as a new
// sequence, with id 0, class value -1 and the created flag 1. A selection holding any other
// connection does nothing, as connections are not accepted as members here.
void CTraceModePage::OnSequenceButton() {
  const Ids ids = SelectedIds();
  if (ids.empty()) return;
  if (ids.size() == 1 && Group(ids[0]) == 2) return OnEditSequence();
  for (std::uint32_t id : ids)
    if (Group(id) >= 0) return;
  if (OpenSequenceDialog(0, ids, {}, -1, 1)) RefreshTree(true);
}

void CTraceModePage::OnEditSequence() {
  zc::ComPtr<pilothub::IEventCommand> events = TraceEventCommand();
  const Ids ids = SelectedIds();
  // Tested again because the menu command 39332 gets here without passing through
  // OnSequenceButton.
  if (ids.size() != 1 || Group(ids[0]) != 2) return;
  Ids members, levels;
  std::string name;
  const HRESULT hr = dbgwin::ReadSequence(events.Get(), ids[0], members, levels, name);
  if (FAILED(hr)) return ReportTraceFailure(hr);
  if (OpenSequenceDialog(ids[0], members, levels, dbgwin::EventTrigger(events.Get(), ids[0]), 0)) RefreshTree(true);
}

void CTraceModePage::OnTakeOut(LONG kind) {
  zc::ComPtr<pilothub::IEventCommand> events = TraceEventCommand();
  if (!events) return;
  bool failed = false;
  for (std::uint32_t id : SelectedIds()) {
    const std::uint32_t connection = dbgwin::EventOwner(events.Get(), id);
    // Only members of the asked kind of connection are touched, so a mixed selection keeps its
    // other memberships. EnableEvent with 0 on a member takes it out of its connection.
    if (dbgwin::EventKind(events.Get(), connection) != kind) continue;
    const HRESULT hr = events->EnableEvent(id, 0);
    if (FAILED(hr)) {
      ReportTraceFailure(hr);
      failed = true;
      break;
    }
  }
  if (!failed) MtEventWindow("OpenEventWarningDialog", {zo::Short(static_cast<SHORT>(kind - 4))});
  // Refreshed after a failure as well, because members handled before the failing one are already
  // out.
  RefreshTree(true);
}

void CTraceModePage::OnDissolve(int group) {
  zc::ComPtr<pilothub::IEventCommand> events = TraceEventCommand();
  if (!events) return;
  bool dissolved = false;
  for (std::uint32_t id : SelectedIds()) {
    if (Group(id) != group) continue;
    // Here the id is the connection itself, so EnableEvent with 0 dissolves it. The loop stops at
    // the first failure, but the warning still appears, once, if an earlier connection was
    // dissolved.
    const HRESULT hr = events->EnableEvent(id, 0);
    if (FAILED(hr)) {
      ReportTraceFailure(hr);
      break;
    }
    dissolved = true;
  }
  if (dissolved) MtEventWindow("OpenEventWarningDialog", {zo::Short(static_cast<SHORT>(group))});
  RefreshTree(false);
}

// Runs a change and gives the user a chance to free events when it fails. By the time this
// returns, a failure has been shown, so callers must not report it again. The call may run several
// times; it therefore has to use arguments that stay valid and unchanged until this returns.
HRESULT CTraceModePage::RetryAfterRelease(const std::function<HRESULT()>& call, bool reportFirst) {
  zc::ComPtr<pilothub::IEventCommand> events = TraceEventCommand();
  HRESULT hr = call();
  const auto released = [&] {
    LONG accepted = 0;
    // The tests run in this order so that the dialog opens only when IsNoShortagePending answers
    // S_OK. A failed dialog or an answer of 0 means no further try.
    return events && events->IsNoShortagePending() == S_OK && SUCCEEDED(MtAsk("OpenBreakReleaseDialog", accepted)) &&
           accepted != 0;
  };
  if (reportFirst) {
    // Server refusals are shown, and tried again while the user frees events.
    while (FAILED(hr) && dbgwin::IsServerMessageCode(hr)) {
      ReportTraceFailure(hr);
      // The refusal was shown just above, so this leaves directly instead of falling through to
      // the report below.
      if (!released()) return hr;
      hr = call();
    }
    if (FAILED(hr)) ReportTraceFailure(hr);
    return hr;
  }
  // Here the first failure is not shown, and there is one retry at most. If the second try
  // succeeds, the user sees no error at all.
  if (FAILED(hr) && released()) hr = call();
  if (FAILED(hr)) ReportTraceFailure(hr);
  return hr;
}

void CTraceModePage::OnAddToListed(int group, std::size_t n) {
  zc::ComPtr<pilothub::IEventCommand> events = TraceEventCommand();
  // The index refers to the list stored when the menu was last built, so it is checked against
  // that list's size before use.
  if (group < 0 || group > 2 || n >= m_menuGroups[group].size() || !events) return;
  const std::uint32_t connection = m_menuGroups[group][n];
  const Ids ids = SelectedIds();
  if (group == 2) {
    Ids members, levels;
    std::string name;
    const HRESULT hr = dbgwin::ReadSequence(events.Get(), connection, members, levels, name);
    if (FAILED(hr)) return ReportTraceFailure(hr);
    // The selected events go behind the existing members, and the dialog opens on the existing
    // sequence; nothing changes until the user accepts it.
    members.insert(members.end(), ids.begin(), ids.end());
    if (OpenSequenceDialog(connection, members, levels, dbgwin::EventTrigger(events.Get(), connection), 0))
      RefreshTree(true);
    return;
  }
  for (std::uint32_t id : ids) {
    const HRESULT hr = RetryAfterRelease([&] { return events->AddEventToConnection(connection, id); }, false);
    // A failure ends the loop for an AND connection, while for an OR connection the remaining
    // events are still tried.
    if (FAILED(hr) && group == 0) break;
  }
  RefreshTree(true);
}

bool CTraceModePage::OnTreeCommand(UINT id) {
  switch (id) {
    case kEntry:
    case 39335:
      OnEntry();
      return true;
    case kDelete:
    case 39326:
    case 39329:
    case 39331:
    case 39334:
    case 57632:
      OnDelete();
      return true;
    case kToggle:
    case 39321:
      // The root has no events to switch, so the click is undone: the state goes back to 1 and the
      // button to its matching unchecked look.
      if (SelectedIds().empty() && RootSelected()) {
        m_toggleState = 1;
        CheckDlgButton(kToggle, BST_UNCHECKED);
        return true;
      }
      OnToggleEnable();
      return true;
    case 39478:
    case 39480:
    case 39481:
      OnToggleEnable();
      return true;
    case kFilter:
      m_filterFlag = m_filterFlag ? 0 : 1;
      RefreshTree(false);
      return true;
    case kAndOr:
    case 39477:
    case 39479:
    case 39482:
      OnAndOrSet(1);
      return true;
    case 39483:
      OnAndOrSet(0);
      return true;
    case kSequence:
      OnSequenceButton();
      return true;
    case 39332:
      OnEditSequence();
      return true;
    case 39484:
      if (OpenSequenceDialog(0, SelectedIds(), {}, -1, 1)) RefreshTree(true);
      return true;
    case 39327:
      OnTakeOut(4);
      return true;
    case 39322:
      OnTakeOut(5);
      return true;
    case 39323:
      OnTakeOut(6);
      return true;
    case 39328:
      OnDissolve(0);
      return true;
    case 39330:
      OnDissolve(1);
      return true;
    case 39333:
      OnDissolve(2);
      return true;
    // The three drop commands work on m_dropTarget and the tree's dragged events. TrackPopupMenu
    // delivers the choice as a separate command message, so these have to be members that outlive
    // OnTreeDrop.
    case 39339:
      OnDropConnect(0);
      return true;
    case 39340:
      OnDropConnect(1);
      return true;
    case 39341:
      OnDropSequence();
      return true;
    default:
      break;
  }
  for (int group = 0; group < 3; ++group)
    if (id >= kFirstListed[group] && id < kFirstListed[group] + dbgwin::kMaxAddToEntries) {
      // The offset in the range is the position in m_menuGroups: 39367 minus 39366 gives 1, the
      // second AND connection listed.
      OnAddToListed(group, id - kFirstListed[group]);
      return true;
    }
  return false;
}

// Loads the menu, picks the submenu that fits the selection and trims it. The popup is part of
// menu and is destroyed with it, so the caller keeps menu alive while the popup is shown.
bool CTraceModePage::BuildContextMenu(CMenu& menu, CMenu*& popup) {
  popup = nullptr;
  zc::ComPtr<pilothub::IEventCommand> events = TraceEventCommand();
  if (!events) return false;
  const bool running = MtRunning();
  const Ids ids = SelectedIds();
  const int rows = static_cast<int>(ids.size()) + (RootSelected() ? 1 : 0);
  // While the target runs, a menu is offered only if mode changes are allowed then, and only for
  // exactly one row.
  if (running && (IsModeChangeSetRun() == 0 || rows != 1)) return false;
  {
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    if (!menu.LoadMenu(9033)) return false;
  }
  const LONG c = MtConnect(), n = c & 0xF;
  // With a setting of 1 all three kinds are offered, with 2 OR and sequence, with 3 only sequence,
  // and with 0 none. The OR test uses the whole value, so 0x13 still offers OR although its low
  // four bits are 3.
  const bool offered[3] = {n == 1, n != 0 && c != 3, n != 0};
  Ids lists[3];
  m_tree.GetAndEvents(lists[0]);
  m_tree.GetOrEvents(lists[1]);
  m_tree.GetSequenceEvents(lists[2]);
  // Per kind: take out when the selection is in such a connection, else
  // the pop-up of a new and the listed connections.
  const auto perKind = [&](CMenu& m, const bool inKind[3], const UINT takeOut[3], const UINT popupText[3]) {
    for (int k = 0; k < 3; ++k) {
      if (inKind[k]) {
        dbgwin::SetMenuItemText(m, kTakeOutIds[k], MtText(takeOut[k]));
        continue;
      }
      if (running || !offered[k]) {
        dbgwin::RemoveMenuCommand(m, kTakeOutIds[k]);
        continue;
      }
      std::vector<std::string> names;
      // Names and ids are filled in step, so entry n of the pop-up is m_menuGroups[k][n]. Without
      // the clear, ids from an earlier menu would shift the positions and a command would reach
      // the wrong connection.
      m_menuGroups[k].clear();
      for (std::uint32_t g : lists[k]) {
        if (names.size() == dbgwin::kMaxAddToEntries) break;
        names.push_back(dbgwin::EventCaption(events.Get(), g));
        m_menuGroups[k].push_back(g);
      }
      dbgwin::MakeAddToPopup(m, kTakeOutIds[k], MtText(popupText[k]), kNewIds[k], MtText(17258), kFirstListed[k],
                             names);
    }
  };
  bool inKind[3] = {false, false, false};
  if (ids.size() > 1) {
    popup = menu.GetSubMenu(0);
    if (!popup) return false;
    dbgwin::RemoveMenuCommand(*popup, 39335);
    dbgwin::SetMenuItemText(*popup, 39321, MtText(m_toggleState ? 11183 : 11182));
    dbgwin::SetMenuItemText(*popup, 39326, MtText(11185));
    bool connectionSelected = false;
    for (std::uint32_t id : ids) {
      connectionSelected = connectionSelected || Group(id) >= 0;
      const LONG ownerKind = dbgwin::EventKind(events.Get(), dbgwin::EventOwner(events.Get(), id));
      // Owner kinds 4 to 6 map to 0 to 2: an event owned by an OR connection (5) sets inKind[1].
      // With several events, more than one kind can be set.
      if (ownerKind >= 4 && ownerKind <= 6) inKind[ownerKind - 4] = true;
    }
    if (connectionSelected) {
      for (UINT id : kTakeOutIds) dbgwin::RemoveMenuCommand(*popup, id);
    } else {
      static const UINT takeOut[3] = {11171, 11175, 11179}, popupText[3] = {11169, 11173, 11177};
      perKind(*popup, inKind, takeOut, popupText);
    }
  } else if (!ids.empty() && Group(ids[0]) >= 0) {
    static const UINT toggles[3] = {39478, 39480, 39481}, names[3] = {17471, 17472, 11159};
    const int group = Group(ids[0]);
    // Submenu 0 is for events, and 1 to 3 are for AND, OR and sequence connections, so group 2
    // opens submenu 3.
    popup = menu.GetSubMenu(1 + group);
    if (!popup) return false;
    dbgwin::SetMenuItemText(*popup, toggles[group],
                            dbgwin::FormatWithText(names[group], MtText(m_toggleState ? 17257 : 17256)));
  } else {
    popup = menu.GetSubMenu(0);
    if (!popup) return false;
    dbgwin::SetMenuItemText(*popup, 39335, MtText(ids.empty() ? 11187 : 11188));
    if (ids.empty()) {
      for (UINT id : {39321u, 39326u, 39327u, 39322u, 39323u}) dbgwin::RemoveMenuCommand(*popup, id);
    } else {
      dbgwin::SetMenuItemText(*popup, 39321, MtText(m_toggleState ? 11181 : 11180));
      dbgwin::SetMenuItemText(*popup, 39326, MtText(11184));
      // A member is judged by the connection that owns it, and an event without an owner by its
      // own kind.
      std::uint32_t decides = dbgwin::EventOwner(events.Get(), ids[0]);
      if (!decides) decides = ids[0];
      const LONG kind = dbgwin::EventKind(events.Get(), decides);
      if (kind >= 4 && kind <= 6) inKind[kind - 4] = true;
      static const UINT takeOut[3] = {11170, 11174, 11178}, popupText[3] = {11168, 11172, 11176};
      perKind(*popup, inKind, takeOut, popupText);
    }
  }
  if (running) {
    // The run state may have changed since the buttons were last computed, so they are brought up
    // to date before the menu is pruned by them.
    UpdateTreeButtons();
    static const dbgwin::EventMenuPolicy policy{{39323, 39484, 39332, 39481, 39341},
                                                {39326, 39331, 39329, 39334, 39328, 39330, 39333},
                                                {39327, 39477, 39478, 39482, 39339, 39322, 39479, 39480, 39483, 39340},
                                                {39321}};
    dbgwin::PruneEventMenu(*popup, m_enables, policy);
    if (!(ids.empty() && m_enables.newEdit)) dbgwin::RemoveMenuCommand(*popup, 39335);
  }
  return true;
}

void CTraceModePage::ShowTreeMenu(CMenu* popup, CPoint point) {
  CRect client;
  m_tree.GetClientRect(&client);
  m_tree.ClientToScreen(&client);
  // A point outside the tree, such as the (-1, -1) passed after a drop, is replaced by the middle
  // of the tree.
  if (!client.PtInRect(point)) point = client.CenterPoint();
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

bool CTraceModePage::BuildDropMenu(CMenu& menu, CMenu*& popup) {
  popup = nullptr;
  {
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    if (!menu.LoadMenu(9033)) return false;
  }
  if (!(popup = menu.GetSubMenu(7))) return false;
  const std::string event = MtText(11163);
  return dbgwin::PrepareCombinePopup(*popup, {39339, 39340, 39341}, MtConnect(), dbgwin::FormatWithText(11193, event),
                                     dbgwin::FormatWithText(11194, event), dbgwin::FormatWithText(11195, event));
}

Ids CTraceModePage::DraggedEvents(const Ids& start) const {
  zc::ComPtr<pilothub::IEventCommand> events = TraceEventCommand();
  Ids list = start;
  for (std::uint32_t id : m_tree.m_draggedEvents) {
    // Only ids in m_allEvents are looked up as possible connections; others are kept as they are.
    // With start {7} and a dragged connection holding 3 and 7, the result is {7, 3}: start comes
    // first and 7 is not repeated.
    const LONG kind = MtHolds(m_tree.m_allEvents, id) ? dbgwin::EventKind(events.Get(), id) : -1;
    if (kind >= 4 && kind <= 6) {
      for (std::uint32_t m : dbgwin::ConnectionMembers(events.Get(), id))
        if (!MtHolds(list, m)) list.push_back(m);
    } else if (!MtHolds(list, id)) {
      list.push_back(id);
    }
  }
  return list;
}

void CTraceModePage::OnTreeDrop(std::uint32_t target) {
  zc::ComPtr<pilothub::IEventCommand> events = TraceEventCommand();
  if (MtRunning() || !events) return;
  m_dropTarget = target;
  const bool topLevel = target && MtHolds(m_tree.m_allEvents, target);
  const LONG targetKind = dbgwin::EventKind(events.Get(), target);
  // A drop on a top-level event of kind 2 or 7 has no connection to join yet, so the user picks
  // from a menu and the command handlers do the work.
  if (topLevel && (targetKind == 2 || targetKind == 7)) {
    CMenu menu;
    CMenu* popup = nullptr;
    if (BuildDropMenu(menu, popup)) ShowTreeMenu(popup, CPoint(-1, -1));
    return;
  }
  if (target == 0) {
    // Members dropped on the root leave their connections.
    for (std::uint32_t id : m_tree.m_draggedEvents) {
      // A top-level item is in no connection, so there is nothing for it to leave.
      if (MtHolds(m_tree.m_allEvents, id)) continue;
      const std::uint32_t connection = dbgwin::EventOwner(events.Get(), id);
      if (!connection) break;
      const LONG kind = dbgwin::EventKind(events.Get(), connection);
      const SHORT classValue = dbgwin::EventTrigger(events.Get(), connection);
      Ids members, levels;
      std::string name;
      if (kind == 6)
        dbgwin::ReadSequence(events.Get(), connection, members, levels, name);
      else
        members = dbgwin::ConnectionMembers(events.Get(), connection);
      members.erase(std::remove(members.begin(), members.end(), id), members.end());
      VARIANT list = dbgwin::MakeIdArray(members), levelList = dbgwin::MakeIdArray(levels);
      CComBSTR text(name.c_str());
      // SetEventConnection gets 0, 1 or 2 where the kinds are 4, 5 and 6.
      const SHORT mode = kind == 5 ? 1 : kind == 6 ? 2 : 0;
      RetryAfterRelease(
          [&] {
            // A connection needs at least two members. If 3 leaves {3, 8}, only {8} remains, and
            // the whole connection is dissolved instead of being rewritten.
            if (members.size() <= 1) return events->EnableEvent(connection, 0);
            if (kind == 6 && !levels.empty())
              return events->ModifySequenceWithClear(connection, list, classValue, levelList, text);
            return events->SetEventConnection(connection, list, mode, classValue, text);
          },
          true);
      VariantClear(&list);
      VariantClear(&levelList);
    }
    RefreshTree(true);
    return;
  }
  // A drop on a member counts as a drop on the connection that owns it.
  const std::uint32_t connection = topLevel ? target : dbgwin::EventOwner(events.Get(), target);
  const LONG kind = dbgwin::EventKind(events.Get(), connection);
  if (kind == 4 || kind == 5) {
    for (std::uint32_t id : m_tree.m_draggedEvents) {
      // Events already in this connection, and the connection itself, are passed over so that
      // nothing is added twice or to itself.
      if (dbgwin::EventOwner(events.Get(), id) == connection || id == connection) continue;
      if (FAILED(RetryAfterRelease([&] { return events->AddEventToConnection(connection, id); }, true))) break;
    }
    RefreshTree(true);
  } else if (kind == 6) {
    SequenceDrop(target, connection);
  }
}

void CTraceModePage::SequenceDrop(std::uint32_t target, std::uint32_t sequence) {
  zc::ComPtr<pilothub::IEventCommand> events = TraceEventCommand();
  const Ids dragged = DraggedEvents({});
  bool allMembers = !dragged.empty();
  for (std::uint32_t id : dragged) allMembers = allMembers && dbgwin::EventOwner(events.Get(), id) == sequence;
  // Members dropped on their own sequence's row give no new position, so nothing is done.
  if (allMembers && target == sequence) return;
  Ids members, levels;
  std::string name;
  const HRESULT read = dbgwin::ReadSequence(events.Get(), sequence, members, levels, name);
  if (FAILED(read)) return ReportTraceFailure(read);
  const SHORT classValue = dbgwin::EventTrigger(events.Get(), sequence);
  // As soon as one dragged event is from outside, this is an addition: the new events go to the
  // end and the dialog decides. Otherwise it is a reordering, made without a dialog.
  if (!allMembers) {
    for (std::uint32_t id : dragged)
      if (!MtHolds(members, id)) members.push_back(id);
    if (OpenSequenceDialog(sequence, members, levels, classValue, 0)) RefreshTree(true);
    return;
  }
  // The dragged members move in front of the member they were dropped on.
  Ids order;
  for (std::uint32_t m : members) {
    // The target is compared before dragged members are skipped, so the group is inserted even
    // when the target is one of them. Members {1, 2, 3, 4} with 4 dropped on 2 give {1, 4, 2, 3}.
    if (m == target) order.insert(order.end(), dragged.begin(), dragged.end());
    if (!MtHolds(dragged, m)) order.push_back(m);
  }
  VARIANT list = dbgwin::MakeIdArray(order), levelList = dbgwin::MakeIdArray(levels);
  CComBSTR text(name.c_str());
  RetryAfterRelease(
      [&] {
        return levels.empty() ? events->SetEventConnection(sequence, list, 2, classValue, text)
                              : events->ModifySequenceWithClear(sequence, list, classValue, levelList, text);
      },
      false);
  VariantClear(&list);
  VariantClear(&levelList);
  RefreshTree(true);
}

void CTraceModePage::OnDropConnect(SHORT type) {
  zc::ComPtr<pilothub::IEventCommand> events = TraceEventCommand();
  if (!events) return;
  LONG chosen = 0;
  // The choice is in the low 16 bits and -1 means none, so an answer of 0xFFFF ends here like a
  // dialog that did not return S_OK.
  if (MtAsk("OpenTriggerSetDialog", chosen) != S_OK || static_cast<SHORT>(chosen & 0xFFFF) == -1) return;
  Ids list = m_tree.m_draggedEvents;
  list.push_back(m_dropTarget);
  VARIANT members = dbgwin::MakeIdArray(list);
  RetryAfterRelease(
      [&] { return events->CreateEventConnection(members, type, static_cast<SHORT>(chosen & 0xFFFF), nullptr); },
      false);
  VariantClear(&members);
  RefreshTree(true);
}

void CTraceModePage::OnDropSequence() {
  zc::ComPtr<pilothub::IEventCommand> events = TraceEventCommand();
  if (!events) return;
  const Ids list = DraggedEvents({m_dropTarget});
  // Fewer than two different events, as when an event is dropped on itself, cannot make a
  // sequence.
  if (list.size() < 2) return;
  // One dragged item that gives a pair is connected at once, target first and with the target's
  // trigger class. Longer lists go to the dialog, where the user can settle the order.
  if (m_tree.m_draggedEvents.size() == 1 && list.size() == 2) {
    VARIANT members = dbgwin::MakeIdArray(list);
    const SHORT classValue = dbgwin::EventTrigger(events.Get(), m_dropTarget);
    RetryAfterRelease([&] { return events->CreateEventConnection(members, 2, classValue, nullptr); }, false);
    VariantClear(&members);
    RefreshTree(true);
  } else if (OpenSequenceDialog(0, list, {}, -1, 0)) {
    RefreshTree(true);
  }
}

BOOL CTraceModePage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  dbgwin::HandleEventTreeNotify(lParam, kTree,
                                {[this] { UpdateTreeButtons(); },
                                 [this] {
                                   if (MtRunning()) return;
                                   m_tree.BeginDrag(SelectedIds());
                                   // With the capture the tree keeps getting the mouse moves and
                                   // the button release even when the pointer leaves it, which the
                                   // drag needs in order to end.
                                   m_tree.SetCapture();
                                 },
                                 [this] {
                                   if (!MtRunning()) OnEntry();
                                 },
                                 [this] { OnDelete(); }});
  // The base class gets the notice in every case, since the property sheet's own notices, such as
  // Apply, arrive here too.
  return CPropertyPage::OnNotify(wParam, lParam, pResult);
}

LRESULT CTraceModePage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (CPoint at; dbgwin::TreeContextMenuAt(m_tree, message, wParam, lParam, at)) {
    CMenu menu;
    CMenu* popup = nullptr;
    if (BuildContextMenu(menu, popup)) ShowTreeMenu(popup, at);
    // The message counts as handled even when no menu could be built, so the default handling does
    // not run as well.
    return 0;
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

}  // namespace histview
