// Non-client areas: the frame, caption, menu bar and scroll bars around a
// window's client area.  They take room only while windows are drawn into
// pixels; headless, the client area is the whole window.
#include <algorithm>
#include <map>
#include <string>

#include "ctl_paint.h"
#include "gdi/raster.h"
#include "nonclient.h"
#include "ui/display.h"
#include "ui/menu.h"
#include "ui/zui.h"
#include "ui_internal.h"
#include "win/text.h"

namespace zui::detail {

NonClient NonClientOf(DWORD style, DWORD exStyle, bool menuBar) {
  NonClient n;
  if (!zgdi::RasterEnabled()) return n;
  if (style & WS_THICKFRAME)
    n.frame = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    n.frame = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    n.frame = GetSystemMetrics(SM_CXBORDER);
  n.thinBorder = n.frame == 1;
  n.edge = (exStyle & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CXEDGE) : (exStyle & WS_EX_STATICEDGE) ? 1 : 0;
  n.staticEdge = !(exStyle & WS_EX_CLIENTEDGE) && (exStyle & WS_EX_STATICEDGE);
  if ((style & WS_CAPTION) == WS_CAPTION)
    n.caption = GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION) - 1;
  n.menu = menuBar ? GetSystemMetrics(SM_CYMENU) : 0;
  n.vscroll = (style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  n.hscroll = (style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
  return n;
}

NonClient NonClientOf(const Wnd& w) {
  if (!w.framed) return NonClient{};
  DWORD style = w.style;
  // A combo box's scroll styles belong to its drop-down list.
  if (w.cls && zw::EqualNoCase(w.cls->name, "ComboBox")) style &= ~(WS_VSCROLL | WS_HSCROLL);
  // Built-in controls show a bar only while their content does not fit.
  if (w.cls && (zw::EqualNoCase(w.cls->name, "ListBox") || zw::EqualNoCase(w.cls->name, "ComboLBox") ||
                zw::EqualNoCase(w.cls->name, "SysTreeView32") || zw::EqualNoCase(w.cls->name, "SysListView32"))) {
    auto needed = [](const ScrollState& s) {
      const long long range = static_cast<long long>(s.max) - s.min + 1;
      return s.set && (s.disabled != 0 || range > static_cast<long long>(std::max<UINT>(s.page, 1)));
    };
    if (!needed(w.vs)) style &= ~WS_VSCROLL;
    if (!needed(w.hs)) style &= ~WS_HSCROLL;
  }
  // The MDI client shows its bars only once a range is set (children beyond its edges).
  if (w.cls && zw::EqualNoCase(w.cls->name, "MDIClient")) {
    if (!w.vs.set || w.vs.max <= w.vs.min) style &= ~WS_VSCROLL;
    if (!w.hs.set || w.hs.max <= w.hs.min) style &= ~WS_HSCROLL;
  }
  return NonClientOf(style, w.exStyle, !(w.style & WS_CHILD) && w.menu && IsMenu(w.menu));
}

bool HasFrame(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWnd(hwnd);
  return w && w->framed;
}

RECT ClientInWindow(const Wnd& w) {
  const LONG width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
  const NonClient n = NonClientOf(w);
  RECT r{n.frame + n.edge, n.frame + n.caption + n.menu + n.edge, width - n.frame - n.edge - n.vscroll,
         height - n.frame - n.edge - n.hscroll};
  // A window too small for its frame keeps an empty client area at the frame's corner.
  r.left = std::min<LONG>(r.left, width);
  r.top = std::min<LONG>(r.top, height);
  r.right = std::max(r.left, r.right);
  r.bottom = std::max(r.top, r.bottom);
  return r;
}

namespace {

// The caption's font: the dialog face in bold.
HFONT CaptionFont() {
  static HFONT font = [] {
    LOGFONTA lf{};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    return CreateFontIndirectA(&lf);
  }();
  return font;
}

// A caption button: a raised box with a glyph of lines.
void CaptionButton(HDC dc, const RECT& r, char glyph) {
  RECT box = r;
  ctl::FillSys(dc, box, COLOR_3DFACE);
  DrawEdge(dc, &box, EDGE_RAISED, BF_RECT);
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  const int cx = (r.left + r.right) / 2 - 1, cy = (r.top + r.bottom) / 2 - 1;
  auto line = [&](int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
  };
  switch (glyph) {
    case 'x':
      for (int d = 0; d < 2; ++d) {
        line(cx - 3 + d, cy - 3, cx + 4 + d, cy + 4);
        line(cx - 3 + d, cy + 3, cx + 4 + d, cy - 4);
      }
      break;
    case '?':  // context help: a question mark, two pixels thick
      line(cx - 1, cy - 5, cx + 3, cy - 5);
      line(cx - 2, cy - 4, cx + 4, cy - 4);
      line(cx - 3, cy - 3, cx - 1, cy - 3);
      line(cx + 2, cy - 3, cx + 4, cy - 3);
      line(cx + 2, cy - 2, cx + 4, cy - 2);
      line(cx + 1, cy - 1, cx + 3, cy - 1);
      line(cx, cy, cx + 2, cy);
      line(cx, cy + 1, cx + 2, cy + 1);
      line(cx, cy + 3, cx + 2, cy + 3);
      line(cx, cy + 4, cx + 2, cy + 4);
      break;
    case '_':
      line(cx - 3, cy + 3, cx + 3, cy + 3);
      line(cx - 3, cy + 4, cx + 3, cy + 4);
      break;
    case 'r':  // restore: two window outlines, the front one lower left
      line(cx - 1, cy - 4, cx + 5, cy - 4);
      line(cx - 1, cy - 3, cx + 5, cy - 3);
      line(cx + 4, cy - 4, cx + 4, cy + 2);
      line(cx - 4, cy - 1, cx + 2, cy - 1);
      line(cx - 4, cy, cx + 2, cy);
      line(cx - 4, cy - 1, cx - 4, cy + 5);
      line(cx + 1, cy - 1, cx + 1, cy + 5);
      line(cx - 4, cy + 5, cx + 2, cy + 5);
      break;
    default:  // maximise: a window outline with a thick top
      line(cx - 4, cy - 4, cx + 5, cy - 4);
      line(cx - 4, cy - 3, cx + 5, cy - 3);
      line(cx - 4, cy - 4, cx - 4, cy + 4);
      line(cx + 4, cy - 4, cx + 4, cy + 4);
      line(cx - 4, cy + 4, cx + 5, cy + 4);
      break;
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

// The caption's buttons right to left: close, then maximise and minimise,
// or the context-help button of a window without them (empty when absent).
struct CaptionButtons {
  RECT close{}, max{}, min{}, help{};
  int textRight = 0;
};

CaptionButtons CaptionButtonsOf(DWORD style, DWORD exStyle, const RECT& bar) {
  CaptionButtons b;
  int right = bar.right - 2;
  if (style & WS_SYSMENU) {
    const int bh = bar.bottom - bar.top - 4, bw = bh + 2;
    b.close = RECT{right - bw, bar.top + 2, right, bar.top + 2 + bh};
    right -= bw + 2;
    if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
      b.max = RECT{right - bw, bar.top + 2, right, bar.top + 2 + bh};
      right -= bw;
      b.min = RECT{right - bw, bar.top + 2, right, bar.top + 2 + bh};
      right -= bw + 2;
    } else if (exStyle & WS_EX_CONTEXTHELP) {
      b.help = RECT{right - bw, bar.top + 2, right, bar.top + 2 + bh};
      right -= bw + 2;
    }
  }
  b.textRight = right - 2;
  return b;
}

// The parts of a window's frame in window coordinates.
struct FrameParts {
  NonClient n;
  RECT client{}, caption{}, menu{}, vscroll{}, hscroll{};
};

FrameParts FramePartsOf(const Wnd& w) {
  FrameParts f;
  f.n = NonClientOf(w);
  f.client = ClientInWindow(w);
  const LONG width = w.rect.right - w.rect.left;
  const NonClient& n = f.n;
  if (n.caption > 0) f.caption = RECT{n.frame, n.frame, width - n.frame, n.frame + n.caption - 1};
  if (n.menu > 0) f.menu = RECT{n.frame, n.frame + n.caption, width - n.frame, n.frame + n.caption + n.menu};
  if (n.vscroll > 0) f.vscroll = RECT{f.client.right, f.client.top, f.client.right + n.vscroll, f.client.bottom};
  if (n.hscroll > 0) f.hscroll = RECT{f.client.left, f.client.bottom, f.client.right, f.client.bottom + n.hscroll};
  return f;
}

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The maximised active child of a frame's MDI client (none: null), under UiMutex.
HWND ZoomedMdiChild(const Wnd& frame) {
  if (frame.style & WS_CHILD) return HWND();
  for (HWND c : frame.children) {
    auto client = GetWnd(c);
    if (!client || !client->cls || !zw::EqualNoCase(client->cls->name, "MDIClient")) continue;
    auto active = GetWnd(client->mdiActive);
    if (active && (active->style & WS_MAXIMIZE) && (active->style & WS_VISIBLE)) return client->mdiActive;
  }
  return HWND();
}

// While an MDI child is maximised its caption is hidden: its minimise,
// restore and close buttons sit at the right end of the frame's menu bar.
struct MdiButtons {
  RECT min{}, restore{}, close{};
};

MdiButtons MdiButtonsOf(const RECT& bar) {
  MdiButtons b;
  const int bh = std::max<int>(8, bar.bottom - bar.top - 4), bw = bh + 2, top = bar.top + 2;
  int right = bar.right - 2;
  b.close = RECT{right - bw, top, right, top + bh};
  right -= bw + 2;
  b.restore = RECT{right - bw, top, right, top + bh};
  right -= bw;
  b.min = RECT{right - bw, top, right, top + bh};
  return b;
}

void PaintCaption(HDC dc, HWND hwnd, const Wnd& w, const RECT& bar) {
  const bool active = GetActiveWindow() == hwnd || (w.style & WS_CHILD);
  ctl::FillSys(dc, bar, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  RECT below{bar.left, bar.bottom, bar.right, bar.bottom + 1};
  ctl::FillSys(dc, below, COLOR_3DFACE);
  const CaptionButtons buttons = CaptionButtonsOf(w.style, w.exStyle, bar);
  if (!IsRectEmpty(&buttons.close)) CaptionButton(dc, buttons.close, 'x');
  if (!IsRectEmpty(&buttons.help)) CaptionButton(dc, buttons.help, '?');
  if (!IsRectEmpty(&buttons.max)) CaptionButton(dc, buttons.max, (w.style & WS_MAXIMIZE) ? 'r' : 'o');
  if (!IsRectEmpty(&buttons.min)) CaptionButton(dc, buttons.min, '_');
  HGDIOBJ oldFont = SelectObject(dc, CaptionFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  RECT text{bar.left + 4, bar.top, buttons.textRight, bar.bottom};
  DrawTextA(dc, w.text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, oldFont);
}

}  // namespace

int MenuBarItems(HMENU menu, HDC dc, const RECT& bar, std::vector<RECT>* items) {
  const int count = std::max(0, GetMenuItemCount(menu));
  int x = bar.left;
  for (int i = 0; i < count; ++i) {
    char text[256] = "";
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    RECT calc{0, 0, 0, 0};
    DrawTextA(dc, text, -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    const int width = (calc.right - calc.left) + 2 * 7;
    if (items) items->push_back(RECT{x, bar.top, x + width, bar.bottom});
    x += width;
  }
  return count;
}

void PaintMenuBar(HDC dc, HMENU menu, const RECT& bar, int hot) {
  ctl::FillSys(dc, bar, COLOR_MENU);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  std::vector<RECT> items;
  MenuBarItems(menu, dc, bar, &items);
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < items.size(); ++i) {
    char text[256] = "";
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    RECT r = items[i];
    if (static_cast<int>(i) == hot) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    if (state != 0xFFFFFFFFu && (state & (MF_GRAYED | MF_DISABLED))) {
      RECT shade = r;
      OffsetRect(&shade, 1, 1);
      SetTextColor(dc, GetSysColor(COLOR_3DHIGHLIGHT));
      DrawTextA(dc, text, -1, &shade, format);
      SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    } else {
      SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    }
    DrawTextA(dc, text, -1, &r, format);
  }
  SelectObject(dc, oldFont);
}

namespace {

std::map<std::uint32_t, int>& BarHot() {
  static std::map<std::uint32_t, int> hot;
  return hot;
}

// The menu bar's items in window coordinates.
std::vector<RECT> BarItems(HWND hwnd, RECT* bar) {
  std::vector<RECT> items;
  HMENU menu;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWnd(hwnd);
    if (!w) return items;
    const FrameParts f = FramePartsOf(*w);
    if (f.n.menu == 0) return items;
    *bar = f.menu;
    menu = w->menu;
  }
  HDC dc = GetWindowDC(hwnd);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  MenuBarItems(menu, dc, *bar, &items);
  SelectObject(dc, oldFont);
  ReleaseDC(hwnd, dc);
  return items;
}

}  // namespace

bool MenuBarItemRect(HWND hwnd, int index, RECT* screen) {
  RECT bar;
  std::vector<RECT> items = BarItems(hwnd, &bar);
  if (index < 0 || index >= static_cast<int>(items.size())) return false;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  *screen = items[static_cast<size_t>(index)];
  OffsetRect(screen, wr.left, wr.top);
  return true;
}

int MenuBarItemAt(HWND hwnd, POINT screen) {
  RECT bar, wr;
  std::vector<RECT> items = BarItems(hwnd, &bar);
  GetWindowRect(hwnd, &wr);
  const POINT p{screen.x - wr.left, screen.y - wr.top};
  for (size_t i = 0; i < items.size(); ++i)
    if (Inside(items[i], p)) return static_cast<int>(i);
  return -1;
}

namespace {

// The inspection's view of scroll bars: a window's own ("scrollbar", index
// SB_HORZ or SB_VERT) and the scroll-bar control's (SB_CTL), with the
// position as id, the page as state and "min..max" as text.
void ScrollBarInspectItems(HWND hwnd, std::vector<InspectItem>* items) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWnd(hwnd);
  if (!w) return;
  const RECT wr = ScreenRect(*w);
  auto add = [&](int bar, const ScrollState& s, RECT r) {
    InspectItem item;
    item.kind = "scrollbar";
    item.index = bar;
    item.id = static_cast<UINT_PTR>(static_cast<unsigned>(s.pos));
    item.state = s.page;
    item.text = std::to_string(s.min) + ".." + std::to_string(s.max);
    OffsetRect(&r, wr.left, wr.top);
    item.rect = r;
    items->push_back(std::move(item));
  };
  if (w->cls && zw::EqualNoCase(w->cls->name, "ScrollBar")) {
    add(SB_CTL, w->ctl, RECT{0, 0, wr.right - wr.left, wr.bottom - wr.top});
    return;
  }
  if (!w->framed) return;
  const FrameParts f = FramePartsOf(*w);
  if (!IsRectEmpty(&f.vscroll)) add(SB_VERT, w->vs, f.vscroll);
  if (!IsRectEmpty(&f.hscroll)) add(SB_HORZ, w->hs, f.hscroll);
}

const bool kScrollBarsInspected = (AddInspectItems(&ScrollBarInspectItems), true);

}  // namespace

void MenuBarInspectItems(HWND hwnd, std::vector<InspectItem>* items) {
  RECT bar, wr;
  const std::vector<RECT> rects = BarItems(hwnd, &bar);
  if (rects.empty()) return;
  GetWindowRect(hwnd, &wr);
  HMENU menu = GetMenu(hwnd);
  int hot = -1;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto it = BarHot().find(static_cast<std::uint32_t>(hwnd));
    if (it != BarHot().end()) hot = it->second;
  }
  for (size_t i = 0; i < rects.size(); ++i) {
    InspectItem item;
    item.kind = "menubar";
    item.index = static_cast<int>(i);
    char text[256] = "";
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    item.text = text;
    const UINT id = GetMenuItemID(menu, static_cast<int>(i));
    item.id = id == 0xFFFFFFFFu ? 0 : id;
    item.state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    item.rect = rects[i];
    OffsetRect(&item.rect, wr.left, wr.top);
    item.hot = static_cast<int>(i) == hot;
    items->push_back(std::move(item));
  }
  bool zoomed;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWnd(hwnd);
    zoomed = w && ZoomedMdiChild(*w);
  }
  if (!zoomed) return;
  const MdiButtons b = MdiButtonsOf(bar);
  const std::pair<const char*, RECT> buttons[] = {{"minimize", b.min}, {"restore", b.restore}, {"close", b.close}};
  for (const auto& [text, r] : buttons) {
    InspectItem item;
    item.kind = "mdibutton";
    item.index = static_cast<int>(items->size());
    item.text = text;
    item.rect = r;
    OffsetRect(&item.rect, wr.left, wr.top);
    items->push_back(std::move(item));
  }
}

bool MdiButtonClick(HWND frame, POINT screen) {
  HWND child;
  MdiButtons b;
  POINT p;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWnd(frame);
    if (!w) return false;
    child = ZoomedMdiChild(*w);
    if (!child) return false;
    const FrameParts f = FramePartsOf(*w);
    if (f.n.menu == 0) return false;
    b = MdiButtonsOf(f.menu);
    const RECT wr = ScreenRect(*w);
    p = POINT{screen.x - wr.left, screen.y - wr.top};
  }
  WPARAM command = 0;
  if (Inside(b.close, p))
    command = SC_CLOSE;
  else if (Inside(b.restore, p))
    command = SC_RESTORE;
  else if (Inside(b.min, p))
    command = SC_MINIMIZE;
  if (!command) return false;
  SendMessageA(child, WM_SYSCOMMAND, command, MAKELPARAM(screen.x, screen.y));
  return true;
}

