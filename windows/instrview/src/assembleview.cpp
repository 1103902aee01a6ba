// The assemble window's list, its edit box and the editing rules.
#include "assembleview.h"

#include <algorithm>

#include "addin/addin.h"
#include "addin/dbgdialogs.h"
#include "addin/startaddress.h"
#include "context.h"
#include "dbgwin/debugobject.h"
#include "dbgwin/fontcolor.h"
#include "mfc/app.h"
#include "oleaut/bstr.h"
#include "texts.h"
#include "ui/inspect.h"
#include "ui/messages.h"
#include "win/registry.h"

using namespace instrview;

BEGIN_MESSAGE_MAP(CAssembleEditBox, CEdit)
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_GETDLGCODE()
ON_WM_KILLFOCUS()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

UINT CAssembleEditBox::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

void CAssembleEditBox::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_bFresh || CWnd::GetFocus() != this) {
    m_bFresh = FALSE;
    if (CWnd::GetFocus() != this) SetFocus();
    SetSel(0, -1);
    return;
  }
  CEdit::OnLButtonDown(nFlags, point);
}

void CAssembleEditBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  m_bFresh = FALSE;
  if (m_pView && nChar == VK_RETURN) {
    m_pView->OnEditReturn(::GetKeyState(VK_SHIFT) < 0);
    return;
  }
  if (m_pView && nChar == VK_ESCAPE) {
    m_pView->EscapeEdit();
    return;
  }
  CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CAssembleEditBox::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == '\r' || nChar == 27) return;
  CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CAssembleEditBox::OnKillFocus(CWnd* pNewWnd) {
  CEdit::OnKillFocus(pNewWnd);
  if (m_pView) m_pView->OnEditFocusLost();
}

namespace instrview {

namespace {

// Trailing untyped rows go, then an untyped current row other than the first.
CAssembleUndo Snapshot(const CAssembleDoc& doc, int scroll) {
  CAssembleUndo u;
  static_cast<AssembleList&>(u) = doc;
  u.scrollPosition = scroll;
  while (!u.rows.empty() && u.rows.back().text.empty()) u.rows.pop_back();
  const int last = static_cast<int>(u.rows.size()) - 1;
  if (u.currentRow > last) u.currentRow = last;
  if (u.currentRow > 0 && u.rows[static_cast<std::size_t>(u.currentRow)].text.empty()) {
    u.rows.erase(u.rows.begin() + u.currentRow);
    --u.currentRow;
  }
  return u;
}

}  // namespace

void CAssembleUndoList::Record(CAssembleUndo record, bool listEmpty) {
  if (!listEmpty && position_ >= 0 && records_[static_cast<std::size_t>(position_)]->SameList(record)) return;
  records_.resize(static_cast<std::size_t>(position_ + 1));
  records_.push_back(std::make_unique<CAssembleUndo>(std::move(record)));
  position_ = static_cast<int>(records_.size()) - 1;
}

const CAssembleUndo* CAssembleUndoList::Undo() {
  if (!CanUndo()) return nullptr;
  return records_[static_cast<std::size_t>(--position_)].get();
}

const CAssembleUndo* CAssembleUndoList::Redo() {
  if (!CanRedo()) return nullptr;
  return records_[static_cast<std::size_t>(++position_)].get();
}

}  // namespace instrview

// --- construction and settings ---

namespace {

constexpr const char* kWindowClass = "AssembleWindow";
constexpr const char* kKey = "Software\\Vantori\\Dararezidiziz\\Zelt\\InstrView";

bool RegisterWindowClass() {
  static const bool done = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.lpszClassName = kWindowClass;
    wc.style = CS_DBLCLKS;
    return AfxRegisterClass(&wc) != FALSE;
  }();
  return done;
}

DWORD ReadDword(HKEY root, const char* sub, const char* name, DWORD fallback, bool writeMissing) {
  HKEY key = nullptr;
  DWORD value = fallback;
  if (RegCreateKeyExA(root, sub, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return fallback;
  DWORD type = 0, size = sizeof value;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD) {
    value = fallback;
    if (writeMissing) RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }
  RegCloseKey(key);
  return value;
}

}  // namespace

CAssembleView::CAssembleView() { m_edit.m_pView = this; }

CAssembleView::~CAssembleView() {
  if (m_hWnd) DestroyWindow();
  delete m_pDropTarget;
}

