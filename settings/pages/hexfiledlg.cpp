#include "hexfiledlg.h"

#include <mfc/commdlg.h>
#include <mfc/ddx.h>
#include <ui/input.h>

#include <cctype>
#include <string>

#include "compilepage.h"
#include "convertanalyze.h"
#include "dlgpsheet.h"
#include "hexparse.h"
#include "pagebase.h"
#include "kitbag/cpufamily.h"
#include "optdeck.h"
#include "prjsetdlg.h"
#include "projhub/hexformat.h"
#include "res/res.h"

namespace settings {

namespace {

// Controls of the dialog (Kavel numbers).
enum : UINT {
  kHexFurther = 7503,
  kHexOutputCheck = 7504,
  kHexAbsoluteRadio = 7506,
  kHexOffsetRadio = 7510,
  kHexStart = 7511,
  kHexEnd = 7512,
  kHexSize = 7513,
  kHexAbsolute = 7515,
  kHexOffset = 7516,
  kHexFileCheck = 7517,
  kHexFile = 7519,
  kHexFillCheck = 7520,
  kHexFillLabel = 7522,
  kHexFill = 7523,
  kHexFillLabel2 = 7524,
  kHexBrowse = 7533,
  kHexList = 7537,
  kHexSign = 7575,
};

// The six fields in the order of ResetField's index.
const UINT kHexFields[6] = {kHexStart, kHexEnd, kHexSize, kHexAbsolute, kHexOffset, kHexFill};
// Labels exchanged with the label texts, and the strings they show.
const UINT kHexLabelIds[7] = {7527, 7528, 7529, 7508, 7524, 7535, 7509};

UINT HexNumber(UINT kavel) { return VariantResource(CurrentVariant(), kavel); }
int HexId(UINT kavel) { return static_cast<int>(HexNumber(kavel)); }

CString HexText(UINT kavel) {
  std::string text;
  zres::LoadText(ResourceModule(), HexNumber(kavel), text);
  return CString(text.c_str());
}

bool EmptyOrPrefix(const CString& text) { return text.IsEmpty() || text == "0x"; }

CString Without0x(const CString& text) {
  CString out = text;
  out.Replace("0x", "");
  return out;
}

std::uint64_t Hex64Of(const CString& text) {
  std::uint64_t value = 0;
  ParseHex64(text, value);
  return value;
}

std::uint32_t Hex32Of(const CString& text) {
  std::uint32_t value = 0;
  ParseHex(text, value);
  return value;
}

CString Wide(std::uint64_t value) {
  CString text;
  text.Format("0x%09I64X", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

CHexFileDlg::CHexFileDlg() : CDialog(HexNumber(7536)) {}

CHexFileDlg::~CHexFileDlg() = default;

CString CHexFileDlg::Formatted(std::uint64_t value) const {
  CString text;
  text.Format(m_format, static_cast<unsigned>(value & 0xFFFFFFFFu));
  return text;
}

CString CHexFileDlg::FieldText(UINT kavelNumber) const {
  CString text;
  if (CWnd* field = GetDlgItem(HexId(kavelNumber))) field->GetWindowText(text);
  return text;
}

void CHexFileDlg::SetField(UINT kavelNumber, const CString& text) {
  if (CWnd* field = GetDlgItem(HexId(kavelNumber))) field->SetWindowText(text);
}

BOOL CHexFileDlg::IsChecked(UINT kavelNumber) const { return IsDlgButtonChecked(HexId(kavelNumber)) == BST_CHECKED; }

void CHexFileDlg::SetChecked(UINT kavelNumber, BOOL on) {
  CheckDlgButton(HexId(kavelNumber), on ? BST_CHECKED : BST_UNCHECKED);
}

void CHexFileDlg::EnableItem(UINT kavelNumber, BOOL on) {
  if (CWnd* control = GetDlgItem(HexId(kavelNumber))) control->EnableWindow(on);
}

void CHexFileDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  for (int i = 0; i < 7; ++i) DDX_Text(dx, HexId(kHexLabelIds[i]), m_labels[i]);
}

BOOL CHexFileDlg::OnInitDialog() {
  for (int i = 0; i < 7; ++i) m_labels[i] = HexText(kHexLabelIds[i]);
  m_list.SubclassDlgItem(HexId(kHexList), this);
  CDialog::OnInitDialog();

  // The family's number format and address digits; a format from the
  // template file is checked before it is used.
  const CString family = m_project ? m_project->GetCpuFamily() : CString();
  CString format, mask;
  GetCpuInfoString(family, "SYSTEM", "HexFormat", projhub::kDefaultHexFormat, format);
  m_format = projhub::CheckHexFormat(format).c_str();
  GetCpuInfoString(family, "SYSTEM", "HexMask", "0x&&&&&&&&", mask);
  m_maskLength = static_cast<std::uint32_t>(mask.GetLength());
  if (m_maskLength <= 2 || m_maskLength > 10) m_maskLength = 10;
  m_limit = std::uint64_t(1) << (4 * (m_maskLength - 2));
  m_current = 0;

  SetWindowText(HexText(7536));
  for (UINT id : {7520u, 7517u, 7504u, 7503u, 7539u, 7506u, 7514u, 7525u}) SetField(id, HexText(id));

  CRect client;
  m_list.GetClientRect(&client);
  const int w = client.Width() / 6;
  auto title = [](UINT id) {
    CString text = HexText(id);
    text.Remove(':');
    return text;
  };
  const CString titles[6] = {title(7527), title(7528), title(7529), HexText(7939), HexText(7530), HexText(7940)};
  for (int column = 0; column < 6; ++column)
    m_list.InsertColumn(column, titles[column], LVCFMT_LEFT, column < 5 ? w : client.Width() - 5 * w);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);

  if (CComboBox* sign = static_cast<CComboBox*>(GetDlgItem(HexId(kHexSign)))) {
    if (sign->GetCount() == 0)
      for (const std::string& entry : TemplateComboEntries(HexNumber(7536), HexNumber(kHexSign)))
        sign->AddString(entry.c_str());
    sign->SetCurSel(0);
  }
  CHexEdit* fields[6] = {&m_start, &m_end, &m_size, &m_absolute, &m_offset, &m_fill};
  const UINT limits[6] = {m_maskLength, m_maskLength, m_maskLength + 1, m_maskLength, m_maskLength, 4};
  for (int i = 0; i < 6; ++i) {
    fields[i]->SubclassDlgItem(HexId(kHexFields[i]), this);
    fields[i]->SetLimitText(limits[i]);
  }
  m_file.SubclassDlgItem(HexId(kHexFile), this);

  SetField(kHexAbsolute, Formatted(0));
  SetField(kHexOffset, Formatted(0));
  SetChecked(kHexAbsoluteRadio, TRUE);
  SetChecked(kHexOffsetRadio, FALSE);

  {
    CConvertAnalyze analysis;
    analysis.m_format = m_format;
    analysis.m_suffixNotation = m_suffixNotation;
    analysis.Parse(m_rangeText);
    analysis.MergeAll();
    analysis.FillList(m_list);
    m_result = analysis.m_rest;
  }
  m_list.InsertItem(m_list.GetItemCount(), "");
  m_current = 0;
  SelectRow(0);
  ShowRow();
  DisableLabels();
  UpdateOk();
  return TRUE;
}

void CHexFileDlg::DisableLabels() {
  for (UINT id : {7539u, 7514u, 7525u, 7527u, 7528u, 7529u, 7530u, 7531u, 7532u}) EnableItem(id, FALSE);
}

void CHexFileDlg::UpdateOk() { EnableItem(IDOK, m_list.GetItemCount() > 1); }

void CHexFileDlg::SelectRow(int row) {
  m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CHexFileDlg::ShowRow() {
  const int row = m_current;
  if (m_list.GetItemText(row, 0).IsEmpty()) m_list.SetItemText(row, 0, Formatted(0));
  SetField(kHexStart, m_list.GetItemText(row, 0));
  for (int column : {1, 2})
    if (m_list.GetItemText(row, column).IsEmpty()) m_list.SetItemText(row, column, "0x");
  SetField(kHexEnd, m_list.GetItemText(row, 1));
  SetField(kHexSize, m_list.GetItemText(row, 2));

  CComboBox* sign = static_cast<CComboBox*>(GetDlgItem(HexId(kHexSign)));
  const CString output = m_list.GetItemText(row, 3);
  if (output.IsEmpty()) {
    SetChecked(kHexOutputCheck, FALSE);
    for (UINT id : {kHexAbsoluteRadio, kHexOffsetRadio, kHexAbsolute, kHexOffset, kHexSign}) EnableItem(id, FALSE);
    SetField(kHexAbsolute, Formatted(0));
    SetField(kHexOffset, Formatted(0));
    if (sign) sign->SetCurSel(0);
    SetChecked(kHexAbsoluteRadio, TRUE);
    SetChecked(kHexOffsetRadio, FALSE);
  } else if (output[0] == '+' || output[0] == '-') {
    SetChecked(kHexOutputCheck, TRUE);
    EnableItem(kHexAbsoluteRadio, TRUE);
    EnableItem(kHexOffsetRadio, TRUE);
    SetChecked(kHexOffsetRadio, TRUE);
    SetChecked(kHexAbsoluteRadio, FALSE);
    EnableItem(kHexAbsolute, FALSE);
    SetField(kHexAbsolute, Formatted(0));
    EnableItem(kHexOffset, TRUE);
    SetField(kHexOffset, output.Mid(1));
    EnableItem(kHexSign, TRUE);
    if (sign) sign->SetCurSel(output[0] == '+' ? 0 : 1);
  } else {
    SetChecked(kHexOutputCheck, TRUE);
    EnableItem(kHexAbsoluteRadio, TRUE);
    EnableItem(kHexOffsetRadio, TRUE);
    SetChecked(kHexAbsoluteRadio, TRUE);
    SetChecked(kHexOffsetRadio, FALSE);
    EnableItem(kHexAbsolute, TRUE);
    SetField(kHexAbsolute, output);
    EnableItem(kHexOffset, FALSE);
    SetField(kHexOffset, Formatted(0));
    EnableItem(kHexSign, FALSE);
  }
  const CString fill = m_list.GetItemText(row, 4);
  SetChecked(kHexFillCheck, !fill.IsEmpty());
  for (UINT id : {kHexFill, kHexFillLabel, kHexFillLabel2}) EnableItem(id, !fill.IsEmpty());
  SetField(kHexFill, fill.IsEmpty() ? CString("0x00") : fill);
  const CString file = m_list.GetItemText(row, 5);
  SetChecked(kHexFileCheck, !file.IsEmpty());
  EnableItem(kHexFile, !file.IsEmpty());
  EnableItem(kHexBrowse, !file.IsEmpty());
  SetField(kHexFile, file);
}

void CHexFileDlg::StoreRow() {
  const int row = m_current;
  auto number = [this](const CString& text, bool wide) -> CString {
    if (EmptyOrPrefix(text)) return text;
    const std::uint64_t value = Hex64Of(text);
    return wide && value >> 32 ? Wide(value) : Formatted(value);
  };
  m_list.SetItemText(row, 0, number(FieldText(kHexStart), false));
  m_list.SetItemText(row, 1, number(FieldText(kHexEnd), false));
  m_list.SetItemText(row, 2, number(FieldText(kHexSize), true));
  CString output;
  if (IsChecked(kHexOutputCheck)) {
    if (IsChecked(kHexAbsoluteRadio)) {
      const CString absolute = FieldText(kHexAbsolute);
      output = EmptyOrPrefix(absolute) ? CString() : Formatted(Hex64Of(absolute));
    }
    if (IsChecked(kHexOffsetRadio)) {
      const CString offset = FieldText(kHexOffset);
      CComboBox* sign = static_cast<CComboBox*>(GetDlgItem(HexId(kHexSign)));
      if (EmptyOrPrefix(offset))
        output.Empty();
      else
        output = (sign && sign->GetCurSel() == 1 ? "-" : "+") + Formatted(Hex64Of(offset));
    }
  }
  m_list.SetItemText(row, 3, output);
  CString fill;
  const CString fillText = FieldText(kHexFill);
  if (IsChecked(kHexFillCheck) && fillText.GetLength() > 2 && fillText != "0x")
    fill.Format("0x%02X", static_cast<unsigned>(Hex64Of(fillText)));
  m_list.SetItemText(row, 4, fill);
  m_list.SetItemText(row, 5, IsChecked(kHexFileCheck) ? FieldText(kHexFile) : CString());
}

void CHexFileDlg::RecalcRange(UINT field) {
  const CString start = FieldText(kHexStart), end = FieldText(kHexEnd), size = FieldText(kHexSize);
  const std::uint64_t startValue = Hex64Of(start), endValue = Hex64Of(end), sizeValue = Hex64Of(size);
  auto computeEnd = [&]() {
    if (sizeValue == 0)
      SetField(kHexEnd, "0x");
    else if (startValue + sizeValue <= m_limit)
      SetField(kHexEnd, Formatted(startValue + sizeValue - 1));
    else
      SetField(kHexEnd, "0x");
  };
  const bool both = !Without0x(start).IsEmpty() && !Without0x(size).IsEmpty();
  switch (KavelNumber(field)) {
    case kHexStart:
      if (both) computeEnd();
      break;
    case kHexSize:
      if (both)
        computeEnd();
      else
        SetField(kHexEnd, "0x");
      break;
    case kHexEnd:
      if (EmptyOrPrefix(end) || startValue > endValue) {
        SetField(kHexSize, "0x");
      } else {
        const std::uint64_t span = endValue - startValue + 1;
        SetField(kHexSize, span >> 32 ? Wide(span) : Formatted(span));
      }
      break;
    default:
      break;
  }
  const bool last = m_current == m_list.GetItemCount() - 1;
  if (last && !FieldText(kHexStart).IsEmpty() && !FieldText(kHexEnd).IsEmpty() && !FieldText(kHexSize).IsEmpty()) {
    m_list.InsertItem(m_list.GetItemCount(), "");
  }
  UpdateOk();
}

void CHexFileDlg::Warn(UINT message) {
  ShowMessageWithHelp(m_hWnd, HexText(message), MB_ICONEXCLAMATION, HexNumber(message), HexText(7536));
}

BOOL CHexFileDlg::ResetField(int field) {
  if (field < 0 || field > 5) return TRUE;
  CEdit* edit = static_cast<CEdit*>(GetDlgItem(HexId(kHexFields[field])));
  if (edit) {
    edit->SetWindowText("0x");
    edit->SetSel(2, 2);
    edit->SetFocus();
  }
  m_list.SetItemText(m_current, field, "0x");
  return TRUE;
}

BOOL CHexFileDlg::CheckOffset() {
  const std::uint32_t start = Hex32Of(FieldText(kHexStart));
  const std::uint32_t offset = Hex32Of(FieldText(kHexOffset));
  CComboBox* sign = static_cast<CComboBox*>(GetDlgItem(HexId(kHexSign)));
  const std::uint32_t maximum = static_cast<std::uint32_t>(m_limit - 1);
  const std::uint32_t allowed = sign && sign->GetCurSel() == 1 ? start : maximum - start;
  if (offset <= allowed) return TRUE;
  if (CEdit* edit = static_cast<CEdit*>(GetDlgItem(HexId(kHexOffset)))) {
    edit->SetFocus();
    edit->SetSel(0, -1);
  }
  Warn(7543);
  return FALSE;
}

BOOL CHexFileDlg::ValidateRow(int row) {
  const CString start = m_list.GetItemText(row, 0), end = m_list.GetItemText(row, 1), size = m_list.GetItemText(row, 2);
  if (EmptyOrPrefix(start)) {
    Warn(7544);
    return !ResetField(0);
  }
  if (EmptyOrPrefix(end)) {
    Warn(7545);
    return !ResetField(1);
  }
  if (Hex32Of(start) > Hex32Of(end)) {
    Warn(7542);
    return !ResetField(1);
  }
  // The converter takes sizes of 1 to 0xFFFFFFFF only.
  if (EmptyOrPrefix(size) || Hex64Of(size) >> 32) {
    Warn(7545);
    return !ResetField(1);
  }
  const bool output = IsChecked(kHexOutputCheck);
  if (output && IsChecked(kHexOffsetRadio) && !CheckOffset()) return FALSE;
  if (output && IsChecked(kHexAbsoluteRadio) && EmptyOrPrefix(FieldText(kHexAbsolute))) {
    Warn(7546);
    if (CWnd* field = GetDlgItem(HexId(kHexAbsolute))) field->SetFocus();
    return FALSE;
  }
  if (output && IsChecked(kHexOffsetRadio) && EmptyOrPrefix(FieldText(kHexOffset))) {
    Warn(7547);
    if (CWnd* field = GetDlgItem(HexId(kHexOffset))) field->SetFocus();
    return FALSE;
  }
  if (IsChecked(kHexFileCheck) && FieldText(kHexFile).IsEmpty()) {
    Warn(7548);
    if (CWnd* field = GetDlgItem(HexId(kHexFile))) field->SetFocus();
    return FALSE;
  }
  if (IsChecked(kHexFillCheck) && EmptyOrPrefix(FieldText(kHexFill))) {
    Warn(7549);
    if (CWnd* field = GetDlgItem(HexId(kHexFill))) field->SetFocus();
    return FALSE;
  }
  return TRUE;
}

CString CHexFileDlg::OptionNumber(const CString& cell) const {
  if (!m_suffixNotation || EmptyOrPrefix(cell)) return cell;
  CString sign, digits = cell;
  if (digits[0] == '+' || digits[0] == '-') {
    sign = digits.Left(1);
    digits = digits.Mid(1);
  }
  CString layout, text;
  layout.Format("%%0%dI64XH", Formatted(0).GetLength() - 2);
  text.Format(layout, static_cast<unsigned long long>(Hex64Of(digits)));
  if (!std::isdigit(static_cast<unsigned char>(text[0]))) text = "0" + text;
  return sign + text;
}

void CHexFileDlg::OnOK() {
  UpdateData(TRUE);
  const int rows = m_list.GetItemCount() - 1;
  for (int row = 0; row < rows; ++row)
    if (!ValidateRow(row)) return;
  CString composed;
  for (int row = 0; row < rows; ++row) {
    const CString start = m_list.GetItemText(row, 0), size = m_list.GetItemText(row, 2),
                  output = m_list.GetItemText(row, 3), fill = m_list.GetItemText(row, 4);
    CString file = m_list.GetItemText(row, 5);
    if (start.IsEmpty() && size.IsEmpty()) continue;
    if (!file.IsEmpty() && file[0] == '"') file = file.Mid(1);
    if (!file.IsEmpty() && file[file.GetLength() - 1] == '"') file = file.Left(file.GetLength() - 1);
    if (!file.IsEmpty() && file.Find(' ') >= 0) file = "\"" + file + "\"";
    CString piece;
    piece.Format(" -ra %s,%s,%s,%s", static_cast<const char*>(OptionNumber(start)),
                 static_cast<const char*>(OptionNumber(size)), static_cast<const char*>(OptionNumber(output)),
                 static_cast<const char*>(file));
    composed += piece;
    if (fill.IsEmpty()) continue;
    CString address = start;
    if (!output.IsEmpty() && output[0] == '0') {
      address = output;
    } else if (!output.IsEmpty()) {
      const std::uint32_t base = Hex32Of(start), delta = Hex32Of(output.Mid(1));
      address = Formatted(output[0] == '+' ? base + delta : base - delta);
    }
    piece.Format(" -P %s,%s,%s,%s", static_cast<const char*>(OptionNumber(address)),
                 static_cast<const char*>(OptionNumber(size)), static_cast<const char*>(OptionNumber(fill)),
                 static_cast<const char*>(file));
    composed += piece;
  }
  m_result += composed;
  EndDialog(IDOK);
}

void CHexFileDlg::OnOutputAddressCheck() {
  if (IsChecked(kHexOutputCheck)) {
    for (UINT id : {kHexAbsoluteRadio, kHexOffsetRadio, kHexAbsolute, kHexOffset, kHexSign}) EnableItem(id, TRUE);
    const BOOL absolute = IsChecked(kHexAbsoluteRadio);
    EnableItem(kHexAbsolute, absolute);
    EnableItem(kHexOffset, !absolute);
    EnableItem(kHexSign, !absolute);
    for (UINT id : {kHexAbsolute, kHexOffset})
      if (FieldText(id) == "0x") SetField(id, Formatted(0));
  } else {
    SetChecked(kHexAbsoluteRadio, TRUE);
    SetChecked(kHexOffsetRadio, FALSE);
    for (UINT id : {kHexAbsoluteRadio, kHexOffsetRadio, kHexAbsolute, kHexOffset, kHexSign}) EnableItem(id, FALSE);
    if (FieldText(kHexOffset) == Formatted(0))
      if (CComboBox* sign = static_cast<CComboBox*>(GetDlgItem(HexId(kHexSign)))) sign->SetCurSel(0);
  }
  StoreRow();
}

void CHexFileDlg::OnAbsoluteRadio() {
  EnableItem(kHexAbsolute, TRUE);
  EnableItem(kHexOffset, FALSE);
  EnableItem(kHexSign, FALSE);
  StoreRow();
}

void CHexFileDlg::OnOffsetRadio() {
  EnableItem(kHexAbsolute, FALSE);
  EnableItem(kHexOffset, TRUE);
  EnableItem(kHexSign, TRUE);
  if (FieldText(kHexOffset).IsEmpty()) SetField(kHexOffset, Formatted(0));
  StoreRow();
}

void CHexFileDlg::OnFillCheck() {
  const BOOL on = IsChecked(kHexFillCheck);
  for (UINT id : {kHexFill, kHexFillLabel, kHexFillLabel2}) EnableItem(id, on);
  StoreRow();
}

void CHexFileDlg::OnFileCheck() {
  const BOOL on = IsChecked(kHexFileCheck);
  EnableItem(kHexFile, on);
  EnableItem(kHexBrowse, on);
  StoreRow();
}

void CHexFileDlg::OnSignChange() { StoreRow(); }

void CHexFileDlg::OnFileChange() {
  if (IsChecked(kHexFileCheck)) m_list.SetItemText(m_current, 5, FieldText(kHexFile));
}

void CHexFileDlg::OnFileKillFocus() { OnFileChange(); }

void CHexFileDlg::OnBrowse() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, HexText(7541), this);
  const CString title = HexText(7540);
  dialog.m_ofn.lpstrTitle = title;
  if (dialog.DoModal() != IDOK) return;
  m_file.SetWindowText(dialog.GetPathName());
  m_file.SetModify(TRUE);
  m_file.SetFocus();
  if (CWnd* start = GetDlgItem(HexId(kHexStart))) start->SetFocus();
  m_file.SetFocus();
  StoreRow();
}

void CHexFileDlg::OnListClick(int item) {
  if (item == -1) {
    SelectRow(m_current);
    return;
  }
  if (item == m_current) return;
  if (m_current != m_list.GetItemCount() - 1 && !ValidateRow(m_current)) {
    SelectRow(m_current);
    return;
  }
  m_current = item;
  ShowRow();
}

void CHexFileDlg::OnListDblClk(int item) { OnListClick(item); }

void CHexFileDlg::OnListKeyDown(WORD key, UINT flags) {
  const int last = m_list.GetItemCount() - 1;
  if (key == VK_DELETE) {
    if (m_current == last) {
      MessageBeep(MB_OK);
      return;
    }
    m_list.DeleteItem(m_current);
    if (m_current > 0) --m_current;
    SelectRow(m_current);
    ShowRow();
    UpdateOk();
    return;
  }
  if (key != VK_DOWN && key != VK_UP) return;
  if (m_current != last && !ValidateRow(m_current)) {
    SelectRow(m_current);
    return;
  }
  if (key == VK_DOWN && m_current != last)
    ++m_current;
  else if (key == VK_UP && m_current > 0)
    --m_current;
  if (flags & 0x2000) SelectRow(m_current);
  ShowRow();
}

BOOL CHexFileDlg::OnHelpInfo(HELPINFO*) { return ShowHelpTopicOf("html\\BLD_DLG_ProfileHex.htm"); }

BOOL CHexFileDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == kHexEditChanged) {
    RecalcRange(static_cast<UINT>(msg->wParam));
    StoreRow();
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

LRESULT CHexFileDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A field's notice that reaches the window without pre-translation
  // (it would read as the set-default-button request).
  if (message == kHexEditChanged) {
    for (UINT field : kHexFields)
      if (static_cast<UINT>(wParam) == HexNumber(field)) {
        PreTranslateArrived(*this, message, wParam, lParam);
        return 0;
      }
  }
  if (message == WM_HELP && OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam))) return TRUE;
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CHexFileDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  static const CommandRoute<CHexFileDlg> kRoutes[] = {
      {BN_CLICKED, kHexFillCheck, &CHexFileDlg::OnFillCheck},
      {BN_CLICKED, kHexOutputCheck, &CHexFileDlg::OnOutputAddressCheck},
      {BN_CLICKED, kHexFileCheck, &CHexFileDlg::OnFileCheck},
      {BN_CLICKED, kHexAbsoluteRadio, &CHexFileDlg::OnAbsoluteRadio},
      {BN_CLICKED, kHexOffsetRadio, &CHexFileDlg::OnOffsetRadio},
      {BN_CLICKED, kHexBrowse, &CHexFileDlg::OnBrowse},
      {CBN_SELCHANGE, kHexSign, &CHexFileDlg::OnSignChange},
      {EN_CHANGE, kHexFile, &CHexFileDlg::OnFileChange},
      {EN_KILLFOCUS, kHexFile, &CHexFileDlg::OnFileKillFocus},
  };
  return RouteCommand(*this, kRoutes, wParam) ? TRUE : CDialog::OnCommand(wParam, lParam);
}

BOOL CHexFileDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && KavelNumber(static_cast<UINT>(header->idFrom)) == kHexList) {
    if (header->code == NM_CLICK || header->code == NM_DBLCLK) {
      const int item = reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem;
      if (header->code == NM_CLICK)
        OnListClick(item);
      else
        OnListDblClk(item);
      if (result) *result = 0;
      return TRUE;
    }
    if (header->code == LVN_KEYDOWN) {
      const NMLVKEYDOWN* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
      OnListKeyDown(key->wVKey, key->flags);
      if (result) *result = 0;
      return TRUE;
    }
  }
  return CDialog::OnNotify(wParam, lParam, result);
}

}  // namespace settings
