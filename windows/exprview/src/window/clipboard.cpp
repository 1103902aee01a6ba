// The watch windows' clipboard and drag and drop: the formats offered for
// rows, pasting and dropping into a watch page, the pages' drag source and
// the drop targets of the pages and of the tab window.
#include <algorithm>
#include <cstring>
#include <memory>

#include "addin.h"
#include "addin/addin.h"
#include "com/stream.h"
#include "dbgwin/connect.h"
#include "dbgwin/debugobject.h"
#include "mfc/waitcursor.h"
#include "model/clipdata.h"
#include "model/composite.h"
#include "model/variable.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "shell/clipboard.h"
#include "symstore/iomf.h"
#include "symstore/omfplace.h"
#include "ui/commctrl.h"
#include "ui/input.h"
#include "watch/notice.h"
#include "watch/rammonitor.h"
#include "watch/watchmanager.h"
#include "win/globalmem.h"
#include "window/clipboard.h"
#include "window/page.h"
#include "window/tabs.h"

namespace exprview {

namespace {

// One drag state serves the whole module. OnBeginDrag fills it before the modal drag loop starts
// and resets it when the loop ends. In between, the drop targets of the pages and of the tab
// window read it. A non-null source tells them that a watch page's own rows are being dragged, so
// they move items directly instead of reading the data object. As a function static it is built on
// first use.
DragState& Drag() {
  static DragState state;
  return state;
}

// Registering the same name again gives the same id, so the offering and the taking side agree
// without storing it.
CLIPFORMAT Format(const char* name) { return static_cast<CLIPFORMAT>(::RegisterClipboardFormatA(name)); }

// Walks the row's subtree depth first, so the record mirrors the nesting in the tree. A row
// without an item gives an empty name and keeps the record's default radix and expand state.
// PasteChildren later walks the same shape.
WatchRecord RecordOf(const CWatchBaseWnd& window, HTREEITEM row) {
  WatchRecord record;
  if (VariableDecorator* item = window.DecoratorOf(row)) {
    item->GetName(record.name, false);
    record.radix = item->GetRadix();
    record.expanded = item->GetExpandState();
  }
  for (HTREEITEM child = window.GetChildItem(row); child; child = window.GetNextSiblingItem(child))
    record.children.push_back(RecordOf(window, child));
  return record;
}

// The extra byte holds the terminating zero that CF_TEXT readers look for. It also makes an empty
// string a one byte block instead of an empty one. Null comes back when memory runs out, and
// FillDataSource then leaves that format out.
HGLOBAL GlobalOf(const std::string& bytes) {
  HGLOBAL block = GlobalAlloc(GHND, bytes.size() + 1);
  if (!block) return block;
  if (void* data = GlobalLock(block)) {
    std::memcpy(data, bytes.data(), bytes.size());
    static_cast<char*>(data)[bytes.size()] = 0;
    GlobalUnlock(block);
  }
  return block;
}

// Takes over the block and frees it, so a handle may be passed in just once. GlobalSize can be
// larger than what was stored, so the result may carry the terminating zero and padding after the
// real data. A null block gives an empty string.
std::string BlockBytes(HGLOBAL block) {
  std::string bytes;
  if (!block) return bytes;
  const SIZE_T size = GlobalSize(block);
  if (const void* data = GlobalLock(block)) {
    bytes.assign(static_cast<const char*>(data), size);
    GlobalUnlock(block);
  }
  GlobalFree(block);
  return bytes;
}

// A property that is missing or cannot be turned into text reads as empty, so FactsOf needs no
// error path for its names.
std::string TextProperty(IDispatch* item, const char* name) {
  CComVariant value;
  if (FAILED(zo::Invoke(item, name, DISPATCH_PROPERTYGET, {}, &value)) ||
      FAILED(VariantChangeType(&value, &value, 0, VT_BSTR)) || !value.bstrVal)
    return {};
  return zo::AnsiFromBstr(value.bstrVal);
}

// The debug items of the data's "Zelt Debugger" stream.
std::vector<zc::ComPtr<IDispatch>> DebugItems(COleDataObject& data, LONG mode) {
  // An empty list stands for data without the format, for a failed read and for an empty stream
  // alike.
  std::vector<zc::ComPtr<IDispatch>> items;
  STGMEDIUM medium{};
  FORMATETC etc{Format(dbgwin::kDebuggerFormat), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
  if (!data.GetData(etc.cfFormat, &medium, &etc)) return items;
  if (medium.tymed == TYMED_ISTREAM && medium.pstm) {
    IStream* stream = medium.pstm;
    STATSTG stat{};
    // STATFLAG_NONAME keeps Stat from allocating a name that would have to be freed here.
    stream->Stat(&stat, STATFLAG_NONAME);
    // The items lie one after the other with no count in front, so reading goes on until the
    // position reaches the stream's size. Items read before a failure are kept.
    for (;;) {
      LARGE_INTEGER none{};
      ULARGE_INTEGER position{};
      // A seek of zero bytes from the current place moves nothing and reports the position.
      if (FAILED(stream->Seek(none, STREAM_SEEK_CUR, &position)) || position.QuadPart >= stat.cbSize.QuadPart) break;
      zc::ComPtr<IDispatch> item = dbgwin::NewDebugItem();
      if (!item) break;
      // A plain VARIANT has no destructor, so this one lends the stream pointer without taking or
      // releasing a reference. ReleaseStgMedium below gives up the medium's own.
      VARIANT streamArg;
      VariantInit(&streamArg);
      streamArg.vt = VT_UNKNOWN;
      streamArg.punkVal = stream;
      CComVariant modeArg(mode);
      if (FAILED(dbgwin::CallItem(item.Get(), "ReadStream", {streamArg, modeArg}))) break;
      items.push_back(item);
    }
  }
  ReleaseStgMedium(&medium);
  return items;
}

// Each number is taken over only when its property could be read, and otherwise the field keeps
// its default. The shared local is therefore never used with the value of an earlier property.
DebugItemFacts FactsOf(IDispatch* item) {
  DebugItemFacts facts;
  LONG value = 0;
  facts.isRegister = dbgwin::ItemValue(item, "RegisterData", value) && value != 0;
  facts.registerName = TextProperty(item, "RegisterName");
  if (dbgwin::ItemValue(item, "RegisterBank", value)) facts.registerBank = value;
  if (dbgwin::ItemValue(item, "Attribute", value)) facts.attribute = static_cast<SHORT>(value);
  facts.variableName = TextProperty(item, "VariableName");
  facts.moduleName = TextProperty(item, "ModuleName");
  facts.functionName = TextProperty(item, "FunctionName");
  return facts;
}

}  // namespace

DragState& WatchDrag() { return Drag(); }

// The order of the tests is the rule. A member row under the point refuses everything, even with
// Ctrl. Ctrl comes before the test for dragged members, so a member can be copied but not moved:
// dragging s.x gives NONE, and with Ctrl it gives COPY. Data from elsewhere is copied and never
// moved, whatever keys are held.
DROPEFFECT WatchDropEffect(const DropFacts& f) {
  if (f.targetIsMember) return DROPEFFECT_NONE;
  if (!f.pageDrag) return f.acceptable ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  if (f.ctrl) return DROPEFFECT_COPY;
  if (f.draggedMember) return DROPEFFECT_NONE;
  if (f.samePage && f.targetDragged) return DROPEFFECT_NONE;
  return DROPEFFECT_MOVE;
}

// --- the base window: offering rows ---

void CWatchBaseWnd::FillDataSource(COleDataSource& source, const std::vector<HTREEITEM>& rows) {
  // The debug items of the debugger windows, one after the other.
  zc::ComPtr<IStream> stream;
  if (SUCCEEDED(zc::CreateMemoryStream(stream.GetAddressOf())) && stream) {
    // The debugger format is offered only if at least one item reached the stream, so a selection
    // without usable items does not announce it.
    bool written = false;
    for (HTREEITEM row : rows) {
      zc::ComPtr<IDispatch> item = FilledDebugItem(DecoratorOf(row), true);
      if (!item) continue;
      // With several rows each item is marked as part of a multiple selection before it is
      // written, since the mark has to be in the item when it goes to the stream.
      if (rows.size() > 1) {
        CComVariant multi(true);
        zo::Invoke(item.Get(), "MultiSelect", DISPATCH_PROPERTYPUT, {multi});
      }
      VARIANT arg;
      VariantInit(&arg);
      arg.vt = VT_UNKNOWN;
      arg.punkVal = stream.Get();
      if (SUCCEEDED(dbgwin::CallItem(item.Get(), "WriteStream", {arg}))) written = true;
    }
    if (written) {
      LARGE_INTEGER start{};
      // Writing left the position at the end. DebugItems reads from the current position, so
      // without the rewind it would find nothing.
      stream->Seek(start, STREAM_SEEK_SET, nullptr);
      STGMEDIUM medium{};
      medium.tymed = TYMED_ISTREAM;
      // The data source takes over the medium, so the smart pointer gives up its reference here
      // and must not release it as well.
      medium.pstm = stream.Detach();
      FORMATETC etc{Format(dbgwin::kDebuggerFormat), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
      source.CacheData(etc.cfFormat, &medium, &etc);
    }
  }
  std::vector<std::string> names;
  // Rows and monitored grow together, one entry for each row: PasteRecords uses the same index for
  // both.
  WatchRecordSet set;
  for (HTREEITEM row : rows) {
    std::string name;
    if (VariableDecorator* item = DecoratorOf(row)) item->GetName(name, false);
    names.push_back(name);
    set.rows.push_back(RecordOf(*this, row));
    set.monitored.push_back(RowMonitored(row) ? 1 : 0);
  }
  // The data source owns the block once it is cached, so nothing frees it here.
  if (HGLOBAL text = GlobalOf(RowsClipboardText(names))) source.CacheGlobalData(CF_TEXT, text);
  if (HGLOBAL records = GlobalOf(WriteWatchRecords(set))) source.CacheGlobalData(Format(kWatchFormat), records);
}

// Returns false when no real row is selected and leaves the clipboard alone. OnCut relies on this
// to decide whether it may delete.
bool CWatchBaseWnd::CopyRows() {
  const std::vector<HTREEITEM> rows = TopSelection();
  if (rows.empty()) return false;
  // On the heap, because the clipboard holds the source after this method has returned.
  // SetClipboard takes over its lifetime.
  auto* source = new COleDataSource;
  FillDataSource(*source, rows);
  source->SetClipboard();
  return true;
}

// DoDragDrop returns only when the drag has ended, so here the source can live on the stack,
// unlike in CopyRows. The result is the effect the target reported.
DROPEFFECT CWatchBaseWnd::DragRows(const std::vector<HTREEITEM>& rows, DROPEFFECT allowed) {
  if (rows.empty()) return DROPEFFECT_NONE;
  COleDataSource source;
  FillDataSource(source, rows);
  return source.DoDragDrop(allowed);
}

// --- the watch page: taking data ---

bool CWatchPage::RowMonitored(HTREEITEM row) { return IsRamTraced(row); }

namespace {

// An address in a code or data section of the loaded program; a failed
// look-up counts as outside.
bool InProgramSection(LONG address) {
  // Both answers are compared with S_OK and not tested with SUCCEEDED, since S_FALSE is a success
  // code too and has to count as outside.
  zc::ComPtr<symstore::IOmfSection> section;
  if (FAILED(CoCreateInstance(symstore::CLSID_OmfSection, nullptr, CLSCTX_INPROC_SERVER, symstore::IID_IOmfSection,
                              reinterpret_cast<void**>(section.GetAddressOf()))) ||
      !section)
    return false;
  return section->AttachByAddress(address) == S_OK && section->IsProgram() == S_OK;
}

}  // namespace

// The cookie that FilledDebugItem writes into each item shows whether it came from this add-in. An
// empty list is not acceptable.
bool DebugItemsAcceptable(const std::vector<IDispatch*>& items, LONG cookie, bool& own) {
  own = false;
  bool all = !items.empty();
  for (IDispatch* item : items) {
    LONG itemCookie = 0;
    if (dbgwin::ItemValue(item, "Cookie", itemCookie) && itemCookie == cookie) {
      own = true;
      return false;
    }
    // After one bad item the loop goes on, but only to look for an own cookie. With a bad first
    // item and an own second one the result is still own, and the caller then turns to the other
    // formats.
    if (!all) continue;
    const DebugItemFacts facts = FactsOf(item);
    std::string expression;
    // Empty module and function names will do, as only success counts here and the expression is
    // thrown away.
    if (!DebugItemExpression(facts, "", "", expression)) all = false;
    // The checks of data and address concern only items with attribute 3 that are not registers.
    // The others are settled by having an expression.
    if (facts.isRegister || facts.attribute != 3) continue;
    if (dbgwin::ItemInt(item, "DataOk") == 0 || InProgramSection(dbgwin::ItemInt(item, "Address"))) all = false;
  }
  return all;
}

bool CWatchPage::CanAcceptData(COleDataObject& data) {
  if (data.IsDataAvailable(Format(dbgwin::kDebuggerFormat))) {
    const std::vector<zc::ComPtr<IDispatch>> items = DebugItems(data, 0);
    std::vector<IDispatch*> raw;
    for (const auto& item : items) raw.push_back(item.Get());
    bool own = false;
    const bool all = DebugItemsAcceptable(raw, Addin().cookie, own);
    // Items of this add-in decide nothing, so the test falls through to the record and text
    // formats that FillDataSource offers beside them.
    if (!own) return all;
  }
  return data.IsDataAvailable(Format(kWatchFormat)) || data.IsDataAvailable(CF_TEXT);
}

// Adds the items in their order, each after the one before it. The program counter is the key:
// without it neither the function nor the module is asked for and both names stay empty.
bool CWatchPage::AddFromDebugItems(const std::vector<zc::ComPtr<IDispatch>>& items, VariableDecorator* after) {
  // The current module and function from the debugger's position (both
  // empty when it cannot be had).
  std::string module, function;
  LONG pc = 0;
  pilothub::IExecutionCommand* execution = Addin().execution;
  if (execution && SUCCEEDED(execution->GetCurrentAddress(&pc))) {
    BSTR name = nullptr;
    if (SUCCEEDED(execution->GetCurrentFunctionName(&name)) && name) function = zo::AnsiFromBstr(name);
    // SysFreeString accepts null, so the string is freed whether or not the call delivered one.
    SysFreeString(name);
    zc::ComPtr<symstore::IOmf> omf;
    if (dbgwin::LookupObject(Addin().app, "SymStore.Omf", symstore::IID_IOmf,
                             reinterpret_cast<void**>(omf.GetAddressOf())) &&
        omf) {
      BSTR text = nullptr;
      if (SUCCEEDED(omf->GetModuleNameAt(pc, &text)) && text) module = zo::AnsiFromBstr(text);
      SysFreeString(text);
    }
  }
  for (const auto& item : items) {
    std::string expression;
    if (!DebugItemExpression(FactsOf(item.Get()), module, function, expression)) return false;
    VariableDecorator* made = AddFromText(expression, after);
    if (!made) return false;
    after = made;
  }
  return true;
}

VariableDecorator* CWatchPage::AddFromText(const std::string& text, VariableDecorator* after, bool head) {
  return AddExpressionAt(text, head ? ItemPosition::Head() : ItemPosition::After(after),
                         WatchManager::Get().GetDefaultRadix());
}

// Adds the records as top rows, each with its own radix. With head set and no anchor, the first
// record goes to the front. From then on after is set, so records a, b, c arrive in that order and
// not reversed. Returns the number of rows added.
int CWatchPage::PasteRecords(const WatchRecordSet& set, VariableDecorator* after, bool head) {
  int added = 0;
  for (std::size_t i = 0; i < set.rows.size(); ++i) {
    const WatchRecord& record = set.rows[i];
    VariableDecorator* item =
        AddExpressionAt(record.name, head && !after ? ItemPosition::Head() : ItemPosition::After(after), record.radix);
    if (!item) break;
    ++added;
    after = item;
    PasteChildren(item, record);
    // A refusal by the notice windows leaves the item unmonitored; one by
    // the monitor takes the item back and ends the paste, without a message.
    if (i < set.monitored.size() && set.monitored[i] != 0 && AskNoticeWindows(Addin().app, Addin().manager)) {
      HTREEITEM row = RowOf(item);
      RamMonitor& monitor = RamMonitor::Get();
      if (!monitor.AddPeriodical(item)) {
        DeleteRow(row);
        break;
      }
      if (page_) page_->CollapsePointers(item);
    }
  }
  return added;
}

// Rebuilds the children below a pasted item, reusing a member that is already there and creating
// it otherwise. An item that is not composite ends the work, so records of a variable that is now
// a plain one are dropped.
void CWatchPage::PasteChildren(VariableDecorator* item, const WatchRecord& record) {
  if (!page_) return;
  VariableDecorator* previous = nullptr;
  for (const WatchRecord& child : record.children) {
    CompositeVariable* composite = item->AsComposite();
    if (!composite) return;
    // The member name of a structure member, the element text of an array.
    std::string text = child.name;
    if (composite->AsStruct()) {
      // Only the part after the last dot names the member within its parent: "s.pos.x" becomes
      // "x". Array elements keep their whole text.
      const std::size_t dot = text.find_last_of('.');
      if (dot != std::string::npos) text = text.substr(dot + 1);
    }
    VariableDecorator* member = composite->FindMemberItem(text);
    if (!member) member = page_->CreateChildItem(item, text, previous, item->GetRadix());
    if (!member) continue;  // gone from the program: skipped with its children
    // Moves on only for a member that was found or made, so a skipped one leaves no gap and the
    // next follows the last good one.
    previous = member;
    PasteChildren(member, child);
  }
  // Set after the children, so that the members exist when the item is expanded.
  if (record.expanded) page_->SetExpandState(record.expanded, item);
}

// Tries the formats from the richest to the plainest: records keep radix, nesting and expand
// state, while text gives just names. Once a record block has been delivered, the other formats
// are not tried, even if it yields no row. Returns whether something was added.
bool CWatchPage::PasteData(COleDataObject& data, VariableDecorator* after, bool head) {
  CWaitCursor wait;
  bool taken = false;
  if (HGLOBAL block = data.GetGlobalData(Format(kWatchFormat))) {
    WatchRecordSet set;
    // The records are read into an empty set, so a block that yields none adds no rows and nothing
    // counts as taken.
    ReadWatchRecords(BlockBytes(block), set);
    taken = PasteRecords(set, after, head) > 0;
  } else if (data.IsDataAvailable(Format(dbgwin::kDebuggerFormat)) && !DebugItems(data, 0xFFFF).empty() &&
             AddFromDebugItems(DebugItems(data, 0xFFFF), after)) {
    taken = true;
  } else if (HGLOBAL text = data.GetGlobalData(CF_TEXT)) {
    const std::string bytes = BlockBytes(text);
    std::vector<std::string> lines;
    if (PastedLines(bytes.data(), bytes.size(), lines))
      for (const std::string& line : lines) {
        // Head counts only while there is no anchor. For the lines a and b the first goes to the
        // front and the second after a.
        VariableDecorator* made = AddFromText(line, after, head && !after);
        if (!made) break;
        after = made;
        taken = true;
      }
  }
  if (taken) RedrawItems();
  return taken;
}

void CWatchPage::OnPaste() {
  HTREEITEM caret = GetCaretItem();
  // Pasting works from a top row only, as new items cannot be put among the members of another
  // one.
  if (!caret || GetParentItem(caret)) return;
  COleDataObject data;
  if (!data.AttachClipboard()) return;
  // After the caret row's item; the blank row takes them at the end.
  VariableDecorator* after = DecoratorOf(caret);
  if (!after && page_ && !page_->Items().empty()) after = page_->Items().back();
  PasteData(data, after);
}

void CWatchPage::OnUpdatePaste(CCmdUI* ui) {
  HTREEITEM caret = GetCaretItem();
  COleDataObject data;
  // The caret tests come first, so the clipboard is not opened when the answer is already no.
  ui->Enable(caret && !GetParentItem(caret) && data.AttachClipboard() && CanAcceptData(data));
}

void CWatchPage::OnCut() {
  // Nothing is deleted unless the rows were offered on the clipboard first.
  if (!CopyRows()) return;
  // The list is complete before the first deletion. It holds no row below another selected one, so
  // no entry has vanished with its parent when its turn comes.
  for (HTREEITEM row : TopSelection()) DeleteRow(row);
}

void CWatchPage::OnUpdateCut(CCmdUI* ui) { ui->Enable(!TopSelection().empty()); }

// --- the page's drag source ---

void CWatchPage::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const std::vector<HTREEITEM> rows = TopSelection();
  if (rows.empty()) return;
  const auto* tv = reinterpret_cast<const NMTREEVIEWA*>(pNMHDR);
  // If the notification names no row, the first selected one lends the picture.
  const HTREEITEM row = tv->itemNew.hItem ? tv->itemNew.hItem : rows.front();
  // Without a picture of the row there is no drag.
  std::unique_ptr<CImageList> image(CreateDragImage(row));
  if (!image) return;
  CRect rowRect;
  GetItemRect(row, &rowRect, FALSE);
  // Must be filled before DragRows, because the drop targets read it while that call runs.
  DragState& drag = Drag();
  drag.source = this;
  drag.rows = rows;
  // The hot spot is the grab point within the row: grabbed at (40, 53) in a row whose corner is
  // (0, 48), it is (40, 5).
  image->BeginDrag(0, CPoint(tv->ptDrag.x - rowRect.left, tv->ptDrag.y - rowRect.top));
  CPoint cursor;
  ::GetCursorPos(&cursor);
  // With no window given, the picture is placed in screen coordinates, hence the cursor position
  // and not ptDrag.
  CImageList::DragEnter(nullptr, cursor);
  const DROPEFFECT effect = DragRows(rows, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_SCROLL);
  CImageList::DragLeave(nullptr);
  CImageList::EndDrag();
  image.reset();
  CExprView* view = Addin().watchBar ? Addin().watchBar->GetView() : nullptr;
  if (effect == DROPEFFECT_MOVE && view && view->dragSwitch)
    for (HTREEITEM r : drag.rows) DeleteRow(r);
  // Without the reset, a later drag from another program would be taken for a page drag, as the
  // source would still be set.
  drag = DragState{};
}

// --- taking a drop ---

VariableDecorator* CWatchPage::AnchorBefore(HTREEITEM target, bool& head) {
  head = false;
  if (target) {
    HTREEITEM previous = GetPrevSiblingItem(target);
    head = !previous;
    return previous ? DecoratorOf(previous) : nullptr;
  }
  return page_ && !page_->Items().empty() ? page_->Items().back() : nullptr;
}

// A page drag with the move effect moves the items themselves and leaves the data object unread. A
// copy goes through PasteData, even within one page. Other effects, and a move from elsewhere, are
// refused.
bool CWatchPage::TakeDrop(COleDataObject& data, DROPEFFECT effect, HTREEITEM target) {
  bool head = false;
  VariableDecorator* anchor = AnchorBefore(target, head);
  DragState& drag = Drag();
  if (drag.source && effect == DROPEFFECT_MOVE) {
    CWaitCursor wait;
    PageManager* from = drag.source->Page();
    // Each item goes right after the same anchor, so the last must go first. For x and y with
    // anchor a, moving y gives a, y, and moving x then gives a, x, y. The same holds for the head
    // position.
    for (auto it = drag.rows.rbegin(); it != drag.rows.rend(); ++it) {
      VariableDecorator* item = drag.source->DecoratorOf(*it);
      // An item cannot be placed after itself: if the anchor is one of the dragged items it stays,
      // and the rest gather behind it.
      if (!item || (from == page_ && item == anchor)) continue;
      page_->MoveItem(from, item, head ? ItemPosition::Head() : ItemPosition::After(anchor));
    }
    // Tells OnBeginDrag that there is nothing left to delete.
    drag.rows.clear();
    RedrawItems();
    return true;
  }
  if (effect == DROPEFFECT_COPY) return PasteData(data, anchor, head);
  return false;
}

// Gathers the facts for WatchDropEffect. Runs on each move of the mouse during a drag, and also
// for the tab window, which passes no target row.
DROPEFFECT CWatchPage::DropEffect(COleDataObject& data, DWORD keys, HTREEITEM target) {
  DropFacts f;
  DragState& drag = Drag();
  f.targetIsMember = target && GetParentItem(target);
  f.pageDrag = drag.source != nullptr;
  // The data is examined only for drags from elsewhere, as a page drag is judged by its rows.
  f.acceptable = !f.pageDrag && CanAcceptData(data);
  f.ctrl = (keys & MK_CONTROL) != 0;
  for (HTREEITEM row : drag.rows)
    if (drag.source && drag.source->GetParentItem(row)) f.draggedMember = true;
  f.samePage = drag.source == this;
  for (HTREEITEM row : drag.rows)
    if (row == target) f.targetDragged = true;
  return WatchDropEffect(f);
}

// For a window at (100, 100) whose client area starts at (102, 122), client point (10, 5) is
// screen point (112, 127) and gives (12, 27).
CPoint DragImagePoint(CWnd* wnd, CPoint client) {
  CRect window;
  wnd->GetWindowRect(&window);
  CPoint screen = client;
  wnd->ClientToScreen(&screen);
  return CPoint(screen.x - window.left, screen.y - window.top);
}

// Creates the caret on first need and afterwards just moves it. A target that is missing or has no
// visible rectangle hides it.
void CWatchPageDropTarget::ShowCaretAt(CWnd* wnd, HTREEITEM target) {
  auto* page = static_cast<CWatchPage*>(wnd);
  CRect row;
  if (!target || !page->GetItemRect(target, &row, FALSE)) {
    HideCaret(wnd);
    return;
  }
  if (!caretMade_) {
    CRect client;
    page->GetClientRect(&client);
    int width = client.Width();
    if (page->GetStyle() & WS_VSCROLL) width -= ::GetSystemMetrics(SM_CXVSCROLL);
    ::CreateCaret(page->m_hWnd, HBITMAP(), std::max(1, width), 1);
    caretMade_ = true;
    caretShown_ = false;
    // No place set yet, so that a first row at top 0 still gets its SetCaretPos call.
    caretY_ = -1;
  }
  if (row.top != caretY_) {
    ::SetCaretPos(0, row.top);
    caretY_ = row.top;
  }
  // Windows counts hide calls, and each needs its own show call. The flag keeps the two in balance
  // however often the mouse moves.
  if (!caretShown_) {
    ::ShowCaret(page->m_hWnd);
    caretShown_ = true;
  }
}

void CWatchPageDropTarget::HideCaret(CWnd* wnd) {
  if (caretMade_ && caretShown_) ::HideCaret(wnd->m_hWnd);
  caretShown_ = false;
}

// Called when the drag leaves or drops, so the next drag creates a caret of the width the page
// then has.
void CWatchPageDropTarget::DestroyCaret(CWnd* wnd) {
  HideCaret(wnd);
  if (caretMade_) ::DestroyCaret();
  caretMade_ = false;
}

// The common path of entering and moving over: moves the picture, asks the page for the effect,
// then brings highlight and caret in line with it.
DROPEFFECT CWatchPageDropTarget::Effect(CWnd* wnd, COleDataObject* data, DWORD keys, CPoint point, bool enter) {
  auto* page = static_cast<CWatchPage*>(wnd);
  const bool pageDrag = Drag().source != nullptr;
  UINT flags = 0;
  HTREEITEM target = page->HitTest(point, &flags);
  if (pageDrag) {
    if (enter)
      CImageList::DragEnter(page, DragImagePoint(page, point));
    else
      CImageList::DragMove(DragImagePoint(page, point));
  }
  const DROPEFFECT effect = page->DropEffect(*data, keys, target);
  // A refused place gets no highlight. OnDrop reads its target from the highlight, so this also
  // decides where items go.
  if (effect == DROPEFFECT_NONE) target = HTREEITEM();
  if (target != page->GetDropHilightItem()) {
    // The picture is hidden while the row is repainted, and UpdateWindow forces that painting to
    // happen before it returns. Otherwise the picture would leave traces. Doing this only on a
    // change of row avoids flicker.
    CImageList::DragShowNolock(FALSE);
    page->SelectDropTarget(target);
    page->UpdateWindow();
    CImageList::DragShowNolock(TRUE);
  }
  if (effect == DROPEFFECT_NONE)
    HideCaret(page);
  else
    ShowCaretAt(page, target);
  return effect;
}

DROPEFFECT CWatchPageDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keys, CPoint point) {
  return Effect(wnd, data, keys, point, true);
}

DROPEFFECT CWatchPageDropTarget::OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keys, CPoint point) {
  return Effect(wnd, data, keys, point, false);
}