void CaptionInspectItems(HWND hwnd, std::vector<InspectItem>* items) {
  RECT bar{}, wr;
  CaptionButtons b;
  DWORD style;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWnd(hwnd);
    if (!w) return;
    const FrameParts f = FramePartsOf(*w);
    if (f.n.caption <= 0) return;
    bar = f.caption;
    b = CaptionButtonsOf(w->style, w->exStyle, bar);
    style = w->style;
    wr = ScreenRect(*w);
  }
  auto add = [&](const char* text, RECT r) {
    if (IsRectEmpty(&r)) return;
    InspectItem item;
    item.kind = "caption";
    item.index = static_cast<int>(items->size());
    item.text = text;
    OffsetRect(&r, wr.left, wr.top);
    item.rect = r;
    items->push_back(std::move(item));
  };
  add("title", RECT{bar.left, bar.top, b.textRight, bar.bottom});
  add("minimize", b.min);
  add((style & WS_MAXIMIZE) ? "restore" : "maximize", b.max);
  add("help", b.help);
  add("close", b.close);
}

void SetMenuBarHot(HWND hwnd, int index) {
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    if (index < 0)
      BarHot().erase(static_cast<std::uint32_t>(hwnd));
    else
      BarHot()[static_cast<std::uint32_t>(hwnd)] = index;
  }
  PaintNonClient(hwnd);
}

