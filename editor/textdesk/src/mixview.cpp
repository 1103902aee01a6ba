// The mixed window's view: lazy expansion, block paging, the display
// toggles and the debug item of a line.
#include "textdesk/mixview.h"

#include <algorithm>

#include "addin/addin.h"
#include "dbgcall.h"
#include "internal.h"
#include "mfc/resids.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "textdesk/dbglink.h"
#include "textdesk/exteditor.h"
#include "textdesk/mixdoc.h"
#include "textdesk/mixframe.h"
#include "textdesk/profile.h"
#include "ui/msgbox.h"
#include "ui/window.h"

namespace call = textdesk::dbgcall;

UINT MixWindowCheckInstructionMessage() {
  static const UINT message = ::RegisterWindowMessageA("MixWindowCheckInstruction");
  return message;
}

UINT MixWindowGotoSourceLineMessage() {
  static const UINT message = ::RegisterWindowMessageA("MixWindowGotoSourceLine");
  return message;
}

namespace {

const UINT kCheckInstruction = MixWindowCheckInstructionMessage();
const UINT kLineAssembleNext = MixWindowLineAssembleNextMessage();
const UINT kGotoSourceLine = MixWindowGotoSourceLineMessage();
const UINT kSelectLine = SourceWindowSelectLineMessage();

constexpr UINT kCmdToggleMixed = 39301;
constexpr UINT kCmdCycleIsaMode = 39303;
constexpr UINT kCmdIsa16Bit = 39157;
constexpr UINT kCmdIsa32Bit = 39158;
constexpr UINT kCmdIsaAuto = 39159;
constexpr UINT kCmdExternalEditor = 39251;
constexpr UINT kCmdNewWindow = 39213;
constexpr UINT kCmdLineAssemble = 39294;
constexpr UINT kCmdSwapSource = 39510;

void PutIsaMode(IDispatch* item, WORD mode) {
  VARIANT value;
  value.vt = VT_I2;
  value.iVal = static_cast<SHORT>(mode);
  zo::Invoke(item, "IsaMode", DISPATCH_PROPERTYPUT, {value}, nullptr);
}

}  // namespace

IMPLEMENT_DYNCREATE(CMixView, CSourceView)

BEGIN_MESSAGE_MAP(CMixView, CSourceView)
ON_REGISTERED_MESSAGE(kCheckInstruction, OnCheckInstruction)
ON_REGISTERED_MESSAGE(kGotoSourceLine, OnGotoSourceLine)
ON_COMMAND_RANGE(ID_SEC_DOWN, ID_SEC_UP, OnCaretCommand)
ON_COMMAND_RANGE(ID_SEC_PAGE_UP, ID_SEC_PAGE_DOWN, OnCaretCommand)
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_HELPINFO()
ON_COMMAND(kCmdToggleMixed, OnToggleMixed)
ON_UPDATE_COMMAND_UI(kCmdToggleMixed, OnUpdateToggleMixed)
ON_COMMAND(kCmdCycleIsaMode, OnCycleIsaMode)
ON_UPDATE_COMMAND_UI(kCmdCycleIsaMode, OnUpdateIsaMode)
ON_COMMAND_RANGE(kCmdIsa16Bit, kCmdIsaAuto, OnIsaMode)
ON_UPDATE_COMMAND_UI_RANGE(kCmdIsa16Bit, kCmdIsaAuto, OnUpdateIsaMode)
ON_COMMAND(kCmdExternalEditor, OnExternalEditor)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateAlwaysDisabled)
ON_UPDATE_COMMAND_UI(kCmdNewWindow, OnUpdateAlwaysDisabled)
ON_REGISTERED_MESSAGE(kLineAssembleNext, OnLineAssembleNext)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_EN_KILLFOCUS(CLineAssembleEdit::kControlId, OnLineAssembleKillFocus)
ON_COMMAND(kCmdSwapSource, OnSwapSource)
ON_UPDATE_COMMAND_UI(kCmdSwapSource, OnUpdateSwapSource)
ON_COMMAND(kCmdLineAssemble, OnLineAssemble)
ON_UPDATE_COMMAND_UI(kCmdLineAssemble, OnUpdateLineAssemble)
ON_COMMAND(ID_EDIT_UNDO, OnUndoAssembly)
ON_COMMAND(ID_EDIT_REDO, OnRedoAssembly)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateUndoAssembly)
ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateRedoAssembly)
END_MESSAGE_MAP()

CMixView::CMixView() = default;
CMixView::~CMixView() = default;

CMixDocument* CMixView::GetMixDocument() const { return dynamic_cast<CMixDocument*>(m_pDocument); }

void CMixView::OnInitialUpdate() {
  CSourceView::OnInitialUpdate();
  SetLineNoDisplay(1);
}

