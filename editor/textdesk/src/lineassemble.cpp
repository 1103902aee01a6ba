// Line assembly in the mixed window: the in-place edit, the writes of
// assembled code with their undo list, and the view's handling of them.
#include "textdesk/lineassemble.h"

#include <algorithm>

#include "dbgcall.h"
#include "internal.h"
#include "mfc/app.h"
#include "mfc/msgmap.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "textdesk/dbglink.h"
#include "textdesk/debugoption.h"
#include "textdesk/mixdoc.h"
#include "textdesk/mixview.h"
#include "textdesk/sourceservice.h"
#include "ui/window.h"

namespace textdesk {

namespace {
constexpr LONG kByteAccess = 0;
}  // namespace

BOOL ReadTargetMemory(DWORD address, LONG count, std::vector<BYTE>& bytes, HRESULT& hr) {
  bytes.clear();
  CComVariant data;
  hr = dbgcall::Call(Partners().memoryCommand.Get(), "ReadMemoryArrayEx",
                     {dbgcall::Long(static_cast<LONG>(address)), dbgcall::Long(count), dbgcall::Long(kByteAccess),
                      dbgcall::Ref(static_cast<VARIANT*>(&data))});
  if (FAILED(hr)) return FALSE;
  VariantToByteArray(data, bytes);
  if (static_cast<LONG>(bytes.size()) < count) {
    hr = E_FAIL;
    return FALSE;
  }
  bytes.resize(static_cast<std::size_t>(count));
  return TRUE;
}

HRESULT WriteTargetMemory(DWORD address, const std::vector<BYTE>& bytes) {
  CComVariant data;
  ByteArrayToVariant(bytes, data);
  return dbgcall::Call(Partners().memoryCommand.Get(), "WriteMemoryArray",
                       {dbgcall::Long(static_cast<LONG>(address)), dbgcall::Long(kByteAccess), data});
}

}  // namespace textdesk

// ------------------------------------------------------------ undo list

void CLineAssembleUndoList::AddRecord(DWORD address, const std::vector<BYTE>& before, const std::vector<BYTE>& written,
                                      BOOL noUndo) {
  auto record = std::make_unique<CLineAssembleUndo>();
  record->m_address = address;
  record->m_before = before;
  record->m_written = written;
  record->m_bNoUndo = noUndo;
  record->m_nRead = static_cast<LONG>(before.size());
  m_records.resize(static_cast<std::size_t>(m_nCurrent + 1));
  m_records.push_back(std::move(record));
  m_nCurrent = static_cast<LONG>(m_records.size()) - 1;
}

BOOL CLineAssembleUndoList::CanUndo() const { return m_nCurrent >= 0 && !m_records[m_nCurrent]->m_bNoUndo; }

BOOL CLineAssembleUndoList::CanRedo() const {
  return !m_records.empty() && m_nCurrent + 1 < static_cast<LONG>(m_records.size());
}

BOOL CLineAssembleUndoList::Undo() {
  if (!CanUndo()) return FALSE;
  const CLineAssembleUndo& r = *m_records[m_nCurrent];
  const HRESULT hr = textdesk::WriteTargetMemory(r.m_address, r.m_before);
  if (FAILED(hr)) {
    textdesk::ReportDebuggerError(hr, r.m_address, static_cast<DWORD>(r.m_before.size()));
    return FALSE;
  }
  --m_nCurrent;
  return TRUE;
}

BOOL CLineAssembleUndoList::Redo() {
  if (!CanRedo()) return FALSE;
  ++m_nCurrent;
  const CLineAssembleUndo& r = *m_records[m_nCurrent];
  const HRESULT hr = textdesk::WriteTargetMemory(r.m_address, r.m_written);
  if (FAILED(hr)) {
    textdesk::ReportDebuggerError(hr, r.m_address, static_cast<DWORD>(r.m_written.size()));
    return FALSE;
  }
  return TRUE;
}

BOOL CLineAssembleUndoList::IsModified(DWORD address, LONG length) {
  if (m_nCurrent < 0 || length <= 0) return FALSE;
  const DWORD last = address + static_cast<DWORD>(length) - 1;
  for (LONG i = 0; i <= m_nCurrent; ++i) {
    const CLineAssembleUndo& r = *m_records[i];
    if (r.m_before.empty()) continue;
    const DWORD rLast = r.m_address + static_cast<DWORD>(r.m_before.size()) - 1;
    const DWORD from = std::max(address, r.m_address), to = std::min(last, rLast);
    if (from > to) continue;
    std::vector<BYTE> now;
    HRESULT hr = S_OK;
    if (!textdesk::ReadTargetMemory(from, static_cast<LONG>(to - from + 1), now, hr)) {
      textdesk::ReportDebuggerError(hr, from, to - from + 1);
      continue;
    }
    for (DWORD a = from; a <= to; ++a)
      if (now[a - from] != r.m_before[a - r.m_address]) return TRUE;
  }
  return FALSE;
}

