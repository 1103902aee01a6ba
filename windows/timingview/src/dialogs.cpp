/*
 * Runs the dialogs for entering a measured section, setting up a distribution, warning about it,
 * and choosing the time unit and timer rows. Starting values come from public members, which
 * OnInitDialog puts into the controls and OnOK reads back. Changes go to the debugger server
 * through the performance command object in the shared add-in state. When the server refuses a
 * section or a distribution, the error is shown and the dialog stays open; the properties dialog
 * closes after showing it.
 */
#include "dialogs.h"

#include <cstdio>
#include <cstdlib>

#include "addin.h"
#include "addin/addin.h"
#include "mfc/msgmap.h"
#include "mfc/resscope.h"
#include "oleaut/bstr.h"
#include "oleaut/invoke.h"
#include "omflinks.h"
#include "ui/controls.h"
#include "ui/messages.h"
#include "ui/msgbox.h"
#include "ui/window.h"

namespace timingview {

namespace {

// Some values must keep their order: CheckRadioButton and the message maps use ranges of ids. The
// range from kEndEdit to kStartEdit also takes in 10003, and k100nsRadio to kLapCheck must stay
// contiguous.
enum : UINT {
  kFunctionRadio = 10277,
  kRangeRadio = 10278,
  kFunctionBox = 10279,
  kSubModuleCheck = 10280,
  kStartEdit = 10004,
  kEndEdit = 10002,
  kSamplingEdit = 10281,
  kLowerEdit = 10282,
  kUpperEdit = 10283,
  kBarRadio = 10284,
  kListRadio = 10285,
  kTitleText = 10286,
  kWarningIcon = 10181,
  kWarningText = 10182,
  kWarningCheck = 10183,
  k100nsRadio = 10297,
  k1usRadio = 10298,
  kCpuCheck = 10299,
  kLapCheck = 10300,
  kTimerButton = 10301,
};

constexpr UINT kCheckBoundMessage = WM_APP + 0x41;

std::string ItemText(CWnd* dialog, UINT id) {
  CString text;
  dialog->GetDlgItemText(static_cast<int>(id), text);
  return static_cast<LPCSTR>(text);
}

// Reaches another add-in's service through the host by name and calls it late-bound; without a
// host or that service, nothing happens.
void OpenTimerDialog() {
  zc::ComPtr<IDispatch> events;
  CComBSTR name("TriggerView.Service");
  if (!Addin().app || FAILED(Addin().app->get_Object(name, events.GetAddressOf())) || !events) return;
  EXCEPINFO excep{};
  const HRESULT hr = zo::Invoke(events.Get(), "OpenWindowForTimer", DISPATCH_METHOD, {}, nullptr, &excep);
  // Only DISP_E_EXCEPTION fills the exception record. Its scode may be 0 when the callee gave
  // another error code, so E_FAIL stands in.
  if (hr == DISP_E_EXCEPTION) ShowError(excep.scode ? excep.scode : E_FAIL);
  // The record's strings belong to the caller and are freed whatever the result was.
  zo::ClearExcepInfo(&excep);
}

// Prefers the manager's own notation and falls back to plain hexadecimal when it gives no text.
// The unsigned cast makes -1 come out as 0xFFFFFFFF.
std::string FormatAddressText(LONG value) {
  zc::ComPtr<pilothub::IManager> manager = Manager();
  BSTR text = nullptr;
  std::string out;
  if (manager && SUCCEEDED(manager->FormatAddress(value, &text)) && text) out = zo::AnsiFromBstr(text);
  SysFreeString(text);
  if (out.empty()) {
    char fallback[16];
    std::snprintf(fallback, sizeof fallback, "0x%lX", static_cast<unsigned long>(static_cast<ULONG>(value)));
    out = fallback;
  }
  return out;
}

}  // namespace

// Accepts signed and unsigned 32-bit values, so 0xFFFFFFFF is stored as -1. Empty text, trailing
// characters and values out of range fail and leave value unchanged.
bool ReadNumber(const std::string& text, LONG& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  // Base 0 selects the C prefixes: "0x10" is 16 and "010" is 8. On overflow strtoll returns its
  // limit, which the range test then rejects.
  const long long v = std::strtoll(text.c_str(), &end, 0);
  if (!end || *end != '\0' || v < -2147483648LL || v > 0xFFFFFFFFLL) return false;
  value = static_cast<LONG>(v);
  return true;
}

// --- CPerformanceEntry ---

BEGIN_MESSAGE_MAP(CPerformanceEntry, dbgwin::CAddinDialog)
ON_BN_CLICKED(kFunctionRadio, OnKind)
ON_BN_CLICKED(kRangeRadio, OnKind)
ON_CBN_EDITCHANGE(kFunctionBox, OnFunctionChange)
ON_CBN_SELCHANGE(kFunctionBox, OnFunctionSelect)
ON_CONTROL_RANGE(EN_KILLFOCUS, kEndEdit, kStartEdit, OnEditKillFocus)
ON_CONTROL_RANGE(EN_SETFOCUS, kEndEdit, kStartEdit, OnEditSetFocus)
ON_MESSAGE(kCheckBoundMessage, OnCheckBound)
END_MESSAGE_MAP()

CPerformanceEntry::CPerformanceEntry(CWnd* parent) : CAddinDialog(IDD, parent, "html\\DBG_DLG_PfmArea.htm") {}

BOOL CPerformanceEntry::OnInitDialog() {
  CDialog::OnInitDialog();
  bool valid = true;
  HWND box = ::GetDlgItem(GetSafeHwnd(), static_cast<int>(kFunctionBox));
  for (const std::string& name : GlobalFunctionNames(valid)) {
    // When the box has no more space, filling stops and the names already added stay.
    if (::SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str())) == CB_ERRSPACE) {
      ::MessageBoxA(GetSafeHwnd(), "Overflow number of function!", nullptr, MB_OK | MB_ICONEXCLAMATION);
      break;
    }
  }
  CheckRadioButton(kFunctionRadio, kRangeRadio, kind == 0 ? kFunctionRadio : kRangeRadio);
  CheckDlgButton(kSubModuleCheck, subModule ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemText(kFunctionBox, functionText.c_str());
  SetDlgItemText(kStartEdit, startExpr.c_str());
  SetDlgItemText(kEndEdit, endExpr.c_str());
  // This reads the radio buttons, so they must be set first.
  EnableByKind();
  // For a function, its address range replaces the start and end texts set above, provided the
  // function is found.
  if (kind == 0) FillAddresses(functionText);
  return TRUE;
}

