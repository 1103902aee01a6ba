/*
 * Lets the user choose how to go on with an outdated linker command file, and runs a dependency
 * scan without blocking the window. For the scan, OnInitDialog checks the mode and starts Worker,
 * which waits for the window to be shown and then calls the project service with the window's
 * handle. Progress comes back as WM_USER messages, handled on the UI thread. When the call
 * returns, Worker stores the result and posts a message that leads through a timer to Finish,
 * which reloads the project list and closes the dialog.
 */
#include "builddialogs.h"

#include <cstdlib>

#include "fileview.h"
#include "internal.h"
#include "mfc/globals.h"
#include "mfc/ddx.h"
#include "oleaut/ccomvariant.h"
#include "prjsvc.h"
#include "ui/commctrl.h"
#include "win/kernel.h"
#include "win/kobject.h"

namespace treedesk {

INT_PTR DoTreeDeskModal(CDialog& dialog) {
  HINSTANCE previous = AfxGetResourceHandle();
  // The resource handle is shared state, so it is put back after the modal loop; otherwise later
  // resource loads elsewhere would look in TreeDesk's module. Without a resource module the
  // current handle stays in use.
  if (ResourceModule()) AfxSetResourceHandle(ResourceModule());
  const INT_PTR result = dialog.DoModal();
  AfxSetResourceHandle(previous);
  return result;
}

// ---- CDlgLCFOpen

BOOL CDlgLCFOpen::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  if (mode == 1) {
    const std::string text = LoadText(4401);
    // Gives the button R as its access key: "Rebuild" becomes "&Rebuild", while a text without
    // "Re", such as a translated one, gets "(&R)" at its end.
    const std::string caption = text.find("Re") == std::string::npos ? text + "(&R)" : "&" + text;
    ::SetDlgItemTextA(m_hWnd, kBuildButton, caption.c_str());
    if (HWND item = ::GetDlgItem(m_hWnd, kBuildText)) ::ShowWindow(item, SW_HIDE);
  } else {
    if (HWND item = ::GetDlgItem(m_hWnd, kRebuildText)) ::ShowWindow(item, SW_HIDE);
  }
  return result;
}

void CDlgLCFOpen::DoDataExchange(CDataExchange* dx) { DDX_Check(dx, kAskAgain, askAgain); }

