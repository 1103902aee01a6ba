// The function profiler and the function detail profiler.
#include <cstdio>
#include <functional>

#include "mfc/commdlg.h"
#include "mfc/waitcursor.h"
#include "rlcoverage.h"
#include "rlprofile.h"

namespace recordlens {

namespace {

std::string ProfileNumber(long long value) { return std::to_string(value); }

// Gives a percentage with two decimals, so 1 of 3 is "33.33". The whole must not be zero; the
// callers test for that and supply a fixed text instead.
std::string ProfileRatio(long long part, long long whole) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f",
                static_cast<double>(static_cast<float>(part) * 100.0f / static_cast<float>(whole)));
  return text;
}

// Returns null when the tree does not sit in a profile frame or the frame's table pane is not a
// profile table, so callers must test the result.
CProfileTableView* ProfileTableOf(CWnd* tree) {
  auto* frame = dynamic_cast<CProfileFrame*>(tree->GetParentFrame());
  return frame ? frame->tableView() : nullptr;
}

}  // namespace

// The item data tells the detail tree what was picked: -1 is the program, 0 a source without
// functions, 1 a source with functions, 2 a function. CIEDtlProfileTreeView::Choose depends on
// these values. Without an object file the tree is left empty and null is returned.
HTREEITEM RlBuildSourceTree(CTreeCtrl& tree) {
  tree.DeleteAllItems();
  CDBServer& db = App().db;
  const std::string& abs = db.objectFilePath();
  if (abs.empty()) return nullptr;
  HTREEITEM program = tree.InsertItem(abs.c_str());
  tree.SetItemData(program, static_cast<DWORD_PTR>(-1));
  for (const OmfModuleItem& source : db.getSourceList()) {
    if (!source.path) continue;
    const std::vector<std::string>* functions = db.getFunctionNames(source.path);
    const bool withFunctions = functions && !functions->empty();
    HTREEITEM item = tree.InsertItem(source.path, program);
    tree.SetItemData(item, withFunctions ? 1 : 0);
    if (withFunctions)
      for (const std::string& f : *functions) tree.SetItemData(tree.InsertItem(f.c_str(), item), 2);
  }
  tree.Expand(program, TVE_EXPAND);
  return program;
}

// ------------------------------------------------------------ tables

IMPLEMENT_DYNAMIC(CProfileTableView, CComListView)

BEGIN_MESSAGE_MAP(CProfileTableView, CComListView)
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

void CProfileTableView::OnSetFocus(CWnd* pOldWnd) {
  // The call names CListView rather than the direct base CComListView, so a focus handler of
  // CComListView would not run here.
  CListView::OnSetFocus(pOldWnd);
  RlDetachKeywordDialog();
}

// Neither pointer is owned: the tree views hold both objects and must keep them alive until the
// next call replaces them. Null rows empty the table.
void CProfileTableView::SetRows(const ProfileTable* table, const ProfileRowList* rows) {
  model = table;
  list_ = rows;
  ownRows.indices.clear();
  // The list is the identity mapping 0 to count - 1, which gives the base class a row list of its
  // own to work on while the profile rows stay untouched.
  for (int i = 0; rows && i < rows->count; ++i) ownRows.indices.push_back(i);
  ownRows.shown = ownRows.count();
  BindTables();
  CComListView::RebuildRows();
  Refresh();
}

// The displayed row is first mapped to its record, then checked against the current list. Null
// means there is nothing to show, and the cell functions turn it into an empty text.
const ProfileRow* CProfileTableView::RowAt(int row) const {
  const int at = RecordOfRow(row);
  return list_ && at >= 0 && at < list_->count ? list_->rows[static_cast<std::size_t>(at)] : nullptr;
}

IMPLEMENT_DYNCREATE(CIEProfileView, CProfileTableView)

BEGIN_MESSAGE_MAP(CIEProfileView, CProfileTableView)
ON_COMMAND_RANGE(150, 156, OnOpenNamed)
END_MESSAGE_MAP()

