// The document view's own members: panes of a splitter that follow each
// other, the first activation, and printing with a header and a footer.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/editview.h"
#include "engine/pagesetup.h"
#include "gdi/gdi.h"
#include "mfc/exception.h"
#include "mfc/print.h"
#include "mfc/splitter.h"
#include "view_util.h"
#include "win/clock.h"
#include "win/filesys.h"

namespace {

// No view of the process has been activated yet.
bool g_noViewActivated = true;

SECEditView* AsEditView(CWnd* wnd) {
  return wnd != nullptr && wnd->IsKindOf(RUNTIME_CLASS(SECEditView)) ? static_cast<SECEditView*>(wnd) : nullptr;
}

// The file's last write time, 0 when it cannot be read.
time_t FileWriteTime(const CString& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (path.IsEmpty() || !GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return 0;
  // FILETIME counts steps of 100 nanoseconds from 1601. Subtracting the ticks up to 1970 and
  // dividing by 10,000,000 gives Unix seconds, so 25,000,000 ticks past the epoch yield 2. Earlier
  // times yield 0, as an unreadable file does.
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  constexpr std::uint64_t kEpochTicks = 116444736000000000ULL;
  return ticks > kEpochTicks ? static_cast<time_t>((ticks - kEpochTicks) / 10000000ULL) : 0;
}

time_t Now() { return static_cast<time_t>(zw::Clock().unixMs() / 1000); }

// Rounds up: 100 characters at 40 per row need (100 + 39) / 40 = 3 rows. An empty line still takes
// one row.
int RowsFor(int length, int perRow) {
  if (perRow <= 0 || length <= perRow) return 1;
  return (length + perRow - 1) / perRow;
}

}  // namespace

// ---------------------------------------------------------------- panes

void SECEditView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  ResetView();
  CWnd* parent = GetParent();
  auto* splitter = dynamic_cast<CSplitterWnd*>(parent);
  // Only a dynamic splitter is remembered in m_pSplitter; in any other parent the pointer is not
  // set here, and the methods that follow other panes return early while it is null.
  if (splitter == nullptr || !(splitter->GetStyle() & SPLS_DYNAMIC_SPLIT)) return;
  m_pSplitter = splitter;
  int row = 0, col = 0;
  if (!splitter->IsChildPane(this, &row, &col)) return;
  m_nSplitterRow = row;
  m_nSplitterCol = col;
  if ((row == 0 && col == 0) || AsEditView(splitter->GetPane(0, 0)) == nullptr) return;
  // A pane in a lower row takes over both positions from the top pane of its column; a pane
  // further right in the first row takes only the vertical one. m_nTopLine counts from 1 and the
  // scroll bar from 0, hence the - 1.
  if (row > 0) {
    if (SECEditView* above = AsEditView(splitter->GetPane(0, col))) {
      m_nLeftCol = above->m_nLeftCol;
      SetScrollPosEx(SB_HORZ, m_nLeftCol, m_bRedraw);
      m_pTopLine = above->m_pTopLine;
      m_nTopLine = above->m_nTopLine;
      SetScrollPosEx(SB_VERT, m_nTopLine - 1, TRUE);
    }
  } else if (SECEditView* left = AsEditView(splitter->GetPane(row, 0))) {
    m_pTopLine = left->m_pTopLine;
    m_nTopLine = left->m_nTopLine;
    SetScrollPosEx(SB_VERT, m_nTopLine - 1, TRUE);
  }
}

void SECEditView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  // The flag is shared by all views of the process, so only the first activation scrolls to the
  // caret.
  if (g_noViewActivated && activate) {
    EnsureCaretVisible();
    g_noViewActivated = false;
  }
  CView::OnActivateView(activate, activated, deactivated);
}

void SECEditView::SetScrollPosEx(int bar, int pos, BOOL redraw) {
  SECEditCoreImpl::SetScrollPosEx(bar, pos, redraw);
  if (m_pSplitter == nullptr || m_bScrolling || !GetSafeHwnd()) return;
  // Only the active pane tells the others. A pane that scrolls because it follows another would
  // otherwise send the hint on in turn.
  if (m_pSplitter->GetActivePane() != this) return;
  // The other panes follow through the caret-moved hint.
  OnEditUpdate(this, kSecHintCaretMoved, nullptr);
}

