#include "conn/intpage.h"

#include <cstdio>

#include "conn/pagehelp.h"
#include "mfc/ddx.h"
#include "win/text.h"

namespace runctl::conn {

namespace {

constexpr UINT IDS_IFF_VALUE = 17342;
constexpr int kLevelRows[] = {IDC_INT_BREAK,     IDC_INT_LEVELLABEL, IDC_INT_LEVEL,
                              IDC_INT_LEVELSPIN, IDC_INT_IFF,        IDC_INT_LEVELNOTE};
constexpr int kLevelFields[] = {IDC_INT_LEVELLABEL, IDC_INT_LEVEL, IDC_INT_LEVELSPIN, IDC_INT_IFF};

bool askBeforeDisabling = true;

void HideAndDisable(HWND dialog, int id) {
  if (HWND control = ::GetDlgItem(dialog, id)) {
    ::EnableWindow(control, FALSE);
    ::ShowWindow(control, SW_HIDE);
  }
}

}  // namespace

bool AskBeforeDisablingBreakpoints() { return askBeforeDisabling; }
void ResetBreakpointQuestion() { askBeforeDisabling = true; }

bool HasActiveEvents(PagePartners& partners) {
  std::vector<ULONG> handles;
  if (FAILED(partners.GetEventList(handles))) return false;
  for (ULONG handle : handles)
    if (handle != 0 && partners.IsEventEnabled(handle) == S_OK) return true;
  return false;
}

void DisableActiveEvents(ConnHost& host, PagePartners& partners) {
  partners.LoadEventProfile();
  std::vector<ULONG> handles;
  if (FAILED(partners.GetEventList(handles))) return;
  bool disabled = false;
  for (ULONG handle : handles)
    if (handle != 0 && partners.IsEventEnabled(handle) == S_OK) {
      partners.EnableEvents(handle, 0);
      disabled = true;
    }
  if (disabled) host.ShowErrorMessage(kMsgEventsDisabled, "");
  partners.SaveEventProfile();
}

bool AreBreakpointsBlockedByReset(ConnHost& host, PagePartners& partners) {
  if (partners.IsNotConnected()) {
    if (!zw::EqualNoCase(host.GetProfileString("", "Connection", "TargetType", ""), "OCD(Vorn/H1)")) return false;
    return host.GetProfileInt("", "Execution", "TargetResetDisable", -1) == 0;
  }
  SHORT calder = 0;
  if (FAILED(partners.IsCalderDevice(calder)) || calder == 0) return false;
  LONG disable = -1;
  if (FAILED(partners.GetTargetResetDisable(disable)) || disable != 0) return false;
  SHORT control = 0;
  return SUCCEEDED(partners.GetResetControl(control)) && (control & 2) != 0;
}

CBreakpointAllDisableConfirmDialog::CBreakpointAllDisableConfirmDialog(ConnHost& host, CWnd* parent)
    : CDialog(9264, parent), host_(host) {}

void CBreakpointAllDisableConfirmDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_BPCONFIRM_NOASK, m_noAsk);
}

BOOL CBreakpointAllDisableConfirmDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SendDlgItemMessageA(m_hWnd, IDC_BPCONFIRM_ICON, STM_SETICON,
                      static_cast<WPARAM>(LoadIconA(HINSTANCE(), IDI_EXCLAMATION).v), 0);
  return TRUE;
}

BOOL CBreakpointAllDisableConfirmDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (AnswersHelpButton(wParam, host_, "html\\DBG_DLG_ConnectionDisableAllBreak.htm")) return TRUE;
  return CDialog::OnCommand(wParam, lParam);
}

CSelectInterrupt::CSelectInterrupt(ConnHost& host, PagePartners& partners, const std::string& profile)
    : CConnectionPage(host, profile, 9113, "html\\DBG_WIZ_ConnectionInterrupt.htm"), partners_(partners) {}

void CSelectInterrupt::DoDataExchange(CDataExchange* pDX) {
  CConnectionPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_INT_INTERRUPT, m_interruptOff);
  DDX_Check(pDX, IDC_INT_STEPINTERRUPT, m_stepInterruptOff);
  DDX_Check(pDX, IDC_INT_BREAK, m_break);
  DDX_Text(pDX, IDC_INT_LEVEL, m_level);
  DDV_MinMaxInt(pDX, m_level, 0, m_levelMaximum);
  DDX_Check(pDX, IDC_INT_RESETDISABLE, m_resetDisable);
  DDX_Check(pDX, IDC_INT_POWERONRESET, m_poweronReset);
  DDX_Check(pDX, IDC_INT_PERIPHERAL, m_peripheral);
}

