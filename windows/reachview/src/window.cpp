/*
 * Shows the coverage window: a docking bar with a filter combo and tool buttons, holding a view
 * with a tree on the left and a list on the right. RebuildTree fills the tree from the shared
 * model, and each change of its selection arrives as a notification that makes ShowNode fill the
 * list. The vectors nodes and nodeTexts run in parallel, with the root at index 0, and give a tree
 * item its full name. Commands pass from the bar to the view, where CommandEnabled decides both
 * how they are drawn and whether RunCommand runs them. currentAddress is 0xFFFFFFFF until an
 * address has been chosen, and both the code and the data view start from it.
 */
#include "window.h"

#include <algorithm>
#include <cstdio>

#include "addin/addin.h"
#include "addin/startaddress.h"
#include "dbgwin/connect.h"
#include "dbgwin/errors.h"
#include "dbgwin/fontcolor.h"
#include "dbgwin/listrows.h"
#include "dbgwin/output.h"
#include "dbgwin/windowservice.h"
#include "dialogs.h"
#include "mfc/cmdtarget.h"
#include "mfc/commdlg.h"
#include "mfc/gdi.h"
#include "mfc/menu.h"
#include "mfc/waitcursor.h"
#include "res/res.h"
#include "ui/menu.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "reachview/service.h"
#include "resources.h"
#include "shell/clipboard.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/msgbox.h"
#include "win/pathmap.h"
#include "win/registry.h"
#include "win/syscolor.h"
#include "win/text.h"

namespace reachview {

// Where the window reaches the add-in (addin.cpp).
zaddin::IApplication* HostApp();
// May return null: without it sources keep their own names as paths and OpenSourceLine does
// nothing.
IDispatch* SourceService();
IService* ServiceObject();
// May return null; ApplyFontAndColors then uses system colours, with red text for item 1.
zaddin::IFontColor* FontColorObject();

namespace {

// Below HKEY_CURRENT_USER; holds the number MaxHistory and the strings History0, History1 and so
// on, newest first.
constexpr const char* kHistoryKey = "Software\\Vantori\\Dararezidiziz\\Zelt\\ReachView\\History";

// Cuts at the first dot, so "board.v2.prj" gives "board". Without a manager or a profile the
// result is empty, and the file dialogs then propose no name.
std::string ProfileBaseName(pilothub::IManager* manager) {
  std::string name;
  BSTR b = nullptr;
  if (manager && SUCCEEDED(manager->GetProfileFileName(&b))) name = zw::FileNameOf(zo::AnsiFromBstr(b));
  SysFreeString(b);
  if (const std::size_t dot = name.find('.'); dot != std::string::npos) name.erase(dot);
  return name;
}

// Works before the view has a window too: the question then belongs to the window QuestionOwner
// names.
int MessageBoxOf(CWnd* owner, unsigned text, UINT type) {
  return ::MessageBoxA(owner && owner->m_hWnd ? owner->m_hWnd : zui::QuestionOwner(), AddinText(text).c_str(),
                       AddinText(kBarId).c_str(), type);
}

}  // namespace

// The null instance makes LoadCursor take the cursor from the system and not from a module.
HCURSOR CLineTracker::MiddleCursor() const { return ::LoadCursorA(HINSTANCE(), IDC_SIZEWE); }

// A right click first selects the item under the pointer, so that the context menu acts on it. The
// message then goes on to the control as usual.
LRESULT CCoverageTree::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_RBUTTONDOWN) {
    const CPoint at(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    if (HTREEITEM item = HitTest(at)) {
      // The tree sends its selection notice from within SelectItem, so the flag is set exactly
      // while the parent's WM_NOTIFY handler can read it.
      rightSelection = true;
      SelectItem(item);
      rightSelection = false;
    }
  }
  return CTreeCtrl::WindowProc(message, wParam, lParam);
}

// --- CReachView ---

CReachView::CReachView() : list(SharedModel(), reports_), model_(SharedModel()), reports_(model_) {
  splitter.m_nStyle = CRectTracker::solidLine;
  LoadHistory();
}

// Writes back the history that the constructor loaded, including the addresses entered since.
CReachView::~CReachView() { SaveHistory(); }

// The child windows must exist before the fonts, colours and nodes are applied, and the sources
// must be loaded before the tree is built from them.
BOOL CReachView::CreateCoverageWindow(const RECT& rect, CWnd* parent, UINT id) {
  if (!CreateEx(WS_EX_CLIENTEDGE, nullptr, "CoverageWindow", WS_CHILD | WS_VISIBLE | WS_BORDER, rect, parent, id))
    return FALSE;
  // The children start without a size; Layout places them when WM_SIZE arrives.
  const CRect none(0, 0, 0, 0);
  if (!tree.Create(
          WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS, none,
          this, kTreeId) ||
      !list.CreateList(this, none))
    return FALSE;
  reports_.sourceService = SourceService();
  ApplyFontAndColors(-1);
  model_.LoadSourceList();
  RebuildTree();
  dropTarget_ = std::make_unique<CDebuggrDropTarget>();
  // The service object is fetched on each call, not captured, so a drop target that lives longer
  // than the service finds null and refuses the item.
  dropTarget_->m_pfnDragOver = [](IDispatch* item, HWND) {
    VARIANT_BOOL enable = VARIANT_FALSE;
    if (IService* s = ServiceObject()) s->EnableOpenByPilotAgent(item, &enable);
    return enable ? static_cast<int>(DROPEFFECT_COPY) : static_cast<int>(DROPEFFECT_NONE);
  };
  dropTarget_->m_pfnDrop = [](IDispatch* item, HWND) {
    IService* s = ServiceObject();
    return s && SUCCEEDED(s->OpenByPilotAgent(item)) ? 1 : 0;
  };
  dropTarget_->Register(this);
  return TRUE;
}

