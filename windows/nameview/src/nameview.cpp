/*
 * Builds the tabbed symbol window, fills its pages from the symbol source in the shared add-in
 * state, and carries out save, print, find and refresh. CreateView has to succeed first, because
 * scope refresh and settings use the pages without a null check. Switching to a page drops its
 * scope rows, shows it and calls RefreshPage, which loads global rows into an empty page and then
 * adds the rows of the current frame. RefreshScope handles a frame change and compares the
 * function name with the remembered scope_ to decide which pages are stale. Column widths and the
 * active page travel through the debugger profile as text.
 */
#include "nameview.h"

#include <cctype>
#include <cstring>

#include "addin.h"
#include "addin/addin.h"
#include "dbgwin/arrays.h"
#include "dbgwin/fontcolor.h"
#include "dbgwin/output.h"
#include "dbgwin/profile.h"
#include "dbgwin/savedialog.h"
#include "dbgwin/split.h"
#include "kitbag/pathutil.h"
#include "mfc/cmdtarget.h"
#include "mfc/commdlg.h"
#include "mfc/dialog.h"
#include "mfc/waitcursor.h"
#include "oleaut/bstr.h"
#include "symbolsource.h"
#include "ui/commctrl.h"
#include "ui/messages.h"
#include "win/textfile.h"
#include "zelt/editjump.h"
#include "win/text.h"

namespace nameview {

// A tab control sends its selection notifications to the parent, so they are reflected for the
// view to handle itself. Both command ranges end in Action, where ids inside 57604 to 57609
// without a case, such as 57605, do nothing.
BEGIN_MESSAGE_MAP(CNameView, CTabCtrl)
ON_WM_SIZE()
ON_WM_KEYDOWN()
ON_NOTIFY_REFLECT(TCN_SELCHANGING, OnSelChanging)
ON_NOTIFY_REFLECT(TCN_SELCHANGE, OnSelChange)
ON_MESSAGE(0x1C01, OnJumpMessage)
ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChange)
ON_COMMAND_RANGE(39520, 39520, OnCommandRange)
ON_COMMAND_RANGE(57604, 57609, OnCommandRange)
ON_UPDATE_COMMAND_UI_RANGE(57604, 57609, OnUpdateCommandRange)
END_MESSAGE_MAP()

