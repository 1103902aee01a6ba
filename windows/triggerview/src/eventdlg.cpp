/*
 * Runs the modal event window, whose tree is filled from the event server that Events() returns. A
 * command handler reads the tree's selection, calls the server or Addin().service, and in most
 * cases ends in Rebuild, which refills the tree and then recomputes the buttons through
 * UpdateControls. Handlers tell objects apart by their kind: 4 is an AND group, 5 an OR group and
 * 6 a sequence. The blank row counts as a selected row but has no id, so row counts and id lists
 * can differ. RunEventWindow must set m_mode before the dialog starts, because OnInitDialog
 * already depends on it.
 */
#include "eventdlg.h"

#include <algorithm>

#include "addin.h"
#include "dbgwin/errors.h"
#include "eventini.h"
#include "script.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "shell/htmlhelp.h"
#include "warningdlg.h"

namespace triggerview {

namespace {

using Ids = CEventDlg::Ids;

// Compares with S_OK because a success code such as S_FALSE must count as not enabled.
bool IsEnabled(std::uint32_t ref) { return Events() && Events()->IsItemSet(ref) == S_OK; }

}  // namespace

// --- CEventTree ---

zc::ComPtr<pilothub::IEventCommand> CEventTree::EventCommand() { return zc::ComPtr<pilothub::IEventCommand>(Events()); }

void CEventTree::OnDropEvents(std::uint32_t target) {
  if (m_owner) m_owner->OnDrop(target);
}

// The base class walks the objects and the callback sorts each into a row, a group or nothing. The
// trigger filter comes first; with showAll it is bypassed, but kinds outside 2, 4 to 7 and 9 are
// still left out.
void CEventTree::Refresh(int mode, BOOL showAll) {
  zc::ComPtr<pilothub::IEventCommand> events = EventCommand();
  if (!events) return;
  const std::string ini = Addin().eventIni;
  Rebuild(
      [&](std::uint32_t id, LONG kind) {
        if (!showAll && !IsTriggerShown(events.Get(), ini, mode, dbgwin::EventTrigger(Events(), id)))
          return RowKind::Skip;
        if (kind == 2 || kind == 7 || kind == 9) return RowKind::Row;
        if (kind >= 4 && kind <= 6) return RowKind::Group;
        return RowKind::Skip;
      },
      false);
  // Only top-level objects carry the disabled mark.
  for (HTREEITEM item : m_rowItems)
    if (item && GetParentItem(item)) SetItemDisabled(item, FALSE);
  // A tree without objects keeps its blank row unselected.
  if (m_rowItems.empty() && BlankItem()) {
    // The tree's own selection marks and the control's current item are separate, so both are
    // cleared. A blank row left selected would be counted as one row by UpdateControls.
    SetSelected(BlankItem(), FALSE);
    ClearSelection();
    SelectItem(HTREEITEM());
  }
}

// --- CEventDlg ---

CEventDlg::CEventDlg(CWnd* parent) : CDialog(IDD, parent) { m_tree.m_owner = this; }

BOOL CEventDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The strip stays the event module's.
  dbgwin::LoadEventImages(Events(), m_images, 0, RGB(0, 0, 0));
  // The tree window has to exist before the image list is set and before Rebuild below, which
  // skips the refresh without a window.
  dbgwin::TreeInPlaceOf(*this, kTree, m_tree);
  if (m_tree.m_hWnd) m_tree.SetImageList(&m_images, TVSIL_NORMAL);
  const UINT buttons[] = {kEntry, kDelete, kSequence, kAndOr};
  for (std::size_t i = 0; i < 4; ++i) m_buttons[i].AutoLoad(buttons[i], this);
  const struct {
    UINT id, bitmap;
    CBitmap* held;
  } toggles[] = {{kToggle, 8269, &m_toggleBitmap}, {kFilter, 8268, &m_filterBitmap}};
  CRect size;
  // Measured after AutoLoad, which in MFC fits a button to its bitmap, so the two toggle buttons
  // get the final size. If the button is missing, the rectangle stays empty and they keep their
  // own size.
  if (CWnd* andOr = GetDlgItem(kAndOr)) andOr->GetWindowRect(&size);
  for (const auto& t : toggles)
    if (auto* button = static_cast<CButton*>(GetDlgItem(static_cast<int>(t.id)))) {
      if (!size.IsRectEmpty())
        button->SetWindowPos(nullptr, 0, 0, size.Width(), size.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      if (t.held->LoadBitmap(t.bitmap)) {
        button->ModifyStyle(0, BS_BITMAP | BS_CENTER);
        // The button does not take ownership of the bitmap, which is why the CBitmap objects are
        // members that live as long as the dialog.
        button->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(t.held->GetSafeHandle().v));
      }
    }
  if (m_mode == 0)
    if (CWnd* filter = GetDlgItem(kFilter)) filter->ShowWindow(SW_HIDE);
  Rebuild();
  if (m_mode == 1) SetWindowText(Text(17360).c_str());
  // Created last, once the controls have their sizes; until then WindowProc finds m_layout null
  // and does no layout on WM_SIZE.
  m_layout = std::make_unique<dbgwin::CColumnLayout>(this);
  m_layout->Add(kTree, dbgwin::CColumnLayout::kAnchorRight | dbgwin::CColumnLayout::kAnchorBottom);
  for (UINT id : {kEntry, kDelete, kToggle, kSequence, kAndOr, kFilter}) m_layout->Add(id, 0);
  if (HICON icon = ::LoadIcon(zaddin::AddinResourceHandle(), MAKEINTRESOURCEA(9033))) SetIcon(icon, TRUE);
  return TRUE;
}

