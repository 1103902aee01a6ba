// The commands every watch window answers: copy, undo and redo of value
// writes, change marks, the display options and radixes, adding to the
// watch pages, in-place editing, select all, the commands shared with the
// other debugger windows through the shared debug item, and the context
// menu with its key texts.
#include <string>
#include <vector>

#include "addin.h"
#include "addin/addin.h"
#include "addin/menukeys.h"
#include "dbgfunc/commands.h"
#include "dbgwin/connect.h"
#include "dbgwin/debugobject.h"
#include "dbgwin/itemkeys.h"
#include "dbgwin/output.h"
#include "dbgwin/profile.h"
#include "model/variable.h"
#include "oleaut/ccomvariant.h"
#include "res/res.h"
#include "watch/watchmanager.h"
#include "window/basewnd.h"

namespace exprview {

namespace {

// Named because ContextMenuId returns it and OnContextMenu compares against it to track this menu
// differently.
constexpr UINT kEvaluationMenu = 9028;

}  // namespace

// Gives the command whose key text a context menu entry shows. Two entries borrow the keys of
// another command, and the rest follow the table shared with the debugger windows.
UINT ContextKeyCommand(UINT id) {
  switch (id) {
    case 38951:
      return 39177;
    case 38956:
      return 57632;
    default:
      return dbgwin::ItemKeyCommand(id);
  }
}

namespace {

// Zero stands for a command that is none of the four radixes.
SHORT RadixOfCommand(UINT id) {
  switch (id) {
    case kCmdRadixBinary:
      return 2;
    case kCmdRadixOctal:
      return 8;
    case kCmdRadixDecimal:
      return 10;
    case kCmdRadixHex:
      return 16;
    default:
      return 0;
  }
}

// "PilotHubLib.CoverageCommand" answers that bus cycles are measured.
bool BusCycleEnabled() {
  zc::ComPtr<pilothub::ICoverageCommand> coverage;
  if (!dbgwin::LookupObject(Addin().app, "PilotHubLib.CoverageCommand", pilothub::IID_ICoverageCommand,
                            reinterpret_cast<void**>(coverage.GetAddressOf())))
    return false;
  // Compared with S_OK, as S_FALSE would pass a SUCCEEDED test. A failed look-up counts as not
  // measured.
  return coverage->HasBusCycle() == S_OK;
}

}  // namespace

std::vector<HTREEITEM> CWatchBaseWnd::SelectedRows() const {
  std::vector<HTREEITEM> rows;
  for (HTREEITEM row = GetFirstSelectedItem(); row; row = GetNextSelectedItem(row)) rows.push_back(row);
  return rows;
}

std::vector<HTREEITEM> CWatchBaseWnd::TopSelection() const {
  std::vector<HTREEITEM> rows;
  for (HTREEITEM row : SelectedRows()) {
    if (!IsRealRow(row)) continue;
    bool under = false;
    for (HTREEITEM up = GetParentItem(row); up && !under; up = GetParentItem(up)) under = IsSelected(up) != 0;
    if (!under) rows.push_back(row);
  }
  return rows;
}

// A stopped target can always be accessed. For a running one the configuration must hold 1 or 2,
// and a missing entry reads as 0 and refuses.
bool CWatchBaseWnd::TargetAccessible() const {
  if (!IsTargetRunning()) return true;
  const LONG access = dbgwin::ConfigInt(Addin().manager, "Memory", "AccessRun", 0);
  return access == 1 || access == 2;
}

// Builds a debug item describing the row for the other debugger windows. Null comes back for a
// blank row, or when the item cannot be created or filled. An item without a variable keeps
// address and size 0.
zc::ComPtr<IDispatch> CWatchBaseWnd::FilledDebugItem(VariableDecorator* item, bool sizeAtLeastOne) {
  if (!item) return nullptr;
  zc::ComPtr<IDispatch> debugItem = dbgwin::NewDebugItem();
  if (!debugItem) return nullptr;
  std::string name, value;
  item->GetName(name, false);
  item->GetValueText(value, false);
  DWORD address = 0;
  USHORT size = 0;
  if (Variable* variable = item->GetVariable()) {
    variable->GetAddress(address);
    variable->GetSize(size);
  }
  // FillDataSource asks for this when offering rows, while the shared commands pass the size as it
  // is, even 0.
  if (sizeAtLeastOne && size == 0) size = 1;
  // The cookie marks the item as this add-in's, which DebugItemsAcceptable looks for when the data
  // comes back.
  CComVariant nameArg(name.c_str()), valueArg(value.c_str()), addressArg(static_cast<LONG>(address)),
      sizeArg(static_cast<LONG>(size)), cookieArg(Addin().cookie);
  if (FAILED(
          dbgwin::CallItem(debugItem.Get(), "SetWatchAddinData", {nameArg, valueArg, addressArg, sizeArg, cookieArg})))
    return nullptr;
  return debugItem;
}

// Returns 0 for success and 1 for failure, so callers compare with 0. With queryOnly the command
// is only asked whether it could run. A blank row has no debug item and gives 1.
int CWatchBaseWnd::RunSharedCommand(VariableDecorator* item, LONG command, bool queryOnly) {
  zc::ComPtr<IDispatch> debugItem = FilledDebugItem(item, false);
  if (!debugItem) return 1;
  if (queryOnly) return dbgwin::ItemCommandReady(debugItem.Get(), command) ? 0 : 1;
  return SUCCEEDED(dbgwin::RunItemCommand(debugItem.Get(), command)) ? 0 : 1;
}

// ---- copy, undo, redo, marks ----

void CWatchBaseWnd::OnCopy() { CopyRows(); }

void CWatchBaseWnd::OnUpdateCopy(CCmdUI* ui) { ui->Enable(!TopSelection().empty()); }

void CWatchBaseWnd::OnUndo() { StepHistory(true); }
void CWatchBaseWnd::OnRedo() { StepHistory(false); }

void CWatchBaseWnd::StepHistory(bool back) {
  VariableDecorator* item = IsRealRow(GetCaretItem()) ? DecoratorOf(GetCaretItem()) : nullptr;
  if (!item || !TargetAccessible()) return;
  WatchErrorState& errors = WatchErrorState::Instance();
  // Clears what an earlier access left behind, so the code tested below belongs to this step.
  errors.Reset();
  if (back)
    item->Undo();
  else
    item->Redo();
  if (FAILED(errors.Code())) ShowAccessError(errors.Code());
  RedrawItems();
}

void CWatchBaseWnd::OnUpdateUndo(CCmdUI* ui) {
  VariableDecorator* item = IsRealRow(GetCaretItem()) ? DecoratorOf(GetCaretItem()) : nullptr;
  ui->Enable(item && TargetAccessible() && item->HasPrevious());
}

void CWatchBaseWnd::OnUpdateRedo(CCmdUI* ui) {
  VariableDecorator* item = IsRealRow(GetCaretItem()) ? DecoratorOf(GetCaretItem()) : nullptr;
  ui->Enable(item && TargetAccessible() && item->HasNext());
}

// Goes through the top rows, selected or not, and paints at once instead of waiting for the next
// paint message.
void CWatchBaseWnd::OnClearMarks() {
  for (HTREEITEM row = GetRootItem(); row; row = GetNextSiblingItem(row))
    if (VariableDecorator* item = DecoratorOf(row)) item->ClearChangeState();
  RedrawItems();
  UpdateWindow();
}

void CWatchBaseWnd::OnUpdateClearMarks(CCmdUI* ui) { ui->Enable(WatchManager::Get().GetKeepChange()); }

// ---- display options and radixes ----

void CWatchBaseWnd::OnDisplayOption(UINT id) {
  // Without a page there is nothing to switch, and the matching update handler then shows the
  // option unchecked.
  if (!page_) return;
  if (id == kCmdShowType) page_->SetShowType(!page_->ShowType());
  if (id == kCmdShowAddress) page_->SetShowAddress(!page_->ShowAddress());
  if (id == kCmdShowScope) page_->SetShowScope(!page_->ShowScope());
  RedrawItems();
}

void CWatchBaseWnd::OnUpdateDisplayOption(CCmdUI* ui) {
  bool on = false;
  if (page_) {
    if (ui->m_nID == kCmdShowType) on = page_->ShowType();
    if (ui->m_nID == kCmdShowAddress) on = page_->ShowAddress();
    if (ui->m_nID == kCmdShowScope) on = page_->ShowScope();
  }
  ui->Enable(TRUE);
  ui->SetCheck(on ? 1 : 0);
}

void CWatchBaseWnd::OnRadix(UINT id) {
  const SHORT radix = RadixOfCommand(id);
  // DecoratorOf needs no test here, because TopSelection returns real rows only.
  for (HTREEITEM row : TopSelection()) DecoratorOf(row)->SetRadix(radix);
  RedrawItems();
}

// Enabled when the first selected row is a real one. The check mark needs all selected real rows
// to share the radix: with 16, 16 and 10 neither the hex nor the decimal entry is checked.
void CWatchBaseWnd::OnUpdateRadix(CCmdUI* ui) {
  const std::vector<HTREEITEM> selected = SelectedRows();
  const bool enable = !selected.empty() && IsRealRow(selected.front());
  ui->Enable(enable);
  bool all = enable;
  const SHORT radix = RadixOfCommand(ui->m_nID);
  for (HTREEITEM row : selected)
    if (IsRealRow(row) && DecoratorOf(row)->GetRadix() != radix) all = false;
  ui->SetCheck(all ? 1 : 0);
}

// ---- shared commands ----

void CWatchBaseWnd::OnAddEvent() {
  // Stops at the first row that fails. Events already added for earlier rows remain.
  for (HTREEITEM row : SelectedRows())
    if (RunSharedCommand(DecoratorOf(row), kSharedAddEvent, false) != 0) break;
}

// Each selected row must be ready, and a blank row among them disables the command. After the
// first refusal no further row is asked. A running target must also allow events to be set.
void CWatchBaseWnd::OnUpdateAddEvent(CCmdUI* ui) {
  const std::vector<HTREEITEM> selected = SelectedRows();
  bool enable = !selected.empty();
  for (HTREEITEM row : selected)
    if (enable && RunSharedCommand(DecoratorOf(row), kSharedAddEvent, true) != 0) enable = false;
  if (enable && IsTargetRunning() && !dbgwin::EventsSettableWhileRunning(Addin().app)) enable = false;
  ui->Enable(enable);
}

// Adds by name, so the watch page gets items of its own and this window's rows stay as they are.
void CWatchBaseWnd::OnAddToWatch() {
  for (HTREEITEM row : TopSelection()) {
    std::string name;
    DecoratorOf(row)->GetName(name, false);
    int page = -1;
    WatchManager::Get().AddItemToPage(name, page);
  }
}

void CWatchBaseWnd::OnUpdateAddToWatch(CCmdUI* ui) { ui->Enable(!TopSelection().empty()); }

bool CWatchBaseWnd::OneRowReady(LONG command) const {
  const std::vector<HTREEITEM> selected = SelectedRows();
  // The cast is needed because RunSharedCommand is not const. With queryOnly set it runs no
  // command.
  return selected.size() == 1 && IsRealRow(selected.front()) &&
         const_cast<CWatchBaseWnd*>(this)->RunSharedCommand(DecoratorOf(selected.front()), command, true) == 0;
}

void CWatchBaseWnd::OnShowMemory() {
  const std::vector<HTREEITEM> selected = SelectedRows();
  if (selected.empty()) return;
  RunSharedCommand(DecoratorOf(selected.front()), kSharedShowMemory, false);
  // The evaluation dialog closes once the memory window shows the item.
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, IDCANCEL, 0);
}

