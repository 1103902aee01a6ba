// A file dialog's child dialog for the tests: template 42 of any module (a
// check box, id 500), and a hook that records what the child hears and may
// refuse the names chosen.
#pragma once

#include <string>
#include <vector>

#include "shell/commdlg.h"
#include "testkit/dialogs.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/window.h"

namespace shelltest {

struct ChildHookLog {
  std::vector<UINT> notices;
  std::vector<std::string> offered;
  bool sawStructure = false;  // WM_INITDIALOG carried the structure (lCustData 77)
  int refuse = 0;             // how many CDN_FILEOK to refuse
  HWND child;
};
inline ChildHookLog* g_childLog = nullptr;

inline UINT_PTR ChildHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    g_childLog->child = child;
    g_childLog->sawStructure = reinterpret_cast<OPENFILENAMEA*>(lParam)->lCustData == 77;
    return TRUE;
  }
  if (message != WM_NOTIFY) return FALSE;
  const auto* notice = reinterpret_cast<const OFNOTIFYA*>(lParam);
  g_childLog->notices.push_back(notice->hdr.code);
  if (notice->hdr.code != CDN_FILEOK) return FALSE;
  g_childLog->offered.push_back(notice->lpOFN->lpstrFile);
  SetWindowLongPtrA(child, DWLP_MSGRESULT, g_childLog->refuse-- > 0 ? 1 : 0);
  return TRUE;
}

inline const zui::DLGDEF* ChildTemplate(HINSTANCE, LPCSTR name) {
  static const zui::DLGDEF child = zt::ChildTemplateWithCheckBox(500, "&Link");
  return name == MAKEINTRESOURCEA(42) ? &child : nullptr;
}

}  // namespace shelltest
