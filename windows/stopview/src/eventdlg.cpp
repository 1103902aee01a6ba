/*
 * Implements the shared base of the event dialogs, the general event dialog, and the dialogs that
 * join events by AND, OR or sequence. The base fills status, trigger and kind lists that filter
 * one another, checks fields when the focus leaves them and again on OK, then writes the event and
 * registers it. The connection dialogs instead collect handles, and RunAndOrFlow or
 * RunSequenceFlow registers the result after the dialog closes. Typing histories and the sequence
 * member lists are static and shared between dialogs.
 */
#include "eventdlg.h"

#include "dbgwin/triggerview.h"

#include "addressinput.h"
#include "mfc/resscope.h"
#include "dbgwin/debugobject.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "symstore/omfplace.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "addin.h"
#include "dbgwin/connect.h"
#include "eventfields.h"
#include "oleaut/bstr.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "options.h"
#include "ui/msgbox.h"
#include "shell/htmlhelp.h"
#include "com/objbase.h"
#include "symstore/evalobjects.h"
#include "ui/input.h"
#include "win/module.h"
#include "win/text.h"

namespace stopview {

namespace {

// Posted with the control's number in wParam when a checked field loses the focus; WindowProc
// hands it to CheckLeftField.
constexpr UINT kCheckLeftFieldMessage = WM_APP + 0x21;
// Posted after a refusal's message box: the checks that the box's focus
// changes posted meanwhile have run by then.
constexpr UINT kRefusalShownMessage = WM_APP + 0x22;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The words must be given in lower case, since just the text is lowered. They match as substrings,
// so "all" also matches within a longer word.
bool HasAny(const std::string& text, std::initializer_list<const char*> words) {
  const std::string lower = Lower(text);
  for (const char* w : words)
    if (lower.find(w) != std::string::npos) return true;
  return false;
}

// The ini path is built from the folder of the add-in's own module, not from that of the host
// program. A module path without a separator gives an empty folder.
std::string IniPath() {
  char path[1024] = {};
  GetModuleFileNameA(zaddin::AddinModule(), path, sizeof path);
  std::string folder(path);
  const std::size_t slash = folder.find_last_of("\\/");
  folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
  return BreakpointIniPath(folder);
}

std::string Prop(pilothub::IEventInfo* e, HRESULT (pilothub::IEventInfo::*get)(BSTR*)) {
  BSTR text = nullptr;
  if (e) (e->*get)(&text);
  std::string value = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return value;
}

void Put(pilothub::IEventInfo* e, HRESULT (pilothub::IEventInfo::*put)(BSTR), const std::string& value) {
  if (!e) return;
  CComBSTR text(value.c_str());
  (e->*put)(text);
}

// The drop-down list as wide as its widest entry and a vertical scroll bar.
void FitDroppedWidth(CComboBox* combo) {
  CClientDC dc(combo);
  // The list's own font has to be selected for measuring, as the device context starts with
  // another one. The old font goes back before the context is destroyed.
  CFont* font = combo->GetFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  int widest = 0;
  for (int i = 0; i < combo->GetCount(); ++i) {
    CString text;
    combo->GetLBText(i, text);
    widest = std::max(widest, static_cast<int>(dc.GetTextExtent(text).cx));
  }
  if (old) dc.SelectObject(old);
  combo->SetDroppedWidth(static_cast<UINT>(widest + ::GetSystemMetrics(SM_CXVSCROLL)));
}

// Opens the trace trigger dialog through the service object; nothing happens if that object cannot
// be found.
void OpenTraceTrigger() {
  zc::ComPtr<IDispatch> trace;
  if (dbgwin::LookupObject(Addin().app, "HistView.Service", IID_IDispatch,
                           reinterpret_cast<void**>(trace.GetAddressOf())))
    zo::Invoke(trace.Get(), "OpenSrcdlgTraceTrigger", DISPATCH_METHOD, {});
}

}  // namespace

// Runs the registration at most twice, the second time only after ResourceRequestFreed reports
// success, so the callback must tolerate a repeat. Any result but S_OK leads to the request, yet
// only a failure code is reported: S_FALSE passes without a message. Trigger 10 then opens the
// trace trigger dialog.
HRESULT RegisterWithRetry(CWnd* parent, SHORT trigger, const std::function<HRESULT()>& call) {
  HRESULT hr = call();
  if (hr != S_OK && ResourceRequestFreed(parent)) hr = call();
  if (FAILED(hr)) {
    ReportFailure(hr);
  } else if (trigger == 10) {
    OpenTraceTrigger();
  }
  return hr;
}

// --- CEventCommonDlg ---

CEventCommonDlg::CEventCommonDlg(UINT templateId, bool breakMode, CWnd* parent)
    : CDialog(templateId, parent), m_templateId(templateId), m_breakMode(breakMode) {}

void CEventCommonDlg::Enable(int id, bool on) {
  if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
}

// A control the template does not have reads as an empty text, which lets dialogs with different
// controls share the base methods.
std::string CEventCommonDlg::ItemText(int id) const {
  CString text;
  if (GetDlgItem(id)) GetDlgItemText(id, text);
  return static_cast<const char*>(text);
}

// Gives the selected status, or the event's stored one while nothing is selected or the dialog has
// no status list. The trigger and kind lists are filtered by this text.
std::string CEventCommonDlg::StatusText() const {
  CComboBox* status = Combo(10107);
  if (!status || status->GetCurSel() < 0) return Prop(m_event.Get(), &pilothub::IEventInfo::get_Status);
  CString text;
  status->GetLBText(status->GetCurSel(), text);
  return static_cast<const char*>(text);
}

SHORT CEventCommonDlg::SelectedTrigger() const {
  CComboBox* trigger = Combo(10100);
  if (!trigger || trigger->GetCurSel() < 0) return -1;
  // The id was stored as an unsigned 16-bit number, and the cast brings the sign back. The result
  // -1 stands for no selection.
  return static_cast<SHORT>(trigger->GetItemData(trigger->GetCurSel()));
}

LONG CEventCommonDlg::SelectedKind() const {
  CComboBox* kind = Combo(10348);
  if (!kind || kind->GetCurSel() < 0) return -1;
  return static_cast<LONG>(kind->GetItemData(kind->GetCurSel()));
}

// Fills the status list with the names that suit the dialog, the kind and the trigger. On the
// first fill the trigger and kind lists are still empty, so their filters take effect when a later
// selection refills the list.
void CEventCommonDlg::FillStatusList() {
  CComboBox* status = Combo(10107);
  if (!status || !Events()) return;
  LONG r = EventCapability("Restriction");
  const SHORT trigger = SelectedTrigger();
  // A restriction applies only with certain triggers: 1 and 2 need one other than 0, and 3 needs
  // trigger 13. In other cases r becomes 0, meaning no restriction.
  if ((r == 1 || r == 2) && (trigger == -1 || trigger == 0)) r = 0;
  if (r == 3 && trigger != 13) r = 0;
  if (r < 0 || r > 3) r = 0;
  const std::vector<std::string> names = dbgwin::TakeNameList([](VARIANT v) { return Events()->GetStatusNames(v); });
  const std::string current = Prop(m_event.Get(), &pilothub::IEventInfo::get_Status);
  status->ResetContent();
  SHORT word0 = 0, item1 = 0;
  if (Manager()) {
    Manager()->GetTargetInfoWord0(&word0);
    Manager()->GetTargetInfoItem1(&item1);
  }
  if (word0 == 1 && static_cast<unsigned short>(item1) == 4096 && m_breakMode && m_templateId != 9135)
    status->AddString("Execute");
  const LONG kind = SelectedKind();
  const bool entry = m_templateId == 9135 || m_templateId == 9136 || m_templateId == 9137;
  for (const std::string& name : names) {
    // The event's current status skips the filters, so opening a dialog does not silently change
    // it.
    const bool other = !zw::EqualNoCase(name, current);
    if (other) {
      // Kinds 0, 1 and 3 work only with execute, fetch or all. The next tests drop read and write
      // for function and line dialogs or restriction 1, and external for the three entry dialogs
      // or any restriction.
      if ((kind == 0 || kind == 1 || kind == 3) && !HasAny(name, {"execute", "fetch", "all"})) continue;
      if ((m_templateId == 9136 || m_templateId == 9137 || r == 1) && HasAny(name, {"read", "write"})) continue;
      if ((entry || r != 0) && HasAny(name, {"external"})) continue;
      if (m_templateId == 9135 && HasAny(name, {"execute", "fetch", "stack write"})) continue;
      if (entry && HasAny(name, {"register", "interrupt"})) continue;
    }
    status->AddString(name.c_str());
  }
  int at = status->FindStringExact(-1, current.c_str());
  // A current status the target does not list is put at the top, so that it can still be shown and
  // selected.
  if (at < 0 && !current.empty()) at = status->InsertString(0, current.c_str());
  status->SetCurSel(at);
  FitDroppedWidth(status);
}

// Fills the trigger list and selects the event's trigger. Break mode has a single fixed entry with
// id 0 and a disabled control; otherwise the status decides whether a restriction filters the
// names.
void CEventCommonDlg::FillTriggerList() {
  CComboBox* trigger = Combo(10100);
  if (!trigger) return;
  trigger->ResetContent();
  const std::string ini = IniPath();
  if (m_breakMode) {
    trigger->SetItemData(trigger->AddString(TriggerText(ini, "Break").c_str()), 0);
    trigger->SetCurSel(0);
    trigger->EnableWindow(FALSE);
    FitDroppedWidth(trigger);
    return;
  }
  if (!Events()) return;
  LONG r = EventCapability("Restriction");
  const std::string status = StatusText();
  // The mirror of the test in FillStatusList: restriction 1 applies with read, write or external,
  // and 2 and 3 with external alone. With a plain execute status the whole list is offered.
  if (r == 1 && !HasAny(status, {"read", "write", "external"})) r = 0;
  if ((r == 2 || r == 3) && !HasAny(status, {"external"})) r = 0;
  if (r < 0 || r > 3) r = 0;
  const std::vector<std::string> names =
      dbgwin::TakeNameList([](VARIANT v) { return Events()->GetTriggerNameList(v); });
  for (const std::string& name : names) {
    SHORT id = -1;
    CComBSTR n(name.c_str());
    if (FAILED(Events()->GetTriggerId(n, &id))) continue;
    const std::string text = TriggerText(ini, name);
    if ((r == 1 || r == 2) && !HasAny(text, {"break", "ignore"})) continue;
    if (r == 3 && HasAny(text, {"tuning"})) continue;
    // The id goes through an unsigned 16-bit type, so a negative id is stored without sign
    // extension; readers cast it back to SHORT.
    trigger->SetItemData(trigger->AddString(text.c_str()), static_cast<DWORD_PTR>(static_cast<std::uint16_t>(id)));
  }
  SHORT wanted = -1;
  if (m_event) m_event->get_Trigger(&wanted);
  // A trigger that the restriction has just ruled out is not looked for, which leaves the list
  // without a selection.
  if ((r == 1 || r == 2) && wanted != -1 && wanted != 0) wanted = -1;
  if (r == 3 && wanted == 13) wanted = -1;
  trigger->SetCurSel(-1);
  for (int i = 0; i < trigger->GetCount(); ++i)
    if (static_cast<SHORT>(trigger->GetItemData(i)) == wanted) {
      trigger->SetCurSel(i);
      break;
    }
  FitDroppedWidth(trigger);
}

// Fills the kind list and keeps the present choice if it is still offered. Without one, an
// existing event supplies its stored kind, and a new event starts with 2, or with the first entry
// in break mode.
void CEventCommonDlg::FillKindList() {
  CComboBox* kind = Combo(10348);
  if (!kind) return;
  LONG wanted = SelectedKind();
  if (wanted < 0) {
    if (m_handle && m_event)
      m_event->get_Kind(&wanted);
    else
      wanted = m_breakMode ? -1 : 2;
  }
  kind->ResetContent();
  for (const auto& [text, number] : BreakResourceKinds(IniPath()))
    kind->SetItemData(kind->AddString(text.c_str()), static_cast<DWORD_PTR>(number));
  const std::string status = StatusText();
  // Walking backwards keeps the remaining indexes valid while entries are deleted. Kinds 0, 1 and
  // 3 need an execute, fetch or all status, and kinds 0 to 3 stay only if IsKindUnusable answers
  // S_OK.
  for (int i = kind->GetCount() - 1; i >= 0; --i) {
    const auto k = static_cast<LONG>(kind->GetItemData(i));
    const bool breakKind = k == 0 || k == 1 || k == 3;
    if ((breakKind && !HasAny(status, {"execute", "fetch", "all"})) ||
        (k >= 0 && k <= 3 && Events() && Events()->IsKindUnusable(k) != S_OK))
      kind->DeleteString(static_cast<UINT>(i));
  }
  int select = kind->GetCount() > 0 ? 0 : -1;
  for (int i = 0; i < kind->GetCount(); ++i)
    if (static_cast<LONG>(kind->GetItemData(i)) == wanted) {
      select = i;
      break;
    }
  kind->SetCurSel(select);
  FitDroppedWidth(kind);
  UpdateControlStates();
  // A kind can be chosen only while trigger 0 is selected. This comes after UpdateControlStates so
  // that the trigger list is in its final state.
  kind->EnableWindow(SelectedTrigger() == 0 ? TRUE : FALSE);
}

void CEventCommonDlg::EnableWithLabel(int id, bool on) {
  CWnd* control = GetDlgItem(id);
  if (!control) return;
  control->EnableWindow(on ? TRUE : FALSE);
  // The label is the window before the control.
  if (CWnd* label = control->GetWindow(GW_HWNDPREV)) {
    const int labelId = label->GetDlgCtrlID();
    // The window before a control may be another field, so it is changed only when its number is
    // that of a plain static text or one of the two labels with numbers of their own.
    if (labelId == 0xFFFF || labelId == -1 || labelId == 10670 || labelId == 10671)
      label->EnableWindow(on ? TRUE : FALSE);
  }
}

// Enables the fields for the chosen kind and returns whether it is an event; kinds 0, 1 and 3 are
// not. The fields are first enabled together and then narrowed by capability and status, so the
// order of the steps matters.
bool CEventCommonDlg::UpdateControlStates() {
  const LONG kind = SelectedKind();
  const bool isEvent = !(kind == 0 || kind == 1 || kind == 3);
  for (int id : {10119, 10120, 10105, 10106, 10082, 10081, 10107, 10076, 10126, 10395, 10100})
    EnableWithLabel(id, isEvent);
  // An unresolved line event has no detail to show.
  SHORT type = -1, resolved = 0;
  if (m_handle && m_event && SUCCEEDED(m_event->get_AddressType(&type)) &&
      SUCCEEDED(m_event->get_Resolved(&resolved)) && type == 2 && resolved == -1)
    Enable(10076, false);
  if (m_breakMode) Enable(10100, false);
  if (isEvent) {
    if (EventCapability("DataCompare") < 3) Enable(10120, false);
    if (EventCapability("AddressMask") == 0) {
      EnableWithLabel(10126, false);
      Enable(10395, false);
    }
    LONG max = 0;
    if (Events()) Events()->GetPassCountMax(&max);
    // A target whose largest pass count is 1 or less has nothing to count, so the field and its
    // spin control are disabled.
    if (max <= 1) {
      Enable(10105, false);
      Enable(10106, false);
    }
    const std::string status = StatusText();
    // Register and external statuses use neither address nor data here. Execute, fetch and
    // interrupt keep the address but take no data.
    if (HasAny(status, {"register", "external"})) {
      for (int id : {10129, 10130, 10119, 10120}) Enable(id, false);
    } else {
      Enable(10129, true);
      Enable(10130, true);
      if (HasAny(status, {"execute", "fetch", "interrupt"})) {
        Enable(10119, false);
        Enable(10120, false);
      }
    }
  }
  return isEvent;
}

// Writes the dialog into the event object without registering it. ApplyFields runs first and
// handles what is particular to the dialog; status, pass count, trigger and kind follow.
void CEventCommonDlg::ApplyToEvent(bool commit) {
  ApplyFields(commit);
  if (!m_event) return;
  Put(m_event.Get(), &pilothub::IEventInfo::put_Status, StatusText());
  LONG max = 0;
  if (Events()) Events()->GetPassCountMax(&max);
  if (GetDlgItem(10105)) {
    const std::string pass = LimitPassCount(ItemText(10105), max);
    // The limited pass count also goes back into the field, so the user sees the value that is
    // stored.
    SetDlgItemText(10105, pass.c_str());
    Put(m_event.Get(), &pilothub::IEventInfo::put_PassCountText, pass);
  }
  if (Combo(10100)) {
    m_chosenTrigger = SelectedTrigger();
    m_event->put_Trigger(m_chosenTrigger);
  }
  // With no kind selected the result is -1, and the event keeps the kind it had.
  if (Combo(10348) && SelectedKind() >= 0) m_event->put_Kind(SelectedKind());
}

// Registers the event and returns false if the dialog must stay open. A non-zero handle updates an
// existing event; 0 adds a new one. Without an event or the event service there is nothing to
// register, and the dialog may close.
bool CEventCommonDlg::CommitEvent() {
  if (!m_event || !Events()) return true;
  if (Combo(10100) && ItemText(10100).empty() && Combo(10100)->GetCurSel() < 0) {
    // Nothing to register without a trigger action: say so at the field.
    AfxMessageBox(Text(17775).c_str(), MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* trigger = GetDlgItem(10100)) trigger->SetFocus();
    return false;
  }
  IUnknown* unknown = m_event.Get();
  // The event travels as a 32-bit token instead of a pointer. The token must outlive the retries
  // below and is released on the single path that follows them.
  const std::uint32_t token = zw::TokenFromPointer(unknown);
  HRESULT r;
  if (m_handle) {
    // Read before the update, because the answer is needed afterwards: if the user declines to
    // release another event, an event that was enabled is enabled again.
    const bool wasEnabled = IsEnabled(m_handle);
    r = Events()->ApplyEventSetting(m_handle, token);
    // A result other than S_OK with a pending shortage offers to release events; after OK the same
    // call is made once more.
    if (r != S_OK && Events()->IsNoShortagePending() == S_OK) {
      if (RunEventRelease(this, {}, 2) == IDOK) {
        r = Events()->ApplyEventSetting(m_handle, token);
      } else if (wasEnabled) {
        VARIANT one = OneHandle(m_handle);
        Events()->SetEventsEnabled(one, TRUE);
      }
    }
  } else {
    r = Events()->AddEventInfo(token);
    if (r != S_OK && Events()->IsNoShortagePending() == S_OK && RunEventRelease(this, {}, 2) == IDOK)
      r = Events()->AddEventInfo(token);
  }
  zw::ReleasePointerToken(token);
  if (FAILED(r)) {
    ReportFailure(r);
    return false;
  }
  if (Events()->IsBreakMapComplete() == 0) ShowBreakWarning(11156);
  if (m_chosenTrigger == 10) OpenTraceTrigger();
  return true;
}

BOOL CEventCommonDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The order matters: the trigger list is filtered by the status, and the kind list depends on
  // both.
  FillStatusList();
  if (GetDlgItem(10105)) SetDlgItemText(10105, Prop(m_event.Get(), &pilothub::IEventInfo::get_PassCountText).c_str());
  FillTriggerList();
  FillKindList();
  return TRUE;
}

