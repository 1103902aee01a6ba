// The record list views: the common list view with its columns, rows,
// time synchronisation and export, the execution flow list, the data
// transition list and the execution message list.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gdi/gdi.h"
#include "mfc/commdlg.h"
#include "mfc/exception.h"
#include "mfc/gdi.h"
#include "mfc/waitcursor.h"
#include "rlapp.h"
#include "win/syscolor.h"
#include "win/text.h"
#include "win/textfile.h"

namespace recordlens {

namespace {

// "%#.8x": "0x" and eight digits, as the lists show addresses.
std::string Address(DWORD value) { return value ? zw::Format("%#.8x", value) : std::string("00000000"); }

std::string ExpandTabs(const std::string& text, int tab) {
  std::string out;
  for (char c : text) {
    if (c == '\r' || c == '\n') break;
    if (c == '\t') {
      do out += ' ';
      while (out.size() % static_cast<std::size_t>(tab) != 0);
    } else {
      out += c;
    }
  }
  return out;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::optional<std::string> RlChooseCsvPath(CWnd* owner) {
  CRecordLensApp& app = App();
  if (!app.settings.dataSavePath.empty()) SetCurrentDirectoryA(app.settings.dataSavePath.c_str());
  CFileDialog dialog(FALSE, "csv", "*.csv", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||", owner);
  if (dialog.DoModal() != IDOK) return std::nullopt;
  const std::string path = static_cast<const char*>(dialog.GetPathName());
  const std::size_t slash = path.rfind('\\');
  if (slash != std::string::npos) app.settings.dataSavePath = path.substr(0, slash);
  return path;
}

void RlSetButtonIcon(CWnd* button, UINT icon) {
  if (!button || !button->m_hWnd) return;
  const HICON picture = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(icon));
  if (!picture) return;
  button->ModifyStyle(0, BS_ICON);
  button->SendMessage(BM_SETIMAGE, IMAGE_ICON, static_cast<LPARAM>(picture.v));
  button->Invalidate();
}

bool RlWriteExport(const std::string& path, const std::string& text) {
  if (zw::WriteTextFile(path, text, true)) return true;
  // A file that cannot be made is told with its name and the reason, as the
  // framework tells it; a failure while writing is the file operation error.
  const DWORD error = GetLastError();
  const int cause = CFileException::OsErrorToException(static_cast<LONG>(error));
  if (cause == CFileException::diskFull || cause == CFileException::hardIO ||
      cause == CFileException::genericException) {
    AfxMessageBox("File operation error");
    return false;
  }
  CFileException(cause, static_cast<LONG>(error), path.c_str()).ReportError(MB_OK | MB_ICONEXCLAMATION);
  return false;
}

// ------------------------------------------------------------ tree views

IMPLEMENT_DYNAMIC(CLogTreeView, CTreeView)

BOOL CLogTreeView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
  if (checkBoxes_) cs.style |= TVS_CHECKBOXES;
  return CTreeView::PreCreateWindow(cs);
}

void CLogTreeView::PostNcDestroy() {
  if (CMainFrame* frame = App().mainFrame()) frame->viewList.tree.Forget(this);
  CTreeView::PostNcDestroy();
}

void CLogTreeView::OnInitialUpdate() {
  if (!needsBuild) return;
  needsBuild = false;
  Build();
}

void CLogTreeView::OnUpdate(CView* pSender, LPARAM lHint, CObject*) {
  if (pSender || lHint == kHintTime || lHint == kHintRange) return;
  if (needsBuild || App().db.isNewLog()) {
    needsBuild = false;
    Build();
  } else {
    Revise();
  }
}

HTREEITEM CLogTreeView::FindItem(const std::string& text, HTREEITEM parent) {
  CTreeCtrl& tree = GetTreeCtrl();
  for (HTREEITEM i = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); i; i = tree.GetNextSiblingItem(i))
    if (std::string(static_cast<const char*>(tree.GetItemText(i))) == text) return i;
  return nullptr;
}

// ------------------------------------------------------------ common view

IMPLEMENT_DYNCREATE(CComListView, CListView)

BEGIN_MESSAGE_MAP(CComListView, CListView)
ON_COMMAND(32813, OnKeyword)
ON_COMMAND(32815, OnJump)
ON_COMMAND(32816, OnTop)
ON_COMMAND(32817, OnEnd)
ON_COMMAND(32818, OnDisplayAll)
ON_COMMAND(32819, OnCondition)
ON_COMMAND(32820, OnSort)
ON_COMMAND(32821, OnReorder)
ON_COMMAND(32826, OnSaveData)
ON_COMMAND_RANGE(32843, 32845, OnTabSize)
ON_UPDATE_COMMAND_UI_RANGE(32843, 32845, OnUpdateTabSize)
ON_COMMAND(32861, OnSynchronous)
ON_UPDATE_COMMAND_UI(32861, OnUpdateSynchronous)
ON_COMMAND_RANGE(150, 156, OnOpenView)
ON_MESSAGE(kMsgSelectRow, OnSelectRowMessage)
ON_WM_RBUTTONDOWN()
ON_WM_SETFOCUS()
ON_NOTIFY_REFLECT(LVN_GETDISPINFOA, OnGetDispInfo)
ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
END_MESSAGE_MAP()

CComListView::CComListView() : CComListView(kViewMessages, 177, CEMListView::StaticColumns()) {}
CComListView::CComListView(int kind, UINT contextMenu, const ColumnTable& columns)
    : viewKind(kind), contextMenu_(contextMenu), kindColumns_(&columns) {}
CComListView::~CComListView() = default;

CDBServer& CComListView::db() const { return App().db; }
CComDoc* CComListView::doc() const { return App().document; }

BOOL CComListView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER;
  return CListView::PreCreateWindow(cs);
}

