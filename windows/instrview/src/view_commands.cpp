// The assemble window's commands, their enabling, saving, the Jump
// message and the context menu.

#include <algorithm>
#include <cstring>

#include "addin/addin.h"
#include "addin/startaddress.h"
#include "zelt/editjump.h"
#include "assemblebar.h"
#include "assembleview.h"
#include "context.h"
#include "dbgwin/output.h"
#include "mfc/cmdtarget.h"
#include "mfc/commdlg.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "shell/clipboard.h"
#include "texts.h"
#include "res/res.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "win/text.h"

using namespace instrview;

// Ties window messages to their handlers; those not listed go on to CWnd's map. Message 0x1C02
// reaches OnSizeDone.
BEGIN_MESSAGE_MAP(CAssembleView, CWnd)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_KEYDOWN()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_VSCROLL()
ON_WM_CONTEXTMENU()
ON_WM_HSCROLL()
ON_MESSAGE(0x1C02, OnSizeDone)
ON_NOTIFY_EX(TTN_NEEDTEXT, 0, OnToolTipText)
END_MESSAGE_MAP()

namespace {

// Empty when the clipboard cannot be opened or holds no CF_TEXT. The text is copied while the
// handle is locked and the clipboard still open, since the handle stays the clipboard's property.
std::string ClipboardText() {
  std::string text;
  if (!::OpenClipboard(HWND())) return text;
  if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(::GlobalLock(data))) text = p;
    ::GlobalUnlock(data);
  }
  ::CloseClipboard();
  return text;
}

}  // namespace

// The one gate for commands: OnCmdMsg uses it to grey items and RunCommand to refuse them. Ids not
// named here are left to ItemCommandEnabled.
bool CAssembleView::CommandEnabled(UINT id) {
  const bool busy = IsTargetBusy();
  const bool blocked = Blocked();
  const int count = m_doc.Count();
  // Also vouches for the row index: the copy and cut branches of RunCommand use currentRow without
  // a check of their own, relying on this test having passed.
  const bool hasText = m_doc.currentRow >= 0 && m_doc.currentRow < count &&
                       !m_doc.rows[static_cast<std::size_t>(m_doc.currentRow)].text.empty();
  // What the write, clear, insert and edit commands have in common; only their bit in
  // m_commandMask differs.
  auto rowCommand = [&](unsigned bit) {
    return ReadFromTarget() && count > 0 && (m_commandMask & bit) && !busy && !blocked;
  };
  switch (id) {
    case 38921:
    case 39176:
      return (m_commandMask & 0x01) && !busy && !blocked;
    case 39425:
      return rowCommand(0x02);
    case 39434:
    case 54003:
      return rowCommand(0x04);
    case 39424:
      return rowCommand(0x08);
    case 39426:
      return rowCommand(0x10);
    case 39433:
    case 57632:
      return ReadFromTarget() && hasText && (m_commandMask & 0x20) && !busy && !blocked;
    case 54002:
      // Unlike its neighbours this one does not look at the blocked flag, so the options can be
      // opened while the window is blocked.
      return (m_commandMask & 0x40) && !busy;
    case 57634:
      return (m_commandMask & 0x200) && !busy && !blocked && hasText;
    case 57635:
      // Cutting is a copy followed by a delete, so both must be allowed.
      return CommandEnabled(57634) && CommandEnabled(39433);
    case 57637:
      // Pasting goes through the edit box, so editing the row must be allowed as well.
      return (m_commandMask & 0x200) && !busy && !blocked && ReadFromTarget() &&
             ::IsClipboardFormatAvailable(CF_TEXT) && CommandEnabled(39426);
    case 57643:
      return CanUndo();
    case 57644:
      return CanRedo();
    case 57604:
    case 57607:
    case 57609:
      // Saving and printing work from the list alone and need no target, so they stay enabled
      // while it is busy.
      return count > 0;
    default:
      return ItemCommandEnabled(id);
  }
}

void CAssembleView::RunCommand(UINT id) {
  // Checked again here, because a command can arrive without its menu item or button having been
  // updated first.
  if (!CommandEnabled(id)) return;
  switch (id) {
    case 38921:
    case 39176:
      OpenStartAddressDialog();
      break;
    case 39425:
      WriteAll();
      break;
    case 39434:
    case 54003:
      ClearList();
      break;
    case 39424:
      InsertRow();
      break;
    case 39426:
      EditRow();
      break;
    case 39433:
    case 57632:
      DeleteRow();
      break;
    case 54002:
      OpenOptions();
      break;
    case 57634:
      dbgwin::PutClipboardText(m_hWnd, m_doc.rows[static_cast<std::size_t>(m_doc.currentRow)].text);
      break;
    case 57635:
      // Copied before the delete, while the row's text is still there.
      dbgwin::PutClipboardText(m_hWnd, m_doc.rows[static_cast<std::size_t>(m_doc.currentRow)].text);
      DeleteRow();
      break;
    case 57637: {
      // Read before editing begins, then put in over the box's selection. The window handle is
      // tested because EditRow may end without an open box.
      const std::string text = ClipboardText();
      EditRow();
      if (m_edit.m_hWnd) m_edit.ReplaceSel(text.c_str(), TRUE);
      break;
    }
    case 57643:
      Undo();
      break;
    case 57644:
      Redo();
      break;
    case 57604: {
      CFileDialog dialog(FALSE, "txt", zaddin::LoadAddinString(kTitleId).c_str(), OFN_OVERWRITEPROMPT,
                         zaddin::LoadAddinString(11334).c_str(), this);
      if (dialog.DoModal() != IDOK) break;
      const std::string path = static_cast<LPCSTR>(dialog.GetPathName());
      const std::size_t dot = path.rfind('.');
      // The chosen name decides the form: "a.zis" is saved as a script, while "a.txt" or a name
      // without an extension is saved as a listing.
      const bool script = dot != std::string::npos && zw::EqualNoCase(path.c_str() + dot + 1, "zis");
      const HRESULT hr = SaveList(path, script ? 1 : 0);
      if (FAILED(hr)) ReportDebuggerError(hr);
      break;
    }
    case 57607:
    case 57609: {
      const HRESULT hr = dbgwin::PrintText(Addin().app, id == 57607 ? "FilePrint" : "FilePrintPreView",
                                           m_doc.ListingText(), zaddin::LoadAddinString(kTitleId));
      if (FAILED(hr)) ReportDebuggerError(hr);
      break;
    }
    default:
      RunItemCommand(id);
      break;
  }
}

