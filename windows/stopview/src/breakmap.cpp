/*
 * Shows, edits and saves the start addresses of the break map's areas, for scripts through
 * CBreakMapAuto and for the user through the CBreakMap dialog. Both read the areas from the event
 * server with the same helpers, and BuildBreakMapText writes them as a listing or as script lines.
 * The dialog works on copies in m_starts, and RunBreakMapDialog sends them back only after OK.
 * Wherever areas are set by hand, automatic mode is switched off first.
 */
#include "breakmap.h"

#include <cctype>

#include "addin.h"
#include "dbgwin/output.h"
#include "events.h"
#include "mfc/ctrl.h"
#include "mfc/waitcursor.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/invoke.h"
#include "options.h"
#include "win/textfile.h"

namespace stopview {

namespace {

// Without a manager, or when it gives no text, the address is written in hex: 4096 becomes
// "0x00001000".
std::string FormatAddress(DWORD address) {
  BSTR text = nullptr;
  if (Manager()) Manager()->FormatAddress(static_cast<LONG>(address), &text);
  std::string formatted = zo::AnsiFromBstr(text);
  SysFreeString(text);
  if (formatted.empty()) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08x", static_cast<unsigned>(address));
    formatted = buffer;
  }
  return formatted;
}

// False means that the server or its list was not available, which callers keep apart from an
// empty list. The entries are cleared in both cases.
bool ReadEntries(std::vector<LONG>& entries) {
  entries.clear();
  if (!Events()) return false;
  SAFEARRAY* array = nullptr;
  VARIANT list = ArrayOut(&array);
  Events()->GetBreakMapAreaIndices(list);
  HandleList numbers;
  if (!TakeHandleArray(list, numbers)) return false;
  for (DWORD n : numbers) entries.push_back(static_cast<LONG>(n));
  return true;
}

// Gives 0 when there is no server or the call sets nothing, which looks the same as an area that
// starts at address 0.
DWORD StartOf(LONG entry) {
  LONG start = 0;
  if (Events()) Events()->GetBreakMapArea(entry, &start);
  return static_cast<DWORD>(start);
}

DWORD BlockSize() {
  LONG size = 0;
  if (Events()) Events()->GetBreakMapAreaSize(&size);
  return static_cast<DWORD>(size);
}

const char kObjectName[] = "BreakPoints.BreakMap";

// The script error code joins a base, the component number and index + 1. Index 0 gives 0x4106A001
// and index 2 gives 0x4106A003.
HRESULT Refuse(int index, UINT textId) {
  const std::uint32_t code = 0x4000A000u | (kScriptComponent << 16) | static_cast<std::uint32_t>(index + 1);
  return dbgwin::ScriptFailure(Addin().cueService, CLSID_BreakMap, kObjectName, code, Text(textId));
}

// The member names the script host's method that resolves the path. It differs by kind of file,
// and nothing is written when it refuses the name.
HRESULT SaveText(BSTR file, const char* member, int mode) {
  std::string path;
  if (!dbgwin::ScriptFilePath(Addin().cueService, member, zo::AnsiFromBstr(file), path))
    return dbgwin::ScriptFailure(Addin().cueService, CLSID_BreakMap, kObjectName, 0x4100A001u);
  CWaitCursor wait;
  if (!zw::WriteTextFile(path, BuildBreakMapText(mode)))
    return dbgwin::ScriptFailure(Addin().cueService, CLSID_BreakMap, kObjectName,
                                 0x4000A081u | (kScriptComponent << 16), Text(11362));
  return S_OK;
}

}  // namespace

std::string BuildBreakMapText(int mode) {
  std::vector<LONG> entries;
  if (!ReadEntries(entries)) return std::string();
  const DWORD size = BlockSize();
  std::string text;
  // For a first area at 0x1000 of size 0x400 and plain hex addresses, mode 0 writes "(0)
  // 0x00001000-0x000013ff"; any other mode writes the Set command with 0 and "0x00001000". The
  // number is the position in the list, not the server's entry number.
  for (std::size_t p = 0; p < entries.size(); ++p) {
    const DWORD start = StartOf(entries[p]);
    CString line;
    if (mode == 0)
      line.Format("(%d) %s", static_cast<int>(p),
                  (FormatAddress(start) + "-" + FormatAddress(start + size - 1)).c_str());
    else
      line.Format("BreakPoints.BreakMap.Set %d,\"%s\"", static_cast<int>(p), FormatAddress(start).c_str());
    text += static_cast<const char*>(line);
    text += "\n";
  }
  return text;
}

