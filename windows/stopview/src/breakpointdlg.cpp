#include "breakpointdlg.h"

#include <algorithm>

#include "addin.h"
#include "breakmap.h"
#include "com/objbase.h"
#include "dbgfunc/eventinfo.h"
#include "dbgwin/output.h"
#include "eventdlg.h"
#include "oleaut/bstr.h"
#include "mfc/menu.h"
#include "mfc/resscope.h"
#include "oleaut/invoke.h"
#include "options.h"
#include "shell/htmlhelp.h"
#include "triggerview/service.h"

namespace stopview {

namespace {

bool Contains(const HandleList& list, DWORD h) { return std::find(list.begin(), list.end(), h) != list.end(); }

HRESULT WithResourceRetry(CWnd* parent, const std::function<HRESULT()>& call) {
  HRESULT hr = call();
  if (hr != S_OK && ResourceRequestFreed(parent)) hr = call();
  if (FAILED(hr)) ReportFailure(hr);
  return hr;
}

void SetItemText(CMenu& menu, UINT id, const std::string& text) {
  if (text.empty()) return;
  menu.ModifyMenu(id, MF_BYCOMMAND | MF_STRING, id, text.c_str());
}

bool HasItem(CMenu& menu, UINT id) {
  for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
    if (CMenu* sub = menu.GetSubMenu(static_cast<int>(i))) {
      if (HasItem(*sub, id)) return true;
    } else if (menu.GetMenuItemID(static_cast<int>(i)) == id) {
      return true;
    }
  }
  return false;
}

}  // namespace

// --- CStopView ---

zc::ComPtr<pilothub::IEventCommand> CStopView::EventCommand() { return zc::ComPtr<pilothub::IEventCommand>(Events()); }

void CStopView::OnDropEvents(std::uint32_t target) {
  if (m_owner) m_owner->OnDropEvents(target);
}

void CStopView::RefreshEvents(BOOL showAll) {
  Rebuild(
      [&](std::uint32_t id, LONG kind) {
        if (kind > 9 || kind < 0) return RowKind::Skip;
        const bool triggered = !showAll && TriggerOf(id) != 0;
        if (kind == 2 || kind == 9) return triggered ? RowKind::Skip : RowKind::Row;
        if (kind >= 4 && kind <= 7) return triggered ? RowKind::Skip : RowKind::Group;
        return RowKind::Row;
      },
      true);
}

// --- CBreakPointDlg ---

CBreakPointDlg::CBreakPointDlg(CWnd* parent) : CDialog(IDD, parent) { m_list.m_owner = this; }

const dbgwin::EventMenuPolicy& CBreakPointDlg::MenuPolicy() {
  static const dbgwin::EventMenuPolicy policy{{39309, 39318, 39487, 39338},
                                              {39312, 39315, 39317, 39320, 39314, 39316, 39319},
                                              {39308, 39489, 39486, 39337, 39313, 39488, 39485, 39336},
                                              {39307, 39490, 39491, 39492}};
  return policy;
}