BOOL CAssembleView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Only ids in this list reach CommandEnabled and RunCommand from here, so a new command has to
  // be added to it too. Those from 39311 on are the item commands that both leave to their default
  // branch.
  static const UINT kCommands[] = {38921, 39176, 39425, 39434, 54003, 39424, 39426, 39433, 57632, 54002,
                                   57634, 57635, 57637, 57643, 57644, 57604, 57607, 57609, 39311, 39173,
                                   38942, 39175, 38932, 39179, 38933, 39182, 38943, 39183};
  for (UINT id : kCommands) {
    if (id != nID) continue;
    if (nCode == CN_UPDATE_COMMAND_UI) {
      if (auto* ui = static_cast<CCmdUI*>(pExtra)) ui->Enable(CommandEnabled(nID));
      return TRUE;
    }
    if (nCode == CN_COMMAND) {
      // With pHandlerInfo set, MFC only asks whether a handler exists; the answer is TRUE, but the
      // command must not run.
      if (!pHandlerInfo) RunCommand(nID);
      return TRUE;
    }
  }
  return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

HRESULT CAssembleView::SaveList(const std::string& path, int form) { return m_doc.Save(path, form, m_isaMode); }

// Returns 1 when the message was dealt with and 0 when it was not meant for this window or could
// not be carried out. Action 2 fills in the sheet's jump data, 3 enables its next and previous
// buttons, and 1 makes the jump.
LRESULT CAssembleView::OnJump(WPARAM action, LPARAM object) {
  auto* unknown = reinterpret_cast<IUnknown*>(object);
  zc::ComPtr<zelt::IEditJump> jump;
  if (!unknown || FAILED(unknown->QueryInterface(zelt::IID_IEditJump, reinterpret_cast<void**>(jump.GetAddressOf()))) ||
      !jump)
    return 0;
  SHORT type = 0;
  BSTR item = nullptr;
  jump->get_JumpType(&type);
  jump->get_JumpItem(&item);
  // The sheet's other pages and jump items are let go by: type and item name must both match
  // before anything is changed.
  const bool mine = type == 2 && item && zo::AnsiFromBstr(item) == zaddin::LoadAddinString(11199);
  SysFreeString(item);
  if (!mine) return 0;
  const bool possible = m_doc.Count() > 0 && m_commandMask != 0 && !IsTargetBusy() && !Blocked();
  if (action == 2) {
    VARIANT empty;
    VariantInit(&empty);
    SHORT result = 0;
    jump->SetJumpData(possible ? VARIANT_TRUE : VARIANT_FALSE, empty, empty, &result);
    return 1;
  }
  if (action == 3) {
    jump->put_EnableJumpNextPrev(possible ? VARIANT_TRUE : VARIANT_FALSE);
    return 1;
  }
  if (action != 1 || IsTargetBusy() || Blocked()) return 0;
  BSTR find = nullptr;
  SHORT prev = 0;
  jump->get_FindString(&find);
  jump->get_Prev(&prev);
  const std::string text = zo::AnsiFromBstr(find);
  SysFreeString(find);
  const int count = m_doc.Count();
  if (text.empty()) {
    if (count == 0) return 0;
    // Without a search text the jump steps one row and wraps at both ends: with 5 rows, next from
    // row 4 gives 0 and previous from row 0 gives 4.
    int row = m_doc.currentRow + (prev ? -1 : 1);
    if (row < 0) row = count - 1;
    if (row >= count) row = 0;
    SelectRow(row);
  } else {
    std::uint32_t value = kNoAddress;
    // An evaluator, when there is one, decides alone; plain numbers are read here only without it.
    // Either way a failure leaves kNoAddress, which ends the jump with the selection unchanged.
    if (IDispatch* evaluator = zaddin::FetchEvaluator()) {
      DWORD v = 0;
      if (zaddin::EvaluateStartAddress(evaluator, CString(text.c_str()), v)) value = v;
      evaluator->Release();
    } else if (!ReadCNumber(text, true, value)) {
      value = kNoAddress;
    }
    if (value == kNoAddress) return 0;
    // An open edit is committed before the search, since it can change the codes and lengths the
    // loop compares.
    if (Editing()) CommitEdit(0);
    int found = -1;
    for (int i = 0; i < m_doc.Count() && found < 0; ++i) {
      const AssembleRow& r = m_doc.rows[static_cast<std::size_t>(i)];
      const auto length = static_cast<std::uint32_t>(std::max(1, CodeLength(r.code)));
      // A row at 0x100 with 3 bytes holds 0x100 to 0x102, and a row without code counts as one
      // byte. Comparing first and then subtracting avoids the overflow that address + length could
      // have at the top of memory.
      if (value >= r.address && value - r.address < length) found = i;
    }
    // An address outside the listed rows starts a new list there.
    if (found >= 0)
      SelectRow(found);
    else
      StartListAt(value);
  }
  SetFocus();
  return 1;
}
