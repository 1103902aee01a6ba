#include "conn/settingcmds.h"

#include "conn/liveobjects.h"
#include "conn/pagebase.h"
#include "mfc/ddx.h"
#include "mfc/resscope.h"

namespace runctl::conn {

namespace {

constexpr UINT IDS_CATEGORY_TARGET = 11115;
constexpr UINT IDS_CMD_STANDALONE = 17713;
constexpr LONG ID_DEBUG_MENU_ANCHOR = 39013;
constexpr UINT IDS_SUSPEND_REASON9 = 17771;
constexpr UINT IDS_SUSPEND_REASON22 = 11127;
constexpr UINT IDS_SUSPEND_REASON90 = 17749;
constexpr UINT IDS_SUSPEND_REASONA0 = 17748;
constexpr LONG kSuspendTargetMessage = static_cast<LONG>(0xE10B5016);
constexpr UINT IDS_STANDALONE_READY = 17714;
constexpr UINT IDS_STANDALONE_WORKING = 17715;
constexpr UINT IDS_STANDALONE_FAILED = 17716;
constexpr UINT IDS_CMD_ROMCORRECTION = 17717;
constexpr UINT IDS_CMD_BOOTROMACCESS = 17718;
constexpr UINT IDS_CMD_SECURITY = 17719;
constexpr UINT IDS_CATEGORY_BOOTSECURITY = 17720;
constexpr UINT IDS_SETTING_TOOLBAR = 17721;
constexpr UINT IDS_STANDALONE_READY_OTHER = 17772;
constexpr UINT IDI_STANDALONE_FIRST = 9276;
constexpr LONG kStartMessage = 0x01020000;
constexpr UINT_PTR kFailedTimer = 1;
constexpr UINT kFailedMilliseconds = 5000;

bool standAloneCompleted = false;

}  // namespace

bool StandAloneChangeCompleted() { return standAloneCompleted; }

// ---- settings

bool TargetSettingCommands::HasRomCorrection() {
  SHORT value = 0;
  return commands_.HasRomCorrection(value) == S_OK && value != 0;
}

bool TargetSettingCommands::SettingOn(KavelSetting which) {
  SHORT value = 0;
  return SUCCEEDED(partners_.GetKavelSetting(which, value)) && value == 1;
}

bool TargetSettingCommands::IsRomCorrectionOn() { return SettingOn(KavelSetting::RomCorrection); }
bool TargetSettingCommands::IsBootRomAccessOn() { return SettingOn(KavelSetting::BootRomAccess); }
bool TargetSettingCommands::IsSecurityProgramOn() { return SettingOn(KavelSetting::SecurityProgram); }

HRESULT TargetSettingCommands::SetRomCorrection(bool on) {
  return partners_.SetKavelSetting(KavelSetting::RomCorrection, on ? 1 : 0);
}

HRESULT TargetSettingCommands::Toggle(KavelSetting which, bool markModified) {
  const HRESULT hr = partners_.SetKavelSetting(which, SettingOn(which) ? 0 : 1);
  if (hr == S_OK && markModified) host_.SetProfileModified(true);
  return hr;
}

HRESULT TargetSettingCommands::ToggleRomCorrection() { return Toggle(KavelSetting::RomCorrection, false); }
HRESULT TargetSettingCommands::ToggleBootRomAccess() { return Toggle(KavelSetting::BootRomAccess, true); }
HRESULT TargetSettingCommands::ToggleSecurityProgram() { return Toggle(KavelSetting::SecurityProgram, true); }

bool TargetSettingCommands::IsTargetSettingCommandAvailable(LONG id) {
  SHORT value = 0;
  if (id == ID_BOOTROMACCESS)
    return SUCCEEDED(partners_.GetKavelSetting(KavelSetting::BootRomAccess, value)) && (value == 0 || value == 1);
  if (id == ID_SECURITYPROGRAM)
    return SUCCEEDED(partners_.GetKavelSetting(KavelSetting::SecurityProgram, value)) && value != -1;
  return false;
}

bool TargetSettingCommands::HasBootSecurityCommands() {
  return IsTargetSettingCommandAvailable(ID_BOOTROMACCESS) && IsTargetSettingCommandAvailable(ID_SECURITYPROGRAM);
}

// ---- commands at the host

int TargetSettingCommands::AddRomCorrectionCommand() {
  if (!HasRomCorrection() || !commands_.HasApplication()) return 1;
  if (FAILED(commands_.AddCommand(ResourceText(IDS_CMD_ROMCORRECTION), ID_ROMCORRECTION))) return 1;
  return FAILED(commands_.SetCommandCategory(ResourceText(IDS_CATEGORY_TARGET), {ID_ROMCORRECTION})) ? 1 : 0;
}

int TargetSettingCommands::RemoveRomCorrectionCommand() {
  if (!commands_.HasApplication()) return 1;
  return FAILED(commands_.RemoveCommand(ID_ROMCORRECTION)) ? 1 : 0;
}

int TargetSettingCommands::AddBootSecurityCommands() {
  if (!HasBootSecurityCommands() || !commands_.HasApplication()) return 1;
  const std::string toolbar = ResourceText(IDS_SETTING_TOOLBAR);
  if (FAILED(commands_.AddCommand(ResourceText(IDS_CMD_SECURITY), ID_SECURITYPROGRAM))) return 1;
  if (FAILED(commands_.AddCommand(ResourceText(IDS_CMD_BOOTROMACCESS), ID_BOOTROMACCESS))) return 1;
  if (FAILED(commands_.SetCommandCategory(ResourceText(IDS_CATEGORY_BOOTSECURITY),
                                          {ID_SECURITYPROGRAM, ID_BOOTROMACCESS})))
    return 1;
  if (FAILED(commands_.EntrySystemToolButton(ID_SETTING_TOOLBAR, toolbar, -1, 0, ID_BOOTROMACCESS))) return 1;
  if (FAILED(commands_.CreateSystemToolButton(-1))) return 1;
  return FAILED(commands_.ShowToolBar(toolbar, FALSE)) ? 1 : 0;
}

int TargetSettingCommands::RemoveBootSecurityCommands() {
  if (!HasBootSecurityCommands() || !commands_.HasApplication()) return 1;
  commands_.RemoveCommand(ID_BOOTROMACCESS);
  commands_.RemoveCommand(ID_SECURITYPROGRAM);
  commands_.DeleteSystemToolButton(ID_SETTING_TOOLBAR);
  return 0;
}

LONG TargetSettingCommands::CommandState(LONG id) {
  const bool running = !host_.TargetStopped();
  if (id == ID_STANDALONE) return running ? 1 : kCommandDisabled;
  bool available = false, on = false;
  switch (id) {
    case ID_ROMCORRECTION:
      available = HasRomCorrection();
      on = available && IsRomCorrectionOn();
      break;
    case ID_BOOTROMACCESS:
    case ID_SECURITYPROGRAM:
      available = IsTargetSettingCommandAvailable(id);
      on = available && (id == ID_BOOTROMACCESS ? IsBootRomAccessOn() : IsSecurityProgramOn());
      break;
    default:
      return kCommandDisabled;
  }
  if (running || !available) return kCommandDisabled;
  return on ? kCommandOn : kCommandOff;
}

void TargetSettingCommands::RunCommand(LONG id) {
  HRESULT hr = S_OK;
  switch (id) {
    case ID_ROMCORRECTION:
      hr = ToggleRomCorrection();
      break;
    case ID_BOOTROMACCESS:
      hr = ToggleBootRomAccess();
      break;
    case ID_SECURITYPROGRAM:
      hr = ToggleSecurityProgram();
      break;
    case ID_STANDALONE:
      RunStandAloneMode(false);
      return;
    default:
      return;
  }
  if (FAILED(hr)) ShowCommandFailure(host_, hr);
}

// ---- stand-alone mode

bool TargetSettingCommands::IsStandAloneMode() {
  SHORT value = 0;
  return commands_.IsStandAloneMode(value) == S_OK && value != 0;
}

int TargetSettingCommands::AddStandAloneCommand() {
  if (!IsStandAloneMode() || !commands_.HasApplication()) return 1;
  const std::string category = ResourceText(IDS_CATEGORY_TARGET);
  if (FAILED(commands_.AddCommand(ResourceText(IDS_CMD_STANDALONE), ID_STANDALONE))) return 1;
  if (FAILED(commands_.InsertMenu(category, ID_DEBUG_MENU_ANCHOR, 0x002, ID_STANDALONE))) return 1;
  return FAILED(commands_.SetCommandCategory(category, {ID_STANDALONE})) ? 1 : 0;
}

int TargetSettingCommands::RemoveStandAloneCommand() {
  if (!IsStandAloneMode() || !commands_.HasApplication()) return 1;
  return FAILED(commands_.RemoveCommand(ID_STANDALONE)) ? 1 : 0;
}

bool TargetSettingCommands::NotifyStandAloneState(SHORT state) {
  VARIANT value = VariantOf(VT_I2, &VARIANT::iVal, state);
  return commands_.CallNotify(0x2403, value);
}

void TargetSettingCommands::RunStandAloneMode(bool check, CWnd* parent) {
  if (check && !NotifyStandAloneState(0)) {
    CStandAloneCheck question(parent);
    if (question.DoModal() != IDOK) return;
  }
  CStandAloneChange change(*this, 0, parent);
  change.DoModal();
}

bool TargetSettingCommands::RunStandAloneChange(CWnd* parent) {
  CStandAloneChange change(*this, 1, parent);
  return change.DoModal() == IDOK;
}

bool TargetSettingCommands::ResumeAfterStandAlone() {
  VARIANT inner = VariantOf(VT_I4, &VARIANT::lVal, 7);
  VARIANT value = VariantOf(VT_BYREF | VT_VARIANT, &VARIANT::pvarVal, &inner);
  commands_.CallNotify(0x2400, value);
  if (!standAloneCompleted) return false;
  standAloneCompleted = false;
  NotifyStandAloneState(2);
  return true;
}

CStandAloneChange::CStandAloneChange(TargetSettingCommands& commands, int kind, CWnd* parent)
    : CDialog(9275, parent), commands_(commands), kind_(kind) {}

void CStandAloneChange::ShowState(int state) {
  state_ = state;
  const UINT text = state == 1   ? IDS_STANDALONE_WORKING
                    : state == 2 ? IDS_STANDALONE_FAILED
                    : kind_ == 0 ? IDS_STANDALONE_READY
                                 : IDS_STANDALONE_READY_OTHER;
  SetDlgItemTextA(m_hWnd, IDC_STANDALONE_STATE, ResourceText(text).c_str());
  const HICON icon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_STANDALONE_FIRST + state));
  SendDlgItemMessageA(m_hWnd, IDC_STANDALONE_ICON, STM_SETICON, static_cast<WPARAM>(icon.v), 0);
  for (int id : {IDC_STANDALONE_START, IDC_STANDALONE_CLOSE})
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(state == 0);
}