void CSelectInterrupt::InitPage() {
  const bool live = IsLive();
  const std::string& profile = Profile();
  LONG value = 0;
  if (live) {
    levelSettable_ = SUCCEEDED(partners_.GetEnableSetInterruptLevel(value)) && value != 0;
  } else {
    levelSettable_ = host_.GetProfileInt(profile, "Interrupt", "EnableSetInterruptLevel", 0) != 0;
  }
  if (!levelSettable_)
    for (int id : kLevelRows) HideAndDisable(m_hWnd, id);

  LONG interrupt = 0, step = 0;
  if (live) {
    if (FAILED(partners_.GetInterrupt(interrupt))) interrupt = 0;
    if (FAILED(partners_.GetStepInterrupt(step))) step = 0;
  } else {
    interrupt = host_.GetProfileInt(profile, "Interrupt", "Interrupt", 0);
    step = host_.GetProfileInt(profile, "Interrupt", "StepInterrupt", 0);
  }
  m_interruptOff = interrupt == 0;
  m_stepInterruptOff = step == 0;

  if (levelSettable_) {
    LONG on = 0;
    SHORT level = 0;
    if (live) {
      const HRESULT hr = partners_.GetInterruptBreak(on, level);
      if (FAILED(hr)) {
        ShowCommandFailure(host_, hr);
        on = 0;
        level = 0;
      }
    } else {
      on = host_.GetProfileInt(profile, "Interrupt", "InterruptBreak", 0);
      level = static_cast<SHORT>(host_.GetProfileInt(profile, "Interrupt", "InterruptLevel", 0));
    }
    m_break = on != 0;
    m_level = level;
    if (live) {
      ULONG iff = 0;
      LONG bits = 0;
      if (SUCCEEDED(partners_.GetRegisterValue("IFF", iff)) && SUCCEEDED(partners_.GetRegisterWidth("IFF", bits))) {
        m_levelMaximum = static_cast<int>((1ULL << (static_cast<ULONG>(bits) % 32)) - 1);
        char text[160];
        std::snprintf(text, sizeof text, ResourceText(IDS_IFF_VALUE).c_str(), static_cast<unsigned>(iff));
        SetDlgItemTextA(m_hWnd, IDC_INT_IFF, text);
      }
    } else if (CWnd* label = GetDlgItem(IDC_INT_IFF)) {
      label->EnableWindow(FALSE);
    }
  }

  LONG reset = -1;
  if (!live || FAILED(partners_.GetTargetResetDisable(reset))) {
    if (live)
      reset = -1;
    else
      reset = host_.GetProfileInt(profile, "Execution", "TargetResetDisable", -1);
  }
  if (reset == -1) HideAndDisable(m_hWnd, IDC_INT_RESETDISABLE);
  m_resetDisable = reset == 1;

  const struct {
    KavelSetting which;
    const char* key;
    int control;
    BOOL* field;
  } kavel[] = {{KavelSetting::PoweronReset, "PoweronReset", IDC_INT_POWERONRESET, &m_poweronReset},
               {KavelSetting::PeripheralCircuits, "PeripheralCircuits", IDC_INT_PERIPHERAL, &m_peripheral}};
  for (const auto& k : kavel) {
    SHORT setting = -1;
    if (live) {
      if (FAILED(partners_.GetKavelSetting(k.which, setting))) setting = -1;
    } else {
      setting = static_cast<SHORT>(host_.GetProfileInt(profile, "SettingsKavel", k.key, -1));
    }
    if (setting == -1) HideAndDisable(m_hWnd, k.control);
    *k.field = setting == 1;
  }

  UpdateData(FALSE);
  if (!levelSettable_) PlaceInterruptControls();
  EnableInterruptFields();

  LONG allowed = 1;
  if (live) {
    if (FAILED(partners_.GetEnableSetInterrupt(allowed))) allowed = 1;
  } else {
    allowed = host_.GetProfileInt(profile, "Interrupt", "EnableSetInterrupt", 1);
  }
  if (allowed == 0)
    for (int id : {IDC_INT_INTERRUPT, IDC_INT_STEPINTERRUPT})
      if (CWnd* box = GetDlgItem(id)) box->EnableWindow(FALSE);

  if (live && !host_.TargetStopped())
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      ::EnableWindow(child, FALSE);
  UpdateData(FALSE);
}

