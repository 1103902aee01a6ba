#include "custombuild.h"

#include <mfc/commdlg.h>
#include <res/res.h>

#include <algorithm>
#include <cstdlib>

#include "optdeck.h"
#include "pathpage.h"
#include "prjsetdlg.h"

namespace settings {

namespace {

// Kavel numbers of the page, the dependency dialog and their texts.
enum : UINT {
  kCbTemplate = 7507,
  kCbCaption = 7580,
  kCbDescription = 7705,
  kCbCommands = 7584,
  kCbOutputs = 7586,
  kCbDependencies = 7570,
  kCbClear = 7605,
  kCbMenu = 7510,
  kCbDirMenuCaption = 7963,
  kCbNameMenuCaption = 7964,
  kCbFolderCaption = 7970,
  kCbDefaultDescription = 7966,
  kCbNoOutputs = 7967,
  kCbClearQuestion = 7971,
  kDepTemplate = 7511,
  kDepList = 7594,
  kDepStore = 7598,
  kDepClose = 7599,
  kDepEditorCaption = 7958,
  kDepFilter = 7969,
};
constexpr UINT kDirMenuButton = 32785;
constexpr UINT kNameMenuButton = 32786;
constexpr const char* kCustomBuildTopic = "html\\BLD_DLG_ProfileCustomBuild.htm";

struct Macro {
  UINT command;
  const char* text;
};
constexpr Macro kMacros[] = {
    {32772, "$(IntDir)"},     {32773, "$(InputDir)"}, {32783, "$(OutDir)"},   {32784, "$(TmpDir)"},
    {32776, "$(TargetDir)"},  {32777, "$(ProjDir)"},  {32778, "$(WkspDir)"},  {32779, "$(InputName)"},
    {32780, "$(TargetName)"}, {32781, "$(ProjName)"}, {32782, "$(WkspName)"},
};

CString TextOf(CWnd* window) {
  CString text;
  if (window) window->GetWindowText(text);
  return text;
}

CString CountText(size_t count) {
  CString text;
  text.Format("%d", static_cast<int>(count));
  return text;
}

}  // namespace

const char* CustomBuildMacro(UINT command) {
  for (const Macro& macro : kMacros)
    if (macro.command == command) return macro.text;
  return nullptr;
}

// ---------------------------------------------------------------------------
// CListBoxFileEditor

BOOL CListBoxFileEditor::Initialize(CWnd* pDlg, UINT nID, DWORD dwStyle) {
  return CListBoxEditor::Initialize(pDlg, nID, static_cast<DWORD>(dwStyle | LBE_BROWSE));
}

void CListBoxFileEditor::OnBrowse() {
  CEdit* edit = GetEditControl();
  if (!edit || !edit->m_hWnd) return;
  CString name = m_fileName;
  if (name.IsEmpty()) edit->GetWindowText(name);
  CFileDialog dialog(TRUE, m_defaultExtension.IsEmpty() ? nullptr : static_cast<const char*>(m_defaultExtension), name,
                     OFN_HIDEREADONLY, m_filter, this);
  if (!m_title.IsEmpty()) dialog.GetOFN().lpstrTitle = m_title;
  if (dialog.DoModal() == IDOK) {
    edit->SetWindowText(dialog.GetPathName());
    edit->SetSel(0, -1);
    edit->SendMessage(EM_SCROLLCARET, 0, 0);
  }
  edit->SetFocus();
}

// ---------------------------------------------------------------------------
// CpCustomBuildIzon

CpCustomBuildIzon::CpCustomBuildIzon() : CDialog(CSettingsPage::Number(kDepTemplate)) {}

CpCustomBuildIzon::~CpCustomBuildIzon() { delete m_editor; }

INT_PTR CpCustomBuildIzon::DoModal() {
  m_pParentWnd = m_settings;
  return CDialog::DoModal();
}

void CpCustomBuildIzon::FindNode() {
  m_project = nullptr;
  m_folder = nullptr;
  m_file = nullptr;
  if (!m_settings || !m_settings->GetProjectData() || !m_settings->GetTree()) return;
  m_configuration = m_settings->GetConfiguration();
  CFileTreeCtrl& tree = *m_settings->GetTree();
  const HTREEITEM item = tree.GetSelectedItem();
  if (COneProject* project = item ? m_settings->GetProjectData()->FindByTreeItem(tree, item) : nullptr)
    project->FindNode(item, m_project, m_folder, m_file);
}

BOOL CpCustomBuildIzon::OnInitDialog() {
  CDialog::OnInitDialog();
  delete m_editor;
  m_editor = new CListBoxFileEditor;
  m_editor->Initialize(this, CSettingsPage::Number(kDepList), LBE_DEFAULT);
  m_editor->SetCaption(CSettingsPage::Text(kDepEditorCaption));
  m_editor->m_filter = CSettingsPage::Text(kDepFilter);
  m_editor->m_fileName = "*.*";
  FindNode();
  if (m_project || m_folder || m_file) LoadDependencies(m_project ? 0 : m_folder ? 1 : 2);
  return TRUE;
}

void CpCustomBuildIzon::LoadDependencies(int) {
  FindNode();
  std::vector<CString> lines;
  if (m_project) {
    m_project->GetValueList(kPvProjectCBuildDependency, m_configuration, lines);
    m_project->SetValueList(kPvProjectCBuildDependency, m_configuration, lines);
  } else if (CValueNode* node = m_folder ? static_cast<CValueNode*>(m_folder) : m_file) {
    node->GetValueList(kFvCBuildDependency, m_configuration, lines);
    node->SetValueList(kFvCBuildDependency, m_configuration, lines);
  }
  FillList(lines);
}

BOOL CpCustomBuildIzon::FillList(const std::vector<CString>& lines) {
  if (!m_editor) return FALSE;
  m_editor->FillLines(lines);
  return lines.empty() ? FALSE : TRUE;
}

BOOL CpCustomBuildIzon::ReadList(std::vector<CString>& lines) {
  lines.clear();
  return m_editor ? m_editor->ReadLines(lines) : FALSE;
}

BOOL CpCustomBuildIzon::SaveDependencies() {
  std::vector<CString> lines;
  const BOOL any = ReadList(lines);
  const CString count = any ? CountText(lines.size()) : CString("0");
  if (!any) lines.clear();
  if (m_project) {
    m_project->SetValue(kPvProjectCBuildDependencyCount, m_configuration, count);
    m_project->SetValueList(kPvProjectCBuildDependency, m_configuration, lines);
  } else if (m_folder) {
    m_folder->SetValueOfSources(kFvCBuildDependencyCount, m_configuration, count, TRUE);
    m_folder->SetValue(kFvCBuildDependencyCount, m_configuration, count);
    m_folder->SetValueList(kFvCBuildDependency, m_configuration, lines);
    m_folder->SetListOfSources(kFvCBuildDependency, m_configuration, lines, TRUE);
  } else if (m_file) {
    m_file->SetValue(kFvCBuildDependencyCount, m_configuration, count);
    m_file->SetValueList(kFvCBuildDependency, m_configuration, lines);
  }
  return any;
}

void CpCustomBuildIzon::CloseEditor() {
  if (m_editor && m_editor->m_hWnd) m_editor->UnsubclassWindow();
  delete m_editor;
  m_editor = nullptr;
}

BOOL CpCustomBuildIzon::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = KavelNumber(LOWORD(wParam));
  if (HIWORD(wParam) == BN_CLICKED && (id == kDepStore || id == kDepClose)) {
    if (id == kDepStore) SaveDependencies();
    CloseEditor();
    EndDialog(id == kDepStore ? 1 : 0);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

LRESULT CpCustomBuildIzon::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HELP && ShowHelpTopicOf(kCustomBuildTopic)) return TRUE;
  if (message == WM_DESTROY) CloseEditor();
  return CDialog::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// CpCustomBuild

CpCustomBuild::CpCustomBuild() { Construct(Number(kCbTemplate), CurrentVariant().customBuildTitle); }

CpCustomBuild::~CpCustomBuild() { OnDestroyWindow(); }

CWnd* CpCustomBuild::DescriptionEdit() const { return Item(kCbDescription); }
CWnd* CpCustomBuild::CommandsEdit() const { return Item(kCbCommands); }
CWnd* CpCustomBuild::OutputsEdit() const { return Item(kCbOutputs); }

CValueNode* CpCustomBuild::Node() const {
  if (m_project) return m_project;
  if (m_folder) return m_folder;
  return m_file;
}

void CpCustomBuild::FindNode() { FindSelectedNode(m_configuration, m_project, m_folder, m_file); }

CString CpCustomBuild::GetNodeCaption() const {
  if (m_folder) return Text(kCbFolderCaption);
  CZeltPrjSetDlg* dialog = Dialog();
  if (!dialog || !dialog->GetTree()) return CString();
  const HTREEITEM item = dialog->GetTree()->GetSelectedItem();
  return item ? dialog->GetTree()->GetItemText(item) : CString();
}

BOOL CpCustomBuild::GetCommonCustomBuild(CString& description, int& commandCount, int& outputCount,
                                         std::vector<CString>& commands, std::vector<CString>& outputs) {
  if (!m_folder) return FALSE;
  std::vector<CString> values;
  auto first = [&](int id, CString& out) {
    values.clear();
    if (!m_folder->GetCommonValueOfSources(id, m_configuration, values) || values.empty()) return false;
    out = values.front();
    return true;
  };
  CString custom, commandText, outputText;
  if (!first(kFvCustomBuild, custom) || custom != "1") return FALSE;
  if (!first(kFvCBuildComment, description) || !first(kFvCBuildCommandCount, commandText) ||
      !first(kFvCBuildOutputCount, outputText))
    return FALSE;
  if (!m_folder->GetCommonListOfSources(kFvCBuildCommand, m_configuration, commands) || commands.empty()) return FALSE;
  if (!m_folder->GetCommonListOfSources(kFvCBuildOutput, m_configuration, outputs) || outputs.empty()) return FALSE;
  commandCount = atoi(commandText);
  outputCount = atoi(outputText);
  return TRUE;
}

void CpCustomBuild::LoadPage() {
  FindNode();
  if (CWnd* caption = Item(kCbCaption)) caption->SetWindowText(GetNodeCaption());
  CString description;
  std::vector<CString> commands, outputs;
  Enable(kCbDependencies, m_project == nullptr);
  Show(kCbDependencies, m_project == nullptr);
  if (m_project) {
    m_project->GetValue(kPvProjectCBuildComment, m_configuration, description);
    m_project->GetValueList(kPvProjectCBuildCommand, m_configuration, commands);
    m_project->GetValueList(kPvProjectCBuildOutput, m_configuration, outputs);
    m_project->SetValueList(kPvProjectCBuildCommand, m_configuration, commands);
    m_project->SetValueList(kPvProjectCBuildOutput, m_configuration, outputs);
  } else if (CValueNode* node = Node()) {
    CString own;
    int commandCount = 0, outputCount = 0;
    if (m_folder) m_folder->GetValue(kFvCustomBuild, m_configuration, own);
    if (m_folder && own.IsEmpty() && GetCommonCustomBuild(description, commandCount, outputCount, commands, outputs)) {
      m_folder->SetValueList(kFvCBuildCommand, m_configuration, commands);
      m_folder->SetValueList(kFvCBuildOutput, m_configuration, outputs);
    } else {
      node->GetValue(kFvCBuildComment, m_configuration, description);
      node->GetValueList(kFvCBuildCommand, m_configuration, commands);
      node->GetValueList(kFvCBuildOutput, m_configuration, outputs);
      node->SetValueList(kFvCBuildCommand, m_configuration, commands);
      node->SetValueList(kFvCBuildOutput, m_configuration, outputs);
    }
  }
  if (description.IsEmpty()) description = Text(kCbDefaultDescription);
  if (CWnd* edit = DescriptionEdit()) edit->SetWindowText(description);
  if (CWnd* edit = CommandsEdit()) edit->SetWindowText(JoinLines(commands));
  if (CWnd* edit = OutputsEdit()) edit->SetWindowText(JoinLines(outputs));
  for (UINT id : {kCbDescription, kCbCommands, kCbOutputs}) ClearModified(id);
  UpdateClearButton();
}

CString CpCustomBuild::JoinLines(const std::vector<CString>& lines) {
  CString text;
  for (size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    if (i + 1 < lines.size()) text += "\r\n";
  }
  return text;
}

int CpCustomBuild::SplitLines(const CString& text, std::vector<CString>& lines) {
  lines.clear();
  int start = 0;
  for (;;) {
    const int end = text.Find("\r\n", start);
    const CString line = end < 0 ? text.Mid(start) : text.Mid(start, end - start);
    if (!line.IsEmpty()) lines.push_back(line);
    if (end < 0) break;
    start = end + 2;
  }
  return static_cast<int>(lines.size());
}

void CpCustomBuild::SaveEdit(CWnd* edit, BOOL onlyIfModified, BOOL overwriteAll) {
  if (!edit || !Node()) return;
  const UINT id = KavelNumber(static_cast<UINT>(edit->GetDlgCtrlID()));
  const BOOL modified = edit->SendMessage(EM_GETMODIFY, 0, 0) != 0;
  BOOL stored = FALSE;
  if (id == kCbDescription) {
    if (!modified) return;
    stored = TRUE;
  } else if (id == kCbCommands || id == kCbOutputs) {
    if (!modified && onlyIfModified) return;
    std::vector<CString> lines;
    const CString count = CountText(static_cast<size_t>(SplitLines(TextOf(edit), lines)));
    const bool commands = id == kCbCommands;
    const int countId = commands ? kFvCBuildCommandCount : kFvCBuildOutputCount;
    const int listId = commands ? kFvCBuildCommand : kFvCBuildOutput;
    const BOOL overwrite = commands ? TRUE : overwriteAll;
    if (m_project) {
      m_project->SetValue(commands ? kPvProjectCBuildCommandCount : kPvProjectCBuildOutputCount, m_configuration,
                          count);
      m_project->SetValueList(commands ? kPvProjectCBuildCommand : kPvProjectCBuildOutput, m_configuration, lines);
    } else if (m_folder) {
      m_folder->SetValueOfSources(countId, m_configuration, count, overwrite);
      m_folder->SetValue(countId, m_configuration, count);
      m_folder->SetValueList(listId, m_configuration, lines);
      m_folder->SetListOfSources(listId, m_configuration, lines, overwrite);
    } else {
      m_file->SetValue(countId, m_configuration, count);
      m_file->SetValueList(listId, m_configuration, lines);
    }
    stored = TRUE;
  }
  if (stored) {
    const CString description = TextOf(DescriptionEdit());
    if (m_project) {
      m_project->SetValue(kPvProjectCBuildComment, m_configuration, description);
    } else if (m_folder) {
      m_folder->SetValue(kFvCBuildComment, m_configuration, description);
      m_folder->SetValueOfSources(kFvCBuildComment, m_configuration, description, TRUE);
    } else {
      m_file->SetValue(kFvCBuildComment, m_configuration, description);
    }
    UpdateClearButton();
  }
  if (m_folder || m_file) {
    const CString on = TextOf(OutputsEdit()).IsEmpty() ? "" : "1";
    if (m_folder) {
      m_folder->SetValue(kFvCustomBuild, m_configuration, on);
      m_folder->SetValueOfSources(kFvCustomBuild, m_configuration, on, TRUE);
    } else {
      m_file->SetValue(kFvCustomBuild, m_configuration, on);
    }
    UpdateClearButton();
  }
}

int CpCustomBuild::Validate() {
  CString commands = TextOf(CommandsEdit());
  CString outputs = TextOf(OutputsEdit());
  commands.TrimLeft();
  outputs.TrimLeft();
  if (!commands.IsEmpty() && outputs.IsEmpty()) {
    ShowMessageWithHelp(m_hWnd, Text(kCbNoOutputs), MB_OK | MB_ICONEXCLAMATION, Number(kCbNoOutputs), "");
    return 1;
  }
  return commands.IsEmpty() && outputs.IsEmpty() ? 2 : 0;
}

void CpCustomBuild::UpdateClearButton() {
  const CString description = TextOf(DescriptionEdit());
  BOOL on = !TextOf(CommandsEdit()).IsEmpty() || !TextOf(OutputsEdit()).IsEmpty() ||
            (!description.IsEmpty() && description != Text(kCbDefaultDescription));
  if (!on) {
    CString count;
    if (m_file) {
      m_file->GetValue(kFvCBuildDependencyCount, m_configuration, count);
      on = atoi(count) > 0;
    } else if (m_folder) {
      std::vector<CString> list;
      m_folder->GetValueList(kFvCBuildDependency, m_configuration, list);
      on = !list.empty();
    } else if (m_project) {
      m_project->GetValue(kPvProjectCBuildDependencyCount, m_configuration, count);
      on = atoi(count) > 0;
    }
  }
  Enable(kCbClear, on);
}

void CpCustomBuild::OnClearAll() {
  if (ShowMessageWithHelp(m_hWnd, Text(kCbClearQuestion), MB_YESNO | MB_ICONEXCLAMATION, Number(kCbClearQuestion),
                          "") != IDYES)
    return;
  const std::vector<CString> none;
  if (m_project) {
    for (int id : {kPvProjectCBuildComment, kPvProjectCBuildCommandCount, kPvProjectCBuildOutputCount,
                   kPvProjectCBuildDependencyCount})
      m_project->SetValue(id, m_configuration, "");
    for (int id : {kPvProjectCBuildCommand, kPvProjectCBuildOutput, kPvProjectCBuildDependency})
      m_project->SetValueList(id, m_configuration, none);
  } else if (CValueNode* node = Node()) {
    for (int id = kFvCustomBuild; id <= kFvCBuildDependency; ++id) {
      const bool list = id == kFvCBuildCommand || id == kFvCBuildOutput || id == kFvCBuildDependency;
      if (list) {
        node->SetValueList(id, m_configuration, none);
        if (m_folder) m_folder->SetListOfSources(id, m_configuration, none, TRUE);
      } else {
        node->SetValue(id, m_configuration, "");
        if (m_folder) m_folder->SetValueOfSources(id, m_configuration, "", TRUE);
      }
    }
  }
  if (CWnd* edit = DescriptionEdit()) edit->SetWindowText(Text(kCbDefaultDescription));
  if (CWnd* edit = CommandsEdit()) edit->SetWindowText("");
  if (CWnd* edit = OutputsEdit()) edit->SetWindowText("");
  Enable(kCbClear, FALSE);
  if (CWnd* edit = DescriptionEdit()) edit->SetFocus();
}

void CpCustomBuild::OnDependencies() {
  m_dependencies.SetSettingsDialog(Dialog());
  m_dependencies.DoModal();
  UpdateClearButton();
}

void CpCustomBuild::InsertMacro(const CString& macro) {
  CWnd* edit = m_lastEdit == kDescription ? DescriptionEdit()
               : m_lastEdit == kCommands  ? CommandsEdit()
               : m_lastEdit == kOutputs   ? OutputsEdit()
                                          : nullptr;
  if (!edit) return;
  DWORD start = 0, end = 0;
  edit->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (static_cast<int>(start) < 0) return;
  CString text = TextOf(edit);
  const int from = std::min(static_cast<int>(start), text.GetLength());
  const int to = std::max(from, std::min(static_cast<int>(end), text.GetLength()));
  text = text.Left(from) + macro + text.Mid(to);
  edit->SetWindowText(text);
  if (m_lastEdit == kDescription) edit->SendMessage(EM_SETMODIFY, 1, 0);
  SaveEdit(edit, FALSE, TRUE);
  const int caret = from + macro.GetLength();
  edit->SendMessage(EM_SETSEL, static_cast<WPARAM>(caret), caret);
  edit->SendMessage(EM_SCROLLCARET, 0, 0);
}

BOOL CpCustomBuild::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  OnDestroyWindow();
  m_menu = ::LoadMenuA(ResourceModule(), MAKEINTRESOURCEA(Number(kCbMenu)));
  struct ButtonDef {
    CRect rect;
    UINT caption;
    UINT id;
  };
  const ButtonDef defs[2] = {{CRect(4, 158, 50, 172), kCbDirMenuCaption, kDirMenuButton},
                             {CRect(66, 158, 112, 172), kCbNameMenuCaption, kNameMenuButton}};
  for (int i = 0; i < 2; ++i) {
    CRect rect = defs[i].rect;
    MapDialogRect(&rect);
    m_buttons[i] = new CUiMenuButton;
    m_buttons[i]->Create(Text(defs[i].caption), WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, this, defs[i].id,
                         m_menu ? ::GetSubMenu(m_menu, i) : HMENU(), 0, 0);
  }
  m_lastEdit = kNone;
  LoadPage();
  return TRUE;
}