void CPerformanceEntry::EnableByKind() {
  const bool function = IsDlgButtonChecked(kFunctionRadio) == BST_CHECKED;
  if (CWnd* w = GetDlgItem(kFunctionBox)) w->EnableWindow(function);
  if (CWnd* w = GetDlgItem(kStartEdit)) w->EnableWindow(!function);
  if (CWnd* w = GetDlgItem(kEndEdit)) w->EnableWindow(!function);
}

void CPerformanceEntry::OnKind() { EnableByKind(); }

// Text that names no function leaves both edits as they are, which matters because this runs on
// each change while a name is being typed.
void CPerformanceEntry::FillAddresses(const std::string& text) {
  LONG start = 0, end = 0;
  if (!FunctionRange(text, start, end)) return;
  SetDlgItemText(kStartEdit, FormatAddressText(start).c_str());
  SetDlgItemText(kEndEdit, FormatAddressText(end).c_str());
}

void CPerformanceEntry::OnFunctionChange() { FillAddresses(ItemText(this, kFunctionBox)); }

// At this notification the box's edit field still holds the old text, so the new choice is read
// from the list itself.
void CPerformanceEntry::OnFunctionSelect() {
  HWND box = ::GetDlgItem(GetSafeHwnd(), static_cast<int>(kFunctionBox));
  const LRESULT index = ::SendMessageA(box, CB_GETCURSEL, 0, 0);
  if (index < 0) return;
  char text[512] = {};
  ::SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  FillAddresses(text);
}

