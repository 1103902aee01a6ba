#include "conn/connpage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "conn/liveobjects.h"
#include "conn/ocdspeed.h"
#include "conn/pagehelp.h"
#include "mfc/ddx.h"
#include "mfc/waitcursor.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "pilothub/results.h"
#include "ui/commctrl.h"
#include "ui/itemtext.h"
#include "ui/msgbox.h"
#include "win/file.h"
#include "win/kobject.h"
#include "win/registry.h"
#include "win/text.h"

namespace runctl::conn {

namespace {

constexpr int kKindButtons[] = {IDC_CONN_NETWORK, IDC_CONN_SERIAL, IDC_CONN_LOCAL, IDC_CONN_USB};
constexpr UINT IDS_TIMEOUT_LIVE = 17776;
constexpr UINT IDS_CONNECT_FAILED_TEXT = 11127;

std::vector<LONG> NumberList(const std::string& text) {
  std::vector<LONG> numbers;
  for (const std::string& part : SplitNonEmpty(text, ':')) numbers.push_back(ParseCNumberLoose(part));
  return numbers;
}

std::string ComboText(HWND dialog, int id, int index) {
  return zui::ItemText(::GetDlgItem(dialog, id), CB_GETLBTEXTLEN, CB_GETLBTEXT, static_cast<WPARAM>(index));
}

std::string ItemText(HWND dialog, int id) {
  char text[512] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

int AddComboText(HWND dialog, int id, const std::string& text) {
  return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

int FindComboExact(HWND dialog, int id, const std::string& text) {
  return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(text.c_str())));
}

}  // namespace

// ---------------------------------------------------------------------------
// Line settings, descriptors, sorting, host history

SerialIndexes DecodeOptionWord(ULONG value) {
  if (value == 0) return SerialIndexes{4, 0, 0, 1};
  SerialIndexes s;
  const int dataBits = static_cast<int>((value >> 24) & 0xFF) - 4;
  s.dataBits = (dataBits & 0x80) ? -1 : dataBits;
  const ULONG parity = (value >> 16) & 0xFF;
  s.parity = parity == 1 ? 2 : parity == 2 ? 1 : static_cast<int>(parity);
  const ULONG stop = (value >> 8) & 0xFF;
  s.stopBits = stop <= 2 ? static_cast<int>(stop) : 0;
  s.fourth = static_cast<int>(value & 0xFF);
  return s;
}

ULONG EncodeOptionWord(const SerialIndexes& s) {
  const ULONG dataBits = s.dataBits == -1 ? 0xFFu : static_cast<ULONG>(s.dataBits + 4) & 0xFFu;
  const ULONG parity = s.parity == 1 ? 2u : s.parity == 2 ? 1u : static_cast<ULONG>(s.parity) & 0xFFu;
  return (dataBits << 24) | (parity << 16) | ((static_cast<ULONG>(s.stopBits) & 0xFFu) << 8) |
         (static_cast<ULONG>(s.fourth) & 0xFFu);
}

CConnectTarget CConnectTarget::Parse(const std::string& key, const std::string& line) {
  CConnectTarget t;
  t.name = key;
  const std::vector<std::string> fields = SplitAll(line, ',');
  auto field = [&](size_t i) { return i < fields.size() ? fields[i] : std::string(); };
  t.kinds = NumberList(field(1));
  t.bauds = SplitNonEmpty(field(2), ':');
  const std::vector<std::string> serial = SplitAll(field(3), ':');
  int values[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < 4 && i < serial.size(); ++i) values[i] = std::atoi(serial[i].c_str());
  t.serialDefaults = SerialIndexes{values[0], values[1], values[2], values[3]};
  t.defaultTimeout = field(4).empty() ? 20 : std::atoi(field(4).c_str());
  t.enableIds = NumberList(field(5));
  t.lastKind = t.kinds.empty() ? 0 : t.kinds.front();
  return t;
}

std::string CConnectTarget::ShownText() const { return name.substr(0, name.find('.')); }

bool CConnectTarget::IsEnabled(ConnHost& host) const {
  return std::any_of(enableIds.begin(), enableIds.end(), [&](LONG id) { return host.EnableConnection(id); });
}

bool CConnectTarget::AllowsKind(LONG kind) const { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }

void SortByNumber(std::vector<std::string>& texts) {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (size_t i = 0; i + 1 < texts.size(); ++i) {
      if (std::atol(texts[i].c_str()) > std::atol(texts[i + 1].c_str())) {
        std::swap(texts[i], texts[i + 1]);
        swapped = true;
      }
    }
  }
}