void CpCustomBuild::OnDestroyWindow() {
  if (m_menu) ::DestroyMenu(m_menu);
  m_menu = HMENU();
  for (CUiMenuButton*& button : m_buttons) {
    if (button && button->m_hWnd) button->DestroyWindow();
    delete button;
    button = nullptr;
  }
}

BOOL CpCustomBuild::OnSetActive() {
  CZeltPrjSetDlg* dialog = Dialog();
  if (!dialog || dialog->GetConfiguration() == m_reloadConfiguration) return TRUE;
  m_lastEdit = kNone;
  LoadPage();
  return CPropertyPage::OnSetActive();
}

BOOL CpCustomBuild::OnKillActive() {
  if (Validate() == 1) {
    if (CWnd* outputs = OutputsEdit()) outputs->SetFocus();
    return FALSE;
  }
  SaveEdit(CommandsEdit(), TRUE, TRUE);
  SaveEdit(OutputsEdit(), TRUE, TRUE);
  SaveEdit(DescriptionEdit(), TRUE, TRUE);
  if (m_folder)
    if (CZeltPrjSetDlg* dialog = Dialog()) dialog->GetSheet().m_path.UpdateTreeImage(FALSE, m_folder->GetTreeItem(), 2);
  return CPropertyPage::OnKillActive();
}