void CComListView::PostNcDestroy() {
  if (CMainFrame* frame = App().mainFrame()) frame->viewList.tree.Forget(this);
  CListView::PostNcDestroy();
}

void CComListView::BindTables() {
  defaultColumns = kindColumns_;
  documentRows = DocumentRows();
}

const ItemList* CComListView::DocumentRows() const { return doc() ? doc()->baseList(viewKind) : nullptr; }

bool CComListView::RebuildRows() {
  columnCopy = std::make_unique<ColumnTable>(defaultColumns ? *defaultColumns : ColumnTable{});
  rowCopy = std::make_unique<ItemList>(documentRows ? *documentRows : ItemList{});
  // The columns a Reorder chose stay.
  for (ColumnEntry& e : columnCopy->entries)
    for (const ColumnEntry& kept : itemTable.entries)
      if (kept.kind == e.kind) e.order = kept.order;
  return true;
}

int CComListView::FindRowByTime(DWORD time, const ItemList& rows) {
  if (rows.count() == 0) return -1;
  if (time < db().getTime(rows.indices[0], LOG_EXEC)) return 0;
  for (int i = 0; i < rows.count(); ++i)
    if (db().getTime(rows.indices[static_cast<std::size_t>(i)], LOG_EXEC) == time) return i;
  return -1;
}

int CComListView::RowCount() const { return rowsInUse ? rowsInUse->count() : 0; }

void CComListView::BuildColumns() {
  CListCtrl& list = GetListCtrl();
  if (viewKind != 150) list.DeleteAllItems();
  while (list.GetColumnCount() > 0) list.DeleteColumn(0);
  if (!columnsInUse) return;
  for (int p = 0; p < columnsInUse->count(); ++p)
    for (const ColumnEntry& e : columnsInUse->entries)
      if (e.order == p) {
        const int format = e.alignment == 1 ? LVCFMT_RIGHT : e.alignment == 2 ? LVCFMT_CENTER : LVCFMT_LEFT;
        list.InsertColumn(p, e.title, format, e.width);
      }
}

void CComListView::FillRows() {
  CListCtrl& list = GetListCtrl();
  const int n = RowCount();
  list.SetItemCount(n);
  for (int r = 0; r < n; ++r)
    list.InsertItem(LVIF_TEXT | LVIF_PARAM, r, LPSTR_TEXTCALLBACKA, 0, 0, 0,
                    rowsInUse->indices[static_cast<std::size_t>(r)]);
}

std::string CComListView::CellText(int, int) { return std::string(); }

int CComListView::RecordOfRow(int row) const {
  if (!rowsInUse || row < 0 || row >= rowsInUse->count()) return -1;
  return rowsInUse->indices[static_cast<std::size_t>(row)];
}

int CComListView::ColumnKind(int column) const {
  if (!columnsInUse) return -1;
  for (const ColumnEntry& e : columnsInUse->entries)
    if (e.order == column) return e.kind;
  return -1;
}

DWORD CComListView::RowTime(int row) { return db().getTime(RecordOfRow(row), LOG_EXEC); }

void CComListView::Refresh() {
  CWaitCursor wait;
  SetRedraw(FALSE);
  refreshing = true;
  columnsInUse = columnCopy.get();
  rowsInUse = rowCopy.get();
  BuildColumns();
  FillRows();
  refreshing = false;
  SetRedraw(TRUE);
  SelectRow(0, 0, true);
  CRecordLensApp& app = App();
  if (app.keywordDialog && app.keywordDialog->target == this)
    app.keywordDialog->PointAt(this, viewKind, rowsInUse, currentIndex);
}