LONG LoadLanIpList(std::vector<std::string>& list) { return LoadRegistryList(kLanIpListKey, "List", "Address", list); }

void SaveLanIpList(const std::vector<std::string>& list, LONG maximum) {
  SaveRegistryList(kLanIpListKey, "List", "Address", list, maximum);
}

void PushRecentHost(std::vector<std::string>& list, const std::string& host, LONG maximum) {
  if (host.empty()) return;
  for (size_t i = 0; i < list.size(); ++i) {
    if (zw::EqualNoCase(list[i], host)) {
      std::string entry = list[i];
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      list.insert(list.begin(), entry);
      return;
    }
  }
  if (static_cast<LONG>(list.size()) == maximum && !list.empty()) list.pop_back();
  list.insert(list.begin(), host);
}

LONG ClampTimeoutText(const std::string& text) {
  const LONG value = ParseCNumberLoose(text);
  return value <= 0 ? 1 : value > 100 ? 100 : value;
}

// ---------------------------------------------------------------------------
// CSelectConnection

CSelectConnection::CSelectConnection(ConnHost& host, const std::string& profile)
    : CConnectionPage(host, profile, 9108, "html\\DBG_DLG_Connection.htm") {}

CSelectConnection::~CSelectConnection() = default;

void CSelectConnection::DoDataExchange(CDataExchange* pDX) {
  CConnectionPage::DoDataExchange(pDX);
  DDX_CBIndex(pDX, IDC_CONN_TARGETKIND, m_targetIndex);
  DDX_CBStringExact(pDX, IDC_CONN_TARGETKIND, m_targetText);
  DDX_Text(pDX, IDC_CONN_HOST, m_host);
  DDX_Radio(pDX, IDC_CONN_NETWORK, m_kind);
  DDX_CBStringExact(pDX, IDC_CONN_PORT, m_port);
  DDX_CBStringExact(pDX, IDC_CONN_BAUD, m_baud);
  DDX_Check(pDX, IDC_CONN_STANDALONE, m_standAlone);
}

void CSelectConnection::InitPage() {
  const std::string profile = ProfileArgument();
  m_kind = static_cast<int>(host_.GetProfileInt(profile, "Connection", "ConnectType", 0));
  m_host = host_.GetProfileString(profile, "Connection", "HostName", "").c_str();
  m_port = host_.GetProfileString(profile, "Connection", "Port", "").c_str();
  const LONG baud = host_.GetProfileInt(profile, "Connection", "Baud", 9600);
  m_baud = baud == -1 ? "" : std::to_string(baud).c_str();
  m_serial = DecodeOptionWord(static_cast<ULONG>(host_.GetProfileInt(profile, "Connection", "Option", 0)));
  m_timeout = IsActive() ? host_.Timeout() : host_.GetProfileInt(profile, "Connection", "Timeout", 20);

  ConvertConnectTarget(host_, profile);
  std::string target = host_.GetProfileString(profile, "Connection", "TargetType2", "");
  if (zw::EqualNoCase(target, "Simulator")) target += "." + host_.ProjectCpu();
  m_targetText = target.c_str();

  quor_ = UpperCase(host_.ProjectCpu()).find("QUOR") != std::string::npos;
  if (quor_) {
    standAloneRead_ = host_.GetProfileInt(profile, "Connection", "StandAloneConnect", 0);
    m_standAlone = standAloneRead_ == 1 ? 1 : 0;
  } else if (CWnd* box = GetDlgItem(IDC_CONN_STANDALONE)) {
    box->ShowWindow(SW_HIDE);
  }

  if (!IsLive()) FillPorts();
  // The target kind's text is matched against the descriptors' keys, not
  // the list's shown texts.
  const CString targetKey = m_targetText;
  UpdateData(FALSE);
  m_targetText = targetKey;
  FillTargetKinds();

  historyMax_ = LoadLanIpList(history_);
  for (const std::string& entry : history_) AddComboText(m_hWnd, IDC_CONN_HOST, entry);
}

