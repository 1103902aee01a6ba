/*
 * Provides owner-drawn controls for choosing how a line looks, and the exchange functions that tie
 * them to dialog members. The combo box keeps a style number in each item's data and draws the
 * line instead of text, while the sample button shows the chosen colour and style as a cross. Both
 * draw through DrawStyledLine, which starts at the current position, so a MoveTo comes before it.
 * The colour button paints its face into a bitmap and opens the colour dialog when clicked.
 */
#include "timeline/linecontrols.h"

#include <cstdlib>

#include "mfc/commdlg.h"
#include "timeline/linestyle.h"
#include "win/syscolor.h"

namespace timeline {

// ---- line-style combo box ----

IMPLEMENT_DYNAMIC(CMiscLineComboBox, CComboBox)
BEGIN_MESSAGE_MAP(CMiscLineComboBox, CComboBox)
END_MESSAGE_MAP()

void CMiscLineComboBox::FillStyles() {
  ResetContent();
  // Covers the styles 0 to 6 that DrawStyledLine accepts. The text is empty because DrawItem works
  // from the item data.
  for (int style = 0; style <= 6; ++style) {
    const int index = AddString("");
    SetItemData(index, static_cast<DWORD_PTR>(style));
  }
  SetCurSel(0);
}

// A negative start searches from the first item. Otherwise the search begins after start and wraps
// around without testing start itself: with 7 items and start 5 the order is 6, 0, 1, 2, 3, 4.
int CMiscLineComboBox::FindStyle(int start, int style) const {
  const int count = GetCount();
  if (count <= 0) return -1;
  if (start < 0) {
    for (int i = 0; i < count; ++i)
      if (static_cast<int>(GetItemData(i)) == style) return i;
    return -1;
  }
  for (int k = 1; k < count; ++k) {
    const int i = (start + k) % count;
    if (static_cast<int>(GetItemData(i)) == style) return i;
  }
  return -1;
}

void CMiscLineComboBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  if (mis) mis->itemHeight = 16;
}

void CMiscLineComboBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!dis) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  int index = static_cast<int>(dis->itemID);
  // The closed part of the combo box, or an item id of -1, shows the current selection. With no
  // selection nothing is drawn.
  if (index < 0 || (dis->itemState & ODS_COMBOBOXEDIT)) index = GetCurSel();
  if (index < 0) return;
  CRect r(dis->rcItem);
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  // Drawn before the rectangle shrinks by one pixel, so the fill below leaves the focus frame
  // visible.
  if (dis->itemState & ODS_FOCUS) dc->DrawFocusRect(&r);
  r.DeflateRect(1, 1);
  dc->FillSolidRect(&r, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  LineStyle line;
  line.style = static_cast<int>(GetItemData(index));
  line.color = ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  const int y = (r.top + r.bottom) / 2;
  dc->MoveTo(r.left + 2, y);
  DrawStyledLine(line, dc, r.right - 2, y);
}