// The tree goes first because UpdateControls works from the selection that the refresh leaves
// behind.
void CEventDlg::Rebuild() {
  if (m_tree.m_hWnd) m_tree.Refresh(m_mode, m_showAll ? TRUE : FALSE);
  UpdateControls();
}

Ids CEventDlg::GetSelectedRefs() const { return m_tree.GetSelectedIds(); }

// One match is enough, so TRUE does not mean that the whole selection is in that list;
// OnDissolveGroup therefore repeats the test for each object.
BOOL CEventDlg::IsInGroupList(int which) const {
  for (std::uint32_t ref : GetSelectedRefs())
    if (m_tree.FindItemIndex(ref) == which) return TRUE;
  return FALSE;
}

// Looks the function up by name and calls it by id. A missing interface, an unknown name or a
// failed call all give FALSE.
BOOL CEventDlg::IsSetWhileRunning(std::uint32_t ref) {
  zc::ComPtr<pilothub::IDebugCommon> common;
  if (!Events() ||
      FAILED(Events()->QueryInterface(pilothub::IID_IDebugCommon, reinterpret_cast<void**>(common.GetAddressOf()))))
    return FALSE;
  CComBSTR name("IsEnableEventSetRun");
  LONG id = -1;
  if (FAILED(common->GetFunctionIdByName(name, &id))) return FALSE;
  VARIANT in, out;
  VariantInit(&in);
  VariantInit(&out);
  in.vt = VT_UI4;
  in.ulVal = ref;
  // The answer is the return code itself, S_OK for yes; the output value is only released.
  const HRESULT hr = common->CallFunction(id, in, &out);
  VariantClear(&out);
  return hr == S_OK ? TRUE : FALSE;
}

std::uint32_t CEventDlg::CurrentRef() const { return m_tree.EventOfItem(m_tree.GetSelectedItem()); }

void CEventDlg::UpdateControls() {
  const Ids refs = GetSelectedRefs();
  const bool blank = m_tree.BlankItem() && m_tree.IsSelected(m_tree.BlankItem());
  dbgwin::EventSelection s;
  // The blank row adds one: alone it gives one row and no ids, together with two objects three
  // rows and two ids.
  s.rows = static_cast<int>(refs.size()) + (blank ? 1 : 0);
  s.blankSelected = blank;
  for (std::uint32_t ref : refs) s.kinds.push_back(dbgwin::EventKind(Events(), ref));
  // Both tests are needed: a lone blank row also makes one row, and refs[0] would then not exist.
  if (s.rows == 1 && refs.size() == 1) {
    s.changeableWhileRunning = IsSetWhileRunning(refs[0]) != FALSE;
    HTREEITEM focus = m_tree.GetSelectedItem();
    s.treeRelation = focus && m_tree.GetParentItem(focus);
  }
  zc::ComPtr<pilothub::IManager> manager = Manager();
  const bool running = manager && manager->IsStopped() == 0;
  const bool runAllowed = running && dbgwin::EventsSettableWhileRunning(Addin().app);
  // A lone blank row counts as enabled; otherwise one enabled object in the selection is enough.
  m_anyEnabled = s.rows == 1 && blank ? 1 : 0;
  for (std::uint32_t ref : refs)
    if (IsEnabled(ref)) m_anyEnabled = 1;
  // The box is inverted: checked means that nothing selected is enabled.
  if (m_hWnd) CheckDlgButton(kToggle, m_anyEnabled ? BST_UNCHECKED : BST_CHECKED);
  m_enables = dbgwin::EvaluateEventButtons(s, running, runAllowed, ConfigInt("Event", "Connect"));
  if (!m_hWnd) return;
  dbgwin::EnableEventButtons(*this, m_enables, {kEntry, kDelete, kAndOr, kSequence});
  // While the target is stopped the toggle keeps its state.
  if (running)
    if (CWnd* toggle = GetDlgItem(kToggle)) toggle->EnableWindow(m_enables.toggle ? TRUE : FALSE);
}

