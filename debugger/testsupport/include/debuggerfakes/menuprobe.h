// What a list window's context menu did, for the windows' tests: the
// popups tracked (their first-level command ids and the point) and the
// WM_CONTEXTMENU messages that reached the list's parent (the default
// handling).  One probe at a time; it undoes its hooks when it goes.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/commctrl.h"
#include "ui/menu.h"
#include "ui/window.h"
#include "ui/zui.h"

namespace dbgfake {

class ContextMenuProbe {
 public:
  struct Tracked {
    std::vector<UINT> ids;
    POINT at{};
  };

  explicit ContextMenuProbe(HWND list) : list_(list), parent_(GetParent(list)) {
    Current() = this;
    zui::SetTrackPopupMenuHook([this](HMENU menu, UINT, int x, int y, HWND) -> UINT {
      Tracked t;
      for (int i = 0; i < GetMenuItemCount(menu); ++i) t.ids.push_back(GetMenuItemID(menu, i));
      t.at = POINT{x, y};
      tracked.push_back(t);
      return 0;
    });
    old_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ContextMenuProbe::ParentProc)));
  }
  ~ContextMenuProbe() {
    SetWindowLongPtrA(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old_));
    zui::SetTrackPopupMenuHook(nullptr);
    Current() = nullptr;
  }
  ContextMenuProbe(const ContextMenuProbe&) = delete;
  ContextMenuProbe& operator=(const ContextMenuProbe&) = delete;

  // A right click's WM_CONTEXTMENU at a point of the list's client area.
  void ClickAt(POINT client) {
    ClientToScreen(list_, &client);
    SendMessageA(
        list_, WM_CONTEXTMENU, static_cast<WPARAM>(static_cast<std::uint32_t>(list_)),
        MAKELPARAM(static_cast<WORD>(static_cast<short>(client.x)), static_cast<WORD>(static_cast<short>(client.y))));
  }
  // The menu key: WM_CONTEXTMENU at (-1, -1).
  void Key() {
    SendMessageA(list_, WM_CONTEXTMENU, static_cast<WPARAM>(static_cast<std::uint32_t>(list_)),
                 static_cast<LPARAM>(-1));
  }
  // The middle of the column header (client coordinates).
  POINT HeaderPoint() const {
    RECT header{};
    zui::ListViewHeaderRect(list_, &header);
    return POINT{(header.left + header.right) / 2, (header.top + header.bottom) / 2};
  }
  // The middle of a row's first column.
  POINT RowPoint(int row) const {
    RECT rect{};
    rect.left = LVIR_BOUNDS;
    SendMessageA(list_, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    return POINT{rect.left + 4, (rect.top + rect.bottom) / 2};
  }
  // The centre of the list's client area, on the screen.
  POINT ScreenCentre() const {
    RECT client{};
    GetClientRect(list_, &client);
    POINT centre{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    ClientToScreen(list_, &centre);
    return centre;
  }

  std::vector<Tracked> tracked;
  int parentMessages = 0;

 private:
  static ContextMenuProbe*& Current() {
    static ContextMenuProbe* current = nullptr;
    return current;
  }
  static LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    ContextMenuProbe* probe = Current();
    if (probe && msg == WM_CONTEXTMENU && HWND(static_cast<std::uint32_t>(wParam)) == probe->list_)
      ++probe->parentMessages;
    return probe ? CallWindowProcA(probe->old_, h, msg, wParam, lParam) : 0;
  }

  HWND list_;
  HWND parent_;
  WNDPROC old_ = nullptr;
};

}  // namespace dbgfake