void CSelectInterrupt::PlaceInterruptControls() {
  const RECT first = ChildClientRect(m_hWnd, ::GetDlgItem(m_hWnd, IDC_INT_INTERRUPT));
  const RECT step = ChildClientRect(m_hWnd, ::GetDlgItem(m_hWnd, IDC_INT_STEPINTERRUPT));
  const int gap = step.top - first.bottom + 1;
  int top = step.bottom + gap;
  for (int id : {IDC_INT_RESETDISABLE, IDC_INT_POWERONRESET, IDC_INT_PERIPHERAL}) {
    const HWND control = ::GetDlgItem(m_hWnd, id);
    if (!control || !::IsWindowEnabled(control)) continue;
    const RECT rect = ChildClientRect(m_hWnd, control);
    ::SetWindowPos(control, nullptr, step.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(control, nullptr, TRUE);
    top += rect.bottom - rect.top + gap;
  }
}

void CSelectInterrupt::EnableInterruptFields() {
  if (!levelSettable_) return;
  const bool on = ::IsDlgButtonChecked(m_hWnd, IDC_INT_BREAK) == BST_CHECKED;
  for (int id : kLevelFields)
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on);
}

// Interrupts off always implies interrupts off while stepping.  The two
// boxes are read on their own: the level's range check plays no part here.
void CSelectInterrupt::OnInterruptClicked() {
  SetModified(TRUE);
  m_interruptOff = ::IsDlgButtonChecked(m_hWnd, IDC_INT_INTERRUPT) == BST_CHECKED;
  m_stepInterruptOff = ::IsDlgButtonChecked(m_hWnd, IDC_INT_STEPINTERRUPT) == BST_CHECKED;
  if (m_interruptOff && !m_stepInterruptOff) {
    m_stepInterruptOff = TRUE;
    ::CheckDlgButton(m_hWnd, IDC_INT_STEPINTERRUPT, BST_CHECKED);
    host_.ShowErrorMessage(PageMessage(kMsgStepInterruptOff), "");
  }
}

void CSelectInterrupt::OnStepInterruptClicked() {
  SetModified(TRUE);
  m_interruptOff = ::IsDlgButtonChecked(m_hWnd, IDC_INT_INTERRUPT) == BST_CHECKED;
  m_stepInterruptOff = ::IsDlgButtonChecked(m_hWnd, IDC_INT_STEPINTERRUPT) == BST_CHECKED;
  if (!m_stepInterruptOff && m_interruptOff) {
    m_interruptOff = FALSE;
    ::CheckDlgButton(m_hWnd, IDC_INT_INTERRUPT, BST_UNCHECKED);
    host_.ShowErrorMessage(PageMessage(kMsgInterruptOn), "");
  }
}

void CSelectInterrupt::OnLevelSpin(int delta) {
  SetModified(TRUE);
  // The level's own text, so that a typed value out of range gives way to
  // the spin rather than to the range message.
  char text[32] = {};
  GetDlgItemTextA(m_hWnd, IDC_INT_LEVEL, text, sizeof text);
  LONG level = ParseCNumberLoose(text) - delta;
  if (level < 0) level = 0;
  if (level > m_levelMaximum) level = m_levelMaximum;
  m_level = static_cast<int>(level);
  ::SetDlgItemInt(m_hWnd, IDC_INT_LEVEL, static_cast<UINT>(m_level), FALSE);
}

bool CSelectInterrupt::ApplyKavel(KavelSetting which, const char* key, BOOL flag, int control) {
  if (!Visible(control)) return true;
  if (SUCCEEDED(WriteKavelSetting(host_, partners_, IsLive(), Profile(), which, key, flag != FALSE))) return true;
  ShowPageInSheet(*this);
  return false;
}