CScrollBar* SECEditView::GetScrollBarCtrl(int bar) const {
  CWnd* parent = GetSafeHwnd() ? GetParent() : nullptr;
  auto* splitter = dynamic_cast<CSplitterWnd*>(parent);
  if (splitter == nullptr || !(splitter->GetStyle() & SPLS_DYNAMIC_SPLIT)) return CView::GetScrollBarCtrl(bar);
  // In a dynamic split the scroll bars belong to the splitter, so it is asked for the bar of this
  // pane.
  return splitter->GetPaneScrollBar(const_cast<SECEditView*>(this), bar);
}

// Returns the pane only if it is another edit view in the same splitter. For this view itself it
// gives null, so the sender of a hint does not follow itself.
SECEditView* SECEditView::SplitterPeer(CWnd* pane) const {
  SECEditView* view = AsEditView(pane);
  if (view == nullptr || view == this || m_pSplitter == nullptr) return nullptr;
  int row = 0, col = 0;
  return m_pSplitter->IsChildPane(view, &row, &col) ? view : nullptr;
}

void SECEditView::FollowPane(SECEditView* sender) {
  int myRow = 0, myCol = 0, row = 0, col = 0;
  if (!m_pSplitter->IsChildPane(this, &myRow, &myCol) || !m_pSplitter->IsChildPane(sender, &row, &col)) return;
  bool moved = false;
  // Panes in one column share the horizontal position, and panes in one row the vertical one. If
  // the sender is at row 1, column 0 and this pane at row 1, column 1, only the top line is taken
  // over.
  if (col == myCol && sender->m_nLeftCol != m_nLeftCol) {
    m_nLeftCol = sender->m_nLeftCol;
    // Calls the base version directly, past this class's override, so following sends no new hint.
    SECEditCoreImpl::SetScrollPosEx(SB_HORZ, m_nLeftCol, m_bRedraw);
    moved = true;
  }
  if (row == myRow && sender->m_nTopLine != m_nTopLine) {
    m_pTopLine = sender->m_pTopLine;
    m_nTopLine = sender->m_nTopLine;
    SECEditCoreImpl::SetScrollPosEx(SB_VERT, m_nTopLine - 1, TRUE);
    moved = true;
  }
  if (moved) {
    Invalidate(TRUE);
    UpdateCaretPos();
  }
}

void SECEditView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
  if (hint == kSecHintCaretMoved) {
    if (m_pSplitter == nullptr) return;
    // The hint may come without a sender; the active pane is then taken as the one that moved. The
    // hint ends here and does not reach OnEditUpdate.
    CWnd* from = sender != nullptr ? static_cast<CWnd*>(sender) : m_pSplitter->GetActivePane();
    if (SECEditView* peer = SplitterPeer(from)) FollowPane(peer);
    return;
  }
  SECEditCoreImpl::OnEditUpdate(sender, hint, hintObject);
  if (m_bCaretCreated && GetSafeHwnd() && ::GetFocus() == GetSafeHwnd()) {
    CreateSolidCaret(2, m_nLineHeight);
    ShowCaret();
    UpdateCaretPos();
  }
}

// ------------------------------------------------------------- printing

BOOL SECEditView::OnPreparePrinting(CPrintInfo* info) {
  // The flags must be set before DoPreparePrinting shows the dialog: clearing PD_NOSELECTION
  // enables the selection choice, and PD_SELECTION preselects it. The user's choice can be read
  // only afterwards.
  if (m_bOfferSelectionPrint && m_pSelStartLine != nullptr && m_pSelEndLine != nullptr) {
    info->m_pPD->m_pd.Flags &= ~static_cast<DWORD>(PD_NOSELECTION);
    info->m_pPD->m_pd.Flags |= PD_SELECTION;
  }
  const BOOL ok = DoPreparePrinting(info);
  m_bPrintSelection = info->m_pPD->PrintSelection();
  return ok;
}

void SECEditView::PrintRange(EditLine** first, EditLine** last) {
  SECEdit* edit = GetEdit();
  *first = *last = nullptr;
  if (edit == nullptr) return;
  if (m_bPrintSelection && m_pSelStartLine != nullptr && m_pSelEndLine != nullptr) {
    *first = m_pSelStartLine;
    *last = m_pSelEndLine;
    // A selection that ends at column 0 leaves its end line out.
    if (m_nSelEndCol == 0 && *last != *first && (*last)->m_pPrev != nullptr) *last = (*last)->m_pPrev;
    return;
  }
  *first = edit->GetFirstLine(edit->m_pFirstLine);
  EditLine* line = *first;
  while (line != nullptr && line->m_pNext != nullptr) line = line->m_pNext;
  *last = line;
}