void CIEProfileView::OnOpenNamed(UINT id) { RlOpenViewNamed(id, CellText(currentIndex, 0)); }

CIEProfileView::CIEProfileView() : CProfileTableView(170, 186, StaticColumns()) {}

const ColumnTable& CIEProfileView::StaticColumns() {
  static const ColumnTable table{{MakeColumn(0, 130, 0, 0, "Function Name"), MakeColumn(1, 120, 2, 0, "Count"),
                                  MakeColumn(2, 70, 2, 0, "Ratio(%)")}};
  return table;
}

std::string CIEProfileView::CellText(int row, int column) {
  const ProfileRow* r = RowAt(row);
  if (!r || !model) return std::string();
  // Both tests are needed: a function that happens to be called "Total" is treated as an ordinary
  // row unless it is the last one.
  const bool total = model->RowName(*r) == "Total" && row == RowCount() - 1;
  const int records = db().execCount();
  switch (ColumnKind(column)) {
    case 0:
      return total ? "Total" : model->RowName(*r);
    case 1:
      // The total row shows the number of execution records, not the value stored in the row.
      return ProfileNumber(total ? records : static_cast<unsigned>(r->value));
    case 2:
      if (total) return std::string();
      // The ratio is taken against all execution records, so 250 of 1000 gives "25.00". The zero
      // test also keeps an empty log from causing a division by zero.
      return r->value == 0 || records == 0 ? "0.00" : ProfileRatio(r->value, records);
    default:
      return std::string();
  }
}

IMPLEMENT_DYNCREATE(CIEDtlProfileView, CProfileTableView)

BEGIN_MESSAGE_MAP(CIEDtlProfileView, CProfileTableView)
ON_COMMAND(32826, OnSaveCalls)
END_MESSAGE_MAP()

CIEDtlProfileView::CIEDtlProfileView() : CProfileTableView(151, 187, StaticColumns()) {}

const ColumnTable& CIEDtlProfileView::StaticColumns() {
  static const ColumnTable table{{MakeColumn(0, 60, 0, 0, "No"), MakeColumn(1, 90, 0, 0, "Time"),
                                  MakeColumn(2, 70, 0, 0, "Total"), MakeColumn(3, 70, 0, 0, "This"),
                                  MakeColumn(4, 70, 0, 0, "Ratio(%)"), MakeColumn(5, 70, 0, 0, "Sub functions"),
                                  MakeColumn(6, 70, 0, 0, "Ratio(%)")}};
  return table;
}

std::string CIEDtlProfileView::CellText(int row, int column) {
  const ProfileRow* r = RowAt(row);
  if (!r) return std::string();
  // A negative value marks a summary row and also selects its label: -1 is MAX and -4 is TOTAL, so
  // -3 reads index 2, "AVE". Anything below -4 gets an empty label.
  const bool summary = r->value < 0;
  switch (ColumnKind(column)) {
    case 0: {
      static const char* const kSummaries[] = {"MAX", "MIN", "AVE", "TOTAL"};
      if (summary) return -r->value <= 4 ? kSummaries[-r->value - 1] : "";
      // The number comes from the display position, so it counts from 1 in whatever order the rows
      // stand.
      return ProfileNumber(row + 1);
    }
    case 1:
      return summary ? "-" : ProfileNumber(static_cast<unsigned>(r->startRecord));
    case 2:
      return ProfileNumber(static_cast<unsigned>(r->total));
    case 3:
      // A call whose total is zero gets fixed texts in this and the following columns, because the
      // total is the divisor of both ratios.
      return r->total == 0 ? "0" : ProfileNumber(static_cast<unsigned>(r->self));
    case 4:
      return r->total == 0 ? "0.0" : ProfileRatio(r->self, r->total);
    case 5:
      return r->total == 0 ? "0" : ProfileNumber(static_cast<unsigned>(r->sub));
    case 6:
      return r->total == 0 ? "0.00" : ProfileRatio(r->sub, r->total);
    default:
      return std::string();
  }
}