void CSelectConnection::FillPorts() {
  const std::string stored = m_port.str();
  int added = 0;
  for (int n = 1; n <= 256; ++n) {
    const std::string name = "COM" + std::to_string(n);
    bool offer = zw::EqualNoCase(name, stored);
    if (!offer) {
      const HANDLE device = CreateFileA(("\\\\.\\" + name).c_str(), 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      if (device != INVALID_HANDLE_VALUE) {
        CloseHandle(device);
        offer = true;
      }
    }
    if (offer) {
      AddComboText(m_hWnd, IDC_CONN_PORT, name);
      ++added;
    }
  }
  if (!stored.empty() && added == 0) AddComboText(m_hWnd, IDC_CONN_PORT, stored);
}

void CSelectConnection::FillTargetKinds() {
  if (SendDlgItemMessageA(m_hWnd, IDC_CONN_TARGETKIND, CB_GETCOUNT, 0, 0) > 0) {
    OnTargetKindChanged();
    return;
  }
  int remembered = -1;
  for (const std::string& key : host_.ConfigKeyNames("ConnectTarget")) {
    auto target =
        std::make_unique<CConnectTarget>(CConnectTarget::Parse(key, host_.ConfigString("ConnectTarget", key, "")));
    if (!target->IsEnabled(host_)) continue;
    if (zw::EqualNoCase(key, m_targetText.str())) remembered = static_cast<int>(targets_.size());
    AddComboText(m_hWnd, IDC_CONN_TARGETKIND, target->ShownText());
    targets_.push_back(std::move(target));
  }
  if (targets_.empty()) return;
  if (remembered >= 0) {
    SendDlgItemMessageA(m_hWnd, IDC_CONN_TARGETKIND, CB_SETCURSEL, static_cast<WPARAM>(remembered), 0);
    targets_[static_cast<size_t>(remembered)]->lastKind = m_kind;
  } else if (IsWizardPage()) {
    // A new profile starts with the first connection in its first kind.
    SendDlgItemMessageA(m_hWnd, IDC_CONN_TARGETKIND, CB_SETCURSEL, 0, 0);
  }
  OnTargetKindChanged();
}

CConnectTarget* CSelectConnection::SelectedTarget() {
  if (!m_hWnd) return nullptr;
  const LRESULT index = SendDlgItemMessageA(m_hWnd, IDC_CONN_TARGETKIND, CB_GETCURSEL, 0, 0);
  if (index < 0 || static_cast<size_t>(index) >= targets_.size()) return nullptr;
  return targets_[static_cast<size_t>(index)].get();
}

void CSelectConnection::OnTargetKindChanged() {
  CConnectTarget* target = SelectedTarget();
  if (!target) return;
  for (size_t k = 0; k < 4; ++k)
    if (CWnd* button = GetDlgItem(kKindButtons[k])) button->EnableWindow(target->AllowsKind(static_cast<LONG>(k)));

  std::string shown = ItemText(m_hWnd, IDC_CONN_BAUD);
  // Nothing shown yet (the list was empty): the profile's rate.
  if (shown.empty()) shown = m_baud.str();
  SendDlgItemMessageA(m_hWnd, IDC_CONN_BAUD, CB_RESETCONTENT, 0, 0);
  std::vector<std::string> bauds = target->bauds;
  SortByNumber(bauds);
  for (const std::string& baud : bauds) AddComboText(m_hWnd, IDC_CONN_BAUD, baud);

  m_kind = static_cast<int>(target->lastKind);
  if (!bauds.empty()) {
    int index = shown.empty() ? -1 : FindComboExact(m_hWnd, IDC_CONN_BAUD, shown);
    if (index < 0) index = FindComboExact(m_hWnd, IDC_CONN_BAUD, target->bauds.front());
    SendDlgItemMessageA(m_hWnd, IDC_CONN_BAUD, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    m_baud = ComboText(m_hWnd, IDC_CONN_BAUD, index).c_str();
  }
  if (m_kind >= 0 && m_kind < 4) SelectConnectType(kKindButtons[m_kind]);
  if (IsWizardPage()) ShowDescription();
}

bool CSelectConnection::HasSerialDetails() {
  CConnectTarget* target = SelectedTarget();
  return target && target->serialDefaults.dataBits > 0;
}

void CSelectConnection::SelectConnectType(int id) {
  int kind = 0;
  while (kind < 4 && kKindButtons[kind] != id) ++kind;
  if (kind == 4) return;
  // The sheet's target is the profile's; the wizard's is chosen here.
  if (CWnd* list = IsWizardPage() ? nullptr : GetDlgItem(IDC_CONN_TARGETKIND)) {
    list->EnableWindow(FALSE);
    if (HWND label = ::GetWindow(list->GetSafeHwnd(), GW_HWNDPREV)) {
      ::EnableWindow(label, FALSE);
      if (HWND before = ::GetWindow(label, GW_HWNDPREV)) ::EnableWindow(before, FALSE);
    }
  }
  if (IsLive()) {
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      ::EnableWindow(child, FALSE);
    EnableComboAndLabel(this, IDC_CONN_TIMEOUT, true);
  } else {
    EnableComboAndLabel(this, IDC_CONN_HOST, kind == 0);
    EnableComboAndLabel(this, IDC_CONN_PORT, kind == 1);
    const bool details = kind == 1 && HasSerialDetails();
    EnableComboAndLabel(this, IDC_CONN_BAUD, details);
    if (CWnd* button = GetDlgItem(IDC_CONN_DETAILS)) button->EnableWindow(details);
  }
  for (int k = 0; k < 4; ++k) ::CheckDlgButton(m_hWnd, kKindButtons[k], k == kind ? BST_CHECKED : BST_UNCHECKED);
  m_kind = kind;
  if (CConnectTarget* target = SelectedTarget()) target->lastKind = kind;
  UpdateWizardButtons();
}

bool CSelectConnection::InputComplete() {
  if (targets_.empty()) return false;
  if (m_kind == 0) return !m_host.IsEmpty();
  if (m_kind == 1) return !m_port.IsEmpty();
  return m_kind >= 0 && m_kind <= 3;
}

void CSelectConnection::UpdateWizardButtons() {
  CPropertySheet* sheet = GetSheet();
  if (!sheet || !sheet->IsWizard()) return;
  sheet->SetWizardButtons(InputComplete() ? PSWIZB_NEXT : 0);
}

void CSelectConnection::OnHostSelected() {
  const LRESULT index = SendDlgItemMessageA(m_hWnd, IDC_CONN_HOST, CB_GETCURSEL, 0, 0);
  if (index >= 0) m_host = ComboText(m_hWnd, IDC_CONN_HOST, static_cast<int>(index)).c_str();
  UpdateWizardButtons();
}

BOOL CSelectConnection::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  for (int k = 0; k < 4; ++k) {
    if (id == kKindButtons[k] && code == BN_CLICKED) {
      m_kind = k;
      SelectConnectType(id);
      SetModified(TRUE);
      return TRUE;
    }
  }
  if (id == IDC_CONN_DETAILS && code == BN_CLICKED) {
    OnSerialDetails();
    return TRUE;
  }
  if (id == IDC_CONN_TIMEOUT && code == BN_CLICKED) {
    OnTimeoutSettings();
    return TRUE;
  }
  if (id == IDC_CONN_TARGETKIND && code == CBN_SELENDOK) {
    OnTargetKindChanged();
    return TRUE;
  }
  if (id == IDC_CONN_HOST && code == CBN_SELENDOK) {
    OnHostSelected();
    return TRUE;
  }
  if ((id == IDC_CONN_HOST && code == CBN_EDITCHANGE) || (id == IDC_CONN_PORT && code == CBN_SELENDOK)) {
    UpdateData(TRUE);
    UpdateWizardButtons();
    SetModified(TRUE);
    return TRUE;
  }
  return CConnectionPage::OnCommand(wParam, lParam);
}

void CSelectConnection::OnSerialDetails() {
  CSerialDetailDialog dialog(this);
  dialog.m_host = &host_;
  dialog.m_values = m_serial;
  if (CConnectTarget* target = SelectedTarget()) dialog.m_defaults = target->serialDefaults;
  if (dialog.DoModal() != IDOK) return;
  m_serial = dialog.m_values;
  SetModified(TRUE);
}

void CSelectConnection::OnTimeoutSettings() {
  CConnectTarget* target = SelectedTarget();
  const LONG defaultTimeout = target ? target->defaultTimeout : 20;
  CTimeoutSettingDialog dialog(this);
  dialog.m_host = &host_;
  dialog.m_timeout = static_cast<int>(m_timeout == -1 ? defaultTimeout : m_timeout);
  UpdateData(TRUE);
  const OcdComSpeedList speeds = GetOcdComSpeedList(host_, target ? target->name : std::string());
  if (speeds.HasValues()) {
    const int index = speeds.IndexOfValue(speeds.ReadSetting(host_, Profile()));
    dialog.m_speedIndex = index == -1 ? 0 : index;
    dialog.m_speeds = speeds.texts;
  }
  dialog.m_defaultTimeout = defaultTimeout;
  if (dialog.DoModal() != IDOK) return;
  m_timeout = dialog.m_timeout;
  if (speeds.HasValues()) speeds.WriteSetting(host_, Profile(), speeds.GetValue(dialog.m_speedIndex));
  if (IsLive()) MessageBoxA(m_hWnd, ResourceText(IDS_TIMEOUT_LIVE).c_str(), nullptr, MB_OK);
  SetModified(TRUE);
}

bool CSelectConnection::ApplyPage() {
  if (!UpdateData(TRUE)) return false;
  if (IsLive()) {
    host_.SetTimeout(m_timeout);
    return true;
  }
  const std::string profile = ProfileArgument();
  host_.WriteProfileInt(profile, "Connection", "ConnectType", m_kind);
  if (m_kind == 0) {
    if (m_host.IsEmpty()) return false;
    host_.WriteProfileString(profile, "Connection", "HostName", m_host.str());
  } else if (m_kind == 1) {
    if (m_port.IsEmpty()) return false;
    host_.WriteProfileString(profile, "Connection", "Port", m_port.str());
    host_.WriteProfileString(profile, "Connection", "Baud", m_baud.str());
    host_.WriteProfileInt(profile, "Connection", "Option", static_cast<LONG>(EncodeOptionWord(m_serial)));
  }
  std::string target = m_targetText.str();
  if (zw::EqualNoCase(target, "InCircuitEmulator") || zw::EqualNoCase(target, "OnChipDebugEmulator") ||
      zw::EqualNoCase(target, "Simulator"))
    target += "." + host_.ProjectCpu();
  host_.WriteProfileString(profile, "Connection", "TargetType2", target);
  if (IsActive())
    host_.SetTimeout(m_timeout);
  else
    host_.WriteProfileInt(profile, "Connection", "Timeout", m_timeout);
  if (quor_) {
    const LONG standAlone = (m_kind == 3 && m_standAlone) ? 1 : 0;
    host_.WriteProfileInt(profile, "Connection", "StandAloneConnect", standAlone);
    if (standAlone != standAloneRead_) host_.SetProfileModified(true);
  }
  if (m_kind == 0) {
    PushRecentHost(history_, m_host.str(), historyMax_);
    SaveLanIpList(history_, historyMax_);
  }
  return true;
}

// ---------------------------------------------------------------------------
// CTimeoutSettingDialog

CTimeoutSettingDialog::CTimeoutSettingDialog(CWnd* parent) : CDialog(9185, parent) {}

void CTimeoutSettingDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  if (pDX->m_bSaveAndValidate)
    m_timeout = static_cast<int>(ClampTimeoutText(ItemText(m_hWnd, IDC_TIMEOUT_EDIT)));
  else
    ::SetDlgItemInt(m_hWnd, IDC_TIMEOUT_EDIT, static_cast<UINT>(m_timeout), TRUE);
  DDX_CBIndex(pDX, IDC_TIMEOUT_SPEED, m_speedIndex);
}