// Reads History0 upward and stops at the first value that is missing, empty, too long or not a
// string, so the entries must be numbered without a gap. MaxHistory replaces the default of 20
// only when it is a DWORD.
void CReachView::LoadHistory() {
  history.clear();
  maxHistory = 20;
  HKEY key{};
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kHistoryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  DWORD value = 0, size = sizeof value, type = 0;
  if (RegQueryValueExA(key, "MaxHistory", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
      type == REG_DWORD)
    maxHistory = value;
  for (DWORD i = 0; i < maxHistory; ++i) {
    char name[32], text[512] = {};
    std::snprintf(name, sizeof name, "History%u", i);
    // One byte less than the buffer, because registry strings need not end in a zero; the last
    // byte of the cleared array then does.
    DWORD n = sizeof text - 1;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &n) != ERROR_SUCCESS ||
        type != REG_SZ || !text[0])
      break;
    history.emplace_back(text);
  }
  RegCloseKey(key);
}

void CReachView::SaveHistory() const {
  HKEY key{};
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kHistoryKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  RegSetValueExA(key, "MaxHistory", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&maxHistory), sizeof(DWORD));
  for (std::size_t i = 0; i < history.size() && !history[i].empty(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "History%zu", i);
    // The size includes the terminating zero, as REG_SZ requires.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(history[i].c_str()),
                   static_cast<DWORD>(history[i].size() + 1));
  }
  RegCloseKey(key);
}

// Moves a known entry to the front instead of adding it twice, ignoring case: adding "0x2a" to
// {"0x10", "0x2A"} gives {"0x2a", "0x10"}. The oldest entries fall off beyond maxHistory.
void CReachView::AddHistory(const std::string& text) {
  if (text.empty()) return;
  history.erase(
      std::remove_if(history.begin(), history.end(), [&](const std::string& h) { return zw::EqualNoCase(h, text); }),
      history.end());
  history.insert(history.begin(), text);
  if (history.size() > maxHistory) history.resize(maxHistory);
}

int CReachView::FilterSelection() const { return filterCombo ? filterCombo->GetCurSel() : 0; }

// Refills the combo from filters. Setting the selection by program sends no notification, so the
// callers rebuild the tree themselves when the filter matters.
void CReachView::FillFilterCombo(int selection) {
  if (!filterCombo) return;
  filterCombo->ResetContent();
  int widest = 0;
  CDC* dc = filterCombo->GetDC();
  for (const std::string& text : FilterComboTexts(filters)) {
    filterCombo->AddString(text.c_str());
    if (dc) widest = std::max<int>(widest, dc->GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx);
  }
  if (dc) filterCombo->ReleaseDC(dc);
  // Lets the drop-down list scroll sideways to the end of its longest text, with room for the
  // vertical scroll bar.
  filterCombo->SendMessage(CB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + ::GetSystemMetrics(SM_CXVSCROLL)));
  // An index the new list does not have falls back to the first entry, for example 5 in a list of
  // four.
  filterCombo->SetCurSel(selection >= 0 && selection < filterCombo->GetCount() ? selection : 0);
}

// --- layout and drawing ---

void CReachView::Layout(int width, int height) {
  int w = 0;
  if (firstLayout) {
    // The halves are taken once the window is shown: a bar lays its view
    // out at other sizes while it is made.
    if (IsWindowVisible()) firstLayout = false;
    // A width of 200 gives the tree 96.
    w = width / 2 - 4;
  } else {
    CRect client;
    tree.GetClientRect(&client);
    w = client.Width();
    // The client width leaves out a visible scroll bar, so its width is added again.
    if (tree.GetStyle() & WS_VSCROLL) w += ::GetSystemMetrics(SM_CXVSCROLL);
    // Keeps at least 16 pixels to the right of the tree: with a width of 100 and a tree of 90 the
    // tree becomes 84. Windows of 40 or less are left as they are.
    if (width < w + 16 && width > 40) w = width - 16;
  }
  tree.MoveWindow(0, 0, w, height);
  splitter.m_rect = CRect(w, 0, w + CLineTracker::kWidth, height);
  // In a very narrow window the remainder would be negative, so it is held at 0.
  list.MoveWindow(w + CLineTracker::kWidth, 0, std::max(0, width - w - CLineTracker::kWidth), height);
  InvalidateRect(&splitter.m_rect, FALSE);
}

void CReachView::OnSizeWindow(int cx, int cy) {
  // A size of nothing, as on minimising, is skipped so that it does not squeeze the tree and lose
  // the split.
  if (cx == 0 && cy == 0) return;
  Layout(cx, cy);
}

void CReachView::DrawSplitter(CDC& dc) {
  CRect client;
  GetClientRect(&client);
  CRect bar(splitter.m_rect.left, 0, splitter.m_rect.left + CLineTracker::kWidth, client.bottom);
  dc.FillSolidRect(&bar, RGB(192, 192, 192));
}

// --- the tree ---

CReachView::Node CReachView::NodeOf(HTREEITEM item) const {
  // The result, data and code nodes must be tested first: they hang directly below the root and
  // would otherwise count as sources.
  if (!item) return Node::None;
  if (item == resultNode) return Node::Result;
  if (item == dataNode) return Node::Data;
  if (item == codeNode) return Node::Code;
  if (!nodes.empty() && item == nodes[0]) return Node::Root;
  HTREEITEM parent = tree.GetParentItem(item);
  if (!parent) return Node::None;
  if (!nodes.empty() && parent == nodes[0]) return Node::Source;
  if (tree.GetParentItem(parent) == nodes[0]) return Node::Function;
  return Node::None;
}