BOOL CAssembleView::CreateView(CWnd* pParent, UINT nID) {
  RegisterWindowClass();
  LoadSettings();
  if (!CWnd::Create(kWindowClass, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, CRect(0, 0, 100, 100), pParent,
                    nID))
    return FALSE;
  m_pDropTarget = new CDebuggrDropTarget;
  m_pDropTarget->m_dwUserValue = static_cast<DWORD>(Addin().cookie);
  m_pDropTarget->m_pfnDragOver = [this](IDispatch* item, HWND) {
    return CanDropItem(item) ? static_cast<int>(DROPEFFECT_COPY) : static_cast<int>(DROPEFFECT_NONE);
  };
  m_pDropTarget->m_pfnDrop = [this](IDispatch* item, HWND) { return DropItem(item) ? 1 : 0; };
  m_pDropTarget->Register(this);
  ApplyFontAndColours();
  m_edit.Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, CRect(0, 0, 40 * m_charWidth, m_lineHeight), this,
                CAssembleEditBox::kControlId);
  m_edit.EnableWindow(FALSE);
  m_edit.SetFont(&m_font, FALSE);
  RecordUndoStep();
  RecalcLayout();
  return TRUE;
}

void CAssembleView::LoadSettings() {
  m_doc.showMachineCode = static_cast<int>(ReadDword(HKEY_CURRENT_USER, kKey, "DisplayMachineCode", 0, true));
  const std::string historyKey = std::string(kKey) + "\\History";
  m_maxHistory = static_cast<int>(ReadDword(HKEY_CURRENT_USER, historyKey.c_str(), "MaxHistory", 20, false));
  HKEY key = nullptr;
  std::vector<std::string> values;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, historyKey.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    for (int i = 0;; ++i) {
      char name[32], text[512] = {};
      std::snprintf(name, sizeof name, "History%d", i);
      DWORD type = 0, size = sizeof text - 1;
      if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
          type != REG_SZ || !text[0])
        break;
      values.push_back(text);
    }
    RegCloseKey(key);
  }
  m_history = TrimHistory(values, m_maxHistory);
}

void CAssembleView::StoreSettings() {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
      ERROR_SUCCESS) {
    const DWORD show = static_cast<DWORD>(m_doc.showMachineCode);
    RegSetValueExA(key, "DisplayMachineCode", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&show), sizeof show);
    RegCloseKey(key);
  }
  const std::string historyKey = std::string(kKey) + "\\History";
  if (RegCreateKeyExA(HKEY_CURRENT_USER, historyKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  for (std::size_t i = 0; i < m_history.size() && !m_history[i].empty(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "History%zu", i);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(m_history[i].c_str()),
                   static_cast<DWORD>(m_history[i].size() + 1));
  }
  RegCloseKey(key);
}

void CAssembleView::OnDestroy() {
  StoreSettings();
  if (m_pDropTarget) m_pDropTarget->Revoke();
  CWnd::OnDestroy();
}

void CAssembleView::ApplyFontAndColours() {
  dbgwin::LoadWindowFont(Addin().fontColor, m_font);
  dbgwin::ItemColours(Addin().fontColor, 0, m_colours[0], m_colours[1]);
  dbgwin::ItemColours(Addin().fontColor, 1, m_colours[2], m_colours[3]);
  dbgwin::FontMetrics(this, &m_font, m_charWidth, m_lineHeight);
  if (m_edit.m_hWnd) m_edit.SetFont(&m_font, FALSE);
  Refresh();
}

// --- state tests ---

bool CAssembleView::Blocked() const { return Addin().blocked; }

bool CAssembleView::Editing() const { return m_edit.m_hWnd && m_edit.IsWindowEnabled() && m_edit.IsWindowVisible(); }

std::string CAssembleView::EditText() const {
  if (!m_edit.m_hWnd) return std::string();
  CString text;
  m_edit.GetWindowText(text);
  return static_cast<LPCSTR>(text);
}

void CAssembleView::SetEditText(const std::string& text) {
  if (m_edit.m_hWnd) m_edit.SetWindowText(text.c_str());
}

// --- lists ---

std::uint32_t CAssembleView::AlignToInstruction(std::uint32_t address, int isaMode) {
  if (TwoInstructionSets()) return isaMode == 1 ? address & ~1u : address & ~3u;
  std::uint32_t at = 0, end = 0;
  if (!IsCodeAddress(address) || !LineRangeAt(address, at, end)) return address;
  pilothub::IMemoryCommand* memory = Addin().memory;
  LONG maxAddress = -1;
  if (auto manager = Manager()) manager->GetMaxAddress(&maxAddress);
  const auto highest = static_cast<std::uint32_t>(maxAddress);
  // From the line's first instruction, step while the address lies at or
  // beyond the end of the instruction.
  while (at < end) {
    int length = 1;
    const int readable =
        static_cast<int>(std::min<std::uint64_t>(MaxInstructionLength(), std::uint64_t(highest) - at + 1));
    std::vector<std::uint8_t> bytes;
    if (at <= highest && memory && SUCCEEDED(ReadMemoryDisasm(at, readable, bytes))) {
      VARIANT data = ByteArray(bytes);
      SHORT n = 0;
      if (SUCCEEDED(memory->GetInstructionLength(static_cast<LONG>(at), data, &n))) length = n;
      VariantClear(&data);
    }
    if (length <= 0 || at + static_cast<std::uint32_t>(length) >= end) break;
    if (address < at + static_cast<std::uint32_t>(length)) break;
    at += static_cast<std::uint32_t>(length);
  }
  return at;
}