void CWatchPageDropTarget::OnDragLeave(CWnd* wnd) {
  auto* page = static_cast<CWatchPage*>(wnd);
  DestroyCaret(page);
  CImageList::DragLeave(page);
  page->SelectDropTarget(HTREEITEM());
  page->RedrawItems();
}

namespace {

// One scroll step of a page while a drag rests near its border: 15 pixels
// sideways or one row up or down (code: low byte 0 left, 1 right; high
// byte 0 up, 1 down; 0xFF none).
BOOL PageScroll(CWnd* wnd, UINT code, BOOL doScroll) {
  // Both directions can be asked for at once. Code 0x01FF means down and nothing sideways. With
  // doScroll FALSE the function only reports whether a step is possible.
  const UINT h = code & 0xFF, v = (code >> 8) & 0xFF;
  BOOL any = FALSE;
  auto can = [&](int bar, bool forward) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!(wnd->GetStyle() & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) || !wnd->GetScrollInfo(bar, &info))
      return false;
    // The last reachable position leaves a full page in view: with nMax 99 and nPage 10 it is 90.
    // A page size of 0 takes nothing off.
    const int last = info.nMax - std::max<int>(static_cast<int>(info.nPage) - 1, 0);
    return forward ? info.nPos < last : info.nPos > info.nMin;
  };
  if (v != 0xFF && can(SB_VERT, v == 1)) {
    any = TRUE;
    if (doScroll) wnd->SendMessage(WM_VSCROLL, v == 1 ? SB_LINEDOWN : SB_LINEUP, 0);
  }
  if (h != 0xFF && can(SB_HORZ, h == 1)) {
    any = TRUE;
    if (doScroll) {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_POS;
      wnd->GetScrollInfo(SB_HORZ, &info);
      const int to = info.nPos + (h == 1 ? 15 : -15);
      // Held at zero: a step left from position 8 would give -7.
      wnd->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, std::max(0, to)), 0);
    }
  }
  return any;
}

}  // namespace

