// The trace listing: the document's display rows one line each (record
// rows in columns under a header, source and disassembly rows below their
// record), scrolled with 32-bit positions.
#pragma once

#include "dbgwin/textscrollview32.h"
#include "mfc/gdi.h"

namespace histview {

class CTraceDoc;

class CTraceView : public CTextScrollView32 {
  DECLARE_DYNCREATE(CTraceView)
 public:
  CTraceView();
  // The column header at the top edge (TRUE) or the left edge (FALSE).
  void PlaceHeader(BOOL atTop);
  void ShowHeader(BOOL show);
  BOOL HeaderAtTop() const { return m_headerAtTop; }
  BOOL HeaderShown() const { return m_headerShown; }
  CTraceDoc* TraceDocument() const;
  int LineHeight() const { return m_lineHeight; }
  // The first row drawn (under the header).
  LONG TopRow() const;

  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC* pDC) override;
  void GetScrollClientRect(LPRECT rect) override;

 private:
  int HeaderHeight() const { return m_headerShown && m_headerAtTop ? m_lineHeight : 0; }
  void Measure();
  CFont m_font;
  int m_charWidth = 8;
  int m_lineHeight = 16;
  BOOL m_headerAtTop = TRUE;
  BOOL m_headerShown = TRUE;
  bool m_scrolledToAnchor = false;
};

}  // namespace histview