// One character narrower than the page, for paging and printing alike, so
// that the page table and the printed pages agree.
int SECEditView::PrintCharsPerRow(CDC* dc, const TEXTMETRICA& tm) const {
  // An average width of 60 on a page 4800 wide gives 4800 / 60 - 1 = 79 characters. The lower
  // bounds of 1 prevent a division by zero here and in the callers.
  const int average = std::max<LONG>(1, tm.tmAveCharWidth);
  return std::max(1, dc->GetDeviceCaps(HORZRES) / average - 1);
}

std::string SECEditView::PrintedText(EditLine* line) {
  SECEdit* edit = GetEdit();
  if (line == nullptr || line->m_pText == nullptr || line->m_length <= 0) return std::string();
  const int visible = edit->VisibleLength(line);
  const int tab = std::max(1, static_cast<int>(edit->m_tabSize));
  // Sized for the worst case, in which every character is a tab: 10 characters with tabs of 4 need
  // 40 bytes and one more.
  std::vector<char> out(static_cast<size_t>(visible) * static_cast<size_t>(tab) + 1);
  const int n = ExpandTabsForDisplay(line->m_pText, out.data(), visible, tab, 0);
  return std::string(out.data(), static_cast<size_t>(std::max(0, n)));
}

void SECEditView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || dc == nullptr) return;
  m_pageSetupDlg->LoadPageSetup();
  CDocument* doc = GetDocument();
  const CString path = doc != nullptr ? doc->GetPathName() : CString();
  const bool real = path.Find('.') >= 0;
  const time_t fileTime = FileWriteTime(path);
  // Both times are fixed once for the job, so all pages show the same. The file's time is used
  // only if the setting is 0 and the path contains a dot.
  m_headerTimeValue = m_pageSetupDlg->m_headerTime == 0 && real ? fileTime : Now();
  m_footerTimeValue = m_pageSetupDlg->m_footerTime == 0 && real ? fileTime : Now();

  if (m_hPrinterFont == nullptr) {
    // The screen font scaled to the printer's resolution.
    LOGFONTA lf{};
    if (m_font.GetSafeHandle() == nullptr || ::GetObjectA(m_font.GetSafeHandle(), sizeof lf, &lf) == 0) return;
    CDC* screen = GetDC();
    const int screenY = screen != nullptr ? screen->GetDeviceCaps(LOGPIXELSY) : 96;
    const int screenX = screen != nullptr ? screen->GetDeviceCaps(LOGPIXELSX) : 96;
    if (screen != nullptr) ReleaseDC(screen);
    // Keeps the physical size: a height of -16 at 96 dots per inch becomes -100 on a printer with
    // 600.
    lf.lfHeight = MulDiv(lf.lfHeight, dc->GetDeviceCaps(LOGPIXELSY), screenY);
    lf.lfWidth = MulDiv(lf.lfWidth, dc->GetDeviceCaps(LOGPIXELSX), screenX);
    const HFONT font = ::CreateFontIndirectA(&lf);
    if (font == nullptr) return;
    // The second handle marks the font as created here; OnEndPrinting deletes only a font for
    // which both handles agree.
    m_hPrinterFont = m_hPrinterFontOwned = font;
  }

  const HGDIOBJ previous = ::SelectObject(dc->GetSafeHdc(), m_hPrinterFont);
  TEXTMETRICA tm{};
  ::GetTextMetricsA(dc->GetSafeHdc(), &tm);
  const int h = std::max<LONG>(1, tm.tmHeight + tm.tmExternalLeading);
  m_nPrintLineHeight = h;
  const int perRow = PrintCharsPerRow(dc, tm);
  int usable = dc->GetDeviceCaps(VERTRES);
  CString header, footer;
  m_pageSetupDlg->FormatHeader(header, m_headerTimeValue, path, 1);
  m_pageSetupDlg->FormatFooter(footer, m_footerTimeValue, path, 1);
  // Header and footer each cost one line and two gaps of a quarter line, as in OnPrint. On a page
  // 6600 high with h = 100, both together leave 6300, which is 63 lines. The texts are formatted
  // for page 1 only to see whether they are empty.
  if (!header.IsEmpty()) usable -= h + 2 * (h / 4);
  if (!footer.IsEmpty()) usable -= h + 2 * (h / 4);
  // At least 1, since with 0 the loop that splits tall lines would never end.
  m_nLinesPerPage = std::max(1, usable / h);

  EditLine* first = nullptr;
  EditLine* last = nullptr;
  PrintRange(&first, &last);
  m_pageStarts.RemoveAll();
  m_pageStartRows.RemoveAll();
  int pages = 0;
  // A page start is a line number and the rows of that line already printed. The two arrays must
  // stay parallel, as OnPrint reads both with one index.
  auto startPage = [&](EditLine* line, int skip) {
    m_pageStarts.SetAtGrow(pages, static_cast<DWORD>(line->m_lineNumber));
    m_pageStartRows.SetAtGrow(pages, static_cast<DWORD>(skip));
    ++pages;
  };
  // Only an estimate to save regrowth; SetAtGrow extends the arrays when wrapped lines need more
  // pages. The true count is in pages, not in the size of the arrays.
  m_pageStarts.SetSize(edit->m_lineCount / m_nLinesPerPage + 8);
  m_pageStartRows.SetSize(m_pageStarts.GetSize());
  if (first != nullptr) {
    startPage(first, 0);
    int rows = 0;
    for (EditLine* line = first; line != nullptr;) {
      const bool lastOfRange = line == last;
      int need = RowsFor(static_cast<int>(PrintedText(line).size()), perRow);
      // With 63 rows per page and 60 used, a line of 5 rows moves to the next page whole. On an
      // empty page it stays, however tall it is, so no blank page arises.
      if (rows + need > m_nLinesPerPage && rows > 0) {
        // It does not fit: it starts the next page.
        startPage(line, 0);
        rows = 0;
      }
      // A line taller than a page runs over as many pages as it needs.
      int skip = 0;
      // A line of 150 rows on pages of 63 adds page starts at rows 63 and 126 and leaves 24 rows
      // on the last of them.
      while (need > m_nLinesPerPage) {
        need -= m_nLinesPerPage;
        skip += m_nLinesPerPage;
        startPage(line, skip);
      }
      rows += need;
      // Leaves before the full-page test, so a range that exactly fills its last page adds no
      // empty one.
      if (lastOfRange) break;
      line = line->m_pNext;
      if (rows >= m_nLinesPerPage && line != nullptr) {
        startPage(line, 0);
        rows = 0;
      }
    }
  }
  info->SetMaxPage(static_cast<UINT>(pages));
  ::SelectObject(dc->GetSafeHdc(), previous);
}