void CEventCommonDlg::OnOK() {
  // A refusal's box is up (the field's own check, run as OK was pressed,
  // showed it before the click came): the box answers first; taking the
  // focus here would bring the dialog over it.
  if (m_refusing) return;
  // The field left for OK is checked first; a failed check keeps the
  // focus there and the dialog open.
  if (CWnd* ok = GetDlgItem(IDOK); ok && ::GetFocus() != ok->m_hWnd) {
    HWND focus = ::GetFocus();
    // The focus may lie in the inner edit of a combo box, so the walk goes up to the window that
    // is a direct child of the dialog and carries the checked number.
    for (HWND w = focus; w && w != m_hWnd; w = ::GetParent(w)) {
      const int id = ::GetDlgCtrlID(w);
      if (::GetParent(w) == m_hWnd && CheckFlags(id) >= 0 && !FieldPasses(id)) {
        ReportRefusedField(id);
        return;
      }
    }
    ok->SetFocus();
    // Moving the focus can set off other handlers. If one of them kept it away from OK, the dialog
    // stays open.
    if (::GetFocus() != ok->m_hWnd) return;
  }
  // A click on OK moves the focus before the field's own check has run:
  // every checked field is looked at once more.
  for (HWND w = ::GetWindow(m_hWnd, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
    const int id = ::GetDlgCtrlID(w);
    if (::IsWindowEnabled(w) && CheckFlags(id) >= 0 && !FieldPasses(id)) {
      ReportRefusedField(id);
      return;
    }
  }
  ApplyToEvent(true);
  // Only a successful registration closes the dialog; after a failure the user can correct the
  // fields and press OK again.
  if (CommitEvent()) EndDialog(IDOK);
}

LRESULT CEventCommonDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kCheckLeftFieldMessage) {
    if (!m_refusing) CheckLeftField(static_cast<int>(wParam));
    return 0;
  }
  if (message == kRefusalShownMessage) {
    // Posted messages are handled in order, so checks queued while the box was up arrive before
    // this one and are ignored.
    m_refusing = false;
    return 0;
  }
  if (message == WM_HELP) {
    const std::string path = zaddin::GetCpuHelpPath(Addin().app, m_helpTopic);
    if (!path.empty() && !m_helpTopic.empty()) HtmlHelp(m_hWnd, path.c_str(), HH_DISPLAY_TOPIC, 0);
    return TRUE;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

// Keeps the lists in step with the user's choices and schedules the check of a field being left.
BOOL CEventCommonDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  // The check runs once the focus has settled on the control it went to.
  if ((code == EN_KILLFOCUS || code == CBN_KILLFOCUS) && CheckFlags(static_cast<int>(id)) >= 0)
    PostMessage(kCheckLeftFieldMessage, id);
  if (id == 10076 && code == BN_CLICKED) {
    OpenDetail();
    return TRUE;
  }
  if (code == CBN_SELCHANGE) {
    if (id == 10107) {
      // The new status must reach the event before any refill, since FillStatusList later takes
      // the current status from the event and not from the control.
      Put(m_event.Get(), &pilothub::IEventInfo::put_Status, StatusText());
      // With a restriction, status and trigger limit each other, so a change in one refills the
      // other. Setting a selection from code sends no CBN_SELCHANGE, and the two do not call each
      // other in a loop.
      if (EventCapability("Restriction") != 0) FillTriggerList();
      FillKindList();
    } else if (id == 10100) {
      m_chosenTrigger = SelectedTrigger();
      // FillTriggerList looks up the event's trigger to restore the selection, so the choice is
      // stored at once and not just on OK.
      if (m_event) m_event->put_Trigger(m_chosenTrigger);
      Enable(10348, m_chosenTrigger == 0);
      if (EventCapability("Restriction") != 0) FillStatusList();
    } else if (id == 10348) {
      UpdateControlStates();
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

// The evaluator's reason why the text does not evaluate; empty when it
// does or gives none.
std::string EvaluationError(const std::string& text) {
  zc::ComPtr<symstore::IEvalResult> result;
  if (FAILED(CoCreateInstance(symstore::CLSID_EvalResult, nullptr, CLSCTX_INPROC_SERVER, symstore::IID_IEvalResult,
                              reinterpret_cast<void**>(result.GetAddressOf()))) ||
      !result)
    return std::string();
  CComBSTR expression(text.c_str());
  if (result->EvaluateValue(expression) == S_OK) return std::string();
  CComBSTR reason;
  result->GetErrorText(&reason.m_str);
  return reason.m_str ? reason.ToAnsi() : std::string();
}

// Tells the user why a field was refused and returns the focus to it. An address range is
// evaluated part by part, and the reason comes from the start if that fails, otherwise from the
// end.
void CEventCommonDlg::ReportRefusedField(int id) {
  std::string text = ItemText(id);
  std::string reason;
  if (id == 10129) {
    std::string start, end;
    SplitAddressText(text, start, end);
    reason = EvaluationError(start);
    if (reason.empty() && !end.empty()) reason = EvaluationError(end);
  } else {
    reason = EvaluationError(text);
  }
  CString message;
  message.Format(Text(11193).c_str(), text.c_str(), reason.empty() ? "" : ("\n" + reason).c_str());
  if (m_refusing) return;
  // Set before the box opens: the box runs its own message loop and takes the focus, so checks
  // arriving meanwhile would otherwise raise a second box.
  m_refusing = true;
  AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
  if (CWnd* field = GetDlgItem(id)) field->SetFocus();
  PostMessage(kRefusalShownMessage);
}

// Tells whether a text is acceptable for a field. Blank passes, as an empty field is allowed. Flag
// 4 demands a whole number before evaluation; flags 1 and 2 then limit the value to the address
// range and the data width.
bool EvaluationCheck(const std::string& text, int flags) {
  if (text.find_first_not_of(" \t") == std::string::npos) return true;
  unsigned long number = 0;
  if ((flags & 4) && !WholeNumber(text, number)) return false;
  zc::ComPtr<symstore::IEvaluate> evaluate;
  if (!dbgwin::LookupObject(Addin().app, "SymStore.Evaluate", symstore::IID_IEvaluate2,
                            reinterpret_cast<void**>(evaluate.GetAddressOf())))
    return false;
  CComBSTR expression(text.c_str());
  zc::ComPtr<IDispatch> made;
  zc::ComPtr<symstore::IEvalResult> result;
  if (FAILED(evaluate->EvaluateValue(expression, made.GetAddressOf())) || !made ||
      FAILED(made->QueryInterface(symstore::IID_IEvalResult, reinterpret_cast<void**>(result.GetAddressOf()))))
    return false;
  LONG kind = -1;
  result->GetKind(&kind);
  // Only results of kinds 1, 5, 6 and 7 are accepted; other kinds are refused even though the text
  // was evaluated.
  if (kind != 1 && kind != 5 && kind != 6 && kind != 7) return false;
  LONG value = 0;
  if (FAILED(result->GetInteger(&value))) result->GetAddress(&value);
  if (flags & 1) {
    // The start value -1 becomes the largest unsigned number in the comparison, so without a
    // manager no limit applies. Comparing unsigned also keeps addresses with the top bit set from
    // passing as negative.
    LONG max = -1;
    if (Manager()) Manager()->GetMaxAddress(&max);
    if (static_cast<ULONG>(value) > static_cast<ULONG>(max)) return false;
  }
  if (flags & 2) {
    zc::ComPtr<pilothub::ITargetCommand> target;
    LONG width = 0;
    if (Events() && SUCCEEDED(Events()->QueryInterface(pilothub::IID_ITargetCommand,
                                                       reinterpret_cast<void**>(target.GetAddressOf()))))
      target->GetConnectionType(0, &width);
    // With a width of 8 the text 0x1FF is refused and 0xFF passes. Widths other than 8 and 16,
    // including the 0 left when none is known, allow the full 32 bits.
    const ULONG limit = width == 8 ? 0xFFu : width == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    if (static_cast<ULONG>(value) > limit) {
      if (Manager()) Manager()->ShowErrorMessage(static_cast<LONG>(0xE1069E00u), nullptr);
      return false;
    }
  }
  return true;
}

// The flags EvaluationCheck uses: the data fields are limited by the data width, and the mask must
// be a whole number within the address range. A result of -1 leaves the control unchecked.
int CEventCommonDlg::CheckFlags(int id) const {
  switch (id) {
    case 10119:
    case 10120:
      return 2;
    case 10126:
      return 5;
    default:
      return -1;
  }
}

void CEventCommonDlg::CheckLeftField(int id) {
  const int flags = CheckFlags(id);
  CWnd* field = GetDlgItem(id);
  if (flags < 0 || !field) return;
  // Only a move to another control checks, and not to Cancel unless by Tab.
  HWND to = ::GetFocus();
  // Moving between a combo box and its own inner edit does not count as leaving, and neither does
  // a focus that has gone to another thread's window, for which GetFocus returns null.
  if (!to || to == field->m_hWnd || ::IsChild(field->m_hWnd, to)) return;
  if (to == ::GetDlgItem(m_hWnd, IDCANCEL) && (::GetKeyState(VK_TAB) & 0x8000) == 0) return;
  if (!FieldPasses(id)) ReportRefusedField(id);
}

bool CEventCommonDlg::FieldPasses(int id) {
  const int flags = CheckFlags(id);
  if (flags < 0) return true;
  const std::string text = ItemText(id);
  if (id == 10129) {
    std::string start, end;
    SplitAddressText(text, start, end);
    // Both ends of a range must pass; the empty end of a single address passes as blank.
    return EvaluationCheck(start, flags) && EvaluationCheck(end, flags);
  }
  return EvaluationCheck(text, flags);
}

BOOL CEventCommonDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == 10106 && header->code == UDN_DELTAPOS) {
    // The spin counts the pass count down by its delta, within the target's range.
    const auto* spin = reinterpret_cast<const NMUPDOWN*>(lParam);
    LONG max = 0;
    if (Events()) Events()->GetPassCountMax(&max);
    // Example: with count 5, a delta of 1 gives 4 and a delta of -1 gives 6. The result does not
    // go below 1, and a maximum of 0 sets no upper limit.
    long value = std::strtol(ItemText(10105).c_str(), nullptr, 10) - spin->iDelta;
    if (value < 1) value = 1;
    if (max >= 1 && value > max) value = max;
    SetDlgItemText(10105, std::to_string(value).c_str());
    // A non-zero result tells the spin control not to change its own position, because the count
    // lives in the edit field.
    if (pResult) *pResult = 1;
    return TRUE;
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

// Opens the detail dialog on a copy of the event that includes what has been entered so far.
// Cancel there discards the copy and returns to this dialog.
void CEventCommonDlg::OpenDetail() {
  ApplyToEvent(false);
  zc::ComPtr<pilothub::IEventInfo> copy;
  if (FAILED(CoCreateInstance(pilothub::CLSID_EventInfo, nullptr, CLSCTX_INPROC_SERVER, pilothub::IID_IEventInfo,
                              reinterpret_cast<void**>(copy.GetAddressOf()))) ||
      !copy)
    return;
  if (m_event) copy->CopyFrom(m_event.Get());
  CEventDetailSetDlg detail(m_breakMode, this);
  detail.m_event = copy;
  detail.m_handle = m_handle;
  // The detail dialog has registered the event by itself when it ends with OK. This one therefore
  // closes with 255 instead of IDOK and does not register it again.
  if (RunModal(detail) == IDOK) EndDialog(255);
}

// --- CEventSetDlg ---

std::vector<std::string>& CEventSetDlg::History(int field) {
  static std::vector<std::string> lists[3];
  return lists[field < 0 || field > 2 ? 0 : field];
}

// Puts a text at the front and removes an earlier entry that differs at most in case, so the
// newest comes first without duplicates. Empty texts are not kept.
void CEventSetDlg::Remember(int field, const std::string& text) {
  if (text.empty()) return;
  std::vector<std::string>& list = History(field);
  for (auto it = list.begin(); it != list.end(); ++it)
    if (zw::EqualNoCase(*it, text)) {
      list.erase(it);
      // The erase invalidates the iterator, so the loop must end here; one match is enough, as the
      // list holds no duplicates.
      break;
    }
  list.insert(list.begin(), text);
}

// Flags of 0 still have the address evaluated, but set no limit on its value.
int CEventSetDlg::CheckFlags(int id) const { return id == 10129 ? 0 : CEventCommonDlg::CheckFlags(id); }

bool CEventSetDlg::CommitEvent() {
  if (!CEventCommonDlg::CommitEvent()) return false;
  Remember(0, ItemText(10129));
  Remember(1, ItemText(10119));
  Remember(2, ItemText(10120));
  return true;
}

CEventSetDlg::CEventSetDlg(bool breakMode, CWnd* parent) : CEventCommonDlg(9138, breakMode, parent) {
  m_helpTopic = breakMode ? "html\\DBG_DLG_BrkPntSet.htm" : "html\\DBG_DLG_EventSet.htm";
}

// Builds one address text from the event: a register name, a quoted file with its line, or an
// address with an optional end. Then it fills the histories and data fields and, in break mode,
// rearranges the dialog.
BOOL CEventSetDlg::OnInitDialog() {
  CEventCommonDlg::OnInitDialog();
  SetWindowText(Text(m_breakMode ? 17476 : 17477).c_str());
  pilothub::IEventInfo* e = m_event.Get();
  std::string address;
  SHORT type = -1, condition = 0, dataCondition = 0;
  if (e) {
    e->get_AddressType(&type);
    e->get_AddressCondition(&condition);
    e->get_DataCondition(&dataCondition);
  }
  if (HasAny(Prop(e, &pilothub::IEventInfo::get_Status), {"register"})) {
    // With a null event the type stays -1, so the line branch below, which uses e directly, is not
    // entered.
    address = Prop(e, &pilothub::IEventInfo::get_Register);
  } else if (type == 2) {
    std::string file = Prop(e, &pilothub::IEventInfo::get_SourceFile);
    const std::size_t slash = file.find_last_of("\\/");
    if (slash != std::string::npos) file = file.substr(slash + 1);
    LONG line = 0;
    e->get_LineS(&line);
    address = "\"" + file + "\":" + std::to_string(line);
  } else {
    address = Prop(e, &pilothub::IEventInfo::get_AddressS);
    // Conditions above 4 have two addresses, shown as start-end.
    if (condition > 4) address += "-" + Prop(e, &pilothub::IEventInfo::get_AddressE);
  }
  const int fields[] = {10129, 10119, 10120};
  for (int f = 0; f < 3; ++f)
    if (CComboBox* box = Combo(fields[f]))
      for (const std::string& text : History(f)) box->AddString(text.c_str());
  SetDlgItemText(10129, address.c_str());
  std::string start = Prop(e, &pilothub::IEventInfo::get_DataS), end = Prop(e, &pilothub::IEventInfo::get_DataE);
  // Conditions 6 and 8 hold the two values in swapped order; they are shown the way the user
  // entered them.
  if (dataCondition == 6 || dataCondition == 8) std::swap(start, end);
  SetDlgItemText(10119, start.c_str());
  SetDlgItemText(10120, end.c_str());
  if (EventCapability("DataCompare") < 3) Enable(10120, false);
  if (m_breakMode) {
    // The kind selector and its label take the trigger selector's place,
    // and the dialog grows shorter by the distance between the two.
    CWnd* trigger = GetDlgItem(10100);
    CWnd* kind = GetDlgItem(10348);
    if (trigger && kind) {
      CRect t, k;
      trigger->GetWindowRect(&t);
      kind->GetWindowRect(&k);
      // Example: with the trigger at 100 and the kind at 130 the shift is 30. Controls from 100 to
      // 125 are hidden, those from 126 move up by 30, and the dialog becomes 30 lower. The 4
      // pixels allow for a label set slightly above its selector.
      const int shift = k.top - t.top;
      for (CWnd* w = GetWindow(GW_CHILD); w; w = w->GetWindow(GW_HWNDNEXT)) {
        CRect r;
        w->GetWindowRect(&r);
        if (r.top < t.top) continue;
        if (r.top >= t.top - 4 && r.top < k.top - 4) {
          w->ShowWindow(SW_HIDE);  // the trigger selector and its label
          continue;
        }
        ScreenToClient(&r);
        w->SetWindowPos(nullptr, r.left, r.top - shift, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      CRect whole;
      GetWindowRect(&whole);
      SetWindowPos(nullptr, 0, 0, whole.Width(), whole.Height() - shift, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  return TRUE;
}

// Runs the address input sheet, starting from the file, function and variable of its last use. Its
// result is stored beside the displayed text, so that ApplyFields can tell whether the user has
// edited the text since.
void CEventSetDlg::OpenAddressInput() {
  CAddressInputSheet sheet(this);
  sheet.m_page.m_file = m_sheetFile;
  sheet.m_page.m_function = m_sheetFunction;
  sheet.m_page.m_variable = m_sheetVariable;
  INT_PTR answer;
  {
    // The sheet's resources come from the add-in's module, so its handle is in force while the
    // sheet runs and is given back when the scope ends.
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    answer = sheet.DoModal();
  }
  if (answer != IDOK) return;
  m_sheetUsed = true;
  m_sheetAddress = sheet.m_page.m_address;
  m_sheetType = sheet.m_page.m_addressType;
  m_sheetFile = sheet.m_page.m_foundFile.empty() ? sheet.m_page.m_file : sheet.m_page.m_foundFile;
  m_sheetFunction = sheet.m_page.m_function;
  m_sheetVariable = sheet.m_page.m_variable;
  SetDlgItemText(10129, m_sheetAddress.c_str());
  if (CWnd* address = GetDlgItem(10129)) address->SetFocus();
}

BOOL CEventSetDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == 10130 && HIWORD(wParam) == BN_CLICKED) {
    OpenAddressInput();
    return TRUE;
  }
  return CEventCommonDlg::OnCommand(wParam, lParam);
}

namespace {

// The name the object-file manager gives a source file; empty when it
// knows none of that name.
std::string KnownSourceName(const std::string& file) {
  zc::ComPtr<IDispatch> source = dbgwin::NewDispatchObject(symstore::CLSID_OmfSource, symstore::IID_IOmfSource);
  CComVariant name(file.c_str());
  if (!source || zo::Invoke(source.Get(), "AttachByName", DISPATCH_METHOD, {name}) != S_OK) return std::string();
  BSTR text = nullptr;
  zo::Invoke(source.Get(), "GetName", DISPATCH_METHOD, {zo::ByRef(&text)});
  std::string known = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return known;
}

}  // namespace

namespace {

struct NamedObject {
  bool variable = false;  // a value read from where a variable lies
  LONG size = 0;
};

// What an address text names, as the object-file manager's evaluator reads
// it; nothing for an empty text or one that does not evaluate.
NamedObject ObjectNamed(const std::string& text) {
  NamedObject named;
  if (text.find_first_not_of(" \t") == std::string::npos) return named;
  zc::ComPtr<symstore::IEvaluate> evaluate;
  if (!dbgwin::LookupObject(Addin().app, "SymStore.Evaluate", symstore::IID_IEvaluate2,
                            reinterpret_cast<void**>(evaluate.GetAddressOf())))
    return named;
  CComBSTR expression(text.c_str());
  zc::ComPtr<IDispatch> made;
  zc::ComPtr<symstore::IEvalResult> result;
  if (FAILED(evaluate->EvaluateValue(expression, made.GetAddressOf())) || !made ||
      FAILED(made->QueryInterface(symstore::IID_IEvalResult, reinterpret_cast<void**>(result.GetAddressOf()))))
    return named;
  if (FAILED(result->GetSize(&named.size))) named.size = 0;
  LONG kind = 0, location = -1;
  // Counts as a variable only if the evaluator reports kind 1 with a known location and the text
  // has no "&", so an address that was already taken does not get a second one.
  named.variable = SUCCEEDED(result->GetKind(&kind)) && kind == 1 && SUCCEEDED(result->GetLocation(&location)) &&
                   location != -1 && text.find('&') == std::string::npos;
  return named;
}

}  // namespace

// Turns the address and data texts into event properties. The sheet's address type is used only
// while its text stands unedited, and a file, line or function that cannot be confirmed falls back
// to type -1, a plain address.
void CEventSetDlg::ApplyFields(bool) {
  pilothub::IEventInfo* e = m_event.Get();
  if (!e) return;
  if (!m_breakMode) e->put_AddressType(-1);
  std::string text = ItemText(10129);
  if (m_sheetUsed && text == m_sheetAddress) e->put_AddressType(static_cast<SHORT>(m_sheetType));
  SHORT type = -1;
  e->get_AddressType(&type);
  bool ok = true;
  // An empty file name passes because there is nothing to look up. A named file must be known to
  // the object-file manager, whose spelling is then stored.
  const auto checkFile = [&]() {
    if (m_sheetFile.empty()) return true;
    const std::string known = KnownSourceName(m_sheetFile);
    if (known.empty()) return false;
    Put(e, &pilothub::IEventInfo::put_SourceFile, known);
    return true;
  };
  if (type == 2) {
    // The last colon separates the line, since the file part may contain one itself: "C:\a.c":12
    // gives 12. A line of 0 or less, or text that is no number, is refused.
    const std::size_t colon = text.rfind(':');
    ok = colon != std::string::npos && checkFile();
    const long line = ok ? std::strtol(text.c_str() + colon + 1, nullptr, 10) : 0;
    ok = ok && line > 0;
    if (ok) {
      e->put_LineS(line);
      Put(e, &pilothub::IEventInfo::put_Symbol, std::to_string(line));
    }
  } else if (type == 1) {
    ok = checkFile();
    if (ok) {
      Put(e, &pilothub::IEventInfo::put_FunctionName, m_sheetFunction);
      Put(e, &pilothub::IEventInfo::put_Symbol, m_sheetFunction);
    }
  } else if (type == 0) {
    ok = checkFile();
    if (ok)
      Put(e, &pilothub::IEventInfo::put_Symbol,
          m_sheetFunction.empty() ? m_sheetVariable : m_sheetFunction + ":" + m_sheetVariable);
  }
  if (!ok) e->put_AddressType(-1);
  if (HasAny(StatusText(), {"register"})) {
    Put(e, &pilothub::IEventInfo::put_Register, text);
    e->put_AddressCondition(0);
    // With a register status the text names a register; clearing it keeps the code below from
    // storing it as an address too.
    text.clear();
  }
  std::string start, end;
  SplitAddressText(text, start, end);
  SHORT c = 0;
  e->get_AddressCondition(&c);
  int condition = c;
  NormalizeAddress(start, end, condition);
  const NamedObject first = ObjectNamed(start);
  // A variable's name stands for where it lies, as the input sheet writes
  // it, not for the value it holds.
  Put(e, &pilothub::IEventInfo::put_AddressS, first.variable ? "&" + start : start);
  Put(e, &pilothub::IEventInfo::put_AddressE, ObjectNamed(end).variable ? "&" + end : end);
  e->put_AddressCondition(static_cast<SHORT>(condition));
  // A new event takes its data size from the object the address names.
  if (m_handle == 0 && EventCapability("DataMaskType") != 0 && (first.size == 1 || first.size == 2 || first.size == 4))
    e->put_DataType(static_cast<SHORT>(first.size == 4 ? 3 : first.size));
  std::string dataStart = ItemText(10119), dataEnd = ItemText(10120);
  SHORT dc = 0;
  e->get_DataCondition(&dc);
  int dataCondition = dc;
  NormalizeData(dataStart, dataEnd, dataCondition);
  Put(e, &pilothub::IEventInfo::put_DataS, dataStart);
  Put(e, &pilothub::IEventInfo::put_DataE, dataEnd);
  e->put_DataCondition(static_cast<SHORT>(dataCondition));
}

// --- candidates and check lists ---

namespace {

// Holds the steps and clear events a sequence had when its dialog opened. CEventSeqClearSet
// compares its result with this list.
HandleList& InitialSequenceMembers() {
  static HandleList members;
  return members;
}

}  // namespace

// Holds the events taken out of the sequence during the current editing. ConnectionCandidates adds
// them to the free ones, so that the user can put them back.
HandleList& RemovedSequenceMembers() {
  static HandleList removed;
  return removed;
}

// Lists the events that may be checked: the members first and in their order, then free and
// removed ones, without duplicates and without those in the other list. Members {3, 5}, free {5,
// 7, 9} and other {9} give {3, 5, 7}.
HandleList ConnectionCandidates(const HandleList& members, const HandleList& other) {
  HandleList all = members;
  SAFEARRAY* array = nullptr;
  VARIANT list = ArrayOut(&array);
  HandleList offered;
  if (Events() && SUCCEEDED(Events()->GetFreeEventPoints(list))) TakeHandleArray(list, offered);
  offered.insert(offered.end(), RemovedSequenceMembers().begin(), RemovedSequenceMembers().end());
  for (DWORD h : offered)
    if (std::find(all.begin(), all.end(), h) == all.end() && std::find(other.begin(), other.end(), h) == other.end())
      all.push_back(h);
  return all;
}

namespace {

// Row i shows candidate i, and the first rows up to the given count are checked. This relies on
// ConnectionCandidates putting the members first; CheckedOf needs the same row order to map back
// to handles.
void FillCheckList(CWnd* dialog, int id, const HandleList& candidates, std::size_t checked) {
  auto* list = static_cast<CListCtrl*>(dialog->GetDlgItem(id));
  if (!list) return;
  list->SetExtendedStyle(LVS_EX_CHECKBOXES);
  CRect rect;
  list->GetClientRect(&rect);
  // The column is added only while the list has no rows, and its width follows the control.
  if (list->GetItemCount() == 0) list->InsertColumn(0, "test", LVCFMT_LEFT, rect.Width());
  list->DeleteAllItems();
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    list->InsertItem(static_cast<int>(i), CaptionOf(candidates[i]).c_str());
    list->SetCheck(static_cast<int>(i), i < checked ? TRUE : FALSE);
  }
}

// The result keeps the candidates' order, so earlier members stay in sequence and newly checked
// events come after them.
HandleList CheckedOf(CWnd* dialog, int id, const HandleList& candidates) {
  HandleList checked;
  auto* list = static_cast<CListCtrl*>(dialog->GetDlgItem(id));
  if (!list) return checked;
  for (std::size_t i = 0; i < candidates.size(); ++i)
    if (list->GetCheck(static_cast<int>(i))) checked.push_back(candidates[i]);
  return checked;
}

bool PassesConnectMax(CWnd* dialog, std::size_t count) {
  const LONG max = EventCapability("ConnectMax");
  // A maximum of 0 means no limit. With 4, four events pass and a fifth brings up the message.
  if (max != 0 && static_cast<std::size_t>(max) < count) {
    CString text;
    text.Format(Text(11486).c_str(), static_cast<int>(max));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    (void)dialog;
    return false;
  }
  return true;
}

}  // namespace

// --- CEventAndOrSet ---

CEventAndOrSet::CEventAndOrSet(bool breakMode, CWnd* parent) : CEventCommonDlg(9193, breakMode, parent) {
  m_helpTopic = "html\\DBG_DLG_EventConnect.htm";
}

bool CEventAndOrSet::CheckConnectMax(std::size_t count) { return PassesConnectMax(this, count); }

// Fills the list as the base does, then removes the first trigger with "ignore" in its text. The
// single entry of break mode is left alone.
void CEventAndOrSet::FillTriggerList() {
  CEventCommonDlg::FillTriggerList();
  CComboBox* trigger = Combo(10100);
  if (!trigger || m_breakMode) return;
  for (int i = 0; i < trigger->GetCount(); ++i) {
    CString text;
    trigger->GetLBText(i, text);
    if (!HasAny(static_cast<const char*>(text), {"ignore"})) continue;
    const int selected = trigger->GetCurSel();
    trigger->DeleteString(static_cast<UINT>(i));
    // Entries after the deleted one move up, so with entry 3 selected and entry 1 deleted the same
    // trigger is now at 2.
    if (selected > i) trigger->SetCurSel(selected - 1);
    break;
  }
}

BOOL CEventAndOrSet::OnInitDialog() {
  CEventCommonDlg::OnInitDialog();
  // AND is offered only if the low four bits of Connect equal 1; otherwise its button is disabled
  // and OR is selected.
  if ((EventCapability("Connect") & 0xF) != 1) {
    m_and = false;
    Enable(10305, false);
  }
  CheckRadioButton(10305, 10306, m_and ? 10305 : 10306);
  m_candidates = ConnectionCandidates(m_members, {});
  FillCheckList(this, 10304, m_candidates, m_members.size());
  return TRUE;
}

// Does not use the base's OnOK, which would check fields and register an event. Here the choice is
// stored in the members, and RunAndOrFlow registers it once the dialog has closed.
void CEventAndOrSet::OnOK() {
  const HandleList checked = CheckedOf(this, 10304, m_candidates);
  if (!CheckConnectMax(checked.size())) return;
  m_and = IsDlgButtonChecked(10305) == BST_CHECKED;
  m_members = checked;
  ApplyToEvent(true);
  EndDialog(IDOK);
}

// --- CEventSeqSet ---

CEventSeqSet::CEventSeqSet(bool breakMode, CWnd* parent) : CEventCommonDlg(9143, breakMode, parent) {
  m_helpTopic = "html\\DBG_DLG_EventSeq.htm";
}

// Rebuilds both list boxes from the vectors. This drops the selection, so the move buttons are
// updated and a caller that needs a selection sets it again.
void CEventSeqSet::FillLists() {
  for (const auto& [id, handles] : {std::pair<int, const HandleList*>{10101, &m_members}, {10104, &m_clear}}) {
    auto* list = static_cast<CListBox*>(GetDlgItem(id));
    if (!list) continue;
    list->ResetContent();
    for (DWORD h : *handles) list->AddString(CaptionOf(h).c_str());
  }
  UpdateMoveButtons();
}

void CEventSeqSet::MoveSelected(int by) {
  auto* list = static_cast<CListBox*>(GetDlgItem(10101));
  if (!list) return;
  const int at = list->GetCurSel();
  const int to = at + by;
  // Covers no selection, the first step moved up and the last moved down; in these cases nothing
  // changes.
  if (at < 0 || to < 0 || to >= static_cast<int>(m_members.size())) return;
  std::swap(m_members[static_cast<std::size_t>(at)], m_members[static_cast<std::size_t>(to)]);
  FillLists();
  list->SetCurSel(to);
  // Selecting from code sends no LBN_SELCHANGE, so the buttons must be refreshed by hand.
  UpdateMoveButtons();
  list->SetFocus();
}

void CEventSeqSet::UpdateMoveButtons() {
  auto* list = static_cast<CListBox*>(GetDlgItem(10101));
  const int at = list ? list->GetCurSel() : -1;
  Enable(10102, at > 0);
  // Without a list, at is -1 and the first test fails, so the null pointer is not used.
  Enable(10103, at >= 0 && at + 1 < list->GetCount());
}

BOOL CEventSeqSet::OnInitDialog() {
  CEventCommonDlg::OnInitDialog();
  CString caption;
  const std::string x = Text(m_breakMode ? 11164 : 11163);
  caption.Format(Text(11166).c_str(), x.c_str(), x.c_str());
  SetDlgItemText(10099, caption);
  FillLists();
  // Taken before the user can change anything: the steps and clear events together form the state
  // that later removals are measured against, and the removed list starts empty.
  InitialSequenceMembers() = m_members;
  InitialSequenceMembers().insert(InitialSequenceMembers().end(), m_clear.begin(), m_clear.end());
  RemovedSequenceMembers().clear();
  // The clear list opens by itself once the dialog shows.
  if (m_openClear) PostMessage(WM_USER + 1);
  return TRUE;
}

LRESULT CEventSeqSet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 1) {
    // Set before the call, because SendMessage returns only after the dialog it opens has been
    // closed.
    m_clearOpened = true;
    SendMessage(WM_COMMAND, MAKEWPARAM(10307, BN_CLICKED), 0);
    return 0;
  }
  return CEventCommonDlg::WindowProc(message, wParam, lParam);
}

BOOL CEventSeqSet::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == 10101 && HIWORD(wParam) == LBN_SELCHANGE) UpdateMoveButtons();
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case 10102:
        MoveSelected(-1);
        return TRUE;
      case 10103:
        MoveSelected(1);
        return TRUE;
      case 10136:
      case 10307: {
        const bool clear = LOWORD(wParam) == 10136;
        // The same dialog edits either list: button 10136 opens it with mode 1 for the clear
        // events, 10307 with mode 0 for the steps. The other list goes along so that its events
        // are not offered here.
        CEventSeqClearSet dialog(clear ? 1 : 0, this);
        dialog.m_edited = clear ? m_clear : m_members;
        dialog.m_other = clear ? m_members : m_clear;
        if (RunModal(dialog) == IDOK) {
          (clear ? m_clear : m_members) = dialog.m_edited;
          FillLists();
        }
        return TRUE;
      }
      case 10350: {
        CEventSeqNameDlg dialog(this);
        dialog.m_name = m_name;
        if (RunModal(dialog) == IDOK) m_name = dialog.m_name;
        return TRUE;
      }
      default:
        break;
    }
  }
  return CEventCommonDlg::OnCommand(wParam, lParam);
}