void CComListView::OnInitialUpdate() {
  itemTable = defaultColumns ? *defaultColumns : ColumnTable{};
  BindTables();
  itemTable = *defaultColumns;
  RebuildRows();
  Refresh();
  const ViewOpenRequest& r = App().request;
  pendingTime = r.mode == 1 ? r.time : 0;
  if (pendingTime) {
    const int row = FindRowByTime(pendingTime, *rowCopy);
    if (row >= 0) SelectRow(row, 0, true);
  }
}

bool CComListView::AnswerTime(LPARAM hint, CObject* pHint) {
  if (!synchronous) return true;
  if (broadcasting) {
    broadcasting = false;
    return false;
  }
  auto* h = static_cast<CTimeHint*>(pHint);
  if (!h || !rowCopy) return true;
  int row = -1;
  if (hint == kHintTime) {
    row = FindRowByTime(h->first, *rowCopy);
  } else {
    row = RowOfRange(
        rowCopy->count(), [this](int i) { return RowTime(i); }, h->first, h->last);
  }
  if (row >= 0) {
    ++answeredHints;
    selectedBySync = true;
    SelectRow(row, 0, true);
    selectedBySync = false;
  }
  return true;
}

void CComListView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  if (pSender) return;
  if (lHint == kHintTime || lHint == kHintRange) {
    AnswerTime(lHint, pHint);
    return;
  }
  BindTables();
  // The flow list groups its rows again by line.
  RebuildRows();
  Refresh();
}

void CComListView::SelectRow(int row, int mode, bool centre) {
  CListCtrl& list = GetListCtrl();
  if (mode == 1) {
    const int focused = list.GetNextItem(-1, LVNI_FOCUSED);
    if (focused >= 0) list.SetItemState(focused, 0, LVIS_SELECTED);
    Invalidate(TRUE);
    return;
  }
  if (mode == 2) {
    row = list.GetNextItem(-1, LVNI_FOCUSED);
    if (row < 0) return;
  }
  const int count = list.GetItemCount();
  if (count == 0) return;
  if (row < 0 || row >= count) row = count - 1;
  list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list.EnsureVisible(row, FALSE);
  if (centre) {
    CRect item, client;
    if (list.GetItemRect(row, &item, LVIR_BOUNDS)) {
      GetClientRect(&client);
      list.SendMessage(LVM_SCROLL, 0, item.top - client.Height() / 2);
    }
  }
  // The list reports the change; a list that did not (the same row) still moves on.
  if (currentIndex != row) RowChanged(row);
}

void CComListView::RowChanged(int row) {
  currentIndex = row;
  CRecordLensApp& app = App();
  if (app.keywordDialog && app.keywordDialog->target == this) app.keywordDialog->walk.start = row;
  if (synchronous && !broadcasting && !selectedBySync && doc()) {
    broadcasting = true;
    AnnounceRow(row);
  }
  selectedBySync = false;
  broadcasting = false;
}

void CComListView::AnnounceRow(int row) {
  CTimeHint hint;
  hint.first = hint.last = RowTime(row);
  if (viewKind == 156 && hint.first == 0) hint.first = hint.last = 1;
  doc()->UpdateAllViews(nullptr, kHintTime, &hint);
}

void CComListView::OnItemChanged(NMHDR* pNotify, LRESULT* pResult) {
  auto* n = reinterpret_cast<NMLISTVIEW*>(pNotify);
  *pResult = 0;
  if (n->uNewState & LVIS_SELECTED && n->iItem >= 0 && n->iItem != currentIndex) RowChanged(n->iItem);
}

void CComListView::OnGetDispInfo(NMHDR* pNotify, LRESULT* pResult) {
  *pResult = 0;
  auto* info = reinterpret_cast<NMLVDISPINFOA*>(pNotify);
  if (refreshing || db().isBusy() || !(info->item.mask & LVIF_TEXT) || !info->item.pszText) return;
  const std::string text = CellText(info->item.iItem, info->item.iSubItem);
  const int room = info->item.cchTextMax;
  if (room <= 0) return;
  std::snprintf(info->item.pszText, static_cast<std::size_t>(room), "%s", text.c_str());
}

