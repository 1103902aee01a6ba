#include "dialogs.h"

#include "addin.h"
#include "addin/addin.h"
#include "dbgwin/output.h"
#include "mfc/commdlg.h"
#include "mfc/msgmap.h"
#include "mfc/resscope.h"
#include "oleaut/bstr.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/messages.h"
#include "ui/msgbox.h"
#include "ui/window.h"
#include "win/textfile.h"
#include "win/text.h"

namespace calibview {

namespace {

enum : UINT {
  kNameBox = 10129,
  kSizeList = 10474,
  kValueBox = 10365,
  kIntervalEdit = 10476,
  kIntervalSpin = 10477,
  kRepetitionList = 10475,
  kValueListEdit = 10005,
  kImportButton = 10032,
  kExportButton = 10483,
  kNoMoreCheck = 10399,
  kMessageEdit = 10666,
};

std::string DialogItemText(CWnd* dialog, UINT id) {
  CString text;
  dialog->GetDlgItemText(static_cast<int>(id), text);
  return static_cast<LPCSTR>(text);
}

LRESULT SendItem(CWnd* dialog, UINT id, UINT message, WPARAM w = 0, LPARAM l = 0) {
  return ::SendDlgItemMessageA(dialog->GetSafeHwnd(), static_cast<int>(id), message, w, l);
}

// LF line ends as the multi-line edit shows them (CR LF).
std::string EditLines(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace

bool ReadValueFile(const std::string& path, std::string& text) { return zw::ReadTextFile(path, text); }

// --- CTuningEntry ---

BEGIN_MESSAGE_MAP(CTuningEntry, dbgwin::CAddinDialog)
END_MESSAGE_MAP()

CTuningEntry::CTuningEntry(CWnd* parent) : CAddinDialog(IDD, parent, "html\\DBG_DLG_TuningAdd.htm") {}

BOOL CTuningEntry::OnInitDialog() {
  CDialog::OnInitDialog();
  for (SHORT code = 1; code <= 4; ++code)
    SendItem(this, kSizeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ListSizeText(code).c_str()));
  const SHORT limit = SizeLimit(Addin().tuning);
  for (LRESULT n = SendItem(this, kSizeList, CB_GETCOUNT); n > limit && n > 0; --n)
    SendItem(this, kSizeList, CB_DELETESTRING, static_cast<WPARAM>(n - 1));
  if (m_template) {
    const SettingFields f = FieldsOf(m_template.Get());
    m_name = f.name;
    m_sizeIndex = f.size - 1;
    m_value = f.value;
  }
  for (const std::string& a : m_addressHistory)
    SendItem(this, kNameBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(a.c_str()));
  bool listed = false;
  for (const std::string& v : m_valueChoices) {
    SendItem(this, kValueBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(v.c_str()));
    if (!listed && zw::EqualNoCase(v, m_value)) {
      listed = true;
      m_value = v;
    }
  }
  if (!listed) SendItem(this, kValueBox, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(m_value.c_str()));
  SetDlgItemText(kNameBox, m_name.c_str());
  SendItem(this, kSizeList, CB_SETCURSEL, static_cast<WPARAM>(m_sizeIndex));
  SetDlgItemText(kValueBox, m_value.c_str());
  return TRUE;
}

void CTuningEntry::OnOK() {
  m_name = DialogItemText(this, kNameBox);
  m_sizeIndex = static_cast<int>(SendItem(this, kSizeList, CB_GETCURSEL));
  m_value = DialogItemText(this, kValueBox);
  pilothub::ITuningCommand* command = Addin().tuning;
  Setting a = NewSetting(m_template.Get());
  if (!a) return;
  CComBSTR name(m_name.c_str()), value(m_value.c_str());
  a->put_Name(name);
  a->put_DataType(static_cast<SHORT>(m_sizeIndex + 1));
  a->put_Value(value);
  // B: the message's context, as the setting was asked for.
  Setting b = NewSetting(a.Get());
  SHORT error = 0;
  if (m_replace) {
    error = ReplaceSetting(command, m_template.Get(), a.Get());
  } else {
    a->put_Mode(1);
    error = AddSetting(command, a.Get());
  }
  if (IsTuningError(error)) {
    ShowTuningError(error, MessageContext::Of(b ? b.Get() : a.Get()));
    // An invalid address expression stays for correction.
    if (error == 268) return;
  }
  EndDialog(IDOK);
}

// --- CTuningProperty ---

BEGIN_MESSAGE_MAP(CTuningProperty, dbgwin::CAddinDialog)
ON_BN_CLICKED(kImportButton, OnImport)
ON_BN_CLICKED(kExportButton, OnExport)
ON_NOTIFY(UDN_DELTAPOS, kIntervalSpin, OnIntervalStep)
END_MESSAGE_MAP()

CTuningProperty::CTuningProperty(CWnd* parent) : CAddinDialog(IDD, parent, "html\\DBG_DLG_TuningProp.htm") {}

void CTuningProperty::TakeData() {
  m_intervalText = DialogItemText(this, kIntervalEdit);
  m_repetition = static_cast<int>(SendItem(this, kRepetitionList, CB_GETCURSEL));
  m_valueList = DialogItemText(this, kValueListEdit);
}

void CTuningProperty::GiveData() {
  SetDlgItemText(kIntervalEdit, m_intervalText.c_str());
  SendItem(this, kRepetitionList, CB_SETCURSEL, static_cast<WPARAM>(m_repetition));
  SetDlgItemText(kValueListEdit, EditLines(m_valueList).c_str());
}

BOOL CTuningProperty::OnInitDialog() {
  CDialog::OnInitDialog();
  pilothub::ITuningCommand* command = Addin().tuning;
  for (const char* word : {"Single", "Repeat"})
    SendItem(this, kRepetitionList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(word));
  LONG n = 10;
  if (!command || FAILED(command->GetTriggerMode(&n)) || n < 1 || n > 300) n = 10;
  m_intervalText = IntervalText(n);
  SHORT repetition = 0;
  if (command) command->GetTriggerOption(&repetition);
  m_repetition = repetition;
  BSTR values = nullptr;
  if (command) command->GetTriggerText(&values);
  m_valueList = zo::AnsiFromBstr(values);
  SysFreeString(values);
  GiveData();
  if (TuningStatus(command) == 3) {
    for (HWND child = ::GetWindow(GetSafeHwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      if (::GetDlgCtrlID(child) != IDCANCEL) ::EnableWindow(child, FALSE);
  }
  return TRUE;
}

void CTuningProperty::OnIntervalStep(NMHDR* header, LRESULT* result) {
  const auto* step = reinterpret_cast<const NMUPDOWN*>(header);
  // Without the interval's edit there is no text to step: the position stays.
  if (!::GetDlgItem(GetSafeHwnd(), kIntervalEdit)) {
    if (result) *result = 1;
    return;
  }
  const std::string text = DialogItemText(this, kIntervalEdit);
  LONG n = IntervalOfText(text) - step->iDelta;
  n = n < 1 ? 1 : (n > 300 ? 300 : n);
  SetDlgItemText(kIntervalEdit, IntervalText(n).c_str());
  if (result) *result = 0;
}

void CTuningProperty::OnOK() {
  TakeData();
  const LONG n = IntervalOnOk(m_intervalText);
  const SHORT error =
      SetStreamSettings(Addin().tuning, n, m_valueList, static_cast<SHORT>(m_repetition < 0 ? 0 : m_repetition));
  if (IsTuningError(error)) {
    ShowTuningError(error);
    return;
  }
  EndDialog(IDOK);
}

void CTuningProperty::OnImport() {
  CFileDialog dialog(TRUE, "csv", nullptr, 0x1006, zaddin::LoadAddinString(11465).c_str(), this);
  if (dialog.DoModal() != IDOK) return;
  TakeData();
  std::string text;
  if (ReadValueFile(static_cast<LPCSTR>(dialog.GetPathName()), text))
    m_valueList = text;
  else
    ShowTuningError(265);
  GiveData();
}

void CTuningProperty::OnExport() {
  CFileDialog dialog(FALSE, "csv", nullptr, 0x6, zaddin::LoadAddinString(11465).c_str(), this);
  if (dialog.DoModal() != IDOK) return;
  const std::string path = static_cast<LPCSTR>(dialog.GetPathName());
  TakeData();
  if (zw::WriteTextFile(path, m_valueList, false)) return;
  dbgwin::ShowFileNotWritten(GetSafeHwnd(), path, MB_ICONEXCLAMATION);
}

// --- CTuningAddressErrorDialog ---

CTuningAddressErrorDialog::CTuningAddressErrorDialog(CWnd* parent) : CAddinDialog(IDD, parent) {}

BOOL CTuningAddressErrorDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(kMessageEdit, m_message.c_str());
  CheckDlgButton(kNoMoreCheck, m_noMore ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void CTuningAddressErrorDialog::OnOK() {
  m_noMore = IsDlgButtonChecked(kNoMoreCheck) == BST_CHECKED;
  CDialog::OnOK();
}

}  // namespace calibview
