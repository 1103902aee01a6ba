#include "steppage.h"

#include "optdeck.h"
#include "prjsetdlg.h"
#include "ui/dialog.h"
#include "ui/input.h"

namespace settings {

namespace {

constexpr BuildStepKind kAfterBuild = {7709,
                                       7600,
                                       7607,
                                       7597,
                                       7962,
                                       7973,
                                       "html\\BLD_DLG_ProfileAfterBuild.htm",
                                       kPvProjectAfterBuildTitle,
                                       kPvProjectAfterBuildCommandCount,
                                       kPvProjectAfterBuildCommand,
                                       false};
constexpr BuildStepKind kBeforeBuild = {7709,
                                        7600,
                                        7607,
                                        7597,
                                        7934,
                                        7935,
                                        "html\\BLD_DLG_ProfileBeforeBuild.htm",
                                        kPvProjectBeforeBuildTitle,
                                        kPvProjectBeforeBuildCommandCount,
                                        kPvProjectBeforeBuildCommand,
                                        false};
constexpr BuildStepKind kBeforeLink = {7509,
                                       7705,
                                       7606,
                                       7595,
                                       7960,
                                       7972,
                                       "html\\BLD_DLG_ProfileBeforeLink.htm",
                                       kPvProjectBeforeLinkTitle,
                                       kPvProjectBeforeLinkCommandCount,
                                       kPvProjectBeforeLinkCommand,
                                       true};
constexpr UINT kBeforeBuildLabel = 7601;
constexpr UINT kBeforeBuildLabelText = 7933;
constexpr UINT kBeforeBuildTitle = 7932;

CString WindowText(CWnd* window) {
  CString text;
  if (window) window->GetWindowText(text);
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// CListBoxEdit

BEGIN_MESSAGE_MAP(CListBoxEdit, SECListBoxEdit)
ON_WM_KEYDOWN()
ON_WM_KILLFOCUS()
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CListBoxEdit::CListBoxEdit(CListBox* list, UINT id, int index, BOOL isNewLine, UINT browseId, const char* text,
                           int autoAdvance, int advanceColumn)
    : m_list(list),
      m_id(id),
      m_index(index),
      m_isNewLine(isNewLine),
      m_previousSelection(list ? list->GetCurSel() : -1),
      m_browseId(browseId),
      m_text(text ? text : ""),
      m_autoAdvance(autoAdvance),
      m_advanceColumn(advanceColumn) {}

BOOL CListBoxEdit::CreateOver(const CRect& lineRect) {
  if (!m_list) return FALSE;
  CRect rect = lineRect;
  rect.top -= 2;
  rect.bottom += 2;
  if (!Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, m_list, m_id)) return FALSE;
  SetFont(m_list->GetFont());
  return TRUE;
}

void CListBoxEdit::EndEdit(UINT key) {
  if (m_ending || !m_hWnd || !m_list) return;
  if (key != VK_RETURN && key != VK_ESCAPE && !(key == VK_F2 && m_browseId)) return;
  m_ending = TRUE;
  m_list->SendMessage(LBE_MSG_CANCELLED, 0, 0);
  if (key == VK_F2) {
    // Browsing keeps the edit open.
    if (CWnd* button = m_list->GetDlgItem(static_cast<int>(m_browseId))) button->SetFocus();
    m_list->PostMessage(WM_COMMAND, MAKEWPARAM(m_browseId, BN_CLICKED), 0);
    m_ending = FALSE;
    return;
  }
  if (key == VK_RETURN) {
    const DWORD_PTR data = m_list->GetItemData(m_index);
    m_list->DeleteString(static_cast<UINT>(m_index));
    m_list->InsertString(m_index, WindowText(this));
    m_list->SetItemData(m_index, data);
    m_list->SetCurSel(m_index);
  } else {
    // A new line that is not the editor's blank line goes again.
    if (m_isNewLine && m_index < m_list->GetCount() - 1) m_list->DeleteString(static_cast<UINT>(m_index));
    m_list->SetCurSel(m_previousSelection);
    m_list->SendMessage(LBE_MSG_CANCELLED, 1, 0);
  }
  NMHDR header{};
  header.hwndFrom = m_hWnd;
  header.idFrom = m_id;
  header.code = LBEN_ENDEDIT;
  m_list->SendMessage(WM_NOTIFY, m_id, reinterpret_cast<LPARAM>(&header));
}

void CListBoxEdit::TabOut(BOOL backwards) {
  CWnd* parent = m_list->GetParent();
  if (!parent) return;
  const HWND next = ::GetNextDlgTabItem(parent->m_hWnd, m_list->m_hWnd, backwards);
  if (!next) return;
  ::SetFocus(next);
  char cls[16] = {};
  ::GetClassNameA(next, cls, sizeof cls);
  if (CString(cls).CompareNoCase("Edit") == 0) {
    ::SendMessageA(next, EM_SETSEL, 0, -1);
    ::SendMessageA(next, EM_SCROLLCARET, 0, 0);
  }
}

void CListBoxEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  switch (nChar) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      CListBox* list = m_list;
      EndEdit(VK_RETURN);
      list->PostMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
      return;
    }
    case VK_TAB: {
      const BOOL backwards = ::GetKeyState(VK_SHIFT) < 0;
      EndEdit(VK_RETURN);
      TabOut(backwards);
      return;
    }
    case VK_RETURN:
    case VK_ESCAPE:
      EndEdit(nChar);
      return;
    case VK_F2:
      if (m_browseId) {
        EndEdit(nChar);
        return;
      }
      break;
    default:
      break;
  }
  int start = 0, end = 0;
  GetSel(start, end);
  CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
  if (m_autoAdvance && nChar == VK_SPACE && start == end) {
    CString text = WindowText(this);
    text.TrimRight();
    int caret = 0;
    GetSel(caret, end);
    if (caret - text.GetLength() + 1 >= m_advanceColumn) {
      EndEdit(VK_RETURN);
      TabOut(FALSE);
    }
  }
}

