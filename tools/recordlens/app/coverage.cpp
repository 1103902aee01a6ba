// The source coverage view: frame, tree, switching pane, statement list
// and function table.
#include <cstdio>

#include "mfc/commdlg.h"
#include "mfc/waitcursor.h"
#include "rlcoverage.h"
#include "rlprofile.h"
#include "win/syscolor.h"

namespace recordlens {

// The scan starts one step beyond from, so the row at from is never the answer, and it stops at
// either end without wrapping. direction is also the stride and must not be 0, or the loop would
// stay on one row. With counts 0, 3, 0, from 0 and direction 1, row 1 is passed over and row 2 is
// returned; from -1 with direction 1 begins at row 0. A negative count does not match.
int FindNeverExecuted(int rows, int from, int direction, const std::function<int(int row)>& countOf) {
  for (int r = from + direction; r >= 0 && r < rows; r += direction)
    if (countOf(r) == 0) return r;
  return -1;
}

namespace {

// The view id picks its message by position: 153 gives index 3, message 1047. Ids outside 150 to
// 156 are dropped silently, so the table and this range must change together.
void CoverageOpenView(UINT id, const ViewOpenRequest& request) {
  static const UINT kMessages[] = {1044, 1045, 1046, 1047, 1048, 1049, 1050};
  if (id < 150 || id > 156) return;
  CRecordLensApp& app = App();
  // The message carries the address of the app's copy and not of the caller's local request, so
  // the pointer outlives this call; the next request overwrites it.
  app.request = request;
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(kMessages[id - 150], reinterpret_cast<WPARAM>(&app.request), 0);
}

}  // namespace

// Mode 1 goes with time and mode 2, in RlOpenViewNamed, goes with name; each opener fills just the
// field that its mode uses.
void RlOpenViewAt(UINT id, DWORD time) {
  ViewOpenRequest r;
  r.mode = 1;
  r.time = time;
  CoverageOpenView(id, r);
}

void RlOpenViewNamed(UINT id, const std::string& name) {
  ViewOpenRequest r;
  r.mode = 2;
  r.name = name;
  CoverageOpenView(id, r);
}

// A coverage table that already has rows counts as built, so the slow build is skipped on later
// calls. The result is false only when a build was needed and did not succeed.
bool RlEnsureCoverage(CWnd* owner) {
  CDBServer& db = App().db;
  if (db.getCoverageRowCount() > 0) return true;
  CWaitCursor wait;
  CProgressDlg progress(32851);
  const bool shown = progress.Create(owner) != FALSE;
  // The dialog is a convenience: if its window cannot be made, the build still runs, with a null
  // progress pointer.
  const bool built = db.buildCoverage(shown ? &progress : nullptr);
  if (shown) progress.DestroyWindow();
  return built;
}

// ------------------------------------------------------------ statement list

IMPLEMENT_DYNCREATE(CIECodeView, CComListView)

BEGIN_MESSAGE_MAP(CIECodeView, CComListView)
ON_MESSAGE(kMsgPreviousNeverExecuted, OnPrevious)
ON_MESSAGE(kMsgNextNeverExecuted, OnNext)
ON_COMMAND(32826, OnSaveStatements)
END_MESSAGE_MAP()

CIECodeView::CIECodeView() : CComListView(kViewSourceCoverage, 185, StaticColumns()) {}

// The constructor hands this table to the base class before the object itself exists, so it has to
// come from a static function. The local static is built on the first call and shared by every
// instance.
const ColumnTable& CIECodeView::StaticColumns() {
  static const ColumnTable table{{MakeColumn(0, 20, 0, 0, ""), MakeColumn(1, 70, 0, 0, "Count"),
                                  MakeColumn(2, 80, 0, 0, "Line"), MakeColumn(3, 600, 0, 0, "Statement")}};
  return table;
}

// Null when there is no document or when the document holds no statement list, as after Choose
// picks an item with value 1.
const ItemList* CIECodeView::DocumentRows() const { return doc() ? doc()->statementRows.get() : nullptr; }

bool CIECodeView::RebuildRows() {
  CComListView::RebuildRows();
  return true;
}

std::string CIECodeView::CellText(int row, int column) {
  const int line = LineOfRow(row);
  if (line < 0) return std::string();
  switch (ColumnKind(column)) {
    case 1: {
      // A negative count leaves the cell blank, while 0 is printed as "0", so a line without a
      // count can be told from one that never ran.
      const int count = db().getLineExecCount(line);
      return count < 0 ? std::string() : std::to_string(static_cast<unsigned>(count));
    }
    case 2:
      return std::to_string(static_cast<unsigned>(db().getLineNumber(line)));
    case 3:
      return db().getLineText(line);
    default:
      return std::string();
  }
}

// Only a count of exactly 0 turns the row red; rows with a negative count, or with no line, keep
// the ordinary window colours.
void CIECodeView::RowColours(int row, bool, COLORREF& back, COLORREF& fore) {
  const int line = LineOfRow(row);
  if (line >= 0 && db().getLineExecCount(line) == 0) {
    back = RGB(255, 0, 0);
    fore = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  } else {
    back = ::GetSysColor(COLOR_WINDOW);
    fore = ::GetSysColor(COLOR_WINDOWTEXT);
  }
}

// The base class paints the row first, because the marker is copied on top of it at the left edge,
// over the column that has no text. The bitmap is loaded at the first focused row and kept for
// later ones.
void CIECodeView::DrawItem(LPDRAWITEMSTRUCT item) {
  CComListView::DrawItem(item);
  if (!(item->itemState & ODS_FOCUS)) return;
  if (!marker.GetSafeHandle() && !marker.LoadBitmap(203)) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  CDC memory;
  if (!memory.CreateCompatibleDC(dc)) return;
  CBitmap* old = memory.SelectObject(&marker);
  dc->BitBlt(item->rcItem.left + 1, item->rcItem.top + 1, 15, 11, &memory, 0, 0, SRCCOPY);
  // The old bitmap goes back before the memory DC is destroyed, since a bitmap can be selected
  // into only one DC at a time and marker is used again at the next paint.
  memory.SelectObject(old);
}

// A non-null sender is accepted only if it is this frame's own tree announcing new statement rows.
// Updates without a sender rebuild the list, except for time and range hints.
void CIECodeView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  auto* frame = dynamic_cast<CIECodeFrame*>(GetParentFrame());
  if (pSender) {
    if (!frame || pSender != frame->tree() || lHint != kHintStatementRows) return;
    // The hint object is a local of CIECodeTreeView::Choose, so its names are copied here;
    // ExportStatements needs them later for the file head.
    if (auto* names = dynamic_cast<CCoverageHint*>(pHint)) {
      sourceName = names->source;
      functionName = names->function;
    }
    BindTables();
    CComListView::RebuildRows();
    Refresh();
    return;
  }
  if (lHint == kHintTime || lHint == kHintRange) return;
  BindTables();
  CComListView::RebuildRows();
  Refresh();
}