BOOL CNameView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // GetCurSel sends a message to the control, so the page is looked up only once the window
  // exists.
  CSymbolPage* page = m_hWnd ? SelectedPage() : nullptr;
  // TRUE from the page ends the routing here, so a command it handles never reaches this view's
  // own map.
  if (page && page->m_hWnd && page->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CTabCtrl::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

namespace {

// The key names the page in the profile and stands in for a missing tab title. The titles id loads
// one string holding the column headings separated by line feeds, and columns holds the keys
// written into the stored width text.
struct PageSpec {
  const char* key;
  UINT titles;
  std::vector<const char*> columns;
};

// The order must follow PageIndex, because CreateView uses one index for this table, the tab and
// pages_. Changing a column key also changes the stored width text that ParseWidths has to read.
const PageSpec kPages[kPageCount] = {
    {"Variable", 11017, {"name:", "type:", "private:", "address:", "size:"}},
    {"Function", 11017, {"name:", "type:", "private:", "address:", "size:"}},
    {"Label", 17603, {"name:", "section:", "address:", "address:"}},
    {"Module", 11018, {"name:", "section:", "address:", "size:"}},
    {"Macro", 11015, {"name:", "value:"}},
};

template <class Item>
void AddRows(CSymbolPage* page, const std::vector<SymbolFacts>& rows) {
  if (!page) return;
  for (const SymbolFacts& facts : rows) page->InsertRow(std::make_unique<Item>(facts));
}

}  // namespace

// The extension is compared without case, so "LIST.CSV" gives kComma. fixedFilter matters for txt
// alone: "a.txt" gives kFixed with it and kTab without it.
TextForm FormOfPath(const std::string& path, bool fixedFilter) {
  const std::string ext = kbg::ExtensionOf(path);
  if (zw::EqualNoCase(ext, "csv")) return TextForm::kComma;
  if (zw::EqualNoCase(ext, "prn")) return TextForm::kBlank;
  if (zw::EqualNoCase(ext, "txt")) return fixedFilter ? TextForm::kFixed : TextForm::kTab;
  return TextForm::kNone;
}

CNameView::CNameView() = default;

// The pages go first, while the tab control that is their parent window still exists.
CNameView::~CNameView() {
  for (auto& page : pages_) page.reset();
  if (m_hWnd) DestroyWindow();
}

// The order of steps matters: the pages must exist before their range columns, widths, fonts and
// positions can be set, and RestoreState may replace the default selection before the visible page
// is chosen.
BOOL CNameView::CreateView(const RECT& rect, CWnd* parent, UINT id) {
  if (!Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, id)) return FALSE;
  const std::vector<std::string> tabs = dbgwin::SplitAt(zaddin::LoadAddinString(11014), '\n');
  for (int i = 0; i < kPageCount; ++i) {
    const PageSpec& spec = kPages[i];
    pages_[static_cast<std::size_t>(i)] = std::make_unique<CSymbolPage>(i, spec.key, spec.columns);
    if (!pages_[static_cast<std::size_t>(i)]->CreatePage(this, static_cast<UINT>(100 + i),
                                                         dbgwin::SplitAt(zaddin::LoadAddinString(spec.titles), '\n')))
      return FALSE;
    // With fewer titles in the resource string than pages, the remaining tabs show their profile
    // key.
    InsertItem(i, static_cast<std::size_t>(i) < tabs.size() ? tabs[static_cast<std::size_t>(i)].c_str() : spec.key);
  }
  // Functions and module sections show "start - end".
  Page(kFunctionPage)->SetRangeColumn(3);
  Page(kModulePage)->SetRangeColumn(2);
  SetCurSel(0);
  RestoreState();
  ApplyFontAndColours();
  LayoutPages();
  // SetCurSel sends no selection notifications, so the handlers that hide and show pages have not
  // run and visibility is set here.
  for (int i = 0; i < kPageCount; ++i) Page(i)->ShowWindow(i == GetCurSel() ? SW_SHOW : SW_HIDE);
  ClearAll();
  return TRUE;
}

// GetCurSel answers -1 when no tab is selected; the range check turns that into null, which users
// of SelectedPage test for.
CSymbolPage* CNameView::Page(int index) const {
  return index >= 0 && index < kPageCount ? pages_[static_cast<std::size_t>(index)].get() : nullptr;
}

CSymbolPage* CNameView::SelectedPage() const { return Page(GetCurSel()); }

// Hidden pages are moved too, so a later switch needs no layout. The null test covers a size
// message that arrives during Create, before the pages are made.
void CNameView::LayoutPages() {
  if (!m_hWnd) return;
  CRect rc;
  GetClientRect(&rc);
  AdjustRect(FALSE, &rc);
  // Drawn again at once: a floating frame resized by the person shows the
  // list at its new size.
  for (auto& page : pages_)
    if (page && page->m_hWnd) page->MoveWindow(&rc, TRUE);
}

void CNameView::OnSize(UINT nType, int cx, int cy) {
  CTabCtrl::OnSize(nType, cx, cy);
  LayoutPages();
}

void CNameView::OnSelChanging(NMHDR*, LRESULT* pResult) {
  // During TCN_SELCHANGING the selection is still the old tab, so this hides the page being left.
  // The zero result lets the change go on.
  if (CSymbolPage* page = SelectedPage()) page->ShowWindow(SW_HIDE);
  *pResult = 0;
}

void CNameView::OnSelChange(NMHDR*, LRESULT* pResult) {
  ShowSelectedPage();
  *pResult = 0;
}

void CNameView::ShowSelectedPage() {
  CSymbolPage* page = SelectedPage();
  if (!page) return;
  // Scope rows must go before RefreshPage, which adds the current ones without removing earlier
  // ones; otherwise they would appear twice. While the target is busy no scope rows are added
  // back.
  page->DeleteRows(true);
  page->ShowWindow(SW_SHOW);
  SetFocus();
  RefreshPage();
}

