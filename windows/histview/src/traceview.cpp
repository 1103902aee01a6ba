/*
 * Shows the trace listing in a scrolling view under a column header, and runs the settings sheet.
 * The document owns the rows: it steers the view through the hints of OnUpdate, and OnDraw fetches
 * the text of the lines on screen from it. The scroll position in pixels and m_topLine in lines
 * stand for the same place, so code that moves one has to bring the other along. Column widths
 * live in the header's items, where drawing reads them, and go to the profile when the window is
 * destroyed. Fonts are measured before scroll sizes are set, because line height and character
 * width are their units.
 */
#include "traceview.h"

#include <algorithm>

#include "addin.h"
#include "caps.h"
#include "dbgwin/fontcolor.h"
#include "dbgwin/profile.h"
#include "filterpage.h"
#include "modepage.h"
#include "mfc/resscope.h"
#include "oleaut/bstr.h"
#include "pilothub/manager.h"
#include "traceframe.h"
#include "tracedoc.h"
#include "tracepages.h"
#include "tracesettings.h"
#include "addrgrouppage.h"
#include "shell/clipboard.h"
#include "ui/inspect.h"
#include "win/syscolor.h"

namespace histview {

namespace {

constexpr UINT kTvTextFlags = DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP | DT_NOPREFIX;
constexpr const char* kTvWidthsKey = "TraceHeader";
constexpr UINT kTextAwaitingUpload = 11470;

int TvWidth(CDC* dc, const std::string& text) {
  return text.empty() ? 0 : static_cast<int>(dc->GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx);
}

// DT_NOCLIP lets text run past the rectangle, so a cell that must stay inside its column has to go
// through FitCellText first.
void TvDraw(CDC* dc, const std::string& text, int x, int top, int height) {
  if (text.empty()) return;
  CRect r(x, top, x + CTraceView::kContentWidth, top + height);
  dc->DrawText(text.c_str(), static_cast<int>(text.size()), &r, kTvTextFlags);
}

std::string TvTrim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

zc::ComPtr<pilothub::IManager> TvManager() { return dbgwin::ManagerOf(Addin().trace); }

}  // namespace

// Drops characters from the end until the rest and the dots fit. At 10 pixels a character,
// "ABCDEFGH" in 50 pixels becomes "AB...".
std::string FitCellText(CDC* dc, const std::string& text, int width) {
  if (TvWidth(dc, text) <= width) return text;
  const int dots = TvWidth(dc, "...");
  std::size_t keep = text.size();
  while (keep > 1 && TvWidth(dc, text.substr(0, keep)) + dots > width) --keep;
  // At least one character is kept at first, so a very narrow column can still be too small. The
  // loop below then cuts the dots as well: in 25 pixels "A..." shrinks to "A.", and at width 0
  // nothing is left.
  std::string fitted = text.substr(0, std::max<std::size_t>(keep, 1)) + "...";
  while (!fitted.empty() && TvWidth(dc, fitted) > width) fitted.pop_back();
  return fitted;
}

// --- the settings sheet ---

CTracePropertySheet::CTracePropertySheet(const char* caption) : CPropertySheet(caption) {
  m_psh.dwFlags &= ~0x200u;  // no Help button
  m_psh.dwFlags |= 0x80u;    // no Apply button
}

LRESULT CTracePropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HELP) return TRUE;
  const LRESULT result = CPropertySheet::WindowProc(message, wParam, lParam);
  if (message == WM_INITDIALOG) ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  return result;
}

// --- the view ---

IMPLEMENT_DYNCREATE(CTraceView, CTextScrollView32)

BEGIN_MESSAGE_MAP(CTraceView, CTextScrollView32)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_KEYDOWN()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CTraceView::CTraceView() { m_widths = ParseHeaderWidths(dbgwin::ProfileString(TvManager().Get(), kTvWidthsKey)); }

CTraceView::~CTraceView() = default;

CTraceDoc* CTraceView::TraceDocument() const { return dynamic_cast<CTraceDoc*>(GetDocument()); }

void CTraceView::PlaceHeader(BOOL atTop) {
  m_headerAtTop = atTop ? TRUE : FALSE;
  if (m_hWnd) Invalidate(TRUE);
}