BOOL CTimeoutSettingDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_speeds.empty()) {
    const HWND list = ::GetDlgItem(m_hWnd, IDC_TIMEOUT_SPEED);
    const HWND label = list ? ::GetWindow(list, GW_HWNDPREV) : HWND();
    const HWND group = label ? ::GetWindow(label, GW_HWNDPREV) : HWND();
    if (group) {
      RECT groupRect{}, dialogRect{};
      ::GetWindowRect(group, &groupRect);
      ::GetWindowRect(m_hWnd, &dialogRect);
      ::SetWindowPos(m_hWnd, HWND(), 0, 0, dialogRect.right - dialogRect.left, groupRect.top - dialogRect.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      ::EnableWindow(group, FALSE);
    }
    if (list) ::EnableWindow(list, FALSE);
    if (label) ::EnableWindow(label, FALSE);
    if (CWnd* button = GetDlgItem(IDC_TIMEOUT_DEFAULTSPEED)) button->EnableWindow(FALSE);
  } else {
    for (const std::string& speed : m_speeds) AddComboText(m_hWnd, IDC_TIMEOUT_SPEED, speed);
  }
  UpdateData(FALSE);
  return TRUE;
}

BOOL CTimeoutSettingDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == IDC_TIMEOUT_DEFAULT && code == BN_CLICKED) {
    UpdateData(TRUE);
    m_timeout = static_cast<int>(m_defaultTimeout);
    UpdateData(FALSE);
    return TRUE;
  }
  if (id == IDC_TIMEOUT_DEFAULTSPEED && code == BN_CLICKED) {
    UpdateData(TRUE);
    m_speedIndex = 0;
    UpdateData(FALSE);
    return TRUE;
  }
  if (id == IDC_TIMEOUT_EDIT && code == EN_KILLFOCUS) {
    ::SetDlgItemInt(m_hWnd, IDC_TIMEOUT_EDIT, static_cast<UINT>(ClampTimeoutText(ItemText(m_hWnd, IDC_TIMEOUT_EDIT))),
                    TRUE);
    return TRUE;
  }
  if (id == IDHELP && code == BN_CLICKED) {
    if (m_host) m_host->ShowHelp("html\\DBG_WIZ_ConnectionOther.htm");
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CTimeoutSettingDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto spin = [this](int step) {
    UpdateData(TRUE);
    m_timeout = std::clamp(m_timeout - step, 1, 100);
    UpdateData(FALSE);
  };
  if (OnSpinStep(lParam, pResult, IDC_TIMEOUT_SPIN, spin)) return TRUE;
  return CDialog::OnNotify(wParam, lParam, pResult);
}