void CEventSeqSet::OnOK() {
  // The limit is applied to the steps; clear events are not counted. Registration is left to
  // RunSequenceFlow.
  if (!PassesConnectMax(this, m_members.size())) return;
  ApplyToEvent(true);
  EndDialog(IDOK);
}

// --- CEventTriggerSet ---

std::vector<std::string> ActionTriggerNames(bool timer, int action) {
  std::vector<std::string> found;
  if (!Events() || !Manager()) return found;
  const char* word = action == 1 ? "on" : action == 2 ? "off" : action == 3 ? (timer ? "assert" : "pulse") : "assert";
  for (const std::string& name : dbgwin::TakeNameList([](VARIANT v) { return Events()->GetTriggerNameList(v); })) {
    LONG id = -2;
    CComBSTR section("DefaultTrigger"), key(name.c_str());
    Manager()->GetConfigInt(section, key, -2, &id);
    // The default -2 marks a name with no entry in the configuration, and such a name is not
    // offered.
    if (id == -2) continue;
    const std::string lower = Lower(name);
    if (lower.find(timer ? "timer" : "ext") == std::string::npos || lower.find(word) == std::string::npos) continue;
    if (timer && lower.find("tag") != std::string::npos) continue;
    found.push_back(name);
  }
  return found;
}