// The scroll range includes the header's height, so it is worked out again whenever the header
// appears or goes.
void CTraceView::ShowHeader(BOOL show) {
  m_headerShown = show ? TRUE : FALSE;
  if (m_header.m_hWnd) m_header.ShowWindow(show ? SW_SHOW : SW_HIDE);
  if (m_hWnd) {
    SetScrollRange();
    Invalidate(TRUE);
  }
}

int CTraceView::OnCreate(LPCREATESTRUCT create) {
  if (CTextScrollView32::OnCreate(create) == -1) return -1;
  if (!m_header.Create(0x40000003, CRect(0, 0, kContentWidth, 20), this, kHeaderId)) return -1;
  // Hidden until OnInitialUpdate knows whether this pane is the one that shows the header.
  m_header.ShowWindow(SW_HIDE);
  return 0;
}

// Loads font and colours and derives the line height, character width and header height from them.
// Scroll ranges depend on these, so callers set the range afterwards. The metrics are kept at 1 or
// more because other methods divide by them.
void CTraceView::MakeFontAndColors() {
  if (m_font.GetSafeHandle()) m_font.DeleteObject();
  dbgwin::LoadWindowFont(Addin().fontColor, m_font);
  // The size is in tenths of a point, so the fallback is 10 point Courier.
  if (!m_font.GetSafeHandle()) m_font.CreatePointFont(100, "Courier");
  CClientDC dc(this);
  CFont* old = dc.SelectObject(&m_font);
  TEXTMETRICA tm{};
  dc.GetTextMetrics(&tm);
  dc.SelectObject(old);
  m_charWidth = std::max<int>(1, tm.tmMaxCharWidth);
  m_lineHeight = std::max<int>(1, tm.tmHeight);
  // Pair 0 colours source lines, 1 disassembly, 2 records and the empty background, 3 the marked
  // part of a data cell and 4 a flagged PC cell.
  for (int i = 0; i < 5; ++i) dbgwin::ItemColours(Addin().fontColor, i, m_fore[i], m_back[i]);
  if (m_header.m_hWnd) {
    m_header.SendMessage(WM_SETFONT, static_cast<WPARAM>(m_font.GetSafeHandle().v), 0);
    m_headerHeight = m_lineHeight + 2 * ::GetSystemMetrics(SM_CYBORDER);
    // The position is left alone, since the header may be shifted to the left by horizontal
    // scrolling.
    m_header.SetWindowPos(nullptr, 0, 0, kContentWidth, m_headerHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
  }
}

// Counts whole lines only: 200 pixels with a header of 18 and lines of 16 give 182 / 16 = 11. A
// window lower than its header gives 0.
int CTraceView::VisibleLines() const {
  CRect client;
  GetClientRect(&client);
  return std::max(0, (client.Height() - HeaderHeight()) / std::max(1, m_lineHeight));
}

void CTraceView::SetScrollRange() {
  CRect client;
  GetClientRect(&client);
  const int text = client.Height() - HeaderHeight();
  // Counted in 64 bits because lines times height can pass the int range; the result is capped
  // before it goes to SetScrollSizes.
  std::int64_t total = HeaderHeight() + static_cast<std::int64_t>(m_lineCount) * m_lineHeight;
  if (text < total) total += text - m_lineHeight;
  // The bars may move the position meanwhile: the lines shown stay the view's.
  const int top = m_topLine, selected = m_selLine;
  SetScrollSizes(kContentWidth, static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(total, 1), 0x7FFFFFFF)),
                 CSize(client.Width(), std::max(1, client.Height())), CSize(m_charWidth, m_lineHeight));
  m_topLine = top;
  m_selLine = selected;
}

// Notes which record and row kind stand at the top. Line numbers change when the rows are rebuilt,
// and hint 6 finds the place again through this pair, so it is refreshed wherever the top line
// settles.
void CTraceView::ReadTopRecord() {
  LONG record = -1;
  CTraceDoc* doc = TraceDocument();
  m_topKind = doc && m_topLine >= 0 ? doc->GetRowInfo(m_topLine, &record) : -1;
  m_topRecord = m_topKind >= 0 ? record : -1;
}