// ---------------------------------------------------------------------------
// CSerialDetailDialog

CSerialDetailDialog::CSerialDetailDialog(CWnd* parent) : CDialog(9107, parent) {}

void CSerialDetailDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_CBIndex(pDX, IDC_SERIAL_DATABITS, m_values.dataBits);
  DDX_CBIndex(pDX, IDC_SERIAL_FOURTH, m_values.fourth);
  DDX_CBIndex(pDX, IDC_SERIAL_PARITY, m_values.parity);
  DDX_CBIndex(pDX, IDC_SERIAL_STOPBITS, m_values.stopBits);
}

BOOL CSerialDetailDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  static const char* const kDataBits[] = {"4", "5", "6", "7", "8"};
  static const char* const kParity[] = {"None", "Even", "Odd", "Mark", "Space"};
  static const char* const kStopBits[] = {"1", "1.5", "2"};
  static const char* const kFourth[] = {"None", "Xon/Xoff", "Hardware"};
  for (const char* text : kDataBits) AddComboText(m_hWnd, IDC_SERIAL_DATABITS, text);
  for (const char* text : kParity) AddComboText(m_hWnd, IDC_SERIAL_PARITY, text);
  for (const char* text : kStopBits) AddComboText(m_hWnd, IDC_SERIAL_STOPBITS, text);
  for (const char* text : kFourth) AddComboText(m_hWnd, IDC_SERIAL_FOURTH, text);
  UpdateData(FALSE);
  return TRUE;
}