// An empty edit counts as valid and leaves value alone; OnOK has its own test for empty bounds.
bool CPerformanceEntry::Evaluate(UINT edit, LONG& value) {
  const std::string text = ItemText(this, edit);
  if (text.empty()) return true;
  if (!EvaluateAddress(text, value)) return false;
  // As an unsigned number, -1 is the highest address, so an untouched maximum excludes nothing.
  LONG maximum = -1;
  zc::ComPtr<pilothub::IManager> manager = Manager();
  // Addresses from 0x80000000 up are negative as LONG, so only an unsigned comparison orders them
  // correctly. By now value has been set, even if the limit rejects it.
  if (manager && SUCCEEDED(manager->GetMaxAddress(&maximum)) && static_cast<ULONG>(value) > static_cast<ULONG>(maximum))
    return false;
  return true;
}

// The bound is checked once the focus has arrived where it goes.
void CPerformanceEntry::OnEditKillFocus(UINT id) {
  // An edit still waiting to get the focus back is not checked again. The id test is needed
  // because the mapped range is wider than the two edits.
  if ((id == kStartEdit || id == kEndEdit) && pendingFocus_ != id) PostMessage(kCheckBoundMessage, id, 0);
}

LRESULT CPerformanceEntry::OnCheckBound(WPARAM wParam, LPARAM) {
  const UINT id = static_cast<UINT>(wParam);
  // As the message was posted, the focus has settled by now. Moving to Cancel skips the check, so
  // a bad address cannot stop the user from leaving.
  HWND next = ::GetFocus();
  if ((next && ::GetDlgCtrlID(next) == IDCANCEL) || pendingFocus_ == id) return 0;
  const bool start = id == kStartEdit;
  // The references select the members of the edit being checked, so one path serves both bounds.
  LONG& value = start ? startValue : endValue;
  bool& ok = start ? startOk : endOk;
  ok = Evaluate(id, value);
  if (!ok) {
    // Set before the focus request is posted and cleared by OnEditSetFocus; until then, checks of
    // this edit are dropped.
    pendingFocus_ = id;
    // With TRUE as its last argument this message takes a window handle, and unlike a bare
    // SetFocus it lets the dialog manager update the default button as well.
    PostMessage(WM_NEXTDLGCTL,
                reinterpret_cast<WPARAM>(static_cast<std::uintptr_t>(
                    static_cast<std::uint32_t>(::GetDlgItem(GetSafeHwnd(), static_cast<int>(id))))),
                TRUE);
    return 0;
  }
  // The other bound is checked again once this one holds.
  const UINT other = start ? kEndEdit : kStartEdit;
  bool& otherOk = start ? endOk : startOk;
  // Only a bound that has not passed and is not empty is evaluated again, and a second failure
  // does not move the focus.
  if (!otherOk && !ItemText(this, other).empty()) otherOk = Evaluate(other, start ? endValue : startValue);
  return 0;
}

void CPerformanceEntry::OnEditSetFocus(UINT id) {
  if (pendingFocus_ == id) pendingFocus_ = 0;
  // Selecting the whole text lets typing replace a rejected expression.
  if (HWND edit = ::GetDlgItem(GetSafeHwnd(), static_cast<int>(id))) ::SendMessageA(edit, EM_SETSEL, 0, -1);
}