int CAssembleView::GetIsaModeAtAddress(std::uint32_t address, int mode) {
  if (!TwoInstructionSets()) return 0;
  if (mode == 0 || mode == 1) return mode;
  return IsCode16Address(address) ? 1 : 0;
}

std::uint32_t CAssembleView::EvaluateAddressExpression(const std::string& text, bool align) {
  if (IsTargetBusy() || text.empty()) return kNoAddress;
  DWORD value = 0;
  bool have = false;
  if (IDispatch* evaluator = zaddin::FetchEvaluator()) {
    have = zaddin::EvaluateStartAddress(evaluator, CString(text.c_str()), value) != FALSE;
    evaluator->Release();
  } else {
    std::uint32_t n = 0;
    have = ReadCNumber(text, false, n);
    value = n;
  }
  if (!have) return kNoAddress;
  return align ? AlignToInstruction(value, GetIsaModeAtAddress(value, 2)) : value;
}

void CAssembleView::StartListAt(std::uint32_t address) {
  if (TwoInstructionSets()) {
    m_isaMode = (address & 1u) ? 1 : 0;
    address = AlignToInstruction(address, m_isaMode);
  }
  m_displayAddress = address;
  if (m_doc.Count() > 0) ClearList();
  PushHistory(m_history, FormatAddress(address), m_maxHistory);
  m_doc.startAddress = address;
  m_doc.Reset(address);
  BeginEdit(1);
}

void CAssembleView::StartListFromDrop(std::uint32_t address) {
  if (TwoInstructionSets()) {
    m_isaMode = (address & 1u) ? 1 : 0;
    address = AlignToInstruction(address, m_isaMode);
  }
  if (Editing()) EndEdit();
  m_doc.startAddress = address;
  m_doc.Reset(address);
  BeginEdit(1);
}

void CAssembleView::ClearList() {
  if (Editing()) EndEdit();
  m_doc.Clear();
  Invalidate();
  RecordUndoStep();
}

void CAssembleView::Refresh() {
  if (Editing()) PlaceEdit();
  RecalcLayout();
  if (m_hWnd) Invalidate();
}

// --- assembly ---

int CAssembleView::AssembleCurrentRow(const std::string& text, int commitKey) {
  const int row = m_doc.currentRow;
  AssembleRow& r = m_doc.rows[static_cast<std::size_t>(row)];
  pilothub::IMemoryCommand* memory = Addin().memory;
  if (!memory) return -1;
  VARIANT code = ByteArray(ParseCode(r.code));
  CComBSTR line(text.c_str());
  const HRESULT hr = memory->AssembleLine(m_isaMode, line, static_cast<LONG>(r.address), 0, &code);
  if (FAILED(hr)) {
    VariantClear(&code);
    m_doc.errorShown = 1;
    ReportDebuggerError(hr, r.address, 1);
    m_doc.errorShown = 0;
    return -1;
  }
  const std::vector<std::uint8_t> bytes = ArrayBytes(code);
  VariantClear(&code);
  r.text = NormaliseText(text);
  r.code = FormatCode(bytes);
  m_doc.Widen(r);
  const int length = static_cast<int>(bytes.size());
  if (commitKey == 1) {
    const bool last = row == m_doc.Count() - 1;
    if (!m_doc.autoAppend && last) m_doc.autoAppend = 1;
    m_doc.AdvanceAfterAssemble(row, length, m_doc.autoAppend && last);
  } else {
    m_doc.AdvanceAfterAssemble(row, length, false);
  }
  return length;
}