BOOL CDlgLCFOpen::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && (id == kBuildButton || id == kOpenButton)) {
    // The check box has to be copied into askAgain before the dialog ends, because this path does
    // not go through OnOK.
    UpdateData(TRUE);
    EndDialog(id == kBuildButton ? kGoOn : kOpenFile);
    return TRUE;
  }
  if (HIWORD(wParam) == BN_CLICKED && id == IDHELP) {
    if (front_) front_->ShowHelpTopic("html\\BLD_DLG_LCFOpen.htm");
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// ---- CDlgUpdateDependency

namespace {

// The worker asks the UI thread to start timer 1 (timers belong to the
// window's thread).
constexpr UINT kMsgStartFinishTimer = WM_APP + 0x31;
constexpr UINT_PTR kFinishTimer = 1;

}  // namespace

// The worker holds a plain pointer to this object, so the object must not go away before the
// thread has ended.
CDlgUpdateDependency::~CDlgUpdateDependency() { WaitForWorker(); }

void CDlgUpdateDependency::WaitForWorker() { worker_.Join(); }

BOOL CDlgUpdateDependency::OnInitDialog() {
  const BOOL answer = CDialog::OnInitDialog();
  if (front_) front_->GetProjectData(123, "", "", front_->stopName);
  char* end = nullptr;
  const long mode = std::strtol(modeText.c_str(), &end, 10);
  // strtol stops at the first character that is no digit, so "2x" is refused by the test on end. A
  // refused mode closes the dialog without starting a worker, and result stays -1.
  if (modeText.empty() || *end != '\0' || mode < 0 || mode > 3) {
    EndDialog(IDCANCEL);
    return answer;
  }
  std::string command = LoadText(mode == 0 || mode == 2 ? 36709 : 36725);
  for (char& c : command)
    if (c == '\n') c = ';';
  std::vector<std::string> fields;
  size_t start = 0;
  // Splits at each semicolon and keeps empty fields. The third field is appended to the caption,
  // so fewer than three end the dialog.
  for (;;) {
    const size_t semi = command.find(';', start);
    fields.push_back(command.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  if (fields.size() < 3) {
    EndDialog(IDCANCEL);
    return answer;
  }
  char caption[256] = {};
  ::GetWindowTextA(m_hWnd, caption, sizeof caption);
  ::SetWindowTextA(m_hWnd, (std::string(caption) + " - " + fields[2]).c_str());
  // Must be set before the thread starts, since Worker reads it without a lock.
  mode_ = static_cast<int>(mode);
  if (front_) front_->ClearWatchFiles();
  if (!worker_.Start(&CDlgUpdateDependency::Worker, this)) EndDialog(IDCANCEL);
  return answer;
}

DWORD WINAPI CDlgUpdateDependency::Worker(LPVOID parameter) {
  auto& dialog = *static_cast<CDlgUpdateDependency*>(parameter);
  const HWND window = dialog.m_hWnd;
  if (!WaitUntilShown(window)) return 0;
  CPrjSvc* f = dialog.front_;
  const LONG handle = HandleArg(window);
  LONG result = 0;
  if (f && f->project) {
    if (dialog.mode_ <= 1) {
      BSTR text = nullptr;
      // The service answers with a number as text, which becomes the result directly; an empty
      // text counts as 0.
      f->project->get_ProjectData(dialog.mode_ == 0 ? 125 : 126, CComVariant(""), CComVariant(handle), &text);
      result = std::atol(zo::TakeText(text).c_str());
    } else {
      StringArrayArg names(f->buildProjects);
      StringArrayArg answer;
      VARIANT list;
      VariantInit(&list);
      list.vt = VT_ARRAY | VT_BSTR;
      list.parray = names.array;
      f->project->ProjectCommand(dialog.mode_ == 2 ? 10003 : 10004, list, CComVariant(handle), answer.arg);
      const std::vector<std::string> items = answer.Items();
      // Only a first item of "1" gives 3; an empty answer gives 2 like any other.
      result = !items.empty() && items.front() == "1" ? 3 : 2;
    }
  }
  if (f) f->ReleaseStopMutex();
  // Stored before the message is posted, so the result is set by the time Finish closes the
  // dialog.
  dialog.result = result;
  ::PostMessageA(window, kMsgStartFinishTimer, 0, 0);
  return 0;
}

void CDlgUpdateDependency::Finish() {
  if (front_) {
    if (CFileView* tree = front_->FileView()) tree->RedrawNow();
    front_->LoadProjectList();
  }
  // The dialog ends with IDCANCEL after a completed scan too; the outcome is in result, not in the
  // return value of DoModal.
  EndDialog(IDCANCEL);
}

void CDlgUpdateDependency::OnCancel() {
  // The scan stops at the stop mutex; the dialog closes when it has ended.
  if (front_) front_->RequestStopMutex();
}

LRESULT CDlgUpdateDependency::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (FinishOnTimer(*this, message, wParam, kMsgStartFinishTimer, kFinishTimer, 50, [this] { Finish(); })) return 0;
  switch (message) {
    case WM_USER: {
      // Also the dialog manager's DM_GETDEFID: answered as usual.
      step = 0;
      // The low word of lParam is the number of steps: 12 gives the range 0 to 12, and the count
      // starts again at 0.
      SendDlgItemMessage(kProgress, PBM_SETRANGE, 0, MAKELPARAM(0, LOWORD(static_cast<DWORD>(lParam))));
      return CDialog::WindowProc(message, wParam, lParam);
    }
    case WM_USER + 1:
      ++step;
      SendDlgItemMessage(kProgress, PBM_SETPOS, static_cast<WPARAM>(step), 0);
      return 0;
    case WM_USER + 2:
      if (front_) front_->LoadProjectList();
      EndDialog(IDCANCEL);
      return 0;
    case WM_USER + 3: {
      // The string's ownership comes with the message, so it is freed here once its text has been
      // copied.
      BSTR name = reinterpret_cast<BSTR>(lParam);
      const std::string text = zo::AnsiFromBstr(name);
      SysFreeString(name);
      std::string line = LoadText(kFormatText);
      // The name replaces the placeholder by plain text substitution, so a percent sign in a
      // project name has no effect. A format without "%s" gets the name at its end.
      const size_t at = line.find("%s");
      if (at != std::string::npos)
        line.replace(at, 2, text);
      else
        line += text;
      ::SetDlgItemTextA(m_hWnd, kProjectText, line.c_str());
      return 0;
    }
    default:
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

}  // namespace treedesk