// Deletes all items and builds them anew, so tree handles taken before the call must not be used
// after it.
void CReachView::RebuildTree() {
  // Emptied before the tree is, because DeleteAllItems can send selection notices and ShowNode
  // returns at once while nodes is empty.
  nodeTexts.clear();
  nodes.clear();
  resultNode = dataNode = codeNode = HTREEITEM();
  tree.DeleteAllItems();
  list.Clear();
  // The refusal only puts its message into the list; the tree is still built.
  ShowsRefusal();
  if (model_.Sources().empty()) model_.LoadSourceList();
  const std::vector<std::string>& sources = model_.Sources();
  if (sources.empty()) return;
  HTREEITEM root = tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, zw::FileNameOf(sources[0]).c_str(), 0,
                                   0, 0, 0, 0, TVI_ROOT, TVI_LAST);
  nodes.push_back(root);
  nodeTexts.push_back(zw::FileNameOf(sources[0]));
  const int selection = FilterSelection();
  for (std::size_t i = 1; i < sources.size(); ++i) {
    std::vector<std::string> functions;
    // A source the selected filter rejects gets no node at all, so a search through the tree
    // cannot find it.
    if (!FilteredFunctions(model_, sources[i], selection, filters, functions)) continue;
    HTREEITEM node = tree.InsertItem(zw::FileNameOf(sources[i]).c_str(), root, TVI_LAST);
    nodes.push_back(node);
    // The item shows just the file name, while nodeTexts keeps the full source name that the model
    // needs.
    nodeTexts.push_back(sources[i]);
    for (std::size_t f = 1; f < functions.size(); ++f) {
      nodes.push_back(tree.InsertItem(functions[f].c_str(), node, TVI_LAST));
      nodeTexts.push_back(functions[f]);
    }
  }
  pilothub::ICoverageCommand* coverage = model_.Coverage();
  SHORT image = 0;
  // S_FALSE is a success code that means no, hence the test for S_OK and not SUCCEEDED.
  if (coverage && coverage->HasBusCycle() == S_OK) resultNode = tree.InsertItem(AddinText(kTextResult).c_str(), root);
  if (coverage && SUCCEEDED(coverage->IsImageDisplayEnabled(&image)) && image)
    dataNode = tree.InsertItem(AddinText(kTextDataNode).c_str(), root);
  codeNode = tree.InsertItem(AddinText(kTextCodeNode).c_str(), root);
  for (HTREEITEM special : {resultNode, dataNode, codeNode})
    if (special) {
      nodes.push_back(special);
      // The empty text keeps nodeTexts in step with nodes.
      nodeTexts.emplace_back();
    }
  tree.Expand(root, TVE_EXPAND);
}

// A refusal is a failure code from HasCoverageData. S_FALSE counts as success here, so missing
// data alone is no refusal, and neither is a missing coverage object.
bool CReachView::ShowsRefusal() {
  pilothub::ICoverageCommand* coverage = model_.Coverage();
  const HRESULT refused = coverage ? coverage->HasCoverageData() : S_OK;
  if (SUCCEEDED(refused)) return false;
  list.ShowMessage(dbgwin::ServerErrorText(model_.Manager(), refused, kErrorBase));
  return true;
}

void CReachView::ShowSelectedNode(bool ask) { ShowNode(tree.GetSelectedItem(), ask); }

// Fills the list for one tree item. With ask set it may open the address dialog for the code and
// data nodes; RefreshView passes false, so that a refresh never interrupts the user with it.
void CReachView::ShowNode(HTREEITEM item, bool ask) {
  if (model_.Sources().empty() || nodes.empty()) return;
  // progressFlag holds for one call only: a right click clears it beforehand, and it is set again
  // here for the next call.
  const bool progress = progressFlag;
  progressFlag = true;
  list.source.clear();
  list.function.clear();
  list.progressEnabled = progress;
  auto textOf = [&](HTREEITEM h) {
    for (std::size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i] == h) return nodeTexts[i];
    return std::string();
  };
  if (ShowsRefusal()) return;
  switch (NodeOf(item)) {
    case Node::Root: {
      std::vector<std::string> lines;
      std::unique_ptr<CProgressDialog> dialog;
      reports_.progress.begin = [&](unsigned text, int count, bool cancel) {
        dialog = std::make_unique<CProgressDialog>(this);
        dialog->m_bCancelAllowed = cancel;
        // If the dialog cannot be made the pointer is dropped; the other callbacks test it, and
        // the summary runs on without a display.
        if (!dialog->Create(AddinText(text).c_str(), 0, count)) dialog.reset();
      };
      reports_.progress.step = [&](int position) {
        if (dialog) dialog->SetPos(position);
      };
      reports_.progress.cancelled = [&] { return dialog && dialog->CheckCancelButton(); };
      reports_.progress.end = [&] {
        if (dialog) dialog->DestroyProgress();
        dialog.reset();
      };
      reports_.progress.onCancel = [&] {
        list.Clear();
        MessageBoxOf(this, kTextSummaryCancelled, MB_OK | MB_ICONEXCLAMATION);
      };
      const bool built = reports_.BuildSummary(lines, 1, progress);
      // The callbacks refer to the local dialog pointer, so they must be removed before this block
      // ends.
      reports_.progress = Reports::Progress();
      if (built) list.ShowSummary(lines);
      break;
    }
    case Node::Result:
      list.ShowResult();
      break;
    case Node::Code:
      if (currentAddress != 0xFFFFFFFF)
        list.ShowCode(currentAddress);
      else if (ask && GoToAddress())
        list.ShowCode(currentAddress);
      else
        list.Clear();
      break;
    case Node::Data:
      if (currentAddress != 0xFFFFFFFF) {
        // If the data view is already showing and was scrolled, it is filled again from its
        // present top address and not from the address last entered.
        const LONG top = list.TopDataAddress();
        if (list.mode == kViewData && top != -1 && static_cast<DWORD>(top) != currentAddress)
          list.ShowData(static_cast<std::uint32_t>(top), true, false);
        else
          list.ShowData(currentAddress, ask, ask);
      } else if (ask && GoToAddress()) {
        list.ShowData(currentAddress, true, true);
      } else {
        list.Clear();
      }
      break;
    case Node::Source:
      // A source with function nodes shows nothing itself, as its functions have the listings. One
      // without them is listed whole, with its own name as the scope.
      if (tree.GetChildItem(item))
        list.Clear();
      else
        list.ShowSource(textOf(item), textOf(item));
      break;
    case Node::Function:
      list.ShowSource(textOf(tree.GetParentItem(item)), textOf(item));
      break;
    default:
      list.Clear();
      break;
  }
  list.progressEnabled = false;
}

