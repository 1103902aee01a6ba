/*
 * Brings the font and colour settings into windows, with fixed fallbacks when the settings object
 * is absent or gives nothing. ApplyListFontAndColours ties the parts together for a list: load the
 * font, fetch the colours, then set both and repaint. The caller owns the CFont, which must
 * outlive its use by the window.
 */
#include "dbgwin/fontcolor.h"

#include <string>

#include "gdi/gdi.h"
#include "win/syscolor.h"
#include "mfc/wnd.h"
#include "ui/commctrl.h"
#include "oleaut/bstr.h"

namespace dbgwin {

void LoadWindowFont(zaddin::IFontColor* fontColor, CFont& font) {
  VARIANT_BOOL fixedOnly = VARIANT_TRUE;
  BSTR face = nullptr;
  LONG points = 10;
  std::string faceName = "Courier New";
  // A face name is needed as well as success; otherwise Courier New stays.
  if (fontColor && SUCCEEDED(fontColor->GetFontAndSize(&fixedOnly, &face, &points)) && face)
    faceName = zo::AnsiFromBstr(face);
  SysFreeString(face);
  if (font.GetSafeHandle()) {
    LOGFONTA lf{};
    font.GetLogFont(&lf);
    HDC screen = ::GetDC(HWND());
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(HWND(), screen);
    // Turns the pixel height back into points for the comparison: at 96 dpi a height of -13 gives
    // -MulDiv(-13, 72, 96) = 10. A font that already matches is kept.
    const int current = -MulDiv(lf.lfHeight, 72, dpi);
    if (faceName != lf.lfFaceName || current != points) font.DeleteObject();
  }
  // CreatePointFont takes tenths of a point, so 10 points are passed as 100.
  if (!font.GetSafeHandle()) font.CreatePointFont(points * 10, faceName.c_str());
}

void ItemColours(zaddin::IFontColor* fontColor, int item, COLORREF& fore, COLORREF& back) {
  LONG r = -1, g = -1, b = -1;
  if (fontColor) fontColor->GetForeColor(&r, &g, &b, item);
  // All three parts at -1 mean that no colour is set for the item. The automatic colour comes
  // next, then the system colour.
  if (r == -1 && g == -1 && b == -1) {
    if (fontColor && SUCCEEDED(fontColor->GetAutoForeColor(&r, &g, &b, item)))
      fore = RGB(r, g, b);
    else
      fore = ::GetSysColor(COLOR_WINDOWTEXT);
  } else {
    fore = RGB(r, g, b);
  }
  // Reset first, or the foreground's values would pass for a background that was never set.
  r = g = b = -1;
  if (fontColor) fontColor->GetBackColor(&r, &g, &b, item);
  if (r == -1 && g == -1 && b == -1) {
    if (fontColor && SUCCEEDED(fontColor->GetAutoBackColor(&r, &g, &b, item)))
      back = RGB(r, g, b);
    else
      back = ::GetSysColor(COLOR_WINDOW);
  } else {
    back = RGB(r, g, b);
  }
}

void FontMetrics(CWnd* wnd, CFont* font, int& charWidth, int& lineHeight) {
  // These defaults stand when there is no window to measure with.
  charWidth = 8;
  lineHeight = 16;
  if (!wnd || !wnd->m_hWnd) return;
  CClientDC dc(wnd);
  CFont* old = font && font->GetSafeHandle() ? dc.SelectObject(font) : nullptr;
  TEXTMETRICA tm{};
  dc.GetTextMetrics(&tm);
  // The old font goes back before the DC is released, so the caller's font isn't left selected in
  // it.
  if (old) dc.SelectObject(old);
  lineHeight = tm.tmHeight + tm.tmExternalLeading;
  charWidth = tm.tmAveCharWidth;
  // Neither size is ever returned below 1, so both can be used as divisors.
  if (lineHeight < 1) lineHeight = 1;
  if (charWidth < 1) charWidth = 1;
}

void SetListColours(CWnd& list, COLORREF text, COLORREF back) {
  list.SendMessage(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(text));
  list.SendMessage(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(back));
  // The text background covers only the item text; this one covers the rest of the list. None of
  // these messages repaints, hence the Invalidate in ApplyListFontAndColours.
  list.SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(back));
}

bool ApplyListFontAndColours(CWnd& list, zaddin::IFontColor* fontColor, CFont& font, COLORREF& text, COLORREF& back) {
  LoadWindowFont(fontColor, font);
  ItemColours(fontColor, 0, text, back);
  // Without a window the font and colours are still filled in for the caller, and only the result
  // says that nothing was applied.
  if (!list.m_hWnd) return false;
  list.SetFont(&font, FALSE);
  SetListColours(list, text, back);
  list.Invalidate();
  return true;
}

}  // namespace dbgwin