void CComListView::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  CListCtrl& list = GetListCtrl();
  const int row = static_cast<int>(item->itemID);
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  COLORREF back = 0, fore = 0;
  RowColours(row, selected, back, fore);
  CRect whole(item->rcItem);
  dc->FillSolidRect(&whole, back);
  const COLORREF oldText = dc->SetTextColor(fore);
  const COLORREF oldBack = dc->SetBkColor(back);
  int left = whole.left;
  for (int c = 0; c < list.GetColumnCount(); ++c) {
    const int width = list.GetColumnWidth(c);
    CRect cell(left, whole.top, left + width, whole.bottom);
    std::string text = ExpandTabs(CellText(row, c), tabSize);
    if (text.size() > 511) text.resize(511);
    const int room = width - 4;
    if (dc->GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx >= room) {
      while (text.size() > 1 && dc->GetTextExtent((text + "...").c_str(), static_cast<int>(text.size()) + 3).cx > room)
        text.pop_back();
      text += "...";
    }
    int alignment = 0;
    if (columnsInUse)
      for (const ColumnEntry& e : columnsInUse->entries)
        if (e.order == c) alignment = e.alignment;
    CRect inner(cell.left + 2, cell.top + 1, cell.right - 2, cell.bottom);
    dc->FillSolidRect(&cell, back);
    dc->DrawText(text.c_str(), static_cast<int>(text.size()), &inner,
                 DT_SINGLELINE | DT_NOPREFIX |
                     (alignment == 1   ? DT_RIGHT
                      : alignment == 2 ? DT_CENTER
                                       : DT_LEFT));
    left += width;
  }
  if (item->itemState & ODS_FOCUS) dc->DrawFocusRect(&whole);
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBack);
}

void CComListView::RowColours(int, bool selected, COLORREF& back, COLORREF& fore) {
  back = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  fore = ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
}

std::string CComListView::Caption() const {
  CFrameWnd* frame = GetParentFrame();
  if (!frame) return std::string();
  CString text;
  frame->GetWindowText(text);
  return static_cast<const char*>(text);
}

void CComListView::ToggleSynchronous() {
  synchronous = !synchronous;
  CFrameWnd* frame = GetParentFrame();
  if (!frame) return;
  std::string caption = Caption();
  if (synchronous)
    caption += " [Synchronous]";
  else if (caption.size() >= 14)
    caption.resize(caption.size() - 14);
  frame->SetWindowText(caption.c_str());
}

bool CComListView::WriteExport(const std::string& path, const std::string& titles,
                               const std::function<std::string(int row)>& line) {
  std::string out = CsvHead(App().docPath, db().objectFilePath(), Caption()) + titles + "\n";
  CProgressDlg progress(32850);
  const bool shown = progress.Create(this) != FALSE;
  progress.SetStep(1);
  const int rows = RowCount();
  const int step = rows / 100;
  int mark = step;
  for (int r = 0; r < rows; ++r) {
    if (db().isCancelled()) break;
    if (r > mark) {
      if (shown && progress.IsCancelled()) {
        db().addMessage("MESSAGE, Canceled by user");
        break;
      }
      progress.StepIt();
      mark += step;
    }
    out += line(r) + "\n";
  }
  if (shown) progress.DestroyWindow();
  return RlWriteExport(path, out);
}

bool CComListView::ExportTo(const std::string& path) {
  // Every entry's place is written; a hidden column leaves an empty field.
  const int entries = columnsInUse ? columnsInUse->count() : 0;
  std::string titles;
  for (int p = 0; p < entries; ++p)
    for (const ColumnEntry& e : columnsInUse->entries)
      if (e.order == p) titles += std::string(e.title) + (p + 1 < entries ? "," : "");
  const int shownColumns = GetListCtrl().GetColumnCount();
  return WriteExport(path, titles, [&](int r) {
    std::string line;
    for (int i = 0; i < entries; ++i)
      line += (i ? "," : "") + CsvCell(i < shownColumns ? CutAtLineEnd(CellText(r, i)) : std::string());
    return line;
  });
}

void CComListView::OnSaveData() {
  const std::optional<std::string> path = RlChooseCsvPath(this);
  if (!path) return;
  if (auto* flow = dynamic_cast<CIEListView*>(this))
    flow->ExportFlow(*path);
  else
    ExportTo(*path);
}

void CComListView::OnKeyword() {
  SelectRow(0, 1, true);
  CRecordLensApp& app = App();
  if (!app.keywordDialogMade()) return;
  app.keywordDialog->PointAt(this, viewKind, rowsInUse, currentIndex);
  if (auto* data = dynamic_cast<CDTListView*>(this))
    app.keywordDialog->matcher = [data](int row, const std::string& k, bool ic) { return data->MatchRow(row, k, ic); };
  app.keywordDialog->ShowWindow(SW_SHOW);
}

void CComListView::OnSetFocus(CWnd* pOldWnd) {
  CListView::OnSetFocus(pOldWnd);
  CRecordLensApp& app = App();
  if (app.keywordDialog) {
    app.keywordDialog->PointAt(this, viewKind, rowsInUse, currentIndex);
    app.keywordDialog->matcher = nullptr;
    if (auto* data = dynamic_cast<CDTListView*>(this))
      app.keywordDialog->matcher = [data](int row, const std::string& k, bool ic) {
        return data->MatchRow(row, k, ic);
      };
  }
}