// Describes the selected node for GetCoverageData: VT_I2 0 for the root, VT_I2 1 for the result
// node, a string for a source, and an array of start and size for a function, code or data.
// Anything that cannot be described stays VT_EMPTY. The caller must clear the variant, which owns
// the string or array.
void CReachView::CurrentSelectionRange(VARIANT& request) const {
  VariantInit(&request);
  HTREEITEM item = tree.m_hWnd ? tree.GetSelectedItem() : HTREEITEM();
  auto range = [&](LONG start, LONG size) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 2);
    LONG i = 0;
    SafeArrayPutElement(array, &i, &start);
    i = 1;
    SafeArrayPutElement(array, &i, &size);
    request.vt = VT_ARRAY | VT_I4;
    request.parray = array;
  };
  switch (NodeOf(item)) {
    case Node::Root:
      request.vt = VT_I2;
      request.iVal = 0;
      break;
    case Node::Result:
      request.vt = VT_I2;
      request.iVal = 1;
      break;
    case Node::Source:
      for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i] == item) {
          request.vt = VT_BSTR;
          request.bstrVal = zo::BstrFromAnsi(nodeTexts[i].c_str());
        }
      break;
    case Node::Function: {
      std::string name;
      for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i] == item) name = nodeTexts[i];
      zc::ComPtr<symstore::IOmfFunction> f = CoverageModel::NewFunction();
      CComBSTR n(name.c_str());
      LONG start = 0, size = 0;
      if (f && f->AttachByName(n) == S_OK) {
        f->GetStartAddress(&start);
        f->GetSize(&size);
        range(start, size);
      }
      break;
    }
    case Node::Code:
    case Node::Data:
      // Without a chosen address there is no range, and the request stays empty.
      if (currentAddress != 0xFFFFFFFF) {
        LONG length = 0;
        if (model_.Coverage()) model_.Coverage()->GetExAddSize(&length);
        range(static_cast<LONG>(currentAddress), length);
      }
      break;
    default:
      break;
  }
}

// With refreshData the server is first asked for the selected node's data; a failure is shown, but
// the work goes on. The early return applies only when keepTree is false, the first filter is
// selected and sources are loaded; otherwise sources and tree are made anew.
void CReachView::UpdateCoverage(bool refreshData, bool keepTree) {
  CWaitCursor wait;
  if (refreshData && model_.Coverage()) {
    VARIANT request;
    CurrentSelectionRange(request);
    const HRESULT hr = model_.Coverage()->GetCoverageData(request);
    VariantClear(&request);
    if (FAILED(hr)) model_.ShowError(hr);
  }
  if (!keepTree && FilterSelection() == 0 && !model_.Sources().empty()) return;
  model_.LoadSourceList();
  RebuildTree();
}

void CReachView::RefreshView(bool refreshData) {
  // Selection and top row are noted first, because filling the list again loses them.
  const std::vector<int> selected = dbgwin::SelectedRows(list);
  const int top = list.GetTopIndex();
  HTREEITEM treeSelection = tree.GetSelectedItem();
  list.SetRedraw(FALSE);
  if (refreshData) UpdateCoverage(true, false);
  if (tree.GetSelectedItem() != treeSelection && treeSelection) tree.SelectItem(treeSelection);
  ShowSelectedNode(false);
  list.SetRedraw(TRUE);
  if (list.mode != kViewData && !list.rows.empty()) {
    // Rows are limited to the new length: row 7 of a list that now has four rows becomes row 3.
    for (int row : selected) list.SelectRow(std::min<int>(row, static_cast<int>(list.rows.size()) - 1));
    // EnsureVisible scrolls no further than needed, so the old page's last row is shown first and
    // its top row after it. With top 20 and ten rows a page that is 29, then 20, which brings row
    // 20 back to the top.
    list.EnsureVisible(
        std::min<int>(top + std::max(0, list.GetCountPerPage() - 1), static_cast<int>(list.rows.size()) - 1), FALSE);
    list.EnsureVisible(std::min<int>(top, static_cast<int>(list.rows.size()) - 1), FALSE);
  }
  // Nothing was drawn while redraw was off, so the whole list is painted now.
  list.Invalidate();
}