void CPerformanceEntry::OnOK() {
  // The members take over the controls' contents before the checks, so they change even when a
  // check keeps the dialog open.
  kind = IsDlgButtonChecked(kFunctionRadio) == BST_CHECKED ? 0 : 1;
  subModule = IsDlgButtonChecked(kSubModuleCheck) == BST_CHECKED;
  functionText = ItemText(this, kFunctionBox);
  startExpr = ItemText(this, kStartEdit);
  endExpr = ItemText(this, kEndEdit);
  HRESULT hr = S_OK;
  zc::ComPtr<pilothub::IPerformanceInfo> info = NewDescription(&hr);
  if (!info) return;
  if (kind == 1) {
    // Evaluate would let an empty bound pass, so it is caught here.
    if (startExpr.empty() || endExpr.empty()) {
      ::MessageBoxA(GetSafeHwnd(), "illegal address expression.", nullptr, MB_OK | MB_ICONEXCLAMATION);
      if (CWnd* w = GetDlgItem(endExpr.empty() ? kEndEdit : kStartEdit)) w->SetFocus();
      return;
    }
    startOk = Evaluate(kStartEdit, startValue);
    // The end is evaluated only once the start holds, so the focus goes to the first bound that
    // failed.
    endOk = startOk && Evaluate(kEndEdit, endValue);
    if (!startOk || !endOk) {
      if (CWnd* w = GetDlgItem(startOk ? kEndEdit : kStartEdit)) w->SetFocus();
      return;
    }
    info->put_AreaType(0);
    // The expressions themselves are handed over, not the evaluated numbers; the evaluation above
    // serves as a check.
    info->put_StartAddressText(CComBSTR(startExpr.c_str()));
    info->put_EndAddressText(CComBSTR(endExpr.c_str()));
  } else {
    if (functionText.empty()) return;
    info->put_AreaType(1);
    // "main:sub" is split into module "main" and function "sub", and the module is replaced by its
    // source file. A module that cannot be found ends the attempt with the dialog still open.
    const std::size_t colon = functionText.find(':');
    if (colon != std::string::npos) {
      std::string file;
      if (!ModuleSourceFile(functionText.substr(0, colon), file)) return;
      info->put_FileName(CComBSTR(file.c_str()));
      info->put_FunctionName(CComBSTR(functionText.substr(colon + 1).c_str()));
    } else {
      info->put_FunctionName(CComBSTR(functionText.c_str()));
    }
  }
  info->put_SubModule(subModule ? 1 : 0);
  pilothub::IPerformanceCommand* command = Addin().performance;
  if (!command) return;
  // hasHandle decides between changing the existing section and adding a new one.
  hr = hasHandle ? command->ModifyMeasureItem(handle, info.Get()) : command->AddMeasureItem(info.Get());
  if (FAILED(hr)) {
    ShowError(hr);
    return;
  }
  EndDialog(IDOK);
}

// --- CDispersionWarning ---

CDispersionWarning::CDispersionWarning(CWnd* parent) : CAddinDialog(IDD, parent) {}

BOOL CDispersionWarning::OnInitDialog() {
  CDialog::OnInitDialog();
  if (HWND icon = ::GetDlgItem(GetSafeHwnd(), static_cast<int>(kWarningIcon)))
    ::SendMessageA(icon, STM_SETICON, static_cast<WPARAM>(LoadIconA(HINSTANCE(), IDI_EXCLAMATION).v), 0);
  // The control's own text is the format for the sampling value; a text without %d is replaced by
  // the bare number.
  const std::string format = ItemText(this, kWarningText);
  char text[512];
  std::snprintf(text, sizeof text, format.find("%d") != std::string::npos ? format.c_str() : "%d",
                static_cast<int>(samplingValue));
  SetDlgItemText(kWarningText, text);
  return TRUE;
}

void CDispersionWarning::OnOK() {
  // Read only on OK, so cancelling leaves the flag as the caller set it.
  doNotShowAgain = IsDlgButtonChecked(kWarningCheck) == BST_CHECKED;
  EndDialog(IDOK);
}

// --- CPerformanceRandomEntry ---

BEGIN_MESSAGE_MAP(CPerformanceRandomEntry, dbgwin::CAddinDialog)
END_MESSAGE_MAP()

CPerformanceRandomEntry::CPerformanceRandomEntry(CWnd* parent)
    : CAddinDialog(IDD, parent, "html\\DBG_DLG_PfmBaratuki.htm") {}

BOOL CPerformanceRandomEntry::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(kTitleText, title.c_str());
  if (samplingValue) SetDlgItemText(kSamplingEdit, std::to_string(samplingValue).c_str());
  // Zero in both bounds means none were set. A range of 0 to 100 is still shown, because one
  // non-zero bound is enough.
  if (lower || upper) {
    SetDlgItemText(kLowerEdit, std::to_string(lower).c_str());
    SetDlgItemText(kUpperEdit, std::to_string(upper).c_str());
  }
  CheckRadioButton(kBarRadio, kListRadio, chartKind == 0 ? kBarRadio : kListRadio);
  return TRUE;
}

