// CMemoryEdit: the small edit control laid over one memory cell.  It takes
// only characters that fit the cell's number format, overtypes, and gives
// the focus back to the view when the cell is full or on Enter; Esc
// cancels (the modified flag is cleared, so the view writes nothing).
#pragma once

#include "mfc/ctrl.h"
#include "mfc/cstring.h"

class CMemoryEdit : public CEdit {
 public:
  enum : UINT { kControlId = 10000 };

  BOOL CreateEdit(const RECT& rect, CWnd* pParent, UINT nID);
  void BeginEdit(const CString& text, BOOL bAscii, int unitBytes, int format, int x, int y, BOOL bStartWithChar,
                 UINT ch);
  void HideEdit();
  void SetEditString(const CString& text);
  void SetEditCaret(int pos);
  int GetCaretColumn() const;
  void EndEdit(UINT key);
  BOOL CanDoEditCommand(UINT id) const;
  void DoEditCommand(UINT id);

  // Characters that fill a cell: 1 in the ASCII column; two a byte in
  // hexadecimal; 3, 5 or 10 digits in decimal, one more when signed.
  static int CellCharsFor(BOOL bAscii, int unitBytes, int format);
  // Whether the cell's format takes the character.
  BOOL AcceptsChar(UINT ch) const;

  int m_nCharWidth = 8;
  int m_nLineHeight = 16;
  BOOL m_bAscii = FALSE;
  int m_nUnitBytes = 1;
  int m_nFormat = 2;
  int m_nCellChars = 2;
  UINT m_nEndKey = 0;

 protected:
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  void FilterChar(UINT ch);

 private:
  BOOL m_bHiding = FALSE;
  DECLARE_MESSAGE_MAP()
};
