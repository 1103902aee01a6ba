// The save options dialog of memory files.
#include "symstore/savedialog.h"

#include <cerrno>
#include <cstdlib>

#include "symstore/module.h"
#include "symstore/services.h"
#include "ui/controls.h"
#include "ui/input.h"
#include "ui/msgbox.h"
#include "ui/winuser.h"

namespace symstore {
namespace {

enum : int { kUseOutput = 13409, kSaveStart = 13410, kSaveEnd = 13411, kSaveSize = 13412, kSaveOutput = 13413 };

constexpr std::uint64_t kWholeSpace = 0x100000000ull;

// An unsigned number read completely with C's syntax: 1 read, 0 not a
// number (a "-" included), -1 out of the 32-bit range.
int ReadSaveNumber(const CString& text, std::uint32_t& value) {
  if (text.Find('-') >= 0) return 0;
  errno = 0;
  char* stop = nullptr;
  const unsigned long long read = std::strtoull(text, &stop, 0);
  if (stop == static_cast<const char*>(text) || *stop != '\0') return 0;
  if (errno == ERANGE || read > 0xFFFFFFFFull) return -1;
  value = static_cast<std::uint32_t>(read);
  return 1;
}

CString SaveAddressText(std::uint32_t value) {
  CString text;
  FormatTargetAddress(value, text);
  return text;
}

CString SaveSizeText(std::uint64_t size) {
  CString text;
  if (size == 0 || size >= kWholeSpace)
    text = "0x100000000";
  else
    text.Format("0x%lx", static_cast<unsigned long>(size));
  return text;
}

}  // namespace

CSaveMemoryFileConfigDialog::CSaveMemoryFileConfigDialog()
    : CLibraryDialog(13403, "html\\DBG_SAVDLG_MemoryFile.htm"),
      m_end(GetTargetMaxAddress()),
      m_size(m_end - m_start + 1) {}

BOOL CSaveMemoryFileConfigDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_closing = false;
  m_lastField = 0;
  for (int id : {kSaveStart, kSaveEnd, kSaveSize, kSaveOutput}) SetDlgItemText(id, "");
  if (m_set) {
    SetDlgItemText(kSaveStart, SaveAddressText(m_start));
    SetDlgItemText(kSaveEnd, SaveAddressText(m_end));
    SetDlgItemText(kSaveSize, SaveSizeText(m_size));
    SetDlgItemText(kSaveOutput, SaveAddressText(m_output));
  }
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(m_set);
  CheckDlgButton(kUseOutput, m_useOutput ? BST_CHECKED : BST_UNCHECKED);
  if (CWnd* output = GetDlgItem(kSaveOutput)) output->EnableWindow(m_useOutput);
  return TRUE;
}

void CSaveMemoryFileConfigDialog::UpdateOk() {
  bool filled = true;
  for (int id : {kSaveStart, kSaveEnd, kSaveSize}) {
    CString text;
    GetDlgItemText(id, text);
    text.Trim();
    filled = filled && !text.IsEmpty();
  }
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(filled);
}