// ------------------------------------------------------------ the edit

BEGIN_MESSAGE_MAP(CLineAssembleEdit, CEdit)
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

BOOL CLineAssembleEdit::IsShown() const { return m_hWnd && ::IsWindow(m_hWnd) && ::IsWindowVisible(m_hWnd); }

BOOL CLineAssembleEdit::Open(const CString& text, const RECT& rect, LONG viewLine, DWORD address, const BYTE* code,
                             WORD length) {
  if (!m_bCreated) {
    if (!m_pOwner || !Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, rect, m_pOwner, m_nId)) return FALSE;
    m_bCreated = TRUE;
  }
  std::string first(static_cast<const char*>(text));
  const std::size_t end = first.find_first_of("\r\n");
  if (end != std::string::npos) first.resize(end);
  m_strText = first.c_str();
  m_rect = rect;
  m_nViewLine = viewLine;
  m_address = address;
  m_nLength = std::min<WORD>(length, sizeof m_code);
  std::fill(std::begin(m_code), std::end(m_code), 0);
  if (code) std::copy(code, code + m_nLength, m_code);
  m_nEndedBy = 0;
  SetWindowText(m_strText);
  SetModify(FALSE);
  Show();
  return TRUE;
}

BOOL CLineAssembleEdit::Reopen() {
  if (!m_bCreated) {
    if (!m_pOwner || !Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, m_rect, m_pOwner, m_nId)) return FALSE;
    m_bCreated = TRUE;
    SetWindowText(m_strText);
  }
  Show();
  return TRUE;
}

void CLineAssembleEdit::Show() {
  if (m_pOwner) {
    if (CFont* font = m_pOwner->GetFont()) SetFont(font);
  }
  const int vBorder = ::GetSystemMetrics(SM_CYBORDER), hBorder = ::GetSystemMetrics(SM_CXBORDER);
  MoveWindow(m_rect.left - 2 * vBorder, m_rect.top, m_rect.right - m_rect.left - 2 * hBorder + 2 * vBorder,
             m_rect.bottom - m_rect.top + 2 * vBorder);
  SetMargins(0, 0);
  ShowWindow(SW_SHOW);
  SetFocus();
  SetSel(0, -1);
}

int CLineAssembleEdit::Assemble(WORD isaMode) {
  CString typed;
  GetWindowText(typed);
  m_strText = typed;
  if (!GetModify()) return 0;
  IDispatch* memory = textdesk::Partners().memoryCommand.Get();
  if (!memory) return -1;
  std::vector<BYTE> before(m_code, m_code + m_nLength);
  CComVariant code;
  textdesk::ByteArrayToVariant(before, code);
  CComVariant text(static_cast<const char*>(typed));
  const LONG mode = textdesk::GetIsaModeAtAddress(m_address, isaMode);
  const HRESULT hr = textdesk::dbgcall::Call(
      memory, "AssembleLine",
      {textdesk::dbgcall::Long(mode), text, textdesk::dbgcall::Long(static_cast<LONG>(m_address)),
       textdesk::dbgcall::Long(0), textdesk::dbgcall::Ref(static_cast<VARIANT*>(&code))});
  std::vector<BYTE> bytes;
  if (SUCCEEDED(hr)) textdesk::VariantToByteArray(code, bytes);
  if (FAILED(hr) || bytes.empty()) {
    textdesk::ReportDebuggerError(FAILED(hr) ? hr : E_FAIL, m_address, 0);
    return -1;
  }
  m_nLength = static_cast<WORD>(std::min(bytes.size(), sizeof m_code));
  std::fill(std::begin(m_code), std::end(m_code), 0);
  std::copy(bytes.begin(), bytes.begin() + m_nLength, m_code);
  return 1;
}

UINT CLineAssembleEdit::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

void CLineAssembleEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_ESCAPE || key == VK_CANCEL) {
    SetModify(FALSE);
    m_nEndedBy = 0;
    ShowWindow(SW_HIDE);
    if (m_pOwner) m_pOwner->SetFocus();
    return;
  }
  if (key == VK_RETURN) {
    m_nEndedBy = (::GetKeyState(VK_SHIFT) & 0x8000) ? 2 : 1;
    m_nLastKey = key;
    if (m_pOwner) m_pOwner->SetFocus();
    return;
  }
  CEdit::OnKeyDown(key, repeat, flags);
}

