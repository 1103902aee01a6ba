/*
 * Asks where to save a window's contents, starting in the workspace's folder, and returns the path
 * with the chosen filter, or nothing when cancelled. It also reads window captions.
 */
#include "dbgwin/savedialog.h"

#include "addin/addin.h"
#include "addin/interfaces.h"
#include "mfc/commdlg.h"
#include "oleaut/bstr.h"

namespace dbgwin {

namespace {

// The open workspace's folder (empty without one).
std::string WorkspaceFolder() {
  zaddin::IApplication* app = zaddin::State().app;
  BSTR path = nullptr;
  if (!app || FAILED(app->get_WorkspacePath(&path))) return {};
  const std::string workspace = zo::TakeText(path);
  const size_t slash = workspace.find_last_of('\\');
  // "C:\work\a.ws" gives "C:\work"; a path without a backslash gives no folder.
  return slash == std::string::npos ? std::string() : workspace.substr(0, slash);
}

}  // namespace

std::optional<SaveChoice> AskSavePath(CWnd* view, const std::string& name, const char* extension, UINT filterId) {
  const std::string filter = zaddin::LoadAddinString(filterId);
  CFileDialog dialog(FALSE, extension, name.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.c_str(), view);
  // The file goes beside the workspace unless the person goes elsewhere.
  const std::string folder = WorkspaceFolder();
  // The dialog keeps only the pointer, so folder must stay alive until DoModal returns.
  if (!folder.empty()) dialog.GetOFN().lpstrInitialDir = folder.c_str();
  if (dialog.DoModal() != IDOK) return std::nullopt;
  // The filter index counts from 1, as Windows does.
  return SaveChoice{static_cast<LPCSTR>(dialog.GetPathName()), dialog.GetOFN().nFilterIndex};
}

std::string WindowCaption(const CWnd* wnd) {
  CString caption;
  // A null window gives an empty caption.
  if (wnd) wnd->GetWindowText(caption);
  return static_cast<LPCSTR>(caption);
}

}  // namespace dbgwin