BOOL CBreakPointDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  LONG supported = 0;
  if (Events()) Events()->GetSensitive(&supported);
  m_connections = supported != 0;
  dbgwin::TreeInPlaceOf(*this, kList, m_list);
  // The event pictures of the server's strip for the rows.
  dbgwin::LoadEventImages(Events(), m_images, ILC_COLOR | ILC_MASK, RGB(255, 255, 255));
  if (m_list.m_hWnd) m_list.SetImageList(&m_images, TVSIL_NORMAL);
  const UINT commands[] = {kNew, kDelete, kSequence, kAndOr, kBreakMap};
  for (std::size_t i = 0; i < 5; ++i) m_commandButtons[i].AutoLoad(commands[i], this);
  // The two switches show their pictures and take the size of the AND/OR
  // button.
  const struct {
    UINT id, bitmap;
    CBitmap* held;
  } switches[] = {{kToggle, 8269, &m_toggleBitmap}, {kShowAll, 8268, &m_showAllBitmap}};
  for (const auto& sw : switches)
    if (auto* button = static_cast<CButton*>(GetDlgItem(static_cast<int>(sw.id)));
        button && sw.held->LoadBitmap(sw.bitmap)) {
      button->ModifyStyle(0, BS_BITMAP | BS_CENTER);
      button->SetBitmap(static_cast<HBITMAP>(sw.held->GetSafeHandle().v));
    }
  if (CWnd* andOr = GetDlgItem(kAndOr)) {
    CRect size;
    andOr->GetWindowRect(&size);
    for (UINT id : {kToggle, kShowAll})
      if (CWnd* w = GetDlgItem(static_cast<int>(id)))
        w->SetWindowPos(nullptr, 0, 0, size.Width(), size.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (Events() && Events()->HasNoBreakMap() != 0)
    if (CWnd* map = GetDlgItem(kBreakMap)) map->ShowWindow(SW_HIDE);
  if (!m_connections)
    for (UINT id : {kShowAll, kSequence, kAndOr})
      if (CWnd* w = GetDlgItem(static_cast<int>(id))) w->ShowWindow(SW_HIDE);
  Refresh();
  return TRUE;
}

void CBreakPointDlg::Refresh() {
  if (m_list.m_hWnd) m_list.RefreshEvents(m_showAll ? TRUE : FALSE);
  m_list.GetAndEvents(m_andList);
  m_list.GetOrEvents(m_orList);
  m_list.GetSequenceEvents(m_sequenceList);
  UpdateButtons();
}

dbgwin::EventSelection CBreakPointDlg::DescribeSelection() {
  dbgwin::EventSelection s;
  const HandleList ids = m_list.GetSelectedIds();
  s.rows = static_cast<int>(ids.size()) + (m_list.BlankItem() && m_list.IsSelected(m_list.BlankItem()) ? 1 : 0);
  s.blankSelected = m_list.BlankItem() && m_list.IsSelected(m_list.BlankItem());
  for (DWORD h : ids) s.kinds.push_back(KindOf(h));
  const DWORD focused = m_list.EventOfItem(m_list.GetSelectedItem());
  if (focused && Events()) {
    SHORT trigger = 0;
    s.focusedTriggerEvent = Events()->IsEventPoint(focused) == S_OK &&
                            SUCCEEDED(Events()->GetEventTrigger(focused, &trigger)) && trigger != 0;
  }
  if (s.rows == 1 && ids.size() == 1) {
    s.changeableWhileRunning = IsEnableEventSetRun(&ids[0]);
    HTREEITEM focus = m_list.GetSelectedItem();
    s.treeRelation = focus && (m_list.GetParentItem(focus) || m_list.GetChildItem(focus));
  }
  return s;
}

void CBreakPointDlg::UpdateButtons() {
  const dbgwin::EventSelection s = DescribeSelection();
  const HandleList ids = m_list.GetSelectedIds();
  m_anySelectedEnabled = s.rows == 1 && ids.empty();
  for (DWORD h : ids) m_anySelectedEnabled = m_anySelectedEnabled || IsEnabled(h);
  if (m_hWnd) CheckDlgButton(kToggle, m_anySelectedEnabled ? BST_UNCHECKED : BST_CHECKED);
  m_buttons = dbgwin::EvaluateEventButtons(s, !TargetStopped(), IsEnableEventSetRun(), EventCapability("Connect"));
  ApplyButtons();
}

void CBreakPointDlg::ApplyButtons() {
  if (!m_hWnd) return;
  dbgwin::EnableEventButtons(*this, m_buttons, {kNew, kDelete, kAndOr, kSequence, kToggle, kBreakMap});
}

void CBreakPointDlg::DeleteSelected() {
  const HandleList ids = m_list.GetSelectedIds();
  if (ids.empty() || !Events()) return;
  VARIANT list = ids.size() == 1 ? OneHandle(ids[0]) : HandleArray(ids);
  const HRESULT hr = Events()->RemoveEventItems(list);
  VariantClear(&list);
  if (FAILED(hr)) ReportFailure(hr);
  Refresh();
}

void CBreakPointDlg::ToggleSelectedEnable() {
  const HandleList ids = m_list.GetSelectedIds();
  if (ids.empty()) {
    CheckDlgButton(kToggle, BST_UNCHECKED);
    return;
  }
  m_anySelectedEnabled = !m_anySelectedEnabled;
  VARIANT list = HandleArray(ids);
  if (Addin().eventEnable) Addin().eventEnable->EventEnable(&list, m_anySelectedEnabled ? VARIANT_TRUE : VARIANT_FALSE);
  VariantClear(&list);
  Refresh();
}

void CBreakPointDlg::EditFocusedEvent() {
  const HandleList ids = m_list.GetSelectedIds();
  if (ids.size() > 1 || !Addin().eventDialog) return;
  if (ids.empty()) {
    zc::ComPtr<pilothub::IEventInfo> info;
    if (FAILED(CoCreateInstance(pilothub::CLSID_EventInfo, nullptr, CLSCTX_INPROC_SERVER, pilothub::IID_IEventInfo,
                                reinterpret_cast<void**>(info.GetAddressOf()))) ||
        !info)
      return;
    info->put_AddressType(-1);
    Addin().eventDialog->OpenEventDetailDialog(0, info.Get(), 1);
  } else {
    const DWORD handle = ids[0];
    zc::ComPtr<IUnknown> copy;
    if (!Events() || FAILED(Events()->CopyItem(handle, copy.GetAddressOf())) || !copy) return;
    zc::ComPtr<pilothub::IEventInfo> info;
    if (FAILED(copy->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(info.GetAddressOf())))) return;
    const LONG kind = KindOf(handle);
    SHORT type = -1;
    if (!(kind == 0 || kind == 1 || kind == 3 || kind == 8)) {
      SHORT trigger = 0;
      info->get_Trigger(&trigger);
      if (trigger != 0) return;
      info->get_AddressType(&type);
    }
    RunEventDialogFor(type, handle, info.Get(), true, this);
  }
  Refresh();
}