void CListBoxEdit::OnKillFocus(CWnd* pNewWnd) {
  CEdit::OnKillFocus(pNewWnd);
  if (!m_ending && IsWindowVisible() && pNewWnd && static_cast<UINT>(pNewWnd->GetDlgCtrlID()) != m_browseId)
    EndEdit(VK_RETURN);
}

UINT CListBoxEdit::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

// ---------------------------------------------------------------------------
// CListBoxEditor

SECListBoxEdit* CListBoxEditor::CreateEditControl(const CRect& rect, int nIndex, BOOL bNewLine, LPCSTR lpszText) {
  auto* edit = new CListBoxEdit(this, LBE_EDIT_ID, nIndex, bNewLine, (m_dwStyle & LBE_BROWSE) ? LBE_BROWSE_ID : 0,
                                lpszText, m_autoAdvance, m_advanceColumn);
  edit->m_pEditor = this;
  if (!edit->CreateOver(rect)) {
    delete edit;
    return nullptr;
  }
  return edit;
}

BOOL CListBoxEditor::StartEdit(int index, BOOL, const char* text) {
  StartEditing(index, text);
  return 1;
}

void CListBoxEditor::DeleteAllLines() {
  while (DeleteItem(0)) {
  }
}

void CListBoxEditor::FillLines(const std::vector<CString>& lines) {
  DeleteAllLines();
  for (size_t i = 0; i < lines.size(); ++i) InsertString(static_cast<int>(i), lines[i]);
}

BOOL CListBoxEditor::ReadLines(std::vector<CString>& lines) const {
  lines.clear();
  if (!m_hWnd) return FALSE;
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    CString line;
    GetText(i, line);
    if (!line.IsEmpty()) lines.push_back(line);
  }
  return count > 0 && !lines.empty();
}

void CStepListBoxEditor::OnEditingStopped() {
  m_page->SaveList();
  if (GetCurSel() < 0 && GetCount() > 0) SetCurSel(GetCount() - 1);
}

BOOL CStepListBoxEditor::CanDeleteItem(int) {
  if (GetCount() == 2 && WindowText(m_page->TitleEdit()).IsEmpty())
    if (CWnd* clear = m_page->ClearButton()) clear->EnableWindow(FALSE);
  return TRUE;
}

// ---------------------------------------------------------------------------
// The pages

CBuildStepPage::CBuildStepPage(const BuildStepKind& kind) : m_kind(kind) { Construct(Number(kind.pageTemplate)); }

CBuildStepPage::~CBuildStepPage() { delete m_editor; }

void CBuildStepPage::TakeNode() { FindSelectedNode(m_configuration, m_project, m_folder, m_file); }

BOOL CBuildStepPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  delete m_editor;
  m_editor = new CStepListBoxEditor(this);
  m_editor->Initialize(this, Number(m_kind.commandList), LBE_DEFAULT);
  m_editor->SetCaption(Text(m_kind.listCaption));
  TakeNode();
  if (m_project) {
    LoadStep();
    if (CWnd* title = TitleEdit()) title->SetFocus();
  } else {
    UpdateClearButton();
  }
  return TRUE;
}

void CBuildStepPage::LoadStep() {
  TakeNode();
  CString title, count;
  std::vector<CString> commands;
  GetBuildSteps(title, count, commands);
  if (CWnd* edit = TitleEdit()) edit->SetWindowText(title);
  FillList(commands);
  UpdateClearButton();
}

BOOL CBuildStepPage::GetBuildSteps(CString& title, CString& count, std::vector<CString>& commands) {
  title.Empty();
  count.Empty();
  commands.clear();
  if (!m_project) return 1;
  m_project->GetValue(m_kind.titleId, m_configuration, title);
  m_project->GetValue(m_kind.countId, m_configuration, count);
  m_project->GetValueList(m_kind.listId, m_configuration, commands);
  m_project->SetValueList(m_kind.listId, m_configuration, commands);
  return 1;
}

BOOL CBuildStepPage::StoreTitle(const CString& title) {
  if (m_project) m_project->SetValue(m_kind.titleId, m_configuration, title);
  return 1;
}