CEventTriggerSet::CEventTriggerSet(CWnd* parent) : CEventCommonDlg(9144, false, parent) {}

BOOL CEventTriggerSet::OnInitDialog() {
  CEventCommonDlg::OnInitDialog();
  const bool action = m_timerAction != 0 || m_externalAction != 0;
  SetWindowText(Text(action ? 17625 : 17624).c_str());
  m_helpTopic = action ? "html\\DBG_DLG_EventTriggerSelect.htm" : "html\\DBG_DLG_EventTrigger.htm";
  return TRUE;
}

// With neither action set this is the base's list. Otherwise it offers only the triggers matching
// the action, the timer action going before the external one, so the actions must be set before
// the dialog runs.
void CEventTriggerSet::FillTriggerList() {
  if (m_timerAction == 0 && m_externalAction == 0) {
    CEventCommonDlg::FillTriggerList();
    return;
  }
  CComboBox* trigger = Combo(10100);
  if (!trigger) return;
  trigger->ResetContent();
  const std::string ini = IniPath();
  for (const std::string& name :
       ActionTriggerNames(m_timerAction != 0, m_timerAction ? m_timerAction : m_externalAction)) {
    LONG id = -2;
    CComBSTR section("DefaultTrigger"), key(name.c_str());
    // The manager needs no check here: without one ActionTriggerNames returns nothing and the loop
    // does not run.
    Manager()->GetConfigInt(section, key, -2, &id);
    trigger->SetItemData(trigger->AddString(TriggerText(ini, name).c_str()),
                         static_cast<DWORD_PTR>(static_cast<std::uint16_t>(id)));
  }
  trigger->SetCurSel(trigger->GetCount() > 0 ? 0 : -1);
}

