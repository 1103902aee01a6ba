/*
 * Lays out the wizard sheets' buttons and fills the finish page's one-column file list.
 * AddFileColumn has to run once before ShowFileRows, which sets the width of that column.
 */
#include "wizardkit/wizardpages.h"

#include <algorithm>

#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/queue.h"

namespace wizardkit {

void HideSheetHelp(HWND sheet) {
  HWND help = ::GetDlgItem(sheet, IDHELP), cancel = ::GetDlgItem(sheet, IDCANCEL);
  if (help) ::ShowWindow(help, SW_HIDE);
  if (!cancel) return;
  RECT r{}, client{};
  ::GetWindowRect(help ? help : cancel, &r);
  ::GetClientRect(sheet, &client);
  const int width = r.right - r.left, height = r.bottom - r.top;
  ::MoveWindow(cancel, client.right - 8 - width, client.bottom - 6 - height, width, height, TRUE);
}

void AddFileColumn(HWND list, const std::string& title) {
  RECT client{};
  ::GetClientRect(list, &client);
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.pszText = const_cast<char*>(title.c_str());
  column.cx = client.right;
  ::SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
}

void ShowFileRows(HWND list, const std::vector<std::string>& rows, bool alwaysScrollBar) {
  RECT client{};
  ::GetClientRect(list, &client);
  int widest = 0, row = 0;
  for (const std::string& file : rows) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    // Rows are numbered from 0 on each call, so the caller empties the list first; otherwise new
    // rows would land before the old ones.
    item.iItem = row++;
    item.pszText = const_cast<char*>(file.c_str());
    ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    widest = std::max(
        widest, static_cast<int>(::SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(file.c_str()))));
  }
  // With a client width of 200, a widest row of 150 gives 200, and one of 250 gives 250 plus the
  // scroll bar's allowance.
  int width = std::max(widest, static_cast<int>(client.right));
  if (alwaysScrollBar || widest > client.right) width += ::GetSystemMetrics(SM_CYVSCROLL);
  ::SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(width, 0));
}

}  // namespace wizardkit