DWORD CIEDtlProfileView::RowTime(int row) {
  const ProfileRow* r = RowAt(row);
  // Zero stands for no time: the row does not exist or its start record is not positive.
  return r && r->startRecord > 0 ? static_cast<DWORD>(r->startRecord) : 0;
}

bool CIEDtlProfileView::ExportCalls(const std::string& path) {
  std::string out = CsvHead(App().docPath, db().objectFilePath(), Caption());
  out.pop_back();  // one line break after "View," only
  out += "Source," + CsvCell(model ? model->sourceName : "") + "\nFunction," +
         CsvCell(model ? model->functionName : "") + "\n\nNo,Total,This,Ratio(%),Sub,Ratio(%)\n";
  const int columns = GetListCtrl().GetColumnCount();
  for (int r = 0; r < RowCount(); ++r) {
    std::string line;
    for (int c = 0; c < columns; ++c) {
      // Column 1 is the time, which the header line above leaves out. Skipping it keeps the six
      // remaining cells under their six titles.
      if (c == 1) continue;
      line += (line.empty() ? "" : ",") + CsvCell(CutAtLineEnd(CellText(r, c)));
    }
    out += line + "\n";
  }
  return RlWriteExport(path, out);
}

void CIEDtlProfileView::OnSaveCalls() {
  if (std::optional<std::string> path = RlChooseCsvPath(this)) ExportCalls(*path);
}

// ------------------------------------------------------------ function profiler tree

IMPLEMENT_DYNCREATE(CIEProfileTreeView, CLogTreeView)

BEGIN_MESSAGE_MAP(CIEProfileTreeView, CLogTreeView)
ON_WM_LBUTTONDOWN()
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

void CIEProfileTreeView::OnSetFocus(CWnd* pOldWnd) {
  CLogTreeView::OnSetFocus(pOldWnd);
  RlDetachKeywordDialog();
}

CIEProfileTreeView::CIEProfileTreeView() : CLogTreeView(true) {}

// The item kinds steer the check boxes and the profile: 0 is the program, 1 a source with nothing
// to profile, 2 a source with functions, 3 a function, 4 a source with loose sections only, 5 such
// a section. Sources without a path are passed over.
void CIEProfileTreeView::Build() {
  CTreeCtrl& tree = GetTreeCtrl();
  tree.DeleteAllItems();
  items.clear();
  if (!table) table = std::make_unique<ProfileTable>(App().db);
  CDBServer& db = App().db;
  const std::string& abs = db.objectFilePath();
  if (abs.empty()) return;
  auto Insert = [&](const char* text, HTREEITEM parent, ProfileItem item) {
    HTREEITEM h = tree.InsertItem(text, parent ? parent : TVI_ROOT);
    // The item data is the index of the entry in items, so the size must be read before the entry
    // is appended below.
    tree.SetItemData(h, items.size());
    // Items of kind 1 have no check box.
    tree.SetItemState(h, item.kind == 1 ? 0 : INDEXTOSTATEIMAGEMASK(1), TVIS_STATEIMAGEMASK);
    items.push_back(std::move(item));
    return h;
  };
  OmfWrapper& omf = db.omf();
  HTREEITEM program = Insert(abs.c_str(), nullptr, ProfileItem(0));
  for (const OmfModuleItem& source : db.getSourceList()) {
    if (!source.path) continue;
    const std::vector<std::string>* functions = db.getFunctionNames(source.path);
    if (functions && !functions->empty()) {
      HTREEITEM s = Insert(source.path, program, ProfileItem(2));
      for (const std::string& f : *functions)
        Insert(f.c_str(), s,
               ProfileItem(3, std::shared_ptr<OmfFunctionInfo>(omf.GetFunctionInfo(f.c_str(), source.path))));
      continue;
    }
    // The sections are gathered before the source is inserted, because its kind, 4 or 1, depends
    // on whether any of them remains.
    std::vector<ProfileItem> sections;
    std::vector<std::string> names;
    for (const OmfSectionInfo& section : omf.GetSourceSections(source.path)) {
      if (section.kind != 1 && section.kind != 2) continue;
      std::unique_ptr<OmfFunctionInfo> in = omf.GetFunctionInfoAtAddress(section.start);
      // A section whose start address lies in a named function is dropped, so only code outside
      // known functions is offered as a section.
      if (in && in->name && *in->name) continue;
      sections.push_back(ProfileItem(5, nullptr, std::make_shared<OmfSectionInfo>(section)));
      names.push_back(section.name ? section.name : "");
    }
    if (sections.empty()) {
      Insert(source.path, program, ProfileItem(1));
      continue;
    }
    HTREEITEM s = Insert(source.path, program, ProfileItem(4));
    for (std::size_t k = 0; k < sections.size(); ++k) Insert(names[k].c_str(), s, std::move(sections[k]));
  }
  tree.SelectItem(program);
  tree.Expand(program, TVE_EXPAND);
  // Toggling the program item passes its new state to every check box below it and computes the
  // first table.
  Toggle(program);
}

