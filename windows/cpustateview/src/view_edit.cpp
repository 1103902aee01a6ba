// The register window's in-place edit, writes with undo and redo,
// tooltips and commands.

#include <algorithm>
#include <cstdlib>

#include "addin/addin.h"
#include "context.h"
#include "dbgwin/debugobject.h"
#include "dbgwin/errors.h"
#include "dbgwin/output.h"
#include "dbgwin/profile.h"
#include "dbgwin/savedialog.h"
#include "mfc/cmdtarget.h"
#include "mfc/dialog.h"
#include "mfc/waitcursor.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/bstr.h"
#include "registerbar.h"
#include "mfc/commdlg.h"
#include "shell/clipboard.h"
#include "ui/messages.h"
#include "view.h"
#include "win/text.h"

using namespace cpustateview;

// The edit is a single reused control: OpenEdit fills and shows it, OnChar overwrites its text and
// sets m_bModified, and CommitEdit hides it and hands the text to WriteRegister. Keys and mouse
// clicks are intercepted here to get overwrite typing instead of the control's usual insertion.
BEGIN_MESSAGE_MAP(CRegisterEdit, CEdit)
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_GETDLGCODE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {

// Gives null when the parent is not a register view, so callers check before committing.
CCpuStateView* ViewOfEdit(CWnd* edit) { return dynamic_cast<CCpuStateView*>(edit->GetParent()); }

// The text a server member gave through its BSTR out-parameter.
std::string ServerText(HRESULT hr, BSTR& text) {
  // A failed call gives an empty text. The string is freed either way, so the caller's pointer
  // must not be used after this.
  std::string out = SUCCEEDED(hr) ? zo::AnsiFromBstr(text) : std::string();
  SysFreeString(text);
  return out;
}

}  // namespace

// Claims Enter, Escape and Tab, which dialog navigation would otherwise take before OnChar sees
// them.
UINT CRegisterEdit::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

// Typing overwrites from the caret: a click puts the caret before the
// character it lands on (not at the nearest gap), and a second click does
// the same rather than selecting a word.
void CRegisterEdit::OnLButtonDown(UINT nFlags, CPoint point) {
  // The control handles the click first, which takes the focus and sets its own caret; the
  // position worked out below then replaces that caret.
  CEdit::OnLButtonDown(nFlags, point);
  int at = LOWORD(static_cast<DWORD>(CharFromPos(point)));
  // CharFromPos may name the nearer gap to the right; stepping back one picks the character
  // actually under the pointer.
  if (at > 0 && PosFromChar(static_cast<UINT>(at)).x > point.x) --at;
  SetSel(at, at);
}

void CRegisterEdit::OnLButtonDblClk(UINT nFlags, CPoint point) { OnLButtonDown(nFlags, point); }

void CRegisterEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_CANCEL) {
    // Cleared before hiding: losing the focus leads to CommitEdit, which then finds nothing to
    // write.
    m_bModified = FALSE;
    ShowWindow(SW_HIDE);
    return;
  }
  CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CRegisterEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CCpuStateView* view = ViewOfEdit(this);
  if (nChar == VK_BACK) {
    CEdit::OnChar(nChar, nRepCnt, nFlags);
    return;
  }
  if (nChar == VK_RETURN) {
    if (view) {
      // Moving the focus away already commits through OnEditKillFocus. The direct call covers an
      // edit that did not hold the focus, and returns at once if the edit is hidden by then.
      view->SetFocus();
      view->CommitEdit();
    }
    return;
  }
  if (nChar == VK_ESCAPE) {
    // As with VK_CANCEL, the flag goes first so that hiding the edit discards the typed text.
    m_bModified = FALSE;
    ShowWindow(SW_HIDE);
    return;
  }
  // Other control characters (Ctrl+A selecting all) are the edit's own.
  if (nChar < 0x20) {
    CEdit::OnChar(nChar, nRepCnt, nFlags);
    return;
  }
  CString current;
  GetWindowText(current);
  std::string text = static_cast<LPCSTR>(current);
  int start = 0, end = 0;
  GetSel(start, end);
  int column = end;
  if (start != end) {
    // A selection (the whole value when the edit opens) is replaced.
    const int from = std::clamp(std::min(start, end), 0, static_cast<int>(text.size()));
    const int to = std::clamp(std::max(start, end), 0, static_cast<int>(text.size()));
    // With the whole of "0x12" selected, typing 5 leaves "5" and the caret after it; the following
    // characters are then appended.
    text.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), 1, static_cast<char>(nChar));
    column = from;
  } else {
    // Overwriting from the caret's column; one at or beyond the edit's
    // width counts as the first.
    if (column >= m_nChars) column = 0;
    // Inside the text the character is overwritten; after its end the text grows by one.
    if (column < static_cast<int>(text.size()))
      text[static_cast<std::size_t>(column)] = static_cast<char>(nChar);
    else
      text += static_cast<char>(nChar);
  }
  // Setting the text resets the caret, so SetSel has to follow it.
  SetWindowText(text.c_str());
  m_bModified = TRUE;
  SetSel(column + 1, column + 1);
  // Filling the last place commits without Enter: with m_nChars at 10, a character typed at column
  // 9 ends the edit.
  if (column + 1 >= m_nChars && view) {
    view->SetFocus();
    view->CommitEdit();
  }
}

