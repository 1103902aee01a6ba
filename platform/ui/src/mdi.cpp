// The MDI client window and the default MDI frame and child procedures.
#include <algorithm>
#include <string>

#include "gdi/raster.h"
#include "screen.h"
#include "ui_internal.h"
#include "win/syscolor.h"

namespace zui::detail {

namespace {

HWND ClientOf(HWND child) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWnd(child);
  return w ? w->parent : HWND();
}

// The children the window menu lists: those not hidden, in creation order.
std::vector<HWND> ListedChildren(const Wnd& client) {
  std::vector<HWND> kids;
  for (HWND h : client.mdiChildren)
    if (auto k = GetWnd(h); k && (k->style & WS_VISIBLE)) kids.push_back(h);
  return kids;
}

// Rewrites the child list at the end of the window menu.
void RefreshWindowMenu(HWND client) {
  HMENU menu;
  UINT first;
  HWND active;
  std::vector<HWND> kids;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto c = GetWnd(client);
    if (!c || !c->mdiWindowMenu || !IsMenu(c->mdiWindowMenu)) return;
    menu = c->mdiWindowMenu;
    first = c->mdiFirstChild;
    active = c->mdiActive;
    kids = ListedChildren(*c);
  }
  // Drop the old list (ids first .. first + n) and its separator.
  for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
    UINT id = GetMenuItemID(menu, i);
    if (id != 0xFFFFFFFFu && id >= first && id < first + 0x1000) DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
  }
  int n = GetMenuItemCount(menu);
  if (n > 0 && (GetMenuState(menu, static_cast<UINT>(n - 1), MF_BYPOSITION) & MF_SEPARATOR))
    DeleteMenu(menu, static_cast<UINT>(n - 1), MF_BYPOSITION);
  if (kids.empty()) return;
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  for (std::size_t i = 0; i < kids.size() && i < 9; ++i) {
    char title[256] = "";
    GetWindowTextA(kids[i], title, sizeof title);
    std::string text = "&" + std::to_string(i + 1) + " " + title;
    AppendMenuA(menu, MF_STRING | (kids[i] == active ? MF_CHECKED : 0), first + static_cast<UINT>(i), text.c_str());
  }
}

// The client's scroll bars show while a child that is not maximised lies
// beyond its edges; their range spans the client area and the children,
// with the client's view at 0.
void CalcChildScroll(HWND client) {
  static thread_local bool busy = false;
  if (busy) return;
  busy = true;
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<HWND> kids;
    DWORD before;
    {
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      auto c = GetWnd(client);
      if (!c) break;
      kids = c->mdiChildren;
      before = c->style & (WS_HSCROLL | WS_VSCROLL);
    }
    RECT area;
    GetClientRect(client, &area);
    RECT all = area;
    for (HWND k : kids) {
      if (!IsWindowVisible(k) || IsIconic(k)) continue;
      if (IsZoomed(k)) {
        all = area;
        break;
      }
      RECT r;
      GetWindowRect(k, &r);
      MapWindowPoints(HWND(), client, reinterpret_cast<POINT*>(&r), 2);
      all = RECT{std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
                 std::max(all.bottom, r.bottom)};
    }
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, all.top, all.bottom - 1, static_cast<UINT>(area.bottom), 0,
                  0};
    SetScrollInfo(client, SB_VERT, &si, TRUE);
    si.nMin = all.left;
    si.nMax = all.right - 1;
    si.nPage = static_cast<UINT>(area.right);
    SetScrollInfo(client, SB_HORZ, &si, TRUE);
    const DWORD after = static_cast<DWORD>(GetWindowLongA(client, GWL_STYLE)) & (WS_HSCROLL | WS_VSCROLL);
    if (after == before) {
      RedrawWindow(client, nullptr, HRGN(), RDW_FRAME | RDW_INVALIDATE);
      break;
    }
    SetWindowPos(client, HWND(), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  busy = false;
}