bool CReachView::ClearCoverage(bool ask) {
  if (ask) {
    // Cancel leaves everything as it is, Yes offers to save first, and No goes straight on.
    const int answer = MessageBoxOf(this, kTextClearQuestion, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    if (answer == IDCANCEL) return false;
    if (answer == IDYES) SaveCoverage(std::string(), 0);
  }
  if (pilothub::ICoverageCommand* coverage = model_.Coverage()) {
    const HRESULT hr = coverage->ApplyCoverageKind();
    if (FAILED(hr)) model_.ShowError(hr);
  }
  // Passing false shows the selected node again without requesting data for it.
  RefreshView(false);
  return true;
}

// Replaces the extension, but only a dot behind the last slash counts: "c:\a.b\run" becomes
// "c:\a.b\run.cvg" and "run.txt" becomes "run.cvg".
std::string ResultFilePath(std::string path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of("\\/");
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  return path + ".cvg";
}

// An empty path opens the file dialog, which proposes the name of the current data file or else
// that of the profile. FALSE means cancelled, failed or no coverage object; a failure of the save
// itself has been shown by then.
bool CReachView::SaveCoverage(const std::string& given, short remember) {
  pilothub::ICoverageCommand* coverage = model_.Coverage();
  if (!coverage) return false;
  std::string path = given;
  if (path.empty()) {
    BSTR file = nullptr;
    coverage->GetDataFileName(&file);
    std::string proposed = zw::FileNameOf(zo::AnsiFromBstr(file));
    SysFreeString(file);
    if (proposed.empty()) proposed = ProfileBaseName(model_.Manager());
    const std::string filter = AddinText(kTextFileFilter);
    CFileDialog dialog(FALSE, "cvg", proposed.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.c_str(), this);
    if (dialog.DoModal() != IDOK) return false;
    path = static_cast<LPCSTR>(dialog.GetPathName());
  }
  CComBSTR name(ResultFilePath(path).c_str());
  const HRESULT hr = coverage->SaveCoverageData(name, remember);
  if (FAILED(hr)) {
    model_.ShowError(hr);
    return false;
  }
  return true;
}

void CReachView::OpenCoverageFile(const std::string& path) {
  // A declaration inside a function names a member of the enclosing namespace, so OpenResultFile
  // must be defined in reachview.
  extern void OpenResultFile(const std::string& path, CReachView* view);
  OpenResultFile(path, this);
}

// Sets currentAddress and adds to the history only when the dialog was accepted with an address up
// to the maximum. In every other case both stay unchanged and the result is FALSE.
bool CReachView::GoToAddress() {
  CStringArray entries;
  for (const std::string& h : history) entries.Add(h.c_str());
  CStartAddress dialog(entries, this);
  const LONG max = model_.MaxAddress();
  dialog.m_nMaxAddress = static_cast<DWORD>(max);
  if (dialog.DoModal() != IDOK || dialog.m_aHistory.GetSize() == 0) return false;
  // Compared as unsigned, so addresses from 0x80000000 up work as well.
  if (dialog.m_nAddress > static_cast<DWORD>(max)) return false;
  currentAddress = dialog.m_nAddress;
  AddHistory(static_cast<LPCSTR>(dialog.m_aHistory[0]));
  return true;
}

namespace {
// The common preparation of the service's select members.
void Prepare(CReachView& view) {
  // Another filter could keep the wanted source or function out of the tree, so the combo returns
  // to its first entry before the rebuild.
  if (view.filterCombo) view.filterCombo->SetCurSel(0);
  LONG automatic = 0;
  // With automatic update on, the data is fetched while the old tree and its selection still
  // exist, since the request is made from the selected node.
  if (view.Model().Coverage() && SUCCEEDED(view.Model().Coverage()->GetAutoUpdate(&automatic)) && automatic)
    view.UpdateCoverage(true, true);
  view.Model().LoadSourceList();
  view.RebuildTree();
}
}  // namespace

// The source matches by full name or by file name alone, ignoring case, whereas the function must
// match exactly. If a matching source lacks the function the search goes on, as two folders can
// hold files of the same name.
bool CReachView::SelectFunction(const std::string& source, const std::string& function) {
  Prepare(*this);
  // Taken only now, because Prepare has just replaced all the handles.
  HTREEITEM root = nodes.empty() ? HTREEITEM() : nodes[0];
  for (HTREEITEM s = root ? tree.GetChildItem(root) : HTREEITEM(); s; s = tree.GetNextSiblingItem(s)) {
    if (NodeOf(s) != Node::Source) continue;
    std::string name;
    for (std::size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i] == s) name = nodeTexts[i];
    if (!zw::EqualNoCase(name, source) && !zw::EqualNoCase(zw::FileNameOf(name), zw::FileNameOf(source))) continue;
    for (HTREEITEM f = tree.GetChildItem(s); f; f = tree.GetNextSiblingItem(f))
      if (std::string(static_cast<LPCSTR>(tree.GetItemText(f))) == function) {
        // Selecting the item also fills the list through the selection notice, which SelectLine
        // relies on when it searches the list afterwards.
        tree.SelectItem(f);
        return true;
      }
  }
  return false;
}

bool CReachView::SelectResultEntry(const std::string& name) {
  Prepare(*this);
  if (!resultNode) return false;
  // The selection notice fills the list before SelectItem returns, so FindName already searches
  // the result entries.
  tree.SelectItem(resultNode);
  return list.FindName(name);
}

// With testOnly it just tells whether the line belongs to the source or one of its functions, and
// leaves tree and list alone.
bool CReachView::SelectLine(const std::string& source, LONG line, bool testOnly) {
  std::vector<std::string> functions;
  if (!model_.FunctionsOfSource(source, functions)) return false;
  zc::ComPtr<symstore::IOmfSource> object = CoverageModel::NewSource();
  CComBSTR name(source.c_str());
  if (!object || object->AttachByName(name) != S_OK) return false;
  char number[16];
  std::snprintf(number, sizeof number, "%d", static_cast<int>(line));
  // Only entry 0 is there, so the source has no function nodes: the line is checked against the
  // source's own range and looked up in the whole listing.
  if (functions.size() == 1) {
    LONG first = 0, last = 0;
    object->GetFirstLine(&first);
    object->GetLastLine(&last);
    if (line < first || line > last) return false;
    if (testOnly) return true;
    Prepare(*this);
    for (std::size_t i = 0; i < nodes.size(); ++i)
      if (NodeOf(nodes[i]) == Node::Source && zw::EqualNoCase(nodeTexts[i], source)) {
        tree.SelectItem(nodes[i]);
        return list.FindText(number);
      }
    return false;
  }
  BSTR at = nullptr;
  object->GetFunctionNameAtLine(line, &at);
  const std::string function = zo::AnsiFromBstr(at);
  SysFreeString(at);
  // Lines outside any function have no node that could show them.
  if (function.empty()) return false;
  if (testOnly) return true;
  if (!SelectFunction(source, function)) return false;
  return list.FindText(number);
}

bool CReachView::SelectAddress(DWORD address) {
  Prepare(*this);
  // Must come before the selection: the notice runs ShowNode with ask set, which would open the
  // address dialog while no address is known.
  currentAddress = address;
  if (!codeNode) return false;
  tree.SelectItem(codeNode);
  ShowSelectedNode(false);
  return true;
}

bool CReachView::SetRecording(bool on) {
  pilothub::ICoverageCommand* coverage = model_.Coverage();
  if (!coverage) return false;
  // Starting may be refused by the other windows, and the mode then stays as it was. Stopping asks
  // nobody.
  if (on && !model_.NotifyOtherWindows(1)) return false;
  return SUCCEEDED(coverage->SetCoverageMode(on ? 1 : 0));
}

void CReachView::ToggleRecording() {
  SHORT mode = 0;
  if (!model_.Coverage() || FAILED(model_.Coverage()->GetCoverageMode(&mode))) return;
  SetRecording(mode == 0);
}

void CReachView::ApplyFontAndColors(LONG event) {
  // Only -1, which the window passes on creation and on a change of system colours, loads
  // anything; other events are ignored.
  if (event != -1) return;
  zaddin::IFontColor* fc = FontColorObject();
  dbgwin::LoadWindowFont(fc, font);
  if (tree.m_hWnd) tree.SetFont(&font);
  if (list.m_hWnd) {
    const int top = list.GetTopIndex();
    list.SetFont(&font);
    // A new font can change the row height, so the former top row is brought back into view.
    list.EnsureVisible(top, FALSE);
  }
  for (int item = 0; item < 2; ++item) {
    COLORREF fore = 0, back = 0;
    if (fc) {
      dbgwin::ItemColours(fc, item, fore, back);
    } else {
      fore = item == 1 ? RGB(255, 0, 0) : ::GetSysColor(COLOR_WINDOWTEXT);
      back = ::GetSysColor(COLOR_WINDOW);
    }
    // Index 0 of each pair is the text colour, index 1 the background.
    list.colours[item][0] = fore;
    list.colours[item][1] = back;
  }
  if (list.m_hWnd) list.Invalidate();
  if (tree.m_hWnd) tree.Invalidate();
}