// Just records the choice and closes; no event is written or registered. The value is -1 if
// nothing is selected.
void CEventTriggerSet::OnOK() {
  m_chosenTrigger = SelectedTrigger();
  EndDialog(IDOK);
}

// --- CEventSeqClearSet ---

CEventSeqClearSet::CEventSeqClearSet(int mode, CWnd* parent) : CDialog(9134, parent), m_mode(mode) {}

// Mode 1 words the dialog for the clear events and other modes for the steps. Events of the other
// list are left out of the candidates.
BOOL CEventSeqClearSet::OnInitDialog() {
  CDialog::OnInitDialog();
  const bool clear = m_mode == 1;
  SetWindowText(Text(clear ? 11301 : 11300).c_str());
  SetDlgItemText(10310, Text(clear ? 11303 : 11302).c_str());
  SetDlgItemText(10309, Text(clear ? 11305 : 11304).c_str());
  m_candidates = ConnectionCandidates(m_edited, m_other);
  FillCheckList(this, 10118, m_candidates, m_edited.size());
  return TRUE;
}

// Takes over the checked events and works out the removed ones afresh, so an event that was put
// back leaves the list. Initial {3, 5, 7}, edited {3} and other {7} leave 5 as removed.
void CEventSeqClearSet::OnOK() {
  m_edited = CheckedOf(this, 10118, m_candidates);
  RemovedSequenceMembers().clear();
  for (DWORD h : InitialSequenceMembers())
    if (std::find(m_edited.begin(), m_edited.end(), h) == m_edited.end() &&
        std::find(m_other.begin(), m_other.end(), h) == m_other.end())
      RemovedSequenceMembers().push_back(h);
  CDialog::OnOK();
}

