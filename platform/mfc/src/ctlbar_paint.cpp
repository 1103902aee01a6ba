// The classic look of control bars: tool-bar buttons and status-bar panes.
#include <algorithm>
#include <string>

#include "gdi/raster.h"
#include "mfc/ctlbar.h"
#include "mfc/gdi.h"
#include "ui/imagelist.h"
#include "ui/rect.h"
#include "win/syscolor.h"

namespace {

void FillFace(HDC dc, const RECT& r) { FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE)); }

// A bar's borders: an etched line on each side its style asks for.
void BarBorders(HDC dc, RECT r, DWORD style) {
  UINT sides = 0;
  if (style & CBRS_BORDER_LEFT) sides |= BF_LEFT;
  if (style & CBRS_BORDER_TOP) sides |= BF_TOP;
  if (style & CBRS_BORDER_RIGHT) sides |= BF_RIGHT;
  if (style & CBRS_BORDER_BOTTOM) sides |= BF_BOTTOM;
  if (sides) DrawEdge(dc, &r, EDGE_ETCHED, sides);
}

// A disabled button's image in the classic etched look: its dark pixels in
// the highlight colour one pixel down and right, then in the shadow colour.
void EtchedImage(HDC dc, HIMAGELIST images, int index, int x, int y) {
  IMAGEINFO info{};
  zgdi::Image pixels;
  if (!ImageList_GetImageInfo(images, index, &info) || !zgdi::BitmapImage(info.hbmImage, &pixels)) return;
  const RECT r = info.rcImage;
  for (int pass = 0; pass < 2; ++pass) {
    const COLORREF c = GetSysColor(pass == 0 ? COLOR_BTNHIGHLIGHT : COLOR_3DSHADOW);
    for (int yy = std::max<int>(0, r.top); yy < std::min<int>(r.bottom, pixels.height); ++yy)
      for (int xx = std::max<int>(0, r.left); xx < std::min<int>(r.right, pixels.width); ++xx) {
        const COLORREF p = pixels.colorAt(xx, yy);
        if (GetRValue(p) * 3 + GetGValue(p) * 6 + GetBValue(p) >= 1280) continue;  // light or the face
        SetPixel(dc, x + xx - r.left + 1 - pass, y + yy - r.top + 1 - pass, c);
      }
  }
}

// A tool-bar button: its image from the list (a framed square stands for a
// missing one), the text (if any) beside it.
void ToolButton(HDC dc, const RECT& r, UINT style, const std::string& text, const CSize& image, HIMAGELIST images,
                int index) {
  bool down = style & (TBBS_CHECKED | TBBS_PRESSED);
  bool disabled = style & TBBS_DISABLED;
  RECT e = r;
  if (down) DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
  int ix = r.left + (r.right - r.left - image.cx) / 2, iy = r.top + (r.bottom - r.top - image.cy) / 2;
  if (down) OffsetRect(&e, 1, 1), ++ix, ++iy;
  if (!text.empty()) ix = r.left + 3;
  if (images && index >= 0 && index < ImageList_GetImageCount(images)) {
    if (disabled)
      EtchedImage(dc, images, index, ix, iy);
    else
      ImageList_Draw(images, index, dc, ix, iy, ILD_TRANSPARENT);
  } else {
    RECT glyph{ix + 2, iy + 2, ix + image.cx - 2, iy + image.cy - 2};
    FrameRect(dc, &glyph, GetSysColorBrush(disabled ? COLOR_3DSHADOW : COLOR_BTNTEXT));
  }
  if (!text.empty()) {
    RECT tr{ix + image.cx + 2, r.top, r.right - 2, r.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    DrawTextA(dc, text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  }
}

}  // namespace

void CControlBar::DoPaint(CDC* pDC) {
  HDC dc = pDC->GetSafeHdc();
  CRect r;
  GetClientRect(&r);
  FillFace(dc, r);
  BarBorders(dc, r, m_dwStyle);
}

void CToolBar::DoPaint(CDC* pDC) {
  CControlBar::DoPaint(pDC);
  HDC dc = pDC->GetSafeHdc();
  // The gripper: two raised lines along the bar's thickness.
  if (const CRect grip = GetGripperRect(); !grip.IsRectEmpty()) {
    const BOOL bHorz = grip.Height() > grip.Width();
    for (int k = 0; k < 2; ++k) {
      RECT line = bHorz ? RECT{grip.left + 1 + 3 * k, grip.top + 2, grip.left + 4 + 3 * k, grip.bottom - 2}
                        : RECT{grip.left + 2, grip.top + 1 + 3 * k, grip.right - 2, grip.top + 4 + 3 * k};
      DrawEdge(dc, &line, BDR_RAISEDINNER, BF_RECT);
    }
  }
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  for (int i = 0; i < GetCount(); ++i) {
    const Button& b = m_buttons[static_cast<size_t>(i)];
    if (b.nStyle & TBBS_HIDDEN) continue;
    CRect rc;
    GetItemRect(i, &rc);
    if (rc.IsRectEmpty()) continue;
    if (b.nStyle & TBBS_SEPARATOR) {
      int mid = (rc.left + rc.right) / 2 - 1;
      RECT line{mid, rc.top + 1, mid + 2, rc.bottom - 1};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
      continue;
    }
    ToolButton(dc, rc, b.nStyle, b.text, m_sizeImage, GetButtonImages(), GetButtonImage(i));
  }
  SelectObject(dc, oldFont);
}

void CStatusBar::DoPaint(CDC* pDC) {
  CControlBar::DoPaint(pDC);
  HDC dc = pDC->GetSafeHdc();
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < GetCount(); ++i) {
    const Pane& p = m_panes[static_cast<size_t>(i)];
    CRect rc;
    GetItemRect(i, &rc);
    if (rc.IsRectEmpty()) continue;
    RECT e = rc;
    if (!(p.nStyle & SBPS_NOBORDERS))
      DrawEdge(dc, &e, (p.nStyle & SBPS_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    DrawPaneText(pDC, i, CRect(rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2));
  }
  SelectObject(dc, oldFont);
}

// Clipped at the pane, as the status-bar control draws (callers pad their
// texts with blanks).
void CStatusBar::DrawPaneText(CDC* pDC, int nIndex, const CRect& rc) {
  const Pane& p = m_panes[static_cast<size_t>(nIndex)];
  if (p.nStyle & SBPS_DISABLED) return;
  HDC dc = pDC->GetSafeHdc();
  RECT tr = rc;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  DrawTextA(dc, p.text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
}
