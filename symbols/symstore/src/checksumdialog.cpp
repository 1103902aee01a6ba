// The checksum dialog.
#include "symstore/checksumdialog.h"

#include <cerrno>
#include <cstdlib>

#include "addin/addin.h"
#include "mfc/commdlg.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "shell/htmlhelp.h"
#include "symstore/checksum.h"
#include "symstore/module.h"
#include "symstore/services.h"
#include "symstore/shell.h"
#include "ui/input.h"

namespace symstore {
namespace {

constexpr UINT kTemplate = 13557;
constexpr UINT kBlankFormat = 13680;
constexpr UINT kMethodNames[] = {13682, 13683, 13684};
constexpr UINT kCalculating = 13685;
constexpr UINT kFailed = 13686;
constexpr UINT kRangeMessage = 13564;

// A whole unsigned number with the C base prefixes; false for a minus
// sign or anything left over.  Values above 32 bits set `huge`.
bool ParseUnsigned(const CString& text, DWORD& value, bool& huge) {
  huge = false;
  if (text.Find('-') >= 0) return false;
  errno = 0;
  char* stop = nullptr;
  const unsigned long long v = std::strtoull(text, &stop, 0);
  if (stop == static_cast<const char*>(text) || *stop != '\0' || errno == ERANGE) return false;
  if (v > 0xFFFFFFFFull) {
    huge = true;
    value = 0xFFFFFFFF;
  } else {
    value = static_cast<DWORD>(v);
  }
  return true;
}

std::vector<std::uint8_t> BlankChoices() {
  std::vector<std::uint8_t> choices = {0x00, 0xFF};
  const VARIANT& list = BlankList();
  if (list.vt == (VT_ARRAY | VT_UI1) && list.parray) {
    LONG lo = 0;
    LONG hi = -1;
    SafeArrayGetLBound(list.parray, 1, &lo);
    SafeArrayGetUBound(list.parray, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
      BYTE b = 0;
      SafeArrayGetElement(list.parray, &i, &b);
      bool known = false;
      for (std::uint8_t c : choices) known = known || c == b;
      if (!known) choices.push_back(b);
    }
  }
  return choices;
}

}  // namespace

CCheckSumDialog& CheckSumDialog() {
  static CCheckSumDialog dialog;
  return dialog;
}

CCheckSumDialog::CCheckSumDialog() : CLibraryDialog(kTemplate, "html\\FRM_DLG_CheckSum.htm") {}

void CCheckSumDialog::Enable(int id, bool enable) {
  if (CWnd* item = GetDlgItem(id)) item->EnableWindow(enable ? TRUE : FALSE);
}

CString CCheckSumDialog::AddressText(DWORD value) {
  CString text;
  if (IsDlgButtonChecked(kTargetMemory))
    FormatTargetAddress(value, text);
  else
    text.Format("0x%08lx", value);
  return text;
}

BOOL CCheckSumDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  const CString file = CheckSumDialogFile();
  if (!file.IsEmpty()) m_fileName = file;
  if (!IsTargetConnected()) {
    Enable(kTargetMemory, false);
    m_area = 0;
  }
  SetDlgItemText(kFileName, m_fileName);
  if (m_area == 1) {
    CheckDlgButton(kTargetMemory, BST_CHECKED);
    CheckDlgButton(kMemoryFile, BST_UNCHECKED);
    m_wholeImage = 0;
    Enable(kWholeImage, false);
  } else {
    CheckDlgButton(kMemoryFile, BST_CHECKED);
    CheckDlgButton(kTargetMemory, BST_UNCHECKED);
  }
  m_blankChoices = BlankChoices();
  SendDlgItemMessage(kBlank, CB_RESETCONTENT);
  for (std::uint8_t b : m_blankChoices) {
    CString entry;
    entry.Format(kBlankFormat, static_cast<unsigned>(b));
    if (entry.IsEmpty()) entry.Format("0x%02X", static_cast<unsigned>(b));
    SendDlgItemMessage(kBlank, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(entry)));
  }
  SendDlgItemMessage(kBlank, CB_SETCURSEL, m_blank == 0xFF ? 1 : 0);
  SendDlgItemMessage(kMethod, CB_RESETCONTENT);
  for (UINT id : kMethodNames) {
    CString name = LoadResourceText(id);
    SendDlgItemMessage(kMethod, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(name)));
  }
  SendDlgItemMessage(kMethod, CB_SETCURSEL, m_method >= 0 && m_method <= 2 ? m_method : 0);
  CheckDlgButton(kWholeImage, m_wholeImage ? BST_CHECKED : BST_UNCHECKED);
  UpdateControls(0);
  if (m_start != 0 || m_end != 0xFFFFFFFF) ShowRange();
  // A range message appears only after one validation has passed.
  m_errorField = 0;
  return TRUE;
}