// The search runs from the current row and does not wrap, so at the last match in a direction the
// selection simply stays where it is.
void CIECodeView::StepNeverExecuted(int direction) {
  const int found = FindNeverExecuted(RowCount(), currentIndex, direction,
                                      [this](int r) { return db().getLineExecCount(LineOfRow(r)); });
  if (found >= 0) SelectRow(found, 0, true);
}

LRESULT CIECodeView::OnPrevious(WPARAM, LPARAM) {
  StepNeverExecuted(-1);
  return 0;
}

LRESULT CIECodeView::OnNext(WPARAM, LPARAM) {
  StepNeverExecuted(1);
  return 0;
}

// Rows are written in the order shown, with the same blank for a negative count as in CellText.
// The source and function in the head are those of the last hint from the tree.
bool CIECodeView::ExportStatements(const std::string& path) {
  std::string head = CsvHead(App().docPath, db().objectFilePath(), Caption());
  head.pop_back();  // one line break after "View," only
  head += "Source," + CsvCell(sourceName) + "\nFunction," + CsvCell(functionName) + "\n\nCount,Line,Statement";
  std::string out = head + "\n";
  for (int r = 0; r < RowCount(); ++r) {
    const int line = LineOfRow(r);
    const int count = db().getLineExecCount(line);
    out += (count < 0 ? std::string() : std::to_string(count)) + "," + std::to_string(db().getLineNumber(line)) + "," +
           CsvQuoted(CutAtLineEnd(db().getLineText(line))) + "\n";
  }
  return RlWriteExport(path, out);
}

void CIECodeView::OnSaveStatements() {
  if (std::optional<std::string> path = RlChooseCsvPath(this)) ExportStatements(*path);
}

// ------------------------------------------------------------ function table

IMPLEMENT_DYNCREATE(CIECodeList, CComListView)

CIECodeList::CIECodeList() : CComListView(kViewFunctionCoverage, 185, StaticColumns()) {}

