// Inspection items of list views: each row a person can see, with the text
// of its first column and where it lies on the screen.
#include <algorithm>

#include "ui/commctrl.h"
#include "ui/inspect.h"
#include "ui/rect.h"
#include "ui/winuser.h"
#include "win/text.h"

namespace zui {
namespace inspect_lists {
namespace {

void ListRows(HWND hwnd, std::vector<InspectItem>* items) {
  char cls[32] = {};
  GetClassNameA(hwnd, cls, sizeof cls);
  if (lstrcmpiA(cls, WC_LISTVIEWA) != 0) return;
  RECT client;
  GetClientRect(hwnd, &client);
  const int count = static_cast<int>(SendMessageA(hwnd, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    RECT r{};
    r.left = LVIR_BOUNDS;
    if (!SendMessageA(hwnd, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r))) continue;
    RECT shown;
    if (!IntersectRect(&shown, &r, &client)) continue;  // scrolled out of sight
    char text[260] = {};
    LVITEMA it{};
    it.pszText = text;
    it.cchTextMax = sizeof text;
    SendMessageA(hwnd, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&it));
    InspectItem item;
    item.kind = "row";
    item.index = row;
    item.text = text;
    item.state = static_cast<UINT>(
        SendMessageA(hwnd, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED | LVIS_FOCUSED));
    item.hot = (item.state & LVIS_SELECTED) != 0;
    POINT a{shown.left, shown.top}, b{shown.right, shown.bottom};
    ClientToScreen(hwnd, &a);
    ClientToScreen(hwnd, &b);
    item.rect = RECT{a.x, a.y, b.x, b.y};
    items->push_back(std::move(item));
  }
}

const bool kRegistered = (AddInspectItems(&ListRows), true);

}  // namespace
}  // namespace inspect_lists
}  // namespace zui