bool CSelectInterrupt::ApplyResetDisable() {
  const bool disable = m_resetDisable != FALSE;
  bool dropBreakpoints = false;
  if (!disable && HasActiveEvents(partners_)) {
    SHORT control = 0;
    dropBreakpoints = SUCCEEDED(partners_.GetResetControl(control)) && (control & 2) != 0;
  }
  if (dropBreakpoints && askBeforeDisabling) {
    CBreakpointAllDisableConfirmDialog dialog(host_, this);
    if (dialog.DoModal() != IDOK) {
      m_resetDisable = TRUE;
      ::CheckDlgButton(m_hWnd, IDC_INT_RESETDISABLE, BST_CHECKED);
      return false;
    }
    if (dialog.m_noAsk) askBeforeDisabling = false;
  }
  if (dropBreakpoints) {
    const HRESULT hr = partners_.EnableAllEvents(0);
    if (FAILED(hr)) {
      ShowCommandFailure(host_, hr);
      return false;
    }
  }
  const HRESULT hr = partners_.SetResetDisable(disable ? 1 : 0);
  if (SUCCEEDED(hr)) return true;
  ShowCommandFailure(host_, hr);
  return false;
}

bool CSelectInterrupt::ApplyPage() {
  if (!UpdateData(TRUE)) return false;
  const bool live = IsLive();
  if (!ApplyKavel(KavelSetting::PoweronReset, "PoweronReset", m_poweronReset, IDC_INT_POWERONRESET)) return false;
  if (!ApplyKavel(KavelSetting::PeripheralCircuits, "PeripheralCircuits", m_peripheral, IDC_INT_PERIPHERAL))
    return false;
  if (Visible(IDC_INT_RESETDISABLE)) {
    if (!live) {
      host_.WriteProfileInt(Profile(), "Execution", "TargetResetDisable", m_resetDisable ? 1 : 0);
    } else if (!ApplyResetDisable()) {
      ShowPageInSheet(*this);
      return false;
    }
  }
  if (live) {
    HRESULT hr = partners_.SetInterrupt(m_interruptOff ? 0 : 1);
    if (FAILED(hr)) ShowCommandFailure(host_, hr);
    hr = partners_.SetStepInterrupt(m_stepInterruptOff ? 0 : 1);
    if (FAILED(hr)) ShowCommandFailure(host_, hr);
  } else {
    host_.WriteProfileInt(Profile(), "Interrupt", "Interrupt", m_interruptOff ? 0 : 1);
    host_.WriteProfileInt(Profile(), "Interrupt", "StepInterrupt", m_stepInterruptOff ? 0 : 1);
  }
  if (levelSettable_) {
    if (live) {
      HRESULT hr = partners_.SetInterruptBreak(m_break ? 1 : 0, static_cast<SHORT>(m_level));
      if (FAILED(hr)) ShowCommandFailure(host_, hr);
      LONG on = 0;
      SHORT level = 0;
      hr = partners_.GetInterruptBreak(on, level);
      if (FAILED(hr)) ShowCommandFailure(host_, hr);
    } else {
      host_.WriteProfileInt(Profile(), "Interrupt", "InterruptBreak", m_break ? 1 : 0);
      host_.WriteProfileInt(Profile(), "Interrupt", "InterruptLevel", m_level);
    }
  }
  SetModified(FALSE);
  return true;
}

BOOL CSelectInterrupt::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case IDC_INT_INTERRUPT:
        OnInterruptClicked();
        return TRUE;
      case IDC_INT_STEPINTERRUPT:
        OnStepInterruptClicked();
        return TRUE;
      case IDC_INT_BREAK:
        SetModified(TRUE);
        EnableInterruptFields();
        return TRUE;
      case IDC_INT_RESETDISABLE:
        SetModified(TRUE);
        return TRUE;
      default:
        break;
    }
  } else if (code == EN_SETFOCUS && id == IDC_INT_LEVEL) {
    SetModified(TRUE);
    return TRUE;
  }
  return CConnectionPage::OnCommand(wParam, lParam);
}

BOOL CSelectInterrupt::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (OnSpinStep(lParam, pResult, IDC_INT_LEVELSPIN, [this](int step) { OnLevelSpin(step); })) return TRUE;
  return CConnectionPage::OnNotify(wParam, lParam, pResult);
}

}  // namespace runctl::conn