int CMixView::GetLineNumberDisplay() {
  CMixDocument* doc = GetMixDocument();
  if (doc && doc->IsAddressMode()) return FALSE;
  return CSourceView::GetLineNumberDisplay();
}

void CMixView::SetFrameIcons(CString path, CFrameWnd* frame) {
  CMixDocument* doc = GetMixDocument();
  if (doc && doc->IsAddressMode())
    SetIcon("IDI_MIX", frame);
  else
    CSourceView::SetFrameIcons(doc ? doc->m_strFilePath : path, frame);
}

BOOL CMixView::GetSourcePosition(CString& path, LONG& line) {
  CMixDocument* doc = GetMixDocument();
  if (!doc || doc->IsAddressMode()) return FALSE;
  path = doc->m_strFilePath;
  line = doc->SourceLineOfViewLine(m_nCaretLine);
  return line != 0;
}

void CMixView::GoToViewLine(LONG line, DWORD flags) {
  CSourceView::GoToViewLine(line, flags);
  if (CMixDocument* doc = GetMixDocument()) doc->RefreshExpandedViews();
  // The expansion may have moved the line: select it once settled.
  if (flags & 2) PostMessage(kSelectLine, 0, static_cast<LPARAM>(std::max<LONG>(line, 1)));
}

BOOL CMixView::GoToSourceLine(LONG line, DWORD flags) {
  CMixDocument* doc = GetMixDocument();
  if (!doc) return FALSE;
  if (doc->IsAddressMode()) return TRUE;
  const LONG viewLine = doc->ViewLineOfSourceLine(line);
  if (viewLine < 1 || viewLine > doc->GetLineCount()) {
    ::MessageBeep(static_cast<UINT>(-1));
    return FALSE;
  }
  GoToViewLine(viewLine, flags);
  return TRUE;
}

BOOL CMixView::CanJumpToLine() {
  CMixDocument* doc = GetMixDocument();
  return doc && !doc->IsAddressMode();
}

BOOL CMixView::GoToAddress(DWORD address, DWORD flags) {
  CMixDocument* doc = GetMixDocument();
  const LONG line = doc ? doc->ViewLineOfAddress(address) : 0;
  if (line < 1) return FALSE;
  GoToViewLine(line, flags);
  return TRUE;
}

BOOL CMixView::GoToNextCode(DWORD flags) {
  CMixDocument* doc = GetMixDocument();
  if (!doc) return FALSE;
  const LONG next = doc->NextCodeLine(m_nCaretLine);
  if (next == m_nCaretLine) return FALSE;
  GoToViewLine(next, flags);
  return TRUE;
}

BOOL CMixView::GoToPreviousCode(DWORD flags) {
  CMixDocument* doc = GetMixDocument();
  if (!doc) return FALSE;
  BOOL crossed = FALSE;
  const LONG previous = doc->PreviousCodeLine(m_nCaretLine, crossed);
  if (previous == m_nCaretLine) return FALSE;
  GoToViewLine(previous, flags);
  if (crossed && doc->ShowsSource())
    PostMessage(kGotoSourceLine, static_cast<WPARAM>(flags), static_cast<LPARAM>(SourceLineAtOrAbove(previous)));
  return TRUE;
}

LONG CMixView::SourceLineAtOrAbove(LONG line) {
  CMixDocument* doc = GetMixDocument();
  if (!doc) return 1;
  for (LONG n = std::min(line, doc->GetLineCount()); n >= 1; --n)
    if (const LONG source = doc->SourceLineOfViewLine(n)) return source;
  return 1;
}

LONG CMixView::SavePosition() {
  CMixDocument* doc = GetMixDocument();
  if (!doc || !doc->ShowsSource()) return CSourceView::SavePosition();
  CSourceView::SavePosition();
  m_nPendingTop = doc->GetLineCount() == 0 ? 1 : SourceLineAtOrAbove(m_nTopLine);
  return m_nPendingTop;
}

void CMixView::RestorePosition() {
  CMixDocument* doc = GetMixDocument();
  if (doc && doc->ShowsSource() && m_nPendingTop > 0)
    m_nPendingTop = std::max<LONG>(1, doc->ViewLineOfSourceLine(m_nPendingTop));
  CSourceView::RestorePosition();
}

HRESULT CMixView::GetItemAddress(LONG* address) {
  const HRESULT hr = CSourceView::GetItemAddress(address);
  CMixDocument* doc = GetMixDocument();
  if (SUCCEEDED(hr) && doc && textdesk::IsDualIsaDevice() && doc->GetIsaMode() == 1) *address |= 1;
  return hr;
}

