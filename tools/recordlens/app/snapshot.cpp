// The snapshot view: frame with its time bar, the variable tree and the
// value pane.
#include <cstdio>
#include <functional>

#include "mfc/waitcursor.h"
#include "rlcoverage.h"
#include "rlsnapshot.h"

namespace recordlens {

// ------------------------------------------------------------ tree

IMPLEMENT_DYNCREATE(CSnapShotTreeView, CSymbolTreeView)

BEGIN_MESSAGE_MAP(CSnapShotTreeView, CSymbolTreeView)
ON_MESSAGE(kMsgSnapshotTime, OnTime)
ON_WM_SETFOCUS()
ON_WM_LBUTTONDOWN()
ON_NOTIFY_REFLECT(TVN_BEGINDRAGA, OnBeginDrag)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CSnapShotTreeView::CSnapShotTreeView() : CSymbolTreeView(true) {}

namespace {

// The program variable of a variable of the symbol access (the log
// database collected it with that name, function and file), or none.
const ProgramVariable* ProgramVariableOf(const CDBServer& db, const OmfVariableInfo& v, const std::string& function,
                                         const std::string& file) {
  // A match needs name, function, file and kind all equal, so two statics of one name in different
  // functions or files stay apart. A missing name counts as "", and the first match in the list
  // wins.
  const std::string name = v.name ? v.name : "";
  for (const auto& p : db.programVariables())
    if (p->name == name && p->functionName == function && p->fileName == file && p->symbol.kind == v.kind)
      return p.get();
  return nullptr;
}

}  // namespace

// The symbol property tree's shape, with the variables the log records
// only: the program, its globals, its sources with their static (or global)
// variables and the functions that have static variables, with those.
void CSnapShotTreeView::Build() {
  OmfWrapper* symbols = StartBuild();
  // The old items go even when there are no symbols, so that the list never describes tree rows of
  // an earlier log.
  items.clear();
  if (!symbols) return;
  auto Insert = [&](const std::string& text, HTREEITEM parent, SnapshotItem item) {
    // The number handed on is the index the item is about to get in items. Pushing first would
    // make it one too high, and the tree row would lead to the wrong item.
    item.treeItem = InsertSymbol(text, parent, item.kind, items.size());
    items.push_back(std::move(item));
    return items.back().treeItem;
  };
  CDBServer& db = App().db;
  OmfWrapper& omf = *symbols;
  const auto Shown = [&](const OmfVariableInfo& v) { return omf.IsStaticKind(v.kind) || omf.IsGlobalKind(v.kind); };
  // A variable's item when the log records it.
  const auto Variable = [&](const OmfVariableInfo& v, HTREEITEM parent, int kind, const std::string& file,
                            const std::string& function) {
    const ProgramVariable* p = ProgramVariableOf(db, v, function, file);
    // A variable missing from the program variables, or one the log gives no id for, leaves no
    // row. This test is made per variable, after the source or function row exists, so such a row
    // can stand with nothing under it.
    const int id = p ? db.findLoggedVariable(*p) : -1;
    if (id < 0) return;
    SnapshotItem item(kind, p);
    item.module = file;
    item.function = function;
    item.id = id;
    Insert(p->name, parent, item);
  };
  // The kinds built here are -1 for the program, 0 and 1 for a source without and with functions,
  // 2 for a function, and 3, 4 and 5 for a variable of the program, a source and a function.
  // UpdateValues and the value pane take any kind from 3 up as a variable, so a new grouping kind
  // must stay below 3.
  HTREEITEM program = Insert(db.objectFilePath(), nullptr, SnapshotItem(-1));
  for (const OmfVariableInfo& v : omf.GetGlobalVariables()) Variable(v, program, 3, v.scopeName ? v.scopeName : "", "");
  for (const OmfModuleItem& source : db.getSourceList()) {
    if (!source.path) continue;
    const std::string path = source.path;
    const std::vector<std::string>* functions = db.getFunctionNames(source.path);
    const bool withFunctions = functions && !functions->empty();
    std::vector<OmfVariableInfo> own = omf.GetModuleVariables(source.path);
    std::erase_if(own, [&](const OmfVariableInfo& v) { return !Shown(v); });
    // A source with neither functions nor static or global variables of its own gets no row. One
    // with functions is listed even if none of them has variables to show.
    if (!withFunctions && own.empty()) continue;
    SnapshotItem sourceItem(withFunctions ? 1 : 0);
    sourceItem.module = path;
    HTREEITEM s = Insert(path, program, sourceItem);
    for (const OmfVariableInfo& v : own) Variable(v, s, 4, path, "");
    if (!withFunctions) continue;
    for (const std::string& f : *functions) {
      std::vector<OmfVariableInfo> locals = omf.GetFunctionVariables(source.path, f.c_str());
      std::erase_if(locals, [&](const OmfVariableInfo& v) { return !Shown(v); });
      // Asked after the filter above, so a function whose variables are all of other kinds gets no
      // row.
      if (locals.empty()) continue;
      SnapshotItem functionItem(2);
      functionItem.module = path;
      functionItem.function = f;
      HTREEITEM fi = Insert(f, s, functionItem);
      for (const OmfVariableInfo& v : locals) Variable(v, fi, 5, path, f);
    }
  }
  ShowProgram(program);
}

// Takes time hints from other views and, for other hints, rebuilds the tree if needed and
// refreshes the values. Updates that name a sender are left alone, which includes the item hints
// this view sends to the pane.
void CSnapShotTreeView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  if (pSender) return;
  auto* frame = dynamic_cast<CSnapShotFrm*>(GetParentFrame());
  if (lHint == kHintTime || lHint == kHintRange) {
    if (!frame || !frame->synchronous) return;
    // OnTime sets this flag just before it sends a hint to all views. The hint also comes back
    // here, where it clears the flag and goes no further; without this the frame would answer its
    // own broadcast.
    if (frame->broadcasting) {
      frame->broadcasting = false;
      return;
    }
    auto* h = dynamic_cast<CTimeHint*>(pHint);
    if (!h) return;
    frame->SendMessage(kMsgSnapshotTime, h->first, 0);
    // The 2 keeps OnTime from checking the whole program (1) and from broadcasting again (0), so a
    // time received from another view is shown but not sent round once more.
    SendMessage(kMsgSnapshotTime, h->first, 2);
    return;
  }
  if (needsBuild || App().db.isNewLog()) {
    needsBuild = false;
    Build();
    // The value pane lets its rows go with the items they showed.
    CSnapShotItems none;
    if (CComDoc* document = App().document) document->UpdateAllViews(this, kHintSnapshotItems, &none);
  }
  // After a rebuild this is the second hint to the pane: the empty one made it drop its rows and
  // its pointer, and this one hands it the new list.
  UpdateValues();
}

