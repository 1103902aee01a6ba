#include "folderchooser.h"

#include <cctype>
#include <strings.h>

#include "grepshell.h"
#include "ui/messages.h"
#include "win/filesys.h"

namespace greppane {

namespace {

std::string FormatFolderMessage(const std::string& path) {
  std::string format = GrepText(4220);
  const size_t at = format.find("%s");
  if (at != std::string::npos) format.replace(at, 2, path);
  return format;
}

}  // namespace

bool FolderExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string NormaliseTypedFolder(std::string path) {
  if (path.size() >= 2 && path[1] == ':') path[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  return path;
}

SECDirSelectDlgCustom::SECDirSelectDlgCustom(LPCSTR title, UINT, LPCSTR startFolder, CWnd* parent)
    : SECDirSelectDlg(title, parent, startFolder) {}

INT_PTR SECDirSelectDlgCustom::DoModal() {
  const std::string start = static_cast<const char*>(m_strInitialDir);
  for (;;) {
    if (SECDirSelectDlg::DoModal() != IDOK) return IDCANCEL;
    std::string typed = NormaliseTypedFolder(static_cast<const char*>(m_strPath));
    if (strcasecmp(typed.c_str(), start.c_str()) == 0) {
      m_strPath = start.c_str();
      return IDOK;
    }
    if (!typed.empty() && typed.back() == '\\' && typed.size() > 3) typed.pop_back();
    if (FolderExists(typed)) {
      m_strPath = typed.c_str();
      return IDOK;
    }
    ShowGrepMessage(FormatFolderMessage(typed), m_pParent ? m_pParent->GetSafeHwnd() : HWND(), 4220);
  }
}

void SECListBoxDirEditorCustom::TellParent() {
  if (CWnd* parent = GetParent()) ::PostMessageA(parent->GetSafeHwnd(), WM_USER, 0, 0);
}

void SECListBoxDirEditorCustom::OnItemAdded(int nIndex, LPCSTR lpszText) {
  SECListBoxDirEditor::OnItemAdded(nIndex, lpszText);
  TellParent();
}

void SECListBoxDirEditorCustom::OnItemRenamed(int nIndex, LPCSTR lpszOld, LPCSTR lpszNew) {
  SECListBoxDirEditor::OnItemRenamed(nIndex, lpszOld, lpszNew);
  TellParent();
}

void SECListBoxDirEditorCustom::OnItemMoved(int nOldIndex, int nNewIndex, LPCSTR lpszText) {
  SECListBoxDirEditor::OnItemMoved(nOldIndex, nNewIndex, lpszText);
  TellParent();
}

void SECListBoxDirEditorCustom::OnItemDeleted(int nIndex, LPCSTR lpszText) {
  SECListBoxDirEditor::OnItemDeleted(nIndex, lpszText);
  TellParent();
}

void SECListBoxDirEditorCustom::OnEditingStopped() {
  SECListBoxDirEditor::OnEditingStopped();
  TellParent();
}

void SECListBoxDirEditorCustom::OnBrowse() {
  CEdit* edit = GetEditControl();
  if (!edit) return;
  CString start;
  edit->GetWindowText(start);
  SECDirSelectDlgCustom chooser(GrepText(4219).c_str(), 0, start, this);
  if (chooser.DoModal() != IDOK) return;
  edit->SetWindowText(chooser.GetPath());
  edit->SetSel(0, -1);
  edit->SetFocus();
}

}  // namespace greppane