BOOL CStandAloneChange::OnInitDialog() {
  CDialog::OnInitDialog();
  if (kind_ == 1) {
    commands_.Commands().SetStealClockType(3);
  } else {
    commands_.NotifyStandAloneState(1);
    const HRESULT hr = commands_.Commands().SetStealClockType(1);
    if (FAILED(hr)) {
      ShowCommandFailure(commands_.Host(), hr);
      EndDialog(0);
      commands_.NotifyStandAloneState(2);
      return FALSE;
    }
  }
  ShowState(0);
  return TRUE;
}

void CStandAloneChange::OnStart() {
  if (kind_ == 0) commands_.Host().ShowErrorMessage(kStartMessage, "");
  ShowState(1);
  const HRESULT hr = commands_.Commands().SetStealClockType(2);
  if (hr != S_OK) {
    ShowCommandFailure(commands_.Host(), FAILED(hr) ? hr : E_FAIL);
    ShowState(2);
    ::SetTimer(m_hWnd, kFailedTimer, kFailedMilliseconds, nullptr);
    return;
  }
  standAloneCompleted = true;
  EndDialog(0);
}

void CStandAloneChange::OnClose() {
  if (kind_ == 0) {
    commands_.Commands().SetStealClockType(2);
    commands_.Commands().SwitchDebugModeOff();
  }
  EndDialog(IDOK);
}

