// Classic-look painting of the predefined controls.
#include "ctl_paint.h"

#include <algorithm>

#include "ctl_internal.h"
#include "msgbox_window.h"
#include "gdi/raster.h"
#include "nonclient.h"
#include "ui/display.h"
#include "ui/zui.h"
#include "win/syscolor.h"

namespace zui::ctl {

// The painters below never ask this themselves; they draw whenever they are called.
bool Painting() { return zgdi::RasterEnabled(); }

namespace {

// The control's font (the GUI font without one) into dc; answers the old one.
HGDIOBJ SelectControlFont(HWND h, HDC dc) {
  // The message result is narrowed to 32 bits because handles are built from 32-bit values here.
  HFONT font = HFONT(static_cast<std::uint32_t>(SendMessageA(h, WM_GETFONT, 0, 0)));
  return SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace

// With a given DC the scope paints straight into it and leaves BeginPaint and EndPaint to whoever
// supplied it. Otherwise it opens the paint cycle itself, which also validates the window's update
// region. Either way the control's font is selected and text is drawn without a background box, so
// painters can fill first and write over the fill.
PaintScope::PaintScope(HWND h, HDC given) : h_(h), given_(static_cast<bool>(given)) {
  if (given_)
    ps_.hdc = given;
  else
    BeginPaint(h, &ps_);
  GetClientRect(h, &client_);
  oldFont_ = SelectControlFont(h, ps_.hdc);
  SetBkMode(ps_.hdc, TRANSPARENT);
}

PaintScope::~PaintScope() {
  // The font goes back before EndPaint, since the DC may not be used after that call.
  if (oldFont_) SelectObject(ps_.hdc, oldFont_);
  if (!given_) EndPaint(h_, &ps_);
}

int PaintScope::lineHeight() const { return LineHeightOf(ps_.hdc); }

// The metrics start zeroed and the result is at least 1, so a failed query still gives callers a
// height by which rows can advance.
int LineHeightOf(HDC dc) {
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  return std::max<LONG>(1, tm.tmHeight);
}

// The font is selected into dc_ while old_ is initialised, so the class must declare dc_ ahead of
// old_; members are initialised in declaration order, whatever this list says.
FontDc::FontDc(HWND h) : h_(h), dc_(GetDC(h)), old_(SelectControlFont(h, dc_)) {}

FontDc::~FontDc() {
  // The old font must be back in the DC before the DC is released.
  SelectObject(dc_, old_);
  ReleaseDC(h_, dc_);
}

void FillSys(HDC dc, const RECT& r, int sysColor) { FillRect(dc, &r, GetSysColorBrush(sysColor)); }

int FrameInset(HWND h) {
  // A window with a frame has its border and client edge outside the client area.
  if (detail::HasFrame(h)) return 0;
  // The client edge is tested first, so a control with both styles gets the two-pixel edge and not
  // the single border line.
  if (static_cast<DWORD>(GetWindowLongA(h, GWL_EXSTYLE)) & WS_EX_CLIENTEDGE) return 2;
  return (StyleOf(h) & WS_BORDER) ? 1 : 0;
}

// Draws whichever edge FrameInset calls for and answers the area left inside it. DrawEdge does not
// shrink the rectangle without BF_ADJUST, so the inset is taken off separately. With an inset of 0
// nothing is drawn and r comes back unchanged.
RECT ControlFrame(HDC dc, HWND h, RECT r) {
  const int inset = FrameInset(h);
  if (inset == 2)
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
  else if (inset == 1)
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
  InflateRect(&r, -inset, -inset);
  return r;
}

// A scroll-bar arrow button: a raised box with a solid triangle.
void ArrowButton(HDC dc, const RECT& r, int direction, bool enabled) {
  // The direction is 0 for up, 1 for down, 2 for left and 3 or anything else for right;
  // PaintScrollBar and PaintUpDown pass these numbers.
  RECT box = r;
  FillSys(dc, box, COLOR_3DFACE);
  DrawEdge(dc, &box, EDGE_RAISED, BF_RECT);
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // A 16 by 16 button gives a size of 4: four rows of 1, 3, 5 and 7 pixels, the tip at y 6 and the
  // base at y 9 for an up arrow. Tiny buttons still get one pixel.
  const int size = std::max<LONG>(1, std::min(r.right - r.left, r.bottom - r.top) / 4);
  auto draw = [&](int dx, int dy, int sysColor) {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(sysColor));
    HGDIOBJ old = SelectObject(dc, pen);
    for (int i = 0; i < size; ++i) {
      // Rows of the triangle from its tip.
      const int half = i;
      switch (direction) {
        case 0:
          MoveToEx(dc, cx - half + dx, cy - size / 2 + i + dy, nullptr);
          // LineTo leaves out its end point, hence the extra 1 that keeps the row symmetric about
          // the centre.
          LineTo(dc, cx + half + 1 + dx, cy - size / 2 + i + dy);
          break;
        case 1:
          MoveToEx(dc, cx - half + dx, cy + size / 2 - i + dy, nullptr);
          LineTo(dc, cx + half + 1 + dx, cy + size / 2 - i + dy);
          break;
        case 2:
          MoveToEx(dc, cx - size / 2 + i + dx, cy - half + dy, nullptr);
          LineTo(dc, cx - size / 2 + i + dx, cy + half + 1 + dy);
          break;
        default:
          MoveToEx(dc, cx + size / 2 - i + dx, cy - half + dy, nullptr);
          LineTo(dc, cx + size / 2 - i + dx, cy + half + 1 + dy);
          break;
      }
    }
    // The pen has to leave the DC before it is deleted; GDI does not free an object that is still
    // selected.
    SelectObject(dc, old);
    DeleteObject(pen);
  };
  if (enabled) {
    draw(0, 0, COLOR_BTNTEXT);
  } else {
    // The highlight copy, one pixel down and right, must come first so that the shadow copy covers
    // it and only an embossed rim stays visible.
    draw(1, 1, COLOR_3DHIGHLIGHT);
    draw(0, 0, COLOR_3DSHADOW);
  }
}

// Works out the arrows, track and thumb for both painting and hit testing, so the two agree. For
// example, a vertical bar 16 wide and 200 high with min 0, max 99, page 10 and pos 45 has arrows
// of 16 and a track of 168 from y 16. The thumb is 168 * 10 / 100 = 16 long, its offset (168 - 16)
// * 45 / 90 = 76, so it covers y 92 to 108.
ScrollBarLayout LayOutScrollBar(const RECT& r, bool vertical, const detail::ScrollState& s, bool enabled) {
  ScrollBarLayout l;
  const int length = vertical ? r.bottom - r.top : r.right - r.left;
  const int thickness = vertical ? r.right - r.left : r.bottom - r.top;
  if (length <= 0 || thickness <= 0) return l;
  // On a short bar the arrows shrink to half the length each, so they never overlap.
  const int arrow = std::min(thickness, length / 2);
  // Both ends of the range count, so 0 to 99 is 100 positions. The 64-bit arithmetic keeps the
  // subtraction from overflowing, and a max below min gives 0.
  const UINT range = static_cast<UINT>(std::max<long long>(0, static_cast<long long>(s.max) - s.min + 1));
  // A page that covers the whole range leaves nothing to scroll: the arrows are then drawn
  // disabled and there is no thumb. A page of 0 means no page size was given and does not prevent
  // scrolling.
  l.scrolls = enabled && range > 0 && s.max > s.min && (s.page == 0 || s.page < range);
  l.first = vertical ? RECT{r.left, r.top, r.right, r.top + arrow} : RECT{r.left, r.top, r.left + arrow, r.bottom};
  l.last =
      vertical ? RECT{r.left, r.bottom - arrow, r.right, r.bottom} : RECT{r.right - arrow, r.top, r.right, r.bottom};
  l.track =
      vertical ? RECT{r.left, l.first.bottom, r.right, l.last.top} : RECT{l.first.right, r.top, l.last.left, r.bottom};
  // From here on range is above 0 and the track has room, which the divisions and the clamp below
  // depend on.
  if (!l.scrolls || l.track.right <= l.track.left || l.track.bottom <= l.track.top) return l;
  // The thumb: as long as the page is of the range (at least 8 pixels), placed by the position.
  const int trackLength = vertical ? l.track.bottom - l.track.top : l.track.right - l.track.left;
  // Without a page size the thumb is as long as the bar is thick.
  int thumb = s.page ? static_cast<int>(static_cast<long long>(trackLength) * s.page / range) : thickness;
  // The lower bound is itself limited to the track length, because std::clamp needs its low bound
  // not to exceed its high one; a track of 5 pixels gets a thumb of 5.
  thumb = std::clamp(thumb, std::min(8, trackLength), trackLength);
  // The last reachable position is max - page + 1, or max without a page. With 0 to 99 and a page
  // of 10 that leaves 90 steps, so position 90 puts the thumb flush against the last arrow.
  const long long steps = static_cast<long long>(range) - std::max<UINT>(s.page, 1);
  const int offset =
      steps > 0 ? static_cast<int>(static_cast<long long>(trackLength - thumb) * (s.pos - s.min) / steps) : 0;
  l.thumb = vertical ? RECT{l.track.left, l.track.top + offset, l.track.right, l.track.top + offset + thumb}
                     : RECT{l.track.left + offset, l.track.top, l.track.left + offset + thumb, l.track.bottom};
  return l;
}

// Answers the scroll code for a click, or -1 where there is no line or page step: on the thumb,
// outside the bar, or on a bar that cannot scroll. The codes for up and down serve horizontal bars
// too, since SB_LINELEFT, SB_PAGELEFT and their counterparts have the same values.
int ScrollBarHit(const ScrollBarLayout& l, bool vertical, POINT pt) {
  // Right and bottom edges are outside, so a pixel shared by two adjoining rectangles belongs to
  // just one of them.
  auto in = [&](const RECT& r) { return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom; };
  if (!l.scrolls) return -1;
  if (in(l.first)) return SB_LINEUP;
  if (in(l.last)) return SB_LINEDOWN;
  if (!in(l.track) || in(l.thumb)) return -1;
  return (vertical ? pt.y < l.thumb.top : pt.x < l.thumb.left) ? SB_PAGEUP : SB_PAGEDOWN;
}

void PaintScrollBar(HDC dc, const RECT& r, bool vertical, const detail::ScrollState& s, bool enabled) {
  const ScrollBarLayout l = LayOutScrollBar(r, vertical, s, enabled);
  if (IsRectEmpty(&l.first)) return;
  // Each arrow can also be disabled on its own through the state's flags, while the other arrow
  // and the thumb keep their normal look.
  ArrowButton(dc, l.first, vertical ? 0 : 2, l.scrolls && !(s.disabled & ESB_DISABLE_LTUP));
  ArrowButton(dc, l.last, vertical ? 1 : 3, l.scrolls && !(s.disabled & ESB_DISABLE_RTDN));
  if (l.track.right <= l.track.left || l.track.bottom <= l.track.top) return;
  // The track: a dither of the face and highlight colours.
  static const WORD kDither[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  HBITMAP bits = CreateBitmap(8, 8, 1, 1, kDither);
  HBRUSH dither = CreatePatternBrush(bits);
  // A monochrome pattern brush has no colours of its own: its 0 bits take the DC's text colour and
  // its 1 bits the background colour. Both must be set before the fill, and both are put back for
  // whatever is drawn next.
  const COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_3DFACE));
  const COLORREF oldBk = SetBkColor(dc, GetSysColor(COLOR_3DHIGHLIGHT));
  FillRect(dc, &l.track, dither);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBk);
  DeleteObject(dither);
  DeleteObject(bits);
  // The track is painted even when there is no thumb to put on it.
  if (IsRectEmpty(&l.thumb)) return;
  RECT box = l.thumb;
  FillSys(dc, box, COLOR_3DFACE);
  DrawEdge(dc, &box, EDGE_RAISED, BF_RECT);
}