int CSaveMemoryFileConfigDialog::Recompute(int field) {
  const int ids[4] = {kSaveStart, kSaveEnd, kSaveSize, kSaveOutput};
  std::uint32_t values[4] = {0, 0, 0, 0};
  bool given[4] = {false, false, false, false};
  for (int k = 0; k < 4; ++k) {
    CString text;
    GetDlgItemText(ids[k], text);
    text.Trim();
    if (text.IsEmpty()) continue;
    if (text == "0x100000000" && k == 2) {
      given[k] = true;
      continue;  // the whole space, size 0
    }
    const int read = ReadSaveNumber(text, values[k]);
    if (read == 0) return 0;
    if (read < 0) return -1;
    given[k] = true;
  }
  if (static_cast<int>(given[0]) + static_cast<int>(given[1]) + static_cast<int>(given[2]) < 2) return 1;
  std::uint64_t start = values[0];
  std::uint64_t end = values[1];
  std::uint64_t size = values[2] ? values[2] : kWholeSpace;
  const auto sizeOf = [](std::uint64_t first, std::uint64_t last) {
    const std::uint64_t n = (last - first + 1) & 0xFFFFFFFFull;
    return n ? n : kWholeSpace;
  };
  if (field == kSaveSize || !given[0] || !given[1]) {
    if (given[0] && given[2]) {
      end = start + size - 1;
    } else if (given[1] && given[2]) {
      if (size > end + 1) return -1;
      start = end - size + 1;
    } else {
      size = sizeOf(start, end);
    }
  } else {
    size = sizeOf(start, end);
  }
  const std::uint64_t maximum = GetTargetMaxAddress();
  if (start > maximum || start + size - 1 > maximum) return -1;
  if (IsDlgButtonChecked(kUseOutput) && given[3] && std::uint64_t{values[3]} + size - 1 > maximum) return -2;
  SetDlgItemText(kSaveStart, SaveAddressText(static_cast<std::uint32_t>(start)));
  SetDlgItemText(kSaveEnd, SaveAddressText(static_cast<std::uint32_t>(start + size - 1)));
  SetDlgItemText(kSaveSize, SaveSizeText(size));
  if (given[3]) SetDlgItemText(kSaveOutput, SaveAddressText(values[3]));
  UpdateOk();
  return 1;
}

void CSaveMemoryFileConfigDialog::ShowError(int result, int field) {
  m_guard = true;
  if (result < 0)
    MessageBoxA(GetSafeHwnd(), LoadResourceText(result == -1 ? 13591 : 13592), nullptr, MB_OK | MB_ICONERROR);
  GotoDlgCtrl(GetDlgItem(field));
  SendDlgItemMessage(field, EM_SETSEL, 0, -1);
  m_guard = false;
}

void CSaveMemoryFileConfigDialog::OnFieldKillFocus(int field) {
  m_lastField = field;
  if (m_guard || m_closing) return;
  CWnd* cancel = GetDlgItem(IDCANCEL);
  if (cancel && ::GetFocus() == cancel->GetSafeHwnd() && !(GetKeyState(VK_TAB) & 0x8000)) return;
  const int result = Recompute(field);
  if (result != 1) ShowError(result, field);
}

BOOL CSaveMemoryFileConfigDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kUseOutput && code == BN_CLICKED) {
    if (CWnd* output = GetDlgItem(kSaveOutput)) output->EnableWindow(IsDlgButtonChecked(kUseOutput) != 0);
    UpdateOk();
    return TRUE;
  }
  if (id >= kSaveStart && id <= kSaveOutput && code == EN_KILLFOCUS) {
    OnFieldKillFocus(id);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CSaveMemoryFileConfigDialog::OnOK() {
  CString output;
  GetDlgItemText(kSaveOutput, output);
  output.Trim();
  const bool useOutput = IsDlgButtonChecked(kUseOutput) != 0;
  if (useOutput && output.IsEmpty()) {
    GotoDlgCtrl(GetDlgItem(kSaveOutput));
    return;
  }
  const int field = m_lastField ? m_lastField : kSaveStart;
  const int result = Recompute(field);
  if (result != 1) {
    ShowError(result, field);
    return;
  }
  CString texts[3];
  for (int k = 0; k < 3; ++k) {
    GetDlgItemText(kSaveStart + k, texts[k]);
    texts[k].Trim();
  }
  std::uint32_t start = 0;
  std::uint32_t end = GetTargetMaxAddress();
  std::uint32_t out = 0;
  if (!texts[0].IsEmpty()) ReadSaveNumber(texts[0], start);
  if (!texts[1].IsEmpty()) ReadSaveNumber(texts[1], end);
  if (output.IsEmpty() || ReadSaveNumber(output, out) != 1) out = start;
  m_start = start;
  m_end = end;
  m_size = end - start + 1;
  m_output = out;
  m_useOutput = useOutput;
  m_set = !texts[0].IsEmpty() && !texts[1].IsEmpty() && !texts[2].IsEmpty();
  m_closing = true;
  CDialog::OnOK();
}

void CSaveMemoryFileConfigDialog::OnCancel() {
  m_closing = true;
  CDialog::OnCancel();
}

}  // namespace symstore
