/*
 * Adapts the toolkit's folder dialog and folder list to typed paths. The dialog gets an edit field
 * in place of a hidden control, and OnOK normalises what was typed there, checks it on disk and
 * stores it as both the current folder and the result. The list control passes each event to its
 * base class and then posts a message to its parent. Its browse button opens the same dialog on
 * the entry being edited, so both ways of choosing a folder follow the same rules.
 */
#include "folderchooser.h"

#include <cctype>
#include <cstdint>

#include "grepshell.h"
#include "ui/controls.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/window.h"
#include "win/filesys.h"
#include "win/text.h"

namespace greppane {

namespace {

// Only the first "%s" is replaced, by plain text replacement, so a percent sign in the path does
// no harm; a string without "%s" is returned as it is.
std::string FormatFolderMessage(const std::string& path) {
  std::string format = GrepText(4220);
  const size_t at = format.find("%s");
  if (at != std::string::npos) format.replace(at, 2, path);
  return format;
}

}  // namespace

bool FolderExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, including the directory bit, so it must be ruled out
  // separately.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// "c:\work\\" becomes "C:\work", while "c:\" has three characters and keeps its backslash as
// "C:\". Trailing forward slashes are removed too.
std::string NormaliseTypedFolder(std::string path) {
  if (path.size() >= 2 && path[1] == ':')
    path[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  return path;
}

SECDirSelectDlgCustom::SECDirSelectDlgCustom(LPCSTR title, UINT, LPCSTR startFolder, CWnd* parent)
    : SECDirSelectDlg(title, parent, startFolder) {}

INT_PTR SECDirSelectDlgCustom::DoModal() { return DoModalDialog(); }

namespace {

RECT ChildRect(HWND dialog, int id) {
  RECT rect = {};
  HWND child = ::GetDlgItem(dialog, id);
  ::GetWindowRect(child, &rect);
  ::MapWindowPoints(HWND(), dialog, reinterpret_cast<LPPOINT>(&rect), 2);
  return rect;
}

}  // namespace

BOOL SECDirSelectDlgCustom::OnInitDialog() {
  SECDirSelectDlg::OnInitDialog();
  // The controls are hidden and not destroyed, because the rectangles of 1088 and 1038 are still
  // used below to place others.
  for (int id : {1088, 1090, 1038}) ::ShowWindow(::GetDlgItem(m_hDlg, id), SW_HIDE);
  RECT frame = {};
  ::GetWindowRect(m_hDlg, &frame);
  ::SetWindowPos(m_hDlg, HWND(), 0, 0, frame.right - frame.left, frame.bottom - frame.top + 58,
                 SWP_NOMOVE | SWP_NOZORDER);
  const LRESULT font = ::SendMessageA(m_hDlg, WM_GETFONT, 0, 0);

  const RECT current = ChildRect(m_hDlg, 1088);
  HWND edit =
      ::CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, current.left,
                        current.top, current.right - current.left, current.bottom - current.top + 4, m_hDlg,
                        HMENU(static_cast<std::uint32_t>(4290)), nullptr, nullptr);
  ::SendMessageA(edit, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
  ::SetWindowTextA(edit, m_strCurrentDir);

  const RECT list = ChildRect(m_hDlg, 1137);
  HWND note = ::CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, list.left - 1, list.top + 35,
                                list.right - list.left, list.bottom + 58 - (list.top + 35), m_hDlg,
                                HMENU(static_cast<std::uint32_t>(4291)), nullptr, nullptr);
  ::SendMessageA(note, WM_SETFONT, static_cast<WPARAM>(font), TRUE);

  // Control 1037 moves to the place of the hidden 1038.
  const RECT help = ChildRect(m_hDlg, 1038);
  ::SetWindowPos(::GetDlgItem(m_hDlg, 1037), HWND(), help.left, help.top, help.right - help.left,
                 help.bottom - help.top, SWP_NOZORDER);
  ::SetFocus(edit);
  // FALSE tells the dialog manager to keep the focus that was just set on the edit field.
  return FALSE;
}

void SECDirSelectDlgCustom::OnOK() {
  char buffer[MAX_PATH * 4] = {};
  ::GetDlgItemTextA(m_hDlg, 4290, buffer, static_cast<int>(sizeof buffer));
  std::string typed = NormaliseTypedFolder(buffer);
  // An unchanged folder, compared without case, is accepted without a look at the disk.
  if (zw::EqualNoCase(typed, m_strCurrentDir.GetString())) {
    m_strPath = m_strCurrentDir;
    EndDialog(IDOK);
    return;
  }
  // After normalising, only a path of up to three characters can still end in a backslash: "C:\"
  // becomes "C:" here. A lone "\" becomes empty and fails the check below.
  if (!typed.empty() && typed.back() == '\\') typed.pop_back();
  if (!FolderExists(typed)) {
    ShowGrepMessage(FormatFolderMessage(typed), m_hDlg, 4220);
    // The dialog stays open with the caret at the end of the typed path, ready for correction.
    HWND edit = ::GetDlgItem(m_hDlg, 4290);
    const int length = ::GetWindowTextLengthA(edit);
    ::SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(length), length);
    ::SetFocus(edit);
    return;
  }
  m_strCurrentDir = typed.c_str();
  m_strPath = m_strCurrentDir;
  EndDialog(IDOK);
}

// The message is posted, so the parent handles it only after the current list event is finished.
// It carries no data: the parent has to read the list itself.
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
  // Browsing works on the entry being edited; without an edit control there is nothing to fill.
  if (!edit) return;
  CString start;
  edit->GetWindowText(start);
  SECDirSelectDlgCustom chooser(GrepText(4219).c_str(), 0, start, this);
  if (chooser.DoModal() != IDOK) return;
  edit->SetWindowText(chooser.GetPath());
  // The new path is selected and the focus returns, so editing goes on where it was interrupted.
  edit->SetSel(0, -1);
  edit->SetFocus();
}

}  // namespace greppane
