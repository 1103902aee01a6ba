// The mixed document's items, display index and disassembly of single
// instructions.
#include "textdesk/mixdoc.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "dbgcall.h"
#include "engine/editstyle.h"
#include "engine/secedit.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "textdesk/dbglink.h"
#include "textdesk/debugoption.h"
#include "textdesk/profile.h"
#include "win/syscolor.h"

using textdesk::Partners;
namespace call = textdesk::dbgcall;

namespace textdesk {

UnreadableRange& PendingUnreadable() {
  static UnreadableRange range;
  return range;
}

namespace {

std::vector<UnreadableRange>& ReportedUnreadable() {
  static std::vector<UnreadableRange> reported;
  return reported;
}

}  // namespace

void ReportPendingUnreadable() {
  UnreadableRange& r = PendingUnreadable();
  if (!r.pending) return;
  r.pending = false;
  for (const UnreadableRange& done : ReportedUnreadable())
    if (done.result == r.result && r.start >= done.start && r.start - done.start + r.length <= done.length) return;
  ReportedUnreadable().push_back(r);
  ReportDebuggerError(r.result, r.start, r.length);
}

void ClearPendingUnreadable() { PendingUnreadable() = UnreadableRange(); }

void ForgetReportedUnreadable() { ReportedUnreadable().clear(); }

}  // namespace textdesk

// --- one item ---

SHORT CDisassembleStringInfo::Disassemble(DWORD address, WORD isaMode) {
  IDispatch* memory = Partners().memoryCommand.Get();
  if (!memory) return 0;
  const BOOL dual = textdesk::IsDualIsaDevice();
  const WORD mode = textdesk::GetIsaModeAtAddress(address, isaMode);
  const SHORT fallback = dual ? (mode == 1 ? 2 : 4) : 1;
  std::fill(std::begin(m_code), std::end(m_code), BYTE{0});
  m_bRead = FALSE;
  CComVariant bytes;
  const HRESULT read = textdesk::ReadMemoryForDisassembly(address, bytes);
  std::vector<BYTE> data;
  if (SUCCEEDED(read) && (bytes.vt & VT_ARRAY)) {
    textdesk::ReportPendingUnreadable();
    textdesk::VariantToByteArray(bytes, data);
    SHORT length = 0;
    BSTR text = nullptr;
    const HRESULT hr = call::Call(memory, "DisassembleMemory",
                                  {call::Long(static_cast<LONG>(mode)), call::Long(static_cast<LONG>(address)), bytes,
                                   call::Ref(&length), call::Ref(&text)});
    const CString returned = CString(zo::AnsiFromBstr(text).c_str());
    SysFreeString(text);
    if (SUCCEEDED(hr)) {
      m_length = length;
      m_text = returned;
    } else {
      m_length = fallback;
      m_text = dual && !returned.IsEmpty() ? returned : CString("???\r\n");
    }
    // An item holds 8 bytes, whatever the memory command answered.
    const std::size_t count = std::min<std::size_t>(data.size(), sizeof m_code);
    std::copy_n(data.begin(), count, m_code);
    m_bRead = TRUE;
  } else {
    // Said as it is: no instruction is shown for memory nobody could read.
    m_length = fallback;
    m_text = textdesk::kUnreadableText;
    textdesk::UnreadableRange& r = textdesk::PendingUnreadable();
    const HRESULT code = FAILED(read) ? read : E_FAIL;
    if (r.pending && r.start + r.length == address && r.result == code) {
      r.length += static_cast<DWORD>(m_length);
    } else {
      textdesk::ReportPendingUnreadable();
      r = {code, address, static_cast<DWORD>(m_length), true};
    }
  }
  m_address = address;
  return m_length;
}

CString CDisassembleStringInfo::GetAddressText() const {
  CString text = textdesk::FormatTargetAddress(m_address);
  text.Replace("0x", "");
  return text + " ";
}

CString CDisassembleStringInfo::GetCodeText() const {
  std::string text = " ";
  const int width = textdesk::GetMaxInstructionLength();
  for (int i = 0; i < width; ++i) {
    char hex[4];
    if (m_bRead && i < m_length && i < static_cast<int>(sizeof m_code)) {
      std::snprintf(hex, sizeof hex, "%02x", m_code[i]);
      text += hex;
    } else {
      text += "  ";
    }
    text += ' ';
  }
  return CString(text.c_str());
}

CString CDisassembleStringInfo::GetDisplayText(BOOL withCode) const {
  CString text = GetAddressText();
  if (withCode && m_length != 0) text += GetCodeText();
  return text + m_text;
}

// --- the items ---

void CDisassembleStringInfoList::SetWindow(DWORD start, DWORD end) {
  m_windowStart = static_cast<LONG>(start);
  m_windowEnd = static_cast<LONG>(end);
  windowFirst_ = items_.end();
  m_windowCount = 0;
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if ((*it)->m_address < start) continue;
    if ((*it)->m_address > end) break;
    if (windowFirst_ == items_.end()) windowFirst_ = it;
    ++m_windowCount;
  }
}

