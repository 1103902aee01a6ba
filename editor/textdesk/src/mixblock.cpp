// The mixed document's filling and navigation: opening a source in mixed
// mode, lazy expansion of source lines, address blocks and their paging,
// and the mapping between view lines, source lines and addresses.
#include <algorithm>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "dbgcall.h"
#include "engine/editview.h"
#include "internal.h"
#include "mfc/waitcursor.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "scribeconf/scribeconf.h"
#include "textdesk/dbglink.h"
#include "textdesk/debugoption.h"
#include "textdesk/mixdoc.h"
#include "textdesk/mixframe.h"
#include "textdesk/sourcepath.h"
#include "textdesk/streamview.h"

namespace call = textdesk::dbgcall;

namespace {

constexpr unsigned long kMsgMixNotFound = 0x40000002;

// Sets the busy flag for a scope.
class BusyScope {
 public:
  explicit BusyScope(int& flag) : flag_(flag) { flag_ = 1; }
  ~BusyScope() { flag_ = 0; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  int& flag_;
};

// A call whose last argument is a LONG answer; the answer (0 on failure).
LONG AskOut(IDispatch* object, const char* member, std::initializer_list<LONG> args, HRESULT* status) {
  LONG value = 0;
  const std::vector<LONG> in(args);
  HRESULT hr = E_POINTER;
  switch (in.size()) {
    case 0:
      hr = call::Call(object, member, {call::Ref(&value)});
      break;
    case 1:
      hr = call::Call(object, member, {call::Long(in[0]), call::Ref(&value)});
      break;
    default:
      hr = call::Call(object, member, {call::Long(in[0]), call::Long(in[1]), call::Ref(&value)});
      break;
  }
  if (status) *status = hr;
  return value;
}

}  // namespace

zc::ComPtr<IDispatch> textdesk::TargetKavelCommand() { return HostObject("PilotHubLib.TargetKavelCommand"); }

zc::ComPtr<IDispatch> textdesk::HostObject(const char* objectName) {
  zaddin::IApplication* app = zaddin::State().app;
  if (!app) return nullptr;
  BSTR name = zo::BstrFromAnsi(objectName);
  IDispatch* object = nullptr;
  const HRESULT hr = app->get_Object(name, &object);
  SysFreeString(name);
  zc::ComPtr<IDispatch> out;
  if (SUCCEEDED(hr) && object) {
    out = object;
    object->Release();
  }
  return out;
}

// --- opening and clearing ---

BOOL CMixDocument::OnOpenDocument(LPCSTR lpszPathName) {
  // The base document's load comes back here while OpenMixed runs.
  if (m_nBusy) return CSourceDocument::OnOpenDocument(lpszPathName);
  m_strFilePath = lpszPathName;
  return OpenMixed(CString(lpszPathName), 1, TRUE);
}

BOOL CMixDocument::OpenMixed(const CString& path, LONG line, BOOL mixed) {
  CString resolved = path;
  if (!resolved.IsEmpty()) ResolveDebuggerPath(resolved);
  if (!textdesk::FileExists(resolved)) {
    const CString fallback("Cannot find the source file %s.");
    CString key;
    key.Format("0x%lx", kMsgMixNotFound);
    const CString pattern = ScribeConf_GetProfileMessage(key, fallback);
    textdesk::ShowMessage(scribeconf::FormatMessageText(pattern, fallback, "s", static_cast<const char*>(resolved)),
                          MB_OK | MB_ICONWARNING);
    textdesk::ReportMessage(kMsgMixNotFound, resolved);
    return FALSE;
  }
  CWaitCursor wait;
  BusyScope busy(m_nBusy);
  ClearDocument();
  if (!CSourceDocument::LoadSource(resolved)) return FALSE;
  SetMixedMode(mixed);
  m_index.Reset(GetLineCount());
  ResyncViewLines();
  ApplyProfileFont();
  ApplyLineNumbers();
  for (SECEditView* view : textdesk::EditViewsOf(*this)) view->GoToLine(1, 0, FALSE);
  GoToLineInView(line, 1);
  RefreshExpandedViews();
  m_edit.SetReadOnly(TRUE);
  RefreshAllTags();
  UpdateFrameToolBars();
  return TRUE;
}

// The views' line numbers follow the mode: none for an address block.
void CMixDocument::ApplyLineNumbers() {
  for (SECEditView* view : textdesk::EditViewsOf(*this))
    if (auto* stream = dynamic_cast<SECStreamView*>(view)) stream->SetLineNoDisplay(0);
}

void CMixDocument::ClearDocument() {
  m_index.RemoveAll();
  m_items.RemoveAllItems();
  CSourceDocument::ClearDocument();
  m_aMatchingPaths.RemoveAll();
  m_aNonMatchingPaths.RemoveAll();
  CreateLineColours();
  m_strFilePath.Empty();
  m_nStartAddress = -1;
}

// --- expansion ---

LONG CMixDocument::ExpandSourceLine(LONG viewLine) {
  const LONG index = viewLine - 1;
  if (!m_index.IsSourceLine(index)) return 0;
  auto source = GetSourceObject();
  auto module = GetModuleObject();
  if (!source || !module) return 0;
  const LONG line = m_index.GetSourceLine(index);
  if (!textdesk::LineHasStatement(source.Get(), line)) return 0;
  HRESULT hr = S_OK;
  const LONG statements = AskOut(source.Get(), "GetStatementCount", {line}, &hr);
  if (FAILED(hr) || statements <= 0) return 0;
  LONG inserted = 0;
  LONG insertAt = viewLine;  // new lines go below this one
  for (LONG i = 0; i < statements; ++i) {
    const DWORD start = static_cast<DWORD>(AskOut(source.Get(), "GetLineAddress", {line, i}, &hr));
    if (FAILED(hr)) return inserted;
    zc::ComPtr<IDispatch> function = textdesk::CreateFunctionObjectAt(start);
    bool hasEnd = false;
    DWORD end = 0;
    const LONG size = AskOut(source.Get(), "GetStatementLength", {line, i}, &hr);
    if (SUCCEEDED(hr) && size > 0) {
      hasEnd = true;
      end = start + static_cast<DWORD>(size);
    } else if (function) {
      const DWORD last = static_cast<DWORD>(AskOut(function.Get(), "GetEndAddress", {}, &hr));
      if (FAILED(hr)) return inserted;
      hasEnd = true;
      end = last + 1;
    }
    DWORD address = start;
    while (textdesk::IsProgramAddress(address)) {
      SHORT length = 0;
      const LONG added = DisassembleAt(insertAt - 1, address, line, i, length);
      if (length == 0) break;
      inserted += added;
      insertAt += added;
      address += static_cast<DWORD>(length);
      if (!hasEnd && call::Call(module.Get(), "ContainsAddress", {call::Long(static_cast<LONG>(address))}) != S_OK)
        break;
      if (hasEnd && address >= end) break;
      if (function && call::Call(function.Get(), "ContainsAddress", {call::Long(static_cast<LONG>(address))}) != S_OK)
        break;
    }
  }
  return inserted;
}

LONG CMixDocument::ExpandVisibleLines(LONG top, LONG bottom) {
  if (!IsMixedMode() || !textdesk::CanReadTargetNow()) return 0;
  LONG inserted = 0;
  for (LONG line = std::max<LONG>(top, 1); line < bottom && line <= GetLineCount(); ++line) {
    const LONG index = line - 1;
    if (!m_index.IsSourceLine(index) || m_index.GetExpansion(index) != -1) continue;
    const LONG added = ExpandSourceLine(line);
    m_index.SetExpansion(index, static_cast<SHORT>(added));
    inserted += added;
  }
  return inserted;
}

void CMixDocument::RefreshExpandedViews() {
  if (IsAddressMode()) return;
  BOOL any = FALSE;
  for (SECEditView* view : textdesk::EditViewsOf(*this)) {
    if (!view->GetSafeHwnd()) continue;
    CRect client;
    view->GetClientRect(&client);
    const int height = std::max(1, view->m_nLineHeight);
    const LONG top = std::max(1, view->m_nTopLine);
    if (ExpandVisibleLines(top, top + client.Height() / height) > 0) {
      any = TRUE;
      view->m_nCaretLine = view->m_pCaretLine ? m_edit.GetLineNumber(view->m_pCaretLine) : view->m_nCaretLine;
      view->Invalidate();
    }
  }
  if (any) RefreshAllTags();
}

BOOL CMixDocument::ExpandAllSourceLines() {
  LONG inserted = 0;
  for (LONG index = 0; index < m_index.GetCount(); ++index) {
    if (!m_index.IsSourceLine(index) || m_index.GetExpansion(index) != -1) continue;
    const LONG added = ExpandSourceLine(index + 1);
    m_index.SetExpansion(index, static_cast<SHORT>(added));
    inserted += added;
  }
  return inserted > 0;
}

// --- address blocks ---

BOOL CMixDocument::DisassembleFrom(DWORD address) {
  if (address == static_cast<DWORD>(-1)) return FALSE;
  if (auto kavel = textdesk::TargetKavelCommand()) {
    LONG adjusted = static_cast<LONG>(address);
    if (SUCCEEDED(call::Call(kavel.Get(), "AdjustAddress", {call::Ref(&adjusted), call::Long(1)})))
      address = static_cast<DWORD>(adjusted);
  }
  SetAddressMode(1);
  const BOOL dual = textdesk::IsDualIsaDevice();
  const WORD programMode = textdesk::GetProgramIsaMode(address, m_nIsaMode);
  if (programMode == 1)
    address &= ~1u;
  else if (programMode == 0 || dual)
    address &= ~3u;
  CWaitCursor wait;
  BusyScope busy(m_nBusy);
  ClearDocument();
  const DWORD max = textdesk::GetTargetMaxAddress();
  DWORD end = address + m_nBlockSize - 1;
  if (!textdesk::IsAddressRangeInTarget(address,
                                        m_nBlockSize + static_cast<DWORD>(textdesk::GetMaxInstructionLength())))
    end = max;
  textdesk::ClearPendingUnreadable();
  DWORD current = address;
  while (current <= end && current <= max && current >= address) {
    if (CDisassembleStringInfo* item = m_items.FindByAddress(current); item && item->m_length > 0) {
      current += static_cast<DWORD>(item->m_length);
      continue;
    }
    SHORT length = 0;
    DisassembleAt(-1, current, 0, 0, length);
    if (length == 0) break;
    const DWORD next = current + static_cast<DWORD>(length);
    if (next < current) {  // wrapped around zero
      current = end + 1;
      break;
    }
    current = next;
  }
  textdesk::ReportPendingUnreadable();
  m_nEndAddress = current - 1;
  m_items.SetWindow(address, end);
  FillDisplayFromWindow(end);
  m_nStartAddress = static_cast<LONG>(address);
  ApplyLineNumbers();
  // The views' line records first: the buffer's lines were replaced.
  ResyncViewLines();
  for (SECEditView* view : textdesk::EditViewsOf(*this)) view->GoToLine(1, 0, FALSE);
  RefreshAllTags();
  ApplyProfileFont();
  UpdateFrameToolBars();
  return TRUE;
}

void CMixDocument::FillDisplayFromWindow(DWORD end) {
  const BOOL withCode = textdesk::GetDisplayMachineCode() != 0;
  CStringArray lines;
  std::vector<BOOL> modified;
  for (LONG n = 0;; ++n) {
    CDisassembleStringInfo* item = m_items.GetWindowItem(n);
    if (!item || item->m_address > end) break;
    lines.Add(item->GetDisplayText(withCode));
    modified.push_back(item->m_length != 0 && IsModifiedCode(item->m_address, item->m_length));
  }
  if (lines.GetSize() == 0) return;
  // The cleared buffer holds one empty line: the block replaces it.
  m_edit.SetReadOnly(FALSE);
  EditLine* first = m_edit.GetLine(1);
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
    CStringArray one;
    one.Add(lines[i]);
    m_edit.InsertLines(static_cast<int>(i) + 1, one,
                       modified[static_cast<std::size_t>(i)] ? m_nModifiedPair : m_nInstructionPair);
  }
  if (first && first->m_length <= m_edit.GetLineEndLength() && m_edit.GetLastLine(first) == first) {
    m_edit.Unlink(first);
    m_edit.FreeLine(first);
  }
  EditLine* head = m_edit.GetLine(1);
  m_edit.m_lineCount = head ? m_edit.RenumberLines(head) : 0;
  m_edit.SetReadOnly(TRUE);
  m_edit.SetModified(FALSE);
}