void CPerformanceRandomEntry::OnOK() {
  // The bounds are held as LONG but compared as unsigned further down, so a range from 0x7FFFFFFF
  // to 0x80000000 is accepted although its upper bound is negative here.
  LONG n = 0, low = 0, high = 0;
  if (!ReadNumber(ItemText(this, kSamplingEdit), n) || !ReadNumber(ItemText(this, kLowerEdit), low) ||
      !ReadNumber(ItemText(this, kUpperEdit), high) || n == 0)
    return;
  // Classes need a lower bound below the upper one: (upper - lower) / 8
  // is their width.
  if (static_cast<ULONG>(low) >= static_cast<ULONG>(high)) {
    ::MessageBoxA(GetSafeHwnd(), zaddin::LoadAddinString(11354).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* w = GetDlgItem(kUpperEdit)) w->SetFocus();
    return;
  }
  // From here the members hold the new values, even if the warning is declined or the server
  // refuses.
  samplingValue = n;
  lower = low;
  upper = high;
  chartKind = IsDlgButtonChecked(kListRadio) == BST_CHECKED ? 1 : 0;
  // Declining the warning cancels the whole set-up before anything is started. The flag is left
  // for the caller, which can pass it in again to skip the question.
  if (!warningAcknowledged) {
    CDispersionWarning warning(this);
    warning.samplingValue = n;
    if (warning.DoModal() != IDOK) {
      ::MessageBoxA(GetSafeHwnd(), zaddin::LoadAddinString(11353).c_str(), nullptr, MB_OK | MB_ICONSTOP);
      EndDialog(IDCANCEL);
      return;
    }
    warningAcknowledged = warning.doNotShowAgain;
  }
  pilothub::IPerformanceCommand* command = Addin().performance;
  const HRESULT hr = command ? command->StartDistribution(handle, n, low, high) : E_FAIL;
  if (FAILED(hr)) {
    ShowError(hr);
    return;
  }
  // Another success code, such as S_FALSE, also closes the dialog but leaves setupOk false.
  setupOk = hr == S_OK;
  EndDialog(IDOK);
}

// --- CPerformanceProperty ---

BEGIN_MESSAGE_MAP(CPerformanceProperty, dbgwin::CAddinDialog)
ON_CONTROL_RANGE(BN_CLICKED, k100nsRadio, kLapCheck, OnModifiedRange)
ON_BN_CLICKED(kTimerButton, OnTimer)
END_MESSAGE_MAP()

CPerformanceProperty::CPerformanceProperty(CWnd* parent) : CAddinDialog(IDD, parent, "html\\DBG_DLG_PfmProp.htm") {}

BOOL CPerformanceProperty::OnInitDialog() {
  CDialog::OnInitDialog();
  // Without a command object the mode stays 1, which selects the microsecond button.
  SHORT mode = 1;
  if (Addin().performance) Addin().performance->GetMeasureMode(&mode);
  // Any mode other than 0 counts as 1. The second copy is what OnOK compares with to see whether
  // the unit changed.
  unit = shownUnit_ = mode == 0 ? 0 : 1;
  CheckRadioButton(k100nsRadio, k1usRadio, unit == 0 ? k100nsRadio : k1usRadio);
  CheckDlgButton(kCpuCheck, showCpuRunTime ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kLapCheck, showEventLapTime ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

// Setting the buttons from code sends no click, so the flag records only what the user does.
void CPerformanceProperty::OnModifiedRange(UINT) { modified_ = true; }

void CPerformanceProperty::OnTimer() { OpenTimerDialog(); }

void CPerformanceProperty::OnOK() {
  if (modified_) {
    unit = IsDlgButtonChecked(k100nsRadio) == BST_CHECKED ? 0 : 1;
    showCpuRunTime = IsDlgButtonChecked(kCpuCheck) == BST_CHECKED;
    showEventLapTime = IsDlgButtonChecked(kLapCheck) == BST_CHECKED;
    // The question and the server call are needed only for a different unit. Refusing returns to
    // the open dialog, with the members already holding the new choices.
    if (unit != shownUnit_) {
      if (::MessageBoxA(GetSafeHwnd(), zaddin::LoadAddinString(11050).c_str(), nullptr,
                        MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
      const HRESULT hr = Addin().performance ? Addin().performance->SetMeasureMode(static_cast<SHORT>(unit)) : E_FAIL;
      if (FAILED(hr)) ShowError(hr);
    }
  }
  EndDialog(IDOK);
}

}  // namespace timingview