// The pane at 0,0, or a view outside a splitter, shows the header and starts with an empty range.
// Another pane takes over the top line, selection and columns of that first pane, so a split shows
// the same place.
void CTraceView::OnInitialUpdate() {
  MakeFontAndColors();
  CTextScrollView32::OnInitialUpdate();
  m_header.SetWindowPos(nullptr, 0, 0, kContentWidth, m_headerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent());
  CTraceView* top = splitter ? dynamic_cast<CTraceView*>(splitter->GetPane(0, 0)) : nullptr;
  if (!top || top == this) {
    ShowHeader(TRUE);
    m_header.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    GetClientRect(&client);
    SetScrollSizes(kContentWidth, std::max(1, client.Height() - m_headerHeight), client.Size(),
                   CSize(m_charWidth, m_lineHeight));
  } else {
    m_topLine = top->m_topLine;
    m_selLine = top->m_selLine;
    ReadTopRecord();
    if (CTraceDoc* doc = TraceDocument()) m_lineCount = doc->GetRowCount();
    while (m_header.GetItemCount() > 0) m_header.DeleteItem(0);
    for (int i = 0; i < top->m_header.GetItemCount(); ++i) {
      char text[1024] = {};
      HDITEM item{};
      item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      top->m_header.GetItem(i, &item);
      m_header.InsertItem(i, &item);
    }
    ShowHeader(FALSE);
    SetScrollRange();
    CRect client;
    GetClientRect(&client);
    if (client.Height() < m_totalHeight && m_topLine > 0) ScrollToPosition(0, m_lineHeight * m_topLine);
  }
  m_clipFormat = ::RegisterClipboardFormatA("Zelt Debugger");
}

void CTraceView::RememberWidths() {
  // A single column is the blank one that hint 0 puts in. Reading it would replace the remembered
  // widths with that filler.
  if (m_header.GetItemCount() < 2) return;
  HeaderWidths current;
  for (int i = 0; i < m_header.GetItemCount(); ++i) {
    char text[1024] = {};
    HDITEM item{};
    item.mask = HDI_TEXT | HDI_WIDTH;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    m_header.GetItem(i, &item);
    // Widths are kept in 16 bits, so the value is clamped before the cast; otherwise 65536 would
    // turn into 0.
    RememberHeaderWidth(current, text, static_cast<std::uint16_t>(std::clamp(item.cxy, 0, 0xFFFF)));
  }
  m_widths = current;
}

// The widths are read first, because deleting the items loses them. A name without a remembered
// width gets 100 pixels.
void CTraceView::RebuildHeader() {
  RememberWidths();
  std::vector<std::string> names;
  if (CTraceDoc* doc = TraceDocument()) doc->GetHeaderColumns(names);
  while (m_header.GetItemCount() > 0) m_header.DeleteItem(0);
  for (std::size_t i = 0; i < names.size(); ++i) {
    HDITEM item{};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.pszText = const_cast<char*>(names[i].c_str());
    item.cxy = HeaderWidthOf(m_widths, names[i], 100);
    item.fmt = HDF_STRING | HDF_LEFT;
    m_header.InsertItem(static_cast<int>(i), &item);
  }
}

void CTraceView::StoreWidths() {
  RememberWidths();
  zc::ComPtr<pilothub::IManager> manager = TvManager();
  if (!manager || !dbgwin::SaveWindowState(manager.Get())) return;
  const HeaderWidths stored = ParseHeaderWidths(dbgwin::ProfileString(manager.Get(), kTvWidthsKey));
  // Written only when something differs, so closing an unchanged window does not mark the profile
  // as modified.
  if (m_widths.empty() || !HeaderWidthsChanged(m_widths, stored)) return;
  dbgwin::WriteProfileString(manager.Get(), kTvWidthsKey, FormatHeaderWidths(m_widths).c_str());
  dbgwin::SetProfileModified(manager.Get());
}

void CTraceView::OnDestroy() {
  // Comes before the base class, while the header child still exists and its widths can be read.
  StoreWidths();
  CTextScrollView32::OnDestroy();
}

// Leaves out the header strip, so that invalidating the text after a scroll does not repaint the
// header.
void CTraceView::GetScrollClientRect(LPRECT rect) {
  GetClientRect(rect);
  rect->top += HeaderHeight();
}