BOOL CMixDocument::ShowNeighbourBlock(BOOL previous, DWORD& caretAddress) {
  if (ShowsSource() || GetLineCount() == 0 || !textdesk::CanReadTargetNow() || m_nStartAddress == -1) return FALSE;
  const DWORD start = static_cast<DWORD>(m_nStartAddress);
  const DWORD half = m_nBlockSize / 2;
  DWORD newStart = 0;
  if (previous) {
    if (start == 0) return FALSE;
    newStart = start < half ? 0 : textdesk::AlignToInstruction(start - half, m_nIsaMode);
    caretAddress = start;
  } else {
    if (start + half >= textdesk::GetTargetMaxAddress()) return FALSE;
    newStart = textdesk::AlignToInstruction(start + half, m_nIsaMode);
    CDisassembleStringInfo* last = nullptr;
    for (LONG n = 0; CDisassembleStringInfo* item = m_items.GetWindowItem(n); ++n) last = item;
    caretAddress = last ? last->m_address : start;
  }
  DisassembleFrom(newStart);
  RefreshAllTags();
  return TRUE;
}

// --- mapping ---

LONG CMixDocument::AddressOfLine(LONG line) {
  if (line < 1 || line > GetLineCount()) return -1;
  if (IsAddressMode()) {
    CDisassembleStringInfo* item = m_items.GetWindowItem(line - 1);
    return item ? static_cast<LONG>(item->m_address) : -1;
  }
  CDisassembleStringInfo* item = m_index.IsDisassemblyLine(line - 1) ? m_index.GetItem(line - 1) : nullptr;
  return item ? static_cast<LONG>(item->m_address) : -1;
}