void CBreakPointDlg::TakeOutOfConnection(LONG kind) {
  if (!Events()) return;
  for (DWORD h : m_list.GetSelectedIds()) {
    ULONG connection = 0;
    if (FAILED(Events()->GetEventOwner(h, &connection)) || KindOf(connection) != kind) continue;
    const HRESULT hr = Events()->EnableEvent(h, 0);
    if (FAILED(hr)) {
      ReportFailure(hr);
      break;
    }
  }
  Refresh();
}

void CBreakPointDlg::ReleaseConnection(int list) {
  if (!Events()) return;
  for (DWORD h : m_list.GetSelectedIds()) {
    if (m_list.FindItemIndex(h) != list) continue;
    const HRESULT hr = Events()->EnableEvent(h, 0);
    if (FAILED(hr)) {
      ReportFailure(hr);
      continue;
    }
    zc::ComPtr<IDispatch> window;
    if (dbgwin::LookupObject(Addin().app, triggerview::kServiceObjectName, IID_IDispatch,
                             reinterpret_cast<void**>(window.GetAddressOf()))) {
      VARIANT type;
      VariantInit(&type);
      type.vt = VT_I2;
      type.iVal = static_cast<SHORT>(list);
      zo::Invoke(window.Get(), "OpenEventWarningDialog", DISPATCH_METHOD, {type});
    }
  }
  Refresh();
}

