#include "kitbag/pathutil.h"
#include "mfc/commdlg.h"
#include "mfc/ctrl.h"
#include "mfc/ddx.h"
#include "prefs_internal.h"
#include "ui/msgbox.h"
#include "ui/window.h"

namespace {

constexpr const char kEditorOption[] = "EditorOption";

// Page 1's check boxes in the order they are read.
struct ViewOption {
  int control;
  const char* name;
  DWORD defaultValue;
};
const ViewOption kViewOptions[11] = {
    {10207, "VerticalScrollBar", 1}, {10211, "HorizontalScrollBar", 0}, {10218, "WindowRecyle", 1},
    {10233, "LineNumberDisplay", 0}, {10219, "GutterVisible", 1},       {10222, "AutoReLoad", 0},
    {10220, "DragDropEdit", 1},      {10221, "ToolBforeSave", 1},       {10223, "PromptSaveFile", 0},
    {10495, "ReadOnly", 0},          {10224, "Parentheses", 1},
};
// The order in which they are written (indexes into kViewOptions).
constexpr int kViewWriteOrder[11] = {4, 5, 6, 7, 8, 0, 1, 2, 3, 9, 10};

int QuoteCount(const CString& text) {
  int count = 0;
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] == '"') ++count;
  return count;
}

}  // namespace

// ------------------------------------------------------------ view options

CEditOptPropPage1::CEditOptPropPage1(CEditOption* option)
    : CEditOptPageBase(IDD_EDITOPT_VIEW, option, "html\\DBG_DLG_EditOptView.htm") {}

void CEditOptPropPage1::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  for (int i = 0; i < 11; ++i) DDX_Check(dx, kViewOptions[i].control, m_values[i]);
}

BOOL CEditOptPropPage1::OnInitDialog() {
  for (int i = 0; i < 11; ++i)
    m_values[i] = ScribeConf_GetRegDWord(kEditorOption, kViewOptions[i].name, kViewOptions[i].defaultValue, 0) ? 1 : 0;
  CPropertyPage::OnInitDialog();  // shows the values
  return TRUE;
}

void CEditOptPropPage1::OnOK() {
  UpdateData(TRUE);
  for (int i : kViewWriteOrder)
    ScribeConf_SetRegDWord(kEditorOption, kViewOptions[i].name, static_cast<DWORD>(m_values[i]), 0);
  CPropertyPage::OnOK();
}

// ------------------------------------------------------------ tabs

BEGIN_MESSAGE_MAP(CEditOptPropPage2, CEditOptPageBase)
ON_CBN_SELCHANGE(IDC_TAB_TYPES, OnSelChangeTypes)
ON_BN_CLICKED(IDC_TAB_NO_INDENT, OnIndentButton)
ON_BN_CLICKED(IDC_TAB_AUTO_INDENT, OnIndentButton)
END_MESSAGE_MAP()

CEditOptPropPage2::CEditOptPropPage2(CEditOption* option)
    : CEditOptPageBase(IDD_EDITOPT_TAB, option, "html\\DBG_DLG_EditOptTab.htm") {}

CEditOptPropPage2::~CEditOptPropPage2() {
  for (Record* record : m_records) delete record;
}

void CEditOptPropPage2::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, IDC_TAB_TYPES, m_types);
  DDX_Text(dx, IDC_TAB_SIZE, m_nTabSize);
  DDV_MinMaxInt(dx, m_nTabSize, 1, 64);
  DDX_Text(dx, IDC_TAB_INDENT, m_nIndentSize);
  DDV_MinMaxInt(dx, m_nIndentSize, 1, 64);
  if (dx->m_bSaveAndValidate) {
    m_nKeepTabs = IsDlgButtonChecked(IDC_TAB_KEEP) ? 1 : 0;
    m_nIndentMode = IsDlgButtonChecked(IDC_TAB_SMART_INDENT) ? 2 : IsDlgButtonChecked(IDC_TAB_AUTO_INDENT) ? 1 : 0;
  } else {
    CheckRadioButton(IDC_TAB_INSERT_SPACES, IDC_TAB_KEEP, m_nKeepTabs ? IDC_TAB_KEEP : IDC_TAB_INSERT_SPACES);
    CheckRadioButton(IDC_TAB_NO_INDENT, IDC_TAB_SMART_INDENT, IDC_TAB_NO_INDENT + m_nIndentMode);
  }
}