BOOL CSerialDetailDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_SERIAL_DEFAULT && HIWORD(wParam) == BN_CLICKED) {
    m_values = m_defaults;
    UpdateData(FALSE);
    return TRUE;
  }
  if (LOWORD(wParam) == IDHELP && HIWORD(wParam) == BN_CLICKED) {
    if (m_host) m_host->ShowHelp("html\\DBG_WIZ_ConnectionSet.htm");
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------------------
// CConnectErrDlg

CConnectErrDlg::CConnectErrDlg(ConnHost& host, CWnd* parent) : CDialog(9205, parent), host_(host) {}

void CConnectErrDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_CONNERR_TEXT, m_text);
}

BOOL CConnectErrDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_text = ResourceText(IDS_CONNECT_FAILED_TEXT).c_str();
  SendDlgItemMessageA(m_hWnd, IDC_CONNERR_ICON, STM_SETICON, static_cast<WPARAM>(LoadIconA(HINSTANCE(), IDI_HAND).v),
                      0);
  UpdateData(FALSE);
  return TRUE;
}

BOOL CConnectErrDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (AnswersHelpButton(wParam, host_, "html\\Guide_Trouble_ConnectionFail.htm")) return TRUE;
  return CDialog::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------------------
// The connection page as the wizard's first page

namespace {

bool g_firmwareUpdated = false;

// A failure of the debugger server (facility 4) with a message of its own.
bool IsServerMessage(HRESULT code) {
  const ULONG value = static_cast<ULONG>(code);
  return (value & 0x80000000u) && ((value >> 16) & 0x7F) == 4 && ((value >> 8) & 0xFF) >= 2;
}

}  // namespace

bool FirmwareUpdated() { return g_firmwareUpdated; }
void SetFirmwareUpdated(bool updated) { g_firmwareUpdated = updated; }

ULONG WizardOptionWord(const SerialIndexes& v) {
  const ULONG a = v.dataBits < 0 ? 0xFFu : static_cast<ULONG>(v.dataBits + 4) & 0xFFu;
  ULONG c = 0;
  switch (v.parity) {
    case 1:
      c = 2;
      break;
    case 2:
      c = 1;
      break;
    case 3:
      c = 3;
      break;
    case 4:
      c = 4;
      break;
    default:
      c = 0;
  }
  const ULONG d = v.stopBits == 1 || v.stopBits == 2 ? static_cast<ULONG>(v.stopBits) : 0;
  const ULONG b = static_cast<ULONG>(v.fourth) & 0xFFu;
  return a << 24 | c << 16 | d << 8 | b;
}