void CBreakPointDlg::NewConnection(int type, const HandleList& members) {
  if (!Events() || members.empty() || !ConfirmEventChange(members, type)) return;
  VARIANT list = HandleArray(members);
  if (list.vt == VT_EMPTY) return;
  WithResourceRetry(this, [&] { return Events()->CreateEventConnection(list, static_cast<SHORT>(type), 0, nullptr); });
  VariantClear(&list);
}

void CBreakPointDlg::AddToListedConnection(int type, std::size_t n) {
  const HandleList& listed = type == 0 ? m_andList : type == 1 ? m_orList : m_sequenceList;
  if (n >= listed.size() || !Events()) return;
  const DWORD connection = listed[n];
  const HandleList ids = m_list.GetSelectedIds();
  if (!ConfirmEventChange(ids, type)) return;
  if (type < 2) {
    for (DWORD h : ids)
      if (FAILED(WithResourceRetry(this, [&] { return Events()->AddEventToConnection(connection, h); }))) break;
  } else {
    ExtendSequence(connection, ids, true);
  }
  Refresh();
}

void CBreakPointDlg::ExtendSequence(DWORD sequence, const HandleList& added, bool viaDialog) {
  SAFEARRAY *members = nullptr, *clears = nullptr;
  VARIANT m = ArrayOut(&members), c = ArrayOut(&clears);
  BSTR name = nullptr;
  const HRESULT hr = Events()->GetSequenceInfo(sequence, m, c, &name);
  HandleList steps, clearList;
  TakeHandleArray(m, steps);
  TakeHandleArray(c, clearList);
  const std::string text = zo::AnsiFromBstr(name);
  SysFreeString(name);
  if (FAILED(hr)) {
    ReportFailure(hr);
    return;
  }
  const SHORT trigger = TriggerOf(sequence);
  steps.insert(steps.end(), added.begin(), added.end());
  if (viaDialog) {
    RunSequenceFlow(this, sequence, steps, clearList, trigger, false, false, text);
    return;
  }
  VARIANT stepList = HandleArray(steps), clearArray = HandleArray(clearList);
  CComBSTR caption(text.c_str());
  WithResourceRetry(this, [&] {
    return clearList.empty() ? Events()->SetEventConnection(sequence, stepList, 2, trigger, caption)
                             : Events()->ModifySequenceWithClear(sequence, stepList, trigger, clearArray, caption);
  });
  VariantClear(&stepList);
  VariantClear(&clearArray);
}

void CBreakPointDlg::OnDropEvents(DWORD target) {
  const HandleList dragged = m_list.m_draggedEvents;
  m_dropTarget = target;
  if (!Events()) return;
  if (target == 0) {
    // Each dragged member leaves its connection.
    for (DWORD h : dragged) {
      ULONG connection = 0;
      if (SUCCEEDED(Events()->GetEventOwner(h, &connection))) {
        const HRESULT hr = Events()->EnableEvent(h, 0);
        if (FAILED(hr)) ReportFailure(hr);
      }
    }
    Refresh();
    return;
  }
  const LONG kind = KindOf(target);
  const bool listed = Contains(m_list.m_allEvents, target);
  ULONG owner = 0;
  const bool member = SUCCEEDED(Events()->GetEventOwner(target, &owner));
  const dbgwin::EventDrop drop =
      dbgwin::DecideEventDrop(target, listed, kind, member ? KindOf(owner) : -1, m_connections);
  if (drop == dbgwin::EventDrop::Combine) {
    CMenu menu;
    {
      zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
      if (!menu.LoadMenu(9032)) return;
    }
    CMenu* popup = menu.GetSubMenu(7);
    if (!popup ||
        !dbgwin::PrepareCombinePopup(*popup, {39336, 39337, 39338}, EventCapability("Connect"),
                                     AfterNewline(Text(11190)), AfterNewline(Text(11191)), AfterNewline(Text(11192))))
      return;
    CRect rect;
    GetWindowRect(&rect);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rect.CenterPoint().x, rect.CenterPoint().y, this);
    return;
  }
  if (drop != dbgwin::EventDrop::AddToConnection) return;
  ULONG connection = 0;
  if (SUCCEEDED(Events()->GetEventOwner(target, &connection))) {
    const LONG owner = KindOf(connection);
    if (owner == 4 || owner == 5) {
      if (ConfirmEventChange(dragged, owner - 4))
        for (DWORD h : dragged)
          if (FAILED(WithResourceRetry(this, [&] { return Events()->AddEventToConnection(connection, h); }))) break;
    } else if (owner == 6 && ConfirmEventChange(dragged, 2)) {
      ExtendSequence(connection, dragged, false);
    }
    Refresh();
  }
}

