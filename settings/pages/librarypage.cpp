#include "librarypage.h"

#include "linkvalues.h"
#include "optdeck.h"

namespace settings {

namespace {

// Controls of the library page (Kavel numbers).
enum : UINT { kLibraryFile = 7790, kLibraryReset = 7791 };

}  // namespace

CpLibrary::CpLibrary() { Construct(Number(7704)); }

CString CpLibrary::Value(int id) const {
  CString value;
  if (m_project) m_project->GetValue(id, m_configuration, value);
  return value;
}

BOOL CpLibrary::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  FindNode();
  ShowLibraryFile();
  return TRUE;
}

BOOL CpLibrary::OnSetActive() {
  FindNode();
  ShowLibraryFile();
  return COptionPage::OnSetActive();
}

BOOL CpLibrary::OnKillActive() {
  CommitLibraryFile();
  return CPropertyPage::OnKillActive();
}

BOOL CpLibrary::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    CommitLibraryFile();
    return CPropertyPage::PreTranslateMessage(msg);
  }
  if (msg->message == kPageReload) {
    FindNode();
    ShowLibraryFile();
    return TRUE;
  }
  return CPropertyPage::PreTranslateMessage(msg);
}

BOOL CpLibrary::OnHelpInfo(HELPINFO*) { return HelpTopic("html\\BLD_DLG_ProfileLibrary.htm"); }

void CpLibrary::FindNode() { m_project = SelectedProject(m_configuration); }

CString CpLibrary::GetOutputLibraryFile() const {
  CString text;
  text.Format("%s\\%s", static_cast<const char*>(Value(kPvOutput)),
              static_cast<const char*>(m_project ? m_project->GetName() : CString()));
  return text;
}

CString CpLibrary::GetDefaultLibraryFile() const {
  CString text;
  text.Format("%s\\%s", static_cast<const char*>(Value(kPvDefaultOutput)),
              static_cast<const char*>(m_project ? m_project->GetName() : CString()));
  return text;
}

void CpLibrary::ShowLibraryFile() {
  if (!m_project) return;
  CString shown = Value(kPvLibraryOutput);
  if (shown.IsEmpty()) shown = GetOutputLibraryFile();
  if (CWnd* edit = Item(kLibraryFile)) edit->SetWindowText(shown);
  UpdateResetButton();
}

void CpLibrary::UpdateResetButton() {
  CString library = Value(kPvLibraryOutput);
  if (library.IsEmpty()) library = GetOutputLibraryFile();
  BOOL on = library.CompareNoCase(GetDefaultLibraryFile()) != 0;
  if (!on) on = Value(kPvOutput).CompareNoCase(Value(kPvDefaultOutput)) != 0;
  Enable(kLibraryReset, on);
}

void CpLibrary::CommitLibraryFile() {
  if (!m_project) return;
  CString text;
  if (CWnd* edit = Item(kLibraryFile)) edit->GetWindowText(text);
  m_project->SetValue(kPvOutput, m_configuration, PathFolderPart(text));
  m_project->SetValue(kPvLibraryOutput, m_configuration, text);
  ShowLibraryFile();
}

void CpLibrary::OnReset() {
  if (!m_project) return;
  m_project->SetValue(kPvOutput, m_configuration, Value(kPvDefaultOutput));
  m_project->SetValue(kPvLibraryOutput, m_configuration, "");
  ShowLibraryFile();
}

BOOL CpLibrary::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = KavelNumber(LOWORD(wParam));
  if (HIWORD(wParam) == EN_KILLFOCUS && id == kLibraryFile) {
    CommitLibraryFile();
    return TRUE;
  }
  if (HIWORD(wParam) == BN_CLICKED && id == kLibraryReset) {
    OnReset();
    return TRUE;
  }
  return COptionPage::OnCommand(wParam, lParam);
}

}  // namespace settings