const ColumnTable& CIECodeList::StaticColumns() {
  static const ColumnTable table{{MakeColumn(0, 100, 0, 0, "Source"), MakeColumn(1, 100, 0, 0, "Function"),
                                  MakeColumn(2, 80, 0, 0, "Line"), MakeColumn(3, 80, 0, 0, "Exec"),
                                  MakeColumn(4, 80, 0, 0, "Ratio(%)")}};
  return table;
}

const ItemList* CIECodeList::DocumentRows() const { return doc() ? doc()->coverageTableRows.get() : nullptr; }

bool CIECodeList::RebuildRows() {
  CComListView::RebuildRows();
  return true;
}

std::string CIECodeList::CellText(int row, int column) {
  const int entry = RecordOfRow(row);
  if (entry < 0) return std::string();
  // The last coverage row is the total: with 5 rows, entry 4 shows "Total" in place of a file
  // name.
  const bool total = entry == db().getCoverageRowCount() - 1;
  switch (ColumnKind(column)) {
    case 0:
      return total ? "Total" : db().getRowFile(entry);
    case 1: {
      const std::string name = db().getRowFunction(entry);
      return name.empty() ? "-" : name;
    }
    case 2:
      return std::to_string(db().getRowStatementCount(entry));
    case 3:
      return std::to_string(db().getRowExecutedCount(entry));
    case 4: {
      char text[32];
      std::snprintf(text, sizeof text, "%.2f", static_cast<double>(db().getRowCoverage(entry)));
      return text;
    }
    default:
      return std::string();
  }
}

// This is the counterpart of the statement list's OnUpdate, but it listens for kHintCoverageTable,
// so one choice in the tree rebuilds one list and not both.
void CIECodeList::OnUpdate(CView* pSender, LPARAM lHint, CObject*) {
  auto* frame = dynamic_cast<CIECodeFrame*>(GetParentFrame());
  if (pSender && (!frame || pSender != frame->tree() || lHint != kHintCoverageTable)) return;
  if (!pSender && (lHint == kHintTime || lHint == kHintRange)) return;
  BindTables();
  CComListView::RebuildRows();
  Refresh();
}

// ------------------------------------------------------------ switching pane

IMPLEMENT_DYNCREATE(CIECodeViewChg, CView)

BEGIN_MESSAGE_MAP(CIECodeViewChg, CView)
ON_WM_CREATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

CIECodeViewChg::CIECodeViewChg() = default;

// Both lists are created up front and live as long as the pane; SetMode only decides which is
// visible. Returning -1 makes the window creation fail.
int CIECodeViewChg::OnCreate(LPCREATESTRUCT lpcs) {
  if (CView::OnCreate(lpcs) == -1) return -1;
  CCreateContext context;
  context.m_pCurrentDoc = GetDocument();
  context.m_pCurrentFrame = GetParentFrame();
  if (!splitter.CreateStatic(this, 1, 2) ||
      !splitter.CreateView(0, 0, RUNTIME_CLASS(CIECodeView), CSize(325, 100), &context) ||
      !splitter.CreateView(0, 1, RUNTIME_CLASS(CIECodeList), CSize(100, 100), &context))
    return -1;
  return 0;
}

CIECodeView* CIECodeViewChg::statements() const { return dynamic_cast<CIECodeView*>(splitter.GetPane(0, 0)); }
CIECodeList* CIECodeViewChg::table() const { return dynamic_cast<CIECodeList*>(splitter.GetPane(0, 1)); }

void CIECodeViewChg::SetMode(int m) {
  mode = m;
  Arrange();
}

void CIECodeViewChg::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  Arrange();
}

