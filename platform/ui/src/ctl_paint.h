// Classic-look painting of the predefined controls (raster mode only: a
// headless window system without pixels paints nothing).
#pragma once

#include <functional>
#include <string>

#include "ctl_internal.h"
#include "ui_internal.h"
#include "gdi/gdi.h"
#include "ui/rect.h"
#include "ui/winuser.h"
#include "win/syscolor.h"

namespace zui::ctl {

// True while device contexts draw into pixels.
bool Painting();

// BeginPaint/EndPaint with the control's font selected; with a given DC
// (WM_PAINT's wParam) the paint goes into that DC and the caller's
// BeginPaint/EndPaint stand.
class PaintScope {
 public:
  explicit PaintScope(HWND h, HDC given = HDC());
  ~PaintScope();
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return ps_.hdc; }
  RECT client() const { return client_; }
  int lineHeight() const;

 private:
  HWND h_;
  bool given_;
  PAINTSTRUCT ps_{};
  RECT client_{};
  HGDIOBJ oldFont_;
};

// A window DC with the control's font selected, for measuring.
class FontDc {
 public:
  explicit FontDc(HWND h);
  ~FontDc();
  FontDc(const FontDc&) = delete;
  FontDc& operator=(const FontDc&) = delete;
  HDC dc() const { return dc_; }

 private:
  HWND h_;
  HDC dc_;
  HGDIOBJ old_;
};

// The height of a DC's selected font (at least 1).
int LineHeightOf(HDC dc);

void FillSys(HDC dc, const RECT& r, int sysColor);
// The client edge or border of a control (WS_EX_CLIENTEDGE: 2 sunken
// pixels, WS_BORDER: 1 black); answers the rectangle inside it.
RECT ControlFrame(HDC dc, HWND h, RECT r);
// How far ControlFrame's border (1) or client edge (2) reaches in; 0 for
// none or a window whose frame lies outside its client area.
int FrameInset(HWND h);
// Text in a colour, transparent background.
void TextAt(HDC dc, int x, int y, const std::string& text, COLORREF color);
int TextWidthOf(HDC dc, const std::string& text);
// The character boundary of a line of text nearest x pixels from its start.
int BoundaryNearest(HDC dc, const std::string& text, int x);

// A scroll bar (a window's or the scroll-bar control) in r: arrows, the
// track and a thumb by the bar's range, page and position (no thumb when
// it cannot scroll).
struct ScrollBarLayout {
  RECT first{}, last{}, track{}, thumb{};
  bool scrolls = false;
};
ScrollBarLayout LayOutScrollBar(const RECT& r, bool vertical, const detail::ScrollState& s, bool enabled);
// The SB_ code of a click at pt (SB_LINEUP/DOWN, SB_PAGEUP/DOWN), -1 for none.
int ScrollBarHit(const ScrollBarLayout& l, bool vertical, POINT pt);
void PaintScrollBar(HDC dc, const RECT& r, bool vertical, const detail::ScrollState& s, bool enabled);

// A raised box with a triangle pointing up (0), down (1), left (2) or right (3).
void ArrowButton(HDC dc, const RECT& r, int direction, bool enabled);
// The up-down control's two arrows; the hot-key control's field and text.
void PaintUpDown(HWND h, bool horizontal);
// The combination's text; with the focus, a caret after it.
void PaintHotKey(HWND h, const std::string& text, bool focused);

void PaintButton(HWND h, UINT kind, UINT check, bool pushed, bool focus);
void PaintStatic(HWND h);
// scrollX: the pixels of a single line's text scrolled out on the left.
void PaintEdit(HWND h, int selStart, int selEnd, int firstLine, int leftMargin, char password, bool multiLine,
               int scrollX = 0);
void PaintProgress(HWND h, int lo, int hi, int pos);
// A list box's items from its top index; a combo box's selection field and
// drop button (kind: CBS_SIMPLE, CBS_DROPDOWN or CBS_DROPDOWNLIST).
// An owner-drawn box paints each row through ownerRow (dc, row, index)
// when one is given; without it nothing but the frame is painted.
using OwnerRowPainter = std::function<void(HDC dc, const RECT& row, int index)>;
void PaintListBox(HWND h, const ListModel& list, bool ownerDraw, const OwnerRowPainter& ownerRow = {});
// The height of a combo box's selection field for a font of that height.
inline int ComboFieldHeight(int editHeight, int fontHeight) {
  return editHeight > fontHeight + 6 ? editHeight : fontHeight + 6;
}
// The drop button at the right end of a combo box's field.
RECT ComboDropButton(const RECT& field);
// The edit part of a drop-down or simple box shows its selection while it has the focus.
// An owner-drawn box's field is painted by ownerField (dc, field).
using OwnerFieldPainter = std::function<void(HDC dc, const RECT& field)>;
void PaintComboBox(HWND h, const std::string& text, int editHeight, DWORD kind, bool ownerDraw, int selStart,
                   int selEnd, const OwnerFieldPainter& ownerField = {});
// A header row of a report view: column titles and widths.
void PaintHeaderItem(HDC dc, const RECT& r, const std::string& text, int fmt);
// A tree's +/- box.
void PaintExpandBox(HDC dc, int cx, int cy, bool expanded);

}  // namespace zui::ctl