DROPEFFECT CWatchPageDropTarget::OnDragScroll(CWnd* wnd, DWORD keys, CPoint point) {
  // Scrolling shifts the rows under the caret, so its line would mark the wrong place. The next
  // move shows it again.
  HideCaret(wnd);
  // Entering the band leaves the drag (OnDragLeave hides the picture);
  // leaving it enters again.
  const DROPEFFECT effect = ScrollStep(wnd, keys, point, &PageScroll);
  // No scroll bit means that no scrolling takes place, and the framework then goes on to
  // OnDragOver.
  if (!(effect & DROPEFFECT_SCROLL)) return DROPEFFECT_NONE;
  const bool ctrl = (keys & MK_CONTROL) != 0, shift = (keys & MK_SHIFT) != 0;
  return DROPEFFECT_SCROLL | (ctrl && shift ? DROPEFFECT_LINK : ctrl ? DROPEFFECT_COPY : DROPEFFECT_MOVE);
}

BOOL CWatchPageDropTarget::OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) {
  auto* page = static_cast<CWatchPage*>(wnd);
  // Read before SelectDropTarget clears it below.
  HTREEITEM target = page->GetDropHilightItem();
  HTREEITEM first = page->GetRootItem();
  CRect firstRect;
  // Without a highlighted row, a point within the height of the first row still means the front of
  // the page. With rows 16 pixels high, y = 5 takes the first row as target, while y = 200 leaves
  // none and the items go to the end.
  if (!target && first && page->GetItemRect(first, &firstRect, FALSE) && point.y < firstRect.Height()) target = first;
  CImageList::DragLeave(page);
  page->SelectDropTarget(HTREEITEM());
  DestroyCaret(page);
  return page->TakeDrop(*data, effect, target) ? TRUE : FALSE;
}

