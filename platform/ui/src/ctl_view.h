// What the list view and the tree view share: rows that scroll, keys that
// move among them.
#pragma once

#include <optional>

#include "ctl_paint.h"

namespace zui::ctl {

// The messages a list or tree view answers alike, through the view's own
// UpdateScroll, VertScroll, HorzScroll, Wheel, KeyDown and TypeChar for its
// state, and paint for WM_PAINT once the bars follow the rows. Nothing for
// a message the window procedure goes on with (a resize and a paint without
// pixels reach DefWindowProc too).
template <class State, class Paint>
std::optional<LRESULT> ViewMessage(HWND h, State* s, UINT msg, WPARAM wParam, Paint paint) {
  switch (msg) {
    case WM_SIZE:
      UpdateScroll(h, s);
      return std::nullopt;
    case WM_VSCROLL:
      VertScroll(h, s, wParam);
      return 0;
    case WM_HSCROLL:
      HorzScroll(h, s, wParam);
      return 0;
    case WM_MOUSEWHEEL:
      Wheel(h, s, wParam);
      return 0;
    case WM_PAINT:
      UpdateScroll(h, s);
      if (!Painting()) return std::nullopt;
      paint(h, s);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      KeyDown(h, s, wParam);
      return 0;
    case WM_CHAR:
      TypeChar(h, s, wParam);
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace zui::ctl