void CCheckSumDialog::UpdateControls(int clicked) {
  bool file = IsDlgButtonChecked(kMemoryFile) != 0;
  if (clicked == kMemoryFile) file = true;
  if (clicked == kTargetMemory) file = false;
  CheckDlgButton(kMemoryFile, file ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kTargetMemory, file ? BST_UNCHECKED : BST_CHECKED);
  for (int id : {static_cast<int>(kFileName), static_cast<int>(kBrowse), static_cast<int>(kBlank), 13431, 13432})
    Enable(id, file);
  bool range = true;
  if (!file) {
    CheckDlgButton(kWholeImage, BST_UNCHECKED);
    Enable(kWholeImage, false);
  } else {
    Enable(kWholeImage, true);
    range = IsDlgButtonChecked(kWholeImage) == 0;
  }
  for (int id : {13435, 13436, 13437, static_cast<int>(kStart), static_cast<int>(kEnd), static_cast<int>(kSize)})
    Enable(id, range);
  Enable(13433, true);
  Enable(kMethod, true);
  if (clicked == kMemoryFile) GotoDlgCtrl(GetDlgItem(kFileName));
  if (clicked == kTargetMemory) GotoDlgCtrl(GetDlgItem(kStart));
}

void CCheckSumDialog::ShowRange() {
  SetDlgItemText(kStart, AddressText(m_start));
  SetDlgItemText(kEnd, AddressText(m_end));
  GotoDlgCtrl(GetDlgItem(kStart));
  GotoDlgCtrl(GetDlgItem(IDOK));
}