void TextAt(HDC dc, int x, int y, const std::string& text, COLORREF color) {
  SetTextColor(dc, color);
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, x, y, text.data(), static_cast<int>(text.size()));
}

// The length is passed explicitly, and the size starts at zero, so a failed measurement counts as
// no width.
int TextWidthOf(HDC dc, const std::string& text) {
  SIZE s{0, 0};
  GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &s);
  return s.cx;
}

// Turns a pixel offset from the start of the text into the byte offset of the closest character
// boundary. With characters 8 wide, x 11 gives 1, because it is past the middle of the first (4)
// but not of the second (12); x 12 gives 2. An x beyond the text gives its full length, a negative
// one gives 0.
int BoundaryNearest(HDC dc, const std::string& text, int x) {
  int at = 0, width = 0;
  while (at < static_cast<int>(text.size())) {
    // CharNextA steps over a double-byte character as a whole, so the answer does not fall between
    // its two bytes.
    const int next = static_cast<int>(CharNextA(text.c_str() + at) - text.c_str());
    // The whole prefix is measured each time, which matches how the text is laid out when drawn in
    // one call.
    const int after = TextWidthOf(dc, text.substr(0, static_cast<std::size_t>(next)));
    if (x < (width + after) / 2) break;  // nearer the boundary before the character
    at = next;
    width = after;
  }
  return at;
}

