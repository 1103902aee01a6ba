#include "symbolpage.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "addin.h"
#include "addin/dbgdialogs.h"
#include "addin/menukeys.h"
#include "com/stream.h"
#include "dbgwin/arrays.h"
#include "dbgwin/connect.h"
#include "dbgwin/itemkeys.h"
#include "dbgwin/output.h"
#include "mfc/ole.h"
#include "nameview.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "res/res.h"
#include "shell/clipboard.h"
#include "ui/commctrl.h"
#include "ui/menu.h"
#include "win/globalmem.h"
#include "win/text.h"

namespace nameview {

BEGIN_MESSAGE_MAP(CSymbolPage, CListCtrl)
ON_NOTIFY_REFLECT(LVN_GETDISPINFOA, OnGetDispInfo)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
ON_NOTIFY_REFLECT(LVN_BEGINDRAG, OnBeginDrag)
ON_WM_LBUTTONDBLCLK()
ON_WM_KEYDOWN()
ON_WM_DESTROY()
ON_WM_CONTEXTMENU()
ON_COMMAND_EX_RANGE(38924, 39584, OnCommandRange)
ON_UPDATE_COMMAND_UI_RANGE(38924, 39584, OnUpdateCommandRange)
ON_COMMAND_EX_RANGE(57604, 57634, OnCommandRange)
ON_UPDATE_COMMAND_UI_RANGE(57604, 57634, OnUpdateCommandRange)
END_MESSAGE_MAP()

namespace {

constexpr UINT kPageCommands[] = {38924, 38932, 38933, 38940, 38941, 38942, 38943, 38944, 39559, 39584,
                                  39173, 39175, 39178, 39179, 39180, 39181, 39182, 39183, 39184};

bool IsPageCommand(UINT id) {
  return std::find(std::begin(kPageCommands), std::end(kPageCommands), id) != std::end(kPageCommands);
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A member of another window's service by name; a dispatch failure is
// shown as a debugger error.
HRESULT CallService(const char* object, const char* member, WORD flags, std::initializer_list<VARIANT> args) {
  zc::ComPtr<IDispatch> service;
  CComBSTR name(object);
  if (!Addin().app || FAILED(Addin().app->get_Object(name, service.GetAddressOf())) || !service) return E_FAIL;
  EXCEPINFO excep{};
  const HRESULT hr = zo::Invoke(service.Get(), member, flags, args, nullptr, &excep);
  const HRESULT code = hr == DISP_E_EXCEPTION ? dbgwin::ExceptionCode(excep) : hr;
  zo::ClearExcepInfo(&excep);
  if (FAILED(code)) ReportFailure(code);
  return code;
}

}  // namespace

CSymbolPage::CSymbolPage(int index, const char* key, std::vector<const char*> columnKeys)
    : index_(index), key_(key), columnKeys_(std::move(columnKeys)) {}

CSymbolPage::~CSymbolPage() {
  if (m_hWnd) {
    DeleteRows(false);
    DestroyWindow();
  }
}

void CSymbolPage::OnDestroy() {
  DeleteRows(false);
  CListCtrl::OnDestroy();
}

BOOL CSymbolPage::CreatePage(CWnd* parent, UINT id, const std::vector<std::string>& titles) {
  const DWORD style = WS_CHILD | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS;
  if (!CreateEx(WS_EX_CLIENTEDGE, style, CRect(0, 0, 0, 0), parent, id)) return FALSE;
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  for (std::size_t c = 0; c < columnKeys_.size(); ++c)
    InsertColumn(static_cast<int>(c), c < titles.size() ? titles[c].c_str() : "", LVCFMT_LEFT, 100);
  return TRUE;
}

void CSymbolPage::FitRangeColumn() {
  if (widthsKept_ || rangeColumn_ < 0 || !m_hWnd) return;
  // The widest digits; the cell keeps 6 pixels each side of its text.
  const int wanted = GetStringWidth("0xDDDDDDDD - 0xDDDDDDDD") + 12;
  if (GetColumnWidth(rangeColumn_) < wanted) SetColumnWidth(rangeColumn_, wanted);
}

int CSymbolPage::InsertRow(std::unique_ptr<CSymbolItem> item) {
  LVITEMA row{};
  row.mask = LVIF_TEXT | LVIF_PARAM;
  row.iItem = GetItemCount();
  row.pszText = LPSTR_TEXTCALLBACKA;
  row.lParam = reinterpret_cast<LPARAM>(item.get());
  const int at = InsertItem(&row);
  if (at < 0) return at;
  item.release();
  for (std::size_t c = 1; c < columnKeys_.size(); ++c) SetItemText(at, static_cast<int>(c), LPSTR_TEXTCALLBACKA);
  return at;
}

CSymbolItem* CSymbolPage::Item(int row) const {
  if (row < 0 || row >= GetItemCount()) return nullptr;
  return reinterpret_cast<CSymbolItem*>(GetItemData(row));
}

void CSymbolPage::DeleteRows(bool scopeOnly) {
  for (int row = GetItemCount() - 1; row >= 0; --row) {
    CSymbolItem* item = Item(row);
    if (scopeOnly && item && !item->IsScopeItem()) continue;
    DeleteItem(row);
    delete item;
  }
}

int CALLBACK CSymbolPage::CompareRows(LPARAM a, LPARAM b, LPARAM pageParam) {
  const auto* page = reinterpret_cast<const CSymbolPage*>(pageParam);
  const auto* first = reinterpret_cast<const CSymbolItem*>(a);
  const auto* second = reinterpret_cast<const CSymbolItem*>(b);
  const int column = page->sortColumn_;
  int result = first->Compare(column, *second);
  if (result == 0 && column != 0) result = first->Compare(0, *second);
  return page->ascending_ ? result : -result;
}

void CSymbolPage::SortByColumn(int column) {
  if (column == sortColumn_) {
    ascending_ = !ascending_;
  } else {
    sortColumn_ = column;
    ascending_ = true;
  }
  Resort();
}

void CSymbolPage::Resort() {
  if (sortColumn_ < 0 || !m_hWnd) return;
  SortItems(&CSymbolPage::CompareRows, reinterpret_cast<DWORD_PTR>(this));
}

bool CSymbolPage::Matches(const CSymbolItem& item, const FindRequest& request) const {
  for (std::size_t c = 0; c < columnKeys_.size(); ++c) {
    const std::string text = item.GetColumnText(static_cast<int>(c));
    if (request.wordOnly) {
      if (request.matchCase ? text == request.text : zw::EqualNoCase(text, request.text)) return true;
    } else if (request.matchCase ? text.find(request.text) != std::string::npos
                                 : Upper(text).find(Upper(request.text)) != std::string::npos) {
      return true;
    }
  }
  return false;
}

BOOL CSymbolPage::Find(const FindRequest& request) {
  const int count = GetItemCount();
  const std::vector<int> selected = SelectedRows();
  int row;
  if (selected.empty())
    row = request.prev ? count - 1 : 0;
  else
    row = request.prev ? selected.front() - 1 : selected.front() + 1;
  for (; row >= 0 && row < count; row += request.prev ? -1 : 1) {
    const CSymbolItem* item = Item(row);
    if (!item || !Matches(*item, request)) continue;
    SelectOnly(row);
    EnsureVisible(row, FALSE);
    return TRUE;
  }
  return FALSE;
}

std::vector<int> CSymbolPage::SelectedRows() const {
  std::vector<int> rows;
  for (int row = 0; row < GetItemCount(); ++row)
    if (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) rows.push_back(row);
  return rows;
}

void CSymbolPage::SelectOnly(int row) {
  for (int r = 0; r < GetItemCount(); ++r) SetItemState(r, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (row >= 0) SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

std::string CSymbolPage::Text(const std::string& separator) const {
  const int columns = static_cast<int>(columnKeys_.size());
  const int rows = GetItemCount();
  std::vector<std::size_t> widths(static_cast<std::size_t>(columns), 0);
  if (separator.empty())
    for (int row = 0; row < rows; ++row)
      for (int c = 0; c < columns; ++c) widths[c] = std::max(widths[c], Item(row)->GetColumnText(c).size());
  std::string out;
  for (int row = 0; row < rows; ++row) {
    const CSymbolItem* item = Item(row);
    for (int c = 0; c < columns; ++c) {
      std::string text = item->GetColumnText(c);
      if (separator.empty()) {
        if (c + 1 < columns) text.resize(widths[c] + 1, ' ');
      } else if (c > 0) {
        out += separator;
      }
      out += text;
    }
    out += "\n";
  }
  return out;
}

BOOL CSymbolPage::BuildDataSource(COleDataSource& source) const {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return FALSE;
  std::string text;
  if (rows.size() == 1)
    text = Item(rows.front())->GetName();
  else
    for (int row : rows) text += Item(row)->GetName() + "\r\n";
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (block) {
    std::memcpy(::GlobalLock(block), text.c_str(), text.size() + 1);
    ::GlobalUnlock(block);
    source.CacheGlobalData(CF_TEXT, block);
  }
  std::vector<CSymbolItem*> draggable;
  for (int row : rows)
    if (Item(row)->CanDrag()) draggable.push_back(Item(row));
  if (draggable.empty()) return TRUE;
  IStream* stream = nullptr;
  if (FAILED(zc::CreateMemoryStream(&stream)) || !stream) return TRUE;
  for (CSymbolItem* item : draggable) {
    zc::ComPtr<IDispatch> debugItem = NewDebugItem();
    if (!debugItem || !item->FillDebugItem(debugItem.Get())) continue;
    zo::Invoke(debugItem.Get(), "MultiSelect", DISPATCH_PROPERTYPUT,
               {CComVariant(draggable.size() > 1 ? VARIANT_TRUE : VARIANT_FALSE, VT_BOOL)});
    zo::Invoke(debugItem.Get(), "WriteStream", DISPATCH_METHOD, {CComVariant(static_cast<IUnknown*>(stream))});
  }
  LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  STGMEDIUM medium{};
  medium.tymed = TYMED_ISTREAM;
  medium.pstm = stream;
  const CLIPFORMAT format = static_cast<CLIPFORMAT>(::RegisterClipboardFormatA(CDebuggrDropTarget::kFormatName));
  FORMATETC etc{format, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
  source.CacheData(format, &medium, &etc);
  return TRUE;
}

void CSymbolPage::CopyToClipboard() {
  // The page keeps the data it put on the clipboard until the next copy.
  auto source = std::make_unique<COleDataSource>();
  if (!BuildDataSource(*source)) return;
  source->SetClipboard();
  clipSource_ = std::move(source);
}

void CSymbolPage::RunCommand(UINT id) {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  if (id == 38940 || id == 39178) {
    // The watch window takes all names in one call.
    std::vector<std::string> names;
    for (int row : rows) names.emplace_back(Item(row)->GetName().c_str());
    VARIANT list = dbgwin::MakeNameArray(names);
    if (list.vt == VT_EMPTY) return;
    CallService("ExprView.Service", "AddItems", DISPATCH_METHOD, {list});
    VariantClear(&list);
    return;
  }
  const bool eventBracket = id == 38942;
  if (eventBracket)
    CallService("TriggerView.Service", "MultiDropData", DISPATCH_PROPERTYPUT, {CComVariant(VARIANT_TRUE, VT_BOOL)});
  for (int row : rows)
    if (!Item(row)->Execute(id)) break;
  if (eventBracket)
    CallService("TriggerView.Service", "MultiDropData", DISPATCH_PROPERTYPUT, {CComVariant(VARIANT_FALSE, VT_BOOL)});
}

bool CSymbolPage::CommandEnabled(UINT id) const {
  if ((id == 39559 || id == 38942) && TargetBusy() && !dbgwin::EventsSettableWhileRunning(Addin().app)) return false;
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return false;
  if (rows.size() > 1 && (id == 38932 || id == 38933 || id == 38944)) return false;
  for (int row : rows)
    if (!Item(row)->IsCommandEnabled(id)) return false;
  return true;
}

void CSymbolPage::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMLVDISPINFOA*>(pNMHDR);
  *pResult = 0;
  if (!(info->item.mask & LVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return;
  const auto* item =
      reinterpret_cast<const CSymbolItem*>(info->item.lParam ? info->item.lParam : GetItemData(info->item.iItem));
  if (!item) return;
  const std::string text = item->GetColumnText(info->item.iSubItem);
  const std::size_t room = info->item.cchTextMax > 2 ? static_cast<std::size_t>(info->item.cchTextMax - 2) : 0;
  const std::size_t n = std::min(text.size(), room);
  std::memcpy(info->item.pszText, text.data(), n);
  info->item.pszText[n] = 0;
}

void CSymbolPage::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  SortByColumn(reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem);
  *pResult = 0;
}

void CSymbolPage::OnBeginDrag(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  if (index_ == kMacroPage) return;
  COleDataSource source;
  if (BuildDataSource(source)) source.DoDragDrop(DROPEFFECT_COPY);
}

void CSymbolPage::OnLButtonDblClk(UINT, CPoint) { SendMessage(WM_COMMAND, 38924, 0); }

void CSymbolPage::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_TAB && ::GetKeyState(VK_CONTROL) < 0) {
    if (auto* view = dynamic_cast<CNameView*>(GetParent())) view->CyclePage(::GetKeyState(VK_SHIFT) < 0);
    return;
  }
  CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CSymbolPage::OnContextMenu(CWnd*, CPoint point) {
  HMENU popup;
  HMENU menu = dbgwin::LoadContextMenu(9003, popup);
  if (!menu) return;
  zaddin::SetMenuKeyTexts(popup, Addin().app,
                          [](UINT id) -> UINT { return id == 39559 ? 39173 : dbgwin::ItemKeyCommand(id); });
  dbgwin::TrackContextMenu(this, point, menu, popup);
}

// A command the page does not know goes on to the frame (Go, Stop, ...).
BOOL CSymbolPage::OnCommandRange(UINT nID) {
  if (IsPageCommand(nID)) {
    RunCommand(nID);
    return TRUE;
  }
  if (nID == 57634) {
    CopyToClipboard();
    return TRUE;
  }
  if (nID == 57604 || nID == 57607 || nID == 57609) {
    if (auto* view = dynamic_cast<CNameView*>(GetParent())) view->Action(nID);
    return TRUE;
  }
  return FALSE;
}

void CSymbolPage::OnUpdateCommandRange(CCmdUI* pCmdUI) {
  const UINT id = pCmdUI->m_nID;
  if (IsPageCommand(id))
    pCmdUI->Enable(CommandEnabled(id));
  else if (id == 57634)
    pCmdUI->Enable(!SelectedRows().empty());
  else if (id == 57604 || id == 57607 || id == 57609)
    pCmdUI->Enable(TRUE);
  else
    pCmdUI->ContinueRouting();
}

}  // namespace nameview