int CCheckSumDialog::CompleteRange(int field) {
  const bool fileArea = IsDlgButtonChecked(kMemoryFile) != 0;
  const DWORD upper = fileArea ? 0xFFFFFFFF : GetTargetMaxAddress();
  CString texts[3];
  GetDlgItemText(kStart, texts[0]);
  GetDlgItemText(kEnd, texts[1]);
  GetDlgItemText(kSize, texts[2]);
  for (CString& t : texts) t.Trim();
  bool has[3] = {!texts[0].IsEmpty(), !texts[1].IsEmpty(), !texts[2].IsEmpty()};
  if (!has[0] && !has[1] && !has[2]) return 1;
  DWORD values[3] = {0, 0, 1};
  bool hugeSize = false;
  for (int k = 0; k < 3; ++k) {
    if (!has[k]) continue;
    bool huge = false;
    if (!ParseUnsigned(texts[k], values[k], huge)) return 0;
    if (huge && k < 2) return 0;
    if (k == 2) hugeSize = huge;
  }
  DWORD& a = values[0];
  DWORD& b = values[1];
  DWORD& n = values[2];
  bool& hasStart = has[0];
  bool& hasEnd = has[1];
  bool& hasSize = has[2];
  auto error = [this](int id) {
    m_errorField = id;
    return -1;
  };
  if (hasSize && n == 0 && !hugeSize) return error(kSize);
  if (static_cast<int>(hasStart) + static_cast<int>(hasEnd) + static_cast<int>(hasSize) < 2) return 1;
  if (a > upper) return error(kStart);
  if (b > upper) return error(kEnd);
  bool startComputed = false;
  auto computeSize = [&] {
    n = b - a + 1;
    hasSize = true;
    hugeSize = false;
  };
  auto computeEnd = [&] {
    hasEnd = true;
    if (!hugeSize)
      b = a + n - 1;
    else if (a == 0)
      b = upper;
    else
      hasEnd = false;
  };
  auto computeStart = [&] {
    startComputed = true;
    if (!hugeSize)
      a = b - n + 1;
    else if (b == upper)
      a = 0;
    else
      a = b + 1;
  };
  if (field == kStart) {
    if (hasEnd && !hasSize) {
      if (a > b) return error(kStart);
      computeSize();
    } else if (hasEnd && hasSize) {
      if (!hasStart)
        computeStart();
      else if (a <= b)
        computeSize();
      else
        computeEnd();
    } else {
      computeEnd();
    }
  } else if (field == kEnd) {
    if (hasStart && !hasSize) {
      if (a > b) return error(kEnd);
      computeSize();
    } else if (hasStart && hasSize) {
      if (hasEnd && a > b)
        computeStart();
      else if (hasEnd)
        computeSize();
      else
        computeEnd();
    } else {
      computeStart();
    }
  } else {
    if (!hasStart && hasEnd)
      computeStart();
    else if (!hasSize)
      computeSize();
    else
      computeEnd();
  }
  if (!hasStart && !startComputed) return error(kStart);
  if (!hasEnd) return error(kEnd);
  if (!hasSize) return error(kSize);
  if (a > b) return error(kStart);
  if (!fileArea && !IsRangeInTarget(a, n)) return error(kSize);
  SetDlgItemText(kStart, AddressText(a));
  SetDlgItemText(kEnd, AddressText(b));
  CString size;
  if (n == 0 || hugeSize)
    size = "0x100000000";
  else
    size.Format("0x%lx", n);
  SetDlgItemText(kSize, size);
  return 1;
}

void CCheckSumDialog::OnRangeKillFocus(int field) {
  if (m_guard) return;
  CWnd* cancel = GetDlgItem(IDCANCEL);
  if (cancel && ::GetFocus() == cancel->GetSafeHwnd() && !(GetKeyState(VK_TAB) & 0x8000)) return;
  const std::int32_t previous = m_errorField;
  m_errorField = field;
  const int r = CompleteRange(field);
  if (r == 1) {
    m_errorField = -1;
    return;
  }
  GotoDlgCtrl(GetDlgItem(m_errorField));
  if (previous != -1) return;
  m_guard = 1;
  if (r == -1) {
    CString start;
    CString end;
    GetDlgItemText(kStart, start);
    GetDlgItemText(kEnd, end);
    CString range;
    range.Format("%s-%s", static_cast<const char*>(start), static_cast<const char*>(end));
    CString message;
    message.Format(static_cast<const char*>(LoadResourceText(kRangeMessage)), static_cast<const char*>(range));
    MessageBoxA(GetSafeHwnd(), message, nullptr, MB_OK | MB_ICONERROR);
  }
  m_guard = 0;
}

void CCheckSumDialog::OnRangeSetFocus(int field) {
  if (m_guard) return;
  const int id = m_errorField != -1 ? m_errorField : field;
  CWnd* edit = GetDlgItem(id);
  if (!edit) return;
  edit->SendMessage(EM_SETSEL, 0, -1);
  edit->SendMessage(EM_SCROLLCARET, 0, 0);
}

void CCheckSumDialog::ReadControls() {
  GetDlgItemText(kFileName, m_fileName);
  m_area = IsDlgButtonChecked(kMemoryFile) ? 0 : 1;
  const LRESULT blank = SendDlgItemMessage(kBlank, CB_GETCURSEL);
  if (blank >= 0 && static_cast<std::size_t>(blank) < m_blankChoices.size())
    m_blank = m_blankChoices[static_cast<std::size_t>(blank)];
  m_wholeImage = IsDlgButtonChecked(kWholeImage) ? 1 : 0;
  if (!m_wholeImage) {
    CString start;
    CString end;
    GetDlgItemText(kStart, start);
    GetDlgItemText(kEnd, end);
    start.Trim();
    end.Trim();
    m_start = start.IsEmpty() ? 0 : static_cast<DWORD>(std::strtoul(start, nullptr, 0));
    m_end = end.IsEmpty() ? GetTargetMaxAddress() : static_cast<DWORD>(std::strtoul(end, nullptr, 0));
  }
  const LRESULT method = SendDlgItemMessage(kMethod, CB_GETCURSEL);
  m_method = method >= 0 && method <= 2 ? static_cast<std::int32_t>(method) : -1;
}

