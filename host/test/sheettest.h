// Driving a property sheet's pages in tests: the current page, page
// changes, check boxes and list or combo selections with their
// notifications.
#pragma once

#include <string>
#include <vector>

#include "mfc/propsheet.h"
#include "ui/controls.h"
#include "ui/window.h"
#include "win/text.h"

namespace hosttest::sheet {

inline HWND CurrentPage(HWND sheet) {
  return HWND(static_cast<std::uint32_t>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
}

inline HWND ShowPage(HWND sheet, int index) {
  SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
  return CurrentPage(sheet);
}

inline void SetCheck(HWND page, int id, bool on) {
  SendMessageA(GetDlgItem(page, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Selects a line of a list or combo box and tells the page, as a click
// does.
inline void Pick(HWND page, int id, int index) {
  HWND control = GetDlgItem(page, id);
  char cls[32] = {};
  GetClassNameA(control, cls, sizeof cls);
  bool list = _stricmp(cls, "ListBox") == 0;
  SendMessageA(control, list ? LB_SETCURSEL : CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, list ? LBN_SELCHANGE : CBN_SELCHANGE), static_cast<LPARAM>(control.v));
}

inline int Selection(HWND page, int id) {
  HWND control = GetDlgItem(page, id);
  char cls[32] = {};
  GetClassNameA(control, cls, sizeof cls);
  return static_cast<int>(SendMessageA(control, _stricmp(cls, "ListBox") == 0 ? LB_GETCURSEL : CB_GETCURSEL, 0, 0));
}

inline std::vector<std::string> Lines(HWND page, int id) {
  HWND control = GetDlgItem(page, id);
  char cls[32] = {};
  GetClassNameA(control, cls, sizeof cls);
  bool list = _stricmp(cls, "ListBox") == 0;
  std::vector<std::string> lines;
  LRESULT n = SendMessageA(control, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char text[256] = {};
    SendMessageA(control, list ? LB_GETTEXT : CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    lines.emplace_back(text);
  }
  return lines;
}

// Clicks a button of a page as the user does.
inline void Click(HWND page, int id) {
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(page, id).v));
}

}  // namespace hosttest::sheet
