#include "memoryedit.h"

#include "context.h"
#include "shell/clipboard.h"
#include "ui/controls.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/window.h"

BEGIN_MESSAGE_MAP(CMemoryEdit, CEdit)
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

BOOL CMemoryEdit::CreateEdit(const RECT& rect, CWnd* pParent, UINT nID) {
  return Create(WS_CHILD | WS_BORDER, rect, pParent, nID);
}

int CMemoryEdit::CellCharsFor(BOOL bAscii, int unitBytes, int format) {
  if (bAscii) return 1;
  if (format == 0 || format == 1) {
    const int digits = unitBytes == 4 ? 10 : unitBytes == 2 ? 5 : 3;
    return format == 1 ? digits + 1 : digits;
  }
  return 2 * unitBytes;
}

BOOL CMemoryEdit::AcceptsChar(UINT ch) const {
  if (m_bAscii) return ch < 0x80;
  if (m_nFormat == 0) return ch >= '0' && ch <= '9';
  if (m_nFormat == 1) return (ch >= '0' && ch <= '9') || ch == '-';
  return ch < 0x80 && ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F'));
}

void CMemoryEdit::BeginEdit(const CString& text, BOOL bAscii, int unitBytes, int format, int x, int y,
                            BOOL bStartWithChar, UINT ch) {
  CFont& font = dumpview::WindowFont();
  if (font.GetSafeHandle()) SetFont(&font, TRUE);
  {
    CClientDC dc(this);
    CFont* old = font.GetSafeHandle() ? dc.SelectObject(&font) : nullptr;
    TEXTMETRICA tm{};
    dc.GetTextMetrics(&tm);
    if (old) dc.SelectObject(old);
    m_nCharWidth = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 1;
    m_nLineHeight = tm.tmHeight + tm.tmExternalLeading > 0 ? tm.tmHeight + tm.tmExternalLeading : 1;
  }
  m_bAscii = bAscii;
  m_nUnitBytes = unitBytes;
  m_nFormat = format;
  m_nCellChars = CellCharsFor(bAscii, unitBytes, format);
  m_nEndKey = 0;
  const int bx = ::GetSystemMetrics(SM_CXBORDER), by = ::GetSystemMetrics(SM_CYBORDER);
  MoveWindow(x - 2 * by, y, m_nCharWidth * m_nCellChars + 2 * bx + 2 * by, m_nLineHeight + 2 * by, TRUE);
  SetMargins(0, 0);
  ShowWindow(SW_SHOW);
  SetFocus();
  SetEditString(text);
  SetEditCaret(0);
  if (bStartWithChar) {
    FilterChar(ch);
    if (m_hWnd && IsWindowVisible() && GetCaretColumn() == -1) EndEdit(VK_RETURN);
  }
}

void CMemoryEdit::HideEdit() {
  // Hiding the focused control moves the focus, which ends up here again.
  if (!m_hWnd || m_bHiding) return;
  m_bHiding = TRUE;
  ShowWindow(SW_HIDE);
  m_bHiding = FALSE;
}

void CMemoryEdit::SetEditString(const CString& text) {
  SetWindowText(text);
  Invalidate(TRUE);
  UpdateWindow();
}

void CMemoryEdit::SetEditCaret(int pos) {
  if (pos == -1)
    SetSel(0, -1, TRUE);
  else
    SetSel(pos, pos, TRUE);
  SendMessage(EM_SCROLLCARET);
}

int CMemoryEdit::GetCaretColumn() const {
  // Margins are 0 and the font is fixed: the caret's column is its
  // character position.
  int start = 0, end = 0;
  GetSel(start, end);
  return end < m_nCellChars ? end : -1;
}

void CMemoryEdit::EndEdit(UINT key) {
  m_nEndKey = key;
  if (CWnd* parent = GetParent()) parent->SetFocus();
}

BOOL CMemoryEdit::CanDoEditCommand(UINT id) const {
  switch (id) {
    case 0xE120:  // clear
    case 0xE12A:  // select all
      return TRUE;
    case 0xE122:    // copy
    case 0xE123: {  // cut
      int start = 0, end = 0;
      GetSel(start, end);
      return start != end;
    }
    case 0xE125:  // paste
      return ::IsClipboardFormatAvailable(CF_TEXT);
    default:
      return FALSE;
  }
}

void CMemoryEdit::DoEditCommand(UINT id) {
  switch (id) {
    case 0xE120:
      SendMessage(WM_CLEAR);
      break;
    case 0xE122:
      SendMessage(WM_COPY);
      break;
    case 0xE123:
      SendMessage(WM_CUT);
      break;
    case 0xE125:
      SendMessage(WM_PASTE);
      break;
    case 0xE12A:
      SetEditCaret(-1);
      break;
    default:
      break;
  }
}

UINT CMemoryEdit::OnGetDlgCode() { return static_cast<UINT>(Default()) | DLGC_WANTALLKEYS; }

void CMemoryEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_RETURN) {
    EndEdit(VK_RETURN);
  } else if (nChar == VK_ESCAPE || nChar == VK_CANCEL) {
    SetModify(FALSE);
    HideEdit();
  }
  CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CMemoryEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Backspace, and Ctrl+A selecting all, are the edit's own.
  if (nChar == VK_BACK || nChar == 0x01) {
    CEdit::OnChar(nChar, nRepCnt, nFlags);
    return;
  }
  FilterChar(nChar);
}

void CMemoryEdit::FilterChar(UINT ch) {
  if (!AcceptsChar(ch)) {
    if (ch != VK_RETURN) ::MessageBeep(0xFFFFFFFF);
    return;
  }
  int column = GetCaretColumn();
  if (column < 0) column = 0;
  CString text;
  GetWindowText(text);
  const char c = static_cast<char>(ch);
  if (column < text.GetLength())
    text.SetAt(column, c);
  else
    text += c;
  SetEditString(text);
  SetModify(TRUE);
  SetEditCaret(column + 1);
  if (GetCaretColumn() == -1) EndEdit(ch);
}

void CMemoryEdit::OnKillFocus(CWnd* pNewWnd) {
  CEdit::OnKillFocus(pNewWnd);
  HideEdit();
}
