// The source windows' context menu, the event list of a line, the pairing
// warning of event points and the trace window's dialogs.
#include "textdesk/contextmenu.h"

#include <string>
#include <vector>

#include "addin/addin.h"
#include "dbgcall.h"
#include "internal.h"
#include "mfc/app.h"
#include "mfc/cmdtarget.h"
#include "shell/clipboard.h"
#include "oleaut/bstr.h"
#include "scribeconf/scribeconf.h"
#include "tagcalls.h"
#include "textdesk/currentpc.h"
#include "textdesk/dbglink.h"
#include "textdesk/profile.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourceprofile.h"
#include "textdesk/sourceservice.h"
#include "textdesk/sourceview.h"
#include "ui/winuser.h"

namespace textdesk {
namespace {

using dbgcall::Call;
using dbgcall::Long;
using dbgcall::Ref;
using dbgcall::Short;

constexpr UINT kStyleSeparator = 2048;
constexpr UINT kPopup = 16;
constexpr UINT kPopupGrayed = 17;
constexpr UINT kIdsSingleEvent = 11252;
constexpr UINT kIdsRangeEvent = 11253;
constexpr UINT kCmdSetTraceTrigger = 39152;
constexpr UINT kCmdTraceEntry = 39167;
constexpr UINT kCmdGoToCaret = 45027;

// Hide-flag bits of a profile entry.
constexpr DWORD kHideNoSelection = 0x01;
constexpr DWORD kHideSelection = 0x02;
constexpr DWORD kHideWhenOn = 0x04;
constexpr DWORD kHideWhenOff = 0x08;
constexpr DWORD kHideSource = 0x10;
constexpr DWORD kHideMixed = 0x20;
constexpr DWORD kHideCurrentPc = 0x40;
constexpr DWORD kHideNotCurrentPc = 0x80;
constexpr DWORD kHideUnconnected = 0x100;
constexpr DWORD kHideConnected = 0x200;
constexpr DWORD kHideAlways = 0x400;

IDispatch* TraceService(zc::ComPtr<IDispatch>& holder) {
  zaddin::IApplication* app = zaddin::State().app;
  if (!app) return nullptr;
  BSTR name = zo::BstrFromAnsi("HistView.Service");
  IDispatch* object = nullptr;
  if (SUCCEEDED(app->get_Object(name, &object)) && object) holder.Attach(object);
  SysFreeString(name);
  return holder.Get();
}

// An item's 32-bit answer through an out parameter; fallback when the
// call fails.
LONG ItemLong(IDispatch* item, const char* member, LONG fallback, HRESULT* status = nullptr) {
  LONG value = fallback;
  const HRESULT hr = Call(item, member, {Ref(&value)});
  if (status) *status = hr;
  return FAILED(hr) ? fallback : value;
}

SHORT TriggerOf(DWORD event, bool& ok) {
  SHORT trigger = 0;
  ok = SUCCEEDED(Call(Partners().eventCommand.Get(), "GetEventTrigger", {tagcalls::Handle(event), Ref(&trigger)}));
  return trigger;
}

// The event handles set at the item's line; false when they cannot be read.
bool LineEvents(IDispatch* item, std::vector<DWORD>& events) {
  CComVariant list;
  // The item ignores the second argument.
  if (FAILED(Call(item, "GetLineEvent", {Ref(static_cast<VARIANT*>(&list)), Short(1)}))) return false;
  events = tagcalls::NumbersOf(list);
  return true;
}

// Whether an event point among the events carries the trigger.
bool HasEventPointWithTrigger(const std::vector<DWORD>& events, SHORT trigger) {
  for (DWORD event : events) {
    if (!IsEventPointItem(static_cast<LONG>(event))) continue;
    bool ok = false;
    if (TriggerOf(event, ok) == trigger && ok) return true;
  }
  return false;
}

CString EventText(DWORD event, bool& ok) {
  BSTR text = nullptr;
  ok = SUCCEEDED(Call(Partners().eventCommand.Get(), "GetEventText", {tagcalls::Handle(event), Ref(&text)}));
  return zo::TakeText(text);
}

// The hide test of bits 0x04 and 0x08 for a command, with the item: true
// when the entry is dropped.
bool HiddenByState(UINT command, IDispatch* item, SHORT attribute, DWORD hide) {
  const bool byOn = (hide & kHideWhenOn) != 0, byOff = (hide & kHideWhenOff) != 0;
  switch (command) {
    case 39105:
    case kCmdSetTraceTrigger: {
      std::vector<DWORD> events;
      if (!Partners().eventCommand || !LineEvents(item, events)) return byOff;
      return HasEventPointWithTrigger(events, 10) ? byOn : byOff;
    }
    case 39124:
    case 39125:
    case 39126: {
      if (attribute != -1 && attribute != 2) return true;
      HRESULT hr = S_OK;
      const LONG enabled = ItemLong(item, "GetLineEventEnable", 0, &hr);
      return FAILED(hr) || enabled == 0 ? byOff : byOn;
    }
    case 39127: {
      HRESULT hr = S_OK;
      const LONG set = ItemLong(item, "GetBreakSet", 0, &hr);
      return FAILED(hr) || set != 0 ? byOff : byOn;
    }
    case 39128:
    case 39132:
    case 39133: {
      HRESULT hr = S_OK;
      const LONG enabled = ItemLong(item, "GetBreakEnable", 0, &hr);
      return FAILED(hr) || enabled == 0 ? byOff : byOn;
    }
    default:
      return false;
  }
}

// Whether the command passes the attribute test of the item.
bool ShownForAttribute(UINT command, SHORT attribute) {
  switch (command) {
    case 39134:
    case 39135:
    case 39154:
      return attribute == 0 || attribute == 3;
    case 39136:
    case 39146:
    case 39155:
      return attribute == 1;
    case kCmdTraceEntry:
      return attribute == 0 && IsTraceEntryAvailable();
    default:
      return true;
  }
}

bool IsDebuggerCommand(UINT command) {
  return (command >= 39101 && command <= 39168) || command == 39171 || command == 39172;
}

bool ClipboardHasText(HWND owner) {
  if (!::OpenClipboard(owner)) return false;
  const bool text = ::IsClipboardFormatAvailable(CF_TEXT) != FALSE;
  ::CloseClipboard();
  return text;
}

// The flags of an edit command: 0 enabled, 1 greyed; -1 when it is not one.
int EditCommandFlags(CSourceView& view, UINT command) {
  SECEdit* edit = view.GetEdit();
  const bool readOnly = !edit || edit->IsReadOnly();
  switch (command) {
    case 57634:
      return view.m_bSelection ? 0 : 1;
    case 57635:
      return view.m_bSelection && !readOnly ? 0 : 1;
    case 57637:
      return !readOnly && ClipboardHasText(view.GetSafeHwnd()) ? 0 : 1;
    case 57643:
      return edit && edit->m_undoState.position != 0 ? 0 : 1;
    case 57644: {
      const bool none = !edit || edit->m_undoState.count == 0 || edit->m_undoState.position >= edit->m_undoState.count;
      return none ? 1 : 0;
    }
    default:
      return -1;
  }
}

// The shortcut command that gives a context command its key text.
UINT ShortcutCommandOf(UINT id) {
  switch (id) {
    case 38921:
      return 39176;
    case 39101:
      return 39171;
    case 39102:
      return 39172;
    case 39125:
    case 39126:
    case 39132:
    case 39133:
      return 39174;
    case 39127:
      return 39173;
    case 39134:
      return 39178;
    case 39136:
      return 39184;
    case 39138:
      return 39179;
    case 39139:
      return 39182;
    case 39141:
      return 39180;
    case 39143:
    case 39145:
      return 39510;
    case 39153:
    case 39154:
    case 39155:
      return 39175;
    case 39164:
      return 39181;
    case 39165:
      return 39183;
    default:
      return id;
  }
}

CString AccelKeyText(UINT id) {
  zaddin::IApplication* app = zaddin::State().app;
  if (!app) return CString();
  BSTR text = nullptr;
  CString out;
  if (SUCCEEDED(app->GetAccelKeyString(static_cast<LONG>(id), &text))) out = CString(zo::AnsiFromBstr(text).c_str());
  SysFreeString(text);
  return out;
}

// A popup's state carries its item count in the high byte, so popups are
// told apart first.
bool IsSeparatorAt(CMenu& menu, UINT position) {
  if (menu.GetSubMenu(static_cast<int>(position))) return false;
  return (menu.GetMenuState(position, MF_BYPOSITION) & MF_SEPARATOR) != 0;
}

CString TrimRight(const CString& text) {
  std::string s(static_cast<const char*>(text));
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return CString(s.c_str());
}

}  // namespace

SHORT DebugItemAttribute(IDispatch* item) {
  if (!item) return -1;
  CComVariant value;
  if (FAILED(zo::Invoke(item, "Attribute", DISPATCH_PROPERTYGET, {}, &value)) ||
      FAILED(VariantChangeType(&value, &value, 0, VT_I2)))
    return -1;
  return value.iVal;
}

int FillEventNumberMenu(CMenu* menu, IDispatch* item) {
  const SHORT attribute = DebugItemAttribute(item);
  if (!item || (attribute != -1 && attribute != 2)) return 0;
  std::vector<DWORD> events;
  IDispatch* ev = Partners().eventCommand.Get();
  if (!LineEvents(item, events) || !ev) return 0;
  int listed = 0;
  for (DWORD event : events) {
    if (listed == kMaxListedEvents) break;
    SHORT condition = 0;
    if (FAILED(Call(ev, "GetEventAddressCondition", {tagcalls::Handle(event), Ref(&condition)}))) continue;
    CString label;
    if (condition == 1) {
      bool ok = false;
      const SHORT trigger = TriggerOf(event, ok);
      if (!ok) continue;
      CString text;
      TheSourceProFile().GetEventTriggerText(trigger, text);
      if (text.IsEmpty()) {
        text = EventText(event, ok);
        if (!ok) continue;
      }
      label = scribeconf::FormatMessageText(TextDeskString(kIdsSingleEvent), "%s", "s", static_cast<const char*>(text));
    } else if (condition == 5) {
      bool ok = false;
      const CString text = EventText(event, ok);
      if (!ok) continue;
      label = scribeconf::FormatMessageText(TextDeskString(kIdsRangeEvent), "%s", "s", static_cast<const char*>(text));
    } else {
      continue;
    }
    if (menu)
      menu->InsertMenu(static_cast<UINT>(listed), MF_BYPOSITION | MF_STRING, kCmdFirstListedEvent + listed, label);
    ++listed;
  }
  if (menu) {
    if (listed < 2)
      menu->DeleteMenu(kCmdEventListStatic, MF_BYCOMMAND);
    else
      menu->InsertMenu(static_cast<UINT>(listed), MF_BYPOSITION | MF_SEPARATOR, 0, static_cast<LPCSTR>(nullptr));
  }
  return listed;
}

BOOL BuildContextMenu(CSourceView& view, CMenu& main, CMenu* const (&submenus)[kContextSubmenus]) {
  const CSourceView::DebugRange range = view.GetDebugRange();
  const bool selection = range.kind >= 3;
  CSourceDocument* doc = view.GetSourceDocument();
  zc::ComPtr<IDispatch> item;
  if (doc && !doc->AreDebuggerCommandsDisabled()) item = view.MakeDebugItem();
  const bool mixed = doc && doc->m_nMixed != 0;
  const bool currentPc = dynamic_cast<CCurrentPCDocument*>(doc) != nullptr;
  const SHORT attribute = DebugItemAttribute(item.Get());
  const bool connected = IsTargetConnected() != FALSE;
  const bool dualIsa = IsDualIsaDevice() != FALSE;
  bool eventListPopup = false;

  const SourceProFile& profile = TheSourceProFile();
  for (int i = 0; i < profile.m_nPopupMenuCount; ++i) {
    const UINT style = profile.m_aPopupStyle[i];
    const CString& text = profile.m_aPopupString[i];
    const UINT command = profile.m_aPopupCommand[i];
    const DWORD hide = profile.m_aPopupEnable[i];
    const DWORD submenu = profile.m_aPopupSubNum[i];

    if (((hide & kHideUnconnected) && !connected) || ((hide & kHideConnected) && connected) || (hide & kHideAlways))
      continue;
    if (hide & (currentPc ? kHideCurrentPc : kHideNotCurrentPc)) continue;
    if (hide & (mixed ? kHideMixed : kHideSource)) continue;
    if (hide & (selection ? kHideSelection : kHideNoSelection)) continue;

    const LONG signedCommand = static_cast<LONG>(command);
    if (signedCommand != -1 && (signedCommand < 0 || signedCommand > 6) && item) {
      LONG addin = 0;
      if (FAILED(Call(item.Get(), "QueryCommandAddin", {Long(signedCommand), Ref(&addin)})) || addin == 0) continue;
    }

    UINT flags = style;
    UINT_PTR newItem = command;
    int popupOf = 0;
    if (command == kCmdEventList) {
      if (attribute != -1 && attribute != 2) continue;
      if (FillEventNumberMenu(nullptr, item.Get()) >= 2) {
        popupOf = 1;
        eventListPopup = true;
      }
    } else if (command >= 1 && command <= 5) {
      popupOf = static_cast<int>(command);
    }

    if (popupOf != 0) {
      if (!item && popupOf != 4) continue;
      if (popupOf == 4 && !dualIsa) continue;
      bool grayed = false;
      if (popupOf == 2) {
        if (GetEventSensitivity() == 0 || (attribute != -1 && attribute != 2)) continue;
        VARIANT none;
        VariantInit(&none);
        grayed = !IsEventSetRunEnabled(none);
      }
      flags = grayed ? kPopupGrayed : kPopup;
      newItem = static_cast<UINT_PTR>(static_cast<DWORD>(submenus[popupOf - 1]->GetSafeHmenu()));
    } else if (style != kStyleSeparator) {
      const int editFlags = EditCommandFlags(view, command);
      if (command == kCmdGoToCaret) {
        EditLine* line = view.m_pCaretLine;
        const bool marked = line && (line->m_flags & 4);
        if ((marked && (hide & kHideWhenOn)) || (!marked && (hide & kHideWhenOff))) continue;
      } else if (editFlags >= 0) {
        flags = static_cast<UINT>(editFlags);
      } else if (!item) {
        if (IsDebuggerCommand(command)) continue;
      } else {
        if (!ShownForAttribute(command, attribute)) continue;
        if ((hide & (kHideWhenOn | kHideWhenOff)) && HiddenByState(command, item.Get(), attribute, hide)) continue;
      }
    }

    CMenu* target = &main;
    if (submenu >= 1 && submenu <= kContextSubmenus) {
      if (submenu == 4 && !dualIsa) continue;
      target = submenus[submenu - 1];
    }
    if (style == kStyleSeparator && popupOf == 0)
      target->AppendMenu(MF_SEPARATOR, 0, static_cast<LPCSTR>(nullptr));
    else
      target->AppendMenu(flags, newItem, text);
  }
  if (eventListPopup) FillEventNumberMenu(submenus[0], item.Get());
  return TRUE;
}

void AddShortcutKeyTexts(CMenu& menu) {
  const UINT count = menu.GetMenuItemCount();
  for (UINT position = 0; position < count; ++position) {
    if (IsSeparatorAt(menu, position)) continue;
    if (CMenu* sub = menu.GetSubMenu(static_cast<int>(position))) {
      AddShortcutKeyTexts(*sub);
      continue;
    }
    const UINT id = menu.GetMenuItemID(static_cast<int>(position));
    CString text;
    menu.GetMenuString(position, text, MF_BYPOSITION);
    std::string s(static_cast<const char*>(text));
    const std::size_t tab = s.rfind('\t');
    s = tab == std::string::npos ? s + '\t' : s.substr(0, tab + 1);
    const CString changed = TrimRight(CString(s.c_str()) + AccelKeyText(ShortcutCommandOf(id)));
    if (changed == text) continue;
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<LPSTR>(static_cast<const char*>(changed));
    menu.SetMenuItemInfo(position, &info, TRUE);
  }
}

void TidyContextMenu(CMenu& menu) {
  UINT position = 0;
  while (position < menu.GetMenuItemCount()) {
    const UINT count = menu.GetMenuItemCount();
    bool remove = false;
    if (IsSeparatorAt(menu, position)) {
      remove = position + 1 == count || (position > 0 && IsSeparatorAt(menu, position - 1));
    } else if (CMenu* sub = menu.GetSubMenu(static_cast<int>(position))) {
      remove = sub->GetMenuItemCount() == 0;
    }
    if (remove) {
      menu.DeleteMenu(position, MF_BYPOSITION);
      // A removal at the end lets the item before it be looked at again.
      if (position > 0 && position >= menu.GetMenuItemCount()) --position;
      continue;
    }
    ++position;
  }
}

void ShowSourceContextMenu(CSourceView& view, CPoint point) {
  CMenu main;
  if (!main.CreatePopupMenu()) {
    view.ShowContextMenu(&view, point);
    return;
  }
  CMenu menus[kContextSubmenus];
  CMenu* submenus[kContextSubmenus];
  for (int i = 0; i < kContextSubmenus; ++i) {
    menus[i].CreatePopupMenu();
    submenus[i] = &menus[i];
  }
  CPoint at = point;
  if (point.x == -1 && point.y == -1) {
    at = CPoint(5, 5);
    view.ClientToScreen(&at);
  } else {
    CPoint client = point;
    view.ScreenToClient(&client);
    view.PointToCaret(client.x, client.y);
  }
  view.HideCaret();
  BuildContextMenu(view, main, submenus);
  AddShortcutKeyTexts(main);
  TidyContextMenu(main);
  main.TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, AfxGetMainWnd());
  view.ShowCaret();
  // Submenus still attached go with the main menu.
  main.DestroyMenu();
  for (CMenu& menu : menus)
    if (::IsMenu(menu.GetSafeHmenu()))
      menu.DestroyMenu();
    else
      menu.Detach();
}