void CCpuStateView::OpenEdit(int x, int y) {
  // An edit still open on another register is written first, because the single control and the
  // stored group and index are about to be reused.
  if (m_wndEdit.m_hWnd && m_wndEdit.IsWindowVisible()) CommitEdit();
  if (Addin().linkSuspended) return;
  int group = 0, index = 0;
  CRect cell;
  bool onName = false;
  // Names are excluded here, so pressing on a name starts a drag instead of an edit. StartDrag
  // looks up m_ptMouse, which both callers pass as x and y.
  if (!HitTest(x, y, false, group, index, cell, onName)) {
    StartDrag();
    return;
  }
  if (GroupBlocked(group)) return;
  // CommitEdit has only these two to find the register again.
  m_nEditGroup = group;
  m_nEditIndex = index;
  const RegisterGroup& regs = m_groups[group];
  const std::string& value = regs.values[index];
  CComBSTR name(regs.names[index].c_str());
  const bool textKind =
      m_prop.floatDisplay && Addin().registerCommand && Addin().registerCommand->IsFloatRegister(name) == S_OK;
  // A width that is missing or zero counts as 32 bits.
  const int width = index < static_cast<int>(regs.widths.size()) && regs.widths[index] ? regs.widths[index] : 32;
  m_wndEdit.m_nChars = EditChars(width, m_prop.format, textKind, value.size());
  const int border = ::GetSystemMetrics(SM_CXBORDER), borderY = ::GetSystemMetrics(SM_CYBORDER);
  // Right-aligns the edit with the painted value. With maxValue 10, 4 edit characters, a character
  // width of 8 and a border of 1, it starts 48 - 2 = 46 pixels into the cell and is 36 wide, so
  // the borders lie outside the digits.
  const int left = cell.left + (regs.maxValue - m_wndEdit.m_nChars) * m_nCharWidth - 2 * border;
  m_wndEdit.MoveWindow(left, cell.top, m_wndEdit.m_nChars * m_nCharWidth + 4 * border, m_nLineHeight + 2 * borderY,
                       FALSE);
  m_wndEdit.SetMargins(0, 0);
  m_wndEdit.SetWindowText(value.c_str());
  // Reset after the text is set, so that an edit closed without typing writes nothing.
  m_wndEdit.m_bModified = FALSE;
  m_wndEdit.ShowWindow(SW_SHOW);
  m_wndEdit.SetFocus();
  // The edit starts with the value selected: what is typed replaces it (a
  // click in the open edit then puts the caret where typing overwrites).
  m_wndEdit.SetSel(0, -1);
}