// --- the tab window's drop target ---

namespace {

// Gives the index of the tab under the point, or -1 beside the tabs.
int TabAt(CExprView* view, CPoint point) {
  TCHITTESTINFO hit{};
  hit.pt = point;
  return static_cast<int>(view->SendMessage(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

// No row is passed, so the drop is judged as one at the end of the current page.
DROPEFFECT TabEffect(CExprView* view, COleDataObject* data, DWORD keys) {
  CWatchPage* page = view->CurrentPage();
  return page ? page->DropEffect(*data, keys, HTREEITEM()) : DROPEFFECT_NONE;
}

}  // namespace

// The tab window drives the same picture and drag state as the pages.
DROPEFFECT CTabDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keys, CPoint point) {
  auto* view = static_cast<CExprView*>(wnd);
  if (Drag().source) CImageList::DragEnter(view, DragImagePoint(view, point));
  view->dragSwitch = TabAt(view, point) >= 0;
  return TabEffect(view, data, keys);
}

DROPEFFECT CTabDropTarget::OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keys, CPoint point) {
  auto* view = static_cast<CExprView*>(wnd);
  CImageList::DragMove(DragImagePoint(view, point));
  const int tab = TabAt(view, point);
  view->dragSwitch = tab >= 0;
  if (tab < 0) return DROPEFFECT_NONE;
  // Resting on another tab brings its page to the front, so the drag can go on into that page. The
  // picture is hidden meanwhile, as in the page's own target.
  if (tab != view->GetCurSel()) {
    CImageList::DragShowNolock(FALSE);
    view->SelectPage(tab);
    view->UpdateWindow();
    CImageList::DragShowNolock(TRUE);
  }
  return TabEffect(view, data, keys);
}

void CTabDropTarget::OnDragLeave(CWnd* wnd) {
  CImageList::DragLeave(wnd);
  static_cast<CExprView*>(wnd)->dragSwitch = false;
}

BOOL CTabDropTarget::OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) {
  auto* view = static_cast<CExprView*>(wnd);
  CImageList::DragLeave(view);
  view->dragSwitch = false;
  const int tab = TabAt(view, point);
  // Selects the page before asking for it, so the items go to the tab under the point even if the
  // last move did not switch to it.
  if (tab >= 0 && tab != view->GetCurSel()) view->SelectPage(tab);
  CWatchPage* page = view->CurrentPage();
  if (!page) return FALSE;
  // Moving a page's rows onto its own tab has no target row and changes nothing. To copy them
  // there, Ctrl has to be held.
  if (effect == DROPEFFECT_MOVE && Drag().source == page) return FALSE;
  return page->TakeDrop(*data, effect, HTREEITEM()) ? TRUE : FALSE;
}

}  // namespace exprview