int CAssembleView::ReassembleFrom(int first) {
  pilothub::IMemoryCommand* memory = Addin().memory;
  for (int i = first; i < m_doc.Count(); ++i) {
    AssembleRow& r = m_doc.rows[static_cast<std::size_t>(i)];
    if (r.text.empty()) continue;
    if (i == m_doc.Count() - 1 && r.text == "???") continue;
    VARIANT code = ByteArray(ParseCode(r.code));
    CComBSTR line(r.text.c_str());
    const HRESULT hr = memory ? memory->AssembleLine(m_isaMode, line, static_cast<LONG>(r.address), 0, &code) : E_FAIL;
    if (FAILED(hr)) {
      VariantClear(&code);
      ReportDebuggerError(hr, r.address, 1);
      m_doc.topRow = i;
      m_doc.currentRow = i;
      return 0;
    }
    r.code = FormatCode(ArrayBytes(code));
    VariantClear(&code);
    m_doc.Widen(r);
    m_doc.AdvanceAfterAssemble(i, CodeLength(r.code), false);
  }
  EndEdit();
  Invalidate();
  return 1;
}

void CAssembleView::DisassembleIntoRow(int row) {
  AssembleRow& r = m_doc.rows[static_cast<std::size_t>(row)];
  std::vector<std::uint8_t> bytes;
  HRESULT hr = ReadMemoryDisasm(r.address, MaxInstructionLength(), bytes);
  SHORT length = 0;
  BSTR text = nullptr;
  if (SUCCEEDED(hr)) {
    VARIANT data = ByteArray(bytes);
    hr = Addin().memory
             ? Addin().memory->DisassembleMemory(m_isaMode, static_cast<LONG>(r.address), data, &length, &text)
             : E_FAIL;
    VariantClear(&data);
  }
  if (FAILED(hr) || length <= 0) {
    SysFreeString(text);
    m_doc.errorShown = 1;
    ReportDebuggerError(FAILED(hr) ? hr : E_FAIL, r.address, 1);
    m_doc.errorShown = 0;
    r.text = "???";
    r.code.clear();
    return;
  }
  std::string line = zo::AnsiFromBstr(text);
  SysFreeString(text);
  if (line.size() > 255) line.resize(255);
  r.text = NormaliseText(line);
  bytes.resize(std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(length)));
  r.code = FormatCode(bytes);
  m_doc.Widen(r);
}

// --- editing ---

void CAssembleView::PlaceEdit() {
  if (!m_edit.m_hWnd || m_doc.currentRow < 0) return;
  const int rows = std::max(1, RowsPerPage());
  if (m_doc.currentRow < m_doc.topRow) m_doc.topRow = m_doc.currentRow;
  if (m_doc.currentRow >= m_doc.topRow + rows) m_doc.topRow = m_doc.currentRow - rows + 1;
  // The bars follow the rows the edit has added and the row it shows.
  RecalcLayout();
  const int y = (m_doc.currentRow - m_doc.topRow) * m_lineHeight;
  m_edit.MoveWindow((AddressWidth() - m_hScroll) * m_charWidth, y, 40 * m_charWidth, m_lineHeight, TRUE);
}

void CAssembleView::BeginEdit(int autoAppend) {
  if (m_doc.currentRow < 0 || m_doc.currentRow >= m_doc.Count()) return;
  m_doc.autoAppend = autoAppend;
  m_commandMask = 0;
  AssembleRow& r = m_doc.rows[static_cast<std::size_t>(m_doc.currentRow)];
  if (r.text.empty()) DisassembleIntoRow(m_doc.currentRow);
  if (!m_edit.m_hWnd) return;
  m_edit.EnableWindow(TRUE);
  m_edit.m_bCommitOnKillFocus = TRUE;
  PlaceEdit();
  m_edit.SetWindowText(r.text.c_str());
  m_edit.ShowWindow(SW_SHOW);
  m_edit.SetFocus();
  m_edit.SetSel(0, -1);
  m_edit.m_bFresh = TRUE;
  m_edit.SetReadOnly(!ReadFromTarget());
  Invalidate();
}

void CAssembleView::EndEdit() {
  m_commandMask = 0xFFFF;
  if (m_edit.m_hWnd) {
    m_edit.m_bCommitOnKillFocus = FALSE;
    m_edit.ShowWindow(SW_HIDE);
    m_edit.EnableWindow(FALSE);
  }
}

void CAssembleView::InsertNops(int after, std::uint32_t address, int count) {
  for (int k = 0; k < count; ++k) {
    AssembleRow nop{address + static_cast<std::uint32_t>(k), "NOP", "00"};
    m_doc.Widen(nop);
    m_doc.rows.insert(m_doc.rows.begin() + after + 1 + k, nop);
  }
}