void CBreakPointDlg::AndOrButton(bool orDefault) {
  const HandleList ids = m_list.GetSelectedIds();
  if (ids.empty()) return;
  if (ids.size() == 1) {
    const LONG kind = KindOf(ids[0]);
    if (kind == 6 || kind == 7) return;
    if (kind == 4 || kind == 5) {
      SAFEARRAY* array = nullptr;
      VARIANT list = ArrayOut(&array);
      HandleList members;
      if (Events() && SUCCEEDED(Events()->GetConnectionMembers(ids[0], list))) TakeHandleArray(list, members);
      RunAndOrFlow(this, ids[0], members, TriggerOf(ids[0]), true, !(kind == 5 || orDefault));
      Refresh();
      return;
    }
  } else {
    for (DWORD h : ids)
      if (IsConnectionKind(KindOf(h))) return;
  }
  RunAndOrFlow(this, 0, ids, 0, true, !orDefault);
  Refresh();
}

void CBreakPointDlg::SequenceButton() {
  const HandleList ids = m_list.GetSelectedIds();
  if (ids.empty()) return;
  if (ids.size() == 1 && KindOf(ids[0]) == 6) {
    SAFEARRAY *members = nullptr, *clears = nullptr;
    VARIANT m = ArrayOut(&members), c = ArrayOut(&clears);
    BSTR name = nullptr;
    HandleList steps, clearList;
    if (Events() && SUCCEEDED(Events()->GetSequenceInfo(ids[0], m, c, &name))) {
      TakeHandleArray(m, steps);
      TakeHandleArray(c, clearList);
      RunSequenceFlow(this, ids[0], steps, clearList, TriggerOf(ids[0]), false, false, zo::AnsiFromBstr(name));
    }
    SysFreeString(name);
    Refresh();
    return;
  }
  for (DWORD h : ids) {
    ULONG owner = 0;
    if (IsConnectionKind(KindOf(h)) || (ids.size() == 1 && Events() && SUCCEEDED(Events()->GetEventOwner(h, &owner))))
      return;
  }
  RunSequenceFlow(this, 0, ids, {}, 0, ids.size() == 1, true, std::string());
  Refresh();
}

void CBreakPointDlg::RunCombine(UINT command) {
  HandleList members = {m_dropTarget};
  for (DWORD h : m_list.m_draggedEvents) {
    if (command == 39338 && IsConnectionKind(KindOf(h))) {
      SAFEARRAY* array = nullptr;
      VARIANT list = ArrayOut(&array);
      HandleList inner;
      if (Events() && SUCCEEDED(Events()->GetConnectionMembers(h, list))) TakeHandleArray(list, inner);
      for (DWORD m : inner)
        if (!Contains(members, m)) members.push_back(m);
      continue;
    }
    if (!Contains(members, h)) members.push_back(h);
  }
  if (command == 39338 && m_list.m_draggedEvents.size() > 1) {
    // Several dragged events: the sequence dialog arranges them first.
    RunSequenceFlow(this, 0, members, {}, 0, false, true, std::string());
  } else {
    NewConnection(command == 39336 ? 0 : command == 39337 ? 1 : 2, members);
  }
  Refresh();
}