// Hint 0 empties the view, 1 brings received records, 2 a new font or colours, 4 one column's
// width, 5 a new scroll range and 6 rebuilt rows. Except for hint 4 they end in the full
// Invalidate at the bottom, which the cases that switch redrawing off rely on, since switching it
// on again paints nothing by itself.
void CTraceView::OnUpdate(CView*, LPARAM lHint, CObject* pHint) {
  CTraceDoc* doc = TraceDocument();
  if (!doc || !m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  switch (lHint) {
    case 0:
      // -1 means no line, no record and no row kind.
      m_topLine = m_selLine = m_topRecord = m_topKind = -1;
      m_lineCount = 0;
      SetScrollRange();
      // Has to run before the items are deleted, so the widths come back with the next upload.
      RememberWidths();
      while (m_header.GetItemCount() > 0) m_header.DeleteItem(0);
      {
        HDITEM item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        item.pszText = const_cast<char*>("");
        item.cxy = kContentWidth;
        item.fmt = HDF_STRING | HDF_LEFT;
        m_header.InsertItem(0, &item);
      }
      m_header.SetWindowPos(nullptr, -GetScrollPosition().x, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      break;
    case 1: {
      const auto* r = dynamic_cast<const CTraceReceiveHint*>(pHint);
      SetRedraw(FALSE);
      // The fetched range is the whole range, so columns and row count are taken afresh. Otherwise
      // the rows are an addition to those already listed.
      if (r && r->fetchFrom == r->first && r->fetchTo == r->last) {
        RebuildHeader();
        m_lineCount = doc->GetRowCount();
        if (m_topLine == -1) {
          m_topLine = m_lineCount > 0 ? 0 : -1;
          m_selLine = -1;
          ReadTopRecord();
        }
        SetScrollRange();
        ScrollToPosition(0, std::max(0, m_topLine) * m_lineHeight);
        m_header.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      } else if (r) {
        m_lineCount += r->rows;
        if (r->fetchTo < r->last && m_topLine >= 0) {
          // Records came in front: the same lines stay on screen.
          m_topLine += r->rows;
          if (m_selLine != -1) m_selLine += r->rows;
          ReadTopRecord();
        }
        SetScrollRange();
        ScrollToPosition(GetScrollPosition().x, std::max(0, m_topLine) * m_lineHeight);
      }
      m_header.SetWindowPos(nullptr, -GetScrollPosition().x, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      // Comes last, because the jump needs the new row count and scroll range.
      if (CanJumpToTrigger()) JumpToTrigger();
      SetRedraw(TRUE);
      break;
    }
    case 2: {
      SetRedraw(FALSE);
      // The horizontal place is kept in characters, as the pixel width changes with the font:
      // position 80 at 8 pixels is character 10, which lies at 120 when characters are 12 wide.
      const int characters = GetScrollPosition().x / std::max(1, m_charWidth);
      MakeFontAndColors();
      SetScrollRange();
      ScrollToPosition(characters * m_charWidth, std::max(0, m_topLine) * m_lineHeight);
      doc->ClearColumnWidths();
      SetRedraw(TRUE);
      break;
    }
    case 4:
      if (const auto* w = dynamic_cast<const CHeaderWidthHint*>(pHint)) {
        HDITEM item{};
        item.mask = HDI_WIDTH;
        item.cxy = w->width;
        // The hint goes to the document's views, so the hidden headers of other panes keep the
        // same widths. Returning from this case leaves the background unerased, which keeps the
        // text steady while a divider is dragged.
        m_header.SetItem(w->item, &item);
        Invalidate(FALSE);
      }
      return;
    case 5:
      SetScrollRange();
      ScrollToPosition(GetScrollPosition().x, GetScrollPosition().y);
      break;
    case 6:
      SetRedraw(FALSE);
      m_lineCount = doc->GetRowCount();
      if (m_lineCount != 0 && m_topRecord >= 0) {
        m_topLine = std::max<LONG>(0, doc->RowOfRecord(m_topRecord, m_topKind));
        ReadTopRecord();
        m_selLine = -1;
      } else if (m_lineCount == 0) {
        m_topLine = m_selLine = m_topRecord = m_topKind = -1;
      }
      SetScrollRange();
      // When everything fits in the window, no top line other than 0 makes sense.
      if (m_lineCount > 0 && m_totalHeight <= client.Height()) {
        m_topLine = 0;
        ReadTopRecord();
        m_selLine = -1;
        ScrollToPosition(GetScrollPosition().x, 0);
      } else {
        ScrollToPosition(GetScrollPosition().x, std::max(0, m_topLine) * m_lineHeight);
      }
      SetRedraw(TRUE);
      m_header.SetWindowPos(nullptr, -GetScrollPosition().x, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      break;
    default:
      break;
  }
  Invalidate(TRUE);
}

// Splits the text at tabs and draws one cell per header column. For "12\tA0" and three columns the
// cells are "12", "A0" and an empty one. The font must already be selected and the background mode
// transparent, as OnDraw sees to, or fitting and overlays would not line up.
void CTraceView::DrawRecordLine(CDC* dc, const std::string& text, const CRect& row, int line, bool selected,
                                int columns, int dataColumn, int pcColumn) {
  CTraceDoc* doc = TraceDocument();
  std::size_t at = 0;
  int left = row.left;
  for (int c = 0; c < columns; ++c) {
    HDITEM item{};
    item.mask = HDI_WIDTH;
    m_header.GetItem(c, &item);
    const std::size_t tab = at <= text.size() ? text.find('\t', at) : std::string::npos;
    const std::string cell =
        at <= text.size() ? text.substr(at, tab == std::string::npos ? std::string::npos : tab - at) : std::string();
    // One past the end means the cells have run out. Stopping at the end itself would not do,
    // because a text ending in a tab still has an empty last cell there.
    at = tab == std::string::npos ? text.size() + 1 : tab + 1;
    const std::string fitted = FitCellText(dc, cell, item.cxy);
    LONG record = -1;
    // Selected lines skip both overlays, so the highlight colours stay whole.
    if (!selected && c == pcColumn && doc->GetRowInfo(line, &record) == 0 && GetSpConvExpectFlag(record)) {
      const COLORREF oldFore = dc->SetTextColor(m_fore[4]);
      dc->FillSolidRect(left, row.top, item.cxy, row.Height(), m_back[4]);
      TvDraw(dc, fitted, left, row.top, row.Height());
      dc->SetTextColor(oldFore);
    } else {
      TvDraw(dc, fitted, left, row.top, row.Height());
    }
    // Redraws the marked part of the data cell in its own colours. For "00 11 22" with offset 3
    // and text "11", the part is drawn over the cell at the width of three spaces.
    if (!selected && c == dataColumn && !cell.empty() && doc->GetRowInfo(line, &record) == 0) {
      SHORT offset = 0;
      BSTR marked = nullptr;
      if (Addin().trace && Addin().trace->GetStatusText(record, &offset, &marked) == S_OK && marked) {
        const std::string h = zo::AnsiFromBstr(marked);
        const std::size_t skip = static_cast<std::size_t>(std::max<SHORT>(0, offset));
        std::string s = std::string(skip, ' ') + h;
        while (s.size() <= cell.size()) s += ' ';
        // The padded text is longer than the cell and is cut to the same column, so the mark does
        // not run into the next one.
        std::string shown = FitCellText(dc, s, item.cxy);
        shown = shown.size() > skip ? shown.substr(skip, h.size()) : std::string();
        if (!shown.empty()) {
          const int x = left + TvWidth(dc, std::string(skip, ' '));
          const COLORREF oldFore = dc->SetTextColor(m_fore[3]);
          dc->FillSolidRect(x, row.top, TvWidth(dc, shown), row.Height(), m_back[3]);
          TvDraw(dc, shown, x, row.top, row.Height());
          dc->SetTextColor(oldFore);
        }
      }
      // The string is released here whether or not the call succeeded; SysFreeString accepts null.
      SysFreeString(marked);
    }
    left += item.cxy;
  }
  // Cells beyond the header's columns follow the last column.
  if (at < text.size()) TvDraw(dc, TvTrim(text.substr(at)), left, row.top, row.Height());
}

void CTraceView::OnDraw(CDC* pDC) {
  CTraceDoc* doc = TraceDocument();
  CRect client;
  GetClientRect(&client);
  const CPoint scroll = GetScrollPosition();
  // Only the horizontal scroll goes into the origin. Vertically the rows are placed in client
  // coordinates, counting from the first visible line.
  pDC->SetViewportOrg(-scroll.x, 0);
  pDC->FillSolidRect(scroll.x, 0, client.Width(), client.Height(), m_back[2]);
  if (!doc) return;
  if (m_lineCount == 0) {
    // An empty list says why: nothing is read until an upload.
    if (!m_font.GetSafeHandle()) return;
    const std::string note = zaddin::LoadAddinString(kTextAwaitingUpload);
    CFont* old = pDC->SelectObject(&m_font);
    pDC->SetBkMode(TRANSPARENT);
    const COLORREF fore = pDC->SetTextColor(m_fore[2]);
    pDC->TextOut(scroll.x + m_charWidth, HeaderHeight() + m_lineHeight / 2, note.c_str(),
                 static_cast<int>(note.size()));
    pDC->SetTextColor(fore);
    pDC->SelectObject(old);
    return;
  }
  const int first = scroll.y / std::max(1, m_lineHeight);
  const int page = client.Height();
  // A part of a line at the bottom counts as a row: 200 pixels at 16 give 12 + 1 = 13. If the list
  // ends sooner, the negative row kind breaks the loop.
  int rows = page / m_lineHeight + (page % m_lineHeight ? 1 : 0);
  if (page == 0) rows = m_lineCount;
  CFont* oldFont = pDC->SelectObject(&m_font);
  pDC->SetBkMode(TRANSPARENT);
  CRect row(0, HeaderHeight(), kContentWidth, HeaderHeight() + m_lineHeight);
  const int columns = m_header.GetItemCount();
  const int dataColumn = static_cast<int>(doc->GetDataColumn()), pcColumn = static_cast<int>(doc->GetPcColumn());
  for (int r = 0; r < rows; ++r, row.OffsetRect(0, m_lineHeight)) {
    const int j = first + r;
    std::string text;
    const int kind = doc->GetRowText(j, text);
    if (kind < 0) break;
    // The selection is matched by its row on screen, counted from m_topLine. If the scroll
    // position gives another first line, both members are set to match it: top 10, selected 13 and
    // first 12 become top 12 and selected 15.
    const bool selected = m_topLine + r == m_selLine;
    if (selected && m_selLine != j) {
      m_selLine = j;
      m_topLine = first;
    }
    const int pair = kind == 1 ? 0 : kind == 2 ? 1 : 2;
    const COLORREF fore = selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : m_fore[pair];
    const COLORREF back = selected ? ::GetSysColor(COLOR_HIGHLIGHT) : m_back[pair];
    const COLORREF oldFore = pDC->SetTextColor(fore);
    pDC->FillSolidRect(0, row.top, kContentWidth, m_lineHeight, back);
    // Source and disassembly lines ignore the columns and are drawn in one piece; only records are
    // split into cells.
    if (kind != 0)
      TvDraw(pDC, text, 0, row.top, m_lineHeight);
    else
      DrawRecordLine(pDC, text, row, j, selected, columns, dataColumn, pcColumn);
    pDC->SetTextColor(oldFore);
  }
  pDC->SelectObject(oldFont);
}

void CTraceView::OnSize(UINT nType, int cx, int cy) {
  SetRedraw(FALSE);
  CTextScrollView32::OnSize(nType, cx, cy);
  SetRedraw(TRUE);
  SetScrollRange();
  ScrollToPosition(GetScrollPosition().x, GetScrollPosition().y);
  Invalidate(TRUE);
}

void CTraceView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CTextScrollView32::OnHScroll(nSBCode, nPos, pScrollBar);
  m_header.SetWindowPos(nullptr, -GetScrollPosition().x, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Moves m_topLine in lines before the base class moves the position in pixels. When scrolling
// ends, the line is read back from the real position, which settles any difference between the
// two.
void CTraceView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  const int page = VisibleLines();
  switch (nSBCode) {
    case SB_LINEUP:
      --m_topLine;
      break;
    case SB_LINEDOWN:
      ++m_topLine;
      break;
    case SB_PAGEUP:
      m_topLine -= page;
      break;
    case SB_PAGEDOWN:
      m_topLine += page;
      break;
    case SB_THUMBTRACK:
      m_topLine = static_cast<int>(nPos) / std::max(1, m_lineHeight);
      break;
    default:
      break;
  }
  if (m_lineCount > 0) m_topLine = std::clamp(m_topLine, 0, m_lineCount - 1);
  CTextScrollView32::OnVScroll(nSBCode, nPos, pScrollBar);
  if (nSBCode == SB_ENDSCROLL) {
    m_topLine = GetScrollPosition().y / std::max(1, m_lineHeight);
    ReadTopRecord();
    m_header.SetWindowPos(nullptr, -GetScrollPosition().x, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CRect text;
    GetScrollClientRect(&text);
    InvalidateRect(&text, TRUE);
  }
}

BOOL CTraceView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  const BOOL scrolled = CTextScrollView32::OnScrollBy(sizeScroll, bDoScroll);
  // The wheel and the bar's keys: the top line follows the position.
  if (scrolled && bDoScroll) {
    m_topLine = GetScrollPosition().y / std::max(1, m_lineHeight);
    ReadTopRecord();
    m_header.SetWindowPos(nullptr, -GetScrollPosition().x, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  return scrolled;
}

void CTraceView::MakeVisible(int line) {
  if (line < 0) return;
  const std::int64_t y = static_cast<std::int64_t>(line) * m_lineHeight;
  const std::int64_t top = GetScrollPosition().y;
  const int visible = std::max(1, VisibleLines());
  const std::int64_t lastFull = top + static_cast<std::int64_t>(visible) * m_lineHeight;
  if (y < top || y >= lastFull) {
    const std::int64_t to = y < top ? y : y - static_cast<std::int64_t>(visible - 1) * m_lineHeight;
    SetRedraw(FALSE);
    ScrollToPosition(GetScrollPosition().x, static_cast<int>(std::max<std::int64_t>(0, to)));
    SetRedraw(TRUE);
    m_topLine = GetScrollPosition().y / std::max(1, m_lineHeight);
    ReadTopRecord();
  }
  CRect text;
  GetScrollClientRect(&text);
  InvalidateRect(&text, TRUE);
}

// A number outside the list clears the selection, so a click below the last line deselects.
void CTraceView::SelectLine(int line) {
  m_selLine = line >= 0 && line < m_lineCount ? line : -1;
  Invalidate(FALSE);
}

int CTraceView::LineAt(CPoint point) const {
  return (point.y - HeaderHeight()) / std::max(1, m_lineHeight) + std::max(0, m_topLine);
}

void CTraceView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_lineCount != 0) {
    // One line less than a page, so a line of the old page stays in sight.
    const int step = std::max(0, VisibleLines() - 1);
    const int from = std::max(0, m_selLine);
    switch (nChar) {
      case VK_PRIOR:
      case VK_NEXT:
        m_selLine = std::clamp(nChar == VK_PRIOR ? from - step : from + step, 0, m_lineCount - 1);
        MakeVisible(m_selLine);
        return;
      case VK_UP:
      case VK_DOWN:
        m_selLine = std::clamp(nChar == VK_UP ? from - 1 : from + 1, 0, m_lineCount - 1);
        MakeVisible(m_selLine);
        break;
      case VK_HOME:
      case VK_END:
        m_selLine = nChar == VK_HOME ? 0 : m_lineCount - 1;
        MakeVisible(m_selLine);
        return;
      default:
        break;
    }
  }
  CTextScrollView32::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CTraceView::OnLButtonDown(UINT nFlags, CPoint point) {
  SelectLine(LineAt(point));
  CTextScrollView32::OnLButtonDown(nFlags, point);
  // The line is selected before this test, so a drag offers the line under the pointer. DragDetect
  // waits until the mouse moves far enough or the button is released.
  if (m_selLine >= 0 && IsUsable() && (nFlags & MK_LBUTTON) && ::DragDetect(m_hWnd, point)) OfferLine(true);
}

void CTraceView::OnLButtonDblClk(UINT nFlags, CPoint point) {
  SelectLine(LineAt(point));
  if (CTraceDoc* doc = TraceDocument(); doc && doc->GetTraceAccess() && CanEnterEvent()) EnterEvent();
  CTextScrollView32::OnLButtonDblClk(nFlags, point);
}

BOOL CTraceView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* nm = reinterpret_cast<const NMHEADER*>(lParam);
  if (nm && nm->hdr.idFrom == kHeaderId) {
    *pResult = 0;
    CTraceDoc* doc = TraceDocument();
    if (!doc) return TRUE;
    CHeaderWidthHint hint;
    hint.item = nm->iItem;
    if ((nm->hdr.code == HDN_TRACK || nm->hdr.code == HDN_ENDTRACK) && nm->pitem) {
      hint.width = nm->pitem->cxy;
      // Sent with no sender, so this view gets the hint too and sets its own column in OnUpdate.
      doc->UpdateAllViews(nullptr, 4, &hint);
    } else if (nm->hdr.code == HDN_DIVIDERDBLCLICK && nm->iButton == 0) {
      CClientDC dc(this);
      // The column is measured through this DC, so it needs the list's font; the old one goes back
      // before the DC is released.
      CFont* old = dc.SelectObject(&m_font);
      hint.width = doc->GetColumnWidth(nm->iItem, &dc);
      dc.SelectObject(old);
      doc->UpdateAllViews(nullptr, 4, &hint);
    }
    return TRUE;
  }
  return CTextScrollView32::OnNotify(wParam, lParam, pResult);
}

void CTraceView::RunSettings() {
  CTracePropertySheet sheet(zaddin::LoadAddinString(11287).c_str());
  // Owns the pages, while the sheet gets bare pointers. The vector must last until DoModal
  // returns; when it grows, only the owners move and the pages keep their addresses.
  std::vector<std::unique_ptr<CPropertyPage>> pages;
  for (TracePage kind : TraceSettingsPages()) {
    switch (kind) {
      case TracePage::KavelMode:
        pages.push_back(std::make_unique<CTraceModePageOCDKavelC1>(this));
        break;
      case TracePage::Mode:
        pages.push_back(std::make_unique<CTraceModePage>());
        break;
      case TracePage::Whole:
        pages.push_back(std::make_unique<CTraceWholePage>(this));
        break;
      case TracePage::Filter:
        pages.push_back(std::make_unique<CTraceFilterPage>());
        break;
      case TracePage::PcPd:
        pages.push_back(std::make_unique<CTracePCPDPage>(this));
        break;
      case TracePage::VornPcPd:
        pages.push_back(std::make_unique<CTracePCPDVornPage>(this));
        break;
      case TracePage::AddressGroup:
        pages.push_back(std::make_unique<CTraceAddressGroup>());
        break;
    }
    sheet.AddPage(pages.back().get());
  }
  // Must be in place before DoModal, so that the dialog templates are looked up in the add-in's
  // module.
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  sheet.DoModal();
}

namespace {

// The inspection's view of a trace listing: one "traceline" item per line
// shown (index: the display line, text: its text, accel: "record", "source"
// or "disasm"), over the line's rectangle.
void TraceLineInspectItems(HWND hwnd, std::vector<zui::InspectItem>* items) {
  // Yields null for a window that is not a trace view, and such a window adds no items.
  auto* view = dynamic_cast<CTraceView*>(CWnd::FromHandlePermanent(hwnd));
  CTraceDoc* doc = view ? view->TraceDocument() : nullptr;
  if (!doc || view->m_lineCount == 0) return;
  CRect client;
  view->GetClientRect(&client);
  const int height = std::max(1, view->LineHeight());
  const int first = view->GetScrollPosition().y / height;
  // The last line counts even if only its upper part shows, as in OnDraw.
  for (int r = 0; view->HeaderHeight() + r * height < client.Height(); ++r) {
    std::string text;
    const int kind = doc->GetRowText(first + r, text);
    if (kind < 0) break;
    zui::InspectItem item;
    item.kind = "traceline";
    item.index = first + r;
    item.text = text;
    item.accel = kind == 1 ? "source" : kind == 2 ? "disasm" : "record";
    item.hot = first + r == view->m_selLine;
    CRect row(0, view->HeaderHeight() + r * height, client.Width(), view->HeaderHeight() + (r + 1) * height);
    // The rectangles are handed out in screen coordinates.
    view->ClientToScreen(&row);
    item.rect = row;
    items->push_back(std::move(item));
  }
}

// The value does not matter: initialising it registers the callback when the module loads, before
// any view exists.
const bool kTraceLinesInspected = (zui::AddInspectItems(&TraceLineInspectItems), true);

}  // namespace

}  // namespace histview