void PaintNonClient(HWND hwnd) {
  if (!zgdi::RasterEnabled()) return;
  Wnd copy;
  int barHot = -1;
  bool zoomed = false;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWnd(hwnd);
    if (!w) return;
    auto hot = BarHot().find(static_cast<std::uint32_t>(hwnd));
    if (hot != BarHot().end()) barHot = hot->second;
    copy.framed = w->framed;
    copy.cls = w->cls;
    copy.style = w->style;
    copy.exStyle = w->exStyle;
    copy.rect = w->rect;
    copy.menu = w->menu;
    copy.text = w->text;
    copy.hs = w->hs;
    copy.vs = w->vs;
    zoomed = ZoomedMdiChild(*w) != HWND();
  }
  const FrameParts f = FramePartsOf(copy);
  const NonClient& n = f.n;
  if (n.empty()) return;
  const RECT& client = f.client;
  const LONG width = copy.rect.right - copy.rect.left, height = copy.rect.bottom - copy.rect.top;
  HDC dc = GetWindowDC(hwnd);
  RECT r{0, 0, width, height};
  if (n.thinBorder) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
  } else if (n.frame > 0) {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    for (int i = 2; i < n.frame; ++i) {
      RECT ring{i, i, width - i, height - i};
      FrameRect(dc, &ring, GetSysColorBrush(COLOR_3DFACE));
    }
  }
  if (n.caption > 0) PaintCaption(dc, hwnd, copy, f.caption);
  if (n.menu > 0) {
    PaintMenuBar(dc, copy.menu, f.menu, barHot);
    if (zoomed) {
      const MdiButtons b = MdiButtonsOf(f.menu);
      CaptionButton(dc, b.min, '_');
      CaptionButton(dc, b.restore, 'r');
      CaptionButton(dc, b.close, 'x');
    }
  }
  // The client edge runs around the client area and its scroll bars.
  RECT edged{client.left - n.edge, client.top - n.edge, client.right + n.vscroll + n.edge,
             client.bottom + n.hscroll + n.edge};
  if (n.edge > 0) DrawEdge(dc, &edged, n.staticEdge ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
  const bool enabled = !(copy.style & WS_DISABLED);
  if (n.vscroll > 0) ctl::PaintScrollBar(dc, f.vscroll, true, copy.vs, enabled);
  if (n.hscroll > 0) ctl::PaintScrollBar(dc, f.hscroll, false, copy.hs, enabled);
  if (n.vscroll > 0 && n.hscroll > 0)
    ctl::FillSys(dc, RECT{client.right, client.bottom, client.right + n.vscroll, client.bottom + n.hscroll},
                 COLOR_3DFACE);
  ReleaseDC(hwnd, dc);
}