// The clicked item's state is flipped and the result is forced on its whole subtree. A checked
// source with one unchecked function therefore ends with all of its functions unchecked. Parents
// are not adjusted.
void CIEProfileTreeView::Toggle(HTREEITEM item) {
  ProfileItem* clicked = ItemOf(item);
  if (toggling || !clicked || clicked->kind == 1) return;
  // The flag turns away nested calls while check states and the selection are changing, and while
  // the table is computed.
  toggling = true;
  const bool state = !clicked->checked;
  CTreeCtrl& tree = GetTreeCtrl();
  std::function<void(HTREEITEM)> Set = [&](HTREEITEM h) {
    if (ProfileItem* p = ItemOf(h); p && p->kind != 1) {
      p->checked = state;
      tree.SetCheck(h, state ? TRUE : FALSE);
    }
    for (HTREEITEM c = tree.GetChildItem(h); c; c = tree.GetNextSiblingItem(c)) Set(c);
  };
  Set(item);
  if (state) tree.SelectItem(item);
  // The profile is computed once, after the whole subtree is set, not once for each item.
  Recompute();
  toggling = false;
}

void CIEProfileTreeView::Recompute() {
  CTreeCtrl& tree = GetTreeCtrl();
  std::vector<ProfileEntry> selection;
  HTREEITEM program = tree.GetRootItem();
  // Only the second level below the program is read, where functions and sections sit. The check
  // marks of the program and the sources do not count by themselves.
  for (HTREEITEM s = program ? tree.GetChildItem(program) : nullptr; s; s = tree.GetNextSiblingItem(s))
    for (HTREEITEM c = tree.GetChildItem(s); c; c = tree.GetNextSiblingItem(c)) {
      const ProfileItem* p = ItemOf(c);
      if (!p || !p->checked || (p->kind != 3 && p->kind != 5)) continue;
      selection.push_back({static_cast<const char*>(tree.GetItemText(c)), p->kind, p->function, p->section});
    }
  if (!table) table = std::make_unique<ProfileTable>(App().db);
  rows.reset();
  CProgressDlg progress(32852);
  // An empty selection opens no progress window. If the window cannot be created, the profile is
  // still built, just without progress reports.
  const bool shown = !selection.empty() && progress.Create(this) != FALSE;
  rows = table->BuildFunctionProfile(selection, shown ? &progress : nullptr);
  if (shown) progress.DestroyWindow();
  if (CProfileTableView* view = ProfileTableOf(this)) view->SetRows(table.get(), rows.get());
}

void CIEProfileTreeView::OnLButtonDown(UINT nFlags, CPoint point) {
  UINT flags = 0;
  HTREEITEM item = GetTreeCtrl().HitTest(point, &flags);
  // A click on the check box or the icon ends here, so the base class does not handle it as well.
  // Clicks on the text go on and only select.
  if (item && (flags & (TVHT_ONITEMSTATEICON | TVHT_ONITEMICON))) {
    Toggle(item);
    return;
  }
  CLogTreeView::OnLButtonDown(nFlags, point);
}

// ------------------------------------------------------------ detail profiler tree

IMPLEMENT_DYNCREATE(CIEDtlProfileTreeView, CLogTreeView)

