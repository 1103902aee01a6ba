#include "traceview.h"

#include <algorithm>

#include "addin.h"
#include "dbgwin/fontcolor.h"
#include "tracedoc.h"
#include "win/syscolor.h"

namespace histview {
namespace {

// The colour item of a row kind: record rows are raw data.
int ItemOfKind(int kind) { return kind == 1 ? 0 : kind == 2 ? 1 : 2; }

}  // namespace

IMPLEMENT_DYNCREATE(CTraceView, CTextScrollView32)

CTraceView::CTraceView() = default;

CTraceDoc* CTraceView::TraceDocument() const { return dynamic_cast<CTraceDoc*>(GetDocument()); }

void CTraceView::PlaceHeader(BOOL atTop) {
  m_headerAtTop = atTop ? TRUE : FALSE;
  if (m_hWnd) Invalidate(TRUE);
}

void CTraceView::ShowHeader(BOOL show) {
  m_headerShown = show ? TRUE : FALSE;
  if (m_hWnd) Invalidate(TRUE);
}

void CTraceView::Measure() {
  dbgwin::LoadWindowFont(Addin().fontColor, m_font);
  dbgwin::FontMetrics(this, &m_font, m_charWidth, m_lineHeight);
}

LONG CTraceView::TopRow() const { return GetScrollPosition().y / std::max(1, m_lineHeight); }

void CTraceView::OnInitialUpdate() {
  Measure();
  CTextScrollView32::OnInitialUpdate();
}

void CTraceView::OnUpdate(CView*, LPARAM lHint, CObject* pHint) {
  if (lHint == kHintFont) Measure();
  CTraceDoc* doc = TraceDocument();
  if (!doc) return;
  if (lHint == kHintAll) m_scrolledToAnchor = false;
  if (lHint == kHintNothingNew) return;
  CClientDC dc(this);
  CFont* old = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
  int width = 0;
  for (int c = 0; c < static_cast<int>(doc->HeaderNames().size()); ++c) width += doc->GetColumnWidth(c, &dc);
  if (old) dc.SelectObject(old);
  const LONG rows = doc->GetRowCount();
  const int height = static_cast<int>(
      std::min<std::int64_t>(static_cast<std::int64_t>(rows) * m_lineHeight + HeaderHeight(), 0x7FFFFFFF));
  CRect client;
  GetClientRect(&client);
  SetScrollSizes(std::max(width, 1), std::max(height, 1),
                 CSize(client.Width(), std::max(m_lineHeight, client.Height() - m_lineHeight)),
                 CSize(m_charWidth, m_lineHeight));
  if (lHint == kHintReceived && pHint && !m_scrolledToAnchor) {
    const LONG anchor = doc->GetAnchorRecord();
    if (anchor >= 0) {
      ScrollToPosition(0, doc->RowOfRecord(anchor, 0) * m_lineHeight);
      m_scrolledToAnchor = true;
    }
  }
  Invalidate(TRUE);
}

void CTraceView::GetScrollClientRect(LPRECT rect) {
  GetClientRect(rect);
  rect->top += HeaderHeight();
}

void CTraceView::OnDraw(CDC* pDC) {
  CTraceDoc* doc = TraceDocument();
  // Row positions can exceed what the drawing layer's coordinates hold:
  // rows are placed relative to the top row.
  pDC->SetViewportOrg(0, 0);
  CRect client;
  GetClientRect(&client);
  COLORREF fore = 0, back = 0xFFFFFF;
  dbgwin::ItemColours(Addin().fontColor, 2, fore, back);
  pDC->FillSolidRect(&client, back);
  if (!doc) return;
  CFont* old = m_font.GetSafeHandle() ? pDC->SelectObject(&m_font) : nullptr;
  pDC->SetBkMode(TRANSPARENT);
  const CPoint scroll = GetScrollPosition();
  std::vector<int> widths;
  for (int c = 0; c < static_cast<int>(doc->HeaderNames().size()); ++c) widths.push_back(doc->GetColumnWidth(c, pDC));
  const int header = HeaderHeight();
  if (header) {
    pDC->FillSolidRect(0, 0, client.Width(), header, ::GetSysColor(COLOR_BTNFACE));
    pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    int x = -scroll.x;
    for (std::size_t c = 0; c < doc->HeaderNames().size(); ++c) {
      const std::string& name = doc->HeaderNames()[c];
      pDC->TextOut(x + 2, 0, name.c_str(), static_cast<int>(name.size()));
      x += c < widths.size() && widths[c] ? widths[c] : m_charWidth * 8;
    }
  }
  const LONG top = scroll.y / std::max(1, m_lineHeight);
  int y = header - scroll.y % std::max(1, m_lineHeight);
  for (LONG row = top; row < doc->GetRowCount() && y < client.bottom; ++row, y += m_lineHeight) {
    std::string text;
    const int kind = doc->GetRowText(row, text);
    if (kind < 0) break;
    dbgwin::ItemColours(Addin().fontColor, ItemOfKind(kind), fore, back);
    pDC->SetTextColor(fore);
    if (kind != 0) {
      pDC->TextOut(-scroll.x + m_charWidth * 2, y, text.c_str(), static_cast<int>(text.size()));
      continue;
    }
    int x = -scroll.x;
    const std::vector<std::string> fields = SplitTabs(text);
    for (std::size_t c = 0; c < fields.size(); ++c) {
      pDC->TextOut(x + 2, y, fields[c].c_str(), static_cast<int>(fields[c].size()));
      x += c < widths.size() && widths[c] ? widths[c] : m_charWidth * 8;
    }
  }
  if (old) pDC->SelectObject(old);
}

}  // namespace histview