int CAssembleView::CommitEdit(int commitKey) {
  const std::string text = EditText();
  if (text.empty() || m_doc.currentRow < 0) {
    m_insertedRow = 0;
    return 0;
  }
  const int row = m_doc.currentRow;
  const AssembleRow before = m_doc.rows[static_cast<std::size_t>(row)];
  const int oldLength = CodeLength(before.code);
  const std::uint32_t oldNext =
      row + 1 < m_doc.Count() ? m_doc.rows[static_cast<std::size_t>(row) + 1].address : before.address + oldLength;
  const int newLength = AssembleCurrentRow(text, commitKey);
  if (newLength < 0) {
    m_doc.rows[static_cast<std::size_t>(row)] = before;
    RecordUndoStep();
    m_edit.SetSel(0, -1);
    m_edit.SetFocus();
    m_edit.m_bCommitOnKillFocus = FALSE;
    return 0;
  }
  const bool keepPlaces = CheckMachineCodeLength() && !m_insertedRow && newLength != oldLength;
  if (!keepPlaces) {
    if (commitKey == 1 && m_doc.autoAppend && row + 1 < m_doc.Count()) {
      m_doc.currentRow = row + 1;
      RecordUndoStep();
      BeginEdit(m_doc.autoAppend);
      return 0;
    }
    const bool wasInserted = m_insertedRow != 0;
    if ((newLength == oldLength && !wasInserted) || ReassembleFrom(row)) {
      EndEdit();
      Invalidate();
      m_insertedRow = 0;
      RecordUndoStep();
      return 1;
    }
    m_insertedRow = 0;
    RecordUndoStep();
    BeginEdit(m_doc.autoAppend);
    return 0;
  }
  // The following instructions keep their addresses: the freed bytes become
  // NOPs, or the rows the new code covers go and the rest is NOPs.
  const std::uint32_t address = before.address;
  // Assembling moved the next row (or appended one): put it back.
  if (row + 1 < m_doc.Count()) m_doc.rows[static_cast<std::size_t>(row) + 1].address = oldNext;
  int after = row;  // the last NOP row
  int result = 1;
  if (newLength < oldLength) {
    const int nops = oldLength - newLength;
    InsertNops(row, address + static_cast<std::uint32_t>(newLength), nops);
    after = row + nops;
    if (after + 1 < m_doc.Count()) ReassembleFrom(after + 1);
    m_commandMask = 0;
    RecordUndoStep();
  } else {
    const int need = newLength - oldLength;
    int taken = 0, removed = 0;
    for (int i = row + 1; i < m_doc.Count() && taken < need; ++i) {
      const AssembleRow& next = m_doc.rows[static_cast<std::size_t>(i)];
      if (next.text.empty()) break;
      taken += CodeLength(next.code);
      ++removed;
    }
    m_doc.rows.erase(m_doc.rows.begin() + row + 1, m_doc.rows.begin() + row + 1 + removed);
    // Code longer than the rows it covers leaves no room for NOPs.
    const int nops = std::max(0, oldLength + taken - newLength);
    InsertNops(row, address + static_cast<std::uint32_t>(newLength), nops);
    after = row + nops;
    if (after + 1 < m_doc.Count()) {
      AssembleRow& next = m_doc.rows[static_cast<std::size_t>(after) + 1];
      if (next.text.empty())
        next.address = address + static_cast<std::uint32_t>(std::max(newLength, oldLength + taken));
    }
    if (!m_doc.autoAppend && after + 1 < m_doc.Count()) {
      ReassembleFrom(after + 1);
      EndEdit();
      RecordUndoStep();
      m_insertedRow = 0;
      return 1;
    }
    RecordUndoStep();
  }
  if (m_doc.autoAppend && after + 1 == m_doc.Count() - 1) {
    m_doc.currentRow = after + 1;
    BeginEdit(m_doc.autoAppend);
    result = 0;
  } else {
    EndEdit();
    Invalidate();
  }
  m_insertedRow = 0;
  return result;
}

void CAssembleView::OnEditReturn(bool shift) {
  if (shift) m_doc.autoAppend = 0;
  if (CommitEdit(shift ? 0 : 1) == 1) SetFocus();
}

void CAssembleView::EscapeEdit() {
  if (m_doc.currentRow < 0) return;
  AssembleRow& r = m_doc.rows[static_cast<std::size_t>(m_doc.currentRow)];
  if (EditText() != r.text) {
    if (r.text.empty()) DisassembleIntoRow(m_doc.currentRow);
    SetEditText(r.text);
    m_edit.SetSel(0, -1);
    return;
  }
  if (m_insertedRow) {
    m_doc.rows.erase(m_doc.rows.begin() + m_doc.currentRow);
    if (m_doc.currentRow >= m_doc.Count()) m_doc.currentRow = m_doc.Count() - 1;
    if (m_doc.currentRow >= 0) SetEditText(m_doc.rows[static_cast<std::size_t>(m_doc.currentRow)].text);
  }
  EndEdit();
  m_insertedRow = 0;
  RecalcLayout();
  Invalidate();
}