void CSnapShotTreeView::OnSetFocus(CWnd* pOldWnd) {
  CSymbolTreeView::OnSetFocus(pOldWnd);
  RlDetachKeywordDialog();
}

// Gives the item and everything below it the opposite of the item's present state. Clicking an
// unchecked source therefore checks all its functions and variables, including those that were
// checked already.
void CSnapShotTreeView::Toggle(HTREEITEM item) {
  SnapshotItem* clicked = ItemOf(item);
  // The flag stops a second toggle from starting while SetCheck and SelectItem, which can send
  // notifications, are still at work on the first.
  if (toggling || !clicked) return;
  toggling = true;
  const bool state = !clicked->checked;
  CTreeCtrl& tree = GetTreeCtrl();
  std::function<void(HTREEITEM)> Set = [&](HTREEITEM h) {
    // Children go before their parent, so when checking, the last row selected is the one that was
    // clicked.
    for (HTREEITEM c = tree.GetChildItem(h); c; c = tree.GetNextSiblingItem(c)) Set(c);
    if (SnapshotItem* s = ItemOf(h)) {
      s->checked = state;
      tree.SetCheck(h, state ? TRUE : FALSE);
      if (state) tree.SelectItem(h);
    }
  };
  Set(item);
  // Called once after the whole subtree is marked, so the pane is filled a single time however
  // many variables changed.
  UpdateValues();
  toggling = false;
}

