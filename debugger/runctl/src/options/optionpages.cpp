#include "options/optionpages.h"

#include <cstdlib>

#include "conn/pagebase.h"
#include "mfc/app.h"
#include "mfc/commdlg.h"

namespace runctl::options {
namespace {

// List entries: three execution modes, two reset actions, two second
// reset actions.
constexpr UINT IDS_EXECUTE_MODE_FIRST = 17210;
constexpr UINT IDS_RESET_ACTION_FIRST = 17213;
constexpr UINT IDS_RESET_ACTION2_FIRST = 17215;

void Fill(CWnd* page, int id, UINT first, UINT count) {
  for (UINT i = 0; i < count; ++i)
    SendDlgItemMessageA(page->m_hWnd, id, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(conn::ResourceText(first + i).c_str()));
}

}  // namespace

HRESULT SetStopScript(OptionHost& host, const std::string& path) {
  if (!path.empty() && !host.FileExists(path)) return kMissingStopScript;
  host.WriteProfileString("Execution", "StopScriptFile", path);
  host.SetStopScriptFile(path);
  return S_OK;
}

COptionPage::COptionPage(OptionHost& host, UINT templateId, const char* helpTopic)
    : CPropertyPage(templateId), host_(host), helpTopic_(helpTopic) {}

BOOL COptionPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  InitPage();
  modified_ = false;
  return TRUE;
}

BOOL COptionPage::OnApply() {
  if (modified_ && !ApplyPage()) return FALSE;
  modified_ = false;
  return CPropertyPage::OnApply();
}

LRESULT COptionPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (conn::AnswersHelp(message, host_, helpTopic_)) return TRUE;
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

int COptionPage::ListIndex(int id) {
  const LRESULT index = SendDlgItemMessageA(m_hWnd, id, CB_GETCURSEL, 0, 0);
  return index < 0 ? 0 : static_cast<int>(index);
}

void COptionPage::SelectIndex(int id, int index) { SendDlgItemMessageA(m_hWnd, id, CB_SETCURSEL, index, 0); }

void COptionPage::HideWithLabel(int id) {
  CWnd* control = GetDlgItem(id);
  if (!control) return;
  if (HWND label = ::GetWindow(control->m_hWnd, GW_HWNDPREV)) ::ShowWindow(label, SW_HIDE);
  control->ShowWindow(SW_HIDE);
}

// ---- execution page

CExecuteOptionPage::CExecuteOptionPage(OptionHost& host)
    : COptionPage(host, IDD_EXECUTE_OPTION, "html\\DBG_DLG_DbgOptExecute.htm") {}

std::string& CExecuteOptionPage::LastFolder() {
  static std::string folder;
  return folder;
}

void CExecuteOptionPage::InitPage() {
  Fill(this, IDC_EXECUTE_MODE, IDS_EXECUTE_MODE_FIRST, 3);
  LONG mode = 0;
  if (host_.DebugMode())
    host_.GetStepMode(mode);
  else
    mode = host_.GetProfileInt("Execution", "TraceControl", 0);
  SelectIndex(IDC_EXECUTE_MODE, mode);
  if (host_.TraceMemorySize() == 0) conn::EnableComboAndLabel(this, IDC_EXECUTE_MODE, false);
  SetDlgItemTextA(m_hWnd, IDC_STOP_SCRIPT, host_.StopScriptFile().c_str());
  mapErrorAction_ = host_.GetMapErrorAction();
  if (mapErrorAction_ == 0 || mapErrorAction_ == 1) {
    ::CheckRadioButton(m_hWnd, IDC_MAP_ERROR_ON, IDC_MAP_ERROR_OFF,
                       mapErrorAction_ == 1 ? IDC_MAP_ERROR_ON : IDC_MAP_ERROR_OFF);
  } else {
    HideWithLabel(IDC_MAP_ERROR_ON);
    if (CWnd* off = GetDlgItem(IDC_MAP_ERROR_OFF)) off->ShowWindow(SW_HIDE);
  }
}