void CAssembleView::OnEditFocusLost() {
  if (!m_edit.m_hWnd || !m_edit.IsWindowEnabled()) return;
  if (m_doc.errorShown) {
    m_edit.SetFocus();
    m_edit.SetSel(0, -1);
    return;
  }
  if (m_edit.m_bCommitOnKillFocus)
    CommitEdit(0);
  else
    m_edit.m_bCommitOnKillFocus = TRUE;
}

void CAssembleView::EditRow() {
  if (m_doc.currentRow < 0) return;
  BeginEdit(0);
}

void CAssembleView::InsertRow() {
  if (m_doc.currentRow < 0) return;
  const std::uint32_t address = m_doc.rows[static_cast<std::size_t>(m_doc.currentRow)].address;
  m_doc.rows.insert(m_doc.rows.begin() + m_doc.currentRow, AssembleRow{address, std::string(), std::string()});
  m_insertedRow = 1;
  BeginEdit(0);
}

void CAssembleView::DeleteRow() {
  const int row = m_doc.currentRow;
  if (row < 0) return;
  m_commandMask = 0;
  if (Editing()) EndEdit();
  bool reassembled = true;
  if (m_doc.Count() == 1) {
    const std::uint32_t start = m_doc.startAddress;
    m_doc.Clear();
    m_doc.startAddress = start;
  } else {
    const std::uint32_t address = m_doc.rows[static_cast<std::size_t>(row)].address;
    m_doc.rows.erase(m_doc.rows.begin() + row);
    if (row < m_doc.Count()) {
      m_doc.rows[static_cast<std::size_t>(row)].address = address;
      reassembled = ReassembleFrom(row) != 0;
    } else {
      m_doc.currentRow = row - 1;
    }
  }
  m_commandMask = 0xFFFF;
  Invalidate();
  RecordUndoStep();
  // A following row that no longer assembles at its new address is current
  // now: it is opened for editing.
  if (!reassembled) BeginEdit(m_doc.autoAppend);
}

HRESULT CAssembleView::WriteAll() {
  m_commandMask = 0;
  const HRESULT hr = m_doc.Write();
  m_commandMask = 0xFFFF;
  Invalidate();
  return hr;
}

// --- undo ---

void CAssembleView::RecordUndoStep() { m_undo.Record(Snapshot(m_doc, m_scrollPosition), m_undo.Size() == 0); }

// The undo list decides, not the rows: a cleared list is undone too.
bool CAssembleView::CanUndo() const { return (m_commandMask & 0x200) && !IsTargetBusy() && m_undo.CanUndo(); }

bool CAssembleView::CanRedo() const { return (m_commandMask & 0x200) && !IsTargetBusy() && m_undo.CanRedo(); }

namespace {
void Restore(CAssembleDoc& doc, int& scroll, const CAssembleUndo& u) {
  scroll = u.scrollPosition;
  static_cast<AssembleList&>(doc) = u;
}
}  // namespace

void CAssembleView::Undo() {
  if (const CAssembleUndo* u = m_undo.Undo()) Restore(m_doc, m_scrollPosition, *u);
  Refresh();
}

void CAssembleView::Redo() {
  if (const CAssembleUndo* u = m_undo.Redo()) Restore(m_doc, m_scrollPosition, *u);
  Refresh();
}

// --- drawing and layout ---

int CAssembleView::AddressWidth() const { return static_cast<int>(CAssembleDoc::AddressCell(kNoAddress).size()); }

std::string CAssembleView::RowText(int row) const {
  const AssembleRow& r = m_doc.rows[static_cast<std::size_t>(row)];
  std::string line = CAssembleDoc::AddressCell(r.address) + TextCell(r.text);
  std::string code = m_doc.showMachineCode ? r.code : std::string();
  if (code.size() < 30) code.append(30 - code.size(), ' ');
  return line + code;
}

bool CAssembleView::IsRowUnwritten(int row) {
  if (Blocked() || row < 0 || row >= m_doc.Count()) return false;
  const AssembleRow& r = m_doc.rows[static_cast<std::size_t>(row)];
  if (r.code.empty()) return false;
  const std::vector<std::uint8_t> code = ParseCode(r.code);
  std::vector<std::uint8_t> memory;
  const HRESULT hr = ReadMemoryDisasm(r.address, static_cast<int>(code.size()), memory);
  if (FAILED(hr)) {
    if (TargetStopped()) ReportDebuggerError(hr, r.address, static_cast<std::uint32_t>(code.size()));
    return false;
  }
  memory.resize(code.size());
  return memory != code;
}