void CEventDlg::OnEntry() {
  const Ids refs = GetSelectedRefs();
  const bool blank = m_tree.BlankItem() && m_tree.IsSelected(m_tree.BlankItem());
  const int rows = static_cast<int>(refs.size()) + (blank ? 1 : 0);
  // Two objects, or one object plus the blank row, are refused. A lone blank row or no selection
  // at all goes on to the dialog.
  if (rows != 1 && !refs.empty()) return;
  if (!Addin().service) return;
  if (Addin().service->OpenEntryDialog(static_cast<LONG>(CurrentRef())) == S_OK) Rebuild();
}

void CEventDlg::OnDelete() {
  const Ids refs = GetSelectedRefs();
  if (refs.empty() || !Events()) return;
  VARIANT list = dbgwin::MakeIdList(refs);
  const HRESULT hr = Events()->RemoveEventItems(list);
  VariantClear(&list);
  if (FAILED(hr)) ShowEventError(hr);
  // Also done after a failure, so the tree shows what the server now holds.
  Rebuild();
}

void CEventDlg::OnToggleEnable() {
  const Ids refs = GetSelectedRefs();
  // With no object to change, the click is undone: the state returns to enabled and the box to
  // unchecked.
  if (refs.empty()) {
    m_anyEnabled = 1;
    CheckDlgButton(kToggle, BST_UNCHECKED);
    return;
  }
  // Flips the value UpdateControls computed. With two objects selected and one enabled it goes
  // from 1 to 0, so both are disabled. The Rebuild at the end computes it afresh, so a failed call
  // leaves no wrong state behind.
  m_anyEnabled = !m_anyEnabled;
  // Enabling when none of the selection was enabled, else disabling.
  const bool enable = m_anyEnabled != 0;
  zc::ComPtr<IDispatch> enabler;
  if (dbgwin::LookupObject(Addin().app, "StopView.EventEnable", IID_IDispatch,
                           reinterpret_cast<void**>(enabler.GetAddressOf()))) {
    HRESULT code = S_OK;
    if (dbgwin::EnableEventsThrough(enabler.Get(), refs, enable, code) == DISP_E_EXCEPTION) ShowEventError(code);
  }
  Rebuild();
}

void CEventDlg::OnToggleFilter() {
  m_showAll = !m_showAll;
  Rebuild();
}

// A sequence of 0 stands for a new one. The callers rebuild the tree, as this method does not, and
// an empty member list opens nothing.
void CEventDlg::OpenSequenceDialog(std::uint32_t sequence, const Ids& members, const Ids& clears, SHORT trigger,
                                   SHORT last) {
  if (members.empty() || !Addin().service) return;
  VARIANT m = dbgwin::MakeIdArray(members), c;
  // Without clears the variant stays empty, which keeps the VariantClear at the end valid.
  VariantInit(&c);
  if (!clears.empty()) c = dbgwin::MakeIdArray(clears);
  Addin().service->OpenSeqSetDialog(static_cast<LONG>(sequence), &m, &c, trigger, last);
  VariantClear(&m);
  VariantClear(&c);
}

void CEventDlg::OnSequence() {
  const Ids refs = GetSelectedRefs();
  const bool blank = m_tree.BlankItem() && m_tree.IsSelected(m_tree.BlankItem());
  const int rows = static_cast<int>(refs.size()) + (blank ? 1 : 0);
  if (rows == 1) {
    if (refs.empty()) return;
    const LONG kind = dbgwin::EventKind(Events(), refs[0]);
    if (kind == 4 || kind == 5) return;
    // Returns at once because OnEditSequence does its own Rebuild.
    if (kind == 6) return OnEditSequence();
    OpenSequenceDialog(0, refs, {}, -1, 1);
  } else {
    // Several objects can form a sequence only if none of them is already in an AND, OR or
    // sequence list.
    if (refs.empty() || IsInGroupList(0) || IsInGroupList(1) || IsInGroupList(2)) return;
    OpenSequenceDialog(0, refs, {}, -1, 0);
  }
  Rebuild();
}