// Stamps the current time on the checked variables and passes the list to the pane, which reads
// each value at its item's stamp. Unchecked variables keep their older stamp until they are
// checked.
void CSnapShotTreeView::UpdateValues() {
  for (SnapshotItem& item : items)
    if (item.kind >= 3 && item.checked) item.wTime = time;
  CSnapShotItems hint;
  hint.items = &items;
  if (CComDoc* document = App().document) document->UpdateAllViews(this, kHintSnapshotItems, &hint);
}

// Moves the tree to a new time. lParam tells where it came from: 0 a step or typed time in this
// frame, 1 the opening of the view at a time, 2 a hint from another view.
LRESULT CSnapShotTreeView::OnTime(WPARAM wParam, LPARAM lParam) {
  time = static_cast<DWORD>(wParam);
  if (lParam == 1) {
    if (HTREEITEM program = GetTreeCtrl().GetRootItem()) {
      if (SnapshotItem* p = ItemOf(program); p && !p->checked) {
        // When the view opens at a time, the whole program is checked so that the pane has values
        // to show. Toggle refreshes the values itself, hence the early return; if the program is
        // checked already, the code below does the refresh.
        Toggle(program);
        return 0;
      }
    }
  }
  UpdateValues();
  auto* frame = dynamic_cast<CSnapShotFrm*>(GetParentFrame());
  if (lParam == 0 && frame && frame->synchronous && !frame->broadcasting && App().document) {
    // Set before the call because UpdateAllViews runs the views' OnUpdate at once, this tree's
    // among them, and that is where the flag is cleared.
    frame->broadcasting = true;
    CTimeHint hint;
    hint.first = hint.last = time;
    App().document->UpdateAllViews(nullptr, kHintTime, &hint);
  }
  return 0;
}

void CSnapShotTreeView::OnLButtonDown(UINT nFlags, CPoint point) {
  UINT flags = 0;
  HTREEITEM item = GetTreeCtrl().HitTest(point, &flags);
  if (item && (flags & TVHT_ONITEMSTATEICON)) {
    // Toggle sets the check marks of the whole subtree itself, so the click is not passed on to
    // the base class.
    Toggle(item);
    return;
  }
  CSymbolTreeView::OnLButtonDown(nFlags, point);
}

void CSnapShotTreeView::BeginDrag(HTREEITEM item) {
  if (!item) return;
  dragged = item;
  dragging = true;
  // With the mouse captured, moves and the button release still reach this window when the pointer
  // is over the value pane, where the drag is meant to end.
  SetCapture();
}

void CSnapShotTreeView::OnBeginDrag(NMHDR* pNotify, LRESULT* pResult) {
  *pResult = 0;
  BeginDrag(reinterpret_cast<NMTREEVIEWA*>(pNotify)->itemNew.hItem);
}

void CSnapShotTreeView::OnMouseMove(UINT nFlags, CPoint point) {
  if (dragging) {
    UINT flags = 0;
    GetTreeCtrl().SelectDropTarget(GetTreeCtrl().HitTest(point, &flags));
  }
  CSymbolTreeView::OnMouseMove(nFlags, point);
}