void SECEditView::OnPrint(CDC* dc, CPrintInfo* info) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || dc == nullptr || m_hPrinterFont == nullptr) return;
  const INT_PTR page = static_cast<INT_PTR>(info->m_nCurPage);
  // The page must lie in the table OnBeginPrinting built. Both limits are tested, because the
  // arrays may hold more entries than there are pages.
  if (page < 1 || page > static_cast<INT_PTR>(info->GetMaxPage()) || page > m_pageStarts.GetSize())
    AfxThrowInvalidArgException();
  const int firstNumber = static_cast<int>(m_pageStarts[page - 1]);
  int skip = page - 1 < m_pageStartRows.GetSize() ? static_cast<int>(m_pageStartRows[page - 1]) : 0;

  CDocument* doc = GetDocument();
  CString name = doc != nullptr ? doc->GetPathName() : CString();
  if (name.IsEmpty() && doc != nullptr) name = doc->GetTitle();
  CString header, footer;
  m_pageSetupDlg->FormatHeader(header, m_headerTimeValue, name, static_cast<int>(page));
  m_pageSetupDlg->FormatFooter(footer, m_footerTimeValue, name, static_cast<int>(page));

  const HDC hdc = dc->GetSafeHdc();
  const HGDIOBJ previous = ::SelectObject(hdc, m_hPrinterFont);
  ::SetBkMode(hdc, TRANSPARENT);
  // A reference, so moving the top below the header also changes the caller's drawing rectangle.
  CRect& rc = info->m_rectDraw;
  TEXTMETRICA tm{};
  ::GetTextMetricsA(hdc, &tm);
  const int h = m_nPrintLineHeight > 0 ? m_nPrintLineHeight : std::max<LONG>(1, tm.tmHeight);

  if (!header.IsEmpty()) {
    ::TextOutA(hdc, rc.left, rc.top, header, header.GetLength());
    const int rule = rc.top + h + h / 4;
    ::MoveToEx(hdc, rc.left, rule, nullptr);
    ::LineTo(hdc, rc.right, rule);
    rc.top = rule + h / 4;
  }
  int bottom = rc.bottom;
  if (!footer.IsEmpty()) bottom -= h + 2 * (h / 4);

  // In print preview the output DC is the screen while the attribute DC describes the printer;
  // asking the latter makes rows break where paging counted them.
  const int perRow =
      PrintCharsPerRow(dc->m_hAttribDC && dc->m_hAttribDC != hdc ? CDC::FromHandle(dc->m_hAttribDC) : dc, tm);
  EditLine* first = nullptr;
  EditLine* last = nullptr;
  PrintRange(&first, &last);
  EditLine* line = edit->GetLine(firstNumber);
  // The page ends where the next one starts.
  const bool hasNext = page < static_cast<INT_PTR>(info->GetMaxPage()) && page < m_pageStarts.GetSize();
  // The value -1 on the last page matches no line number, so that page ends by its row count or at
  // the end of the range.
  const LONG nextLine = hasNext ? static_cast<LONG>(m_pageStarts[page]) : -1;
  const int nextSkip = hasNext && page < m_pageStartRows.GetSize() ? static_cast<int>(m_pageStartRows[page]) : 0;
  int y = rc.top;
  int rows = 0;
  const bool selectionOnly = m_bPrintSelection && m_pSelEndLine != nullptr;
  while (line != nullptr && rows < m_nLinesPerPage) {
    // The line that opens the next page is left to it. If that page starts inside the line
    // instead, nextSkip is above 0 and the line is printed here up to that row.
    if (rows > 0 && line->m_lineNumber == nextLine && nextSkip == 0) break;
    if (selectionOnly && line == m_pSelEndLine && m_nSelEndCol == 0 && line != m_pSelStartLine) {
      info->m_bContinuePrinting = FALSE;
      break;
    }
    const std::string text = PrintedText(line);
    const int need = RowsFor(static_cast<int>(text.size()), perRow);
    const int stopRow = line->m_lineNumber == nextLine && nextSkip > 0 ? nextSkip : need;
    for (int r = skip; r < std::min(need, stopRow) && rows < m_nLinesPerPage; ++r, ++rows, y += h) {
      // Row 2 at 79 characters per row starts at character 158. An empty line draws nothing, but
      // the loop still moves y down by one row.
      const size_t from = static_cast<size_t>(r) * static_cast<size_t>(perRow);
      if (from < text.size()) {
        const std::string piece = text.substr(from, static_cast<size_t>(perRow));
        ::TextOutA(hdc, rc.left, y, piece.c_str(), static_cast<int>(piece.size()));
      }
    }
    // Only the first line of a page can be a continued one; each later line starts at its row 0.
    skip = 0;
    if (stopRow < need) break;
    if (line == last) {
      if (selectionOnly) info->m_bContinuePrinting = FALSE;
      break;
    }
    line = line->m_pNext;
  }

  if (!footer.IsEmpty()) {
    // With h = 100 and a page bottom of 6600, bottom is 6450: the rule lies at 6475 and the text
    // runs from 6500 to 6600, inside the space reserved for it.
    const int fy = bottom + h / 2;
    ::MoveToEx(hdc, rc.left, fy - h / 4, nullptr);
    ::LineTo(hdc, rc.right, fy - h / 4);
    ::TextOutA(hdc, rc.left, fy, footer, footer.GetLength());
  }
  ::SelectObject(hdc, previous);
}

void SECEditView::OnEndPrinting(CDC*, CPrintInfo*) {
  // A printer font that was not created here is left alone. Clearing both handles makes the next
  // job scale a new font to its own printer.
  if (m_hPrinterFontOwned != nullptr && m_hPrinterFontOwned == m_hPrinterFont) {
    ::DeleteObject(m_hPrinterFont);
    m_hPrinterFont = nullptr;
    m_hPrinterFontOwned = nullptr;
  }
}