// Group 0 asks for a new group made of the selection. For a single selected AND or OR group, its
// id, members and trigger are passed instead, so the dialog edits it.
void CEventDlg::OnAndOrSet(bool orChoice) {
  const Ids refs = GetSelectedRefs();
  const bool blank = m_tree.BlankItem() && m_tree.IsSelected(m_tree.BlankItem());
  const int rows = static_cast<int>(refs.size()) + (blank ? 1 : 0);
  std::uint32_t group = 0;
  Ids list;
  SHORT trigger = 0, orFlag = orChoice ? 1 : 0;
  if (rows == 1) {
    if (refs.empty()) return;
    const LONG kind = dbgwin::EventKind(Events(), refs[0]);
    if (kind == 6) return;
    if (kind == 4 || kind == 5) {
      group = refs[0];
      list = dbgwin::ConnectionMembers(Events(), group);
      trigger = dbgwin::EventTrigger(Events(), group);
      // An existing OR group overrides the caller's choice: the AND/OR button passes false, yet
      // the dialog opens with the flag at 1.
      if (kind == 5) orFlag = 1;
    } else {
      list = refs;
    }
  } else {
    if (refs.empty() || IsInGroupList(0) || IsInGroupList(1) || IsInGroupList(2)) return;
    list = refs;
  }
  if (!Addin().service) return;
  VARIANT events = dbgwin::MakeIdArray(list);
  const HRESULT hr = Addin().service->OpenAndOrSetDialog(static_cast<LONG>(group), &events, trigger, orFlag);
  VariantClear(&events);
  if (hr == S_OK) Rebuild();
}

void CEventDlg::OnNewSequence() {
  OpenSequenceDialog(0, GetSelectedRefs(), {}, -1, 1);
  Rebuild();
}

void CEventDlg::OnEditSequence() {
  const Ids refs = GetSelectedRefs();
  if (refs.size() != 1 || dbgwin::EventKind(Events(), refs[0]) != 6 || !Events()) return;
  const std::uint32_t sequence = refs[0];
  Ids members, clears;
  std::string text;
  ReadSequence(Events(), sequence, members, clears, text);
  OpenSequenceDialog(sequence, members, clears, dbgwin::EventTrigger(Events(), sequence), 0);
  Rebuild();
}

// Handles only selected objects whose owner is a group of the given kind and skips the rest. The
// first failure ends the loop; objects already handled stay changed.
void CEventDlg::OnReleaseFromGroup(LONG kind) {
  if (!Events()) return;
  bool failed = false;
  for (std::uint32_t ref : GetSelectedRefs()) {
    ULONG group = 0;
    if (FAILED(Events()->GetEventOwner(ref, &group)) || dbgwin::EventKind(Events(), group) != kind) continue;
    const HRESULT hr = Events()->EnableEvent(ref, 0);
    if (FAILED(hr)) {
      ShowEventError(hr);
      failed = true;
      break;
    }
  }
  // Kinds 4, 5 and 6 become warnings 0, 1 and 2, the numbering OnDissolveGroup uses for its lists.
  // A failure suppresses the warning here, whereas there one success is enough to show it.
  if (!failed) ShowEventWarning(static_cast<SHORT>(kind - 4));
  Rebuild();
}

void CEventDlg::OnDissolveGroup(int list) {
  if (!Events()) return;
  bool released = false;
  for (std::uint32_t ref : GetSelectedRefs()) {
    if (m_tree.FindItemIndex(ref) != list) continue;
    const HRESULT hr = Events()->EnableEvent(ref, 0);
    if (FAILED(hr)) {
      ShowEventError(hr);
      break;
    }
    released = true;
  }
  if (released) ShowEventWarning(static_cast<SHORT>(list));
  Rebuild();
}