// A scroll of the client moves its children the other way.
void ScrollClient(HWND client, int bar, WPARAM wParam) {
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(client, bar, &si)) return;
  const int page = static_cast<int>(si.nPage);
  int pos = si.nPos;
  switch (LOWORD(wParam)) {
    case SB_LINEUP:
      pos -= 16;
      break;
    case SB_LINEDOWN:
      pos += 16;
      break;
    case SB_PAGEUP:
      pos -= page;
      break;
    case SB_PAGEDOWN:
      pos += page;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      pos = si.nTrackPos;
      break;
    case SB_TOP:
      pos = si.nMin;
      break;
    case SB_BOTTOM:
      pos = si.nMax;
      break;
    default:
      return;
  }
  pos = std::max(si.nMin, std::min(pos, si.nMax - std::max(page, 1) + 1));
  const int delta = pos - si.nPos;
  if (delta == 0) return;
  std::vector<HWND> kids;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    if (auto c = GetWnd(client)) kids = c->mdiChildren;
  }
  for (HWND k : kids) {
    RECT r;
    GetWindowRect(k, &r);
    MapWindowPoints(HWND(), client, reinterpret_cast<POINT*>(&r), 2);
    const int dx = bar == SB_HORZ ? -delta : 0, dy = bar == SB_VERT ? -delta : 0;
    SetWindowPos(k, HWND(), r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  CalcChildScroll(client);
}

void Renumber(HWND client) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto c = GetWnd(client);
  if (!c) return;
  for (std::size_t i = 0; i < c->mdiChildren.size(); ++i)
    if (auto k = GetWnd(c->mdiChildren[i])) k->id = c->mdiFirstChild + i;
}

// A child made active while the one before it was maximised (`zoomed`
// when that one is gone already) is maximised in its place.
void Activate(HWND client, HWND child, bool zoomed = false) {
  HWND old;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto c = GetWnd(client);
    if (!c) return;
    old = c->mdiActive;
    if (old == child) return;
    c->mdiActive = child;
  }
  LPARAM lOld = static_cast<LPARAM>(static_cast<std::uint32_t>(old));
  LPARAM lNew = static_cast<LPARAM>(static_cast<std::uint32_t>(child));
  const bool oldZoomed = old && IsWindow(old) && IsZoomed(old);
  if ((zoomed || oldZoomed) && child && !IsZoomed(child) &&
      (static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE)) & WS_MAXIMIZEBOX)) {
    // The new one fills the area first, so the frame keeps a maximised child.
    ShowWindow(child, SW_SHOWMAXIMIZED);
    if (oldZoomed && IsWindow(old)) ShowWindow(old, SW_SHOWNOACTIVATE);
  }
  if (old && IsWindow(old)) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(old, WM_MDIACTIVATE, static_cast<WPARAM>(lOld), lNew);
  }
  if (child) {
    {
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      if (auto c = GetWnd(client)) {
        auto& z = c->children;
        auto it = std::find(z.begin(), z.end(), child);
        if (it != z.end()) std::rotate(z.begin(), it, it + 1);
      }
    }
    SendMessageA(child, WM_NCACTIVATE, TRUE, 0);
    SendMessageA(child, WM_MDIACTIVATE, static_cast<WPARAM>(lOld), lNew);
    HWND frame = GetParent(client);
    if (frame && GetActiveWindow() == RootOf(frame)) SetFocus(child);
  }
  RefreshWindowMenu(client);
  if (HWND frame = GetParent(client)) DrawMenuBar(frame);
}

// Ctrl+F6 order: "next" activates the child behind the active one and sends
// the active one to the bottom; "previous" activates the bottom child.
HWND Next(HWND client, bool previous) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto c = GetWnd(client);
  if (!c || c->children.size() < 2) return HWND();
  auto& z = c->children;
  if (previous) return z.back();
  HWND current = c->mdiActive ? c->mdiActive : z.front();
  HWND target = z.front() == current ? z[1] : z.front();
  z.erase(std::remove(z.begin(), z.end(), current), z.end());
  z.push_back(current);
  return target;
}

}  // namespace