void CComListView::OnJump() {
  CDialogJump dialog;
  if (dialog.DoModal() != IDOK || !rowCopy) return;
  const int row = FindRowByTime(dialog.number, *rowCopy);
  if (row < 0)
    AfxMessageBox("Specified Time doesn't exist", MB_OK);
  else
    SelectRow(row, 0, true);
}

void CComListView::OnTop() { SelectRow(0, 0, true); }
void CComListView::OnEnd() { SelectRow(-1, 0, true); }

void CComListView::OnDisplayAll() {
  if (viewKind == 150)
    RebuildRows();
  else
    rowCopy = std::make_unique<ItemList>(documentRows ? *documentRows : ItemList{});
  Refresh();
}

namespace {

// A condition or sort dialog over the view's rows (the flow list's shown
// rows, the document's for the others); on OK its rows are the view's.
template <class Dialog>
void RlApplyRowDialog(CComListView& view) {
  if (!view.rowCopy || !view.documentRows) return;
  ItemList result;
  Dialog dialog;
  dialog.viewKind = view.viewKind;
  dialog.columns = view.defaultColumns;
  dialog.source = view.viewKind == 150 ? view.rowCopy.get() : view.documentRows;
  dialog.result = &result;
  view.Prepare(dialog);
  if (dialog.DoModal() != IDOK) return;
  view.rowCopy = std::make_unique<ItemList>(result);
  view.Refresh();
}

}  // namespace

void CComListView::OnCondition() { RlApplyRowDialog<CDialogCondition>(*this); }
void CComListView::OnSort() { RlApplyRowDialog<CDialogSortOption>(*this); }

void CComListView::OnReorder() {
  if (!defaultColumns || !columnCopy) return;
  ColumnTable scratch = *defaultColumns;
  for (ColumnEntry& e : scratch.entries)
    for (const ColumnEntry& k : itemTable.entries)
      if (k.kind == e.kind) e.order = k.order;
  CDialogEditItem dialog;
  dialog.available = defaultColumns;
  dialog.edited = &scratch;
  if (dialog.DoModal() != IDOK) return;
  for (const ColumnEntry& s : defaultColumns->entries) {
    int order = -1;
    for (const ColumnEntry& e : scratch.entries)
      if (e.kind == s.kind) order = e.order;
    for (ColumnTable* t : {columnCopy.get(), &itemTable})
      for (ColumnEntry& e : t->entries)
        if (e.kind == s.kind) e.order = order;
  }
  Refresh();
}

void CComListView::OnTabSize(UINT id) {
  tabSize = id == 32843 ? 2 : id == 32844 ? 4 : 8;
  Invalidate(TRUE);
}

void CComListView::OnUpdateTabSize(CCmdUI* pCmdUI) {
  const int size = pCmdUI->m_nID == 32843 ? 2 : pCmdUI->m_nID == 32844 ? 4 : 8;
  pCmdUI->SetCheck(size == tabSize ? 1 : 0);
}

void CComListView::OnSynchronous() { ToggleSynchronous(); }
void CComListView::OnUpdateSynchronous(CCmdUI* pCmdUI) { pCmdUI->SetCheck(synchronous ? 1 : 0); }

void CComListView::OnOpenView(UINT id) {
  static const UINT kMessages[] = {1044, 1045, 1046, 1047, 1048, 1049, 1050};
  if (id < 150 || id > 156) return;
  CRecordLensApp& app = App();
  app.request = ViewOpenRequest{};
  app.request.mode = 1;
  app.request.time = RowTime(currentIndex);
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(kMessages[id - 150], reinterpret_cast<WPARAM>(&app.request), 0);
}

LRESULT CComListView::OnSelectRowMessage(WPARAM wParam, LPARAM lParam) {
  const int row = static_cast<int>(wParam);
  if (lParam)
    SelectRow(row, 2, true);
  else if (row >= RowCount())
    SelectRow(row, 1, true);
  else
    SelectRow(row, 0, true);
  return 0;
}

void CComListView::OnRButtonDown(UINT, CPoint point) {
  CPoint screen = point;
  ClientToScreen(&screen);
  App().showPopupMenu(screen.x, screen.y, contextMenu_, nullptr);
}

// ------------------------------------------------------------ execution flow

IMPLEMENT_DYNCREATE(CIEListView, CComListView)

BEGIN_MESSAGE_MAP(CIEListView, CComListView)
ON_WM_KEYDOWN()
ON_COMMAND(32833, OnDetail)
ON_UPDATE_COMMAND_UI(32833, OnUpdateDetail)
END_MESSAGE_MAP()

CIEListView::CIEListView() : CComListView(kViewExecution, 173, StaticColumns()) {}