void SetControlScrollState(HWND hwnd, int bar, const SCROLLINFO& si) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWnd(hwnd);
  if (!w || (bar != SB_VERT && bar != SB_HORZ)) return;
  ScrollState& s = bar == SB_VERT ? w->vs : w->hs;
  s.min = si.nMin;
  s.max = si.nMax;
  s.page = si.nPage;
  s.pos = si.nPos;
  s.set = true;
  // Kept always, shown disabled when the content fits.
  const bool always =
      bar == SB_VERT && w->cls && zw::EqualNoCase(w->cls->name, "ListBox") && (w->style & LBS_DISABLENOSCROLL);
  s.disabled = always && static_cast<long long>(s.max) - s.min + 1 <= static_cast<long long>(s.page) ? ESB_DISABLE_BOTH
                                                                                                     : ESB_ENABLE_BOTH;
}

LRESULT NonClientHit(HWND hwnd, POINT screen) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWnd(hwnd);
  if (!w) return HTNOWHERE;
  const RECT wr = ScreenRect(*w);
  const POINT p{screen.x - wr.left, screen.y - wr.top};
  const LONG width = wr.right - wr.left, height = wr.bottom - wr.top;
  if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) return HTNOWHERE;
  const FrameParts f = FramePartsOf(*w);
  if (Inside(f.client, p)) return HTCLIENT;
  if (Inside(f.vscroll, p)) return HTVSCROLL;
  if (Inside(f.hscroll, p)) return HTHSCROLL;
  if (Inside(f.menu, p)) return HTMENU;
  if (Inside(f.caption, p)) {
    const CaptionButtons b = CaptionButtonsOf(w->style, w->exStyle, f.caption);
    if (Inside(b.close, p)) return HTCLOSE;
    if (Inside(b.help, p)) return HTHELP;
    if (Inside(b.max, p)) return HTMAXBUTTON;
    if (Inside(b.min, p)) return HTMINBUTTON;
    return HTCAPTION;
  }
  if (!(w->style & WS_THICKFRAME) || f.n.frame == 0) return f.n.frame > 0 ? HTBORDER : HTCLIENT;
  const int grip = GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CYCAPTION);
  const bool left = p.x < f.n.frame, right = p.x >= width - f.n.frame, top = p.y < f.n.frame,
             bottom = p.y >= height - f.n.frame;
  const bool nearLeft = p.x < grip, nearRight = p.x >= width - grip, nearTop = p.y < grip,
             nearBottom = p.y >= height - grip;
  if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
  if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
  if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
  if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
  if (left) return HTLEFT;
  if (right) return HTRIGHT;
  if (top) return HTTOP;
  if (bottom) return HTBOTTOM;
  return HTBORDER;
}