void CCpuStateView::CommitEdit() {
  if (!m_wndEdit.m_hWnd || !m_wndEdit.IsWindowVisible()) return;
  // Hidden before anything is written: a second call caused by the focus change or by Enter stops
  // at the visibility test, and the value is written once.
  m_wndEdit.ShowWindow(SW_HIDE);
  if (!m_wndEdit.m_bModified) return;
  m_wndEdit.m_bModified = FALSE;
  CString text;
  m_wndEdit.GetWindowText(text);
  // The groups may have been filled again while the edit was open, so the stored index is checked
  // against the present count.
  if (m_nEditGroup < 0 || m_nEditIndex < 0 || m_nEditIndex >= m_groups[m_nEditGroup].Count()) return;
  WriteRegister(m_nEditGroup, m_nEditIndex, static_cast<LPCSTR>(text), FALSE);
}

// Clicking elsewhere therefore writes a changed value; Escape is the way to drop it.
void CCpuStateView::OnEditKillFocus() { CommitEdit(); }

// Writes one register and keeps the history in step. m_undoNames and m_undoValues are parallel
// lists whose last m_nRedoDepth entries are the undone ones. A failed write returns before either
// list is touched.
BOOL CCpuStateView::WriteRegister(int group, int index, const std::string& text, BOOL bUndoRedo) {
  pilothub::IRegisterCommand* command = Addin().registerCommand;
  if (!command || index < 0 || index >= m_groups[group].Count()) return FALSE;
  const std::string name = m_groups[group].names[index];
  const int bank = BankOf(group);
  CComBSTR n(name.c_str()), value(text.c_str());
  BSTR oldText = nullptr;
  // The old value is read in the same format the new one is written in, so a text from the history
  // can be written back as it is.
  VARIANT hex = FormatVariant(2);
  const HRESULT read = command->GetRegisterValueText(group, bank, hex, n, &oldText);
  const std::string old = ServerText(read, oldText);
  const HRESULT hr = command->SetRegisterValueText(group, bank, hex, n, value);
  if (FAILED(hr)) {
    // Takes bits 8 to 15 of the result: a code ending in 6700 hex gives 0x67 = 103, one of the two
    // numbers reported with the register's name.
    const DWORD number = (static_cast<DWORD>(hr) >> 8) & 0xFF;
    ReportError(hr, number == 103 || number == 255 ? name.c_str() : nullptr);
    return FALSE;
  }
  const int count = static_cast<int>(m_undoNames.size());
  if (!bUndoRedo) {
    // A new write drops the undone entries: with 5 entries and a redo depth of 2, 3 stay, the new
    // one becomes the fourth and the depth returns to 0.
    if (m_nRedoDepth > 0) {
      m_undoNames.resize(static_cast<std::size_t>(count - m_nRedoDepth));
      m_undoValues.resize(m_undoNames.size());
    }
    m_undoNames.push_back(name);
    m_undoValues.push_back(old);
    m_nRedoDepth = 0;
  } else {
    // Undo and redo swap the entry's text with the one just replaced, so the same entry serves
    // both directions. With 5 entries and depth 0, an undo uses entry 4 and leaves there the text
    // that redo will write.
    const int position = count - m_nRedoDepth - 1;
    if (position >= 0) m_undoValues[static_cast<std::size_t>(position)] = old;
  }
  return TRUE;
}

// Searches group 0 first and stops at the first match. The history keeps names rather than
// indexes, so it survives a reordered list. Without a match the two outputs are left alone.
BOOL CCpuStateView::FindRegister(const std::string& name, int& group, int& index) const {
  for (int g = 0; g < 2; ++g)
    for (int i = 0; i < m_groups[g].Count(); ++i)
      if (m_groups[g].names[i] == name) {
        group = g;
        index = i;
        return TRUE;
      }
  return FALSE;
}

BOOL CCpuStateView::CanUndo() const {
  if (Addin().linkSuspended) return FALSE;
  // While the target runs, a write needs running access and neither group may show the current
  // bank.
  if (TargetRunning() && !(m_bRunningAccess && !ShowsCurrentBank(0) && !ShowsCurrentBank(1))) return FALSE;
  const int count = static_cast<int>(m_undoNames.size());
  // There must be an entry that is not yet undone, and the in-place edit must be closed.
  return count > 0 && count - m_nRedoDepth > 0 && !(m_wndEdit.m_hWnd && m_wndEdit.IsWindowVisible());
}