std::string CSelectConnection::ConnectionName() {
  CConnectTarget* target = SelectedTarget();
  return target ? target->name : std::string();
}

bool CSelectConnection::IsTopdown() {
  return m_kind == 3 && host_.ConfigInt("ConnectTopdown", ConnectionName(), 0) != 0;
}

bool CSelectConnection::OffersByteOrder() {
  const LONG value = host_.ConfigInt("ConnectEndian", ConnectionName(), 0);
  return value == 1 || (value == 2 && m_kind == 3);
}

HRESULT CSelectConnection::UsbPodNames(std::vector<std::string>& names) {
  names.clear();
  if (m_kind != 3) return pilothub::kNotCarriedOut;
  return host_.UsbUniqNames(ConnectionName(), names);
}

HRESULT CSelectConnection::TopdownProcessors(std::vector<std::string>& names) {
  names.clear();
  if (!wizard_) return E_UNEXPECTED;
  CComVariant argument(ConnectionName().c_str()), result;
  const HRESULT hr = wizard_->CallTargetFunction("GetTopdownProcessorArray", argument, &result);
  if (FAILED(hr)) return hr;
  if ((result.vt & VT_ARRAY) && result.parray) {
    LONG low = 0, high = -1;
    SafeArrayGetLBound(result.parray, 1, &low);
    SafeArrayGetUBound(result.parray, 1, &high);
    for (LONG i = low; i <= high; ++i) {
      CComVariant item;
      if (result.vt == (VT_ARRAY | VT_BSTR)) {
        BSTR text = nullptr;
        if (SUCCEEDED(SafeArrayGetElement(result.parray, &i, &text))) names.push_back(zo::TakeText(text));
      } else if (SUCCEEDED(SafeArrayGetElement(result.parray, &i, &item)) && item.vt == VT_BSTR) {
        names.push_back(zo::AnsiFromBstr(item.bstrVal));
      }
    }
  }
  return hr;
}

HRESULT CSelectConnection::SetMaskConnectParameter(const std::string& text) {
  if (!wizard_) return E_UNEXPECTED;
  CComVariant argument(text.c_str()), result;
  const HRESULT hr = wizard_->CallTargetFunction("SetMaskConnectParameter", argument, &result);
  return hr == DISP_E_UNKNOWNNAME ? pilothub::kNotCarriedOut : hr;
}

void CSelectConnection::WizardInitPage() {
  // A new profile: nothing chosen yet; unset serial values and time-out
  // take the chosen record's defaults on Next.
  m_kind = 0;
  m_targetIndex = -1;
  m_serial = SerialIndexes{-1, -1, -1, -1};
  serialUnset_ = true;
  timeoutUnset_ = true;
  quor_ = UpperCase(host_.ProjectCpu()).find("QUOR") != std::string::npos;
  if (!quor_)
    if (CWnd* box = GetDlgItem(IDC_CONN_STANDALONE)) box->ShowWindow(SW_HIDE);
  historyMax_ = LoadLanIpList(history_);
}

void CSelectConnection::FillHostHistory() {
  // The combo is filled anew at each activation: a page shown again lists
  // the history once.
  const std::string typed = ItemText(m_hWnd, IDC_CONN_HOST);
  SendDlgItemMessageA(m_hWnd, IDC_CONN_HOST, CB_RESETCONTENT, 0, 0);
  for (const std::string& entry : history_) AddComboText(m_hWnd, IDC_CONN_HOST, entry);
  SetDlgItemTextA(m_hWnd, IDC_CONN_HOST, typed.c_str());
}

void CSelectConnection::ShowDescription() {
  std::string name = ConnectionName();
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const UINT id = name.find("simulator") != std::string::npos ? IDS_CONN_SIMULATOR : IDS_CONN_TARGET;
  SetDlgItemTextA(m_hWnd, IDC_CONN_DESCRIPTION, ResourceText(id).c_str());
}

bool CSelectConnection::WizardActivate() {
  SendDlgItemMessageA(m_hWnd, IDC_CONN_PORT, CB_RESETCONTENT, 0, 0);
  FillPorts();
  FillTargetKinds();
  FillHostHistory();
  if (targets_.empty()) {
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      ::EnableWindow(child, FALSE);
    SetWizardButtons(0);
    return true;
  }
  UpdateData(TRUE);
  UpdateWizardButtons();
  return true;
}

