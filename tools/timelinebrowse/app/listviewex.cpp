#include "listviewex.h"

#include <algorithm>
#include <string>

#include "ui/commctrl.h"
#include "win/text.h"

namespace timelinebrowse {

IMPLEMENT_DYNCREATE(CListViewEx, CListView)

BEGIN_MESSAGE_MAP(CListViewEx, CListView)
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {
constexpr int kCellSpare = 12;  // pixels a cell keeps free around its text
}  // namespace

BOOL CListViewEx::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style = (cs.style & ~LVS_TYPEMASK) | LVS_REPORT | LVS_OWNERDRAWFIXED;
  return CListView::PreCreateWindow(cs);
}

CString CListViewEx::CellText(CDC* dc, const CString& text, int columnWidth) {
  if (dc->GetTextExtent(text).cx + kCellSpare <= columnWidth) return text;
  // Whole characters of the code page come off the end.
  std::string rest = static_cast<LPCSTR>(text);
  while (!rest.empty()) {
    rest.resize(static_cast<std::size_t>(::CharPrevA(rest.c_str(), rest.c_str() + rest.size()) - rest.c_str()));
    if (rest.empty()) break;
    const CString shorter = (rest + "..").c_str();
    if (dc->GetTextExtent(shorter).cx + kCellSpare <= columnWidth) return shorter;
  }
  return "..";
}

void CListViewEx::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
  CListCtrl& list = GetListCtrl();
  const int row = static_cast<int>(lpDrawItemStruct->itemID);
  const UINT state = list.GetItemState(row, LVIS_SELECTED | LVIS_DROPHILITED);
  const BOOL focus = ::GetFocus() == m_hWnd;
  const BOOL selected =
      ((state & LVIS_SELECTED) && (focus || (GetStyle() & LVS_SHOWSELALWAYS))) || (state & LVIS_DROPHILITED);
  COLORREF text = m_clrText, back = m_clrTextBk;
  if (selected) {
    text = focus ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : m_clrText;
    back = focus ? ::GetSysColor(COLOR_HIGHLIGHT) : ::GetSysColor(COLOR_BTNFACE);
  }
  CRect bounds = lpDrawItemStruct->rcItem;
  CRect lit = bounds;
  if (selected) {
    // Past the last column too, up to the client's right edge.
    CRect client;
    GetClientRect(&client);
    lit.right = std::max(lit.right, client.right);
  }
  dc->FillSolidRect(&lit, back);
  dc->SetTextColor(text);
  dc->SetBkMode(TRANSPARENT);
  int x = bounds.left;
  LVCOLUMN column{};
  column.mask = LVCF_FMT | LVCF_WIDTH;
  for (int i = 0; list.GetColumn(i, &column); ++i) {
    if (column.cx > 0) {
      const CString whole = list.GetItemText(row, i);
      const CString shown = CellText(dc, whole, column.cx);
      UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
      if (shown == whole && (column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER)
        format |= DT_CENTER;
      else if (shown == whole && (column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT)
        format |= DT_RIGHT;
      CRect cell(x + kCellSpare / 2, bounds.top, x + column.cx - kCellSpare / 2, bounds.bottom);
      dc->DrawText(shown, &cell, format);
    }
    x += column.cx;
  }
  if (focus && (lpDrawItemStruct->itemState & ODS_FOCUS)) dc->DrawFocusRect(&lit);
}

LRESULT CListViewEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LVM_SETTEXTCOLOR:
      m_clrText = static_cast<COLORREF>(lParam);
      break;
    case LVM_SETTEXTBKCOLOR:
      m_clrTextBk = static_cast<COLORREF>(lParam);
      break;
    case LVM_SETBKCOLOR:
      m_clrBkgnd = static_cast<COLORREF>(lParam);
      break;
    case WM_SYSCOLORCHANGE:
      m_clrText = ::GetSysColor(COLOR_WINDOWTEXT);
      m_clrTextBk = m_clrBkgnd = ::GetSysColor(COLOR_WINDOW);
      break;
    default:
      break;
  }
  return CListView::WindowProc(message, wParam, lParam);
}

// The selected rows change their colours with the focus.
void CListViewEx::OnSetFocus(CWnd* pOldWnd) {
  CListView::OnSetFocus(pOldWnd);
  Invalidate();
}

void CListViewEx::OnKillFocus(CWnd* pNewWnd) {
  CListView::OnKillFocus(pNewWnd);
  Invalidate();
}

}  // namespace timelinebrowse