CEditOptPropPage2::Record* CEditOptPropPage2::RecordAt(int listIndex) {
  if (!m_types.GetSafeHwnd() || listIndex < 0) return nullptr;
  return reinterpret_cast<Record*>(m_types.GetItemDataPtr(listIndex));
}

void CEditOptPropPage2::StoreInto(Record* record) {
  if (record == nullptr) return;
  record->tabSize = static_cast<DWORD>(m_nTabSize);
  record->indentSize = static_cast<DWORD>(m_nIndentSize);
  record->keepTabs = static_cast<DWORD>(m_nKeepTabs);
  record->autoIndent = m_nIndentMode == 1 ? 1 : 0;
  record->smartIndent = m_nIndentMode == 2 ? 1 : 0;
}

void CEditOptPropPage2::LoadFrom(const Record* record) {
  if (record == nullptr) {
    m_nIndentMode = 1;
    m_nTabSize = 4;
    m_nIndentSize = 4;
    m_nKeepTabs = 1;
    return;
  }
  m_nTabSize = static_cast<int>(record->tabSize);
  m_nIndentSize = static_cast<int>(record->indentSize);
  m_nKeepTabs = record->keepTabs ? 1 : 0;
  m_nIndentMode = record->smartIndent ? 2 : (record->autoIndent ? 1 : 0);
}

BOOL CEditOptPropPage2::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CComboBox* combo = &m_types;
  const CString source = m_pOption ? m_pOption->GetSourceFile() : CString();
  const CString extension =
      source.IsEmpty() ? CString() : CString(kbg::ExtensionOf(static_cast<LPCSTR>(source)).c_str());
  CStringArray names;
  const CString all = scribeprefs::LoadPrefsString(IDS_PREFS_TYPE_NAMES);
  CString chosen;
  if (!all.IsEmpty()) {
    int start = 0;
    for (;;) {
      const int semi = all.Find(';', start);
      names.Add(semi < 0 ? all.Mid(start) : all.Mid(start, semi - start));
      if (semi < 0) break;
      start = semi + 1;
    }
  }
  for (int row = 0; row < kTabRowCount && row < names.GetSize(); ++row) {
    const CString& name = names[row];
    if (name.IsEmpty()) break;
    const TabRow& tab = TabRowAt(row);
    if (!extension.IsEmpty() && scribeprefs::KeywordFileMatches(extension, tab.subkey)) chosen = name;
    if (combo->FindString(-1, name) != CB_ERR) continue;
    auto* record = new Record{tab.subkey,
                              ScribeConf_GetRegDWord(tab.subkey, "Tab size", tab.tabSize, 0),
                              ScribeConf_GetRegDWord(tab.subkey, "Indent size", tab.indentSize, 0),
                              ScribeConf_GetRegDWord(tab.subkey, "Autoindent", tab.autoIndent, 0),
                              ScribeConf_GetRegDWord(tab.subkey, "Smartindent", tab.smartIndent, 0),
                              ScribeConf_GetRegDWord(tab.subkey, "Keep tabs", tab.keepTabs, 0)};
    m_records.push_back(record);
    const int index = combo->AddString(name);
    combo->SetItemDataPtr(index, record);
  }
  if (combo->GetCount() > 0) {
    int selected = chosen.IsEmpty() ? 0 : combo->FindStringExact(-1, chosen);
    if (selected < 0) selected = 0;
    combo->SetCurSel(selected);
    m_nSelected = selected;
    LoadFrom(RecordAt(selected));
  } else {
    combo->EnableWindow(FALSE);
    m_nSelected = -1;
  }
  UpdateData(FALSE);
  return TRUE;
}

void CEditOptPropPage2::OnSelChangeTypes() {
  CComboBox* combo = &m_types;
  if (m_nSelected >= 0) {
    if (!UpdateData(TRUE)) {
      combo->SetCurSel(m_nSelected);
      return;
    }
    StoreInto(RecordAt(m_nSelected));
  }
  m_nSelected = combo->GetCurSel();
  LoadFrom(m_nSelected >= 0 ? RecordAt(m_nSelected) : nullptr);
  UpdateData(FALSE);
}

void CEditOptPropPage2::OnIndentButton() {
  if (Record* record = RecordAt(m_nSelected)) record->autoIndent = IsDlgButtonChecked(IDC_TAB_AUTO_INDENT) ? 1 : 0;
}