BOOL CMixView::FillDebugItem(const DebugRange& range, IDispatch* item) {
  CMixDocument* doc = GetMixDocument();
  if (!doc) return FALSE;
  const LONG cookie = zaddin::State().cookie;
  const CComVariant path(static_cast<const char*>(doc->m_strFilePath));
  const CComVariant text(static_cast<const char*>(range.text));
  const BOOL mixed = doc->IsMixedMode();
  if (range.startLine == range.endLine) {
    const LONG source = doc->SourceLineOfViewLine(range.startLine);
    if (mixed && source != 0) {
      call::Call(item, "SetSourceWindowData",
                 {path, call::Long(source), text, call::Long(range.startColumn), call::Long(-1), call::Long(cookie)});
      return TRUE;
    }
    const LONG address = doc->AddressOfLine(range.startLine);
    if (address == -1) return FALSE;
    call::Call(item, "SetAddressData", {call::Long(address), call::Long(cookie)});
    PutIsaMode(item, doc->GetIsaMode());
    return TRUE;
  }
  const LONG first = doc->SourceLineOfViewLine(range.startLine);
  const LONG last = doc->SourceLineOfViewLine(range.endLine);
  if (mixed && first != 0 && last != 0) {
    call::Call(item, "SetLineMultiData",
               {path, call::Long(first), call::Long(last), text, call::Long(-1), call::Long(cookie)});
    return TRUE;
  }
  const LONG from = doc->AddressOfLine(range.startLine);
  const LONG to = doc->AddressOfLine(range.endLine);
  if (from != -1 && to != -1) {
    call::Call(item, "SetAddressMultiData", {call::Long(from), call::Long(to), call::Long(cookie)});
    PutIsaMode(item, doc->GetIsaMode());
  }
  return TRUE;
}

void CMixView::OnColoursChanged() {
  if (CMixDocument* doc = GetMixDocument()) doc->ApplyLineColours();
}

// --- paging ---

BOOL CMixView::PageBlock(BOOL previous) {
  CMixDocument* doc = GetMixDocument();
  if (!doc || !doc->IsAddressMode()) return FALSE;
  DWORD caret = 0;
  if (!doc->ShowNeighbourBlock(previous, caret)) return FALSE;
  GoToAddress(caret, 0);
  EnsureCaretVisible();
  return TRUE;
}

void CMixView::OnCaretCommand(UINT id) {
  CMixDocument* doc = GetMixDocument();
  const BOOL down = id == ID_SEC_DOWN || id == ID_SEC_PAGE_DOWN;
  if (doc && doc->IsAddressMode()) {
    const LONG count = doc->GetLineCount();
    if (((down && m_nCaretLine >= count) || (!down && m_nCaretLine <= 1)) && PageBlock(!down)) return;
  }
  OnMoveCommand(id);
}

void CMixView::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  CancelLineAssembly(FALSE);
  CMixDocument* doc = GetMixDocument();
  if (doc && doc->IsAddressMode()) {
    const LONG count = doc->GetLineCount();
    EditLine* next = count > m_nTopLine ? doc->m_edit.GetLine(m_nTopLine + 1) : nullptr;
    const bool atEnd = m_nTopLine >= count || (next && next->m_length <= doc->m_edit.GetLineEndLength());
    if ((code == SB_LINEDOWN || code == SB_PAGEDOWN) && atEnd && PageBlock(FALSE)) return;
    if ((code == SB_LINEUP || code == SB_PAGEUP) && m_nTopLine <= 1 && PageBlock(TRUE)) return;
  }
  CSourceView::OnVScroll(code, pos, bar);
  if (code == SB_LINEDOWN || code == SB_PAGEDOWN) PostMessage(kCheckInstruction);
}

BOOL CMixView::OnMouseWheel(UINT flags, short delta, CPoint point) {
  CMixDocument* doc = GetMixDocument();
  if (doc && doc->IsAddressMode()) {
    if (delta < 0 && m_nTopLine >= doc->GetLineCount() && PageBlock(FALSE)) return TRUE;
    if (delta > 0 && m_nTopLine <= 1 && PageBlock(TRUE)) return TRUE;
  }
  return CSourceView::OnMouseWheel(flags, delta, point);
}

LRESULT CMixView::OnCheckInstruction(WPARAM, LPARAM) {
  if (m_bChecking) return 0;
  m_bChecking = TRUE;
  if (CMixDocument* doc = GetMixDocument()) doc->RefreshExpandedViews();
  m_bChecking = FALSE;
  return 0;
}

LRESULT CMixView::OnGotoSourceLine(WPARAM wParam, LPARAM lParam) {
  GoToSourceLine(static_cast<LONG>(lParam), static_cast<DWORD>(wParam));
  return 0;
}

BOOL CMixView::OnHelpInfo(HELPINFO*) {
  if (auto* frame = dynamic_cast<CMixChildWndMDI*>(GetParentFrame())) frame->ShowHelp();
  return TRUE;
}

