#include "conn/podpage.h"

#include <cstdio>

#include "conn/pagehelp.h"
#include "mfc/ddx.h"
#include "win/text.h"

namespace runctl::conn {

namespace {

constexpr UINT IDS_POD_CHANGE = 17707;
constexpr UINT IDS_POD_CHANGE_CAPTION = 17705;
constexpr LONG kMinMillivolts = 1300;
constexpr LONG kMaxMillivolts = 5000;
constexpr const char* kPod = "PodOption";

std::string HexText(LONG value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value) & 0xFFFFu);
  return text;
}

}  // namespace

std::optional<SHORT> ParseIoData(const std::string& text) {
  const std::optional<ULONG> value = ParseCNumber(text);
  if (!value || *value >= 0xFFFF) return std::nullopt;
  return static_cast<SHORT>(*value);
}

LONG VoltageMillivolts(double volts) {
  // The small bias keeps 1.3 V from truncating to 1299 mV.
  return static_cast<LONG>(volts * 1000.0 + (volts >= 0 ? 1e-7 : -1e-7));
}

CSelectPodOption::CSelectPodOption(ConnHost& host, PagePartners& partners, const std::string& profile)
    : CConnectionPage(host, profile, 9268, "html\\DBG_DLG_ConnectionPodOption.htm"), partners_(partners) {}

void CSelectPodOption::DoDataExchange(CDataExchange* pDX) {
  CConnectionPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_POD_VOLTAGE, m_voltage);
  DDX_Text(pDX, IDC_POD_IOREGISTER, m_ioRegister);
  DDX_Text(pDX, IDC_POD_IODATA, m_ioData);
  DDX_Check(pDX, IDC_POD_CLOCK0, m_clock0);
  DDX_Check(pDX, IDC_POD_CLOCK1, m_clock1);
  DDX_Check(pDX, IDC_POD_CLOCK2, m_clock2);
  DDX_Check(pDX, IDC_POD_MODE0, m_mode0);
  DDX_Check(pDX, IDC_POD_MODE1, m_mode1);
  DDX_Check(pDX, IDC_POD_MODE2, m_mode2);
  DDX_Check(pDX, IDC_POD_DEFAULTVOLTAGE, m_useDefault);
}

CSelectPodOption::Choices CSelectPodOption::Current() const {
  return {m_clock0, m_clock1, m_clock2, m_mode0, m_mode1, m_mode2, m_useDefault, m_voltage, m_ioData};
}

void CSelectPodOption::Restore(const Choices& c) {
  m_clock0 = c.clock0;
  m_clock1 = c.clock1;
  m_clock2 = c.clock2;
  m_mode0 = c.mode0;
  m_mode1 = c.mode1;
  m_mode2 = c.mode2;
  m_useDefault = c.useDefault;
  m_voltage = c.voltage;
  m_ioData = c.ioData;
}

void CSelectPodOption::LoadSettings() {
  const bool live = IsLive();
  const std::string& profile = Profile();
  if (live) {
    SHORT setting = 0;
    clockAvailable_ = SUCCEEDED(host_.KavelTargetSetting(30, setting)) && setting == 1;
  } else {
    clockAvailable_ =
        !zw::EqualNoCase(host_.GetProfileString(profile, "Target", "Model2", ""), "MirraKavel/C Light ICE");
  }
  const auto read = [&](int n, const char* key) {
    LONG value = -1;
    if (live) {
      if (FAILED(partners_.GetKavelTargetSetting(n, value))) value = -1;
    } else {
      value = host_.GetProfileInt(profile, kPod, key, -1);
    }
    return value;
  };
  const LONG clock = read(8, "Clock");
  m_clock0 = clock == 0;
  m_clock1 = clock == 1 || clock == 2;
  m_clock2 = clock == 2;
  const LONG mode = read(12, "OperationMode");
  m_mode0 = mode == 0;
  m_mode1 = mode == 1;
  m_mode2 = mode == 2;

  LONG millivolts = -1;
  if (live) {
    if (FAILED(partners_.GetKavelTargetSetting(14, millivolts))) millivolts = -1;
    m_useDefault = millivolts < 0;
    if (millivolts < 0) millivolts = -millivolts;
  } else {
    m_useDefault = host_.GetProfileInt(profile, kPod, "UseDefaultVoltage", -1) != 0;
    millivolts = host_.GetProfileInt(profile, kPod, "CurrentVoltage", -1);
  }
  // No voltage at all keeps the initial one.
  if (millivolts > 1) m_voltage = millivolts / 1000.0;

  if (live) {
    SHORT flag = 0;
    std::string name;
    LONG value = 0;
    ioShown_ = SUCCEEDED(partners_.GetIoRegister(flag, name)) && flag == -1;
    if (ioShown_) {
      if (FAILED(partners_.GetKavelTargetSetting(48, value))) value = 0;
      m_ioRegister = name.c_str();
      m_ioData = HexText(value).c_str();
    }
  } else {
    const LONG value = host_.GetProfileInt(profile, kPod, "IoData", -1);
    ioShown_ = value != -1;
    if (ioShown_) {
      m_ioRegister = host_.GetProfileString(profile, kPod, "IoRegister", "").c_str();
      m_ioData = HexText(value).c_str();
    }
  }
}