void CWatchBaseWnd::OnUpdateShowMemory(CCmdUI* ui) { ui->Enable(OneRowReady(kSharedShowMemory)); }

void CWatchBaseWnd::OnShowCoverage() {
  const std::vector<HTREEITEM> selected = SelectedRows();
  if (!selected.empty()) RunSharedCommand(DecoratorOf(selected.front()), kSharedShowCoverage, false);
}

void CWatchBaseWnd::OnUpdateShowCoverage(CCmdUI* ui) {
  // The row is tested first, so the coverage object is looked up only when the row is ready.
  ui->Enable(OneRowReady(kSharedShowCoverage) && BusCycleEnabled());
}

// ---- editing and selection ----

void CWatchBaseWnd::OnEditName() {
  const std::vector<HTREEITEM> selected = SelectedRows();
  // Column 0 is the name and column 1 the value. Several selected rows start no edit.
  if (selected.size() == 1) EditItem(selected.front(), 0);
}

void CWatchBaseWnd::OnUpdateEditName(CCmdUI* ui) {
  const std::vector<HTREEITEM> selected = SelectedRows();
  // Names can be edited only in windows that have a blank row, and only on top rows, since a
  // member's name comes from its parent.
  ui->Enable(hasBlankRow_ && selected.size() == 1 && !GetParentItem(selected.front()));
}