int CAssembleView::RowsPerPage() const {
  if (!m_hWnd) return 1;
  CRect rc;
  GetClientRect(&rc);
  return std::max(1, rc.Height() / std::max(1, m_lineHeight));
}

int CAssembleView::ColumnsPerPage() const {
  if (!m_hWnd) return 1;
  CRect rc;
  GetClientRect(&rc);
  return std::max(1, rc.Width() / std::max(1, m_charWidth) - 1);
}

// Horizontal range in characters, the widest row against the client width
// less one character; vertical range in pixels, the rows and a border, and
// a page more while the rows do not fit or the first row is not on top.
void CAssembleView::RecalcLayout() {
  if (!m_hWnd) return;
  const int rows = m_doc.Count();
  CRect rc;
  GetClientRect(&rc);
  const int columns = ColumnsPerPage();
  const int widest = rows > 0 ? AddressWidth() + m_doc.maxTextLength : 0;
  if (widest <= columns) m_hScroll = 0;
  m_hScroll = std::min(m_hScroll, std::max(0, widest - columns + 1));
  SCROLLINFO h{};
  h.cbSize = sizeof h;
  h.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  h.nMax = widest;
  h.nPage = static_cast<UINT>(columns);
  h.nPos = m_hScroll;
  SetScrollInfo(SB_HORZ, &h, TRUE);
  const int border = ::GetSystemMetrics(SM_CYBORDER);
  const int content = m_lineHeight * rows + border;
  const bool fits = content <= rc.Height() && m_doc.topRow <= 0;
  SCROLLINFO v{};
  v.cbSize = sizeof v;
  v.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  v.nMax = rows > 0 ? content + (fits ? 0 : rc.Height()) : 0;
  v.nPage = static_cast<UINT>(rc.Height());
  if (fits || rows == 0)
    v.nPos = 0;
  else
    v.nPos = m_doc.topRow * m_lineHeight + (m_doc.topRow == rows - 1 ? border : 0);
  SetScrollInfo(SB_VERT, &v, TRUE);
  m_scrollPosition = v.nPos;
}

void CAssembleView::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, m_colours[1]);
  CFont* old = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
  const bool fromTarget = ReadFromTarget();
  for (int row = std::max(0, m_doc.topRow), y = 0; row < m_doc.Count() && y < rc.bottom; ++row, y += m_lineHeight) {
    const bool unwritten = IsRowUnwritten(row);
    COLORREF fore = unwritten ? m_colours[2] : m_colours[0];
    COLORREF back = unwritten ? m_colours[3] : m_colours[1];
    if (!fromTarget) back = RGB(192, 192, 192);
    const bool current = row == m_doc.currentRow && !Editing();
    if (current) std::swap(fore, back);
    dc.SetTextColor(fore);
    dc.SetBkColor(back);
    dc.FillSolidRect(0, y, rc.right, m_lineHeight, back);
    std::string text = RowText(row);
    // The edit box covers the text cell of the row being typed.
    if (row == m_doc.currentRow && Editing()) text.replace(static_cast<std::size_t>(AddressWidth()), 41, 41, ' ');
    dc.TextOut(-m_hScroll * m_charWidth, y, text.c_str(), static_cast<int>(text.size()));
  }
  if (old) dc.SelectObject(old);
}

// Sizes come in bursts while a bar is dragged: the layout follows the last.
void CAssembleView::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  ++m_pendingSizes;
  PostMessage(0x1C02);
}

LRESULT CAssembleView::OnSizeDone(WPARAM, LPARAM) {
  if (m_pendingSizes > 0 && --m_pendingSizes == 0) RecalcLayout();
  return 0;
}

BOOL CAssembleView::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
  if (!pNMHDR || pNMHDR->hwndFrom != m_hWnd) return FALSE;
  if (pResult) *pResult = 0;
  return TRUE;
}

void CAssembleView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  const int page = ColumnsPerPage();
  const int widest = m_doc.Count() > 0 ? AddressWidth() + m_doc.maxTextLength : 0;
  const int limit = std::max(0, widest - page + 1);
  int pos = m_hScroll;
  switch (nSBCode) {
    case SB_LINELEFT:
      --pos;
      break;
    case SB_LINERIGHT:
      ++pos;
      break;
    case SB_PAGELEFT:
      pos -= page;
      break;
    case SB_PAGERIGHT:
      pos += page;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      pos = static_cast<int>(nPos);
      break;
    default:
      return;
  }
  m_hScroll = std::clamp(pos, 0, limit);
  SetScrollPos(SB_HORZ, m_hScroll, TRUE);
  if (Editing()) PlaceEdit();
  Invalidate();
}