LRESULT CEventSeqClearSet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (AnswerHelp(message, m_mode == 1 ? "html\\DBG_DLG_EventSeqClr.htm" : "html\\DBG_DLG_EventSeqAdd.htm")) return TRUE;
  return CDialog::WindowProc(message, wParam, lParam);
}

// --- CEventSeqNameDlg ---

LRESULT CEventSeqNameDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (AnswerHelp(message, "html\\DBG_DLG_EventSeqName.htm")) return TRUE;
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CEventSeqNameDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(10349, m_name.c_str());
  return TRUE;
}

// The name is taken over on OK alone; after Cancel m_name still holds the old one.
void CEventSeqNameDlg::OnOK() {
  CString text;
  GetDlgItemText(10349, text);
  m_name = static_cast<const char*>(text);
  CDialog::OnOK();
}

// --- the flows ---

void RunAndOrFlow(CWnd* parent, DWORD handle, HandleList members, SHORT trigger, bool breakMode, bool initialAnd) {
  // Bit 0x10 of Connect makes the dialog run in break mode whatever the caller asked for.
  if (EventCapability("Connect") & 0x10) breakMode = true;
  CEventAndOrSet dialog(breakMode, parent);
  dialog.m_handle = handle;
  dialog.m_members = std::move(members);
  dialog.m_and = initialAnd;
  zc::ComPtr<pilothub::IEventInfo> info;
  if (RunModal(dialog) != IDOK || !Events()) return;
  // The connection type is 0 for AND and 1 for OR; RunSequenceFlow passes 2.
  const SHORT type = dialog.m_and ? 0 : 1;
  // A negative m_chosenTrigger means the dialog recorded no trigger, and the caller's trigger is
  // used.
  const SHORT chosen = dialog.m_chosenTrigger >= 0 ? dialog.m_chosenTrigger : trigger;
  if (dialog.m_members.empty()) return;
  VARIANT list = HandleArray(dialog.m_members);
  if (list.vt == VT_EMPTY) return;
  if (handle != 0) {
    RegisterWithRetry(parent, chosen,
                      [&] { return Events()->SetEventConnection(handle, list, type, chosen, nullptr); });
  } else if (ConfirmEventChange(dialog.m_members, type)) {
    RegisterWithRetry(parent, chosen, [&] { return Events()->CreateEventConnection(list, type, chosen, nullptr); });
  }
  // The array must live until here, since RegisterWithRetry may pass it to the service a second
  // time.
  VariantClear(&list);
}