// Shows one splitter pane over the whole client area and hides the other: mode 1 gives the
// statements, every other value the table.
void CIECodeViewChg::Arrange() {
  // WM_SIZE can arrive before OnCreate has made the splitter.
  if (!splitter.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // The splitter lays its two panes out side by side when it is resized, so this must come before
  // the chosen pane is stretched below.
  splitter.MoveWindow(0, 0, client.Width(), client.Height(), TRUE);
  CWnd* shown = mode == 1 ? static_cast<CWnd*>(statements()) : table();
  CWnd* hidden = mode == 1 ? static_cast<CWnd*>(table()) : statements();
  const int border = ::GetSystemMetrics(SM_CXBORDER);
  if (hidden) {
    hidden->ShowWindow(SW_HIDE);
    // Hiding alone would leave the pane enabled; disabling it keeps keyboard input away from a
    // list that cannot be seen.
    hidden->EnableWindow(FALSE);
  }
  if (shown) {
    shown->EnableWindow(TRUE);
    shown->ShowWindow(SW_SHOW);
    // The pane is placed one border width outside the client area on each side, so its own frame
    // is clipped. With a border of 1 and a client width of 400 it sits at -1 and is 402 wide.
    shown->MoveWindow(-border, -border, client.Width() + 2 * border, client.Height() + 2 * border, TRUE);
  }
}

// ------------------------------------------------------------ tree

IMPLEMENT_DYNCREATE(CIECodeTreeView, CLogTreeView)

BEGIN_MESSAGE_MAP(CIECodeTreeView, CLogTreeView)
ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
END_MESSAGE_MAP()

CIECodeTreeView::CIECodeTreeView() = default;

void CIECodeTreeView::Revise() { Choose(GetTreeCtrl().GetSelectedItem()); }

void CIECodeTreeView::Build() {
  // Choose works with modes 1 and 2 only, so 0 makes the next choice call SetMode whatever was
  // shown before.
  modeSet = 0;
  RlBuildSourceTree(GetTreeCtrl());
}

void CIECodeTreeView::OnSelChanged(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  Choose(GetTreeCtrl().GetSelectedItem());
}

// Turns a tree item into document lists. The item data decides: for 0 and 1 the text is the
// source, for 2 it is the function and the parent's text is the source, and -1 asks for the
// function table. A null item changes nothing.
void CIECodeTreeView::Choose(HTREEITEM item) {
  if (!item) return;
  CTreeCtrl& tree = GetTreeCtrl();
  const int value = static_cast<int>(static_cast<INT_PTR>(tree.GetItemData(item)));
  CCoverageHint names;
  int mode = 1;
  if (value == 0 || value == 1) {
    names.source = static_cast<const char*>(tree.GetItemText(item));
  } else if (value == 2) {
    names.source = static_cast<const char*>(tree.GetItemText(tree.GetParentItem(item)));
    names.function = static_cast<const char*>(tree.GetItemText(item));
  } else {
    mode = 2;
  }
  auto* frame = dynamic_cast<CIECodeFrame*>(GetParentFrame());
  if (frame && frame->pane() && mode != modeSet) {
    frame->pane()->SetMode(mode);
    modeSet = mode;
  }
  CComDoc* document = App().document;
  if (!document) return;
  CWaitCursor wait;
  CDBServer& db = App().db;
  RlEnsureCoverage(this);
  // Both lists are dropped first, so the document never holds a list from an earlier choice next
  // to the new one.
  document->statementRows.reset();
  document->coverageTableRows.reset();
  if (value == -1) {
    document->coverageTableRows = db.makeList(kViewFunctionCoverage, nullptr, nullptr);
    document->UpdateAllViews(this, kHintCoverageTable, nullptr);
    return;
  }
  // Value 1 leaves the statement list null, yet the update still goes out, so the view empties and
  // takes over the new names.
  if (value != 1)
    document->statementRows = db.makeList(kViewSourceCoverage, names.source.c_str(), names.function.c_str());
  // UpdateAllViews calls the views before it returns, so passing the address of a local is enough.
  // Passing this as sender is what lets both lists recognise their own tree.
  document->UpdateAllViews(this, kHintStatementRows, &names);
}

// ------------------------------------------------------------ frame

IMPLEMENT_DYNCREATE(CIECodeFrame, CComListFrame)

CIECodeFrame::CIECodeFrame() = default;

BOOL CIECodeFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  bar.Create(this, 119, WS_VISIBLE | CBRS_TOP, 120);
  return SplitClient(splitter, RUNTIME_CLASS(CIECodeTreeView), 150, RUNTIME_CLASS(CIECodeViewChg), 100, pContext, 0);
}

CIECodeTreeView* CIECodeFrame::tree() const { return dynamic_cast<CIECodeTreeView*>(splitter.GetPane(0, 0)); }
CIECodeViewChg* CIECodeFrame::pane() const { return dynamic_cast<CIECodeViewChg*>(splitter.GetPane(0, 1)); }

// Commands 1045 and 1046 reach the statement list wherever the focus is inside the frame. They are
// command ids and have nothing to do with the window messages of the same numbers in
// CoverageOpenView.
BOOL CIECodeFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if ((id == 1045 || id == 1046) && pane() && pane()->statements()) {
    pane()->statements()->SendMessage(id == 1045 ? kMsgNextNeverExecuted : kMsgPreviousNeverExecuted, 0, 0);
    return TRUE;
  }
  return CComListFrame::OnCommand(wParam, lParam);
}

}  // namespace recordlens