BOOL IsEventNumberCommand(LONG id) { return id >= 39114 && id <= 39123; }

BOOL ConfirmEventNumberCommand() { return TRUE; }

BOOL& EventWarningEnabled() {
  static BOOL enabled = TRUE;
  return enabled;
}

void WarnIfEventNotPaired(int type) {
  if (!EventWarningEnabled()) return;
  int number = 0;
  SHORT partner = 1;
  if (type == 2 || type == 3) {
    struct Pair {
      SHORT trigger, n, partner;
    };
    static const Pair kStarts[] = {{16, 1, 15}, {18, 2, 17}, {20, 3, 19}, {22, 4, 21}};
    static const Pair kEnds[] = {{27, 1, 23}, {28, 2, 24}, {29, 3, 25}, {30, 4, 26},
                                 {39, 5, 35}, {40, 6, 36}, {41, 7, 37}, {42, 8, 38}};
    partner = type == 2 ? 4 : 7;
    bool ok = false;
    const DWORD created = ServiceState().service ? ServiceState().service->m_dwLastChangedEvent : 0;
    const SHORT trigger = TriggerOf(created, ok);
    const Pair* begin = type == 2 ? std::begin(kStarts) : std::begin(kEnds);
    const Pair* end = type == 2 ? std::end(kStarts) : std::end(kEnds);
    for (const Pair* p = begin; ok && p != end; ++p)
      if (p->trigger == trigger) {
        number = p->n;
        partner = p->partner;
      }
  }
  IDispatch* ev = Partners().eventCommand.Get();
  tagcalls::HandleListArg list;
  std::vector<DWORD> events;
  if (ev && SUCCEEDED(Call(ev, "GetEventItems", {list.arg()}))) events = list.Numbers();
  if (HasEventPointWithTrigger(events, partner)) return;
  CEventWarningDialog dialog(type, number, AfxGetMainWnd());
  if (dialog.DoModal() == IDOK && dialog.m_bDontShow) EventWarningEnabled() = FALSE;
}