void CEditOptPropPage2::OnOK() {
  UpdateData(TRUE);
  StoreInto(RecordAt(m_nSelected));
  for (int i = 0; i < m_types.GetCount(); ++i) {
    const Record* record = RecordAt(i);
    if (record == nullptr) continue;
    ScribeConf_SetRegDWord(record->subkey, "Autoindent", record->autoIndent, 0);
    ScribeConf_SetRegDWord(record->subkey, "Tab size", record->tabSize, 0);
    ScribeConf_SetRegDWord(record->subkey, "Indent size", record->indentSize, 0);
    ScribeConf_SetRegDWord(record->subkey, "Keep tabs", record->keepTabs, 0);
    ScribeConf_SetRegDWord(record->subkey, "Smartindent", record->smartIndent, 0);
  }
  CPropertyPage::OnOK();
}

// ------------------------------------------------------------ external editor

BEGIN_MESSAGE_MAP(CEditOptPropPage3, CEditOptPageBase)
ON_EN_KILLFOCUS(IDC_EXE_PROGRAM, OnKillFocusProgram)
ON_BN_CLICKED(IDC_EXE_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CEditOptPropPage3::CEditOptPropPage3(CEditOption* option)
    : CEditOptPageBase(IDD_EDITOPT_EXE, option, "html\\DBG_DLG_EditOptExe.htm") {}

void CEditOptPropPage3::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Check(dx, IDC_EXE_USED, m_nUsed);
  DDX_Text(dx, IDC_EXE_PROGRAM, m_strProgram);
  DDX_Text(dx, IDC_EXE_ARGUMENTS, m_strArguments);
}

BOOL CEditOptPropPage3::OnInitDialog() {
  m_nUsed = ScribeConf_GetRegDWord(kEditorOption, "OUTER_EDITOR_USED", 0, 0) ? 1 : 0;
  m_strCommand = ScribeConf_GetRegString(kEditorOption, "EDITOR", "", 0);
  scribeprefs::SplitCommand(m_strCommand, m_strProgram, m_strArguments);
  CPropertyPage::OnInitDialog();
  SetDlgItemText(IDC_EXE_NOTE, scribeprefs::LoadPrefsString(IDS_PREFS_EXE_NOTE));
  return TRUE;
}

void CEditOptPropPage3::OnKillFocusProgram() {
  CString program;
  GetDlgItemText(IDC_EXE_PROGRAM, program);
  const CString quoted = scribeprefs::QuoteProgram(program);
  if (quoted != program) SetDlgItemText(IDC_EXE_PROGRAM, quoted);
}

void CEditOptPropPage3::OnBrowse() {
  const CString filter =
      ScribeConf_GetProfileString("EXE_BROWSE_FILTER", scribeprefs::LoadPrefsString(IDS_PREFS_EXE_FILTER));
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
  if (dialog.DoModal() != IDOK) return;
  SetDlgItemText(IDC_EXE_PROGRAM, scribeprefs::QuoteProgram(dialog.GetPathName()));
  if (CWnd* edit = GetDlgItem(IDC_EXE_PROGRAM)) {
    edit->SetFocus();
    edit->SendMessage(EM_SETSEL, 0, -1);
    edit->SendMessage(EM_SCROLLCARET, 0, 0);
  }
}

BOOL CEditOptPropPage3::OnKillActive() {
  if (!UpdateData(TRUE)) return FALSE;
  for (const CString* text : {&m_strProgram, &m_strArguments}) {
    if (QuoteCount(*text) % 2 == 0) continue;
    const CString pattern =
        ScribeConf_GetProfileMessage("0x80060002", scribeprefs::LoadPrefsString(IDS_PREFS_ODD_QUOTES));
    const CString message = scribeconf::FormatMessageText(pattern, scribeprefs::LoadPrefsString(IDS_PREFS_ODD_QUOTES),
                                                          "s", static_cast<const char*>(*text));
    ::MessageBoxA(GetSafeHwnd(), message, nullptr, MB_OK);
    return FALSE;
  }
  return TRUE;
}

void CEditOptPropPage3::OnOK() {
  UpdateData(TRUE);
  ScribeConf_SetRegDWord(kEditorOption, "OUTER_EDITOR_USED", m_nUsed ? 1 : 0, 0);
  ScribeConf_SetRegString(kEditorOption, "EDITOR", m_strProgram + " " + m_strArguments, 0);
  CPropertyPage::OnOK();
}