BOOL CStandAloneChange::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == IDHELP) {
      commands_.Host().ShowHelp("html\\Gui_StandAloneMode.htm");
      return TRUE;
    }
    if (LOWORD(wParam) == IDC_STANDALONE_START) {
      OnStart();
      return TRUE;
    }
    if (LOWORD(wParam) == IDC_STANDALONE_CLOSE) {
      OnClose();
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

LRESULT CStandAloneChange::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kFailedTimer) {
    ::KillTimer(m_hWnd, kFailedTimer);
    ShowState(0);
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

// ---- suspend

CSuspendModeDialog::CSuspendModeDialog(ConnHost& host, HRESULT code, CWnd* parent)
    : CTopicDialog(host, 9290, "html\\FAQ_DBG_Suspend.htm", parent), code_(code) {}

int CSuspendModeDialog::Reason(HRESULT code) {
  const ULONG bits = static_cast<ULONG>(code);
  return (bits & 0x40000) ? static_cast<int>(bits & 0xFF) : 0;
}

void CSuspendModeDialog::PreCheck() {
  if (Reason(code_) == 22) host_.ShowErrorMessage(kSuspendTargetMessage, "");
}

BOOL CSuspendModeDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ShowErrorIcon(IDC_SUSPEND_ICON);
  UINT text = 0;
  switch (Reason(code_)) {
    case 9:
      text = IDS_SUSPEND_REASON9;
      break;
    case 22:
      text = IDS_SUSPEND_REASON22;
      break;
    case 0x90:
      text = IDS_SUSPEND_REASON90;
      break;
    case 0xA0:
      text = IDS_SUSPEND_REASONA0;
      break;
    default:
      EndDialog(-1);
      return FALSE;
  }
  SetDlgItemTextA(m_hWnd, IDC_SUSPEND_TEXT, ResourceText(text).c_str());
  if (text == IDS_SUSPEND_REASON9)
    if (CWnd* button = GetDlgItem(IDC_SUSPEND_RECONNECT)) button->EnableWindow(FALSE);
  return TRUE;
}