// Works through messages to the handle, so the control needs no C++ object attached. Saving with
// no selection leaves style unchanged; loading a style that no item has clears the selection.
void DDX_LineStyleCombo(CDataExchange* pDX, int nIDC, int& style) {
  HWND h = pDX->PrepareCtrl(nIDC);
  auto* box = static_cast<CMiscLineComboBox*>(CWnd::FromHandle(h));
  if (pDX->m_bSaveAndValidate) {
    const int sel = static_cast<int>(::SendMessageA(h, CB_GETCURSEL, 0, 0));
    if (sel >= 0) style = static_cast<int>(::SendMessageA(h, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
  } else {
    int found = -1;
    const int count = static_cast<int>(::SendMessageA(h, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count && found < 0; ++i)
      if (static_cast<int>(::SendMessageA(h, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == style) found = i;
    ::SendMessageA(h, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
  }
  (void)box;
}

// ---- line sample ----

IMPLEMENT_DYNAMIC(CMiscLineSampleButton, CButton)
BEGIN_MESSAGE_MAP(CMiscLineSampleButton, CButton)
END_MESSAGE_MAP()

void CMiscLineSampleButton::SetLine(COLORREF color, int style) {
  // An unchanged line causes no repaint.
  if (color == m_line.color && style == m_line.style) return;
  m_line.color = color;
  m_line.style = style;
  if (m_hWnd) Invalidate(TRUE);
}

void CMiscLineSampleButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!dis) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  CRect r(dis->rcItem);
  dc->FillSolidRect(&r, ::GetSysColor(COLOR_WINDOW));
  r.DeflateRect(2, 2);
  const int ym = (r.top + r.bottom) / 2, xm = (r.left + r.right) / 2;
  dc->MoveTo(r.left, ym);
  DrawStyledLine(m_line, dc, r.right, ym);
  dc->MoveTo(xm, r.top);
  DrawStyledLine(m_line, dc, xm, r.bottom);
}

// ---- colour button ----

IMPLEMENT_DYNAMIC(CColorButton, CButton)
BEGIN_MESSAGE_MAP(CColorButton, CButton)
END_MESSAGE_MAP()

CColorButton::CColorButton() = default;
CColorButton::~CColorButton() = default;

// Chooses between the button text colour and its inverse by the larger product of channel
// differences. With black text on (200, 200, 200), black gives 200 * 200 * 200 = 8000000 and white
// 55 * 55 * 55 = 166375, so black is used. A tie keeps the text colour.
COLORREF CColorButton::GetContrastColor() const {
  const COLORREF t = ::GetSysColor(COLOR_BTNTEXT);
  const COLORREF u = RGB(255 - GetRValue(t), 255 - GetGValue(t), 255 - GetBValue(t));
  const COLORREF c = m_color;
  auto product = [c](COLORREF k) {
    return std::llabs(static_cast<long long>(GetRValue(k) - GetRValue(c)) * (GetGValue(k) - GetGValue(c)) *
                      (GetBValue(k) - GetBValue(c)));
  };
  return product(t) < product(u) ? u : t;
}

void CColorButton::SetColor(COLORREF color) {
  // The flag lets the first call through even when the colour equals the member's initial value.
  if (m_bColorSet && color == m_color) return;
  m_bColorSet = true;
  m_color = color;
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  CClientDC screen(this);
  CDC dc;
  dc.CreateCompatibleDC(&screen);
  CBitmap bitmap;
  // At least one pixel each way, because a zero-sized bitmap would not be a usable face for an
  // empty client area.
  bitmap.CreateCompatibleBitmap(&screen, std::max<int>(1, client.Width()), std::max<int>(1, client.Height()));
  CBitmap* old = dc.SelectObject(&bitmap);
  dc.FillSolidRect(&client, color);
  CString caption;
  GetWindowText(caption);
  if (!caption.IsEmpty()) {
    CFont* font = GetFont();
    CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetContrastColor());
    dc.DrawText(caption, &client, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
    if (oldFont) dc.SelectObject(oldFont);
  }
  // The bitmap must leave the memory context before the button takes it, as a bitmap can be
  // selected into one context at a time.
  dc.SelectObject(old);
  // The button switches to the new bitmap before the old one is deleted. Detach then hands
  // ownership to m_bitmap, so the local object does not delete the handle on return.
  SetBitmap(HBITMAP(bitmap.GetSafeHandle()));
  m_bitmap.DeleteObject();
  m_bitmap.Attach(bitmap.Detach());
}

// Sees the click before the parent does. After OK the new colour is already set when FALSE lets
// the click go on, so the parent's handler can read it.
BOOL CColorButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    CColorDialog dialog(m_color, CC_FULLOPEN, this);
    if (dialog.DoModal() != IDOK) return TRUE;  // consumed: the parent is not told
    SetColor(dialog.GetColor());
    return FALSE;
  }
  return CButton::OnChildNotify(message, wParam, lParam, pResult);
}

void DDX_ColorButton(CDataExchange* pDX, int nIDC, COLORREF& color) {
  HWND h = pDX->PrepareCtrl(nIDC);
  // Looks up an existing C++ object only. If the control is not attached to a CColorButton, the
  // colour stays as it is and nothing is shown.
  auto* button = dynamic_cast<CColorButton*>(CWnd::FromHandlePermanent(h));
  if (!button) return;
  if (pDX->m_bSaveAndValidate)
    color = button->m_color;
  else
    button->SetColor(color);
}

}  // namespace timeline