namespace {

// A scroll bar as it is now: where on the screen, what it shows, and who
// hears of it (the window for its own bars, the parent for the control).
struct BarNow {
  bool ok = false;
  bool vertical = false;
  bool enabled = false;
  RECT screen{};
  ScrollState state;
  HWND notify;
  LPARAM from = 0;
};

BarNow ScrollBarNow(HWND hwnd, int bar) {
  BarNow b;
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWnd(hwnd);
  if (!w) return b;
  const RECT wr = ScreenRect(*w);
  b.enabled = !(w->style & WS_DISABLED);
  if (bar == SB_CTL) {
    b.vertical = (w->style & SBS_VERT) != 0;
    b.state = w->ctl;
    b.screen = ClientInWindow(*w);
    b.notify = w->parent;
    b.from = static_cast<LPARAM>(static_cast<std::uint32_t>(hwnd));
  } else {
    if (!w->framed) return b;  // a window without a frame has no bars to click
    const FrameParts f = FramePartsOf(*w);
    b.vertical = bar == SB_VERT;
    b.state = b.vertical ? w->vs : w->hs;
    b.screen = b.vertical ? f.vscroll : f.hscroll;
    b.notify = hwnd;
  }
  OffsetRect(&b.screen, wr.left, wr.top);
  b.ok = !IsRectEmpty(&b.screen) && b.notify;
  return b;
}

void NotifyScroll(const BarNow& b, int code, int pos) {
  SendMessageA(b.notify, b.vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), b.from);
}