void CAssembleView::SelectRow(int row) {
  if (m_doc.Count() == 0) return;
  row = std::clamp(row, 0, m_doc.Count() - 1);
  m_doc.currentRow = row;
  const int rows = RowsPerPage();
  if (row < m_doc.topRow) m_doc.topRow = row;
  if (row >= m_doc.topRow + rows) m_doc.topRow = row - rows + 1;
  RecalcLayout();
  Invalidate();
}

void CAssembleView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_doc.Count() == 0) return CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
  const int page = RowsPerPage();
  switch (nChar) {
    case VK_BACK:
    case VK_LEFT:
    case VK_UP:
      if (m_doc.currentRow > 0) SelectRow(m_doc.currentRow - 1);
      break;
    case VK_RIGHT:
    case VK_DOWN:
      SelectRow(m_doc.currentRow + 1);
      break;
    case VK_PRIOR:
      m_doc.topRow = std::max(0, m_doc.topRow - page);
      SelectRow(std::max(0, m_doc.currentRow - page));
      break;
    case VK_NEXT:
      m_doc.topRow = std::min(m_doc.Count() - 1, m_doc.topRow + page);
      SelectRow(std::min(m_doc.Count() - 1, m_doc.currentRow + page));
      break;
    default:
      CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
  }
}

void CAssembleView::OnLButtonDown(UINT, CPoint point) {
  if (Editing() && CommitEdit(0) == 0) return;
  const int row = m_doc.topRow + point.y / std::max(1, m_lineHeight);
  if (row < 0 || row >= m_doc.Count()) return;
  SelectRow(row);
  auto item = dbgwin::AddressDebugItem(m_doc.rows[static_cast<std::size_t>(row)].address, Addin().cookie,
                                       static_cast<SHORT>(m_isaMode));
  dbgwin::DragItem(item.Get());
}

void CAssembleView::OnLButtonDblClk(UINT, CPoint point) {
  const int row = m_doc.topRow + point.y / std::max(1, m_lineHeight);
  if (row < 0 || row >= m_doc.Count()) return;
  SelectRow(row);
  if (CommandEnabled(39426)) EditRow();
}

void CAssembleView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  const int count = m_doc.Count();
  if (count == 0) return;
  int top = m_doc.topRow;
  switch (nSBCode) {
    case SB_LINEUP:
      top = std::max(0, top - 1);
      break;
    case SB_LINEDOWN:
      top = std::min(count - 1, top + 1);
      break;
    case SB_PAGEUP:
      top = std::max(0, top - RowsPerPage());
      break;
    case SB_PAGEDOWN:
      top = std::min(count - 1, top + RowsPerPage());
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      top = std::clamp(static_cast<int>(nPos) / std::max(1, m_lineHeight), 0, count - 1);
      break;
    default:
      return;
  }
  m_doc.topRow = top;
  if (Editing()) PlaceEdit();
  RecalcLayout();
  Invalidate();
}

namespace {

// The inspection's view of the assemble window: one "assemblerow" item per
// row in sight (id: its address, text: its assembler text or, while it is
// typed, the edit box's, accel: its code, hot: the current row), the
// rectangle of the row.
void AssembleInspectItems(HWND hwnd, std::vector<zui::InspectItem>* items) {
  auto* view = dynamic_cast<CAssembleView*>(CWnd::FromHandlePermanent(hwnd));
  if (!view) return;
  CRect client;
  view->GetClientRect(&client);
  const instrview::CAssembleDoc& doc = view->m_doc;
  for (int row = std::max(0, doc.topRow), y = 0; row < doc.Count() && y < client.bottom;
       ++row, y += view->m_lineHeight) {
    const instrview::AssembleRow& r = doc.rows[static_cast<std::size_t>(row)];
    zui::InspectItem item;
    item.kind = "assemblerow";
    item.index = row;
    item.id = r.address;
    item.text = r.text;
    if (row == doc.currentRow && view->m_edit.m_hWnd && view->m_edit.IsWindowVisible()) {
      CString typed;
      view->m_edit.GetWindowText(typed);
      item.text = static_cast<LPCSTR>(typed);
    }
    item.accel = r.code;
    item.hot = row == doc.currentRow;
    CRect rc(0, y, client.right, y + view->m_lineHeight);
    view->ClientToScreen(&rc);
    item.rect = rc;
    items->push_back(std::move(item));
  }
}

const bool kAssembleInspected = (zui::AddInspectItems(&AssembleInspectItems), true);

}  // namespace
