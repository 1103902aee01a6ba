#include "dialogs.h"

#include "addin/addin.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/queue.h"
#include "ui/window.h"

namespace runctl {
namespace {

constexpr int kLoadDontAsk = 10205;
constexpr int kBuildFiles = 10398;
constexpr int kBuildIcon = 10397;
constexpr int kBuildRemember = 10399;
constexpr int kMonitorIcon = 10499;
constexpr int kPasswordIcon = 10600;
constexpr int kSecurityIcon = 10499;
constexpr int kSecurityCancel = 10500;
constexpr int kSecurityCheck = 10505;
constexpr UINT_PTR kSecurityTimer = 4;
constexpr int kHelp = 9;

struct DialogData {
  std::string files;
  bool box = false;
  const std::function<bool()>* check = nullptr;
};

DialogData* DataOf(HWND dialog) { return reinterpret_cast<DialogData*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

void PutIcon(HWND dialog, int control, LPCSTR icon) {
  SendDlgItemMessageA(dialog, control, STM_SETICON, static_cast<WPARAM>(LoadIconA(HINSTANCE(), icon).v), 0);
}

void Keep(HWND dialog, LPARAM param) { SetWindowLongPtrA(dialog, DWLP_USER, param); }

// The dialog's Help button (a WM_COMMAND of kHelp) shows its topic.
bool ShowsHelp(UINT msg, WPARAM wParam, const char* topic) {
  if (msg != WM_COMMAND || LOWORD(wParam) != kHelp) return false;
  zaddin::ShowCpuHelp(topic);
  return true;
}

INT_PTR CALLBACK LoadConfirmProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    Keep(dialog, lParam);
    return TRUE;
  }
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDYES || LOWORD(wParam) == IDNO)) {
    DataOf(dialog)->box = IsDlgButtonChecked(dialog, kLoadDontAsk) == BST_CHECKED;
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK BuildConfirmProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    Keep(dialog, lParam);
    DialogData* data = DataOf(dialog);
    SetDlgItemTextA(dialog, kBuildFiles, BuildListText(data->files).c_str());
    PutIcon(dialog, kBuildIcon, IDI_QUESTION);
    CheckDlgButton(dialog, kBuildRemember, data->box ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
  }
  if (ShowsHelp(msg, wParam, "html\\FRM_BLD_NoDependencyFile.htm")) return TRUE;
  if (msg != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDYES:
    case IDNO:
      DataOf(dialog)->box = IsDlgButtonChecked(dialog, kBuildRemember) == BST_CHECKED;
      EndDialog(dialog, LOWORD(wParam));
      return TRUE;
    case IDCANCEL:
      CheckDlgButton(dialog, kBuildRemember, BST_UNCHECKED);
      DataOf(dialog)->box = false;
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK DebugMonitorProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    PutIcon(dialog, kMonitorIcon, IDI_WARNING);
    return TRUE;
  }
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return ShowsHelp(msg, wParam, "html\\DBG_DLG_ConnectionTargetDebugMonitor.htm") ? TRUE : FALSE;
}

INT_PTR CALLBACK PasswordConfirmProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    PutIcon(dialog, kPasswordIcon, IDI_WARNING);
    return TRUE;
  }
  if (ShowsHelp(msg, wParam, "html\\Gui_PasswordC1.htm#passwordC1_erase")) return TRUE;
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDYES || LOWORD(wParam) == IDNO)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK SecurityWaitProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      Keep(dialog, lParam);
      PutIcon(dialog, kSecurityIcon, IDI_INFORMATION);
      SetTimer(dialog, kSecurityTimer, 1000, nullptr);
      return TRUE;
    case WM_TIMER:
      if (wParam == kSecurityTimer && (*DataOf(dialog)->check)()) {
        KillTimer(dialog, kSecurityTimer);
        EndDialog(dialog, IDOK);
      }
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kSecurityCancel || LOWORD(wParam) == IDCANCEL) {
        KillTimer(dialog, kSecurityTimer);
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return ShowsHelp(msg, wParam, "html\\DBG_DLG_BrixSecurityRelease.htm") ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK SecurityOnceProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    Keep(dialog, lParam);
    PutIcon(dialog, kSecurityIcon, IDI_INFORMATION);
    return TRUE;
  }
  if (ShowsHelp(msg, wParam, "html\\DBG_DLG_BrixSecurityRelease.htm")) return TRUE;
  if (msg != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case kSecurityCheck:
      (*DataOf(dialog)->check)();
      EndDialog(dialog, IDOK);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

std::string BuildListText(const std::string& files) {
  std::string text = !files.empty() && files[0] == '\n' ? files.substr(1) : files;
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

int RunLoadConfirmDialog(HINSTANCE resources, HWND parent, bool& dontAsk) {
  DialogData data;
  const INT_PTR result =
      DialogBoxParamA(resources, MAKEINTRESOURCEA(9161), parent, LoadConfirmProc, reinterpret_cast<LPARAM>(&data));
  dontAsk = data.box;
  return result == IDYES ? IDYES : IDNO;
}

int RunBuildConfirmDialog(HINSTANCE resources, HWND parent, const std::string& files, bool& remember) {
  DialogData data;
  data.files = files;
  data.box = remember;
  const INT_PTR result =
      DialogBoxParamA(resources, MAKEINTRESOURCEA(9219), parent, BuildConfirmProc, reinterpret_cast<LPARAM>(&data));
  remember = data.box;
  if (result == IDYES || result == IDNO) return static_cast<int>(result);
  remember = false;
  return IDCANCEL;
}

bool RunDebugMonitorDialog(HINSTANCE resources, HWND parent) {
  return DialogBoxParamA(resources, MAKEINTRESOURCEA(9291), parent, DebugMonitorProc, 0) == IDOK;
}

int RunPasswordConfirmDialog(HINSTANCE resources, HWND parent) {
  return DialogBoxParamA(resources, MAKEINTRESOURCEA(9280), parent, PasswordConfirmProc, 0) == IDNO ? IDNO : IDYES;
}

bool RunSecurityReleaseDialog(HINSTANCE resources, HWND parent, bool askOnce, const std::function<bool()>& check) {
  DialogData data;
  data.check = &check;
  return DialogBoxParamA(resources, MAKEINTRESOURCEA(askOnce ? 9250 : 9249), parent,
                         askOnce ? SecurityOnceProc : SecurityWaitProc, reinterpret_cast<LPARAM>(&data)) == IDOK;
}

}  // namespace runctl
