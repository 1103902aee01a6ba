// The PIC/PID address dialog and the overload dialog.
#include "symstore/picdialogs.h"

#include <cstdlib>

#include "symstore/module.h"
#include "symstore/services.h"
#include "ui/controls.h"
#include "ui/msgbox.h"

#include "modelcommon.h"

namespace symstore {
namespace {

enum : int { kPicEdit = 13414, kPidEdit = 13415, kSignatureList = 13416 };

// An address read completely with C's number syntax.
bool ReadWholeAddress(const CString& text, std::uint32_t& value) {
  CString trimmed = text;
  trimmed.Trim();
  if (trimmed.IsEmpty() || trimmed[0] == '-') return false;
  char* end = nullptr;
  const unsigned long read = std::strtoul(trimmed, &end, 0);
  if (!end || *end != '\0') return false;
  value = static_cast<std::uint32_t>(read);
  return true;
}

}  // namespace

CPICPIDAddressSettingsDialog::CPICPIDAddressSettingsDialog()
    : CLibraryDialog(13404, "html\\DBG_DLG_PicPidAdrSetting.htm") {}

BOOL CPICPIDAddressSettingsDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  const struct {
    int id;
    bool enabled;
    std::uint32_t value;
  } fields[] = {{kPicEdit, m_picEnabled, m_pic}, {kPidEdit, m_pidEnabled, m_pid}};
  for (const auto& f : fields) {
    CString text;
    FormatTargetAddress(f.value, text);
    SetDlgItemText(f.id, text);
    SendDlgItemMessage(f.id, EM_SETREADONLY, f.enabled ? FALSE : TRUE, 0);
  }
  return TRUE;
}

void CPICPIDAddressSettingsDialog::OnOK() {
  std::uint32_t pic = m_pic;
  std::uint32_t pid = m_pid;
  const struct {
    int id;
    bool enabled;
    std::uint32_t* value;
  } fields[] = {{kPicEdit, m_picEnabled, &pic}, {kPidEdit, m_pidEnabled, &pid}};
  for (const auto& f : fields) {
    if (!f.enabled) continue;
    CString text;
    GetDlgItemText(f.id, text);
    if (ReadWholeAddress(text, *f.value)) continue;
    CString message;
    message.Format(LoadResourceText(13488), static_cast<LPCSTR>(text));
    MessageBoxA(GetSafeHwnd(), message, nullptr, MB_OK | MB_ICONWARNING);
    GotoDlgCtrl(GetDlgItem(f.id));
    SendDlgItemMessage(f.id, EM_SETSEL, 0, -1);
    return;
  }
  m_pic = pic;
  m_pid = pid;
  CDialog::OnOK();
}

CSelectFunctionDialog::CSelectFunctionDialog() : CLibraryDialog(13405, "html\\DBG_DLG_SymbolSolution.htm") {}

BOOL CSelectFunctionDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
  if (m_name.IsEmpty()) return TRUE;
  CStringArray signatures;
  {
    ReaderHold hold;
    if (Omf* reader = LoadedReader()) reader->GetOverloadSignatures(m_module, m_scopes, m_name, signatures);
  }
  for (INT_PTR i = 0; i < signatures.GetSize(); ++i)
    SendDlgItemMessage(kSignatureList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(signatures[i])));
  return TRUE;
}

BOOL CSelectFunctionDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kSignatureList && HIWORD(wParam) == LBN_SELCHANGE) {
    const LRESULT selected = SendDlgItemMessage(kSignatureList, LB_GETCURSEL);
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(selected >= 0);
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CSelectFunctionDialog::OnOK() {
  const LRESULT selected = SendDlgItemMessage(kSignatureList, LB_GETCURSEL);
  if (selected < 0) return;
  char text[1024] = {};
  const LRESULT length = SendDlgItemMessage(kSignatureList, LB_GETTEXTLEN, static_cast<WPARAM>(selected));
  if (length < 0 || length >= static_cast<LRESULT>(sizeof text)) return;
  SendDlgItemMessage(kSignatureList, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
  m_chosen = text;
  CDialog::OnOK();
}

bool ChooseOverloadInDialog(const char* moduleName, const CStringArray& scopes, const char* name, const CStringArray&,
                            CString& chosen) {
  CSelectFunctionDialog dialog;
  dialog.m_module = moduleName ? moduleName : "";
  for (INT_PTR i = 0; i < scopes.GetSize(); ++i) dialog.m_scopes.Add(scopes[i]);
  dialog.m_name = name ? name : "";
  if (dialog.DoModal() != IDOK || dialog.m_chosen.IsEmpty()) return false;
  chosen = dialog.m_chosen;
  return true;
}

}  // namespace symstore