namespace {

// Inside a group box's etched frame (client coordinates frame), below its
// caption line, in the window's coordinates.
RECT GroupBoxInside(HWND h, const RECT& frame, int lineHeight) {
  // The offset between the window's corner and its client origin is what turns client coordinates
  // into window ones. The frame's two-pixel edge is left out on each side, and at the top the
  // caption line too: with a line height of 13 the frame starts at 6, and the inside at 13 rather
  // than 8.
  RECT wr;
  GetWindowRect(h, &wr);
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  const int dx = origin.x - wr.left, dy = origin.y - wr.top;
  return RECT{frame.left + 2 + dx, std::max<LONG>(frame.top + 2, lineHeight) + dy, frame.right - 2 + dx,
              frame.bottom - 2 + dy};
}

// Label text: "&x" underlined characters are shown without the ampersand.
void Label(HDC dc, RECT r, const std::string& text, UINT format, bool enabled) {
  if (enabled) {
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextA(dc, text.c_str(), -1, &r, format);
    return;
  }
  // Disabled: embossed, a highlight copy below right of the shadow.
  RECT hi = r;
  OffsetRect(&hi, 1, 1);
  SetTextColor(dc, GetSysColor(COLOR_3DHIGHLIGHT));
  DrawTextA(dc, text.c_str(), -1, &hi, format);
  SetTextColor(dc, GetSysColor(COLOR_3DSHADOW));
  DrawTextA(dc, text.c_str(), -1, &r, format);
}

void CheckMark(HDC dc, int x, int y, COLORREF color) {
  // Seven columns, three pixels high each, as the classic check.
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  static const int kDrop[7] = {2, 3, 4, 3, 2, 1, 0};
  for (int i = 0; i < 7; ++i) {
    MoveToEx(dc, x + i, y + kDrop[i], nullptr);
    // The end point is not drawn, so each stroke is exactly three pixels. The mark fills 7 by 7
    // pixels, which fits the 9 by 9 inside of a check box.
    LineTo(dc, x + i, y + kDrop[i] + 3);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Circle(HDC dc, const RECT& r, COLORREF pen, COLORREF fill, bool filled) {
  HPEN p = CreatePen(PS_SOLID, 1, pen);
  // An unfilled circle uses the stock null brush, so what lies inside it is kept and the fill
  // colour is ignored.
  HBRUSH b = filled ? CreateSolidBrush(fill) : HBRUSH();
  HGDIOBJ op = SelectObject(dc, p);
  HGDIOBJ ob = SelectObject(dc, filled ? b : GetStockObject(NULL_BRUSH));
  Ellipse(dc, r.left, r.top, r.right, r.bottom);
  // Pen and brush are deselected before they are deleted; the stock brush is not deleted.
  SelectObject(dc, op);
  SelectObject(dc, ob);
  DeleteObject(p);
  if (filled) DeleteObject(b);
}

}  // namespace

// Draws a button from the state its caller passes in; only the text, style, picture and enabled
// state are read from the window. The kinds are tried in turn: owner-drawn, group box, check or
// radio button, and what remains is drawn as a push button. The first three return early, so code
// at the end runs for push-button looks only.
void PaintButton(HWND h, UINT kind, UINT check, bool pushed, bool focus) {
  PaintScope p(h);
  HDC dc = p.dc();
  RECT rc = p.client();
  bool enabled = IsWindowEnabled(h) != FALSE;
  std::string text = WindowText(h);
  DWORD style = StyleOf(h);
  bool checkKind = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
  bool radioKind = kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
  if (kind == BS_OWNERDRAW) {
    // The parent (or the control's own class through it) draws the button.
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_BUTTON;
    d.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
    d.itemAction = ODA_DRAWENTIRE;
    if (pushed) d.itemState |= ODS_SELECTED;
    if (focus) d.itemState |= ODS_FOCUS;
    if (!enabled) d.itemState |= ODS_DISABLED;
    d.hwndItem = h;
    d.hDC = dc;
    d.rcItem = rc;
    if (HWND parent = GetParent(h)) {
      // The parent may change fonts, colours or clipping in this DC. Saving and restoring it
      // undoes that, so the scope can still put back its own font.
      const int saved = SaveDC(dc);
      SendMessageA(parent, WM_DRAWITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
      RestoreDC(dc, saved);
    }
    return;
  }
  if (kind == BS_GROUPBOX) {
    // Only the frame and its caption: the controls inside, which follow
    // the box in the z-order, show through.
    int lh = p.lineHeight();
    // The frame starts half a line down, so that its top edge runs through the middle of the
    // caption.
    RECT frame{rc.left, rc.top + lh / 2, rc.right, rc.bottom};
    zgdi::SetWindowSeeThrough(h, GroupBoxInside(h, frame, lh));
    FillSys(dc, rc, COLOR_3DFACE);
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!text.empty()) {
      RECT tr{rc.left + 8, rc.top, rc.right - 8, rc.top + lh};
      // DT_CALCRECT draws nothing and overwrites the rectangle with the measured size, hence the
      // copy.
      RECT calc = tr;
      DrawTextA(dc, text.c_str(), -1, &calc, DT_SINGLELINE | DT_CALCRECT);
      // This patch wipes the frame's top edge behind the caption with two pixels to spare at
      // either side, but no further than the room for the caption.
      RECT back{tr.left - 2, tr.top, std::min(tr.right, calc.right + 2), tr.bottom};
      FillSys(dc, back, COLOR_3DFACE);
      Label(dc, tr, text, DT_SINGLELINE | DT_LEFT | DT_TOP, enabled);
    }
    return;
  }
  // Check and radio buttons with BS_PUSHLIKE skip this part and are drawn as push buttons below.
  if ((checkKind || radioKind) && !(style & BS_PUSHLIKE)) {
    FillSys(dc, rc, COLOR_3DFACE);
    const int box = 13;
    // The 13-pixel box is centred in the height: a control 21 high puts it 4 pixels down.
    int top = rc.top + (rc.bottom - rc.top - box) / 2;
    // BS_LEFTTEXT moves the box to the right edge and the text to its left.
    bool right = style & BS_LEFTTEXT;
    int left = right ? rc.right - box : rc.left;
    RECT b{left, top, left + box, top + box};
    COLORREF mark = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    // The inside takes the face colour while the button is held down or disabled, and the window
    // colour otherwise.
    bool lightInside = pushed || !enabled;
    if (checkKind) {
      RECT e = b;
      DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
      RECT in{b.left + 2, b.top + 2, b.right - 2, b.bottom - 2};
      FillSys(dc, in, lightInside ? COLOR_3DFACE : COLOR_WINDOW);
      if (check == BST_CHECKED) CheckMark(dc, in.left + 1, in.top + 2, mark);
      // The third state shows the same mark in the shadow colour, enabled or not.
      if (check == BST_INDETERMINATE) CheckMark(dc, in.left + 1, in.top + 2, GetSysColor(COLOR_3DSHADOW));
    } else {
      // The radio button is built from outside in: a hollow 12-pixel ring, a filled 10-pixel one,
      // then a 4-pixel dot. The dot must come last, since the filled ring would cover it.
      RECT outer{b.left, b.top, b.left + 12, b.top + 12};
      Circle(dc, outer, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DFACE), false);
      RECT inner{outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1};
      Circle(dc, inner, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(lightInside ? COLOR_3DFACE : COLOR_WINDOW), true);
      if (check == BST_CHECKED) {
        RECT dot{outer.left + 4, outer.top + 4, outer.left + 8, outer.top + 8};
        Circle(dc, dot, mark, mark, true);
      }
    }
    RECT tr = right ? RECT{rc.left, rc.top, b.left - 4, rc.bottom} : RECT{b.right + 4, rc.top, rc.right, rc.bottom};
    UINT fmt = DT_SINGLELINE | DT_VCENTER | (right ? DT_RIGHT : DT_LEFT);
    Label(dc, tr, text, fmt, enabled);
    if (focus && !text.empty()) {
      RECT calc = tr;
      DrawTextA(dc, text.c_str(), -1, &calc, DT_SINGLELINE | DT_CALCRECT);
      // The measured text height is centred in the control as DT_VCENTER centres the text, so the
      // focus rectangle sits one pixel above and below the line.
      int lh = calc.bottom - calc.top;
      RECT f{tr.left - 1, tr.top + (tr.bottom - tr.top - lh) / 2 - 1, calc.right + 1,
             tr.top + (tr.bottom - tr.top - lh) / 2 + lh + 1};
      DrawFocusRect(dc, &f);
    }
    return;
  }
  // Push buttons (and check or radio buttons that look like them).
  const bool latched = (checkKind || radioKind) && check == BST_CHECKED;
  bool down = pushed || latched;
  bool isDefault = kind == BS_DEFPUSHBUTTON;
  FillSys(dc, rc, COLOR_3DFACE);
  RECT r = rc;
  // A default button, or an ordinary one being pressed, has a dark outer frame; the rest of its
  // edge is drawn one pixel further in.
  if (isDefault || (pushed && !(checkKind || radioKind))) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  if (latched && !pushed) {
    // Checked and let go: sunk in, its face checkered with the light colour.
    RECT e = r;
    DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
    const COLORREF light = GetSysColor(COLOR_3DHIGHLIGHT);
    // Every second pixel is set, and odd rows start one pixel later, which makes the checker
    // pattern. The loops stay two pixels inside the sunken edge.
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
      for (int x = r.left + 2 + ((y - r.top) & 1); x < r.right - 2; x += 2) SetPixel(dc, x, y, light);
  } else if (down) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_3DSHADOW));
  } else {
    RECT e = r;
    DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
  }
  RECT tr = rc;
  // The contents of a lowered button move one pixel down and right with it.
  if (down) OffsetRect(&tr, 1, 1);
  const HBITMAP picture(static_cast<std::uint32_t>(SendMessageA(h, BM_GETIMAGE, IMAGE_BITMAP, 0)));
  BITMAP info{};
  // The style alone is not enough: without a usable bitmap the button goes on to try an icon and
  // then its text.
  if ((style & BS_BITMAP) && picture && GetObjectA(picture, sizeof info, &info)) {
    // A bitmap button shows its picture centred; greyed while disabled.
    const int x = tr.left + (tr.right - tr.left - info.bmWidth) / 2;
    const int y = tr.top + (tr.bottom - tr.top - info.bmHeight) / 2;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    // The picture is taken out of the memory DC before that is deleted, and is not deleted itself,
    // because the button goes on using it.
    SelectObject(memory, old);
    DeleteDC(memory);
    if (!enabled) {
      // Greying covers every second pixel with the face colour in a checker pattern, over the
      // picture's whole rectangle.
      const COLORREF face = GetSysColor(COLOR_3DFACE);
      for (int j = 0; j < info.bmHeight; ++j)
        for (int i = (j & 1); i < info.bmWidth; i += 2) SetPixel(dc, x + i, y + j, face);
    }
  } else if (const HICON icon(static_cast<std::uint32_t>(SendMessageA(h, BM_GETIMAGE, IMAGE_ICON, 0)));
             (style & BS_ICON) && icon) {
    // An icon button shows its icon centred; greyed while disabled.
    ICONINFO ii{};
    BITMAP size{};
    if (GetIconInfo(icon, &ii)) {
      GetObjectA(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof size, &size);
      // GetIconInfo hands out copies of the icon's bitmaps that the caller owns. Without these
      // deletions each repaint would leak two GDI objects.
      if (ii.hbmColor) DeleteObject(ii.hbmColor);
      if (ii.hbmMask) DeleteObject(ii.hbmMask);
    }
    const int w = size.bmWidth, ht = size.bmHeight;
    const int x = tr.left + (tr.right - tr.left - w) / 2;
    const int y = tr.top + (tr.bottom - tr.top - ht) / 2;
    DrawIconEx(dc, x, y, icon, 0, 0, 0, HBRUSH(), DI_NORMAL);
    if (!enabled) {
      const COLORREF face = GetSysColor(COLOR_3DFACE);
      for (int j = 0; j < ht; ++j)
        for (int i = (j & 1); i < w; i += 2) SetPixel(dc, x + i, y + j, face);
    }
  } else {
    Label(dc, tr, text, DT_SINGLELINE | DT_CENTER | DT_VCENTER, enabled);
  }
  if (focus) {
    // The focus rectangle is taken from the unshifted client area, so it stays in place while the
    // contents move on a press.
    RECT f = rc;
    InflateRect(&f, -4, -4);
    DrawFocusRect(dc, &f);
  }
}