void OpenTraceModeDialog() {
  zc::ComPtr<IDispatch> holder;
  IDispatch* trace = TraceService(holder);
  if (!trace) return;
  const HRESULT hr = Call(trace, "OpenSrcdlgTraceMode");
  if (hr == DISP_E_EXCEPTION || hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_UNKNOWNNAME || hr == DISP_E_BADPARAMCOUNT ||
      hr == DISP_E_TYPEMISMATCH)
    ReportDispatchError(hr);
}

HRESULT OpenTraceTriggerDialog() {
  zc::ComPtr<IDispatch> holder;
  IDispatch* trace = TraceService(holder);
  if (!trace) return DISP_E_UNKNOWNINTERFACE;
  DISPID id = 0;
  const HRESULT found = zo::GetDispId(trace, "OpenSrcdlgTraceTrigger", &id);
  if (FAILED(found)) return found;
  return zo::Invoke(trace, id, DISPATCH_METHOD, nullptr, 0) == S_OK ? 1 : 0;
}

BOOL IsTraceEntryAvailable() {
  zc::ComPtr<IDispatch> holder;
  IDispatch* trace = TraceService(holder);
  if (!trace) return FALSE;
  VARIANT none;
  none.vt = VT_DISPATCH;
  none.pdispVal = nullptr;
  // The trace window's member of the item and an out flag; only that the
  // call succeeds counts.
  VARIANT_BOOL enabled = VARIANT_FALSE;
  VARIANT flag;
  flag.vt = VT_BYREF | VT_BOOL;
  flag.pboolVal = &enabled;
  return SUCCEEDED(zo::Invoke(trace, "EnableEntryByPilotAgent", DISPATCH_METHOD, {none, flag}));
}