// Ends a drag at a point in screen coordinates. Letting go over the value pane of the same frame
// checks the dragged item, with all below it.
void CSnapShotTreeView::EndDrag(CPoint screen) {
  if (!dragging) return;
  dragging = false;
  // Released only while this window still holds the capture, so that one taken by another window
  // meanwhile is not disturbed.
  if (::GetCapture() == m_hWnd) ReleaseCapture();
  GetTreeCtrl().SelectDropTarget(nullptr);
  auto* frame = dynamic_cast<CSnapShotFrm*>(GetParentFrame());
  CSnapShotView* pane = frame ? frame->values() : nullptr;
  if (!pane || !dragged) return;
  CRect target;
  pane->GetWindowRect(&target);
  SnapshotItem* item = ItemOf(dragged);
  // An item already checked is left as it is, since Toggle would uncheck it and take its rows out
  // of the pane.
  if (target.PtInRect(screen) && item && !item->checked) Toggle(dragged);
  dragged = nullptr;
}

void CSnapShotTreeView::OnLButtonUp(UINT nFlags, CPoint point) {
  if (dragging) {
    // EndDrag compares with the pane's window rectangle, which is in screen coordinates, while the
    // mouse message gives client ones.
    ClientToScreen(&point);
    EndDrag(point);
    return;
  }
  CSymbolTreeView::OnLButtonUp(nFlags, point);
}

// ------------------------------------------------------------ value pane

IMPLEMENT_DYNCREATE(CSnapShotView, CView)

BEGIN_MESSAGE_MAP(CSnapShotView, CView)
ON_WM_SIZE()
ON_COMMAND(32863, OnHex)
ON_UPDATE_COMMAND_UI(32863, OnUpdateHex)
ON_COMMAND(32826, OnSaveValues)
ON_COMMAND_RANGE(150, 156, OnOpenView)
ON_WM_CONTEXTMENU()
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CSnapShotView::CSnapShotView() = default;

// Also for a right click on the rows of the tree-list, whose windows pass
// the menu up: menu 184, owned by the main window, for this pane's commands.
void CSnapShotView::OnContextMenu(CWnd*, CPoint point) {
  // Windows gives (-1, -1) when the menu is called from the keyboard; it then opens at the pane's
  // top left corner.
  if (point.x == -1 && point.y == -1) {
    CRect r;
    GetWindowRect(&r);
    point = r.TopLeft();
  }
  // The active view is first in line for the frame's commands, so the pane is made active before
  // the menu opens.
  if (CFrameWnd* frame = GetParentFrame()) frame->SetActiveView(this, FALSE);
  App().showPopupMenu(point.x, point.y, 184, nullptr);
}

void CSnapShotView::OnSetFocus(CWnd* pOldWnd) {
  CView::OnSetFocus(pOldWnd);
  RlDetachKeywordDialog();
}

void CSnapShotView::PostNcDestroy() {
  // Done before the base call, because CView deletes the object there and the view list must not
  // keep a pointer to it.
  if (CMainFrame* frame = App().mainFrame()) frame->viewList.tree.Forget(this);
  CView::PostNcDestroy();
}

void CSnapShotView::OnInitialUpdate() {
  // The list is created once; a later initial update finds its window and leaves the columns as
  // they are.
  if (list.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  if (!list.Create(this, client, 191)) return;
  // Columns come after Create, since InsertColumn adds to the header only once the header window
  // exists. InsertColumn does not arrange the windows, so Layout follows when the widths are
  // known.
  list.tree.InsertColumn(0, "Symbol", 0, 200);
  list.tree.InsertColumn(1, "Prev", 0, 100);
  list.tree.InsertColumn(2, "Next", 0, 100);
  list.Layout();
}

void CSnapShotView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  // The first size message can arrive before OnInitialUpdate has made the list.
  if (list.m_hWnd) list.MoveWindow(0, 0, cx, cy, TRUE);
}