void CNameView::SelectPage(int index) {
  if (!Page(index)) return;
  // The old page must be hidden before SetCurSel, after which SelectedPage already means the new
  // one. No notification does this for a selection made by code.
  if (CSymbolPage* old = SelectedPage()) old->ShowWindow(SW_HIDE);
  SetCurSel(index);
  ShowSelectedPage();
}

// Going back adds 4 instead of subtracting 1, so the remainder is never negative: from page 0, (0
// + 4) % 5 selects page 4, and forward from page 4 gives 0.
void CNameView::CyclePage(bool back) { SelectPage((GetCurSel() + (back ? kPageCount - 1 : 1)) % kPageCount); }

void CNameView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // GetKeyState sets the high bit of its SHORT for a key that is down, which makes the value
  // negative.
  const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
  const bool shift = ::GetKeyState(VK_SHIFT) < 0;
  // Ctrl+Tab has to be tested before plain Tab, or it would move the focus out of the view.
  if (nChar == VK_TAB && ctrl) {
    CyclePage(shift);
    return;
  }
  if (nChar == VK_TAB) {
    if (CWnd* parent = GetParent()) {
      HWND next = ::GetNextDlgTabItem(parent->GetSafeHwnd(), m_hWnd, shift);
      if (next) ::SetFocus(next);
    }
    return;
  }
  if (nChar == VK_RETURN) {
    if (CSymbolPage* page = SelectedPage()) page->SendMessage(WM_COMMAND, 38924, 0);
    return;
  }
  CTabCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

// --- filling ---

bool CNameView::ReadScope(LONG& address, std::string& name) {
  pilothub::IExecutionCommand* execution = Addin().execution;
  if (!execution) return false;
  const HRESULT hr = execution->GetCurrentAddress(&address);
  // On FALSE, RefreshPage and RefreshScope return before they change rows or scope_.
  if (FAILED(hr)) {
    ReportFailure(hr);
    return false;
  }
  BSTR function = nullptr;
  // A missing function name is no failure: any answer but S_OK frees the string and leaves the
  // name empty, and the address is still used.
  name = execution->GetCurrentFunctionName(&function) == S_OK ? zo::TakeText(function) : (SysFreeString(function), "");
  return true;
}

// Scope 0 asks for the global variables and makes plain rows. Any other scope passes the frame's
// address to the source and may mix plain and local rows.
void CNameView::FillVariables(int scope, LONG address) {
  SymbolSource* source = Addin().Source();
  if (!source) return;
  std::vector<SymbolFacts> rows;
  source->Variables(scope, address, rows);
  CSymbolPage* page = Page(kVariablePage);
  if (scope == 0) {
    AddRows<CVariableSymbolItem>(page, rows);
    return;
  }
  LONG base = 0;
  const bool baseKnown = Addin().execution && Addin().execution->GetCurrentFrameAddress(&base) == S_OK;
  for (SymbolFacts& facts : rows) {
    // Variables with a fixed place keep the plain item, whose address column needs no register or
    // frame text.
    if (facts.kind != kStack && facts.kind != kRegister && facts.kind != kRegisterRelative) {
      page->InsertRow(std::make_unique<CVariableSymbolItem>(facts));
      continue;
    }
    if (facts.kind == kStack) {
      // Without the frame address a stack offset means nothing, so the address is marked unknown
      // and the row shows its uncertain text instead of the bare offset.
      facts.addressKnown = facts.addressKnown && baseKnown;
      // The source gives a stack variable's offset from the frame: base 0x2000 and offset -8
      // become 0x1FF8. Register-relative rows keep their address as it came.
      if (facts.addressKnown) facts.address = base + facts.address;
    }
    page->InsertRow(std::make_unique<CLocalVariableSymbolItem>(facts));
  }
}

void CNameView::FillFunctions(int scope, LONG address) {
  if (SymbolSource* source = Addin().Source()) {
    std::vector<SymbolFacts> rows;
    source->Functions(scope, address, rows);
    AddRows<CFunctionSymbolItem>(Page(kFunctionPage), rows);
  }
}

void CNameView::FillLabels(int scope, LONG address) {
  if (SymbolSource* source = Addin().Source()) {
    std::vector<SymbolFacts> rows;
    source->Labels(scope, address, rows);
    AddRows<CLabelSymbolItem>(Page(kLabelPage), rows);
  }
}