CDisassembleStringInfo* CDisassembleStringInfoList::GetWindowItem(LONG n) {
  if (n < 0) return nullptr;
  auto it = windowFirst_;
  for (LONG i = 0; it != items_.end() && i < n; ++i) ++it;
  if (it == items_.end() || (*it)->m_address > static_cast<DWORD>(m_windowEnd)) return nullptr;
  return it->get();
}

CDisassembleStringInfo* CDisassembleStringInfoList::FindByAddress(DWORD address) {
  for (auto& item : items_)
    if (item->m_address == address) return item.get();
  return nullptr;
}

CDisassembleStringInfoList::Position CDisassembleStringInfoList::FindInsertPosition(DWORD address) {
  // Items are in address order: the first one above the address.
  return std::find_if(items_.begin(), items_.end(), [address](const auto& item) { return item->m_address > address; });
}

CDisassembleStringInfoList::Position CDisassembleStringInfoList::AddLabel(DWORD address, const CString& name,
                                                                          Position before) {
  auto item = std::make_unique<CDisassembleStringInfo>();
  item->m_address = address;
  item->m_text = name + ":\r\n";
  return items_.insert(before, std::move(item));
}

CDisassembleStringInfoList::Position CDisassembleStringInfoList::AddInstruction(DWORD address, SHORT& length,
                                                                                WORD isaMode, Position before) {
  auto item = std::make_unique<CDisassembleStringInfo>();
  length = item->Disassemble(address, isaMode);
  if (length == 0) return items_.end();
  return items_.insert(before, std::move(item));
}

void CDisassembleStringInfoList::RemoveAllItems() {
  items_.clear();
  windowFirst_ = items_.end();
  m_windowStart = m_windowEnd = -1;
  m_windowCount = 0;
}

// --- the display index ---

void CMixIndexList::Reset(LONG lineCount) {
  entries_.clear();
  entries_.reserve(static_cast<std::size_t>(std::max<LONG>(lineCount, 0)));
  for (LONG line = 1; line <= lineCount; ++line) {
    CMixIndex entry;
    entry.sourceLine = line;
    entries_.push_back(entry);
  }
}

void CMixIndexList::InsertDisassemblyLine(LONG after, CDisassembleStringInfo* item, LONG sourceLine, LONG statement) {
  CMixIndex entry;
  entry.kind = 1;
  entry.item = item;
  entry.sourceLine = sourceLine;
  entry.statement = statement;
  entry.expansion = 0;
  if (after < 0 || after >= GetCount())
    entries_.push_back(entry);
  else
    entries_.insert(entries_.begin() + after + 1, entry);
}

LONG CMixIndexList::FindLineOfAddress(DWORD address) const {
  for (LONG i = 0; i < GetCount(); ++i) {
    const CDisassembleStringInfo* item = entries_[i].item;
    if (entries_[i].kind == 1 && item && address >= item->m_address &&
        address < item->m_address + static_cast<DWORD>(item->m_length))
      return i;
  }
  return -1;
}

// --- the document: construction, colours, lines ---

IMPLEMENT_DYNCREATE(CMixDocument, CSourceDocument)

CMixDocument::CMixDocument() {
  m_nMixed = 1;
  m_nBlockSize = textdesk::GetDisassembleSize();
}

CMixDocument::~CMixDocument() = default;

BOOL CMixDocument::AreDebuggerCommandsDisabled() {
  if (IsAddressMode() || m_strFilePath.IsEmpty()) return FALSE;
  return CSourceDocument::AreDebuggerCommandsDisabled();
}

BOOL CMixDocument::OnNewDocument() {
  if (!CSourceDocument::OnNewDocument()) return FALSE;
  m_edit.SetReadOnly(TRUE);
  CreateLineColours();
  return TRUE;
}

BOOL CMixDocument::IsIsaModeSelectable() const { return textdesk::IsDualIsaDevice(); }

void CMixDocument::SetIsaMode(int mode) {
  if (mode < 0 || mode > 2) return;
  m_nIsaMode = static_cast<WORD>(mode);
  UpdateFrameToolBars();
}

void CMixDocument::CreateLineColours() {
  for (INT_PTR i = m_edit.Style().m_colorPairs.GetSize(); i-- > 0;) m_edit.DeleteColorPair(static_cast<int>(i));
  const COLORREF fore = GetSysColor(COLOR_WINDOWTEXT);
  const COLORREF back = GetSysColor(COLOR_WINDOW);
  m_nInstructionPair = m_edit.AddColorPair(fore, back);
  m_nModifiedPair = m_edit.AddColorPair(fore, back);
  ApplyLineColours();
}

void CMixDocument::ApplyLineColours() {
  auto apply = [&](int pair, int item) {
    if (pair < 0) return;
    COLORREF fore = 0, back = 0;
    GetColourPair(item, fore, back);
    m_edit.SetColorPair(pair, fore, back);
  };
  apply(m_nInstructionPair, 12);
  apply(m_nModifiedPair, 21);
}

int CMixDocument::GetItemColourPair(int item) const {
  if (item == 12) return m_nInstructionPair;
  if (item == 21) return m_nModifiedPair;
  return -1;
}

