// The trace listing: the document's display lines under a column header
// (record lines in cells at the header's columns, further lines whole), in
// the window's font and the five colour pairs, scrolled with 32-bit
// positions; the selection, the column widths kept in the debugger
// profile, the trace settings sheet and the view's commands.
#pragma once

#include <string>

#include "dbgwin/textscrollview32.h"
#include "headerwidths.h"
#include "mfc/gdi.h"
#include "mfc/header.h"
#include "mfc/propsheet.h"
#include "oleaut/dispatch.h"

namespace histview {

class CTraceDoc;

// A header width change passed to every view of the document (hint 4).
class CHeaderWidthHint : public CObject {
 public:
  int item = 0, width = 0;
};

// The trace settings sheet: OK and Cancel only.
class CTracePropertySheet : public CPropertySheet {
 public:
  explicit CTracePropertySheet(const char* caption);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The cell text fitted into a width: the longest lead that leaves room for
// "..." (at least one character), else that shortened down to nothing.
std::string FitCellText(CDC* dc, const std::string& text, int width);

class CTraceView : public CTextScrollView32 {
  DECLARE_DYNCREATE(CTraceView)
 public:
  enum : UINT { kHeaderId = 100, kSettingsCommand = 54002 };
  static constexpr int kContentWidth = 30000;
  CTraceView();
  ~CTraceView() override;

  // The frame shows the header in the top pane only.
  void PlaceHeader(BOOL atTop);
  void ShowHeader(BOOL show);
  BOOL HeaderAtTop() const { return m_headerAtTop; }
  BOOL HeaderShown() const { return m_headerShown; }
  CTraceDoc* TraceDocument() const;
  int LineHeight() const { return m_lineHeight; }
  LONG TopRow() const { return m_topLine; }

  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC* pDC) override;
  void GetScrollClientRect(LPRECT rect) override;
  BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;

  // --- state ---
  CHeaderCtrl m_header;
  CFont m_font;
  int m_charWidth = 8, m_lineHeight = 16, m_headerHeight = 20;
  COLORREF m_fore[5] = {}, m_back[5] = {};
  int m_lineCount = 0, m_topLine = -1, m_selLine = -1, m_topRecord = -1, m_topKind = -1;
  HeaderWidths m_widths;
  UINT m_clipFormat = 0;

  void MakeFontAndColors();
  void SetScrollRange();
  // Scrolls so that the line is visible, then repaints the text area.
  void MakeVisible(int line);
  void SelectLine(int line);
  // The current header widths into the remembered list.
  void RememberWidths();
  void RebuildHeader();
  // Writes the remembered widths when they differ from the stored ones.
  void StoreWidths();
  int VisibleLines() const;
  int HeaderHeight() const { return m_headerShown ? m_headerHeight : 0; }
  void ReadTopRecord();
  void RunSettings();

  // --- commands ---
  bool IsUsable() const;  // not busy and live
  bool CanJumpToTrigger() const;
  void JumpToTrigger();
  void MoveKindLine(bool forward);
  // The find request: 1 found, 0 not (or not handled).
  LRESULT Find(IDispatch* jump, WPARAM mode);
  bool CanEnterEvent() const;
  void EnterEvent();
  bool CanJumpToSource() const;
  void JumpToSource();
  // The selected line as CF_TEXT and, live, as the debug item: on the
  // clipboard, or dragged (copy only).
  bool OfferLine(bool drag);
  void CopyLine() { OfferLine(false); }
  void Export();
  void Print(bool preview);
  // The context menu as it would be shown (false: none).
  bool BuildContextMenu(CMenu& menu, CMenu*& popup);
  // A failed dispatch call: server codes through the manager, others as text.
  static void ReportDispatchError(HRESULT code);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  int LineAt(CPoint point) const;
  void DrawRecordLine(CDC* dc, const std::string& text, const CRect& row, int line, bool selected, int columns,
                      int dataColumn, int pcColumn);
  BOOL m_headerAtTop = TRUE;
  BOOL m_headerShown = FALSE;
};

}  // namespace histview