void RunContextCommand(CSourceView& view, UINT id) {
  if (id == kCmdSetTraceTrigger) {
    OpenTraceTriggerDialog();
    return;
  }
  zc::ComPtr<IDispatch> item = view.MakeDebugItem();
  if (!item) return;
  if (IsEventNumberCommand(static_cast<LONG>(id)) && !ConfirmEventNumberCommand()) return;
  CSourceService* service = ServiceState().service;
  if (service) service->m_dwLastChangedEvent = 0;
  const HRESULT hr = Call(item.Get(), "ExecCommand", {Long(static_cast<LONG>(id))});
  if (hr == S_OK) {
    switch (id) {
      case 39103:
        WarnIfEventNotPaired(1);
        break;
      case 39107:
        WarnIfEventNotPaired(2);
        break;
      case 39109:
        WarnIfEventNotPaired(3);
        break;
      case 39148:
        OpenTraceModeDialog();
        break;
      case 39105: {
        const DWORD created = service ? service->m_dwLastChangedEvent : 0;
        if (OpenTraceTriggerDialog() == 0 && created != 0 && Partners().eventCommand) {
          // The trace trigger was not set: the event made for it goes again.
          Call(Partners().eventCommand.Get(), "RemoveEventItems", {tagcalls::Handle(created)});
        }
        break;
      }
      default:
        break;
    }
  }
  if (hr != E_FAIL) {
    ReportDebuggerError(hr, 0, 0);
    if (zaddin::IApplication* app = zaddin::State().app) app->put_ActiveDockWnd(0);
  }
  if (::GetFocus() == view.GetSafeHwnd()) view.SetFocus();
}