void CMixDocument::InsertDisplayLine(LONG beforeLine, const CString& text, BOOL modified) {
  m_edit.SetReadOnly(FALSE);
  CStringArray lines;
  lines.Add(text);
  m_edit.InsertLines(beforeLine, lines, modified ? m_nModifiedPair : m_nInstructionPair);
  m_edit.SetReadOnly(TRUE);
  m_edit.SetModified(FALSE);
}

LONG CMixDocument::DisassembleAt(LONG index, DWORD address, LONG sourceLine, LONG statement, SHORT& length) {
  length = 0;
  IDispatch* omf = Partners().omf.Get();
  if (!omf) return 0;
  const BOOL withCode = textdesk::GetDisplayMachineCode() != 0;
  auto position = m_items.FindInsertPosition(address);
  LONG added = 0;
  CComVariant names;
  std::vector<CString> list;
  if (call::Call(omf, "GetSymbolNamesAtAddress",
                 {call::Long(static_cast<LONG>(address)), call::Ref(static_cast<VARIANT*>(&names))}) == S_OK)
    textdesk::VariantToStringArray(names, list);
  if (list.size() > 9) list.resize(9);
  for (const CString& name : list) {
    auto label = m_items.AddLabel(address, name, position);
    ++added;
    if (index != -1) {
      m_index.InsertDisassemblyLine(index, label->get(), sourceLine, statement);
      InsertDisplayLine(index + 2, (*label)->GetDisplayText(withCode), FALSE);
      ++index;
    }
  }
  SHORT size = 0;
  auto instruction = m_items.AddInstruction(address, size, m_nIsaMode, position);
  if (size != 0 && instruction != m_items.End()) {
    ++added;
    if (index != -1) {
      m_index.InsertDisassemblyLine(index, instruction->get(), sourceLine, statement);
      InsertDisplayLine(index + 2, (*instruction)->GetDisplayText(withCode), IsModifiedCode(address, size));
    }
    length = size;
  }
  return added;
}

CDisassembleStringInfo* CMixDocument::ItemOfLine(LONG index) {
  if (IsAddressMode()) return m_items.GetWindowItem(index);
  return m_index.IsDisassemblyLine(index) ? m_index.GetItem(index) : nullptr;
}

BOOL CMixDocument::IsInstructionLine(LONG index) {
  if (IsAddressMode()) {
    CDisassembleStringInfo* item = m_items.GetWindowItem(index);
    return item && item->m_length != 0;
  }
  return m_index.IsDisassemblyLine(index) && !m_index.IsLabelLine(index);
}

LONG CMixDocument::NextInstructionLine(LONG line) {
  const LONG count = GetLineCount();
  for (LONG next = line + 1; next <= count; ++next)
    if (IsInstructionLine(next - 1)) return next;
  return line;
}

LONG CMixDocument::NextCodeLine(LONG line) {
  const LONG count = GetLineCount();
  for (LONG next = line + 1; next <= count; ++next)
    if (IsInstructionLine(next - 1) || IsExpandableLine(next)) return next;
  return line;
}

LONG CMixDocument::PreviousCodeLine(LONG line, BOOL& crossedSource) {
  crossedSource = FALSE;
  for (LONG previous = line - 1; previous >= 1; --previous) {
    if (IsInstructionLine(previous - 1)) return previous;
    if (IsExpandableLine(previous)) {
      crossedSource = TRUE;
      return previous;
    }
  }
  return line;
}

BOOL CMixDocument::IsExpandableLine(LONG viewLine) {
  const LONG index = viewLine - 1;
  if (IsAddressMode() || !m_index.IsSourceLine(index) || m_index.GetExpansion(index) != -1) return FALSE;
  auto source = GetSourceObject();
  if (!source) return FALSE;
  const LONG line = m_index.GetSourceLine(index);
  if (!textdesk::LineHasStatement(source.Get(), line)) return FALSE;
  LONG count = 0;
  return SUCCEEDED(call::Call(source.Get(), "GetStatementCount", {call::Long(line), call::Ref(&count)})) && count > 0;
}

LONG CMixDocument::GetLineCount() {
  EditLine* first = m_edit.GetLine(1);
  if (!first) return 0;
  return m_edit.RenumberLines(first);
}

LONG CMixDocument::LineOfAddress(DWORD address) {
  const LONG count = GetLineCount();
  for (LONG index = 0; index < count; ++index) {
    if (!IsInstructionLine(index)) continue;
    CDisassembleStringInfo* item = ItemOfLine(index);
    if (item && address >= item->m_address && address < item->m_address + static_cast<DWORD>(item->m_length))
      return index + 1;
  }
  return 0;
}

LONG CMixDocument::ViewLineOfAddress(DWORD address) {
  if (IsMixedMode()) return m_index.FindLineOfAddress(address) + 1;
  const DWORD mask = textdesk::IsDualIsaDevice() ? ~1u : ~0u;
  for (LONG n = 0;; ++n) {
    CDisassembleStringInfo* item = m_items.GetWindowItem(n);
    if (!item) return 0;
    if ((item->m_address & mask) == (address & mask)) return n + 1;
  }
}