void CReachView::AskSaveOnClose() {
  pilothub::ICoverageCommand* coverage = model_.Coverage();
  // Asks only on S_OK; S_FALSE and failures both mean there is nothing to save.
  if (!coverage || coverage->HasCoverageData() != S_OK) return;
  if (MessageBoxOf(this, kTextCloseQuestion, MB_YESNO | MB_ICONEXCLAMATION) == IDYES) SaveCoverage(std::string(), 1);
}

void CReachView::SaveAsText() {
  const std::string filter = AddinText(kTextSaveAsFilter);
  const std::string proposed = ProfileBaseName(model_.Manager());
  CFileDialog dialog(FALSE, "csv", proposed.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR,
                     filter.c_str(), this);
  if (dialog.DoModal() != IDOK) return;
  const std::string path = static_cast<LPCSTR>(dialog.GetPathName());
  // The extension decides the form, and for "txt" the chosen filter does as well: the fourth gives
  // aligned columns, any other tabs. Other extensions end the command without writing a file.
  const int form = TextFormOfPath(path, static_cast<int>(dialog.m_ofn.nFilterIndex));
  if (form < 0) return;
  std::vector<std::string> lines;
  // In the code view ExportLines expects the start address here, in the source view the source
  // name.
  const std::string first = list.mode == kViewCode ? list.codeStart : list.source;
  reports_.ExportLines(list.mode, lines, first, list.function, form);
  if (!lines.empty()) WriteLines(path, lines);
}

void CReachView::Print(bool preview) {
  CWaitCursor wait;
  std::vector<std::string> lines;
  // Summary and source are printed in aligned columns, the other views with blanks between their
  // fields, which keeps the 32 cells of a data row together.
  const int form = list.mode == kViewSummary || list.mode == kViewSource ? 0 : 3;
  const std::string first = list.mode == kViewCode ? list.codeStart : list.source;
  reports_.ExportLines(list.mode, lines, first, list.function, form, false);
  std::string text;
  for (const std::string& line : lines) text += line;
  const HRESULT hr = dbgwin::PrintText(HostApp(), preview ? "FilePrintPreView" : "FilePrint", text, AddinText(kBarId));
  // E_FAIL passes without a message; other failures are shown.
  if (FAILED(hr) && hr != E_FAIL) model_.ShowError(hr);
}

void CReachView::OpenSourceLine() {
  IDispatch* service = SourceService();
  if (!service || list.mode != kViewSource) return;
  const std::string path = reports_.SourceFilePath(list.source);
  CComVariant kind(static_cast<short>(5)), file(path.c_str()), none(""), line(static_cast<int>(list.SelectedLine())),
      address(-1);
  EXCEPINFO excep{};
  const HRESULT hr =
      zo::Invoke(service, "OpenSource", DISPATCH_METHOD, {kind, file, none, line, address}, nullptr, &excep);
  // The real error code is in the exception record, not in hr. ClearExcepInfo then runs on every
  // path.
  if (hr == DISP_E_EXCEPTION) model_.ShowError(dbgwin::ExceptionCode(excep));
  zo::ClearExcepInfo(&excep);
}

void CReachView::FilterSelectionDialog() {
  CSelectFilter dialog(filters, FilterSelection(), this);
  if (dialog.DoModal() != IDOK) return;
  // The new filters must be in place before the combo is filled from them, and the combo before
  // the tree reads its selection.
  filters = dialog.m_filters;
  FillFilterCombo(dialog.m_nSelection);
  RebuildTree();
}

void CReachView::FilterEditDialog() {
  CFilterEditDlg dialog(filters, this);
  if (dialog.DoModal() != IDOK || !dialog.m_bModified) return;
  // Read before the refill, which empties the combo and with it the selection.
  const int previous = FilterSelection();
  filters = dialog.m_filters;
  FillFilterCombo(previous);
  RebuildTree();
}

void CReachView::SettingsDialog() {
  CCoverageProperty dialog(model_, this, this);
  // Noted before the dialog runs, because the dialog changes this member.
  const SHORT kindBefore = dialog.m_nKind;
  if (dialog.DoModal() != IDOK) return;
  pilothub::ICoverageCommand* coverage = model_.Coverage();
  if (!coverage) return;
  // Has to be worked out before the new values are stored below, since the refresh at the end
  // depends on it too.
  const bool displayChanged = dialog.m_nDisplayForm != model_.displayForm || dialog.m_bFixed != (list.fixDisp != 0) ||
                              dialog.m_nRowWidth != list.fixDispLen;
  if (dialog.m_nKind == kindBefore) {
    if (displayChanged) {
      model_.displayForm = static_cast<short>(dialog.m_nDisplayForm);
      list.fixDisp = dialog.m_bFixed ? 1 : 0;
      list.fixDispLen = static_cast<short>(dialog.m_nRowWidth);
      coverage->SetDisplayForm(model_.displayForm);
      coverage->SetFixDisp(list.fixDisp);
      coverage->SetFixDispLen(list.fixDispLen);
    }
  } else {
    model_.LoadSourceList();
    RebuildTree();
  }
  coverage->SetAutoUpdate(dialog.m_bAutoUpdate ? 1 : 0);
  if (dialog.m_bAutoUpdate || displayChanged) RefreshView(true);
}