void CSnapShotView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  auto* frame = dynamic_cast<CSnapShotFrm*>(GetParentFrame());
  // The hint goes to all views of the document, so panes of other snapshot frames receive it too.
  // A pane listens only to the tree in its own frame.
  if (!pSender || !frame || pSender != frame->tree() || lHint != kHintSnapshotItems) return;
  auto* hint = dynamic_cast<CSnapShotItems*>(pHint);
  // The pane keeps a pointer to the tree view's own list, not a copy, and writes its row handles
  // and button numbers into those items.
  items = hint ? hint->items : nullptr;
  if (!items) {
    // The tree was built anew: its old items' rows go.
    if (list.m_hWnd) list.tree.DeleteAllRows();
    nextButton = kTreeListFirstButton;
    return;
  }
  DisplayRightPane();
}

// Writes one value into the Prev and Next columns of a row. An answer of 1 from getData shows the
// pair in red and 2 shows it in black; other answers apart from 0 leave the row as it was.
void CSnapShotView::PrintValue(int id, DWORD address, int size, DWORD time, HTREEITEM row, int kind) {
  std::string first, second;
  CNewTreeListCtrl& tree = list.tree;
  switch (App().db.getData(id, address, size, time, first, second, hex, kind)) {
    case 1:
      tree.SetRowTexts(row, first, second, 1);
      break;
    case 2:
      tree.SetRowTexts(row, first, second, 0);
      break;
    case 0: {
      std::string kept = tree.RowText(row, 2);
      if (kept.empty()) kept = "??";
      tree.SetRowTexts(row, kept, kept, 0);
      break;
    }
    default:
      break;
  }
}

// Fills the rows below an array or record, calling itself for nested ones. With reuse the children
// made by an earlier call are taken again in the same order, so rows keep their place and their
// expanded state; missing ones are inserted.
void CSnapShotView::FillMembers(const SnapshotItem& item, const OmfTypeInfo& type, DWORD address, HTREEITEM row,
                                bool reuse, int depth) {
  OmfWrapper& omf = App().db.omf();
  CNewTreeListCtrl& tree = list.tree;
  // Ends the descent where types lead back to one another, which would otherwise go on without
  // end.
  if (depth > 16) return;
  if (!omf.IsExpandableType(type)) {
    PrintValue(item.id, address, type.size, item.wTime, row, type.kind);
    return;
  }
  if (omf.IsBitFieldKind(type.kind)) return;
  // The next child row to take over; null means that rows are inserted from here on.
  HTREEITEM child = reuse ? tree.GetChildItem(row) : nullptr;
  auto Row = [&](const std::string& name) {
    HTREEITEM r = child;
    if (r) {
      child = tree.GetNextSiblingItem(child);
    } else {
      r = tree.InsertRow(name, row);
      reuse = false;
    }
    return r;
  };
  const int upper = omf.GetArrayUpperBound(type);
  if (type.kind == 'Z') {
    // An array without a bound has no elements to list.
    if (upper < 0) return;
    int aggregate = 0;
    std::unique_ptr<OmfTypeInfo> element = omf.GetElementTypeInfo(type, source.c_str(), aggregate);
    // The element size comes from the array's total: 40 bytes with an upper bound of 9 give 4
    // bytes each, so element 3 lies at address + 12. The divisor is at least 1, as a negative
    // bound has returned already.
    const int s = type.size / (upper + 1);
    for (int i = 0; i <= upper; ++i) {
      char name[24];
      std::snprintf(name, sizeof name, "[%d]", i);
      // Read before Row, which moves child on to the next sibling.
      const bool existing = child != nullptr;
      HTREEITEM r = Row(name);
      const DWORD at = address + static_cast<DWORD>(s * i);
      if (element && omf.IsExpandableType(*element)) {
        FillMembers(item, *element, at, r, existing, depth + 1);
        // A new row is expanded after its children are in, because the tree control does not
        // expand a row that has none. An existing row is left as the user set it.
        if (!existing) tree.Expand(r, TVE_EXPAND);
      } else {
        // An element without type information is still printed, with the computed size and kind 0.
        PrintValue(item.id, at, s, item.wTime, r, element ? element->kind : 0);
      }
    }
    return;
  }
  if (std::optional<OmfMemberList> members = omf.GetRecordMembers(type)) {
    for (const OmfMember& m : members->members) {
      const bool existing = child != nullptr;
      HTREEITEM r = Row(m.name ? m.name : "");
      int aggregate = 0;
      std::unique_ptr<OmfTypeInfo> t = omf.ResolveTypeIndex(m.typeIndex, source.c_str(), aggregate);
      // Offsets add up on the way down: for a record at address A, element 2 of an array of 4-byte
      // items at offset 8 is read at A + 8 + 8.
      const DWORD at = address + static_cast<DWORD>(m.offset);
      if (!t) {
        tree.SetRowTexts(r, "??", "??", 0);
      } else if (omf.IsExpandableType(*t)) {
        FillMembers(item, *t, at, r, existing, depth + 1);
        if (!existing) tree.Expand(r, TVE_EXPAND);
      } else {
        PrintValue(item.id, at, t->size, item.wTime, r, t->kind);
      }
    }
    return;
  }
  int aggregate = 0;
  // A type that is neither array nor record but refers to another one adds no level of rows: the
  // referred type is shown in the same row at the same address, with reuse passed on unchanged.
  // Only depth grows, so a chain of such types ends too.
  if (std::unique_ptr<OmfTypeInfo> referred = omf.GetElementTypeInfo(type, source.c_str(), aggregate))
    FillMembers(item, *referred, address, row, reuse, depth + 1);
}