LRESULT MdiClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      if (zgdi::RasterEnabled()) {
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(HDC(static_cast<std::uint32_t>(wParam)), &r, GetSysColorBrush(COLOR_APPWORKSPACE));
        return 1;
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SIZE: {
      // A maximised child fills the client area as it is now.
      std::vector<std::pair<HWND, RECT>> zoomed;
      {
        std::lock_guard<std::recursive_mutex> lk(UiMutex());
        auto w = GetWnd(hwnd);
        if (!w) return 0;
        for (HWND h : w->mdiChildren)
          if (auto k = GetWnd(h); k && (k->style & WS_MAXIMIZE)) zoomed.emplace_back(h, MaximizedRect(*k));
      }
      for (const auto& [child, r] : zoomed)
        SetWindowPos(child, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
      CalcChildScroll(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
      ScrollClient(hwnd, msg == WM_VSCROLL ? SB_VERT : SB_HORZ, wParam);
      return 0;
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
      auto* ccs = cs ? reinterpret_cast<CLIENTCREATESTRUCT*>(cs->lpCreateParams) : nullptr;
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      if (auto w = GetWnd(hwnd); w && ccs) {
        w->mdiWindowMenu = HMENU(static_cast<std::uint32_t>(ccs->hWindowMenu));
        w->mdiFirstChild = ccs->idFirstChild;
      }
      return 0;
    }
    case WM_MDICREATE: {
      auto* mcs = reinterpret_cast<MDICREATESTRUCTA*>(lParam);
      if (!mcs) return 0;
      UINT id;
      {
        std::lock_guard<std::recursive_mutex> lk(UiMutex());
        auto w = GetWnd(hwnd);
        if (!w) return 0;
        id = w->mdiFirstChild + static_cast<UINT>(w->mdiChildren.size());
      }
      DWORD style = mcs->style | WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                    WS_MAXIMIZEBOX;
      int x = mcs->x == CW_USEDEFAULT ? 0 : mcs->x, y = mcs->y == CW_USEDEFAULT ? 0 : mcs->y;
      RECT rc;
      GetClientRect(hwnd, &rc);
      int cx = mcs->cx == CW_USEDEFAULT ? rc.right * 3 / 4 : mcs->cx;
      int cy = mcs->cy == CW_USEDEFAULT ? rc.bottom * 3 / 4 : mcs->cy;
      // The child records itself before WM_CREATE reaches it, as its
      // creation may ask the client for the active child.
      HWND child = CreateWindowExA(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style & ~WS_VISIBLE, x, y, cx, cy, hwnd,
                                   HMENU(id), HINSTANCE(static_cast<std::uint32_t>(mcs->hOwner)), mcs);
      if (!child) return 0;
      {
        std::lock_guard<std::recursive_mutex> lk(UiMutex());
        if (auto w = GetWnd(hwnd)) w->mdiChildren.push_back(child);
      }
      ShowWindow(child, (mcs->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNOACTIVATE);
      Activate(hwnd, child);
      return static_cast<LRESULT>(static_cast<std::uint32_t>(child));
    }
    case WM_MDIDESTROY: {
      HWND child(static_cast<std::uint32_t>(wParam));
      bool wasActive;
      const bool zoomed = IsZoomed(child);
      {
        std::lock_guard<std::recursive_mutex> lk(UiMutex());
        auto w = GetWnd(hwnd);
        if (!w) return 0;
        wasActive = w->mdiActive == child;
        auto& k = w->mdiChildren;
        k.erase(std::remove(k.begin(), k.end(), child), k.end());
        if (wasActive) w->mdiActive = HWND();
      }
      if (wasActive) {
        SendMessageA(child, WM_MDIACTIVATE, wParam, 0);
      }
      DestroyWindow(child);
      Renumber(hwnd);
      HWND next;
      {
        std::lock_guard<std::recursive_mutex> lk(UiMutex());
        auto w = GetWnd(hwnd);
        next = w && !w->children.empty() ? w->children.front() : HWND();
      }
      if (wasActive && next) Activate(hwnd, next, zoomed);
      RefreshWindowMenu(hwnd);
      CalcChildScroll(hwnd);
      if (HWND frame = GetParent(hwnd)) DrawMenuBar(frame);
      return 0;
    }
    case WM_MDIACTIVATE:
      Activate(hwnd, HWND(static_cast<std::uint32_t>(wParam)));
      return 0;
    case WM_MDIGETACTIVE: {
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      auto w = GetWnd(hwnd);
      if (!w) return 0;
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = w->mdiActive && IsZoomed(w->mdiActive);
      return static_cast<LRESULT>(static_cast<std::uint32_t>(w->mdiActive));
    }
    case WM_MDINEXT: {
      HWND n = Next(hwnd, lParam != 0);
      if (n) Activate(hwnd, n);
      return 0;
    }
    case WM_MDIMAXIMIZE:
      ShowWindow(HWND(static_cast<std::uint32_t>(wParam)), SW_SHOWMAXIMIZED);
      return 0;
    case WM_MDIRESTORE:
      ShowWindow(HWND(static_cast<std::uint32_t>(wParam)), SW_RESTORE);
      return 0;
    case WM_MDICASCADE:
    case WM_MDITILE: {
      std::vector<HWND> kids;
      RECT rc;
      {
        std::lock_guard<std::recursive_mutex> lk(UiMutex());
        auto w = GetWnd(hwnd);
        if (!w) return FALSE;
        for (HWND h : w->mdiChildren)
          if (IsWindowVisible(h) && !IsIconic(h)) kids.push_back(h);
      }
      GetClientRect(hwnd, &rc);
      int n = static_cast<int>(kids.size());
      for (int i = 0; i < n; ++i) {
        if (IsZoomed(kids[static_cast<std::size_t>(i)])) ShowWindow(kids[static_cast<std::size_t>(i)], SW_RESTORE);
        int x, y, cx, cy;
        if (msg == WM_MDICASCADE) {
          x = y = i * 24;
          cx = rc.right * 3 / 4;
          cy = rc.bottom * 3 / 4;
        } else if (wParam & MDITILE_HORIZONTAL) {
          x = 0;
          cx = rc.right;
          cy = rc.bottom / n;
          y = i * cy;
        } else {
          y = 0;
          cy = rc.bottom;
          cx = rc.right / n;
          x = i * cx;
        }
        SetWindowPos(kids[static_cast<std::size_t>(i)], HWND(), x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return n > 0 ? TRUE : FALSE;
    }
    case WM_MDIICONARRANGE:
      return 0;
    case WM_MDISETMENU: {
      HMENU frameMenu(static_cast<std::uint32_t>(wParam));
      HMENU windowMenu(static_cast<std::uint32_t>(lParam));
      HMENU old;
      HWND frame = GetParent(hwnd);
      {
        std::lock_guard<std::recursive_mutex> lk(UiMutex());
        auto w = GetWnd(hwnd);
        if (!w) return 0;
        old = frame ? GetMenu(frame) : HMENU();
        if (windowMenu) {
          w->mdiWindowMenu = windowMenu;
        }
      }
      if (frameMenu && frame) SetMenu(frame, frameMenu);
      RefreshWindowMenu(hwnd);
      return static_cast<LRESULT>(static_cast<std::uint32_t>(old));
    }
    case WM_MDIREFRESHMENU: {
      RefreshWindowMenu(hwnd);
      HWND frame = GetParent(hwnd);
      return frame ? static_cast<LRESULT>(static_cast<std::uint32_t>(GetMenu(frame))) : 0;
    }
    case WM_SETFOCUS: {
      HWND active;
      {
        std::lock_guard<std::recursive_mutex> lk(UiMutex());
        auto w = GetWnd(hwnd);
        active = w ? w->mdiActive : HWND();
      }
      if (active && !IsIconic(active)) SetFocus(active);
      return 0;
    }
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace zui::detail

using namespace zui::detail;

LRESULT DefFrameProcA(HWND hwnd, HWND mdiClient, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND: {
      UINT id = LOWORD(wParam);
      std::vector<HWND> kids;
      UINT first = 0;
      {
        std::lock_guard<std::recursive_mutex> lk(UiMutex());
        auto c = GetWnd(mdiClient);
        if (c) {
          kids = ListedChildren(*c);
          first = c->mdiFirstChild;
        }
      }
      if (mdiClient && id >= first && id < first + kids.size()) {
        Activate(mdiClient, kids[id - first]);
        return 0;
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    case WM_SIZE:
      if (mdiClient) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        MoveWindow(mdiClient, 0, 0, rc.right, rc.bottom, TRUE);
      }
      return 0;
    case WM_SETFOCUS:
      if (mdiClient) SetFocus(mdiClient);
      return 0;
    case WM_NCACTIVATE: {
      HWND active =
          mdiClient ? HWND(static_cast<std::uint32_t>(SendMessageA(mdiClient, WM_MDIGETACTIVE, 0, 0))) : HWND();
      if (active) SendMessageA(active, WM_NCACTIVATE, wParam, lParam);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

LRESULT DefMDIChildProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND client = ClientOf(hwnd);
  switch (msg) {
    case WM_CLOSE:
      if (client) SendMessageA(client, WM_MDIDESTROY, static_cast<WPARAM>(static_cast<std::uint32_t>(hwnd)), 0);
      return 0;
    case WM_SIZE: {
      // Maximised or back: the frame's menu bar shows or drops the child's buttons.
      const LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
      if (HWND frame = client ? GetParent(client) : HWND()) DrawMenuBar(frame);
      if (client) CalcChildScroll(client);
      return r;
    }
    case WM_MOVE: {
      const LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
      if (client) CalcChildScroll(client);
      return r;
    }
    case WM_WINDOWPOSCHANGED: {
      // A child hidden or shown again leaves the window menu or comes back.
      const LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
      const auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (client && wp && (wp->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))) RefreshWindowMenu(client);
      return r;
    }
    case WM_SETTEXT: {
      // The window menu names the child by its title as it is now.
      const LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
      if (client) RefreshWindowMenu(client);
      return r;
    }
    case WM_SETFOCUS:
    case WM_CHILDACTIVATE:
      if (client && HWND(static_cast<std::uint32_t>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0))) != hwnd)
        Activate(client, hwnd);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {  // SC_CLOSE and the rest as in any window
        case SC_NEXTWINDOW:
          if (client) SendMessageA(client, WM_MDINEXT, 0, 0);
          return 0;
        case SC_PREVWINDOW:
          if (client) SendMessageA(client, WM_MDINEXT, 0, 1);
          return 0;
        default:
          return DefWindowProcA(hwnd, msg, wParam, lParam);
      }
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

BOOL TranslateMDISysAccel(HWND mdiClient, LPMSG msg) {
  if (!msg || !IsWindow(mdiClient)) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return FALSE;
  HWND active(static_cast<std::uint32_t>(SendMessageA(mdiClient, WM_MDIGETACTIVE, 0, 0)));
  if (!active) return FALSE;
  switch (msg->wParam) {
    case VK_F4:
      SendMessageA(active, WM_SYSCOMMAND, SC_CLOSE, 0);
      return TRUE;
    case VK_F6:
    case VK_TAB:
      SendMessageA(active, WM_SYSCOMMAND, GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

HWND CreateMDIWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                      HWND parent, HINSTANCE instance, LPARAM param) {
  MDICREATESTRUCTA mcs{className, windowName, HANDLE(static_cast<std::uint32_t>(instance)), x, y, width, height,
                       style,     param};
  return HWND(static_cast<std::uint32_t>(SendMessageA(parent, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs))));
}