void PaintStatic(HWND h) {
  PaintScope p(h);
  HDC dc = p.dc();
  RECT rc = p.client();
  DWORD style = StyleOf(h);
  // The low five bits of the style hold one type number rather than separate flags, so they are
  // compared as a whole. The rectangle, frame, line and picture types return from the switch; text
  // types go on below it.
  UINT type = style & 0x1F;
  switch (type) {
    case 0x04:
      FillSys(dc, rc, COLOR_3DDKSHADOW);
      return;  // SS_BLACKRECT
    case 0x05:
      FillSys(dc, rc, COLOR_3DSHADOW);
      return;  // SS_GRAYRECT
    case 0x06:
      FillSys(dc, rc, COLOR_3DHIGHLIGHT);
      return;  // SS_WHITERECT
    case 0x07:
      // The three frame types draw only their outline and leave the inside unpainted.
      FrameRect(dc, &rc, GetSysColorBrush(COLOR_3DDKSHADOW));
      return;
    case 0x08:
      FrameRect(dc, &rc, GetSysColorBrush(COLOR_3DSHADOW));
      return;
    case 0x09:
      FrameRect(dc, &rc, GetSysColorBrush(COLOR_3DHIGHLIGHT));
      return;
    case 0x10: {  // SS_ETCHEDHORZ
      // A two-pixel strip with just its top and bottom edges etched makes one horizontal line,
      // however tall the control is.
      RECT e{rc.left, rc.top, rc.right, rc.top + 2};
      DrawEdge(dc, &e, EDGE_ETCHED, BF_TOP | BF_BOTTOM);
      return;
    }
    case 0x11: {  // SS_ETCHEDVERT
      RECT e{rc.left, rc.top, rc.left + 2, rc.bottom};
      DrawEdge(dc, &e, EDGE_ETCHED, BF_LEFT | BF_RIGHT);
      return;
    }
    case 0x12:
      DrawEdge(dc, &rc, EDGE_ETCHED, BF_RECT);
      return;     // SS_ETCHEDFRAME
    case 0x0E: {  // SS_BITMAP: its picture at the top left
      const HBITMAP picture(static_cast<std::uint32_t>(SendMessageA(h, STM_GETIMAGE, IMAGE_BITMAP, 0)));
      BITMAP info{};
      // Without a picture nothing is painted, not even a background.
      if (!picture || !GetObjectA(picture, sizeof info, &info)) return;
      HDC memory = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(memory, picture);
      BitBlt(dc, rc.left, rc.top, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
      SelectObject(memory, old);
      DeleteDC(memory);
      return;
    }
    case 0x03: {  // SS_ICON: the face, then its icon at the top left
      FillSys(dc, rc, COLOR_3DFACE);
      const HICON icon(static_cast<std::uint32_t>(SendMessageA(h, STM_GETICON, 0, 0)));
      if (!icon) return;
      // A non-zero kind marks one of the message box icons, which have their own drawing routine;
      // other icons go through DrawIconEx at their natural size.
      if (const UINT kind = detail::BoxIconKindOf(icon))
        detail::DrawBoxIcon(dc, rc, kind);
      else
        DrawIconEx(dc, rc.left, rc.top, icon, 0, 0, 0, HBRUSH(), DI_NORMAL);
      return;
    }
    default:
      break;
  }
  FillSys(dc, rc, COLOR_3DFACE);
  if (style & SS_SUNKEN) {
    RECT e = rc;
    DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
    // The text area shrinks by the sunken edge's single pixel, so the text does not touch it.
    InflateRect(&rc, -1, -1);
  }
  // Left-aligned, word-wrapped text is the starting point. Centre and right add to it, while the
  // two single-line types replace it and so lose wrapping and tab expansion.
  UINT fmt = DT_WORDBREAK | DT_EXPANDTABS;
  if (type == SS_CENTER)
    fmt |= DT_CENTER;
  else if (type == SS_RIGHT)
    fmt |= DT_RIGHT;
  else if (type == 0x0B)
    fmt = DT_SINGLELINE;  // SS_SIMPLE
  else if (type == 0x0C)
    fmt = DT_SINGLELINE;  // SS_LEFTNOWORDWRAP
  // This has to follow the choice of type above, where an assignment would drop the flag again.
  if (style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
  // DT_VCENTER works only together with DT_SINGLELINE, so wrapping is switched off here.
  if (style & SS_CENTERIMAGE) fmt = (fmt & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  // The ellipsis styles share a two-bit field. The value with both bits set must be tested first,
  // or the single-bit tests would take it.
  if ((style & 0xC000) == 0xC000)
    fmt |= DT_END_ELLIPSIS;  // SS_WORDELLIPSIS
  else if (style & 0x4000)
    fmt |= DT_END_ELLIPSIS;  // SS_ENDELLIPSIS
  else if (style & 0x8000)
    fmt |= DT_PATH_ELLIPSIS;  // SS_PATHELLIPSIS
  std::string text = WindowText(h);
  Label(dc, rc, text, fmt, IsWindowEnabled(h) != FALSE);
}

// Draws the visible lines, the selection and, where needed, the caret. selStart and selEnd are
// byte offsets into the window text and may come in either order; the caret belongs to selEnd.
// firstLine and scrollX say how far the view is scrolled down and to the right.
void PaintEdit(HWND h, int selStart, int selEnd, int firstLine, int leftMargin, char password, bool multiLine,
               int scrollX) {
  PaintScope p(h);
  HDC dc = p.dc();
  RECT rc = p.client();
  DWORD style = StyleOf(h);
  bool enabled = IsWindowEnabled(h) != FALSE;
  bool readOnly = style & ES_READONLY;
  FillSys(dc, rc, enabled && !readOnly ? COLOR_WINDOW : COLOR_3DFACE);
  RECT in = ControlFrame(dc, h, rc);
  in.left += 1 + leftMargin;
  in.top += multiLine ? 0 : 1;
  // Clipping keeps text that is scrolled left out of the margin and the frame, and cuts off a last
  // line that fits only in part.
  IntersectClipRect(dc, in.left - 1, in.top, in.right, in.bottom);
  std::string text = WindowText(h);
  // One mask character replaces each byte, so the selection offsets still hold.
  if (password) text.assign(text.size(), password);
  int lh = p.lineHeight();
  if (!multiLine) {
    int extra = in.bottom - in.top - lh;
    if (extra > 0) in.top += 0;
  }
  bool focused = GetFocus() == h;
  int s0 = std::min(selStart, selEnd), s1 = std::max(selStart, selEnd);
  // An edit without the focus hides its selection unless ES_NOHIDESEL is set.
  bool showSel = focused || (style & ES_NOHIDESEL);
  COLORREF fg = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  int caretX = -1, caretY = 0;
  // Lines at LF (a CR before it belongs to the break).
  int lineNo = 0;
  std::size_t start = 0;
  for (;;) {
    // A single-line edit does not look for breaks: its whole text is one line, and any CR or LF in
    // it is left out of the drawing.
    std::size_t nl = multiLine ? text.find('\n', start) : std::string::npos;
    std::size_t end = nl == std::string::npos ? text.size() : nl;
    std::size_t textEnd = (end > start && text[end - 1] == '\r') ? end - 1 : end;
    std::string line = text.substr(start, textEnd - start);
    if (!multiLine) {
      std::string one;
      for (char c : line)
        if (c != '\r' && c != '\n') one += c;
      line = one;
    }
    // Lines above the view are not drawn but still have to be walked through, since start and
    // lineNo advance line by line.
    if (lineNo >= firstLine) {
      int y = in.top + (lineNo - firstLine) * lh;
      if (y >= in.bottom) break;
      int ls = static_cast<int>(start), le = static_cast<int>(start + line.size());
      // The selection is clamped to this line and made relative to it. For a line at offsets 10 to
      // 15 and a selection from 12 to 30, a is 2 and b is 5. A selection wholly elsewhere makes
      // both equal, which leaves sel empty.
      int a = std::clamp(s0, ls, le) - ls, b = std::clamp(s1, ls, le) - ls;
      std::string before = line.substr(0, static_cast<std::size_t>(a));
      std::string sel = line.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
      std::string after = line.substr(static_cast<std::size_t>(b));
      int x = in.left - scrollX;
      TextAt(dc, x, y, before, fg);
      x += TextWidthOf(dc, before);
      if (!sel.empty() && showSel) {
        int w = TextWidthOf(dc, sel);
        // A selection running on past the line end covers the break too.
        bool pastEnd = s1 > le && multiLine && nl != std::string::npos;
        RECT sr{x, y, x + w + (pastEnd ? TextWidthOf(dc, " ") : 0), y + lh};
        FillSys(dc, sr, COLOR_HIGHLIGHT);
        TextAt(dc, x, y, sel, GetSysColor(COLOR_HIGHLIGHTTEXT));
      } else if (!sel.empty()) {
        // A hidden selection is still drawn as its own piece, in the normal colour, so the text
        // after it keeps its place.
        TextAt(dc, x, y, sel, fg);
      } else if (s1 > le && s0 <= le && showSel && multiLine && nl != std::string::npos && s0 != s1) {
        // No character of this line is selected but its break is, as on an empty line in the
        // middle of a selection. A bar one space wide shows that.
        RECT sr{x, y, x + TextWidthOf(dc, " "), y + lh};
        FillSys(dc, sr, COLOR_HIGHLIGHT);
      }
      x += TextWidthOf(dc, sel);
      TextAt(dc, x, y, after, fg);
      // Both ends of the line count, so a caret right after the last character is found as well.
      // The test on caretX keeps the first line that matches.
      if (selEnd >= ls && selEnd <= le && caretX < 0) {
        caretX = in.left - scrollX + TextWidthOf(dc, line.substr(0, static_cast<std::size_t>(selEnd - ls)));
        caretY = y;
      }
    }
    // The test comes after drawing, so a text that ends in LF, or is empty, still gets its last
    // empty line and a place for the caret there.
    if (nl == std::string::npos) break;
    start = nl + 1;
    ++lineNo;
  }
  // The system caret shows where typing goes: on a display it is drawn
  // (and blinks) over the picture; without one the edit paints it here.
  const bool systemCaret = focused && zui::GetCaretState().owner == h;
  // The position is passed on at each paint, so the system caret follows typing and scrolling.
  if (systemCaret && caretX >= 0) SetCaretPos(caretX, caretY);
  // The caret is painted here only without a selection, and not when a running display already
  // shows the system caret; inverting in both places would draw it twice.
  if (focused && caretX >= 0 && s0 == s1 && !(systemCaret && zui::DisplayRunning())) {
    RECT c{caretX, caretY, caretX + 1, caretY + lh};
    InvertRect(dc, &c);
  }
}

void PaintProgress(HWND h, int lo, int hi, int pos) {
  PaintScope p(h);
  HDC dc = p.dc();
  RECT rc = p.client();
  FillSys(dc, rc, COLOR_3DFACE);
  RECT e = rc;
  DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
  RECT in{rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2};
  // An empty or reversed range stops here, after the background and edge, which also keeps the
  // division below from dividing by zero.
  if (hi <= lo || in.right <= in.left) return;
  // The position is clamped to the range first, and the product is taken in 64 bits so that it
  // cannot overflow. For a range of 0 to 200, pos 50 and an inside 100 wide, 25 pixels are filled.
  int filled =
      static_cast<int>(static_cast<long long>(std::clamp(pos, lo, hi) - lo) * (in.right - in.left) / (hi - lo));
  // Blocks of the classic bar.
  int block = std::max<LONG>(2, (in.bottom - in.top) * 2 / 3);
  for (int x = in.left; x < in.left + filled; x += block + 2) {
    RECT b{x, in.top, std::min(x + block, in.left + filled), in.bottom};
    FillSys(dc, b, COLOR_HIGHLIGHT);
  }
}

void PaintListBox(HWND h, const ListModel& list, bool ownerDraw, const OwnerRowPainter& ownerRow) {
  PaintScope p(h);
  HDC dc = p.dc();
  RECT rc = p.client();
  bool enabled = IsWindowEnabled(h) != FALSE;
  FillSys(dc, rc, COLOR_WINDOW);
  RECT in = ControlFrame(dc, h, rc);
  // Owner-drawn rows need a painter; without one the list shows just its background and frame.
  if (ownerDraw && !ownerRow) return;
  IntersectClipRect(dc, in.left, in.top, in.right, in.bottom);
  // Rows are at least one text line high, even when the model's item height is smaller.
  int ih = std::max(list.itemHeight, p.lineHeight());
  if (ownerDraw) {
    for (int i = std::max(0, list.top), y = in.top; i < list.count() && y < in.bottom; ++i, y += ih)
      ownerRow(dc, RECT{in.left, y, in.right, y + ih}, i);
    return;
  }
  bool focused = GetFocus() == h;
  // Rows start at the first visible item and stop at the bottom edge; one that fits only in part
  // is drawn and clipped.
  for (int i = std::max(0, list.top), y = in.top; i < list.count() && y < in.bottom; ++i, y += ih) {
    const ListItem& it = list.items[static_cast<std::size_t>(i)];
    // In a single-selection list the current item counts as selected. With LBS_MULTIPLESEL or
    // LBS_EXTENDEDSEL only the item's own flag does, and the current item is merely where the
    // focus rectangle goes.
    bool selected = it.selected || (i == list.cur && !(StyleOf(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)));
    RECT row{in.left, y, in.right, y + ih};
    COLORREF fg = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    if (selected) {
      FillSys(dc, row, COLOR_HIGHLIGHT);
      fg = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    RECT tr{row.left + 2, row.top, row.right - 2, row.bottom};
    SetTextColor(dc, fg);
    DrawTextA(dc, it.text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
    if (focused && i == list.cur) DrawFocusRect(dc, &row);
  }
}

// The button lies inside the field's two-pixel sunken edge and is as wide as a vertical scroll
// bar.
RECT ComboDropButton(const RECT& field) {
  return RECT{field.right - 2 - GetSystemMetrics(SM_CXVSCROLL), field.top + 2, field.right - 2, field.bottom - 2};
}

// Paints the field at the top of the combo box: its edge, the drop button unless the kind is
// CBS_SIMPLE, and then the text or the owner's drawing. Below the field only the face colour is
// filled in.
void PaintComboBox(HWND h, const std::string& text, int editHeight, DWORD kind, bool ownerDraw, int selStart,
                   int selEnd, const OwnerFieldPainter& ownerField) {
  PaintScope p(h);
  HDC dc = p.dc();
  RECT rc = p.client();
  bool enabled = IsWindowEnabled(h) != FALSE;
  FillSys(dc, rc, COLOR_3DFACE);
  int height = std::min<LONG>(rc.bottom - rc.top, ComboFieldHeight(editHeight, p.lineHeight()));
  RECT field{rc.left, rc.top, rc.right, rc.top + height};
  FillSys(dc, field, enabled ? COLOR_WINDOW : COLOR_3DFACE);
  RECT e = field;
  DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
  if (kind != CBS_SIMPLE) {
    const RECT button = ComboDropButton(field);
    FillSys(dc, button, COLOR_3DFACE);
    RECT be = button;
    DrawEdge(dc, &be, EDGE_RAISED, BF_RECT);
    // The arrow: a small triangle pointing down.
    int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2 - 1;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    HGDIOBJ old = SelectObject(dc, pen);
    for (int k = 0; k < 4; ++k) {
      MoveToEx(dc, cx - 3 + k, cy + k, nullptr);
      // With the end point left out, the four rows are 7, 5, 3 and 1 pixels wide.
      LineTo(dc, cx + 4 - k, cy + k);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
    // The field now ends at the button, so neither the text nor an owner's drawing is given the
    // space under it.
    field.right = button.left;
  }
  if (ownerDraw) {
    if (ownerField) ownerField(dc, RECT{field.left + 2, field.top + 2, field.right, field.bottom - 2});
    return;
  }
  bool focused = GetFocus() == h;
  RECT tr{field.left + 3, field.top + 2, field.right - 1, field.bottom - 2};
  COLORREF fg = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  // A drop-down list has no edit part, so with the focus its whole field is highlighted instead of
  // a range of text.
  if (kind == CBS_DROPDOWNLIST && focused) {
    FillSys(dc, tr, COLOR_HIGHLIGHT);
    fg = GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
  // The offsets are put in order and limited to the text; substr throws for a start beyond the
  // end.
  const int a = std::clamp(std::min(selStart, selEnd), 0, static_cast<int>(text.size()));
  const int b = std::clamp(std::max(selStart, selEnd), 0, static_cast<int>(text.size()));
  if (kind != CBS_DROPDOWNLIST && focused && a < b) {
    // The edit part's selection in the highlight colours.
    const int x0 = tr.left + TextWidthOf(dc, text.substr(0, static_cast<std::size_t>(a)));
    const int x1 = tr.left + TextWidthOf(dc, text.substr(0, static_cast<std::size_t>(b)));
    const int top = tr.top + std::max<int>(0, (tr.bottom - tr.top - p.lineHeight()) / 2);
    RECT sel{x0, top, std::min<LONG>(x1, tr.right), top + p.lineHeight()};
    FillSys(dc, sel, COLOR_HIGHLIGHT);
    SetTextColor(dc, fg);
    RECT head{tr.left, tr.top, x0, tr.bottom};
    DrawTextA(dc, text.substr(0, static_cast<std::size_t>(a)).c_str(), -1, &head,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    RECT mid{x0, tr.top, tr.right, tr.bottom};
    DrawTextA(dc, text.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)).c_str(), -1, &mid,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetTextColor(dc, fg);
    RECT tail{x1, tr.top, tr.right, tr.bottom};
    DrawTextA(dc, text.substr(static_cast<std::size_t>(b)).c_str(), -1, &tail,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    return;
  }
  SetTextColor(dc, fg);
  DrawTextA(dc, text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (kind == CBS_DROPDOWNLIST && focused) DrawFocusRect(dc, &tr);
}

void PaintHeaderItem(HDC dc, const RECT& r, const std::string& text, int fmt) {
  FillSys(dc, r, COLOR_3DFACE);
  RECT e = r;
  DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
  RECT tr{r.left + 6, r.top, r.right - 6, r.bottom};
  UINT f = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
  // The low two bits of the format hold the alignment as one number, 1 for right and 2 for centre;
  // otherwise the text is left-aligned.
  if ((fmt & 3) == 1)
    f |= DT_RIGHT;
  else if ((fmt & 3) == 2)
    f |= DT_CENTER;
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  DrawTextA(dc, text.c_str(), -1, &tr, f);
}

void PaintExpandBox(HDC dc, int cx, int cy, bool expanded) {
  // The box is 9 by 9 pixels with (cx, cy) as its exact middle pixel. The strokes are 5 pixels
  // long, leaving one clear pixel between them and the border.
  RECT box{cx - 4, cy - 4, cx + 5, cy + 5};
  FillSys(dc, box, COLOR_WINDOW);
  FrameRect(dc, &box, GetSysColorBrush(COLOR_3DSHADOW));
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, cx - 2, cy, nullptr);
  LineTo(dc, cx + 3, cy);
  // The horizontal stroke alone is a minus for an open node; the vertical one turns it into a plus
  // for a closed node.
  if (!expanded) {
    MoveToEx(dc, cx, cy - 2, nullptr);
    LineTo(dc, cx, cy + 3);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void PaintUpDown(HWND h, bool horizontal) {
  PaintScope p(h);
  RECT r = p.client();
  const bool enabled = IsWindowEnabled(h) != FALSE;
  if (horizontal) {
    // The two halves share mid as their border, so there is no gap or overlap; in a control 17
    // wide the first button gets 8 pixels and the second 9.
    const int mid = (r.left + r.right) / 2;
    ArrowButton(p.dc(), RECT{r.left, r.top, mid, r.bottom}, 2, enabled);
    ArrowButton(p.dc(), RECT{mid, r.top, r.right, r.bottom}, 3, enabled);
  } else {
    const int mid = (r.top + r.bottom) / 2;
    ArrowButton(p.dc(), RECT{r.left, r.top, r.right, mid}, 0, enabled);
    ArrowButton(p.dc(), RECT{r.left, mid, r.right, r.bottom}, 1, enabled);
  }
}

void PaintHotKey(HWND h, const std::string& text, bool focused) {
  PaintScope p(h);
  // The frame is drawn first and the fill then covers only the area inside it.
  RECT r = ControlFrame(p.dc(), h, p.client());
  FillSys(p.dc(), r, IsWindowEnabled(h) ? COLOR_WINDOW : COLOR_3DFACE);
  TextAt(p.dc(), r.left + 1, r.top + 1, text, GetSysColor(IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  if (focused) {
    // The caret stands one pixel after the text, which itself starts one pixel in. It is plain
    // paint, so it does not blink and goes away only with a repaint without the focus.
    const int x = r.left + 2 + TextWidthOf(p.dc(), text);
    RECT caret{x, r.top + 1, x + 1, std::min<LONG>(r.bottom - 1, r.top + 1 + LineHeightOf(p.dc()))};
    FillSys(p.dc(), caret, COLOR_WINDOWTEXT);
  }
}

}  // namespace zui::ctl