LONG CMixDocument::SourceLineOfViewLine(LONG line) {
  if (IsAddressMode()) return 0;
  return m_index.IsSourceLine(line - 1) ? m_index.GetSourceLine(line - 1) : 0;
}

LONG CMixDocument::ViewLineOfSourceLine(LONG line) {
  for (LONG i = 0; i < m_index.GetCount(); ++i)
    if (m_index.IsSourceLine(i) && m_index.GetSourceLine(i) == line) return i + 1;
  return 0;
}

BOOL CMixDocument::ContainsPosition(const CString& path, const CString& symbol, LONG frameAddress, LONG address) {
  if (IsMixedMode() && !path.IsEmpty()) return CSourceDocument::ContainsPosition(path, symbol, frameAddress, address);
  if (m_nStartAddress == -1) return FALSE;
  if (frameAddress != -1) return frameAddress == m_nStartAddress;
  DWORD where = static_cast<DWORD>(address);
  if (textdesk::IsDualIsaDevice()) where &= ~1u;
  const DWORD start = static_cast<DWORD>(m_nStartAddress);
  return where >= start && where - start < m_nBlockSize && m_items.FindByAddress(where) != nullptr;
}

void CMixDocument::FindLinesOfPosition(LONG line, LONG address, std::vector<LONG>& lines) {
  constexpr std::size_t kMaxLines = 10;
  lines.clear();
  DWORD where = static_cast<DWORD>(address);
  if (address != -1) where = textdesk::AlignToInstruction(where, m_nIsaMode);
  if (IsAddressMode()) {
    const DWORD start = static_cast<DWORD>(m_nStartAddress);
    if (m_nStartAddress != -1 && address != -1 && where >= start && where - start < m_nBlockSize) {
      for (LONG n = 0; lines.size() < kMaxLines; ++n) {
        CDisassembleStringInfo* item = m_items.GetWindowItem(n);
        if (!item) break;
        if (item->m_address == where) lines.push_back(n + 1);
      }
    }
  } else {
    for (LONG i = 0; i < m_index.GetCount() && lines.size() < kMaxLines; ++i) {
      if (m_index.IsSourceLine(i)) {
        if (line != -1 && m_index.GetSourceLine(i) == line) lines.push_back(i + 1);
        continue;
      }
      const CDisassembleStringInfo* item = m_index.GetItem(i);
      if (address == -1 || !item) continue;
      const bool match = item->m_length == 0
                             ? item->m_address == where
                             : where >= item->m_address && where < item->m_address + static_cast<DWORD>(item->m_length);
      if (match) lines.push_back(i + 1);
    }
  }
  lines.push_back(0);
}