bool CExecuteOptionPage::ApplyPage() {
  if (host_.TraceMemorySize() != 0) host_.SetStepMode(ListIndex(IDC_EXECUTE_MODE));
  if (mapErrorAction_ == 0 || mapErrorAction_ == 1) {
    mapErrorAction_ = ::IsDlgButtonChecked(m_hWnd, IDC_MAP_ERROR_ON) == BST_CHECKED ? 1 : 0;
    const HRESULT hr = host_.SetMapErrorAction(mapErrorAction_);
    if (FAILED(hr)) host_.ShowFailure(hr);
  }
  char text[1024] = {};
  GetDlgItemTextA(m_hWnd, IDC_STOP_SCRIPT, text, sizeof text);
  if (SetStopScript(host_, text) != S_OK) {
    host_.ShowErrorMessage(kMissingStopScript, text);
    return false;
  }
  host_.SetProfileModified();
  return true;
}

void CExecuteOptionPage::Browse() {
  std::string& folder = LastFolder();
  if (folder.empty()) {
    char current[1024] = {};
    if (GetCurrentDirectoryA(sizeof current, current)) folder = current;
  }
  const std::string filter = conn::ResourceText(IDS_STOP_SCRIPT_FILTER);
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, filter.c_str(), AfxGetMainWnd());
  dialog.m_ofn.lpstrInitialDir = folder.c_str();
  if (dialog.DoModal() != IDOK) return;
  const std::string path = dialog.GetPathName().str();
  SetDlgItemTextA(m_hWnd, IDC_STOP_SCRIPT, path.c_str());
  if (const std::size_t slash = path.rfind('\\'); slash != std::string::npos) folder = path.substr(0, slash);
  Touch();
}

BOOL CExecuteOptionPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if ((id == IDC_STOP_SCRIPT && code == EN_CHANGE) || (id == IDC_EXECUTE_MODE && code == CBN_SELENDOK) ||
      ((id == IDC_MAP_ERROR_ON || id == IDC_MAP_ERROR_OFF) && code == BN_CLICKED)) {
    Touch();
    return TRUE;
  }
  if (id == IDC_STOP_SCRIPT_BROWSE && code == BN_CLICKED) {
    Browse();
    return TRUE;
  }
  return COptionPage::OnCommand(wParam, lParam);
}

// ---- reset page

CResetOptionPage::CResetOptionPage(OptionHost& host)
    : COptionPage(host, IDD_RESET_OPTION, "html\\DBG_DLG_DbgOptReset.htm") {}

void CResetOptionPage::InitPage() {
  Fill(this, IDC_RESET_ACTION, IDS_RESET_ACTION_FIRST, 2);
  Fill(this, IDC_RESET_ACTION2, IDS_RESET_ACTION2_FIRST, 2);
  LONG action = 0;
  host_.GetBreakOnReset(action);
  SelectIndex(IDC_RESET_ACTION, action);
  LONG second = -1;
  if (FAILED(host_.GetResetPinOutput(second))) second = -1;
  secondAction_ = second == 0 || second == 1;
  if (secondAction_)
    SelectIndex(IDC_RESET_ACTION2, second);
  else
    HideWithLabel(IDC_RESET_ACTION2);
}

bool CResetOptionPage::ApplyPage() {
  HRESULT hr = host_.SetBreakOnReset(ListIndex(IDC_RESET_ACTION));
  if (SUCCEEDED(hr) && secondAction_) hr = host_.SetResetPinOutput(ListIndex(IDC_RESET_ACTION2));
  if (FAILED(hr)) {
    host_.ShowFailure(hr);
    return false;
  }
  return true;
}

BOOL CResetOptionPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if ((id == IDC_RESET_ACTION || id == IDC_RESET_ACTION2) && HIWORD(wParam) == CBN_SELENDOK) {
    Touch();
    return TRUE;
  }
  return COptionPage::OnCommand(wParam, lParam);
}

}  // namespace runctl::options