void CNameView::FillModules() {
  if (SymbolSource* source = Addin().Source()) {
    std::vector<SymbolFacts> rows;
    source->Modules(rows);
    AddRows<CModuleSymbolItem>(Page(kModulePage), rows);
  }
}

void CNameView::FillMacros(LONG address) {
  if (SymbolSource* source = Addin().Source()) {
    std::vector<SymbolFacts> rows;
    source->Macros(address, rows);
    AddRows<CMacroSymbolItem>(Page(kMacroPage), rows);
  }
}

// Macros have no case because they are read for an address only. FillScope likewise has none for
// module sections, which have no scope part.
void CNameView::FillGlobal(CSymbolPage& page) {
  switch (page.Index()) {
    case kVariablePage:
      FillVariables(0, 0);
      break;
    case kFunctionPage:
      FillFunctions(0, 0);
      break;
    case kLabelPage:
      FillLabels(0, 0);
      break;
    case kModulePage:
      FillModules();
      break;
    default:
      break;
  }
}

void CNameView::FillScope(CSymbolPage& page, LONG address) {
  switch (page.Index()) {
    case kVariablePage:
      FillVariables(1, address);
      break;
    case kFunctionPage:
      FillFunctions(1, address);
      break;
    case kLabelPage:
      FillLabels(1, address);
      break;
    case kMacroPage:
      FillMacros(address);
      break;
    default:
      break;
  }
}

// While the target is busy neither the address nor the function name is read, so at most the
// global rows are loaded. The other page kinds than modules also get rows for the current address
// when it is stopped.
void CNameView::RefreshPage() {
  CSymbolPage* page = SelectedPage();
  if (!page) return;
  const bool busy = TargetBusy();
  LONG address = 0;
  if (!busy) {
    std::string name;
    if (!ReadScope(address, name)) return;
    // Remembered so that the next RefreshScope can tell whether the function changed.
    scope_ = name;
  }
  switch (page->Index()) {
    case kVariablePage:
    case kFunctionPage:
    case kLabelPage:
      // An empty page counts as not yet loaded. The test has to come before FillScope, whose rows
      // would otherwise make the global part look present.
      if (page->GetItemCount() == 0) FillGlobal(*page);
      if (!busy) FillScope(*page, address);
      break;
    case kModulePage:
      if (page->GetItemCount() == 0) FillModules();
      break;
    case kMacroPage:
      if (!busy) FillMacros(address);
      break;
    default:
      break;
  }
  page->Resort();
}

void CNameView::RefreshScope() {
  LONG address = 0;
  std::string name;
  if (!ReadScope(address, name)) return;
  // Compared before scope_ is overwritten. Only the function name counts, so two frames of a
  // recursive function are the same scope.
  const bool same = name == scope_;
  scope_ = name;
  // Variables are dropped even for the same function, since another frame of it has other stack
  // addresses. Pages that are not selected are just cleared here and get their scope rows when
  // they are next shown.
  Page(kVariablePage)->DeleteRows(true);
  Page(kFunctionPage)->DeleteRows(true);
  // Labels and macros survive a move between frames of the same function; the second switch must
  // use the same test, or their rows would be added twice.
  if (!same) {
    Page(kLabelPage)->DeleteRows(true);
    Page(kMacroPage)->DeleteRows(false);
  }
  CSymbolPage* page = SelectedPage();
  if (!page) return;
  switch (page->Index()) {
    case kVariablePage:
    case kFunctionPage:
      FillScope(*page, address);
      break;
    case kLabelPage:
    case kMacroPage:
      if (!same) FillScope(*page, address);
      break;
    default:
      break;
  }
  page->Resort();
}

void CNameView::ClearAll() {
  for (auto& page : pages_)
    if (page) page->DeleteRows(false);
}

// --- settings ---

std::string CNameView::WidthText(const CSymbolPage& page) {
  // Example for the macro page with widths 120 and 300: "name:120,value:300". ParseWidths reads
  // this form back.
  std::string out;
  const auto& keys = page.ColumnKeys();
  for (std::size_t c = 0; c < keys.size(); ++c)
    out += (c ? "," : "") + std::string(keys[c]) + std::to_string(page.GetColumnWidth(static_cast<int>(c)));
  return out;
}

