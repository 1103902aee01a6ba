#include "conn/movepage.h"

#include <cstdio>

#include "conn/pagehelp.h"
#include "mfc/ddx.h"
#include "mfc/dialog.h"
#include "win/text.h"

namespace runctl::conn {

namespace {

constexpr UINT IDS_LEVEL_ZERO_LIVE = 17676;
constexpr UINT IDS_SECURITY_CHANGE = 17729;
constexpr UINT IDS_LEVEL_CHANGE = 17754;

// The module's record of the settings at the last initialisation.
MovingControlSettings& InitialSettings() {
  static MovingControlSettings settings;
  return settings;
}

std::vector<std::string> SplitLevels(const std::string& list) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t comma = list.find(',', start);
    const std::string item =
        TrimBlanks(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!item.empty()) items.push_back(item);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

HWND Before(HWND control) { return control ? ::GetWindow(control, GW_HWNDPREV) : nullptr; }

void ShowItem(HWND control, bool show) {
  if (control) ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void EnableItem(HWND control, bool enable) {
  if (control) ::EnableWindow(control, enable);
}

int Ask(UINT id, UINT type) { return AfxMessageBox(ResourceText(id).c_str(), type); }

}  // namespace

bool CanChangeDebugLevelWhileRunning(ConnHost& host) {
  if (host.TargetStopped()) return true;
  LONG value = 0;
  if (FAILED(host.CallTargetFunction("IsEnableChangeDebugLevelRun", value))) return false;
  return (value & 2) != 0;
}

bool GetSystemDebugLevel(ConnHost& host) { return host.GetProfileInt("", "System", "DebugLevel", -1) != -1; }

int GetControlOffset(HWND dialog, HWND upper, HWND lower) {
  return ChildClientRect(dialog, lower).top - ChildClientRect(dialog, upper).top;
}

void MoveControlUp(HWND dialog, HWND control, int distance) {
  if (!control) return;
  const RECT rect = ChildClientRect(dialog, control);
  ::SetWindowPos(control, nullptr, rect.left, rect.top - distance, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool MovingControlSettings::Equals(const MovingControlSettings& other) const {
  return level == other.level && memoryVerify == other.memoryVerify && codeFromTarget == other.codeFromTarget &&
         zw::EqualNoCase(startupLabel, other.startupLabel) && romCorrection == other.romCorrection &&
         bootRomAccess == other.bootRomAccess && securityProgram == other.securityProgram;
}

CSelectMovingControl::CSelectMovingControl(ConnHost& host, PagePartners& partners, const std::string& profile)
    : CConnectionPage(host, profile, 9248, "html\\DBG_DLG_ConnectionMovingControl.htm"), partners_(partners) {}

MovingControlSettings CSelectMovingControl::Capture() const {
  MovingControlSettings s;
  s.level = m_level.str();
  s.memoryVerify = m_memoryVerify;
  s.codeFromTarget = m_codeFromTarget;
  s.startupLabel = m_startupLabel.str();
  s.romCorrection = m_romCorrection;
  s.bootRomAccess = m_bootRomAccess;
  s.securityProgram = m_securityProgram;
  return s;
}

void CSelectMovingControl::DoDataExchange(CDataExchange* pDX) {
  CConnectionPage::DoDataExchange(pDX);
  if (!noDebugLevel_) DDX_CBStringExact(pDX, IDC_MOVE_DEBUGLEVEL, m_level);
  // An unavailable setting keeps its -1 rather than the box's 0.
  if (memoryVerifyShown_) DDX_Check(pDX, IDC_MOVE_MEMORYVERIFY, m_memoryVerify);
  DDX_Check(pDX, IDC_MOVE_CODEFROMTARGET, m_codeFromTarget);
  DDX_Text(pDX, IDC_MOVE_STARTUPLABEL, m_startupLabel);
  DDX_Check(pDX, IDC_MOVE_ROMCORRECTION, m_romCorrection);
  DDX_Check(pDX, IDC_MOVE_BOOTROMACCESS, m_bootRomAccess);
  DDX_Check(pDX, IDC_MOVE_SECURITY, m_securityProgram);
}

bool CSelectMovingControl::IsRunning() { return IsLive() && !host_.TargetStopped(); }

bool CSelectMovingControl::IsMemoryVerifyTarget() {
  if (IsLive()) {
    LONG type = 0;
    return SUCCEEDED(partners_.GetConnectionType(2, type)) && type == 1;
  }
  std::string type = host_.GetProfileString(Profile(), "Connection", "TargetType2", "");
  if (type.empty()) type = host_.GetProfileString(Profile(), "Connection", "TargetType", "");
  type = UpperCase(type);
  return type.find("MONITOR") == std::string::npos && type.find("SIMULATOR") == std::string::npos;
}

bool CSelectMovingControl::ReadMemoryVerify(int& value) {
  if (IsActive()) {
    SHORT verify = 0;
    if (FAILED(partners_.GetMemoryVerify(verify))) return false;
    value = verify;
    return true;
  }
  value = host_.GetProfileInt(Profile(), "Program", "MemoryVerify", -1);
  return value != -1;
}

bool CSelectMovingControl::ReadKavel(KavelSetting which, const char* key, SHORT& value) {
  if (IsLive()) return SUCCEEDED(partners_.GetKavelSetting(which, value));
  value = static_cast<SHORT>(host_.GetProfileInt(Profile(), "SettingsKavel", key, -1));
  return true;
}

void CSelectMovingControl::InitPage() {
  const bool live = IsLive();
  // Debug level and its list.
  LONG level = -1;
  if (live) {
    if (FAILED(partners_.GetDebugLevel("BrixLevel", level))) level = -1;
  } else {
    level = host_.GetProfileInt(Profile(), "System", "DebugLevel", -1);
  }
  initialLevel_ = level;
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(level));
  m_level = text;
  SendDlgItemMessageA(m_hWnd, IDC_MOVE_DEBUGLEVEL, CB_RESETCONTENT, 0, 0);
  const bool mask =
      live ? partners_.IsMaskConnected() : host_.GetProfileInt(Profile(), "Connection", "MaskConnect", 0) != 0;
  noDebugLevel_ = level == -1;
  std::string list;
  if (live) {
    if (mask) list = host_.ConfigString("DebugLevel", "MaskEnableLevel", "");
    if (list.empty()) list = host_.ConfigString("DebugLevel", "EnableLevel", "");
  } else if (level >= 0) {
    list = "0,1,2,3";
  }
  std::vector<std::string> levels = SplitLevels(list);
  if (levels.empty() && level >= 0) levels.push_back(text);
  for (const std::string& item : levels)
    SendDlgItemMessageA(m_hWnd, IDC_MOVE_DEBUGLEVEL, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));

  // TCK stop.
  LONG tck = -1;
  if (live) {
    if (FAILED(partners_.GetDebugLevel("TckStop", tck))) tck = -1;
  } else {
    tck = host_.GetProfileInt(Profile(), "System", "TckStop", -1);
  }
  tckAvailable_ = tck == 0 || tck == 1;

  // Memory verify, code from target, startup label.
  int verify = -1;
  memoryVerifyShown_ = IsMemoryVerifyTarget() && ReadMemoryVerify(verify);
  m_memoryVerify = memoryVerifyShown_ ? verify : -1;
  EnableItem(Item(IDC_MOVE_MEMORYVERIFY), memoryVerifyShown_);
  ::CheckDlgButton(m_hWnd, IDC_MOVE_MEMORYVERIFY, memoryVerifyShown_ && verify == 1 ? BST_CHECKED : BST_UNCHECKED);

  if (IsActive()) {
    LONG flag = 1;
    if (FAILED(partners_.CallMemoryFunction("GetMemoryReadDisasmFlag", nullptr, flag))) flag = 1;
    m_codeFromTarget = flag != 0;
  } else {
    m_codeFromTarget = host_.GetProfileInt(Profile(), "Program", "CodeFromTarget", 0) != 0;
  }
  std::string label;
  if (!live || FAILED(partners_.GetStartupLabel(label)))
    label = host_.GetProfileString(Profile(), "Program", "StartupLabel", "");
  m_startupLabel = label.c_str();

  // The level group.
  const bool canChange = levels.size() > 1 && CanChangeDebugLevelWhileRunning(host_);
  if (!noDebugLevel_ || tckAvailable_) {
    EnableComboAndLabel(this, IDC_MOVE_DEBUGLEVEL, canChange);
    EnableItem(Item(IDC_MOVE_TCKSTOP), tckAvailable_);
    ::CheckDlgButton(m_hWnd, IDC_MOVE_TCKSTOP, tckAvailable_ && tck == 0 ? BST_CHECKED : BST_UNCHECKED);
  } else {
    HideLevelGroup();
  }

  const bool running = IsRunning();
  if (running)
    for (HWND control :
         {Before(Item(IDC_MOVE_MEMORYVERIFY)), Item(IDC_MOVE_MEMORYVERIFY), Item(IDC_MOVE_CODEFROMTARGET),
          Before(Item(IDC_MOVE_STARTUPLABEL)), Item(IDC_MOVE_STARTUPLABEL)})
      EnableItem(control, false);

  // Kavel settings: -1 (or unreadable) hides, -2 cannot be changed.
  SHORT value = -1;
  romRead_ = ReadKavel(KavelSetting::RomCorrection, "RomCorrection", value) && value != -1;
  romValue_ = romRead_ ? value : -1;
  m_romCorrection = romRead_ && value == 1;
  ShowItem(Item(IDC_MOVE_ROMCORRECTION), romRead_);
  if (romRead_) EnableItem(Item(IDC_MOVE_ROMCORRECTION), !running && m_codeFromTarget && value != -2);

  value = -1;
  const bool boot = ReadKavel(KavelSetting::BootRomAccess, "BootRomAccess", value) && value != -1;
  m_bootRomAccess = boot && value == 1;
  ShowItem(Item(IDC_MOVE_BOOTROMACCESS), boot);
  ShowItem(Before(Item(IDC_MOVE_BOOTROMACCESS)), boot);
  if (boot) {
    EnableItem(Item(IDC_MOVE_BOOTROMACCESS), value != -2 && !running);
    EnableItem(Before(Item(IDC_MOVE_BOOTROMACCESS)), value != -2 && !running);
  }

  value = -1;
  const bool security = ReadKavel(KavelSetting::SecurityProgram, "SecurityProgram", value) && value != -1;
  m_securityProgram = security && value == 1;
  ShowItem(Item(IDC_MOVE_SECURITY), security);
  if (security) EnableItem(Item(IDC_MOVE_SECURITY), value != -2 && !running);

  UpdateData(FALSE);
  InitialSettings() = Capture();
}

void CSelectMovingControl::HideLevelGroup() {
  const HWND combo = Item(IDC_MOVE_DEBUGLEVEL);
  const HWND label = Before(combo);
  const HWND group = Before(label);
  const int distance = GetControlOffset(m_hWnd, group, Before(Item(IDC_MOVE_MEMORYVERIFY)));
  for (HWND control : {combo, label, group, Item(IDC_MOVE_TCKSTOP)}) ShowItem(control, false);
  for (HWND control : {Before(Item(IDC_MOVE_MEMORYVERIFY)), Item(IDC_MOVE_MEMORYVERIFY), Item(IDC_MOVE_CODEFROMTARGET),
                       Before(Item(IDC_MOVE_STARTUPLABEL)), Item(IDC_MOVE_STARTUPLABEL), Item(IDC_MOVE_ROMCORRECTION),
                       Before(Item(IDC_MOVE_BOOTROMACCESS)), Item(IDC_MOVE_BOOTROMACCESS), Item(IDC_MOVE_SECURITY)})
    MoveControlUp(m_hWnd, control, distance);
}

void CSelectMovingControl::OnCodeFromTargetClicked() {
  UpdateData(TRUE);
  const HWND rom = Item(IDC_MOVE_ROMCORRECTION);
  if (rom && ::IsWindowVisible(rom)) EnableItem(rom, m_codeFromTarget && romValue_ != -2);
}

bool CSelectMovingControl::ControlUsable(int id) {
  const HWND control = Item(id);
  return control && ::IsWindowVisible(control) && ::IsWindowEnabled(control);
}

bool CSelectMovingControl::ApplyDebugLevel() {
  // A text that is no number (nothing selected) leaves the level alone.
  const std::optional<ULONG> parsed = ParseCNumber(m_level.str());
  if (!parsed) return true;
  const LONG level = static_cast<LONG>(*parsed);
  if (IsLive()) {
    if (level == 0 && initialLevel_ != 0 && Ask(IDS_LEVEL_ZERO_LIVE, MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL)
      return false;
    const HRESULT hr = partners_.SetDebugLevel("BrixLevel", level);
    if (FAILED(hr)) {
      char parameter[48] = {};
      if (((static_cast<ULONG>(hr) >> 8) & 0xFF) == 0x9C)
        std::snprintf(parameter, sizeof parameter, "Debug Level = %d", static_cast<int>(level));
      ShowCommandFailure(host_, hr, parameter);
      // The new profile's wizard keeps the page until the unit takes a
      // level.
      if (IsWizardPage()) return false;
    }
    return true;
  }
  if (host_.GetProfileInt(Profile(), "System", "DebugLevel", -1) == level) return true;
  if (Ask(IDS_LEVEL_CHANGE, MB_YESNO | MB_ICONQUESTION) != IDYES) {
    GotoDlgCtrl(GetDlgItem(IDC_MOVE_DEBUGLEVEL));
    return false;
  }
  host_.WriteProfileInt(Profile(), "System", "DebugLevel", level);
  LONG trace = level;
  if (level > 2) {
    const LONG stored = host_.GetProfileInt(Profile(), "TraceProperty", "TraceFunction", -1);
    if (stored == 1 || stored == 2) trace = stored;
  }
  host_.WriteProfileInt(Profile(), "TraceProperty", "TraceFunction", trace);
  return true;
}

bool CSelectMovingControl::WriteKavel(KavelSetting which, const char* key, BOOL flag, int control) {
  if (SUCCEEDED(WriteKavelSetting(host_, partners_, IsLive(), Profile(), which, key, flag != FALSE))) return true;
  GotoDlgCtrl(GetDlgItem(control));
  return false;
}

bool CSelectMovingControl::ApplyTargetSettings() {
  if (IsMemoryVerifyTarget() && m_memoryVerify != -1) {
    if (IsActive())
      partners_.SetMemoryVerify(static_cast<SHORT>(m_memoryVerify));
    else
      host_.WriteProfileInt(Profile(), "Program", "MemoryVerify", m_memoryVerify);
  }
  if (IsActive()) {
    LONG result = 0;
    const LONG flag = m_codeFromTarget ? 1 : 0;
    partners_.CallMemoryFunction("SetMemoryReadDisasmFlag", &flag, result);
  } else {
    host_.WriteProfileInt(Profile(), "Program", "CodeFromTarget", m_codeFromTarget ? 1 : 0);
  }
  if (IsLive())
    partners_.SetStartupLabel(m_startupLabel.str());
  else
    host_.WriteProfileString(Profile(), "Program", "StartupLabel", m_startupLabel.str());

  // A setting that cannot be changed (-2) keeps its stored value.
  if (romRead_ && romValue_ != -2 &&
      !WriteKavel(KavelSetting::RomCorrection, "RomCorrection", m_romCorrection && m_codeFromTarget,
                  IDC_MOVE_ROMCORRECTION))
    return false;
  if (ControlUsable(IDC_MOVE_BOOTROMACCESS) &&
      !WriteKavel(KavelSetting::BootRomAccess, "BootRomAccess", m_bootRomAccess, IDC_MOVE_BOOTROMACCESS))
    return false;
  if (ControlUsable(IDC_MOVE_SECURITY)) {
    if (IsLive()) {
      SHORT current = 0;
      if (SUCCEEDED(partners_.GetKavelSetting(KavelSetting::SecurityProgram, current)) &&
          (current == 1) != (m_securityProgram != FALSE)) {
        if (Ask(IDS_SECURITY_CHANGE, MB_YESNO | MB_ICONQUESTION) != IDYES) {
          GotoDlgCtrl(GetDlgItem(IDC_MOVE_SECURITY));
          return false;
        }
        if (!WriteKavel(KavelSetting::SecurityProgram, "SecurityProgram", m_securityProgram, IDC_MOVE_SECURITY))
          return false;
      }
    } else {
      WriteKavel(KavelSetting::SecurityProgram, "SecurityProgram", m_securityProgram, IDC_MOVE_SECURITY);
    }
  }
  if (!Capture().Equals(InitialSettings())) host_.SetProfileModified(true);
  return true;
}

bool CSelectMovingControl::ApplyPage() {
  UpdateData(TRUE);
  if (!noDebugLevel_ && !ApplyDebugLevel()) return false;
  if (!IsRunning() && !ApplyTargetSettings()) return false;
  if (IsLive() && tckAvailable_) {
    const bool checked = ::IsDlgButtonChecked(m_hWnd, IDC_MOVE_TCKSTOP) == BST_CHECKED;
    const HRESULT hr = partners_.SetDebugLevel("TckStop", checked ? 0 : 1);
    if (FAILED(hr)) {
      ShowCommandFailure(host_, hr);
      return false;
    }
  }
  SetModified(FALSE);
  return true;
}

BOOL CSelectMovingControl::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == IDC_MOVE_DEBUGLEVEL && code == CBN_SELENDOK) {
    SetModified(TRUE);
    return TRUE;
  }
  if (id == IDC_MOVE_CODEFROMTARGET && code == BN_CLICKED) {
    OnCodeFromTargetClicked();
    return TRUE;
  }
  return CConnectionPage::OnCommand(wParam, lParam);
}

}  // namespace runctl::conn
