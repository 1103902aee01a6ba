#include "mfc/bitmapbutton.h"

#include "win/syscolor.h"

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

BOOL CBitmapButton::LoadBitmaps(UINT up, UINT selected, UINT focus, UINT disabled) {
  m_bitmap.DeleteObject();
  m_bitmapSel.DeleteObject();
  m_bitmapFocus.DeleteObject();
  m_bitmapDisabled.DeleteObject();
  if (!m_bitmap.LoadBitmap(up)) return FALSE;
  if (selected) m_bitmapSel.LoadBitmap(selected);
  if (focus) m_bitmapFocus.LoadBitmap(focus);
  if (disabled) m_bitmapDisabled.LoadBitmap(disabled);
  return TRUE;
}

BOOL CBitmapButton::AutoLoad(UINT nID, CWnd* pParent) {
  if (!SubclassDlgItem(nID, pParent)) return FALSE;
  ModifyStyle(0x0F, BS_OWNERDRAW);
  if (!LoadBitmaps(nID)) return FALSE;
  Invalidate();
  return TRUE;
}

void CBitmapButton::SizeToContent() {
  BITMAP info{};
  if (!m_bitmap.GetSafeHandle() || !m_bitmap.GetBitmap(&info)) return;
  SetWindowPos(nullptr, 0, 0, info.bmWidth + 8, info.bmHeight + 8, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CBitmapButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM && lParam) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  return CButton::OnChildNotify(message, wParam, lParam, pResult);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT d) {
  CDC* dc = CDC::FromHandle(d->hDC);
  if (!dc) return;
  const CRect face(d->rcItem);
  const bool pushed = (d->itemState & ODS_SELECTED) != 0;
  const bool disabled = (d->itemState & ODS_DISABLED) != 0;
  dc->FillSolidRect(&face, ::GetSysColor(COLOR_3DFACE));
  CRect edge = face;
  dc->DrawEdge(&edge, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  CBitmap* picture = &m_bitmap;
  if (pushed && m_bitmapSel.GetSafeHandle()) picture = &m_bitmapSel;
  if ((d->itemState & ODS_FOCUS) && m_bitmapFocus.GetSafeHandle()) picture = &m_bitmapFocus;
  if (disabled && m_bitmapDisabled.GetSafeHandle()) picture = &m_bitmapDisabled;
  BITMAP info{};
  if (!picture->GetSafeHandle() || !picture->GetBitmap(&info)) return;
  const int shift = pushed && picture == &m_bitmap ? 1 : 0;
  const int x = face.left + (face.Width() - info.bmWidth) / 2 + shift;
  const int y = face.top + (face.Height() - info.bmHeight) / 2 + shift;
  CDC memory;
  if (!memory.CreateCompatibleDC(dc)) return;
  CBitmap* old = memory.SelectObject(picture);
  dc->BitBlt(x, y, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
  if (disabled && picture == &m_bitmap) {
    // The greyed look: every other pixel covered with the face colour.
    const COLORREF grey = ::GetSysColor(COLOR_3DFACE);
    for (int j = 0; j < info.bmHeight; ++j)
      for (int i = (j & 1); i < info.bmWidth; i += 2) dc->SetPixel(x + i, y + j, grey);
  }
  memory.SelectObject(old);
  if (d->itemState & ODS_FOCUS) {
    CRect focusRect = face;
    focusRect.DeflateRect(3, 3);
    dc->DrawFocusRect(&focusRect);
  }
}