void CLineAssembleEdit::OnChar(UINT key, UINT repeat, UINT flags) {
  if (key == '\r' || key == 27) return;  // handled as keys
  CEdit::OnChar(key, repeat, flags);
}

// ------------------------------------------------------------ the document

LONG CMixDocument::BytesToLineEnd(LONG viewLine, DWORD address) {
  const LONG index = viewLine - 1;
  if (IsMixedMode() && m_index.IsDisassemblyLine(index)) {
    // The end of the instruction's source statement: its shown code.
    CDisassembleStringInfo* item = ItemOfLine(index);
    DWORD end = item ? item->m_address + static_cast<DWORD>(item->m_length) : address;
    const LONG source = m_index.GetSourceLine(index), statement = m_index.GetStatement(index);
    for (LONG i = index + 1;
         m_index.IsDisassemblyLine(i) && m_index.GetSourceLine(i) == source && m_index.GetStatement(i) == statement;
         ++i)
      if (CDisassembleStringInfo* next = m_index.GetItem(i); next && next->m_length)
        end = std::max(end, next->m_address + static_cast<DWORD>(next->m_length));
    return end > address ? static_cast<LONG>(end - address) : 0;
  }
  // Without a statement: the end of the section that holds the address,
  // within the block.
  DWORD last = m_nEndAddress;
  DWORD sectionLast = 0;
  if (textdesk::GetSectionEndAt(address, sectionLast) && sectionLast <= last) last = sectionLast;
  return last >= address ? static_cast<LONG>(last - address + 1) : 0;
}

BOOL CMixDocument::WriteAssembledCode(LONG viewLine, DWORD address, const std::vector<BYTE>& newCode) {
  const WORD mode = m_nIsaMode;
  const LONG n = static_cast<LONG>(newCode.size());
  const LONG oldLength = textdesk::GetInstructionLengthAt(address, mode);
  const BOOL check = textdesk::GetCheckMachineCodeLength() != 0;
  const LONG toEnd = BytesToLineEnd(viewLine, address);
  // The first old instruction boundary at or after address + n.
  auto boundaryAfter = [&](LONG from) {
    const DWORD end = textdesk::ClampToMaxAddress(address + static_cast<DWORD>(n));
    DWORD a = address + static_cast<DWORD>(from);
    while (a < end) {
      const WORD length = textdesk::GetInstructionLengthAt(a, mode);
      if (length == 0) break;
      a += length;
    }
    return static_cast<LONG>(std::max(a, end) - address);
  };
  std::vector<BYTE> code = newCode;
  LONG range = n;
  BOOL overflow = FALSE;
  if (n != oldLength) {
    if (check) {
      code.resize(static_cast<std::size_t>(n < oldLength ? oldLength : boundaryAfter(oldLength)), 0);
      range = static_cast<LONG>(code.size());
      overflow = toEnd < range;
    } else {
      overflow = toEnd < n;
      if (!overflow) range = toEnd;
    }
  }
  std::vector<BYTE> before;
  HRESULT hr = S_OK;
  if (!textdesk::ReadTargetMemory(address, range, before, hr)) {
    textdesk::ReportDebuggerError(hr, address, static_cast<DWORD>(range));
    return FALSE;
  }
  if (!check && !overflow && n != oldLength && oldLength < range) {
    const LONG c = n < oldLength ? oldLength : boundaryAfter(oldLength);
    if (c < range) code.insert(code.end(), before.begin() + c, before.end());
  }
  hr = textdesk::WriteTargetMemory(address, code);
  if (FAILED(hr)) {
    textdesk::ReportDebuggerError(hr, address, static_cast<DWORD>(code.size()));
    return FALSE;
  }
  m_undoList.AddRecord(address, before, code, overflow);
  return TRUE;
}

// ------------------------------------------------------------ the view

UINT MixWindowLineAssembleNextMessage() {
  static const UINT message = ::RegisterWindowMessageA("MixWindowLineAssembleNext");
  return message;
}

BOOL CMixView::CanLineAssemble() {
  CMixDocument* doc = GetMixDocument();
  if (!doc || textdesk::ServiceState().debuggerBusy || !textdesk::CanReadTargetNow() ||
      !textdesk::IsDisassemblyFromTarget())
    return FALSE;
  return doc->IsInstructionLine(m_nCaretLine - 1);
}

