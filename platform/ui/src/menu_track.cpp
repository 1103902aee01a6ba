// Pop-up menus on a display: the menu window ("#32768") drawn in the
// classic look, and the modal loop that lets a user choose an item with
// the mouse or the keyboard.  Headless, TrackPopupMenu asks its hook.
#include "menu_track.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "ctl_paint.h"
#include "nonclient.h"
#include "ui/display.h"
#include "ui/menu.h"
#include "ui/modal.h"
#include "ui/msgbox.h"
#include "ui/zui.h"
#include "ui/rect.h"
#include "ui_internal.h"

namespace zui::detail {

namespace {

constexpr int kFrame = 3;    // the raised border
constexpr int kColumn = 18;  // check-mark column and sub-menu arrow column
constexpr int kItemHeight = 19;
constexpr int kSeparatorHeight = 9;

struct MenuItemView {
  std::string text, accel;  // the text before and after the tab
  UINT state = 0;           // MF_* of GetMenuState
  RECT rect{};              // in the menu window's client area
  bool separator() const { return (state & MF_SEPARATOR) != 0; }
  bool grayed() const { return (state & (MF_GRAYED | MF_DISABLED)) != 0; }
  bool popup() const { return (state & MF_POPUP) != 0; }
};

// A shown menu: its items laid out and the highlighted one.
struct MenuView {
  HMENU menu;
  HWND owner;  // told of the highlighted item (WM_MENUSELECT)
  std::vector<MenuItemView> items;
  SIZE size{0, 0};  // of the window
  int hot = -1;
};

std::map<std::uint32_t, MenuView*>& Views() {
  static std::map<std::uint32_t, MenuView*> views;
  return views;
}

MenuView* ViewOf(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto it = Views().find(static_cast<std::uint32_t>(hwnd));
  return it == Views().end() ? nullptr : it->second;
}

void LayOut(MenuView& v) {
  HDC dc = GetDC(HWND());
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  const int count = std::max(0, GetMenuItemCount(v.menu));
  int textWidth = 0, accelWidth = 0, y = kFrame;
  for (int i = 0; i < count; ++i) {
    MenuItemView item;
    item.state = GetMenuState(v.menu, static_cast<UINT>(i), MF_BYPOSITION);
    // A popup's state carries its item count in the high byte (a count of
    // 8 to 15 would read as MF_SEPARATOR): only the low byte is flags.
    if (item.state != 0xFFFFFFFFu && (item.state & MF_POPUP)) item.state &= 0xFF;
    char text[512] = "";
    GetMenuStringA(v.menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    std::string all = text;
    const size_t tab = all.find('\t');
    item.text = all.substr(0, tab);
    if (tab != std::string::npos) item.accel = all.substr(tab + 1);
    RECT calc{0, 0, 0, 0};
    DrawTextA(dc, item.text.c_str(), -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    textWidth = std::max<int>(textWidth, calc.right - calc.left);
    if (!item.accel.empty()) {
      calc = RECT{0, 0, 0, 0};
      DrawTextA(dc, item.accel.c_str(), -1, &calc, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
      accelWidth = std::max<int>(accelWidth, calc.right - calc.left);
    }
    const int h = item.separator() ? kSeparatorHeight : kItemHeight;
    item.rect = RECT{kFrame, y, 0, y + h};
    y += h;
    v.items.push_back(item);
  }
  SelectObject(dc, oldFont);
  ReleaseDC(HWND(), dc);
  const int width = 2 * kFrame + kColumn + textWidth + (accelWidth ? 16 + accelWidth : 0) + kColumn;
  for (MenuItemView& item : v.items) item.rect.right = width - kFrame;
  v.size = SIZE{width, y + kFrame};
}

void Check(HDC dc, int x, int y, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  for (int d = 0; d < 3; ++d) {
    MoveToEx(dc, x, y + 2 + d, nullptr);
    LineTo(dc, x + 3, y + 5 + d);
    LineTo(dc, x + 8, y + d);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Arrow(HDC dc, int x, int cy, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  for (int i = 0; i < 4; ++i) {
    MoveToEx(dc, x + i, cy - 3 + i, nullptr);
    LineTo(dc, x + i, cy + 4 - i);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void PaintMenuWindow(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  MenuView* v = ViewOf(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  ctl::FillSys(dc, client, COLOR_MENU);
  RECT edge = client;
  DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  if (v) {
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < v->items.size(); ++i) {
      const MenuItemView& item = v->items[i];
      RECT r = item.rect;
      if (item.separator()) {
        RECT line{r.left + 1, (r.top + r.bottom) / 2 - 1, r.right - 1, (r.top + r.bottom) / 2 + 1};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        continue;
      }
      const bool hot = static_cast<int>(i) == v->hot;
      // A greyed item is not lit, whose grey text would not read on the
      // highlight: a frame in the highlight's colour shows where the keys are.
      if (hot && !item.grayed()) {
        ctl::FillSys(dc, r, COLOR_HIGHLIGHT);
      } else if (hot) {
        HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
        FrameRect(dc, &r, frame);
        DeleteObject(frame);
      }
      RECT text{r.left + kColumn, r.top, r.right - kColumn, r.bottom};
      auto draw = [&](int dx, COLORREF color) {
        SetTextColor(dc, color);
        RECT t = text;
        OffsetRect(&t, dx, dx);
        DrawTextA(dc, item.text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        if (!item.accel.empty())
          DrawTextA(dc, item.accel.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
        if (item.state & MF_CHECKED) Check(dc, r.left + 4 + dx, (r.top + r.bottom) / 2 - 4 + dx, color);
        if (item.popup()) Arrow(dc, r.right - kColumn / 2 - 2 + dx, (r.top + r.bottom) / 2 + dx, color);
      };
      if (item.grayed()) {
        draw(1, GetSysColor(COLOR_3DHIGHLIGHT));
        draw(0, GetSysColor(COLOR_GRAYTEXT));
      } else {
        draw(0, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
      }
    }
    SelectObject(dc, oldFont);
  }
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK MenuWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      PaintMenuWindow(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

// The owner learns the highlighted item as the framework expects: a
// command by its id, a sub-menu by its position with MF_POPUP.
void TellSelected(const MenuView& v) {
  if (!v.owner || !IsWindow(v.owner)) return;
  UINT item = 0, flags = 0;
  if (v.hot >= 0) {
    const MenuItemView& view = v.items[static_cast<size_t>(v.hot)];
    flags = (view.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP)) | MF_HILITE;
    if (view.popup()) {
      item = static_cast<UINT>(v.hot);
    } else {
      const UINT id = GetMenuItemID(v.menu, v.hot);
      item = id == 0xFFFFFFFFu ? 0 : id;
    }
  }
  SendMessageA(v.owner, WM_MENUSELECT, MAKEWPARAM(item, flags),
               static_cast<LPARAM>(static_cast<std::uint32_t>(v.menu)));
}

void SetHot(HWND window, MenuView& v, int hot) {
  if (hot == v.hot) return;
  v.hot = hot;
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
  TellSelected(v);
}

// The menu is closed: the owner's message line returns to what it showed.
void TellClosed(HWND owner) {
  if (owner && IsWindow(owner)) SendMessageA(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
}

// A sub-menu opens when the pointer rests on its item this long.
constexpr UINT kHoverTimer = 0x5E1;
constexpr UINT kHoverDelay = 300;

int ItemAt(const MenuView& v, POINT p) {
  for (size_t i = 0; i < v.items.size(); ++i) {
    const RECT& r = v.items[i].rect;
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom && !v.items[i].separator())
      return static_cast<int>(i);
  }
  return -1;
}

int Step(const MenuView& v, int from, int dir) {
  const int n = static_cast<int>(v.items.size());
  for (int k = 1; k <= n; ++k) {
    const int i = ((from < 0 ? (dir > 0 ? -1 : 0) : from) + dir * k + n * (n + 1)) % n;
    if (!v.items[static_cast<size_t>(i)].separator()) return i;
  }
  return -1;
}

// The item whose mnemonic (the character after '&') is ch; -1 for none.
int MnemonicItem(const MenuView& v, char ch) {
  const char key = MnemonicKey(ch);
  for (size_t i = 0; i < v.items.size(); ++i)
    if (key && MnemonicOf(v.items[i].text) == key) return static_cast<int>(i);
  return -1;
}

bool IsMouse(UINT m) { return m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK; }
bool IsKey(UINT m) { return m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_CHAR || m == WM_SYSCHAR; }

}  // namespace

namespace {
std::atomic<bool> g_interactive{false};
}  // namespace

bool InteractiveMenus() { return g_interactive.load() || PersonAnswers(); }

void RegisterMenuWindowClass(void (*add)(const char*, WNDPROC, int)) { add("#32768", &MenuWindowProc, 0); }

HWND CreateMenuWindow(HMENU menu, int x, int y, HWND owner) {
  auto* view = new MenuView;
  view->menu = menu;
  view->owner = owner;
  LayOut(*view);
  // Kept on the screen: moved left or up where it would run past the edge.
  x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - static_cast<int>(view->size.cx)));
  y = std::max(0, std::min(y, GetSystemMetrics(SM_CYSCREEN) - static_cast<int>(view->size.cy)));
  HWND window = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "#32768", "", WS_POPUP, x, y, view->size.cx,
                                view->size.cy, owner, HMENU(), HINSTANCE(), nullptr);
  if (!window) {
    delete view;
    return HWND();
  }
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    Views()[static_cast<std::uint32_t>(window)] = view;
  }
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UpdateWindow(window);
  return window;
}

void MenuWindowInspectItems(HWND window, std::vector<InspectItem>* items) {
  MenuView* v = ViewOf(window);
  if (!v) return;
  RECT wr;
  GetWindowRect(window, &wr);
  const RECT client = [&] {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWnd(window);
    return w ? ClientInWindow(*w) : RECT{0, 0, 0, 0};
  }();
  for (size_t i = 0; i < v->items.size(); ++i) {
    const MenuItemView& view = v->items[i];
    if (view.separator()) continue;
    InspectItem item;
    item.kind = "menu";
    item.index = static_cast<int>(i);
    const UINT id = GetMenuItemID(v->menu, static_cast<int>(i));
    item.id = id == 0xFFFFFFFFu ? 0 : id;
    item.text = view.text;
    item.accel = view.accel;
    item.state = view.state;
    item.rect = view.rect;
    OffsetRect(&item.rect, wr.left + client.left, wr.top + client.top);
    item.hot = static_cast<int>(i) == v->hot;
    items->push_back(std::move(item));
  }
}

void SetMenuWindowHot(HWND window, int hot) {
  if (MenuView* v = ViewOf(window)) SetHot(window, *v, hot);
}

void DestroyMenuWindow(HWND window) {
  MenuView* view = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto it = Views().find(static_cast<std::uint32_t>(window));
    if (it != Views().end()) {
      view = it->second;
      Views().erase(it);
    }
  }
  DestroyWindow(window);
  delete view;
}

int RunPopupMenu(HMENU menu, int x, int y, HWND owner, bool fromBar, bool nested, HWND parentMenu, RECT opener) {
  HWND window = CreateMenuWindow(menu, x, y, owner);
  if (!window) return kMenuCancel;
  MenuView* v = ViewOf(window);
  HWND oldCapture = SetCapture(window);
  // A click anywhere else on the screen closes the menu too.
  DisplayHoldPointer(window);
  int result = kMenuCancel;
  bool done = false;
  // Set while the pointer rests on a sub-menu's item: only then does the
  // hover timer open it (a tick already queued when the sub-menu was opened
  // or closed otherwise opens nothing).
  bool hoverArmed = false;
  // Opened from the bar or as a sub-menu, the first item is highlighted for the keys.
  if (fromBar || nested) SetHot(window, *v, Step(*v, -1, 1));
  auto choose = [&](int i) {
    if (i < 0) return;
    const MenuItemView& item = v->items[static_cast<size_t>(i)];
    if (item.grayed()) return;
    if (item.popup()) {
      // Back from the sub-menu, the pointer resting on its item opens it
      // again only after it moves.
      hoverArmed = false;
      KillTimer(window, kHoverTimer);
      HMENU sub = GetSubMenu(menu, i);
      RECT wr;
      GetWindowRect(window, &wr);
      SendMessageA(owner, WM_INITMENUPOPUP, static_cast<WPARAM>(static_cast<std::uint32_t>(sub)), i);
      RECT openerOnScreen = item.rect;
      POINT origin{0, 0};
      ClientToScreen(window, &origin);
      OffsetRect(&openerOnScreen, origin.x, origin.y);
      const int r = RunPopupMenu(sub, wr.right - kFrame, wr.top + item.rect.top - kFrame, owner, false, true, window,
                                 openerOnScreen);
      SetCapture(window);
      if (r == kMenuBack) {
        // Back by the pointer: the item under it is the highlighted one.
        POINT at;
        GetCursorPos(&at);
        ScreenToClient(window, &at);
        RECT client;
        GetClientRect(window, &client);
        if (at.x >= 0 && at.y >= 0 && at.x < client.right && at.y < client.bottom) SetHot(window, *v, ItemAt(*v, at));
        return;
      }
      result = r;
      done = true;
      return;
    }
    result = static_cast<int>(GetMenuItemID(menu, i));
    done = true;
  };
  // Where a point of this window's client lies outside it, for a sub-menu.
  enum class Place { kElsewhere, kOpener, kParent };
  auto PtInRect = [](const RECT* r, POINT s) {
    return s.x >= r->left && s.x < r->right && s.y >= r->top && s.y < r->bottom;
  };
  auto PlaceOf = [&](POINT p) {
    if (!parentMenu) return Place::kElsewhere;
    POINT s = p;
    ClientToScreen(window, &s);
    if (PtInRect(&opener, s)) return Place::kOpener;
    RECT pr;
    GetWindowRect(parentMenu, &pr);
    return PtInRect(&pr, s) ? Place::kParent : Place::kElsewhere;
  };
  // The menu takes the mouse and the keys; everything else is handled as usual.
  auto take = [&](MSG& m) {
    if (IsMouse(m.message)) {
      if (m.hwnd != window) return true;
      POINT p{static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))};
      RECT client;
      GetClientRect(window, &client);
      const bool inside = p.x >= 0 && p.y >= 0 && p.x < client.right && p.y < client.bottom;
      const int i = inside ? ItemAt(*v, p) : -1;
      if (m.message == WM_MOUSEMOVE) {
        if (inside) {
          SetHot(window, *v, i);
          // Resting on a sub-menu's item opens it.
          hoverArmed = i >= 0 && v->items[static_cast<size_t>(i)].popup() && !v->items[static_cast<size_t>(i)].grayed();
          if (hoverArmed)
            SetTimer(window, kHoverTimer, kHoverDelay, nullptr);
          else
            KillTimer(window, kHoverTimer);
        } else if (PlaceOf(p) == Place::kParent) {
          // Back over the menu this one came from, on another item: this one closes.
          result = kMenuBack;
          done = true;
        }
      } else if (!inside && (m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN)) {
        // A click on the item that opened this sub-menu keeps it; one on
        // another item of that menu goes back to it; elsewhere it closes
        // the menu.
        const Place where = PlaceOf(p);
        if (where == Place::kOpener) return true;
        if (where == Place::kParent) result = kMenuBack;
        done = true;
      } else if (m.message == WM_LBUTTONUP || (m.message == WM_RBUTTONUP && inside)) {
        choose(i);
      }
      return true;
    }
    if (m.message == WM_TIMER && m.hwnd == window && m.wParam == kHoverTimer) {
      KillTimer(window, kHoverTimer);
      if (hoverArmed && v->hot >= 0 && v->items[static_cast<size_t>(v->hot)].popup()) choose(v->hot);
      return true;
    }
    if (!IsKey(m.message)) return false;
    if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
      const int i = MnemonicItem(*v, static_cast<char>(m.wParam));
      if (i >= 0) {
        SetHot(window, *v, i);
        choose(i);
      }
      return true;
    }
    // Keys the menu acts on type nothing; others may give a mnemonic.
    switch (m.wParam) {
      case VK_UP:
        SetHot(window, *v, Step(*v, v->hot, -1));
        break;
      case VK_DOWN:
        SetHot(window, *v, Step(*v, v->hot, 1));
        break;
      case VK_RETURN:
        choose(v->hot);
        break;
      case VK_ESCAPE:
        result = nested ? kMenuBack : kMenuCancel;
        done = true;
        break;
      case VK_MENU:
      case VK_F10:
        result = kMenuCancel;
        done = true;
        break;
      case VK_LEFT:
        if (nested || fromBar) {
          result = nested ? kMenuBack : kMenuLeft;
          done = true;
        }
        break;
      case VK_RIGHT:
        if (v->hot >= 0 && v->items[static_cast<size_t>(v->hot)].popup()) {
          choose(v->hot);
        } else if (fromBar) {
          result = kMenuRight;
          done = true;
        }
        break;
      default:
        TranslateMessage(&m);
        break;
    }
    return true;
  };
  ModalLoop loop;
  loop.window = window;
  loop.idleOwner = owner;
  loop.kind = MSGF_MENU;
  loop.wait = true;
  loop.filter = take;
  loop.done = [&] { return done || !IsWindow(owner); };
  RunModalLoop(loop);
  KillTimer(window, kHoverTimer);
  ReleaseCapture();
  if (oldCapture && IsWindow(oldCapture) && nested) SetCapture(oldCapture);
  DestroyMenuWindow(window);
  DisplayHoldPointer(nested && IsWindow(parentMenu) ? parentMenu : HWND());
  if (!nested) TellClosed(owner);
  return result;
}

void TrackMenuBar(HWND hwnd, int index) {
  HMENU bar = GetMenu(hwnd);
  if (!bar || GetMenuItemCount(bar) <= 0) return;
  SendMessageA(hwnd, WM_ENTERMENULOOP, FALSE, 0);
  // Once as the menu becomes active: the owner may still change its items.
  SendMessageA(hwnd, WM_INITMENU, static_cast<WPARAM>(static_cast<std::uint32_t>(bar)), 0);
  bar = GetMenu(hwnd);
  const int count = bar ? GetMenuItemCount(bar) : 0;
  if (count <= 0) {
    SendMessageA(hwnd, WM_EXITMENULOOP, FALSE, 0);
    return;
  }
  index = ((index % count) + count) % count;
  for (int guard = 0; guard < 64; ++guard) {
    RECT item;
    if (!MenuBarItemRect(hwnd, index, &item)) break;
    SetMenuBarHot(hwnd, index);
    HMENU sub = GetSubMenu(bar, index);
    int r;
    if (sub) {
      SendMessageA(hwnd, WM_INITMENUPOPUP, static_cast<WPARAM>(static_cast<std::uint32_t>(sub)), index);
      r = RunPopupMenu(sub, item.left, item.bottom, hwnd, true, false);
    } else {
      r = static_cast<int>(GetMenuItemID(bar, index));  // a command on the bar itself
    }
    if (r == kMenuLeft || r == kMenuRight) {
      index = (index + (r == kMenuLeft ? count - 1 : 1)) % count;
      continue;
    }
    SetMenuBarHot(hwnd, -1);
    if (r > 0) {
      bool found = false;
      if (!MenuItemDisabled(bar, static_cast<UINT>(r), &found) && found)
        PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(r, 0), 0);
    }
    break;
  }
  SetMenuBarHot(hwnd, -1);
  SendMessageA(hwnd, WM_EXITMENULOOP, FALSE, 0);
}

}  // namespace zui::detail

namespace zui {
void SetInteractiveMenus(bool on) { detail::g_interactive = on; }
}  // namespace zui