BOOL CCpuStateView::CanRedo() const {
  if (Addin().linkSuspended) return FALSE;
  if (TargetRunning() && !(m_bRunningAccess && !ShowsCurrentBank(0) && !ShowsCurrentBank(1))) return FALSE;
  return !m_undoNames.empty() && m_nRedoDepth > 0 && !(m_wndEdit.m_hWnd && m_wndEdit.IsWindowVisible());
}

void CCpuStateView::Undo() {
  if (!CanUndo()) return;
  const int i = static_cast<int>(m_undoNames.size()) - m_nRedoDepth - 1;
  int group = 0, index = 0;
  if (!FindRegister(m_undoNames[static_cast<std::size_t>(i)], group, index)) return;
  // The depth grows only after a successful write; WriteRegister works out its position from the
  // old depth.
  if (WriteRegister(group, index, m_undoValues[static_cast<std::size_t>(i)], TRUE)) ++m_nRedoDepth;
}

void CCpuStateView::Redo() {
  if (!CanRedo()) return;
  const int i = static_cast<int>(m_undoNames.size()) - m_nRedoDepth;
  int group = 0, index = 0;
  if (!FindRegister(m_undoNames[static_cast<std::size_t>(i)], group, index)) return;
  // Lowered before the write so that WriteRegister reaches the same entry: with 5 entries and
  // depth 1, i is 4, and 5 - 0 - 1 is 4 as well. A failed write puts the depth back.
  --m_nRedoDepth;
  if (!WriteRegister(group, index, m_undoValues[static_cast<std::size_t>(i)], TRUE)) ++m_nRedoDepth;
}

zc::ComPtr<IDispatch> CCpuStateView::RegisterItem() const {
  int group = 0, index = 0;
  CRect cell;
  bool onName = false;
  // Works from the last mouse position and accepts the name as well as the value. Null means no
  // register there, no item created, or an item that refused the data.
  if (!HitTest(m_ptMouse.x, m_ptMouse.y, true, group, index, cell, onName)) return nullptr;
  zc::ComPtr<IDispatch> item = dbgwin::NewDebugItem();
  if (!item) return nullptr;
  const RegisterGroup& regs = m_groups[group];
  // Base 0 lets the prefix choose the number base: "0x1F" gives 31.
  const auto value = static_cast<LONG>(std::strtoul(regs.values[index].c_str(), nullptr, 0));
  // A bank is named only where the group has more than one to choose from.
  const auto bank = static_cast<SHORT>(BankCount(group) < 2 ? -1 : BankOf(group));
  const HRESULT hr = dbgwin::CallItem(
      item.Get(), "SetRegisterData",
      {CComVariant(regs.names[index].c_str()), CComVariant(bank), CComVariant(value), CComVariant(Addin().cookie)});
  return SUCCEEDED(hr) ? item : nullptr;
}

void CCpuStateView::StartDrag() {
  if (TargetRunning()) return;
  zc::ComPtr<IDispatch> item = RegisterItem();
  if (auto data = item ? dbgwin::ItemDataObject(item.Get()) : nullptr) dbgwin::DragCopy(data.Get());
}

void CCpuStateView::HandOverRegister(UINT id) {
  if (TargetRunning()) return;
  // HandOverEnabled asks about the same pair of command numbers; the two mappings must stay equal,
  // or the menu would show the state of another command.
  if (zc::ComPtr<IDispatch> item = RegisterItem())
    dbgwin::CallItem(item.Get(), "ExecCommand", {CComVariant(LONG{id == kAddWatchCommand ? 39134 : 39138})});
}

bool CCpuStateView::HandOverEnabled(UINT id) const {
  if (TargetRunning()) return false;
  // Builds an item just to ask whether its command is ready, so the answer follows the register
  // under the mouse at each menu update.
  zc::ComPtr<IDispatch> item = RegisterItem();
  return item && dbgwin::ItemCommandReady(item.Get(), id == kAddWatchCommand ? 39134 : 39138);
}

void CCpuStateView::OnUpdateHandOver(CCmdUI* pCmdUI) { pCmdUI->Enable(HandOverEnabled(pCmdUI->m_nID)); }