// The part of a bar at a screen point: SB_LINE*, SB_PAGE* or SB_THUMBTRACK
// for the thumb; -1 for none.
int BarPartAt(const BarNow& b, POINT screen) {
  const ctl::ScrollBarLayout l = ctl::LayOutScrollBar(b.screen, b.vertical, b.state, b.enabled);
  if (l.scrolls && Inside(l.thumb, screen)) return SB_THUMBTRACK;
  return ctl::ScrollBarHit(l, b.vertical, screen);
}

// The position a thumb held `grab` pixels from its start shows when the
// pointer is at a screen point (the layout of the bar as the drag began).
int ThumbPositionAt(const BarNow& b, const ctl::ScrollBarLayout& l, int grab, POINT screen) {
  const int start = b.vertical ? l.track.top : l.track.left;
  const int room = (b.vertical ? (l.track.bottom - l.track.top) - (l.thumb.bottom - l.thumb.top)
                               : (l.track.right - l.track.left) - (l.thumb.right - l.thumb.left));
  const long long steps = static_cast<long long>(b.state.max) - b.state.min + 1 - std::max<UINT>(b.state.page, 1);
  if (room <= 0 || steps <= 0) return b.state.pos;
  const int offset = std::clamp((b.vertical ? screen.y : screen.x) - grab - start, 0, room);
  return static_cast<int>(b.state.min + (offset * steps + room / 2) / room);
}

void SetTrackPosition(HWND hwnd, int bar, int pos) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  if (auto w = GetWnd(hwnd)) (bar == SB_CTL ? w->ctl : bar == SB_VERT ? w->vs : w->hs).track = pos;
}

// The next message of a loop that holds the pointer for hwnd: false at
// WM_QUIT (posted again for the loop outside) and once hwnd is gone or has
// lost the capture (that message, unless a pointer's move, handled first).
bool NextHeldMessage(HWND hwnd, MSG* m) {
  if (!GetMessageA(m, HWND(), 0, 0)) {
    PostQuitMessage(static_cast<int>(m->wParam));
    return false;
  }
  if (IsWindow(hwnd) && GetCapture() == hwnd) return true;
  if (m->message != WM_MOUSEMOVE) {
    TranslateMessage(m);
    DispatchMessageA(m);
  }
  return false;
}

bool IsInput(UINT m) {
  return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
         (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

}  // namespace

void TrackScrollBar(HWND hwnd, int bar, POINT screen) {
  BarNow b = ScrollBarNow(hwnd, bar);
  if (!b.ok) return;
  const ctl::ScrollBarLayout start = ctl::LayOutScrollBar(b.screen, b.vertical, b.state, b.enabled);
  const int part = BarPartAt(b, screen);
  if (part < 0) return;
  // Without a held button (a click the program was sent) one step is all;
  // a release still waiting in the queue comes after the pointer's moves.
  MSG waiting;
  const bool held = GetKeyState(VK_LBUTTON) < 0 ||
                    PeekMessageA(&waiting, HWND(), WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE) ||
                    PeekMessageA(&waiting, HWND(), WM_NCLBUTTONUP, WM_NCLBUTTONUP, PM_NOREMOVE);
  int grab = 0, pos = b.state.pos;
  if (part == SB_THUMBTRACK) {
    if (!held) return;
    grab = b.vertical ? screen.y - start.thumb.top : screen.x - start.thumb.left;
  } else {
    NotifyScroll(b, part, 0);
    if (!held) {
      NotifyScroll(b, SB_ENDSCROLL, 0);
      return;
    }
  }
  // The pointer belongs to the bar until the button goes up: the thumb
  // follows it; an arrow or the track repeats while the pointer stays there.
  const bool hadCapture = GetCapture() == hwnd;  // a pop-up list that holds the pointer keeps it
  if (!hadCapture) SetCapture(hwnd);
  UINT_PTR repeat = part == SB_THUMBTRACK ? 0 : SetTimer(HWND(), 0, 400, nullptr);
  POINT at = screen;
  MSG m;
  while (NextHeldMessage(hwnd, &m)) {
    if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP || (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE))
      break;
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
      at = m.pt;
      if (part == SB_THUMBTRACK) {
        b = ScrollBarNow(hwnd, bar);
        const int to = ThumbPositionAt(b, start, grab, at);
        if (b.ok && to != pos) {
          pos = to;
          SetTrackPosition(hwnd, bar, pos);
          NotifyScroll(b, SB_THUMBTRACK, pos);
        }
      }
      continue;
    }
    if (m.message == WM_TIMER && !m.hwnd && repeat && m.wParam == repeat) {
      SetTimer(HWND(), repeat, 50, nullptr);
      b = ScrollBarNow(hwnd, bar);
      if (b.ok && BarPartAt(b, at) == part) NotifyScroll(b, part, 0);
      continue;
    }
    if (IsInput(m.message)) continue;  // other input waits
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  if (repeat) KillTimer(HWND(), repeat);
  if (!hadCapture && GetCapture() == hwnd) ReleaseCapture();
  if (!IsWindow(hwnd)) return;
  b = ScrollBarNow(hwnd, bar);
  if (!b.ok) return;
  if (part == SB_THUMBTRACK) NotifyScroll(b, SB_THUMBPOSITION, pos);
  NotifyScroll(b, SB_ENDSCROLL, 0);
}