bool CBreakPointDlg::BuildContextMenu(CMenu& menu, CMenu*& popup) {
  popup = nullptr;
  const bool running = !TargetStopped();
  const bool runAllowed = IsEnableEventSetRun();
  const HandleList ids = m_list.GetSelectedIds();
  const dbgwin::EventSelection s = DescribeSelection();
  if (running && (!runAllowed || s.rows != 1)) return false;
  {
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    if (!menu.LoadMenu(9032)) return false;
  }
  int kindOfConnection = -1;
  for (LONG kind : s.kinds)
    if (kind == 4 || kind == 5 || kind == 6)
      kindOfConnection = kindOfConnection < 0 ? static_cast<int>(kind) : kindOfConnection;
  if (kindOfConnection == 4) {
    popup = menu.GetSubMenu(1);
    if (popup) SetItemText(*popup, 39490, Text(17471));
  } else if (kindOfConnection == 5) {
    popup = menu.GetSubMenu(2);
    if (popup) SetItemText(*popup, 39491, Text(17472));
  } else if (kindOfConnection == 6) {
    popup = menu.GetSubMenu(3);
    if (popup) SetItemText(*popup, 39492, Text(11159));
  } else {
    popup = menu.GetSubMenu(0);
    if (!popup) return false;
    SetItemText(*popup, 39311, Text(ids.empty() ? 11146 : 11139));
    if (s.focusedTriggerEvent || s.rows > 1) dbgwin::RemoveMenuCommand(*popup, 39311);
    if (ids.empty()) {
      dbgwin::RemoveMenuCommand(*popup, 39307);
      dbgwin::RemoveMenuCommand(*popup, 39312);
    } else {
      const bool one = s.rows == 1;
      SetItemText(*popup, 39307,
                  Text(one ? (m_anySelectedEnabled ? 11141 : 11140) : (m_anySelectedEnabled ? 11355 : 11354)));
      SetItemText(*popup, 39312, Text(one ? 11356 : 11357));
    }
    const dbgwin::ConnectOffer offer = dbgwin::OfferedConnections(EventCapability("Connect"));
    const struct {
      UINT id;
      LONG kind;
      UINT takeText, addText;
      const HandleList* listed;
      UINT first, newId;
      bool offered;
    } kinds[] = {{39313, 4, 11143, 11142, &m_andList, 39342, 39485, offer.andConnection},
                 {39308, 5, 11148, 11147, &m_orList, 39350, 39486, offer.orConnection},
                 {39309, 6, 11152, 11151, &m_sequenceList, 39358, 39487, offer.sequence}};
    for (const auto& k : kinds) {
      if (!HasItem(*popup, k.id)) continue;
      if (!m_connections || ids.empty() || !k.offered) {
        dbgwin::RemoveMenuCommand(*popup, k.id);
        continue;
      }
      bool inIt = false;
      for (DWORD h : ids) {
        ULONG connection = 0;
        if (Events() && SUCCEEDED(Events()->GetEventOwner(h, &connection)) && KindOf(connection) == k.kind) inIt = true;
      }
      if (inIt) {
        SetItemText(*popup, k.id, Text(k.takeText));
      } else if (!running) {
        std::vector<std::string> captions;
        for (std::size_t n = 0; n < k.listed->size() && n < dbgwin::kMaxAddToEntries; ++n)
          captions.push_back(CaptionOf((*k.listed)[n]));
        dbgwin::MakeAddToPopup(*popup, k.id, Text(k.addText), k.newId, Text(17258), k.first, captions);
      } else {
        dbgwin::RemoveMenuCommand(*popup, k.id);
      }
    }
  }
  if (popup && running && runAllowed) {
    UpdateButtons();
    dbgwin::PruneEventMenu(*popup, m_buttons, MenuPolicy());
  }
  return popup != nullptr;
}