// Over a name the tip is built from the register's value and the configuration; over a value it
// shows the text before the last change. An empty result means no tip.
std::string CCpuStateView::ToolTipText(int x, int y) {
  pilothub::IRegisterCommand* command = Addin().registerCommand;
  int group = 0, index = 0;
  CRect cell;
  bool onName = false;
  if (!command || !HitTest(x, y, true, group, index, cell, onName)) return std::string();
  const std::string& name = m_groups[group].names[index];
  CComBSTR n(name.c_str());
  const int bank = BankOf(group);
  VARIANT format = FormatVariant(m_prop.format);
  if (onName) {
    BSTR text = nullptr;
    const HRESULT read = command->GetRegisterValueText(group, bank, format, n, &text);
    const std::string valueText = ServerText(read, text);
    // The value is read from the server in the window's format and parsed back into a number for
    // BuildToolTip.
    const auto value = static_cast<std::uint32_t>(std::strtoul(valueText.c_str(), nullptr, 0));
    auto manager = Manager();
    std::string tip;
    const bool built = BuildToolTip(
        name, value,
        [&](const std::string& section, const char* key, long fallback) -> long {
          return dbgwin::ConfigInt(manager.Get(), section.c_str(), key, static_cast<LONG>(fallback));
        },
        [&](const std::string& section, const std::string& key) {
          return dbgwin::ConfigString(manager.Get(), section.c_str(), key.c_str(), "");
        },
        tip);
    return built ? tip : std::string();
  }
  std::string tip = name + " before : ";
  // S_FALSE means unchanged, which gives for example "R0 before : --"; otherwise the previous text
  // follows the colon.
  if (command->IsRegisterValueChanged(group, bank, n) == S_FALSE) return tip + "--";
  BSTR previous = nullptr;
  const HRESULT read = command->GetPreviousRegisterValueText(group, bank, format, n, &previous);
  return tip + ServerText(read, previous);
}

void CCpuStateView::OnMouseMove(UINT, CPoint point) {
  if (m_wndEdit.m_hWnd && m_wndEdit.IsWindowVisible()) return;
  // Windows may send a move without any movement; such a repeat would cost another server read.
  if (point == m_ptMouse) return;
  m_ptMouse = point;
  const std::string text = ToolTipText(point.x, point.y);
  if (!m_wndTip.m_hWnd) {
    m_strLastTip = text;
    return;
  }
  if (text.empty()) {
    // Forgetting the text makes the tip appear again when the mouse comes back to the same
    // register.
    m_strLastTip.clear();
    m_wndTip.Activate(FALSE);
    return;
  }
  // Moving within one cell gives the same text, and the tip is left standing instead of being
  // switched off and on.
  if (zw::EqualNoCase(text, m_strLastTip)) return;
  m_wndTip.Activate(FALSE);
  m_wndTip.UpdateTipText(text.c_str(), this);
  m_wndTip.Activate(TRUE);
  // Raises the tip without moving it or taking the activation from the window in use.
  m_wndTip.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  m_strLastTip = text;
}

void CCpuStateView::OnLButtonDown(UINT, CPoint point) {
  // Stored before OpenEdit, because a drag started from there finds its register through
  // m_ptMouse.
  m_ptMouse = point;
  OpenEdit(point.x, point.y);
}

void CCpuStateView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Enter opens the register last under the mouse.
  if (nChar == VK_RETURN && !(m_wndEdit.m_hWnd && m_wndEdit.IsWindowVisible())) {
    OpenEdit(m_ptMouse.x, m_ptMouse.y);
    return;
  }
  CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

// --- commands ---

void CCpuStateView::OnRefresh() { Refresh(TRUE, FALSE); }

void CCpuStateView::OnUpdateRefresh(CCmdUI* pCmdUI) {
  pCmdUI->Enable((!TargetRunning() || m_bRunningAccess) && !Addin().linkSuspended);
}

void CCpuStateView::OnShowRegisters() { ToggleGroup(0); }

void CCpuStateView::OnUpdateShowRegisters(CCmdUI* pCmdUI) {
  pCmdUI->Enable(!TargetRunning() || m_bRunningAccess);
  pCmdUI->SetCheck(m_prop.showRegisters ? 1 : 0);
}

