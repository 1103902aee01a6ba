/*
 * Helpers for views that deal with scroll positions, fonts passed as message parameters, context
 * menu placement and scroll keys. They keep no state between calls, and most have a fallback for
 * input they cannot use.
 */
#include "timeline/viewutil.h"

#include <cstdint>

#include "ui/input.h"

namespace timeline {

UINT ThumbPosition32(HWND hwnd, UINT scrollCode, UINT nPos) {
  const UINT h = LOBYTE(scrollCode), v = HIBYTE(scrollCode);
  const bool thumbV = v == SB_THUMBTRACK || v == SB_THUMBPOSITION;
  if (!thumbV && h != SB_THUMBTRACK && h != SB_THUMBPOSITION) return nPos;
  // Scroll messages carry only 16 bits of the thumb position. At 70000 the message says 4464; the
  // tracked position has the same low 16 bits, so 70000 is returned. Without a match the 16-bit
  // value stands.
  nPos &= 0xFFFF;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_TRACKPOS;
  if (hwnd && ::GetScrollInfo(hwnd, thumbV ? SB_VERT : SB_HORZ, &info) && info.nTrackPos >= 0 &&
      (static_cast<UINT>(info.nTrackPos) & 0xFFFF) == nPos)
    return static_cast<UINT>(info.nTrackPos);
  return nPos;
}

void CopyFontFrom(CFont& into, WPARAM hfont) {
  HFONT font = HFONT(static_cast<std::uint32_t>(hfont));
  LOGFONTA lf{};
  // Read before the old font is deleted, so a null or unusable handle leaves it untouched.
  if (!font || !::GetObjectA(font, sizeof lf, &lf)) return;
  into.DeleteObject();
  into.CreateFontIndirect(&lf);
}

LRESULT FontResult(const CFont& font) {
  return static_cast<LRESULT>(static_cast<std::uint32_t>(HFONT(font.GetSafeHandle())));
}

CPoint ContextMenuPoint(CWnd* view, CPoint point) {
  CRect client;
  view->GetClientRect(&client);
  view->ClientToScreen(&client);
  // A menu opened from the keyboard arrives with -1, -1, normally outside the view, and then falls
  // back to the cursor or the top left corner.
  if (client.PtInRect(point)) return point;
  CPoint cursor;
  ::GetCursorPos(&cursor);
  return client.PtInRect(cursor) ? cursor : client.TopLeft();
}

UINT ScrollCodeOfKey(UINT key, std::initializer_list<KeyScroll> table, UINT otherwise) {
  for (const KeyScroll& entry : table)
    if (entry.key == key) return entry.code;
  return otherwise;
}

}  // namespace timeline
