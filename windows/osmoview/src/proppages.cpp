#include "proppages.h"

#include <cstdio>
#include <cstdlib>

#include "addin/addin.h"
#include "framework.h"
#include "kernelcodes.h"
#include "links.h"
#include "mfc/ddx.h"
#include "ossrv.h"
#include "pages.h"
#include "shell.h"
#include "win/registry.h"

namespace {

constexpr const char* kMailKey = "SOFTWARE\\Vantori\\Dararezidiziz\\Zelt\\OsmoView\\MailBox";
constexpr const char* kTrackerKey = "SOFTWARE\\Vantori\\Dararezidiziz\\Zelt\\OsmoView\\Tracker";

// Creates or opens the key; the value written when it was created, else read (kept when unreadable).
void PpCreateOrRead(const char* path, const char* name, int& value) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, &disposition) !=
      ERROR_SUCCESS)
    return;
  DWORD data = static_cast<DWORD>(value);
  if (disposition == REG_CREATED_NEW_KEY) {
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
  } else {
    DWORD size = sizeof data, type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) == ERROR_SUCCESS &&
        size == sizeof data)
      value = static_cast<int>(data);
  }
  RegCloseKey(key);
}

void PpWrite(const char* path, const char* name, int value) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_WRITE, &key) != ERROR_SUCCESS) return;
  const DWORD data = static_cast<DWORD>(value);
  RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
  RegCloseKey(key);
}

int PpProfileNumber(const char* key) {
  CString text;
  if (!osmo::ReadDebuggerProfileString("RTOS", key, text)) return 0;
  return std::atoi(static_cast<const char*>(text));
}

void PpHelp(const char* topic) { zaddin::ShowCpuHelp(topic); }

}  // namespace

namespace osmo {
int& MailCountSetting() {
  static int count = 128;
  return count;
}
}  // namespace osmo

// --- debugger page ---

IMPLEMENT_DYNCREATE(ACPropertyRtosDebugger, CPropertyPage)
BEGIN_MESSAGE_MAP(ACPropertyRtosDebugger, CPropertyPage)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL ACPropertyRtosDebugger::OnInitDialog() {
  if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(14061))) spin->SendMessage(UDM_SETRANGE32, 0, 256);
  if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(14062))) spin->SendMessage(UDM_SETRANGE32, 1, 255);
  PpCreateOrRead(kMailKey, "number of mail", osmo::MailCountSetting());
  mailCount = osmo::MailCountSetting();
  columns = osmo::ReadyQueueColumnCount();
  return CPropertyPage::OnInitDialog();
}

void ACPropertyRtosDebugger::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, 14079, mailCount);
  DDV_MinMaxInt(pDX, mailCount, 0, 256);
  DDX_Text(pDX, 14080, columns);
  DDV_MinMaxInt(pDX, columns, 1, 255);
}

void ACPropertyRtosDebugger::OnOK() {
  osmo::MailCountSetting() = mailCount;
  osmo::ReadyQueueColumnCount() = columns;
  PpWrite(kMailKey, "number of mail", mailCount);
  osmo::RefreshAllKernelWindows();
  CPropertyPage::OnOK();
}

BOOL ACPropertyRtosDebugger::OnHelpInfo(HELPINFO*) {
  PpHelp("html\\RTOS_PROP_Disp.htm");
  return TRUE;
}

// --- tracker page ---

IMPLEMENT_DYNCREATE(ACPropertyTracker, CPropertyPage)
BEGIN_MESSAGE_MAP(ACPropertyTracker, CPropertyPage)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL ACPropertyTracker::OnInitDialog() {
  exeTracker = 1;
  PpCreateOrRead(kTrackerKey, "ExeTracker", exeTracker);
  countPerMsec = PpProfileNumber("CountPerMsec");
  const BOOL result = CPropertyPage::OnInitDialog();
  CheckDlgButton(14100, exeTracker ? BST_CHECKED : BST_UNCHECKED);
  return result;
}

void ACPropertyTracker::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, 14080, countPerMsec);
  DDV_MinMaxInt(pDX, countPerMsec, 0, 65535);
}

void ACPropertyTracker::OnOK() {
  exeTracker = IsDlgButtonChecked(14100) == BST_CHECKED ? 1 : 0;
  PpWrite(kTrackerKey, "ExeTracker", exeTracker);
  char text[16];
  std::snprintf(text, sizeof text, "%d", countPerMsec);
  osmo::WriteDebuggerProfileString("RTOS", "CountPerMsec", text);
  osmo::RefreshAllKernelWindows();
  CPropertyPage::OnOK();
}

BOOL ACPropertyTracker::OnHelpInfo(HELPINFO*) {
  PpHelp("html\\RTOS_PROP_Tracker.htm");
  return TRUE;
}

// --- kernel pages ---

IMPLEMENT_DYNCREATE(ACPropertyVornDepend, CPropertyPage)
BEGIN_MESSAGE_MAP(ACPropertyVornDepend, CPropertyPage)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL ACPropertyVornDepend::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  selected = stopmd.ReadEnabled() ? 1 : 0;
  CheckRadioButton(14073, 14074, selected ? 14073 : 14074);
  if (!stopmd.Exists()) {
    for (int id : {14073, 14074, IDOK})
      if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
  }
  return result;
}

void ACPropertyVornDepend::OnOK() {
  selected = IsDlgButtonChecked(14073) == BST_CHECKED ? 1 : 0;
  if (stopmd.Exists()) stopmd.WriteEnabled(selected == 1);
  CPropertyPage::OnOK();
}

BOOL ACPropertyVornDepend::OnHelpInfo(HELPINFO*) {
  PpHelp("html\\RTOS_PROP_Depend.htm");
  return TRUE;
}

IMPLEMENT_DYNCREATE(ACPropertyQuorDepend, CPropertyPage)
BEGIN_MESSAGE_MAP(ACPropertyQuorDepend, CPropertyPage)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL ACPropertyQuorDepend::OnInitDialog() {
  value = initial = PpProfileNumber("BrkSysDwn");
  const BOOL result = CPropertyPage::OnInitDialog();
  CheckDlgButton(14104, value ? BST_CHECKED : BST_UNCHECKED);
  return result;
}

void ACPropertyQuorDepend::OnOK() {
  value = IsDlgButtonChecked(14104) == BST_CHECKED ? 1 : 0;
  if (value != initial) {
    bool done = false;
    if (value) {
      DWORD address = 0;
      COSsrv* kernel = osmo::Shell().kernel;
      done = kernel && kernel->GetSystemDownAddress(&address) == osmo::kDone &&
             osmo::EventLink().SetSystemDownBreak(address);
    } else {
      done = osmo::EventLink().ClearSystemDownBreak() != FALSE;
    }
    if (done) osmo::WriteDebuggerProfileString("RTOS", "BrkSysDwn", value ? "1" : "0");
  }
  CPropertyPage::OnOK();
}

BOOL ACPropertyQuorDepend::OnHelpInfo(HELPINFO*) {
  PpHelp("html\\RTOS_PROP_Depend.htm");
  return TRUE;
}