// Brings the rows in line with the checked variables: rows of unchecked ones go, new ones are
// added, and the others are refilled in place so that their expansion survives.
void CSnapShotView::DisplayRightPane() {
  if (!items || !list.m_hWnd) return;
  CNewTreeListCtrl& tree = list.tree;
  tree.SetRedraw(FALSE);
  // The buttons of all rows are made anew so that their command numbers run without gaps from
  // 6000. The tree-list accepts numbers only up to its count of buttons. With three variables
  // checked they are 6000 to 6005; after one is unchecked, 6000 to 6003.
  tree.DestroyRowButtons();
  nextButton = kTreeListFirstButton;
  OmfWrapper& omf = App().db.omf();
  for (SnapshotItem& item : *items) {
    if (item.kind < 3) continue;
    // Zero means no buttons, and OnCommand skips such items.
    item.buttonBase = 0;
    if (!item.checked) {
      if (item.paneItem) tree.DeleteRow(item.paneItem);
      // The handle dies with the row. Cleared, it makes the next check insert a new row instead of
      // filling one that is gone.
      item.paneItem = nullptr;
      continue;
    }
    // FillMembers resolves type indexes against this source path, so it must be set before the
    // call below.
    source = item.module;
    const OmfVariableInfo& v = item.variable->symbol;
    const bool existing = item.paneItem != nullptr;
    if (existing)
      tree.CreateRowButtons(nextButton, this, item.paneItem);
    else
      item.paneItem = tree.InsertRowWithButtons(nextButton, this, item.variable->name);
    const DWORD address = static_cast<DWORD>(v.location);
    if (v.type && omf.IsExpandableType(*v.type)) {
      // The values of an array or record stand in the rows below it. The row's own texts are
      // emptied first; FillMembers writes to them only if the type leads on to a plain one.
      tree.SetRowTexts(item.paneItem, "", "", 0);
      FillMembers(item, *v.type, address, item.paneItem, existing, 0);
      if (!existing) tree.Expand(item.paneItem, TVE_EXPAND);
    } else {
      PrintValue(item.id, address, v.type ? v.type->size : 0, item.wTime, item.paneItem, v.type ? v.type->kind : 0);
    }
    item.buttonBase = nextButton;
    nextButton += 2;
  }
  tree.SetRedraw(TRUE);
  tree.Invalidate(TRUE);
}