BOOL CBuildStepPage::StoreCommands(const CString& count, const std::vector<CString>& commands) {
  if (m_project) {
    m_project->SetValue(m_kind.countId, m_configuration, count);
    m_project->SetValueList(m_kind.listId, m_configuration, commands);
  }
  return 1;
}

void CBuildStepPage::FillList(const std::vector<CString>& commands) {
  if (m_editor) m_editor->FillLines(commands);
}

BOOL CBuildStepPage::ReadList(std::vector<CString>& commands) {
  commands.clear();
  return m_editor ? m_editor->ReadLines(commands) : FALSE;
}

void CBuildStepPage::SaveTitle(CWnd* source) {
  CWnd* title = TitleEdit();
  if (!source || !title || source->m_hWnd != title->m_hWnd) return;
  StoreTitle(WindowText(title));
}

BOOL CBuildStepPage::SaveList() {
  std::vector<CString> commands;
  const BOOL read = ReadList(commands);
  if (read) {
    CString count;
    count.Format("%d", static_cast<int>(commands.size()));
    StoreCommands(count, commands);
  } else {
    StoreCommands("0", {});
  }
  UpdateClearButton();
  return read;
}

void CBuildStepPage::UpdateClearButton() {
  BOOL on = FALSE;
  if (m_project) {
    CString title, count;
    if (m_kind.clearFromCountOnly) {
      m_project->GetValue(m_kind.titleId, m_configuration, title);
      m_project->GetValue(m_kind.countId, m_configuration, count);
    } else {
      std::vector<CString> commands;
      GetBuildSteps(title, count, commands);
    }
    on = !title.IsEmpty() || atoi(count) > 0;
  }
  if (CWnd* clear = ClearButton()) clear->EnableWindow(on);
}

void CBuildStepPage::OnClearAll() {
  const CString text = Text(m_kind.confirmation);
  if (ShowMessageWithHelp(m_hWnd, text, MB_YESNO | MB_ICONEXCLAMATION, Number(m_kind.confirmation), "") != IDYES)
    return;
  CWnd* title = TitleEdit();
  if (title) title->SetWindowText("");
  if (m_editor) m_editor->DeleteAllLines();
  SaveTitle(title);
  SaveList();
  if (CWnd* clear = ClearButton()) clear->EnableWindow(FALSE);
  if (title) title->SetFocus();
}

BOOL CBuildStepPage::OnSetActive() {
  CZeltPrjSetDlg* dialog = Dialog();
  if (!dialog || dialog->GetConfiguration() == m_configuration) return TRUE;
  LoadStep();
  return CPropertyPage::OnSetActive();
}

BOOL CBuildStepPage::OnKillActive() {
  SaveTitle(TitleEdit());
  SaveList();
  return CPropertyPage::OnKillActive();
}

BOOL CBuildStepPage::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    CWnd* focus = CWnd::GetFocus();
    if (!(m_editor && m_editor->m_hWnd && focus && m_editor->IsChild(focus))) {
      SaveTitle(TitleEdit());
      SaveList();
      if (CZeltPrjSetDlg* dialog = Dialog()) dialog->PressOK();
      return TRUE;
    }
  }
  if (msg->message == kPageReload && msg->hwnd == m_hWnd) {
    BOOL same = FALSE;
    if (SelectionIsNode(m_project, m_folder, m_file, same) &&
        (Dialog()->GetConfiguration() != m_configuration || !same))
      LoadStep();
  }
  return CPropertyPage::PreTranslateMessage(msg);
}

BOOL CBuildStepPage::OnHelpInfo(HELPINFO*) { return HelpTopic(m_kind.helpTopic); }

BOOL CBuildStepPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = KavelNumber(LOWORD(wParam));
  const UINT code = HIWORD(wParam);
  if (id == m_kind.titleEdit && code == EN_KILLFOCUS) {
    SaveTitle(TitleEdit());
    return TRUE;
  }
  if (id == m_kind.commandList && (code == LBN_SETFOCUS || code == LBN_KILLFOCUS)) {
    SaveList();
    return TRUE;
  }
  if (id == m_kind.clearButton && code == BN_CLICKED) {
    OnClearAll();
    return TRUE;
  }
  return CSettingsPage::OnCommand(wParam, lParam);
}

void CBuildStepPage::OnWindowDestroyed() {
  if (m_editor && m_editor->m_hWnd) m_editor->UnsubclassWindow();
  delete m_editor;
  m_editor = nullptr;
}

CpAfBuild::CpAfBuild() : CBuildStepPage(kAfterBuild) {}

CpBfBuild::CpBfBuild() : CpAfBuild(kBeforeBuild) {
  Construct(Number(kBeforeBuild.pageTemplate), Number(kBeforeBuildTitle));
}

BOOL CpBfBuild::OnInitDialog() {
  CBuildStepPage::OnInitDialog();
  if (CWnd* label = Item(kBeforeBuildLabel)) label->SetWindowText(Text(kBeforeBuildLabelText));
  if (m_editor) m_editor->SetCaption(Text(m_kind.listCaption));
  return TRUE;
}

CpBfLink::CpBfLink() : CBuildStepPage(kBeforeLink) {}

}  // namespace settings