void CCheckSumDialog::Browse() {
  CString filter = LoadResourceText(13403) + "|" + LoadResourceText(13404) + "|" + LoadResourceText(13401) + "||";
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, this);
  if (dialog.DoModal() != IDOK) return;
  m_fileName = dialog.GetPathName();
  SetDlgItemText(kFileName, m_fileName);
}

void CCheckSumDialog::OnOK() {
  CString file;
  GetDlgItemText(kFileName, file);
  if (IsDlgButtonChecked(kMemoryFile) && file.IsEmpty()) {
    GotoDlgCtrl(GetDlgItem(kFileName));
    return;
  }
  if (!IsDlgButtonChecked(kWholeImage)) {
    for (int id : {static_cast<int>(kStart), static_cast<int>(kEnd), static_cast<int>(kSize)}) {
      CString text;
      GetDlgItemText(id, text);
      if (text.IsEmpty()) {
        GotoDlgCtrl(GetDlgItem(id));
        return;
      }
    }
    const HWND focus = ::GetFocus();
    for (int id : {static_cast<int>(kStart), static_cast<int>(kEnd), static_cast<int>(kSize)}) {
      CWnd* edit = GetDlgItem(id);
      if (edit && edit->GetSafeHwnd() == focus && CompleteRange(id) != 1) return;
    }
  }
  ReadControls();
  if (!m_wholeImage && (m_method == 1 || m_method == 2)) {
    m_start &= ~1u;
    m_end |= 1u;
    ShowRange();
  }
  SetDlgItemText(kResult, LoadResourceText(kCalculating));
  if (CWnd* result = GetDlgItem(kResult)) result->UpdateWindow();
  Enable(IDOK, false);
  Enable(IDCANCEL, false);
  {
    CCheckSumCalculator calculator;
    if (m_area == 0) {
      calculator.m_area = 0;
      calculator.SetFileName(m_fileName);
      calculator.SetRange(m_wholeImage == 0, m_start, m_end);
      calculator.m_blank = m_blank;
    } else {
      calculator.m_area = 1;
      calculator.SetRange(1, m_start, m_end);
    }
    calculator.m_method = m_method;
    if (calculator.CalculateOnUiThread()) {
      CString text;
      text.Format("0x%04X", static_cast<unsigned>(calculator.CheckSum()));
      SetDlgItemText(kResult, text);
    } else {
      SetDlgItemText(kResult, LoadResourceText(kFailed));
      ReportCheckSumError(calculator);
    }
  }
  Enable(IDOK, true);
  Enable(IDCANCEL, true);
}

BOOL CCheckSumDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED && (id == kMemoryFile || id == kTargetMemory || id == kWholeImage)) {
    UpdateControls(id);
    return TRUE;
  }
  if (code == BN_CLICKED && id == kBrowse) {
    Browse();
    return TRUE;
  }
  if ((id == kStart || id == kEnd || id == kSize) && (code == EN_KILLFOCUS || code == EN_SETFOCUS)) {
    if (code == EN_KILLFOCUS)
      OnRangeKillFocus(id);
    else
      OnRangeSetFocus(id);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

LRESULT CCheckSumDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HELP) {
    zaddin::IApplication* app = zaddin::State().app;
    if (app) {
      BSTR file = nullptr;
      app->get_HelpFilePath(&file);
      const std::string help = zo::TakeText(file);
      if (!help.empty()) HtmlHelpA(GetSafeHwnd(), (help + "::/" + HelpTopic()).c_str(), HH_DISPLAY_TOPIC, 0);
    }
    return TRUE;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

}  // namespace symstore