// Supplies the steps as callbacks; RetryWithRelease decides which of them run and in what order.
dbgwin::ResourceRetryResult CEventDlg::RetryGroupChange(dbgwin::ResourceRetry kind,
                                                        const std::function<HRESULT()>& call) {
  dbgwin::ResourceRetrySteps steps;
  steps.call = call;
  steps.releaseMayHelp = [] { return Events() && Events()->IsNoShortagePending() == S_OK; };
  steps.userReleased = [] {
    VARIANT result;
    VariantInit(&result);
    // Counts as freed only if the dialog succeeds and returns a nonzero VT_UI4; an empty result
    // means nothing was released.
    const bool freed = Addin().service && SUCCEEDED(Addin().service->OpenBreakReleaseDialog(&result)) &&
                       result.vt == VT_UI4 && result.ulVal != 0;
    VariantClear(&result);
    return freed;
  };
  steps.report = [](HRESULT hr) { ShowEventError(hr); };
  steps.isServerCode = [](HRESULT hr) { return dbgwin::IsServerMessageCode(hr); };
  return dbgwin::RetryWithRelease(kind, steps);
}

BOOL CEventDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Control notifications carry a window handle in lParam and only clicks are handled here; menu
  // commands have lParam 0 and pass straight on.
  if (lParam && HIWORD(wParam) != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
  switch (const UINT id = LOWORD(wParam)) {
    case kEntry:
    case 39335:
      OnEntry();
      return TRUE;
    case kDelete:
    case 39326:
    case 39329:
    case 39331:
    case 39334:
      OnDelete();
      return TRUE;
    case kToggle:
    case 39321:
    case 39478:
    case 39480:
    case 39481:
      OnToggleEnable();
      return TRUE;
    case kFilter:
      OnToggleFilter();
      return TRUE;
    case kSequence:
      OnSequence();
      return TRUE;
    case kAndOr:
    case 39477:
    case 39479:
    case 39482:
      OnAndOrSet(false);
      return TRUE;
    case 39483:
      OnAndOrSet(true);
      return TRUE;
    case 39484:
      OnNewSequence();
      return TRUE;
    case 39332:
      OnEditSequence();
      return TRUE;
    case 39327:
    case 39322:
    case 39323:
      OnReleaseFromGroup(id == 39327 ? 4 : id == 39322 ? 5 : 6);
      return TRUE;
    case 39328:
    case 39330:
    case 39333:
      OnDissolveGroup(id == 39328 ? 0 : id == 39330 ? 1 : 2);
      return TRUE;
    case 39339:
      OnDropMakeAnd();
      return TRUE;
    case 39340:
      OnDropMakeOr();
      return TRUE;
    case 39341:
      OnDropMakeSequence();
      return TRUE;
    default:
      // These 24 ids form three blocks of eight: AND, OR, sequence. For example, 39375 has offset
      // 9, giving list 1 and place 1, the second OR group.
      if (id >= 39366 && id <= 39389) {
        AddToListedGroup(static_cast<int>((id - 39366) / 8), (id - 39366) % 8);
        return TRUE;
      }
      break;
  }
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CEventDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  dbgwin::HandleEventTreeNotify(lParam, kTree,
                                {[this] { UpdateControls(); },
                                 [this] {
                                   m_tree.BeginDrag(GetSelectedRefs());
                                   // With the mouse captured, the tree keeps receiving moves and
                                   // the button release when the pointer leaves it.
                                   m_tree.SetCapture();
                                 },
                                 [this] {
                                   zc::ComPtr<pilothub::IManager> manager = Manager();
                                   // Entry from the tree works only while the target is stopped or
                                   // when there is no manager.
                                   if (!manager || manager->IsStopped() != 0) OnEntry();
                                 },
                                 [this] { OnDelete(); }});
  return CDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CEventDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (CPoint at; dbgwin::TreeContextMenuAt(m_tree, message, wParam, lParam, at)) {
    ShowContextMenu(at);
    return 0;
  }
  if (message == WM_HELP) {
    OpenHelpTopic(m_mode == 1 ? "html\\DBG_DLG_PfmEventTimer.htm" : "html\\DBG_DLG_Event.htm");
    return TRUE;
  }
  if (message == WM_SIZE) {
    // The base class handles the new size first, then the controls are laid out.
    const LRESULT r = CDialog::WindowProc(message, wParam, lParam);
    if (m_layout) m_layout->Resize();
    return r;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void RunEventWindow(int mode) {
  CEventDlg dialog(nullptr);
  // Must precede the modal run, since OnInitDialog uses the mode for the filter button, the rows
  // and the title.
  dialog.m_mode = mode;
  RunModalDialog(dialog);
}

}  // namespace triggerview