void UpdateContextCommand(CSourceView& view, CCmdUI* cmd, UINT id) {
  if (id == kCmdSetTraceTrigger) {
    cmd->Enable(!IsTargetRunning());
    return;
  }
  zc::ComPtr<IDispatch> item = view.MakeDebugItem();
  if (!item) return;
  if (id == kCmdEventList && FillEventNumberMenu(nullptr, item.Get()) == 0) {
    cmd->Enable(FALSE);
    return;
  }
  LONG state = 0;
  Call(item.Get(), "QueryCommand", {Long(static_cast<LONG>(id)), Ref(&state)});
  cmd->Enable(state == 1);
}

}  // namespace textdesk

// ---------------------------------------------------------------- dialog

namespace {
constexpr int kWarningText = 10189;
constexpr int kWarningIcon = 10181;
constexpr int kWarningCheck = 10188;
}  // namespace

CEventWarningDialog::CEventWarningDialog(int type, int number, CWnd* parent)
    : CDialog(IDD, parent), m_nType(type), m_nNumber(number) {}

INT_PTR CEventWarningDialog::DoModal() {
  textdesk::ResourceScope resources;
  return CDialog::DoModal();
}

BOOL CEventWarningDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  const unsigned title = m_nType == 2 ? 11260 : m_nType == 3 ? 11262 : 11258;
  SetWindowText(TextDeskString(title));
  CString message = TextDeskString(title + 1);
  if (m_nType == 2 || m_nType == 3) {
    CString number;
    if (m_nNumber != 0) number.Format("%d", m_nNumber);
    message = scribeconf::FormatMessageText(message, "%s", "s", static_cast<const char*>(number));
  }
  SetDlgItemText(kWarningText, message);
  if (CWnd* icon = GetDlgItem(kWarningIcon))
    icon->SendMessage(STM_SETICON, static_cast<WPARAM>(LoadIconA(HINSTANCE(), IDI_WARNING).v));
  return TRUE;
}

void CEventWarningDialog::OnOK() {
  m_bDontShow = IsDlgButtonChecked(kWarningCheck) == BST_CHECKED;
  CDialog::OnOK();
}