// The list asks for the texts of the rows it shows; it stores no items.
BOOL CIEListView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= LVS_OWNERDATA;
  return CComListView::PreCreateWindow(cs);
}

const ColumnTable& CIEListView::StaticColumns() {
  static const ColumnTable table{{MakeColumn(0, 90, 0, 1, "Time"), MakeColumn(1, 90, 0, 1, "PC"),
                                  MakeColumn(2, 110, 0, 1, "Source/Function"), MakeColumn(3, 60, 1, 1, "Line"),
                                  MakeColumn(4, 50, 1, 1, "Count"), MakeColumn(5, 600, 0, 1, "Statement")}};
  return table;
}

bool CIEListView::RebuildRows() {
  if (!documentRows) return false;
  refreshing = true;
  if (!columnCopy) CComListView::RebuildRows();
  if (detail) {
    rowCopy = std::make_unique<ItemList>(*documentRows);
    refreshing = false;
    return true;
  }
  CProgressDlg progress(32848);
  const bool shown = progress.Create(this) != FALSE;
  auto rows = std::make_unique<ItemList>();
  const int count = documentRows->count();
  const int step = std::max(1, count / 10);
  int mark = step;
  for (int at = 0; at < count;) {
    if (db().isCancelled()) {
      if (shown) progress.EndDialog(IDCANCEL), progress.DestroyWindow();
      refreshing = false;
      return false;
    }
    if (at > mark) {
      if (shown && progress.IsCancelled()) {
        db().addMessage("MESSAGE, Canceled by user");
        break;
      }
      progress.StepIt();
      mark += step;
    }
    const int record = documentRows->indices[static_cast<std::size_t>(at)];
    rows->indices.push_back(record);
    const int length = db().getLineGroupLength(record);
    at += length > 0 ? length : 1;
  }
  if (shown) progress.DestroyWindow();
  rows->shown = documentRows->shown;
  rowCopy = std::move(rows);
  refreshing = false;
  return true;
}

int CIEListView::FindRowByTime(DWORD time, const ItemList& rows) {
  return RowOfTime(
      rows.count(), [&](int i) { return db().getTime(rows.indices[static_cast<std::size_t>(i)], LOG_EXEC); }, time);
}

int CIEListView::RowOfGroupTime(DWORD time) {
  if (!rowCopy) return -1;
  for (int i = 0; i < rowCopy->count(); ++i)
    if (db().getTime(rowCopy->indices[static_cast<std::size_t>(i)], LOG_EXEC) == time) return i;
  if (detail) return -1;
  // The line group that holds the time: the nearest start not after it.
  int record = db().findExecByTime(time);
  for (; record >= 0; --record) {
    for (int i = 0; i < rowCopy->count(); ++i)
      if (rowCopy->indices[static_cast<std::size_t>(i)] == record) return i;
    if (db().getTime(record, LOG_EXEC) < time && record == 0) break;
  }
  return -1;
}

void CIEListView::BuildColumns() {
  GetListCtrl().SetItemCount(0);
  CComListView::BuildColumns();
}

void CIEListView::FillRows() { GetListCtrl().SetItemCount(RowCount()); }

std::string CIEListView::CellText(int row, int column) {
  const int n = RecordOfRow(row);
  if (n < 0) return std::string();
  switch (ColumnKind(column)) {
    case 0:
      return zw::Format("%u", db().getTime(n, LOG_EXEC));
    case 1:
      return Address(detail ? db().getExecAddress(n) : db().getLineGroupLowAddress(n));
    case 2: {
      const char* name = db().getExecName(n);
      return name ? name : "";
    }
    case 3: {
      const int line = db().getExecLineNumber(n);
      return line ? zw::Format("%u", static_cast<unsigned>(line)) : std::string();
    }
    case 4:
      return zw::Format("%u", detail ? 1u : static_cast<unsigned>(std::max(0, db().getLineGroupLength(n))));
    case 5: {
      if (!db().getExecLineNumber(n)) return std::string();
      const char* text = db().getExecSourceText(n);
      return text ? ExpandTabs(text, tabSize) : std::string();
    }
    default:
      return std::string();
  }
}

void CIEListView::SelectRow(int row, int mode, bool centre) {
  if (mode == 1) {
    if (currentRow >= 0) rememberedRow = currentRow;
    currentRow = -1;
    CComListView::SelectRow(row, 1, centre);
    return;
  }
  if (mode == 2) {
    row = rememberedRow;
    if (row < 0) return;
  }
  const int count = RowCount();
  if (count == 0) return;
  if (row < 0 || row >= count) row = count - 1;
  currentRow = row;
  CComListView::SelectRow(row, 0, centre);
}