void CWatchBaseWnd::OnEditValueCommand() {
  const std::vector<HTREEITEM> selected = SelectedRows();
  if (selected.size() == 1) EditItem(selected.front(), 1);
}

void CWatchBaseWnd::OnUpdateEditValue(CCmdUI* ui) {
  const std::vector<HTREEITEM> selected = SelectedRows();
  // Writing needs an accessible target and a working link, on top of a single row whose value can
  // be edited.
  ui->Enable(TargetAccessible() && selected.size() == 1 && CanEditValue(selected.front()) && !Addin().linkDown);
}

// Selects the top rows only, which stand for their members as well. The caret is noted first and
// set again at the end, so it stays on its row.
void CWatchBaseWnd::OnSelectAll() {
  const HTREEITEM caret = GetCaretItem();
  for (HTREEITEM row = GetRootItem(); row; row = GetNextSiblingItem(row)) SetSelected(row, TRUE);
  if (caret) SetCaretItem(caret);
}

void CWatchBaseWnd::OnUpdateSelectAll(CCmdUI* ui) { ui->Enable(TRUE); }

// ---- context menu ----

UINT CWatchBaseWnd::ContextMenuId() const {
  switch (kind_) {
    case WatchManager::kAutoVariable:
      return 9027;
    case WatchManager::kEvaluation:
      return kEvaluationMenu;
    default:
      return 9029;
  }
}