BOOL CSuspendModeDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDC_SUSPEND_CANCEL:
        EndDialog(IDCANCEL);
        return TRUE;
      case IDC_SUSPEND_RECONNECT:
        EndDialog(IDOK);
        return TRUE;
      default:
        break;
    }
  }
  return CTopicDialog::OnCommand(wParam, lParam);
}

namespace {

// Failures of the debug-mode switch after suspend; the manager's own
// ("P" in byte 1 of facility 4) were shown already.
void ShowSwitchFailure(ConnHost& host, HRESULT hr) {
  const ULONG bits = static_cast<ULONG>(hr);
  if (((bits >> 16) & 0x1FFF) == 4 && ((bits >> 8) & 0xFF) == 0x50) return;
  ShowCommandFailure(host, hr);
}

}  // namespace

void RunSuspendFlow(TargetSettingCommands& commands, HRESULT code, CWnd* parent) {
  CSuspendModeDialog dialog(commands.Host(), code, parent);
  dialog.PreCheck();
  const INT_PTR answer = dialog.DoModal();
  if (answer != IDOK && answer != IDCANCEL) return;
  HRESULT hr = commands.Commands().SwitchDebugModeOff();
  if (FAILED(hr)) {
    ShowSwitchFailure(commands.Host(), hr);
    return;
  }
  if (answer != IDOK) return;
  hr = commands.Commands().SwitchDebugModeOn();
  if (FAILED(hr)) ShowSwitchFailure(commands.Host(), hr);
}

// ---- pod name

CUniqName::CUniqName(ConnHost& host, CWnd* parent) : CDialog(9289, parent), host_(host) {}

void CUniqName::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_CBStringExact(pDX, IDC_UNIQ_MODEL, m_model);
  DDX_CBStringExact(pDX, IDC_UNIQ_POD, m_pod);
}

BOOL CUniqName::OnInitDialog() {
  CDialog::OnInitDialog();
  const std::string model = host_.GetProfileString("", "Target", "Model2", "");
  SendDlgItemMessageA(m_hWnd, IDC_UNIQ_MODEL, CB_RESETCONTENT, 0, 0);
  SendDlgItemMessageA(m_hWnd, IDC_UNIQ_MODEL, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(model.c_str()));
  SendDlgItemMessageA(m_hWnd, IDC_UNIQ_MODEL, CB_SETCURSEL, 0, 0);
  EnableComboAndLabel(this, IDC_UNIQ_MODEL, false);
  SendDlgItemMessageA(m_hWnd, IDC_UNIQ_POD, CB_RESETCONTENT, 0, 0);
  std::vector<std::string> pods;
  if (FAILED(host_.UsbUniqNames(host_.GetProfileString("", "Connection", "TargetType2", ""), pods))) pods.clear();
  for (const std::string& pod : pods)
    SendDlgItemMessageA(m_hWnd, IDC_UNIQ_POD, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pod.c_str()));
  havePods_ = !pods.empty();
  if (havePods_) SendDlgItemMessageA(m_hWnd, IDC_UNIQ_POD, CB_SETCURSEL, 0, 0);
  return TRUE;
}

void CUniqName::OnOK() {
  // Without a pod to choose, the stored name stays.
  if (!havePods_) {
    EndDialog(IDCANCEL);
    return;
  }
  if (!UpdateData(TRUE)) return;
  host_.WriteProfileString("", "Connection", "UsbUniqName", m_pod.str());
  host_.SetProfileModified(true);
  EndDialog(IDOK);
}

LRESULT CUniqName::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (AnswersHelp(message, host_, "html\\DBG_DLG_ConnectionTargetDetect.htm")) return TRUE;
  return CDialog::WindowProc(message, wParam, lParam);
}

}  // namespace runctl::conn