void CIEListView::AnnounceRow(int row) {
  if (detail) {
    CComListView::AnnounceRow(row);
    return;
  }
  // A line group: from its first record's time over its length.
  CTimeHint hint;
  hint.first = RowTime(row);
  const int length = std::max(1, db().getLineGroupLength(RecordOfRow(row)));
  hint.last = hint.first + static_cast<DWORD>(length) - 1;
  doc()->rangeFirst = hint.first;
  doc()->rangeLast = hint.last;
  doc()->UpdateAllViews(nullptr, kHintRange, &hint);
}

void CIEListView::ToggleDetail() {
  const DWORD time = currentIndex >= 1 ? RowTime(currentIndex) : 0;
  const bool keep = currentIndex >= 1;
  detail = !detail;
  RebuildRows();
  Refresh();
  if (keep) {
    const int row = RowOfGroupTime(time);
    if (row >= 0) SelectRow(row, 0, true);
  }
}

void CIEListView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const int count = RowCount();
  if (count == 0) return;
  const int page = std::max(1, GetListCtrl().GetCountPerPage());
  const int row = currentRow >= 0 ? currentRow : std::max(0, rememberedRow);
  switch (nChar) {
    case VK_HOME:
      OnTop();
      return;
    case VK_END:
      OnEnd();
      return;
    case VK_UP:
      SelectRow(std::max(0, row - 1), 0, false);
      return;
    case VK_DOWN:
      SelectRow(std::min(count - 1, row + 1), 0, false);
      return;
    case VK_PRIOR:
      SelectRow(std::max(0, row - page), 0, false);
      return;
    case VK_NEXT:
      SelectRow(std::min(count - 1, row + page), 0, false);
      return;
    default:
      CComListView::OnKeyDown(nChar, nRepCnt, nFlags);
  }
}

void CIEListView::OnDetail() { ToggleDetail(); }
void CIEListView::OnUpdateDetail(CCmdUI* pCmdUI) { pCmdUI->SetCheck(detail ? 1 : 0); }
void CIEListView::OnSaveFlow() { OnSaveData(); }

bool CIEListView::ExportFlow(const std::string& path) {
  // The shown columns only; the last cell always in quotes.
  std::vector<int> shownColumns;
  std::string titles;
  const int entries = columnsInUse ? columnsInUse->count() : 0;
  for (int p = 0; p < entries; ++p)
    for (const ColumnEntry& e : columnsInUse->entries)
      if (e.order == p) {
        titles += std::string(shownColumns.empty() ? "" : ",") + e.title;
        shownColumns.push_back(p);
      }
  return WriteExport(path, titles, [&](int r) {
    std::string line;
    for (std::size_t i = 0; i < shownColumns.size(); ++i) {
      const std::string cell = CutAtLineEnd(CellText(r, shownColumns[i]));
      line += (i ? "," : "") + (i + 1 == shownColumns.size() ? CsvQuoted(cell) : CsvCell(cell));
    }
    return line;
  });
}

// ------------------------------------------------------------ data transitions

IMPLEMENT_DYNCREATE(CDTListView, CComListView)

BEGIN_MESSAGE_MAP(CDTListView, CComListView)
ON_COMMAND(32863, OnHex)
ON_UPDATE_COMMAND_UI(32863, OnUpdateHex)
END_MESSAGE_MAP()

CDTListView::CDTListView() : CComListView(kViewData, 166, StaticColumns()) {}

const ColumnTable& CDTListView::StaticColumns() {
  static const ColumnTable table{{MakeColumn(0, 90, 0, 1, "Time"), MakeColumn(1, 80, 0, 1, "PC"),
                                  MakeColumn(2, 110, 0, 1, "Function"), MakeColumn(3, 110, 0, 1, "Source"),
                                  MakeColumn(4, 110, 0, 1, "Symbol"), MakeColumn(5, 70, 0, 0, "Prev"),
                                  MakeColumn(6, 70, 0, 0, "Next")}};
  return table;
}