void CBreakPointDlg::ShowContextMenu(CPoint point) {
  CMenu menu;
  CMenu* popup = nullptr;
  if (!BuildContextMenu(menu, popup)) return;
  CRect rect;
  GetWindowRect(&rect);
  if (!rect.PtInRect(point)) point = rect.CenterPoint();
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

BOOL CBreakPointDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (lParam && HIWORD(wParam) != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
  switch (id) {
    case kNew:
    case 39311:
      EditFocusedEvent();
      return TRUE;
    case kDelete:
    case 39312:
    case 39315:
    case 39317:
    case 39320:
      DeleteSelected();
      return TRUE;
    case kToggle:
    case 39307:
    case 39490:
    case 39491:
    case 39492:
      ToggleSelectedEnable();
      return TRUE;
    case kShowAll:
      m_showAll = !m_showAll;
      Refresh();
      return TRUE;
    case kBreakMap:
      RunBreakMapDialog(this, false);
      Refresh();
      return TRUE;
    case 39313:
      TakeOutOfConnection(4);
      return TRUE;
    case 39308:
      TakeOutOfConnection(5);
      return TRUE;
    case 39309:
      TakeOutOfConnection(6);
      return TRUE;
    case 39314:
      ReleaseConnection(0);
      return TRUE;
    case 39316:
      ReleaseConnection(1);
      return TRUE;
    case 39319:
      ReleaseConnection(2);
      return TRUE;
    case 39336:
    case 39337:
    case 39338:
      RunCombine(id);
      return TRUE;
    case kAndOr:
    case 39485:
    case 39488:
    case 39489:
    case 39486:
      AndOrButton(id == 39486);
      return TRUE;
    case kSequence:
    case 39318:
    case 39487:
      SequenceButton();
      return TRUE;
    default:
      break;
  }
  if (id >= 39342 && id <= 39365) {
    const UINT offset = id - 39342;
    AddToListedConnection(static_cast<int>(offset / 8), offset % 8);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CBreakPointDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  dbgwin::HandleEventTreeNotify(lParam, kList,
                                {[this] { UpdateButtons(); },
                                 [this] {
                                   m_list.BeginDrag(m_list.GetSelectedIds());
                                   m_list.SetCapture();
                                 },
                                 [this] {
                                   if (TargetStopped()) EditFocusedEvent();
                                 },
                                 [this] { DeleteSelected(); }});
  return CDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CBreakPointDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (CPoint at; dbgwin::TreeContextMenuAt(m_list, message, wParam, lParam, at)) {
    ShowContextMenu(at);
    return 0;
  }
  if (message == WM_HELP) {
    const std::string path = zaddin::GetCpuHelpPath(Addin().app, "html\\DBG_DLG_BrkPnt.htm");
    if (!path.empty()) HtmlHelp(m_hWnd, path.c_str(), HH_DISPLAY_TOPIC, 0);
    return TRUE;
  }
  if (message == WM_SIZE && m_list.m_hWnd) {
    // The list keeps the dialog's size; OK and Cancel stay at the bottom right.
    const LRESULT r = CDialog::WindowProc(message, wParam, lParam);
    CRect client, list, ok, cancel;
    GetClientRect(&client);
    m_list.GetWindowRect(&list);
    ScreenToClient(&list);
    CWnd* okButton = GetDlgItem(IDOK);
    CWnd* cancelButton = GetDlgItem(IDCANCEL);
    if (okButton && cancelButton) {
      okButton->GetWindowRect(&ok);
      cancelButton->GetWindowRect(&cancel);
      const int margin = list.left, gap = cancel.left - ok.right;
      const int y = client.bottom - margin - ok.Height();
      cancelButton->SetWindowPos(nullptr, client.right - margin - cancel.Width(), y, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      okButton->SetWindowPos(nullptr, client.right - margin - cancel.Width() - gap - ok.Width(), y, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      m_list.SetWindowPos(nullptr, 0, 0, std::max(10, client.right - 2 * margin), std::max(10, y - margin - list.top),
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return r;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

}  // namespace stopview