// Runs the sequence dialog and registers the steps with their clear events and name. An empty list
// of steps ends the flow without a change, and both lists must be confirmed before anything is
// registered.
void RunSequenceFlow(CWnd* parent, DWORD handle, HandleList members, HandleList clear, SHORT trigger, bool openClear,
                     bool breakMode, const std::string& name) {
  CEventSeqSet dialog(breakMode, parent);
  dialog.m_handle = handle;
  dialog.m_members = std::move(members);
  dialog.m_clear = std::move(clear);
  dialog.m_openClear = openClear;
  dialog.m_name = name;
  if (RunModal(dialog) != IDOK || !Events() || dialog.m_members.empty()) return;
  const SHORT chosen = dialog.m_chosenTrigger >= 0 ? dialog.m_chosenTrigger : trigger;
  if (!ConfirmEventChange(dialog.m_members, 2)) return;
  if (!dialog.m_clear.empty() && !ConfirmEventChange(dialog.m_clear, 2)) return;
  VARIANT steps = HandleArray(dialog.m_members), clears = HandleArray(dialog.m_clear);
  CComBSTR text(dialog.m_name.c_str());
  // Clear events need calls of their own; without them the general connection calls serve with
  // type 2. In both cases the handle decides between changing and creating.
  RegisterWithRetry(parent, chosen, [&] {
    if (!dialog.m_clear.empty())
      return handle ? Events()->ModifySequenceWithClear(handle, steps, chosen, clears, text)
                    : Events()->CreateSequenceWithClear(steps, chosen, clears, text);
    return handle ? Events()->SetEventConnection(handle, steps, 2, chosen, text)
                  : Events()->CreateEventConnection(steps, 2, chosen, text);
  });
  VariantClear(&steps);
  VariantClear(&clears);
}

}  // namespace stopview
