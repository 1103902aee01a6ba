// Non-client areas: the frame, caption, menu bar and scroll bars around a
// window's client area.  They take room only while windows are drawn into
// pixels; headless, the client area is the whole window.
#include <algorithm>
#include <string>

#include "ctl_paint.h"
#include "gdi/raster.h"
#include "nonclient.h"
#include "ui/menu.h"
#include "ui_internal.h"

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
  return NonClientOf(w.style, w.exStyle, !(w.style & WS_CHILD) && w.menu && IsMenu(w.menu));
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
    case '_':
      line(cx - 3, cy + 3, cx + 3, cy + 3);
      line(cx - 3, cy + 4, cx + 3, cy + 4);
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

void PaintCaption(HDC dc, HWND hwnd, const Wnd& w, const RECT& bar) {
  const bool active = GetActiveWindow() == hwnd || (w.style & WS_CHILD);
  ctl::FillSys(dc, bar, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  RECT below{bar.left, bar.bottom, bar.right, bar.bottom + 1};
  ctl::FillSys(dc, below, COLOR_3DFACE);
  int right = bar.right - 2;
  if (w.style & WS_SYSMENU) {
    const int bh = bar.bottom - bar.top - 4, bw = bh + 2;
    CaptionButton(dc, RECT{right - bw, bar.top + 2, right, bar.top + 2 + bh}, 'x');
    right -= bw + 2;
    if (w.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
      CaptionButton(dc, RECT{right - bw, bar.top + 2, right, bar.top + 2 + bh}, 'o');
      right -= bw;
      CaptionButton(dc, RECT{right - bw, bar.top + 2, right, bar.top + 2 + bh}, '_');
      right -= bw + 2;
    }
  }
  HGDIOBJ oldFont = SelectObject(dc, CaptionFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  RECT text{bar.left + 4, bar.top, right - 2, bar.bottom};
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

void PaintNonClient(HWND hwnd) {
  if (!zgdi::RasterEnabled()) return;
  Wnd copy;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWnd(hwnd);
    if (!w) return;
    copy.style = w->style;
    copy.exStyle = w->exStyle;
    copy.rect = w->rect;
    copy.menu = w->menu;
    copy.text = w->text;
    copy.hs = w->hs;
    copy.vs = w->vs;
  }
  const NonClient n = NonClientOf(copy);
  if (n.empty()) return;
  const RECT client = ClientInWindow(copy);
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
  if (n.caption > 0)
    PaintCaption(dc, hwnd, copy, RECT{n.frame, n.frame, width - n.frame, n.frame + n.caption - 1});
  if (n.menu > 0)
    PaintMenuBar(dc, copy.menu,
                 RECT{n.frame, n.frame + n.caption, width - n.frame, n.frame + n.caption + n.menu}, -1);
  // The client edge runs around the client area and its scroll bars.
  RECT edged{client.left - n.edge, client.top - n.edge, client.right + n.vscroll + n.edge,
             client.bottom + n.hscroll + n.edge};
  if (n.edge > 0) DrawEdge(dc, &edged, n.staticEdge ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
  const bool enabled = !(copy.style & WS_DISABLED);
  if (n.vscroll > 0)
    ctl::PaintScrollBar(dc, RECT{client.right, client.top, client.right + n.vscroll, client.bottom}, true, copy.vs,
                        enabled);
  if (n.hscroll > 0)
    ctl::PaintScrollBar(dc, RECT{client.left, client.bottom, client.right, client.bottom + n.hscroll}, false,
                        copy.hs, enabled);
  if (n.vscroll > 0 && n.hscroll > 0)
    ctl::FillSys(dc, RECT{client.right, client.bottom, client.right + n.vscroll, client.bottom + n.hscroll},
                 COLOR_3DFACE);
  ReleaseDC(hwnd, dc);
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