bool NonClientClick(HWND hwnd, int hit, POINT screen) {
  if (hit == HTVSCROLL || hit == HTHSCROLL) {
    if (!ScrollBarNow(hwnd, hit == HTVSCROLL ? SB_VERT : SB_HORZ).ok) return false;
    TrackScrollBar(hwnd, hit == HTVSCROLL ? SB_VERT : SB_HORZ, screen);
    return true;
  }
  WPARAM command = 0;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWnd(hwnd);
    if (!w || !w->framed) return false;  // a window without a frame has no parts to click
    if (hit == HTCLOSE) {
      command = SC_CLOSE;
    } else if (hit == HTMAXBUTTON) {
      command = (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE;
    } else if (hit == HTMINBUTTON) {
      command = SC_MINIMIZE;
    } else if (hit == HTHELP) {
      command = SC_CONTEXTHELP;
    }
  }
  if (!command) return false;
  SendMessageA(hwnd, WM_SYSCOMMAND, command, MAKELPARAM(screen.x, screen.y));
  return true;
}

namespace {

// The rectangle the pointer's travel (dx, dy) gives: moved whole, or the
// edges of `edge` moved, kept within the tracking sizes.
RECT Tracked(const RECT& start, int edge, bool sizing, int dx, int dy, const MINMAXINFO& mmi) {
  RECT r = start;
  if (!sizing) {
    OffsetRect(&r, dx, dy);
    return r;
  }
  const bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
  const bool right = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
  const bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
  const bool bottom = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
  auto clamp = [](LONG size, LONG least, LONG most) { return std::max(least, std::min(size, most)); };
  if (left) r.left = r.right - clamp(start.right - (start.left + dx), mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
  if (right) r.right = r.left + clamp(start.right + dx - start.left, mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
  if (top) r.top = r.bottom - clamp(start.bottom - (start.top + dy), mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
  if (bottom) r.bottom = r.top + clamp(start.bottom + dy - start.top, mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
  return r;
}

void Place(HWND hwnd, const RECT& r, bool sizing) {
  SetWindowPos(hwnd, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE | (sizing ? 0u : static_cast<UINT>(SWP_NOSIZE)));
}

}  // namespace

void MoveSizeLoop(HWND hwnd, int edge, bool sizing, POINT origin) {
  if (!DisplayRunning() || !IsWindow(hwnd) || IsZoomed(hwnd) || IsIconic(hwnd)) return;
  RECT start;
  GetWindowRect(hwnd, &start);
  if (HWND parent = GetParent(hwnd); parent && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD))
    MapWindowPoints(HWND(), parent, reinterpret_cast<POINT*>(&start), 2);
  MINMAXINFO mmi{{0, 0},
                 {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)},
                 {0, 0},
                 {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)},
                 {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)}};
  SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  // A child's caption stays inside its parent's client area, where it can
  // be taken again.
  RECT within{0, 0, 0, 0};
  const bool child = (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) && GetParent(hwnd);
  if (child) GetClientRect(GetParent(hwnd), &within);
  const int reach = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  auto keepReachable = [&](RECT& r) {
    if (!child) return;
    if (r.top < within.top) {
      if (sizing)
        r.top = within.top;
      else
        OffsetRect(&r, 0, within.top - r.top);
    }
    if (sizing) return;
    if (r.top > within.bottom - reach) OffsetRect(&r, 0, std::max<LONG>(within.top, within.bottom - reach) - r.top);
    if (r.right < within.left + 2 * reach) OffsetRect(&r, within.left + 2 * reach - r.right, 0);
    if (r.left > within.right - 2 * reach) OffsetRect(&r, within.right - 2 * reach - r.left, 0);
  };
  SetCapture(hwnd);
  SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  RECT last = start;
  bool cancelled = false;
  MSG m;
  while (NextHeldMessage(hwnd, &m)) {
    // The display may have sent the pointer's moves and release before the
    // capture was taken, as non-client messages: they count the same.
    const bool released = m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP;
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE || released) {
      // Where the pointer was: the message's own point is of where the window was then.
      const POINT at = m.pt;
      RECT r = Tracked(start, edge, sizing, at.x - origin.x, at.y - origin.y, mmi);
      SendMessageA(hwnd, sizing ? WM_SIZING : WM_MOVING, static_cast<WPARAM>(sizing ? edge : 0),
                   reinterpret_cast<LPARAM>(&r));
      keepReachable(r);
      if (r.left != last.left || r.top != last.top || r.right != last.right || r.bottom != last.bottom) {
        last = r;
        Place(hwnd, r, sizing);
      }
      if (released) break;
      continue;
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
      cancelled = true;
      break;
    }
    // Other input waits; paints, timers and the rest go on.
    if ((m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
        (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
        (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK))
      continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  if (cancelled && IsWindow(hwnd)) Place(hwnd, start, sizing);
  if (GetCapture() == hwnd) ReleaseCapture();
  if (IsWindow(hwnd)) SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

void ContextHelpLoop(HWND hwnd) {
  if (!IsWindow(hwnd)) return;
  const HCURSOR help = LoadCursorA(HINSTANCE(), IDC_HELP);
  SetCursor(help);
  DisplayShowCursor(hwnd, help);
  SetCapture(hwnd);
  HWND target;
  POINT at{0, 0};
  bool chosen = false;
  MSG m;
  while (NextHeldMessage(hwnd, &m)) {
    const UINT msg = m.message;
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_NCLBUTTONDOWN || msg == WM_NCLBUTTONDBLCLK) {
      at = m.pt;
      const HWND under = WindowFromPoint(at);
      // A control of the window, or the window's own client area, asks for
      // its help; a click anywhere else only ends the mode.
      if (IsChild(hwnd, under) ||
          (under == hwnd && SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)) == HTCLIENT))
        target = under;
      chosen = true;
      break;
    }
    if (msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_NCRBUTTONDOWN || msg == WM_NCMBUTTONDOWN) break;
    if ((msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) && m.wParam == VK_ESCAPE) break;
    if (IsInput(msg)) continue;  // the mode holds the keyboard and the pointer
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  // The press that chose belongs to the mode, and so does its release.
  if (chosen && GetCapture() == hwnd) {
    MSG waiting;
    const bool held = GetKeyState(VK_LBUTTON) < 0 ||
                      PeekMessageA(&waiting, HWND(), WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE) ||
                      PeekMessageA(&waiting, HWND(), WM_NCLBUTTONUP, WM_NCLBUTTONUP, PM_NOREMOVE);
    while (held && NextHeldMessage(hwnd, &m)) {
      if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) break;
      if (IsInput(m.message)) continue;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  SetCursor(LoadCursorA(HINSTANCE(), IDC_ARROW));
  if (!target || !IsWindow(target)) return;
  HELPINFO info{};
  info.cbSize = sizeof info;
  info.iContextType = 1;  // HELPINFO_WINDOW
  info.iCtrlId = GetDlgCtrlID(target);
  info.hItemHandle = HANDLE(static_cast<std::uint32_t>(target));
  info.dwContextId = GetWindowContextHelpId(target);
  info.MousePos = at;
  SendMessageA(target, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

void PaintScrollBarControl(HWND hwnd) {
  ScrollState state;
  DWORD style = 0;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWnd(hwnd);
    if (!w) return;
    state = w->ctl;
    style = w->style;
  }
  ctl::PaintScope ps(hwnd);
  ctl::PaintScrollBar(ps.dc(), ps.client(), (style & SBS_VERT) != 0, state, !(style & WS_DISABLED));
}

}  // namespace zui::detail

void zui::SetScrollTrackPosition(HWND hwnd, int bar, int pos) { zui::detail::SetTrackPosition(hwnd, bar, pos); }

BOOL GetScrollBarInfo(HWND hwnd, LONG idObject, PSCROLLBARINFO info) {
  if (!info || info->cbSize != sizeof(SCROLLBARINFO) || (idObject != OBJID_VSCROLL && idObject != OBJID_HSCROLL)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::recursive_mutex> lk(zui::detail::UiMutex());
  auto w = zui::detail::GetWndOrError(hwnd);
  if (!w) return FALSE;
  const zui::detail::FrameParts f = zui::detail::FramePartsOf(*w);
  RECT bar = idObject == OBJID_VSCROLL ? f.vscroll : f.hscroll;
  const DWORD cb = info->cbSize;
  *info = SCROLLBARINFO{};
  info->cbSize = cb;
  if (IsRectEmpty(&bar)) {
    info->rgstate[0] = STATE_SYSTEM_INVISIBLE;
    return TRUE;
  }
  const RECT screen = zui::detail::ScreenRect(*w);
  OffsetRect(&bar, screen.left, screen.top);
  info->rcScrollBar = bar;
  const zui::detail::ScrollState& s = idObject == OBJID_VSCROLL ? w->vs : w->hs;
  if (s.disabled == ESB_DISABLE_BOTH) info->rgstate[0] = STATE_SYSTEM_UNAVAILABLE;
  return TRUE;
}