// Does nothing by default. It is called after the menu is loaded and before key texts are set, so
// entries changed in an override still get theirs.
void CWatchBaseWnd::AdjustContextMenu(HMENU) {}

void CWatchBaseWnd::OnRButtonDown(UINT nFlags, CPoint point) {
  UINT where = 0;
  const HTREEITEM row = HitTest(point, &where);
  // A right click on an unselected row makes it the sole selection, so the menu acts on the row
  // under the mouse. A click on a selected row keeps a multiple selection intact.
  if (row && (where & (TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT)) && !IsSelected(row)) {
    ClearSelection();
    SelectItem(row);
    SetSelected(row, TRUE);
    Invalidate();
  }
  SECTreeCtrl::OnRButtonDown(nFlags, point);
}

void CWatchBaseWnd::OnContextMenu(CWnd*, CPoint point) {
  CPoint local = point;
  ScreenToClient(&local);
  HMENU menu = LoadMenuA(zaddin::AddinResourceHandle(), MAKEINTRESOURCEA(ContextMenuId()));
  // A menu bar resource cannot be tracked itself, so its first submenu is shown. That one belongs
  // to menu and goes when menu is destroyed.
  HMENU popup = menu ? ::GetSubMenu(menu, 0) : HMENU();
  if (!popup) {
    if (menu) ::DestroyMenu(menu);
    return;
  }
  AdjustContextMenu(popup);
  zaddin::SetMenuKeyTexts(popup, Addin().app, ContextKeyCommand);
  if (ContextMenuId() == kEvaluationMenu) {
    // The evaluation window answers its menu itself.
    CRect client;
    GetClientRect(&client);
    // An x of -1 means that the keyboard opened the menu. Then, or when the point lies outside the
    // client area, the menu opens at the centre of the window.
    if (point.x == -1 || !client.PtInRect(local)) {
      point = client.CenterPoint();
      ClientToScreen(&point);
    }
    ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, nullptr);
    ::DestroyMenu(menu);
    return;
  }
  dbgwin::TrackContextMenu(this, point, menu, popup);
}

}  // namespace exprview