BOOL CpCustomBuild::PreTranslateMessage(MSG* msg) {
  if (msg->message == kPageReload && msg->hwnd == m_hWnd) {
    BOOL same = FALSE;
    if (SelectionIsNode(m_project, m_folder, m_file, same)) {
      const CString configuration = Dialog()->GetConfiguration();
      BOOL reload = TRUE;
      if (configuration != m_reloadConfiguration)
        m_reloadConfiguration = configuration;
      else if (same)
        reload = FALSE;
      if (reload) LoadPage();
    }
  }
  return CPropertyPage::PreTranslateMessage(msg);
}

BOOL CpCustomBuild::OnHelpInfo(HELPINFO*) { return HelpTopic(kCustomBuildTopic); }

BOOL CpCustomBuild::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT raw = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (lParam == 0)
    if (const char* macro = CustomBuildMacro(raw)) {
      InsertMacro(macro);
      return TRUE;
    }
  const UINT id = KavelNumber(raw);
  if (code == EN_KILLFOCUS) {
    if (id == kCbDescription) {
      m_lastEdit = kDescription;
      SaveEdit(DescriptionEdit(), TRUE, TRUE);
      return TRUE;
    }
    if (id == kCbOutputs) {
      m_lastEdit = kOutputs;
      SaveEdit(OutputsEdit(), TRUE, TRUE);
      return TRUE;
    }
    if (id == kCbCommands) {
      m_lastEdit = kCommands;
      SaveEdit(CommandsEdit(), TRUE, TRUE);
      SaveEdit(OutputsEdit(), FALSE, FALSE);
      return TRUE;
    }
  }
  if (code == BN_CLICKED && id == kCbClear) {
    OnClearAll();
    return TRUE;
  }
  if (code == BN_CLICKED && id == kCbDependencies) {
    OnDependencies();
    return TRUE;
  }
  return CSettingsPage::OnCommand(wParam, lParam);
}

void CpCustomBuild::OnWindowDestroyed() { OnDestroyWindow(); }

}  // namespace settings