// Turns a click on a row's button into a step message to the frame. The first number of a pair
// asks for the previous change and the second for the next: with pairs at 6000 and 6002, button
// 6003 sends 1046 with the second variable's id.
BOOL CSnapShotView::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (id >= kTreeListFirstButton && id < nextButton) {
    if (items)
      for (const SnapshotItem& item : *items)
        if (item.buttonBase && (id == item.buttonBase || id == item.buttonBase + 1))
          if (CFrameWnd* frame = GetParentFrame())
            frame->SendMessage(kMsgSnapshotStep, id == item.buttonBase ? 1045 : 1046, item.id);
    return TRUE;
  }
  return CView::OnCommand(wParam, lParam);
}

void CSnapShotView::OnHex() {
  hex = !hex;
  // The texts are made by getData in the chosen notation, so a repaint would not do; the values
  // are read again.
  DisplayRightPane();
}

void CSnapShotView::OnUpdateHex(CCmdUI* pCmdUI) { pCmdUI->SetCheck(hex ? 1 : 0); }

// Writes the checked variables as they stand in the pane, so the texts are hexadecimal when the
// pane is. Arrays and records come out as one braced text per column.
bool CSnapShotView::ExportValues(const std::string& path) {
  CDBServer& db = App().db;
  auto* frame = dynamic_cast<CSnapShotFrm*>(GetParentFrame());
  CString caption;
  if (frame) frame->GetWindowText(caption);
  std::string out = CsvHead(App().docPath, db.objectFilePath(), static_cast<const char*>(caption));
  out += "Time," + std::to_string(static_cast<int>(frame ? frame->time : 0)) + "\n\n";
  out += "Symbol,Function,Source,Attr,Type,Prev,Next\n";
  CNewTreeListCtrl& tree = list.tree;
  for (const SnapshotItem& item : items ? *items : std::vector<SnapshotItem>()) {
    // Skips groups, unchecked variables and those that have no row yet, as the texts are taken
    // from the rows.
    if (item.kind < 3 || !item.checked || !item.paneItem) continue;
    const OmfVariableInfo& v = item.variable->symbol;
    int size = 0, derived = 0;
    const char* typeName = v.type ? db.omf().DescribeType(*v.type, item.module.c_str(), size, derived) : nullptr;
    out += item.variable->name + "," + item.function + "," + item.module + "," +
           (item.kind == 3 ? "GLOBAL," : "STATIC,") + (typeName ? typeName : "") + ",";
    const bool expandable = v.type && db.omf().IsExpandableType(*v.type);
    out += (expandable ? tree.BracedValues(item.paneItem, 1) : tree.RowText(item.paneItem, 1)) + ",";
    out += (expandable ? tree.BracedValues(item.paneItem, 2) : tree.RowText(item.paneItem, 2)) + "\n";
  }
  return RlWriteExport(path, out);
}

void CSnapShotView::OnOpenView(UINT id) {
  if (auto* frame = dynamic_cast<CSnapShotFrm*>(GetParentFrame())) RlOpenViewAt(id, frame->time);
}

void CSnapShotView::OnSaveValues() {
  if (std::optional<std::string> path = RlChooseCsvPath(this)) ExportValues(*path);
}

// ------------------------------------------------------------ frame

IMPLEMENT_DYNCREATE(CSnapShotFrm, CComListFrame)

BEGIN_MESSAGE_MAP(CSnapShotFrm, CComListFrame)
ON_UPDATE_COMMAND_UI(32861, OnUpdateSynchronous)
END_MESSAGE_MAP()

void CSnapShotFrm::OnUpdateSynchronous(CCmdUI* pCmdUI) { pCmdUI->SetCheck(synchronous ? 1 : 0); }

CSnapShotFrm::CSnapShotFrm() = default;

