// Small helpers the views share.
#pragma once

#include <initializer_list>

#include "mfc/gdi.h"
#include "ui/types.h"

namespace timeline {

// The thumb position of a scroll code (low byte horizontal, high byte
// vertical) as 32 bits: the bar's track position where it agrees with the
// 16 bits the message carried, else those 16 bits unsigned.  Other codes
// keep nPos.
UINT ThumbPosition32(HWND hwnd, UINT scrollCode, UINT nPos);

// WM_SETFONT: a copy of the given font replaces the window's own.
void CopyFontFrom(CFont& into, WPARAM hfont);
LRESULT FontResult(const CFont& font);

// Where a view's context menu opens: the message's screen point when it
// lies in the client area, else the mouse position when that does, else
// the client area's top left corner.
CPoint ContextMenuPoint(CWnd* view, CPoint point);

// A key's scroll code (low byte horizontal, high byte vertical) from a
// table, otherwise for a key it lacks.
struct KeyScroll {
  UINT key;
  UINT code;
};
UINT ScrollCodeOfKey(UINT key, std::initializer_list<KeyScroll> table, UINT otherwise);

}  // namespace timeline