void CSelectPodOption::SetConnectModeFlags(bool mode0) {
  const HWND first = ::GetWindow(::GetDlgItem(m_hWnd, IDC_POD_MODE2), GW_HWNDNEXT);
  const HWND second = first ? ::GetWindow(first, GW_HWNDNEXT) : nullptr;
  if (first) ::EnableWindow(first, mode0);
  if (second) ::EnableWindow(second, !mode0);
}

void CSelectPodOption::InitPage() {
  running_ = IsLive() && !host_.TargetStopped();
  LoadSettings();
  UpdateData(FALSE);
  for (int id : {IDC_POD_CLOCKGROUP, IDC_POD_CLOCK0, IDC_POD_CLOCK1})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(clockAvailable_);
  if (CWnd* control = GetDlgItem(IDC_POD_CLOCK2)) control->EnableWindow(clockAvailable_ && m_clock1);
  SetConnectModeFlags(m_mode0 != FALSE);
  if (CWnd* edit = GetDlgItem(IDC_POD_VOLTAGE)) edit->EnableWindow(!m_useDefault);
  for (int id : {IDC_POD_IOREGISTER, IDC_POD_IODATA})
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(ioShown_ ? SW_SHOW : SW_HIDE);
  if (running_)
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      ::EnableWindow(child, FALSE);
  UpdateData(FALSE);
  initial_ = Current();
}

void CSelectPodOption::ShowVoltage() {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", m_voltage);
  SetDlgItemTextA(m_hWnd, IDC_POD_VOLTAGE, text);
}

void CSelectPodOption::OnVoltageSpin(int delta) {
  char text[64] = {};
  GetDlgItemTextA(m_hWnd, IDC_POD_VOLTAGE, text, sizeof text);
  LONG millivolts = VoltageMillivolts(std::strtod(text, nullptr)) - 100L * delta;
  if (millivolts < kMinMillivolts) millivolts = kMinMillivolts;
  if (millivolts > kMaxMillivolts) millivolts = kMaxMillivolts;
  m_voltage = millivolts / 1000.0;
  ShowVoltage();
}

bool CSelectPodOption::ValidateVoltage() {
  const HWND edit = ::GetDlgItem(m_hWnd, IDC_POD_VOLTAGE);
  char text[64] = {};
  GetDlgItemTextA(m_hWnd, IDC_POD_VOLTAGE, text, sizeof text);
  if (text[0] == '\0') SetDlgItemTextA(m_hWnd, IDC_POD_VOLTAGE, "0");
  if (!UpdateData(TRUE)) return false;
  // Leaving for Cancel by mouse keeps whatever was typed.
  if (const HWND focus = ::GetFocus())
    if (::GetDlgCtrlID(focus) == IDCANCEL && ::GetParent(focus) != m_hWnd && !(::GetKeyState(VK_TAB) & 0x8000))
      return true;
  const LONG millivolts = VoltageMillivolts(m_voltage);
  if (millivolts >= kMinMillivolts && millivolts <= kMaxMillivolts) return true;
  m_voltage = millivolts > kMaxMillivolts ? kMaxMillivolts / 1000.0 : kMinMillivolts / 1000.0;
  ShowVoltage();
  ::SetFocus(edit);
  return false;
}

bool CSelectPodOption::ValidateIoData() {
  if (!UpdateData(TRUE)) return false;
  if (ParseIoData(m_ioData.str())) return true;
  ShowPageInSheet(*this);
  ::SetFocus(::GetDlgItem(m_hWnd, IDC_POD_IODATA));
  return false;
}

bool CSelectPodOption::IsClockOrModeChanged() const {
  return m_clock0 != initial_.clock0 || m_clock1 != initial_.clock1 || m_clock2 != initial_.clock2 ||
         m_mode0 != initial_.mode0 || m_mode1 != initial_.mode1 || m_mode2 != initial_.mode2;
}