BOOL CSnapShotFrm::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  bar.Create(this, 113, WS_VISIBLE | CBRS_TOP, 114);
  RlSetButtonIcon(bar.GetDlgItem(1045), 208);
  RlSetButtonIcon(bar.GetDlgItem(1046), 209);
  if (!SplitClient(splitter, RUNTIME_CLASS(CSnapShotTreeView), 150, RUNTIME_CLASS(CSnapShotView), 325, pContext, 0))
    return FALSE;
  const ViewOpenRequest& r = App().request;
  // A time of 0 in the request counts as none, and the view then opens without checking anything.
  if (r.mode == 1 && r.time) {
    time = r.time;
    ShowTime();
    // Posted rather than sent, so it is handled after this window has finished being created and
    // not in the middle of it.
    tree()->PostMessage(kMsgSnapshotTime, time, 1);
  }
  return TRUE;
}

CSnapShotTreeView* CSnapShotFrm::tree() const { return dynamic_cast<CSnapShotTreeView*>(splitter.GetPane(0, 0)); }
CSnapShotView* CSnapShotFrm::values() const { return dynamic_cast<CSnapShotView*>(splitter.GetPane(0, 1)); }

void CSnapShotFrm::ShowTime() {
  if (bar.m_hWnd) bar.SetDlgItemText(1041, std::to_string(time).c_str());
}

// Moves to the nearest change after or before the current time. The bar's buttons pass -1 as the
// id, a row's buttons the id of their variable.
void CSnapShotFrm::Step(UINT button, int id) {
  CDBServer& db = App().db;
  const long long t = button == 1046 ? db.findNextChange(time, id) : db.findPreviousChange(time, id);
  // The wider type lets a negative answer mean that there is no such change, while the full
  // unsigned 32-bit range stays usable for times.
  if (t < 0 || static_cast<DWORD>(t) == time) return;
  time = static_cast<DWORD>(t);
  ShowTime();
  SetActiveView(tree());
  // The 0 marks a change made in this frame, which OnTime sends on to the other views when the
  // frame is synchronous.
  tree()->SendMessage(kMsgSnapshotTime, time, 0);
}

void CSnapShotFrm::TakeTimeText(const std::string& text) {
  // Anything but plain digits, such as a sign, a blank or an empty box, is ignored and the time
  // stays.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return;
  const unsigned long long value = std::stoull(text);
  // 4294967295 is the largest time accepted; 4294967296 would wrap to 0 in a DWORD. An unchanged
  // number does nothing, so leaving the box without editing causes no refresh.
  if (value > 0xFFFFFFFFull || static_cast<DWORD>(value) == time) return;
  time = static_cast<DWORD>(value);
  SetActiveView(tree());
  tree()->SendMessage(kMsgSnapshotTime, time, 0);
}

BOOL CSnapShotFrm::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (id == 1045 || id == 1046) {
    Step(id, -1);
    return TRUE;
  }
  // Enter in the time box, or leaving it, takes its number.
  if ((id == 1041 && HIWORD(wParam) == EN_KILLFOCUS) || id == IDOK) {
    CString text;
    bar.GetDlgItemText(1041, text);
    TakeTimeText(static_cast<const char*>(text));
    return TRUE;
  }
  if (id == 32861) {
    synchronous = !synchronous;
    CString text;
    GetWindowText(text);
    std::string caption = static_cast<const char*>(text);
    if (synchronous)
      caption += " [Synchronous]";
    else if (caption.size() >= 14)
      caption.resize(caption.size() - 14);
    SetWindowText(caption.c_str());
    return TRUE;
  }
  return CComListFrame::OnCommand(wParam, lParam);
}

LRESULT CSnapShotFrm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgSnapshotStep) {
    Step(static_cast<UINT>(wParam), static_cast<int>(lParam));
    return 0;
  }
  if (message == kMsgSnapshotTime) {
    // Only records and shows the time; whoever sends this message tells the tree separately. Zero
    // is ignored.
    if (wParam) {
      time = static_cast<DWORD>(wParam);
      ShowTime();
    }
    return 0;
  }
  return CComListFrame::WindowProc(message, wParam, lParam);
}

}  // namespace recordlens