LRESULT CSelectConnection::WizardNext() {
  if (!wizard_ || !UpdateData(TRUE)) return -1;
  CConnectTarget* target = SelectedTarget();
  if (!target || !InputComplete()) return -1;
  const std::string name = target->name;
  if (!wizard_->Notify(kNotifyConnectionSelected, name)) return -1;
  // A from D unset: the record's defaults (A alone unset does not count).
  if (m_serial.fourth < 0 || m_serial.parity < 0 || m_serial.stopBits < 0) m_serial = target->serialDefaults;
  if (timeoutUnset_) {
    m_timeout = target->defaultTimeout;
    timeoutUnset_ = false;
  }
  security_ = name.find("Security") != std::string::npos;
  if (security_) return 0;
  SetMaskConnectParameter("");
  if (quor_) host_.WriteProfileInt("", "Connection", "StandAloneConnect", m_kind == 3 && m_standAlone ? 1 : 0);
  std::vector<std::string> pods;
  if (m_kind == 3) {
    const HRESULT listed = host_.UsbUniqNames(name, pods);
    if (SUCCEEDED(listed)) {
      for (size_t i = 0; i < pods.size(); ++i)
        for (size_t j = i + 1; j < pods.size(); ++j)
          if (zw::EqualNoCase(pods[i], pods[j])) {
            MessageBoxA(m_hWnd, ResourceText(17747).c_str(), ResourceText(17736).c_str(), MB_OK | MB_ICONSTOP);
            return -1;
          }
      if (pods.size() > 1) return 0;
    }
  }
  if (m_kind == 2) return 0;
  if (m_kind == 3 && IsTopdown()) {
    std::vector<std::string> processors;
    const HRESULT hr = TopdownProcessors(processors);
    if (SUCCEEDED(hr)) return 0;
    if (hr == pilothub::kConnectFailed) {
      CConnectErrDlg dialog(host_, this);
      dialog.DoModal();
    } else {
      wizard_->ShowFirmwareError(name, true);
    }
    return -1;
  }
  if (!ConnectTarget()) return -1;
  if (pods.size() == 1) host_.WriteProfileString("", "Connection", "UsbUniqName", pods.front());
  return 0;
}

bool CSelectConnection::ConnectTarget() {
  if (!wizard_) return false;
  CWaitCursor wait;
  CConnectTarget* target = SelectedTarget();
  if (!target) return false;
  std::string address;
  if (m_kind == 0) address = m_host.str();
  if (m_kind == 1) {
    address = m_port.str();
    if (address.empty()) return false;
  }
  LONG baud = 0;
  ULONG option = 0;
  if (m_kind == 1) {
    baud = static_cast<LONG>(std::strtol(m_baud.str().c_str(), nullptr, 10));
    option = WizardOptionWord(m_serial);
  }
  const HRESULT hr =
      wizard_->Connect(target->name, static_cast<SHORT>(m_kind), address, baud, static_cast<LONG>(option), m_timeout);
  if (FAILED(hr) || hr == 0x200) {
    const ULONG value = static_cast<ULONG>(hr);
    if ((value & 0x40000) && (value & 0xFF) == 0x0C) return false;
    if (FAILED(hr)) {
      if (IsServerMessage(hr))
        host_.ShowErrorMessage(static_cast<LONG>((value & 0xFFFFu) | 0xE1040000u), "");
      else
        wizard_->ShowSystemError(hr);
    }
    CConnectErrDlg dialog(host_, this);
    dialog.DoModal();
    return false;
  }
  host_.SetTimeout(m_timeout);
  const OcdComSpeedList speeds = GetOcdComSpeedList(host_, target->name);
  if (speeds.HasValues() && host_.GetProfileInt("", "System", "OcdComSpeed", -1) == -1)
    host_.WriteProfileInt("", "System", "OcdComSpeed", 2);
  const SHORT word = host_.TargetInfoWord0();
  const std::vector<std::string> processors = wizard_->ProcessorArray();
  const std::string model = wizard_->TargetModelText();
  wizard_->TargetPodText();
  const bool good = word == 1 || (!processors.empty() && (word == 2 || !model.empty()));
  if (!good) {
    wizard_->ShowFirmwareError(target->name, m_kind == 3);
    return false;
  }
  if (m_kind == 0) {
    PushRecentHost(history_, m_host.str(), historyMax_);
    SaveLanIpList(history_, historyMax_);
  }
  SetFirmwareUpdated(false);
  return true;
}

}  // namespace runctl::conn
