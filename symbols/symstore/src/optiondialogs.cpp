// The load option dialogs.
#include "symstore/optiondialogs.h"

#include <cstdlib>

#include "symstore/module.h"
#include "symstore/services.h"

namespace symstore {
namespace {

enum : int {
  kEndOrUpper = 13400,
  kStartOrLower = 13401,
  kModeFirst = 13402,
  kModeLast = 13405,
  kOffset = 13403,
  kWidth1 = 13438,
  kWidth2 = 13439,
  kWidth4 = 13440,
};

// The load mode's radio buttons, modes 1 to 3.
const int kModeButtons[] = {kModeFirst, 13404, kModeLast};

CString AddressText(std::uint32_t value) {
  CString text;
  FormatTargetAddress(value, text);
  return text;
}

// A C unsigned number in any base; `empty` for an empty text.
std::uint32_t ReadNumber(CDialog& dialog, int id, std::uint32_t empty) {
  CString text;
  dialog.GetDlgItemText(id, text);
  text.Trim();
  if (text.IsEmpty()) return empty;
  return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 0));
}

void CheckWidth(CDialog& dialog, std::int32_t width) {
  dialog.CheckDlgButton(kWidth1, width != 2 && width != 4 ? BST_CHECKED : BST_UNCHECKED);
  dialog.CheckDlgButton(kWidth2, width == 2 ? BST_CHECKED : BST_UNCHECKED);
  dialog.CheckDlgButton(kWidth4, width == 4 ? BST_CHECKED : BST_UNCHECKED);
}

std::int32_t CheckedWidth(CDialog& dialog, std::int32_t current) {
  std::int32_t width = current;
  if (dialog.IsDlgButtonChecked(kWidth1)) width = 1;
  if (dialog.IsDlgButtonChecked(kWidth2)) width = 2;
  if (dialog.IsDlgButtonChecked(kWidth4)) width = 4;
  return width;
}

}  // namespace

CLoadMemoryFileConfigDialog::CLoadMemoryFileConfigDialog()
    : CLibraryDialog(13400, "html\\DBG_OPNDLG_MemoryFileSet.htm"), m_end(GetTargetMaxAddress()) {}

BOOL CLoadMemoryFileConfigDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(kStartOrLower, AddressText(m_start));
  SetDlgItemText(kEndOrUpper, AddressText(m_end));
  if (m_offset < 0)
    SetDlgItemText(kOffset, "-" + AddressText(0u - static_cast<std::uint32_t>(m_offset)));
  else
    SetDlgItemText(kOffset, AddressText(static_cast<std::uint32_t>(m_offset)));
  CheckWidth(*this, m_width);
  return TRUE;
}

void CLoadMemoryFileConfigDialog::OnOK() {
  m_start = ReadNumber(*this, kStartOrLower, 0);
  m_end = ReadNumber(*this, kEndOrUpper, GetTargetMaxAddress());
  CString offset;
  GetDlgItemText(kOffset, offset);
  offset.Trim();
  const bool negative = !offset.IsEmpty() && offset[0] == '-';
  const std::uint32_t magnitude =
      offset.IsEmpty() ? 0 : static_cast<std::uint32_t>(std::strtoul(negative ? offset.Mid(1) : offset, nullptr, 0));
  m_offset = static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
  m_width = CheckedWidth(*this, m_width);
  CDialog::OnOK();
}

CLoadObjectFileConfigDialog::CLoadObjectFileConfigDialog()
    : CLibraryDialog(13401, "html\\DBG_OPNDLG_AbsSet.htm"), m_upper(GetTargetMaxAddress()) {}

void CLoadObjectFileConfigDialog::EnableAddresses(bool enable) {
  for (int id : {kEndOrUpper, kStartOrLower})
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(enable);
}

BOOL CLoadObjectFileConfigDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(kStartOrLower, AddressText(m_lower));
  SetDlgItemText(kEndOrUpper, AddressText(m_upper));
  EnableAddresses(m_mode != 1);
  CheckWidth(*this, m_width);
  const int mode = m_mode >= 1 && m_mode <= 3 ? m_mode : 3;
  CheckRadioButton(kModeFirst, kModeLast, kModeButtons[mode - 1]);
  return TRUE;
}

BOOL CLoadObjectFileConfigDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && (id == kModeFirst || id == 13404 || id == kModeLast))
    EnableAddresses(id != kModeFirst);
  return CDialog::OnCommand(wParam, lParam);
}

void CLoadObjectFileConfigDialog::OnOK() {
  m_lower = ReadNumber(*this, kStartOrLower, 0);
  m_upper = ReadNumber(*this, kEndOrUpper, GetTargetMaxAddress());
  const int checked = GetCheckedRadioButton(kModeFirst, kModeLast);
  for (int mode = 1; mode <= 3; ++mode)
    if (checked == kModeButtons[mode - 1]) m_mode = mode;
  m_width = CheckedWidth(*this, m_width);
  CDialog::OnOK();
}

}  // namespace symstore