void CDTListView::FillRows() {
  CListCtrl& list = GetListCtrl();
  rowObjects.clear();
  const int n = rowsInUse ? std::min(rowsInUse->shown, rowsInUse->count()) : 0;
  list.SetItemCount(n);
  for (int i = 0; i < n; ++i) {
    const int record = rowsInUse->indices[static_cast<std::size_t>(i)];
    if (record < 0 || record >= db().dataCount()) continue;
    const rllink::DataRecord& r = db().dataRecord(record);
    const LogVariable* v = db().loggedVariable(r.id);
    if (!v) continue;
    Row row;
    row.record = record;
    row.symbol = db().formatAccessSymbol(r.id, r.address, r.size).value_or(v->name);
    row.function = v->function;
    row.source = v->file;
    if (v->symbol && v->symbol->symbol.type) {
      const OmfTypeInfo& type = *v->symbol->symbol.type;
      const DWORD base = static_cast<DWORD>(v->symbol->symbol.location);
      const char* file = v->symbol->fileName.c_str();
      row.prevDecimal = db().formatRecordValue(type, base, file, record, true, false);
      row.prevHex = db().formatRecordValue(type, base, file, record, true, true);
      row.nextDecimal = db().formatRecordValue(type, base, file, record, false, false);
      row.nextHex = db().formatRecordValue(type, base, file, record, false, true);
    }
    const int at = static_cast<int>(rowObjects.size());
    rowObjects.push_back(std::move(row));
    list.InsertItem(LVIF_TEXT | LVIF_PARAM, at, LPSTR_TEXTCALLBACKA, 0, 0, 0, at);
  }
  list.SetItemCount(static_cast<int>(rowObjects.size()));
}

int CDTListView::FindRowByTime(DWORD time, const ItemList&) {
  return RowOfTime(
      static_cast<int>(rowObjects.size()), [this](int i) { return RowTime(i); }, time);
}

DWORD CDTListView::RowTime(int row) {
  if (row < 0 || row >= static_cast<int>(rowObjects.size())) return 0;
  return db().getTime(rowObjects[static_cast<std::size_t>(row)].record, LOG_DATA);
}

std::string CDTListView::CellText(int row, int column) {
  if (row < 0 || row >= static_cast<int>(rowObjects.size())) return std::string();
  const int kind = ColumnKind(column);
  const Row& o = rowObjects[static_cast<std::size_t>(row)];
  const rllink::DataRecord& r = db().dataRecord(o.record);
  switch (kind) {
    case 0:
      return zw::Format("%u", r.stamp);
    case 1:
      return Address(r.pc);
    case 2:
      return o.function;
    case 3:
      return o.source;
    case 4:
      return o.symbol;
    case 5:
      return hex ? o.prevHex : o.prevDecimal;
    case 6:
      return hex ? o.nextHex : o.nextDecimal;
    default:
      return std::string();
  }
}

bool CDTListView::MatchRow(int row, const std::string& keyword, bool ignoreCase) {
  if (row < 0 || row >= static_cast<int>(rowObjects.size())) return false;
  const Row& o = rowObjects[static_cast<std::size_t>(row)];
  const rllink::DataRecord& r = db().dataRecord(o.record);
  if (!db().loggedVariable(r.id)) return false;
  char pc[16];
  std::snprintf(pc, sizeof pc, "%x", static_cast<unsigned>(r.pc));
  const std::string texts[] = {
      zw::Format("%u", r.stamp),      pc, o.function, o.source, o.symbol, hex ? o.prevHex : o.prevDecimal,
      hex ? o.nextHex : o.nextDecimal};
  const std::string want = ignoreCase ? Lower(keyword) : keyword;
  for (const std::string& t : texts)
    if ((ignoreCase ? Lower(t) : t).find(want) != std::string::npos) return true;
  return false;
}

void CDTListView::OnHex() {
  hex = !hex;
  Invalidate(FALSE);
}
void CDTListView::OnUpdateHex(CCmdUI* pCmdUI) { pCmdUI->SetCheck(hex ? 1 : 0); }

// ------------------------------------------------------------ execution messages

IMPLEMENT_DYNCREATE(CEMListView, CComListView)

CEMListView::CEMListView() : CComListView(kViewMessages, 177, StaticColumns()) {}

const ColumnTable& CEMListView::StaticColumns() {
  static const ColumnTable table{{MakeColumn(0, 90, 0, 1, "Time"), MakeColumn(1, 90, 0, 1, "PC"),
                                  MakeColumn(2, 120, 0, 1, "Function"), MakeColumn(3, 600, 0, 0, "Message")}};
  return table;
}

DWORD CEMListView::RowTime(int row) { return db().getTime(RecordOfRow(row), LOG_MESSAGE); }

int CEMListView::FindRowByTime(DWORD time, const ItemList& rows) {
  return RowOfTime(
      rows.count(), [&](int i) { return db().getTime(rows.indices[static_cast<std::size_t>(i)], LOG_MESSAGE); }, time);
}

std::string CEMListView::CellText(int row, int column) {
  const int n = RecordOfRow(row);
  if (n < 0) return std::string();
  switch (ColumnKind(column)) {
    case 0:
      return zw::Format("%u", db().getTime(n, LOG_MESSAGE));
    case 1:
      return Address(db().getMessageAddress(n));
    case 2: {
      const char* name = db().omf().GetNameAtAddress(db().getMessageAddress(n));
      return name ? name : "";
    }
    case 3:
      return db().getMessageLine(n);
    default:
      return std::string();
  }
}

}  // namespace recordlens