// --- the mixed/disassembly toggle ---

BOOL CMixView::GetToggleTarget(LONG& address, CString& path, LONG& line) {
  CMixDocument* doc = GetMixDocument();
  if (!doc) return FALSE;
  auto item = MakeDebugItem();
  if (doc->IsMixedMode()) {
    address = -1;
    if (item) {
      CComVariant value;
      if (SUCCEEDED(zo::Invoke(item.Get(), "SourceLineAddress", DISPATCH_PROPERTYGET, {}, &value)) &&
          SUCCEEDED(VariantChangeType(&value, &value, 0, VT_I4)))
        address = value.lVal;
    }
    if (address == -1) {
      // The caret's own instruction, else the first address of its source line.
      address = doc->AddressOfLine(m_nCaretLine);
      const LONG source = doc->SourceLineOfViewLine(m_nCaretLine);
      if (address == -1 && source != 0)
        if (auto object = doc->GetSourceObject()) {
          LONG start = -1;
          if (call::Call(object.Get(), "GetLineAddress", {call::Long(source), call::Long(0), call::Ref(&start)}) ==
              S_OK)
            address = start;
        }
      if (address == -1) address = doc->AddressOfLine(doc->NextCodeLine(m_nCaretLine));
    }
    return address != -1;
  }
  if (!item) return FALSE;
  CComVariant file, number;
  zo::Invoke(item.Get(), "SourceFile", DISPATCH_PROPERTYGET, {}, &file);
  zo::Invoke(item.Get(), "SourceLineNumber", DISPATCH_PROPERTYGET, {}, &number);
  if (file.vt != VT_BSTR || FAILED(VariantChangeType(&number, &number, 0, VT_I4))) return FALSE;
  path = CString(zo::AnsiFromBstr(file.bstrVal).c_str());
  line = number.lVal;
  return !path.IsEmpty() && line != 0;
}

BOOL CMixView::CanToggleMixed() {
  CMixDocument* doc = GetMixDocument();
  if (!doc || doc->m_nBusy || !textdesk::CanReadTargetNow()) return FALSE;
  LONG address = -1, line = 0;
  CString path;
  return GetToggleTarget(address, path, line);
}

void CMixView::OnToggleMixed() {
  CMixDocument* doc = GetMixDocument();
  if (!doc || doc->m_nBusy || !textdesk::CanReadTargetNow()) return;
  LONG address = -1, line = 0;
  CString path;
  if (!GetToggleTarget(address, path, line)) return;
  auto* frame = dynamic_cast<CMixChildWndMDI*>(GetParentFrame());
  if (doc->IsMixedMode()) {
    if (!doc->DisassembleFrom(static_cast<DWORD>(address))) return;
    for (SECEditView* view : textdesk::EditViewsOf(*doc)) view->ShowLineNumbers(FALSE, FALSE);
    doc->RefreshAllTags();
    if (frame) frame->ShowAddressInCombo(static_cast<DWORD>(doc->m_nStartAddress));
    ResetView();
    EnsureCaretVisible();
  } else {
    doc->OpenMixed(path, line, TRUE);
  }
  Invalidate();
  if (frame) SetFrameIcons(doc->m_strFilePath, frame);
}

void CMixView::OnUpdateToggleMixed(CCmdUI* cmd) {
  CMixDocument* doc = GetMixDocument();
  cmd->Enable(CanToggleMixed());
  cmd->SetCheck(doc && doc->IsMixedMode() ? 1 : 0);
}

// --- the ISA display mode ---

void CMixView::OnCycleIsaMode() {
  CMixDocument* doc = GetMixDocument();
  if (!doc) return;
  doc->CycleIsaMode();
  doc->RefreshViews();
}

void CMixView::OnIsaMode(UINT id) {
  CMixDocument* doc = GetMixDocument();
  if (!doc) return;
  doc->SetIsaMode(id == kCmdIsa32Bit ? 0 : id == kCmdIsa16Bit ? 1 : 2);
  doc->RefreshViews();
}

void CMixView::OnUpdateIsaMode(CCmdUI* cmd) {
  CMixDocument* doc = GetMixDocument();
  cmd->Enable(doc && doc->IsIsaModeSelectable() && !textdesk::IsTargetRunning());
  if (!doc || cmd->m_nID == kCmdCycleIsaMode) return;
  const int mode = cmd->m_nID == kCmdIsa32Bit ? 0 : cmd->m_nID == kCmdIsa16Bit ? 1 : 2;
  cmd->SetRadio(doc->GetIsaMode() == mode);
}

void CMixView::OnUpdateAlwaysDisabled(CCmdUI* cmd) { cmd->Enable(FALSE); }