bool CSelectPodOption::StoreSettings(const std::function<bool()>& beforeIoData) {
  const bool live = IsLive();
  const std::string& profile = Profile();
  const auto put = [&](int n, const char* key, LONG value) {
    if (!live) {
      host_.WriteProfileInt(profile, kPod, key, value);
      return true;
    }
    const HRESULT hr = partners_.SetKavelTargetSetting(n, value);
    if (SUCCEEDED(hr)) return true;
    ShowCommandFailure(host_, hr);
    return false;
  };
  if (clockAvailable_ && !put(8, "Clock", m_clock0 ? 0 : m_clock2 ? 2 : 1)) return false;
  if (!put(12, "OperationMode", m_mode0 ? 0 : m_mode1 ? 1 : 2)) return false;
  if (live && !put(10, nullptr, m_mode0 ? 0 : 1)) return false;
  const LONG millivolts = VoltageMillivolts(m_voltage);
  if (live) {
    if (!put(14, nullptr, m_useDefault ? -1 : millivolts)) return false;
  } else {
    host_.WriteProfileInt(profile, kPod, "UseDefaultVoltage", m_useDefault ? 1 : 0);
    if (!m_useDefault) host_.WriteProfileInt(profile, kPod, "CurrentVoltage", millivolts);
  }
  if (beforeIoData && !beforeIoData()) return false;
  if (ioShown_) {
    const std::optional<SHORT> value = ParseIoData(m_ioData.str());
    if (!value) return false;
    if (live) {
      const HRESULT hr = partners_.SetIoData(*value);
      if (FAILED(hr)) {
        ShowCommandFailure(host_, hr);
        return false;
      }
    } else {
      host_.WriteProfileInt(profile, kPod, "IoData", *value);
    }
  }
  return true;
}

bool CSelectPodOption::ApplyPage() {
  const bool useDefault = ::IsDlgButtonChecked(m_hWnd, IDC_POD_DEFAULTVOLTAGE) == BST_CHECKED;
  if (!useDefault && !ValidateVoltage()) return false;
  if (ioShown_ && !ValidateIoData()) return false;
  if (!UpdateData(TRUE)) return false;
  if (running_) return true;
  const bool live = IsLive();
  bool changed = false;
  if (live && IsClockOrModeChanged()) {
    const std::string text = ResourceText(IDS_POD_CHANGE), caption = ResourceText(IDS_POD_CHANGE_CAPTION);
    if (::MessageBoxA(m_hWnd, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONWARNING) != IDYES) {
      Choices restored = Current();
      restored.clock0 = initial_.clock0;
      restored.clock1 = initial_.clock1;
      restored.clock2 = initial_.clock2;
      restored.mode0 = initial_.mode0;
      restored.mode1 = initial_.mode1;
      restored.mode2 = initial_.mode2;
      Restore(restored);
      UpdateData(FALSE);
      SetConnectModeFlags(m_mode0 != FALSE);
      if (CWnd* box = GetDlgItem(IDC_POD_CLOCK2)) box->EnableWindow(clockAvailable_ && m_clock1);
      return false;
    }
    changed = true;
  }
  const auto runOperation = [&] {
    LONG answer = 0;
    const HRESULT hr = partners_.RunTargetOperation(2, -1, answer);
    if (SUCCEEDED(hr) && answer == 0) return true;
    ShowCommandFailure(host_, FAILED(hr) ? hr : E_FAIL);
    return false;
  };
  bool ok = StoreSettings();
  if (ok && changed) ok = runOperation();
  if (ok) return true;
  Restore(initial_);
  UpdateData(FALSE);
  StoreSettings();
  if (changed) runOperation();
  return false;
}

BOOL CSelectPodOption::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case IDC_POD_CLOCK0:
      case IDC_POD_CLOCK1:
        ::CheckRadioButton(m_hWnd, IDC_POD_CLOCK0, IDC_POD_CLOCK1, id);
        if (CWnd* box = GetDlgItem(IDC_POD_CLOCK2)) box->EnableWindow(id == IDC_POD_CLOCK1);
        return TRUE;
      case IDC_POD_MODE0:
      case IDC_POD_MODE1:
      case IDC_POD_MODE2:
        ::CheckRadioButton(m_hWnd, IDC_POD_MODE0, IDC_POD_MODE2, id);
        SetConnectModeFlags(id == IDC_POD_MODE0);
        return TRUE;
      case IDC_POD_DEFAULTVOLTAGE:
        m_useDefault = ::IsDlgButtonChecked(m_hWnd, IDC_POD_DEFAULTVOLTAGE) == BST_CHECKED;
        if (CWnd* edit = GetDlgItem(IDC_POD_VOLTAGE)) edit->EnableWindow(!m_useDefault);
        return TRUE;
      default:
        break;
    }
  } else if (code == EN_CHANGE && id == IDC_POD_IODATA && IsWizardPage() && ioShown_) {
    // The wizard goes on only with a whole number in C notation.
    char text[64] = {};
    GetDlgItemTextA(m_hWnd, IDC_POD_IODATA, text, sizeof text);
    SetWizardButtons(ParseIoData(text) ? PSWIZB_BACK | PSWIZB_NEXT : 0);
    return TRUE;
  } else if (code == EN_KILLFOCUS && id == IDC_POD_VOLTAGE && IsInitialised() && !running_) {
    ValidateVoltage();
    return TRUE;
  }
  return CConnectionPage::OnCommand(wParam, lParam);
}

BOOL CSelectPodOption::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (OnSpinStep(lParam, pResult, IDC_POD_VOLTAGESPIN, [this](int step) { OnVoltageSpin(step); })) return TRUE;
  return CConnectionPage::OnNotify(wParam, lParam, pResult);
}

}  // namespace runctl::conn