// Answers for drawing the menus and buttons and for running the command alike, so both follow the
// same conditions.
bool CReachView::CommandEnabled(UINT id) const {
  const Node node = NodeOf(tree.m_hWnd ? tree.GetSelectedItem() : HTREEITEM());
  pilothub::ICoverageCommand* coverage = model_.Coverage();
  switch (id) {
    case kCmdOpenSource:
    case kCmdOpenSourceKey:
      return list.mode == kViewSource;
    case kCmdNextMarked:
      return const_cast<CCoverageList&>(list).NextMarked(-1, false) >= 0;
    case kCmdPreviousMarked:
      return const_cast<CCoverageList&>(list).PreviousMarked(-1, false) >= 0;
    case kCmdJump:
    case kCmdJumpKey:
      return list.mode == kViewCode || list.mode == kViewData || node == Node::Code || node == Node::Data;
    case kCmdFilterSelect:
      // The exact opposite of the jump command: filters choose sources and functions, which the
      // code and data views do not list.
      return !(list.mode == kViewCode || list.mode == kViewData || node == Node::Code || node == Node::Data);
    case kCmdClear:
    case kCmdClearKey:
    case kCmdRecord:
      return model_.RefreshAllowed();
    case kCmdRefresh: {
      LONG automatic = 0;
      SHORT switchable = 0, mode = 0;
      if (!coverage) return false;
      coverage->GetAutoUpdate(&automatic);
      coverage->IsRecordEnabled(&switchable);
      coverage->GetCoverageMode(&mode);
      // A manual refresh makes sense only without automatic update, and where recording can be
      // switched it must be on.
      return !automatic && model_.RefreshAllowed() && (!switchable || mode);
    }
    case kCmdPrint:
    case kCmdPrintPreview: {
      std::vector<std::string> lines;
      // A Reports object of its own has no progress callbacks, so this query, made whenever the
      // command's state is updated, opens no dialog.
      Reports quiet(model_);
      quiet.BuildSummary(lines, 1, false);
      return !lines.empty();
    }
    case kCmdFilterEdit:
    case kCmdSettings:
    case kCmdSaveResult:
    case kCmdSaveAs:
    case kCmdFilterCombo:
      return true;
    default:
      return false;
  }
}

// Does not test whether the command is enabled; OnCmdMsg does that before calling.
void CReachView::RunCommand(UINT id) {
  switch (id) {
    case kCmdFilterCombo:
      RebuildTree();
      break;
    case kCmdOpenSource:
    case kCmdOpenSourceKey:
      OpenSourceLine();
      break;
    case kCmdNextMarked:
      list.NextMarked();
      break;
    case kCmdPreviousMarked:
      list.PreviousMarked();
      break;
    case kCmdJump:
    case kCmdJumpKey:
      if (GoToAddress()) {
        if (NodeOf(tree.GetSelectedItem()) == Node::Data || list.mode == kViewData) {
          // Selecting another node already fills the list through the notice. The call after it is
          // needed when the node was selected before, as no notice comes then.
          if (dataNode && tree.GetSelectedItem() != dataNode) tree.SelectItem(dataNode);
          list.ShowData(currentAddress, true, true);
        } else {
          if (codeNode && tree.GetSelectedItem() != codeNode) tree.SelectItem(codeNode);
          list.ShowCode(currentAddress);
        }
      }
      break;
    case kCmdFilterSelect:
      FilterSelectionDialog();
      break;
    case kCmdClear:
    case kCmdClearKey:
      ClearCoverage(true);
      break;
    case kCmdFilterEdit:
      FilterEditDialog();
      break;
    case kCmdRecord:
      ToggleRecording();
      break;
    case kCmdRefresh:
      RefreshView(true);
      break;
    case kCmdSettings:
      SettingsDialog();
      break;
    case kCmdSaveResult:
      SaveCoverage(std::string(), 1);
      break;
    case kCmdSaveAs:
      SaveAsText();
      break;
    case kCmdPrint:
      Print(false);
      break;
    case kCmdPrintPreview:
      Print(true);
      break;
    default:
      break;
  }
}

BOOL CReachView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Commands missing from this list go to CWnd, so a new one must be entered here as well as in
  // CommandEnabled and RunCommand.
  static constexpr UINT kCommands[] = {
      kCmdFilterCombo, kCmdOpenSource,   kCmdOpenSourceKey, kCmdNextMarked, kCmdPreviousMarked, kCmdJump,
      kCmdJumpKey,     kCmdFilterSelect, kCmdClear,         kCmdClearKey,   kCmdFilterEdit,     kCmdRecord,
      kCmdRefresh,     kCmdSettings,     kCmdSaveResult,    kCmdSaveAs,     kCmdPrint,          kCmdPrintPreview};
  if (std::find(std::begin(kCommands), std::end(kCommands), nID) == std::end(kCommands))
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  // With pHandlerInfo set the framework only asks whether a handler exists, and nothing may run.
  if (pHandlerInfo) return TRUE;
  if (nCode == CN_UPDATE_COMMAND_UI) {
    auto* ui = static_cast<CCmdUI*>(pExtra);
    if (!ui) return TRUE;
    ui->Enable(CommandEnabled(nID));
    if (nID == kCmdRecord) {
      SHORT mode = 0;
      if (model_.Coverage()) model_.Coverage()->GetCoverageMode(&mode);
      ui->SetCheck(mode != 0);
    }
    return TRUE;
  }
  if (nCode == CN_COMMAND) {
    // A disabled command still counts as handled, so it is not routed any further.
    if (CommandEnabled(nID)) RunCommand(nID);
    return TRUE;
  }
  return FALSE;
}

