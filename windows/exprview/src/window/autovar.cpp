/*
 * Shows the variables of the selected call-stack frame in a watch window, with a combo box to
 * choose the frame. The bar caches one item list per frame level in lists_; RefreshAutoVariables
 * drops all but entry 0 and refills the combo box, and ShowFrameList fills the selected level's
 * list if it is missing and attaches it to the page. FillAutoVariables gathers the names from the
 * debugger's symbols and the nearby source lines, then reuses, destroys or makes items. The page
 * displays items that lists_ holds, so the view is cleared before items are destroyed or another
 * list is shown. Debugger events arrive through Notify.
 */
#include "window/autovar.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "addin.h"
#include "addin/addin.h"
#include "com/objbase.h"
#include "dbgwin/arrays.h"
#include "dbgwin/connect.h"
#include "dbgwin/errors.h"
#include "dbgwin/windowservice.h"
#include "mfc/ctrl.h"
#include "model/texts.h"
#include "model/variable.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "symstore/iomf.h"
#include "symstore/omfmodel.h"
#include "ui/messages.h"
#include "watch/persistence.h"
#include "watch/watchmanager.h"
#include "win/text.h"
#include "window/propsheet.h"

namespace exprview {

namespace {

constexpr UINT kAutoVarToolBarId = 39170;
constexpr UINT kAutoVarButtons[] = {kCmdFrameCombo, kCmdRefresh};

// Removed entries of the candidate names.
const std::string& DeletedMark() {
  static const std::string mark = " ";
  return mark;
}

bool LeadByte(unsigned char c) { return IsDBCSLeadByte(c) != FALSE; }

// An empty variant is a valid answer with no names; ok turns false only for something other than a
// one-dimensional array of strings, and the caller then leaves its list as it was.
std::vector<std::string> NamesOf(const VARIANT& v, bool& ok) {
  ok = true;
  std::vector<std::string> names;
  if (v.vt == VT_EMPTY) return names;
  if (v.vt != (VT_ARRAY | VT_BSTR) || !v.parray || SafeArrayGetDim(v.parray) != 1) {
    ok = false;
    return names;
  }
  names = dbgwin::ReadNameArray(v.parray);
  return names;
}

// The pointer is null when the object can't be created, so callers test it before use.
template <class T>
zc::ComPtr<T> NewSymbolObject(const CLSID& clsid, const IID& iid) {
  zc::ComPtr<T> object;
  CoCreateInstance(clsid, nullptr, CLSCTX_ALL, iid, reinterpret_cast<void**>(object.GetAddressOf()));
  return object;
}

// The source lines first to last of the file from the source editor.
std::string SourceLines(const std::string& file, LONG first, LONG last) {
  zc::ComPtr<IDispatch> editor;
  if (!dbgwin::LookupObject(Addin().app, "TextDesk.SourceService", IID_IDispatch,
                            reinterpret_cast<void**>(editor.GetAddressOf())) ||
      !editor)
    return {};
  BSTR text = nullptr;
  VARIANT out;
  VariantInit(&out);
  // The service writes its string into text through this reference; it is freed below whatever the
  // result.
  out.vt = VT_BSTR | VT_BYREF;
  out.pbstrVal = &text;
  CComVariant path(file.c_str()), from(first), to(last);
  EXCEPINFO excep{};
  const HRESULT hr =
      zo::Invoke(editor.Get(), "GetSourceLineText", DISPATCH_METHOD, {path, from, to, out}, nullptr, &excep);
  // An exception may carry no scode; E_FAIL then stands in, so that the failure is still reported
  // as one.
  if (hr == DISP_E_EXCEPTION) ReportDebuggerError(excep.scode ? excep.scode : E_FAIL);
  zo::ClearExcepInfo(&excep);
  std::string lines = hr == S_OK ? zo::AnsiFromBstr(text) : std::string();
  SysFreeString(text);
  return lines;
}

// The selected frame's entry of the call stack (frames are named by the
// entries of the call-stack array, the level is an index into it).
bool SelectedFrame(pilothub::IExecutionCommand* execution, LONG level, ULONG& frame) {
  CComVariant levels;
  if (execution->GetCallStackInfoArray(&levels) != S_OK || levels.vt != (VT_ARRAY | VT_UI4) || !levels.parray ||
      SafeArrayGetDim(levels.parray) != 1)
    return false;
  // These starting values describe an empty array, so if the bounds can't be read every level
  // counts as out of range.
  LONG low = 0, high = -1;
  SafeArrayGetLBound(levels.parray, 1, &low);
  SafeArrayGetUBound(levels.parray, 1, &high);
  // The level counts from the array's lower bound: level 2 is index 2 when the bound is 0 and
  // index 3 when it is 1.
  LONG index = low + level;
  return index <= high && SUCCEEDED(SafeArrayGetElement(levels.parray, &index, &frame));
}

}  // namespace

std::string FrameText(const std::string& text) { return text.empty() ? "<Unknown>" : text; }

// Works on the frame that GetCurrentFrameLevel reports at the time of the call. Every early return
// comes before the first item is touched, so a failed lookup leaves the list unchanged.
void FillAutoVariables(FrameList& list, PageManager* page) {
  pilothub::IExecutionCommand* execution = Addin().execution;
  if (!execution || !page) return;
  const LONG level = GetCurrentFrameLevel();
  if (level < 0) return;
  ULONG frame = 0;
  LONG pc = 0;
  if (!SelectedFrame(execution, level, frame) || FAILED(execution->GetCallStackInfoAddress(frame, &pc))) return;
  zc::ComPtr<symstore::IOmf> omf;
  if (!dbgwin::LookupObject(Addin().app, "SymStore.Omf", symstore::IID_IOmf,
                            reinterpret_cast<void**>(omf.GetAddressOf())) ||
      !omf)
    return;
  auto function = NewSymbolObject<symstore::IOmfFunction>(symstore::CLSID_OmfFunction, symstore::IID_IOmfFunction);
  // Decides the scope of everything below: local names and lookups inside a function, module names
  // and lookups outside one.
  const bool inFunction = function && function->AttachByAddress(pc) == S_OK;

  std::vector<std::string> identifiers;
  if (inFunction) {
    LONG line = 0;
    BSTR file = nullptr;
    // Without a line number or source file the identifiers stay empty, and the candidates rest on
    // the names from the symbol object alone.
    if (SUCCEEDED(execution->GetCallStackInfoLineNumber(frame, &line)) && line > 0 &&
        SUCCEEDED(execution->GetCallStackInfoSourceFile(frame, 1, &file)) && file) {
      const auto lines = AutoVariableLines(line);
      identifiers = ScanIdentifiers(
          SourceLines(zo::AnsiFromBstr(file), static_cast<LONG>(lines.first), static_cast<LONG>(lines.second)),
          LeadByte);
    }
    SysFreeString(file);
  }

  CComVariant answer;
  if (inFunction)
    omf->GetFunctionLocalNames(pc, &answer);
  else
    omf->GetModuleVariableNames(pc, &answer);
  bool ok = true;
  std::vector<std::string> names = NamesOf(answer, ok);
  if (!ok) return;
  // Taken before names is moved away. Candidates below this index are looked up in the function or
  // module, the later ones by plain name first: with three names, indices 0 to 2 and 3 onward.
  // With no names the boundary is 1.
  const std::size_t fromManager = names.empty() ? 1 : names.size();
  // The callback tells whether a name can be resolved at all, first by plain name, then in the
  // module that contains pc.
  std::vector<std::string> candidates =
      AutoVariableCandidates(inFunction, std::move(names), identifiers, [pc](const std::string& name) {
        auto symbol = NewSymbolObject<symstore::IOmfSymbol>(symstore::CLSID_OmfSymbol, symstore::IID_IOmfSymbol);
        CComBSTR text(name.c_str());
        return symbol && (symbol->AttachByName(text) == S_OK || symbol->AttachInModule(text, pc) == S_OK);
      });

  // Existing items stay when a candidate of the same name and type exists.
  FrameList kept;
  // Each old item ends up in kept or is destroyed, so list holds stale pointers from here until it
  // is assigned at the end.
  for (VariableDecorator* item : list) {
    std::string name;
    item->GetName(name, false);
    bool keep = false;
    for (std::size_t i = 0; i < candidates.size() && !keep; ++i) {
      if (candidates[i].empty() || candidates[i] == DeletedMark() || candidates[i] != name) continue;
      auto symbol = NewSymbolObject<symstore::IOmfSymbol>(symstore::CLSID_OmfSymbol, symstore::IID_IOmfSymbol);
      if (!symbol) continue;
      CComBSTR text(name.c_str());
      HRESULT hr = E_FAIL;
      if (i < fromManager) {
        hr = inFunction ? symbol->AttachInFunction(text, pc) : symbol->AttachInModule(text, pc);
      } else {
        hr = symbol->AttachByName(text);
        if (hr != S_OK && inFunction) hr = symbol->AttachInModule(text, pc);
      }
      if (hr != S_OK) continue;
      zc::ComPtr<IDispatch> type;
      symbol->GetType(type.GetAddressOf());
      Variable* variable = item->GetVariable();
      // The name alone isn't enough: if i was an int in the last function and is a char in this
      // one, the old item is destroyed and a new one made.
      if (!type || !variable || !variable->HasType(type.Get())) continue;
      keep = true;
      item->Refresh(kRefreshFull);
      // The mark uses up the candidate, so no second item claims it and the loop below makes no
      // duplicate. Erasing it instead would shift the indices that are compared with fromManager.
      candidates[i] = DeletedMark();
    }
    if (keep)
      kept.push_back(item);
    else
      page->DestroyDetached(item);
  }

  WatchErrorState& errors = WatchErrorState::Instance();
  FrameList made;
  const SHORT radix = WatchManager::Get().GetAutoVariableRadix();
  for (const std::string& name : candidates) {
    if (name.empty() || name == DeletedMark()) continue;
    // The error state is shared, so it is cleared for each name; the code tested below then
    // belongs to this item.
    errors.Reset();
    VariableDecorator* item = page->MakeItem(name, nullptr, radix);
    // MakeItem can return an item and still record an error; such an item is not shown.
    if (item && FAILED(errors.Code())) {
      page->DestroyDetached(item);
      item = nullptr;
    }
    if (item) made.push_back(item);
  }
  errors.Reset();
  // New items come before the kept ones: a list of a and b with candidates b and c loses a, keeps
  // b, makes c and ends as c, b.
  list = made;
  list.insert(list.end(), kept.begin(), kept.end());
}

// --- CAutoVarWnd ---

BEGIN_MESSAGE_MAP(CAutoVarWnd, CWatchBaseWnd)
ON_COMMAND(kCmdEvaluate, OnEvaluate)
ON_UPDATE_COMMAND_UI(kCmdEvaluate, OnUpdateEvaluate)
ON_COMMAND(kCmdProperties, OnProperties)
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CAutoVarWnd::CAutoVarWnd() : CWatchBaseWnd(WatchManager::kAutoVariable, 11020) {}

BOOL CAutoVarWnd::CreateAutoVarWindow(CWnd* parent, const CRect& rect, UINT id) {
  if (!CreateWatchWindow(parent, rect, id)) return FALSE;
  ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  // Starts from the view's present settings, which are applied again only when stored ones were
  // loaded.
  ViewSettings settings = SaveViewSettings();
  if (WatchPersistence().LoadAutoVarProperties(settings)) RestoreViewSettings(settings);
  return TRUE;
}

std::string CAutoVarWnd::GetTipText(HTREEITEM row) {
  VariableDecorator* item = DecoratorOf(row);
  // Only a row with a scalar item shows its former value; other rows get the base window's tip.
  if (!item || !item->AsScalar()) return CWatchBaseWnd::GetTipText(row);
  std::string previous;
  item->GetPreviousValueText(previous);
  return "Before:" + (previous.empty() ? std::string("--") : previous);
}

void CAutoVarWnd::OnEvaluate() {
  HTREEITEM row = GetCaretItem();
  VariableDecorator* item = row ? DecoratorOf(row) : nullptr;
  std::string name;
  if (item) item->GetName(name, false);
  zc::ComPtr<IDispatch> service;
  if (!dbgwin::LookupObject(Addin().app, "ExprView.EvalService", IID_IDispatch,
                            reinterpret_cast<void**>(service.GetAddressOf())) ||
      !service)
    return;
  CComVariant text(name.c_str());
  EXCEPINFO excep{};
  if (zo::Invoke(service.Get(), "OpenWindow", DISPATCH_METHOD, {text}, nullptr, &excep) == DISP_E_EXCEPTION)
    ReportDebuggerError(excep.scode ? excep.scode : E_FAIL);
  zo::ClearExcepInfo(&excep);
}

void CAutoVarWnd::OnUpdateEvaluate(CCmdUI* ui) { ui->Enable(SelectedRows().size() == 1); }

void CAutoVarWnd::OnProperties() {
  if (RunAutoVarProperties(this)) RedrawItems();
}

void CAutoVarWnd::OnLButtonDblClk(UINT, CPoint point) {
  UINT flags = 0;
  // Sent as a command, so a double-click runs the same handler as the menu entry; a click beside
  // the rows does nothing.
  if (HitTest(point, &flags)) SendMessage(WM_COMMAND, kCmdEvaluate, 0);
}

// --- CAutoVarBar ---

IMPLEMENT_DYNAMIC(CAutoVarBar, CAddinBar)

BEGIN_MESSAGE_MAP(CAutoVarBar, CAddinBar)
ON_WM_DESTROY()
ON_CBN_SELENDOK(kCmdFrameCombo, OnFrameSelected)
ON_UPDATE_COMMAND_UI(kCmdFrameCombo, OnUpdateFrameCombo)
ON_COMMAND(kCmdRefresh, OnRefresh)
ON_UPDATE_COMMAND_UI(kCmdRefresh, OnUpdateRefresh)
END_MESSAGE_MAP()

CAutoVarBar::CAutoVarBar() : window_(new CAutoVarWnd) {
  m_pChildToolBar = new CChildToolBar;
  // The same window under two pointers: the bar's general child pointer, and window_ for the calls
  // that need the derived type.
  m_pChildWnd = window_;
}

CAutoVarBar::~CAutoVarBar() = default;

BOOL CAutoVarBar::CreateBar(CFrameWnd* pFrame, UINT nID) {
  if (!Create(pFrame, nID)) return FALSE;
  if (!dbgwin::CreateChildTools(
          *this, {kAutoVarToolBarId, kAutoVarBarId, kAutoVarButtons, static_cast<int>(std::size(kAutoVarButtons)), 0}))
    return FALSE;
  const int slot = m_pChildToolBar->CommandToIndex(kCmdFrameCombo);
  // The style has no CBS_SORT, so the strings stay in the order they are added and a combo index
  // equals a frame level; ShowFrameList and OnFrameSelected rely on that.
  combo_ = static_cast<CComboBox*>(m_pChildToolBar->InsertComboBox(
      slot < 0 ? 0 : slot, kCmdFrameCombo, WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL,
      18, 5, TRUE));
  if (!combo_) return FALSE;
  CRect rc;
  GetClientRect(&rc);
  if (!window_->CreateAutoVarWindow(this, rc, 0xE900)) return FALSE;
  LayoutChildren();
  // Comes last, because it needs both the combo box and the watch window's page.
  RefreshAutoVariables();
  return TRUE;
}

void CAutoVarBar::OnDestroy() {
  // Done before the base class handles the message, while the child windows still exist.
  ClearFrameLists(false);
  CAddinBar::OnDestroy();
}

void CAutoVarBar::ClearFrameLists(bool keepTop) {
  PageManager* page = window_ ? window_->Page() : nullptr;
  // The view lets go of its rows before their items are destroyed. This and the emptying of the
  // combo box happen even with keepTop, which saves only the items of entry 0.
  if (page) page->ClearView();
  if (combo_ && combo_->m_hWnd) combo_->ResetContent();
  const std::size_t keep = keepTop ? 1 : 0;
  while (lists_.size() > keep) {
    // An entry can be null: ShowFrameList grows the vector up to the selected level and fills just
    // that one.
    if (lists_.back())
      for (VariableDecorator* item : *lists_.back()) {
        if (page)
          page->DestroyDetached(item);
        else
          delete item;
      }
    lists_.pop_back();
  }
}

void CAutoVarBar::RefreshAutoVariables() {
  if (IsTargetRunning()) return;
  // Entry 0 survives so that FillAutoVariables can match its items against the new names and keep
  // those that still fit.
  ClearFrameLists(true);
  pilothub::IExecutionCommand* execution = Addin().execution;
  if (!execution || !combo_) return;
  CComVariant levels;
  std::vector<std::uint32_t> frames;
  if (execution->GetCallStackInfoArray(&levels) != S_OK || levels.vt != (VT_ARRAY | VT_UI4) ||
      !dbgwin::ReadIdArray(levels.parray, frames))
    return;
  for (const std::uint32_t frame : frames) {
    BSTR text = nullptr;
    execution->GetCallStackInfoText(frame, 1, 2, &text);
    combo_->AddString(FrameText(zo::AnsiFromBstr(text)).c_str());
    SysFreeString(text);
  }
  if (lists_.empty()) lists_.push_back(std::make_unique<FrameList>());
  // Entry 0 can exist without a list, for example when level 2 was the first one shown and entries
  // 0 and 1 were only added as null.
  if (!lists_[0]) lists_[0] = std::make_unique<FrameList>();
  if (window_->Page()) FillAutoVariables(*lists_[0], window_->Page());
  ShowFrameList();
}

void CAutoVarBar::ShowFrameList() {
  const LONG level = GetCurrentFrameLevel();
  // Setting the selection from code sends no selection notification, so OnFrameSelected isn't
  // called in turn; a level of -1 clears the selection.
  if (combo_ && combo_->GetCurSel() != level) combo_->SetCurSel(level);
  PageManager* page = window_->Page();
  if (level < 0 || !page) return;
  const auto index = static_cast<std::size_t>(level);
  // Showing level 3 with one list present gives four entries, of which 1 and 2 stay null until
  // they are selected.
  if (lists_.size() <= index) lists_.resize(index + 1);
  if (!lists_[index]) {
    lists_[index] = std::make_unique<FrameList>();
    FillAutoVariables(*lists_[index], page);
  }
  // Removes the rows of the level shown before; its items stay alive in lists_ for the next visit.
  page->ClearView();
  page->AttachItems(*lists_[index]);
  if (HTREEITEM first = window_->GetRootItem()) window_->SelectItem(first);
  if (window_->IsWindowVisible()) window_->RedrawItems();
}

void CAutoVarBar::SaveLayout() { WatchPersistence().SaveAutoVarProperties(window_->SaveViewSettings()); }

void CAutoVarBar::Notify(LONG id, const VARIANT&, const VARIANT& v2) {
  switch (id) {
    case 0x2001:
    case 0x2010:
      ClearFrameLists(true);
      break;
    case 0x2011:
      RefreshAutoVariables();
      break;
    case 0x2012:
      // A value in v2 rebuilds the combo box and the lists; an empty one just shows the present
      // level, filling its list on the first visit.
      if (v2.vt != VT_EMPTY)
        RefreshAutoVariables();
      else
        ShowFrameList();
      break;
    case 0x2020:
    case 0x2021:
    case 0x2022:
      // The set of variables is kept here and only the values are refreshed.
      if (window_->Page()) window_->Page()->RefreshValues();
      break;
    default:
      break;
  }
}

void CAutoVarBar::OnFrameSelected() {
  const int index = combo_ ? combo_->GetCurSel() : -1;
  // Only requests the new level; the lists and the view are not touched here.
  if (index >= 0 && index != GetCurrentFrameLevel()) SelectFrameLevel(index);
}

void CAutoVarBar::OnUpdateFrameCombo(CCmdUI* ui) { ui->Enable(!Addin().linkDown); }

void CAutoVarBar::OnRefresh() {
  // Tested before anything is cleared, because RefreshAutoVariables returns at once while the
  // target runs and the window would be left empty.
  if (IsTargetRunning()) return;
  ClearTargetMemoryCache();
  // Entry 0 is dropped too, so all items are made anew instead of being matched with the old ones.
  ClearFrameLists(false);
  RefreshAutoVariables();
}

void CAutoVarBar::OnUpdateRefresh(CCmdUI* ui) { ui->Enable(FALSE); }

}  // namespace exprview