BEGIN_MESSAGE_MAP(CIEDtlProfileTreeView, CLogTreeView)
ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

void CIEDtlProfileTreeView::OnSetFocus(CWnd* pOldWnd) {
  CLogTreeView::OnSetFocus(pOldWnd);
  RlDetachKeywordDialog();
}

CIEDtlProfileTreeView::CIEDtlProfileTreeView() = default;

void CIEDtlProfileTreeView::OnInitialUpdate() {
  // When needsBuild is not set, neither the base class's initial update nor the search for the
  // requested name runs.
  if (!needsBuild) return;
  CLogTreeView::OnInitialUpdate();
  // Opened with a name: the first item of that text, children before their parent.
  const ViewOpenRequest& r = App().request;
  if (r.mode != 2 || r.name.empty()) return;
  CTreeCtrl& tree = GetTreeCtrl();
  std::function<HTREEITEM(HTREEITEM)> Find = [&](HTREEITEM item) -> HTREEITEM {
    for (HTREEITEM c = tree.GetChildItem(item); c; c = tree.GetNextSiblingItem(c))
      if (HTREEITEM found = Find(c)) return found;
    return std::string(static_cast<const char*>(tree.GetItemText(item))) == r.name ? item : nullptr;
  };
  // Selecting the item raises the selection notification, which leads through OnSelChanged to
  // Choose, so the requested name's profile needs no separate call.
  if (HTREEITEM root = tree.GetRootItem())
    if (HTREEITEM found = Find(root)) tree.SelectItem(found);
}

void CIEDtlProfileTreeView::Build() {
  // The table must exist before an item is selected, because Choose returns at once without it.
  if (!table) table = std::make_unique<ProfileTable>(App().db);
  if (HTREEITEM program = RlBuildSourceTree(GetTreeCtrl())) GetTreeCtrl().SelectItem(program);
}

void CIEDtlProfileTreeView::OnSelChanged(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  Choose(GetTreeCtrl().GetSelectedItem());
}

void CIEDtlProfileTreeView::Choose(HTREEITEM item) {
  if (!item || !table) return;
  CTreeCtrl& tree = GetTreeCtrl();
  // The cast through the signed pointer type brings back the -1 stored for the program item, which
  // matches none of the cases below and leaves both names empty.
  const int value = static_cast<int>(static_cast<INT_PTR>(tree.GetItemData(item)));
  table->sourceName.clear();
  table->functionName.clear();
  if (value == 0 || value == 1) {
    table->sourceName = static_cast<const char*>(tree.GetItemText(item));
  } else if (value == 2) {
    // A function item carries only its own name; the source it belongs to is the text of its
    // parent.
    table->sourceName = static_cast<const char*>(tree.GetItemText(tree.GetParentItem(item)));
    table->functionName = static_cast<const char*>(tree.GetItemText(item));
  }
  CWaitCursor wait;
  rows.reset();
  // Calls are profiled for a function, or for a source without functions, where the function name
  // stays empty. For the program, or a source that has functions, rows remains null and the table
  // is cleared.
  if (value == 0 || value == 2) {
    rows = table->BuildCallProfile(table->sourceName.c_str(), table->functionName.c_str());
    if (!rows) return;
  }
  if (CProfileTableView* view = ProfileTableOf(this)) view->SetRows(table.get(), rows.get());
}

// ------------------------------------------------------------ frames

IMPLEMENT_DYNAMIC(CProfileFrame, CComListFrame)
IMPLEMENT_DYNCREATE(CIEProfileFrame, CProfileFrame)
IMPLEMENT_DYNCREATE(CIEDtlProfileFrame, CProfileFrame)

BOOL CProfileFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  return SplitClient(splitter, TreeClass(), 150, TableClass(), 325, pContext, 0);
}

// The tree is in column 0 and the table in column 1. The cast gives null if that pane holds
// something else.
CProfileTableView* CProfileFrame::tableView() const { return dynamic_cast<CProfileTableView*>(splitter.GetPane(0, 1)); }

}  // namespace recordlens