void CReachView::ContextMenu(CPoint point) {
  CMenu menu;
  if (!menu.Attach(::LoadMenuA(zaddin::AddinResourceHandle(), MAKEINTRESOURCEA(kMenuId)))) return;
  HMENU popup = ::GetSubMenu(menu.m_hMenu, 0);
  if (!popup) return;
  SHORT switchable = 1;
  if (model_.Coverage()) model_.Coverage()->IsRecordEnabled(&switchable);
  // The entry goes when the server says recording cannot be switched. Without a server it stays,
  // as switchable starts at 1.
  if (!switchable) ::RemoveMenu(popup, kCmdRecord, MF_BYCOMMAND);
  zaddin::IApplication* app = HostApp();
  const int count = ::GetMenuItemCount(popup);
  for (int i = 0; app && i < count; ++i) {
    const UINT id = ::GetMenuItemID(popup, i);
    // Separators report 0 and submenus -1; neither has a key.
    if (id == 0 || id == static_cast<UINT>(-1)) continue;
    LONG key = static_cast<LONG>(id);
    // These three keys are looked up under their own command ids, which differ from the menu's.
    if (id == static_cast<UINT>(kCmdClear)) key = kCmdClearKey;
    if (id == static_cast<UINT>(kCmdJump)) key = kCmdJumpKey;
    if (id == static_cast<UINT>(kCmdOpenSource)) key = kCmdOpenSourceKey;
    BSTR accel = nullptr;
    if (FAILED(app->GetAccelKeyString(key, &accel)) || !accel) continue;
    char text[256] = {};
    ::GetMenuStringA(popup, static_cast<UINT>(i), text, sizeof text - 1, MF_BYPOSITION);
    std::string item = text;
    const std::size_t tab = item.find_last_of('\t');
    // Replaces whatever follows the last tab: "Jump\tF2" with the key "Ctrl+G" becomes
    // "Jump\tCtrl+G". For an empty key the lone tab is removed below.
    std::string updated = (tab == std::string::npos ? item : item.substr(0, tab)) + "\t" + zo::AnsiFromBstr(accel);
    SysFreeString(accel);
    while (!updated.empty() && updated.back() == ' ') updated.pop_back();
    if (!updated.empty() && updated.back() == '\t') updated.pop_back();
    if (updated != item) ::ModifyMenuA(popup, static_cast<UINT>(i), MF_BYPOSITION | MF_STRING, id, updated.c_str());
  }
  // Detach keeps the CMenu object from destroying the menu when this function returns.
  dbgwin::TrackContextMenu(this, point, menu.Detach(), popup);
}

LRESULT CReachView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      // The halves are read as signed numbers, as they are for the mouse positions below.
      OnSizeWindow(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_PAINT: {
      CPaintDC dc(this);
      DrawSplitter(dc);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      const CPoint at(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      if (splitter.HitTest(at) == CRectTracker::hitMiddle) {
        // Track returns only once the button is released. The new split is applied here and not
        // through Layout, which takes its width from the tree and knows nothing of the dragged
        // position.
        if (splitter.Track(this, at, FALSE, this)) {
          CRect client;
          GetClientRect(&client);
          const int w = splitter.m_rect.left;
          tree.MoveWindow(0, 0, w, client.Height());
          list.MoveWindow(w + CLineTracker::kWidth, 0, std::max(0, client.Width() - w - CLineTracker::kWidth),
                          client.Height());
          splitter.m_rect = CRect(w, 0, w + CLineTracker::kWidth, client.Height());
          Invalidate();
        }
        return 0;
      }
      break;
    }
    case WM_SETCURSOR:
      // Only over the view's own area, which is the splitter strip; the tree and the list set
      // their own cursors.
      if (HWND(static_cast<DWORD>(wParam)) == m_hWnd && splitter.SetCursor(this, LOWORD(lParam))) return TRUE;
      break;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header && header->idFrom == kTreeId && header->code == TVN_SELCHANGEDA) {
        const bool right = tree.rightSelection;
        // A selection made by right click is about to open a menu, so it is shown without a
        // progress dialog.
        if (right) progressFlag = false;
        ShowSelectedNode(true);
        return 0;
      }
      break;
    }
    case WM_CONTEXTMENU: {
      CPoint at(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      ContextMenu(at);
      return 0;
    }
    case WM_SYSCOLORCHANGE:
      ApplyFontAndColors(-1);
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// --- CCoverageBar ---

IMPLEMENT_DYNAMIC(CCoverageBar, CAddinBar)

CCoverageBar::CCoverageBar() : view_(new CReachView) {
  // The same object under two pointers: the base class uses m_pChildWnd, this class the typed
  // view_.
  m_pChildWnd = view_;
  m_pChildToolBar = new CChildToolBar;
}

CCoverageBar::~CCoverageBar() = default;

BOOL CCoverageBar::CreateBar(CFrameWnd* pFrame, UINT nID) {
  if (!Create(pFrame, nID)) return FALSE;
  SetWindowText(AddinText(kBarId).c_str());
  static constexpr UINT kButtons[] = {0, 0, 0, kCmdRefresh, kCmdClear, kCmdRecord, kCmdSettings};
  if (!dbgwin::CreateChildTools(
          *this, {kToolBarId, kToolBarId, kButtons, static_cast<int>(std::size(kButtons)), 0, 0x50002830}))
    return FALSE;
  CChildToolBar* tools = GetChildToolBar();
  tools->InsertLabel(0, AddinText(kTextFilterLabel).c_str());
  auto* combo = static_cast<CComboBox*>(tools->InsertComboBox(
      1, kCmdFilterCombo, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | CBS_DROPDOWNLIST, 20, 5,
      FALSE));
  SHORT switchable = 1;
  if (SharedModel().Coverage()) SharedModel().Coverage()->IsRecordEnabled(&switchable);
  // Takes the record button off the bar under the same condition that removes the entry from the
  // context menu.
  if (!switchable) {
    const int index = tools->CommandToIndex(kCmdRecord);
    if (index >= 0) tools->DeleteButton(index);
  }
  // Set before the view's window is created, because building the tree there already asks for the
  // filter selection.
  view_->filterCombo = combo;
  CRect client;
  GetClientRect(&client);
  if (!view_->CreateCoverageWindow(client, this, kChildId)) return FALSE;
  view_->FillFilterCombo(0);
  LayoutChildren();
  return TRUE;
}

BOOL CCoverageBar::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The view has the first say, but only once its window exists; what it does not handle goes to
  // the bar.
  if (view_ && view_->m_hWnd && view_->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CAddinBar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CCoverageBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Comes only from a choice the user makes in the list. A selection set by program does not
  // arrive here.
  if (message == WM_COMMAND && LOWORD(wParam) == kCmdFilterCombo && HIWORD(wParam) == CBN_SELENDOK) {
    if (view_ && view_->m_hWnd) view_->RebuildTree();
    return 0;
  }
  if (message == WM_HELP) {
    zaddin::ShowCpuHelp("html\\DBG_WIN_Cov.htm");
    // TRUE ends the request here, so the frame does not open a help page of its own as well.
    return TRUE;
  }
  return CAddinBar::WindowProc(message, wParam, lParam);
}

}  // namespace reachview