// Reads leading hex digits and ignores the rest: " 0x1Fzz" gives 31, and text without digits gives
// 0. Beyond eight digits only the last eight count, so "123456789" gives 0x23456789.
DWORD ReadHexPrefix(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
  DWORD value = 0;
  for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    // In lower case the digits sort before the letters, so one comparison separates them: "7"
    // gives 7 and "c" gives 12.
    value = value * 16 + static_cast<DWORD>(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  return value;
}

// --- IBreakMap ---

HRESULT CBreakMapAuto::Set(LONG index, VARIANT address) {
  if (!Events() || Events()->HasNoBreakMap() != 0) return Refuse(1, 11367);
  // The cast turns a negative index into a large number, so one test refuses everything but 0 and
  // 1.
  if (static_cast<ULONG>(index) > 1) return Refuse(0, 11366);
  LONG number = 0;
  // The script host's number of a value (its "VariantToNumber"), by name.
  if (!Addin().cueService ||
      zo::Invoke(Addin().cueService, "PutScriptValue", DISPATCH_METHOD, {address, zo::ByRef(&number)}) != S_OK)
    return Refuse(2, 11368);
  // Automatic mode goes off before the area is set. If setting the area then fails, the mode is
  // not switched back, and the script receives a plain E_FAIL.
  HRESULT hr = Events()->SetBreakMapAuto(0);
  if (SUCCEEDED(hr)) hr = Events()->SetBreakMapArea(index, number);
  return FAILED(hr) ? E_FAIL : S_OK;
}

HRESULT CBreakMapAuto::SaveData(BSTR file) { return SaveText(file, "GetOutputFilePath", 0); }
HRESULT CBreakMapAuto::SaveScript(BSTR file) { return SaveText(file, "GetCueFilePath", 1); }

HRESULT CBreakMapAuto::Show() {
  dbgwin::ScriptLog(Addin().cueService, BuildBreakMapText(0));
  return S_OK;
}

// --- CBreakMap ---

CBreakMap::CBreakMap(CWnd* parent) : CDialog(IDD, parent) {}

// The entry must be below m_starts.size(), which is not checked here. The end is inclusive, hence
// the - 1, and unsigned wrapping still gives 0xffffffff for an area that ends at the top of
// memory.
std::string CBreakMap::LineOf(std::size_t entry) const {
  const DWORD start = m_starts[entry];
  return FormatAddress(start) + "-" + FormatAddress(start + m_blockSize - 1);
}

// No selection and a missing list both give -1, so callers check the range before they index
// m_starts.
int CBreakMap::Selected() const {
  auto* list = static_cast<CListBox*>(GetDlgItem(10080));
  return list ? list->GetCurSel() : -1;
}

BOOL CBreakMap::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* edit = GetDlgItem(10083)) edit->EnableWindow(!m_auto);
  if (auto* list = static_cast<CListBox*>(GetDlgItem(10080))) {
    // Row i must stand for m_starts[i], because the handlers use the selected row directly as an
    // index.
    for (std::size_t i = 0; i < m_starts.size(); ++i) list->AddString(LineOf(i).c_str());
    list->SetCurSel(0);
  }
  if (m_auto) {
    CheckRadioButton(10078, 10079, 10078);
  } else {
    if (!m_starts.empty()) SetDlgItemText(10083, FormatAddress(m_starts[0]).c_str());
    CheckRadioButton(10078, 10079, 10079);
  }
  return TRUE;
}

void CBreakMap::TakeEditedAddress() {
  const int at = Selected();
  if (at < 0 || at >= static_cast<int>(m_starts.size())) return;
  CString text;
  GetDlgItemText(10083, text);
  // Stored before the row is rebuilt, since LineOf reads the new value from m_starts.
  m_starts[static_cast<std::size_t>(at)] = ReadHexPrefix(static_cast<const char*>(text));
  if (auto* list = static_cast<CListBox*>(GetDlgItem(10080))) {
    // A list box cannot change a row's text in place, so the row is deleted and inserted again.
    // That drops the selection, which is then restored.
    list->DeleteString(static_cast<UINT>(at));
    list->InsertString(at, LineOf(static_cast<std::size_t>(at)).c_str());
    list->SetCurSel(at);
  }
}

BOOL CBreakMap::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  CWnd* edit = GetDlgItem(10083);
  if (id == 10078 && code == BN_CLICKED) {
    m_auto = true;
    if (edit) edit->EnableWindow(FALSE);
  } else if (id == 10079 && code == BN_CLICKED) {
    m_auto = false;
    if (edit) edit->EnableWindow(TRUE);
    const int at = Selected();
    if (at >= 0 && at < static_cast<int>(m_starts.size()))
      SetDlgItemText(10083, FormatAddress(m_starts[static_cast<std::size_t>(at)]).c_str());
  } else if (id == 10080 && code == LBN_SELCHANGE) {
    const int at = Selected();
    if (edit && edit->IsWindowEnabled() && at >= 0 && at < static_cast<int>(m_starts.size()))
      SetDlgItemText(10083, FormatAddress(m_starts[static_cast<std::size_t>(at)]).c_str());
  } else if (id == 10083 && code == EN_KILLFOCUS) {
    TakeEditedAddress();
  } else if (id == IDOK && edit && edit->IsWindowEnabled()) {
    TakeEditedAddress();
  }
  return CDialog::OnCommand(wParam, lParam);
}

bool RunBreakMapDialog(CWnd* parent, bool presetAuto) {
  CBreakMap dialog(parent);
  if (!ReadEntries(dialog.m_entries)) return false;
  // Fills m_starts in step with m_entries; the loop after the dialog relies on equal positions to
  // write each start back to its own entry.
  for (LONG entry : dialog.m_entries) dialog.m_starts.push_back(StartOf(entry));
  dialog.m_blockSize = BlockSize();
  LONG on = 0;
  if (Events()) Events()->GetBreakMapAuto(&on);
  dialog.m_auto = presetAuto || on != 0;
  // Cancel leaves the server untouched, because the edits live only in the dialog's copies.
  if (RunModal(dialog) != IDOK || !Events()) return false;
  if (dialog.m_auto) {
    const HRESULT hr = Events()->SetBreakMapAuto(1);
    if (FAILED(hr)) ReportFailure(hr);
    // Asked only after automatic mode was requested. An incomplete map brings a warning, yet the
    // function still returns true.
    if (Events()->IsBreakMapComplete() == 0) ShowBreakWarning(11156);
  } else {
    Events()->SetBreakMapAuto(0);
    for (std::size_t i = 0; i < dialog.m_entries.size(); ++i) {
      const HRESULT hr = Events()->SetBreakMapArea(dialog.m_entries[i], static_cast<LONG>(dialog.m_starts[i]));
      // A refused area is reported and the loop goes on, so one bad address does not keep the
      // others from being set.
      if (FAILED(hr)) ReportFailure(hr);
    }
  }
  return true;
}

}  // namespace stopview