int CMixDocument::GetFrameTagStyle(LONG line, LONG frameAddress, LONG pc) {
  const DWORD mask = textdesk::GetAddressMask();
  const DWORD frame = static_cast<DWORD>(frameAddress);
  int style = 0;
  CDisassembleStringInfo* item = ItemOfLine(line - 1);
  const bool labelLine = IsAddressMode() ? (!item || item->m_length == 0) : m_index.IsLabelLine(line - 1) != FALSE;
  if ((frame & mask) == (static_cast<DWORD>(pc) & mask) && labelLine) style = 1;
  if (IsAddressMode() || m_index.IsDisassemblyLine(line - 1)) {
    const DWORD aligned = textdesk::AlignToInstruction(frame, m_nIsaMode);
    if (aligned != (frame & mask) && aligned == textdesk::AlignToInstruction(static_cast<DWORD>(pc), m_nIsaMode))
      return 2;
  }
  return style;
}

void CMixDocument::GotoLine(LONG line, DWORD flags) {
  if (IsAddressMode()) return;
  GoToLineInView(ViewLineOfSourceLine(line), flags);
  GoToLineInView(ViewLineOfSourceLine(line), flags);
}

void CMixDocument::ShowPosition(LONG blockStart, LONG address, LONG flags, LONG isaMode) {
  const WORD before = m_nIsaMode;
  if (textdesk::IsDualIsaDevice()) {
    SetIsaMode(static_cast<int>(isaMode));
    SetTitle(nullptr);
  }
  if (IsEmptyDocument()) {
    const bool noStart = blockStart == -1;
    DisassembleFrom(static_cast<DWORD>(noStart ? address : blockStart));
    ActivateFrame();
    for (CMixChildWndMDI* frame : textdesk::MixFramesOf(*this))
      frame->ShowAddressInCombo(static_cast<DWORD>(m_nStartAddress));
    if (noStart) return;
  } else if (m_nIsaMode != before) {
    UpdateAllViews(nullptr);
  }
  GoToLineInView(ViewLineOfAddress(static_cast<DWORD>(address)), static_cast<DWORD>(flags));
  if (IsMixedMode()) RefreshExpandedViews();
}