void CNameView::ParseWidths(const std::string& text, const std::vector<const char*>& keys, std::vector<int>& widths) {
  // Parts are matched to columns by position; the key's length is skipped but its text is not
  // compared. "name:120, value:300" gives 120 and 300, while a part no longer than its key gives
  // 0.
  std::size_t from = 0;
  for (std::size_t c = 0; c < keys.size() && c < widths.size(); ++c) {
    const std::size_t comma = text.find(',', from);
    std::string part = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    const std::size_t lead = part.find_first_not_of(' ');
    part = lead == std::string::npos ? std::string() : part.substr(lead);
    const std::size_t label = std::strlen(keys[c]);
    part = part.size() > label ? part.substr(label) : std::string();
    // Leading digits only; a width too large for a column is cut.
    int width = 0;
    for (char ch : part) {
      if (!std::isdigit(static_cast<unsigned char>(ch))) break;
      // The cap keeps the number from overflowing: 123456 is kept, but one more digit finds the
      // width above 99999 and makes it 999999, where it stays.
      width = width > 99999 ? 999999 : width * 10 + (ch - '0');
    }
    widths[c] = width;
    // Columns beyond the end of a short text keep the widths the caller put in.
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
}

void CNameView::SaveState() {
  pilothub::IManager* manager = Addin().manager;
  if (!manager || !dbgwin::SaveWindowState(manager)) return;
  bool written = false;
  auto write = [&](const std::string& key, const std::string& value) {
    // Unchanged values are not written, so the profile is marked as modified only when a setting
    // really differs.
    if (dbgwin::ProfileString(manager, key) == value) return;
    dbgwin::WriteProfileString(manager, key, value.c_str());
    written = true;
  };
  if (CSymbolPage* page = SelectedPage()) write("SymbolActivePage", page->Key());
  for (auto& page : pages_) write(std::string("SymbolColumnWidth") + page->Key(), WidthText(*page));
  if (written) dbgwin::SetProfileModified(manager);
}

void CNameView::RestoreState() {
  pilothub::IManager* manager = Addin().manager;
  const std::string active = dbgwin::ProfileString(manager, "SymbolActivePage");
  int selected = -1;
  for (int i = 0; i < kPageCount; ++i)
    if (active == Page(i)->Key()) selected = i;
  // Widths are restored only along with a known active page; with no such key, the defaults stay
  // for all pages.
  if (selected < 0) return;
  for (int i = 0; i < kPageCount; ++i) {
    CSymbolPage* page = Page(i);
    const std::string text = dbgwin::ProfileString(manager, std::string("SymbolColumnWidth") + page->Key());
    // The first page without stored widths ends the loop, so the later pages keep their defaults
    // while the selection is still restored.
    if (text.empty()) break;
    std::vector<int> widths;
    // Starting from the current widths gives ParseWidths a value to leave in place for columns the
    // text does not reach.
    for (std::size_t c = 0; c < page->ColumnKeys().size(); ++c)
      widths.push_back(page->GetColumnWidth(static_cast<int>(c)));
    ParseWidths(text, page->ColumnKeys(), widths);
    for (std::size_t c = 0; c < widths.size(); ++c) page->SetColumnWidth(static_cast<int>(c), widths[c]);
    page->KeepWidths();
  }
  SetCurSel(selected);
}

// --- text, files, printing ---

HRESULT CNameView::SaveText(const std::string& path, TextForm form) {
  CSymbolPage* page = SelectedPage();
  if (!page) return E_FAIL;
  std::string separator;
  switch (form) {
    case TextForm::kNone:
      return S_FALSE;
    case TextForm::kComma:
      separator = ",";
      break;
    case TextForm::kBlank:
      separator = " ";
      break;
    case TextForm::kTab:
      separator = "\t";
      break;
    // The separator stays empty for fixed form, the same argument that printing passes to Text.
    case TextForm::kFixed:
      break;
  }
  // Written whole through a temporary file: a failed save keeps the old one.
  if (zw::WriteTextFile(path, page->Text(separator), true)) return S_OK;
  AfxMessageBox(dbgwin::FileNotWrittenText(path).c_str(), MB_OK | MB_ICONEXCLAMATION);
  return E_FAIL;
}

void CNameView::ApplyFontAndColours() {
  // Font and colours are loaded even without a window, so the members are current whenever it is
  // made.
  dbgwin::LoadWindowFont(Addin().fontColor, m_font);
  dbgwin::ItemColours(Addin().fontColor, 0, m_crText, m_crBack);
  if (!m_hWnd) return;
  SetFont(&m_font, FALSE);
  for (auto& page : pages_) {
    if (!page || !page->m_hWnd) continue;
    page->SetFont(&m_font, FALSE);
    // Runs after SetFont, so that the fit is made with the page's new font.
    page->FitRangeColumn();
    dbgwin::SetListColours(*page, m_crText, m_crBack);
  }
}

// Automatic colours follow the system's.
LRESULT CNameView::OnSysColorChange(WPARAM, LPARAM) {
  ApplyFontAndColours();
  return 0;
}

void CNameView::Action(UINT id) {
  CSymbolPage* page = SelectedPage();
  switch (id) {
    case 39520: {
      CWaitCursor wait;
      ShowSelectedPage();
      return;
    }
    case 57604: {
      const auto choice = dbgwin::AskSavePath(this, dbgwin::WindowCaption(GetParent()), "csv", 11344);
      // SaveText shows its own message when the file cannot be written, so the result is not
      // looked at. A path with an unknown extension writes nothing.
      if (choice) SaveText(choice->path, FormOfPath(choice->path, choice->filter == 4));
      return;
    }
    case 57607:
    case 57609: {
      if (!page) return;
      const HRESULT hr = dbgwin::PrintText(Addin().app, id == 57607 ? "FilePrint" : "FilePrintPreView",
                                           page->Text(std::string()), zaddin::LoadAddinString(9003));
      // E_FAIL is the one failure that is not shown here.
      if (FAILED(hr) && hr != E_FAIL) ReportFailure(hr);
      return;
    }
    default:
      return;
  }
}

void CNameView::OnCommandRange(UINT nID) { Action(nID); }

void CNameView::OnUpdateCommandRange(CCmdUI* pCmdUI) {
  const UINT id = pCmdUI->m_nID;
  if (id == 57604 || id == 57607 || id == 57609) pCmdUI->Enable(TRUE);
}

LRESULT CNameView::OnJumpMessage(WPARAM wParam, LPARAM lParam) { return OnJumpRequest(wParam, lParam); }

LRESULT CNameView::OnJumpRequest(WPARAM action, LPARAM object) {
  auto* unknown = reinterpret_cast<IUnknown*>(object);
  CSymbolPage* page = SelectedPage();
  // Only action 1 is served. The object is borrowed: the query below takes its own reference,
  // which the ComPtr releases.
  if (!unknown || !page || action != 1) return 0;
  zc::ComPtr<zelt::IEditJump> jump;
  if (FAILED(unknown->QueryInterface(zelt::IID_IEditJump, reinterpret_cast<void**>(jump.GetAddressOf()))) || !jump)
    return 0;
  // Starting at -1 keeps a getter that succeeds without writing from passing as type 0, the one
  // type accepted.
  SHORT type = -1;
  if (FAILED(jump->get_JumpType(&type)) || type != 0) return 0;
  FindRequest request;
  BSTR text = nullptr;
  jump->get_FindString(&text);
  request.text = zo::TakeText(text);
  // The flag is cleared before each getter so that no answer carries over to the next option; a
  // getter that fails leaves its option off.
  SHORT flag = 0;
  request.prev = SUCCEEDED(jump->get_Prev(&flag)) && flag != 0;
  flag = 0;
  request.wordOnly = SUCCEEDED(jump->get_WordOnly(&flag)) && flag != 0;
  flag = 0;
  request.matchCase = SUCCEEDED(jump->get_MatchCase(&flag)) && flag != 0;
  page->Find(request);
  return 0;
}

}  // namespace nameview