BOOL CMixView::BeginLineAssembly() {
  if (!CanLineAssemble()) return FALSE;
  if (m_lineAssembleEdit.IsShown()) return TRUE;
  CMixDocument* doc = GetMixDocument();
  SetCaretLineColumn(m_nCaretLine, m_nCaretCol, FALSE);
  CDisassembleStringInfo* item = doc->ItemOfLine(m_nCaretLine - 1);
  if (!item) return FALSE;
  CDisassembleStringInfo empty;
  int columns = empty.GetAddressText().GetLength();
  if (textdesk::GetDisplayMachineCode()) columns += empty.GetCodeText().GetLength();
  CRect client;
  GetClientRect(&client);
  const int textLeft = m_nGutterWidth;
  const int width = std::max(1, m_nCharWidth);
  const int x = std::max(textLeft, textLeft + (columns - m_nLeftCol) * width);
  if (x + width > client.right) return FALSE;
  const int top = m_nLineHeight * (m_nCaretLine - m_nTopLine);
  const RECT rect{x, top, client.right, top + m_nLineHeight};
  m_lineAssembleEdit.m_pOwner = this;
  CString text = item->m_text;
  return m_lineAssembleEdit.Open(text, rect, m_nCaretLine, item->m_address, item->m_code,
                                 static_cast<WORD>(std::max<SHORT>(item->m_length, 0)));
}

int CMixView::EndLineAssembly(int how) {
  CMixDocument* doc = GetMixDocument();
  if (!doc) return 0;
  CLineAssembleEdit& edit = m_lineAssembleEdit;
  const int assembled = edit.Assemble(doc->GetIsaMode());
  if (assembled == -1) edit.Reopen();
  if (assembled != 1) return assembled;
  const std::vector<BYTE> code(edit.m_code, edit.m_code + edit.m_nLength);
  edit.ShowWindow(SW_HIDE);
  if (!doc->WriteAssembledCode(edit.m_nViewLine, edit.m_address, code)) {
    edit.Reopen();
    return -1;
  }
  edit.SetModify(FALSE);
  doc->RefreshViews();
  if (how == 1) PostMessage(MixWindowLineAssembleNextMessage());
  return 1;
}

void CMixView::CancelLineAssembly(BOOL resetModified) {
  if (!m_lineAssembleEdit.IsShown()) return;
  if (resetModified) m_lineAssembleEdit.SetModify(FALSE);
  m_lineAssembleEdit.ShowWindow(SW_HIDE);
}

LRESULT CMixView::OnLineAssembleNext(WPARAM, LPARAM) {
  CMixDocument* doc = GetMixDocument();
  const LONG line = doc ? doc->LineOfAddress(m_lineAssembleEdit.m_address) : 0;
  if (line == 0) return 0;
  GoToViewLine(doc->NextInstructionLine(line), 0);
  BeginLineAssembly();
  return 0;
}

void CMixView::OnLButtonDown(UINT flags, CPoint point) {
  if (m_lineAssembleEdit.IsShown() && EndLineAssembly(2) != 0) return;
  CSourceView::OnLButtonDown(flags, point);
}

void CMixView::OnLButtonDblClk(UINT flags, CPoint point) {
  if (!BeginLineAssembly()) CSourceView::OnLButtonDblClk(flags, point);
}

void CMixView::OnLineAssembleKillFocus() {
  const int how = m_lineAssembleEdit.m_nEndedBy;
  m_lineAssembleEdit.m_nEndedBy = 0;
  if ((how == 1 || how == 2) && EndLineAssembly(how) != 0) return;
  if (m_lineAssembleEdit.IsShown()) m_lineAssembleEdit.ShowWindow(SW_HIDE);
}

void CMixView::OnLineAssemble() { BeginLineAssembly(); }

void CMixView::OnUpdateLineAssemble(CCmdUI* cmd) { cmd->Enable(CanLineAssemble()); }

namespace {

// Undo or redo of the document's writes with every view's position kept.
void ReplayWrite(CMixDocument* doc, bool undo) {
  if (!doc) return;
  std::vector<CSourceView*> views;
  for (POSITION pos = doc->GetFirstViewPosition(); pos;)
    if (auto* view = dynamic_cast<CSourceView*>(doc->GetNextView(pos))) views.push_back(view);
  for (CSourceView* view : views) view->SavePosition();
  undo ? doc->m_undoList.Undo() : doc->m_undoList.Redo();
  doc->RebuildTags();
  for (CSourceView* view : views) view->RestorePosition();
}

}  // namespace

void CMixView::OnUndoAssembly() { ReplayWrite(GetMixDocument(), true); }
void CMixView::OnRedoAssembly() { ReplayWrite(GetMixDocument(), false); }

void CMixView::OnUpdateUndoAssembly(CCmdUI* cmd) {
  CMixDocument* doc = GetMixDocument();
  cmd->Enable(doc && doc->m_undoList.CanUndo());
}

void CMixView::OnUpdateRedoAssembly(CCmdUI* cmd) {
  CMixDocument* doc = GetMixDocument();
  cmd->Enable(doc && doc->m_undoList.CanRedo());
}