void CCpuStateView::OnShowExtension() { ToggleGroup(1); }

void CCpuStateView::OnUpdateShowExtension(CCmdUI* pCmdUI) {
  pCmdUI->Enable(!TargetRunning() || m_bRunningAccess);
  pCmdUI->SetCheck(m_prop.showExtension ? 1 : 0);
}

void CCpuStateView::OnPeriodic() {
  // When periodic refresh is not allowed this switches it off, whatever its state was.
  SetAutoRefresh(PeriodicRefreshAllowed() && !m_bAutoRefresh);
  ReloadBankLists();
}

void CCpuStateView::OnUpdatePeriodic(CCmdUI* pCmdUI) {
  pCmdUI->Enable(PeriodicRefreshAllowed());
  pCmdUI->SetCheck(m_bAutoRefresh ? 1 : 0);
}

void CCpuStateView::OnClearMarks() { ClearMarks(); }

void CCpuStateView::OnUpdateClearMarks(CCmdUI* pCmdUI) { pCmdUI->Enable(m_prop.keepMarks != 0); }

void CCpuStateView::OnUndo() { Undo(); }

void CCpuStateView::OnUpdateUndo(CCmdUI* pCmdUI) { pCmdUI->Enable(CanUndo()); }

void CCpuStateView::OnRedo() { Redo(); }

void CCpuStateView::OnUpdateRedo(CCmdUI* pCmdUI) { pCmdUI->Enable(CanRedo()); }

void CCpuStateView::Print(const char* member) {
  const std::string text = BuildText(TRUE, TRUE, 0);
  const HRESULT hr = dbgwin::PrintText(Addin().app, member, text, zaddin::LoadAddinString(kBarBaseId));
  // A plain E_FAIL ends quietly; other failures are reported.
  if (FAILED(hr) && hr != E_FAIL) ReportError(hr);
}

void CCpuStateView::OnPrint() { Print("FilePrint"); }

void CCpuStateView::OnPreview() { Print("FilePrintPreView"); }

void CCpuStateView::OnSaveAs() {
  // A dialog left without a choice saves nothing.
  if (const auto choice = dbgwin::AskSavePath(this, dbgwin::WindowCaption(m_pBar), "txt", 11342))
    SaveToFile(choice->path, TRUE, TRUE, 0);
}

void CCpuStateView::OnRedraw() {
  // Restores the cursor when the function returns, after the refresh is done.
  CWaitCursor wait;
  Refresh(FALSE, FALSE);
}

void CCpuStateView::OnAlways(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

// Clear, copy, cut, paste and select all go to the edit while it is shown.
void CCpuStateView::OnEditCommand(UINT nID) {
  if (!m_wndEdit.m_hWnd || !m_wndEdit.IsWindowVisible()) return;
  switch (nID) {
    case 57632:
      m_wndEdit.Clear();
      break;
    case 57634:
      m_wndEdit.Copy();
      break;
    case 57635:
      m_wndEdit.Cut();
      break;
    case 57637:
      m_wndEdit.Paste();
      break;
    case 57642:
      m_wndEdit.SetSel(0, -1);
      break;
    default:
      return;
  }
  // Clear, cut and paste change the text without passing through OnChar, so the flag is set here
  // or CommitEdit would drop the change. Copy and select all leave the text as it was.
  if (nID != 57634 && nID != 57642) m_wndEdit.m_bModified = TRUE;
}

void CCpuStateView::OnUpdateEditCommand(CCmdUI* pCmdUI) {
  const bool shown = m_wndEdit.m_hWnd && m_wndEdit.IsWindowVisible();
  int start = 0, end = 0;
  if (shown) m_wndEdit.GetSel(start, end);
  switch (pCmdUI->m_nID) {
    case 57634:
    case 57635:
      // Copy and cut need a selection; paste needs text on the clipboard, and the remaining
      // commands just need the edit to be shown.
      pCmdUI->Enable(shown && start != end);
      break;
    case 57637:
      pCmdUI->Enable(shown && ::IsClipboardFormatAvailable(CF_TEXT));
      break;
    default:
      pCmdUI->Enable(shown);
      break;
  }
}
