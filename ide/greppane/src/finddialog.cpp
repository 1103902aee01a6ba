/*
 * Runs the find dialog from the saved values to a filled request. OnInitDialog loads the saved
 * values, lets a selected text replace the saved find text and fills the combo boxes. While the
 * dialog is open, OnCommand keeps the folder controls and the Find button in step with the input
 * and adds finished texts to the lists. CloseWithFind copies the controls into the request, saves
 * them with both lists as the new histories and ends the dialog with its own result code. The
 * combo lists are thus the working copy of the histories, and the free functions at the top are
 * the means to read and extend them.
 */
#include "finddialog.h"

#include "folderchooser.h"
#include "kitbag/settings.h"
#include "mfc/coll.h"
#include "ui/controls.h"
#include "ui/itemtext.h"
#include "ui/messages.h"
#include "win/filesys.h"

namespace greppane {

namespace {

std::string ItemText(HWND combo, int index) {
  return zui::ItemText(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, static_cast<WPARAM>(index));
}

// The comparison is exact, with case, so "Foo" and "foo" are two items; CB_FINDSTRINGEXACT would
// treat them as one. A failed count is negative and ends the loop at once.
bool ComboHolds(HWND combo, const std::string& text) {
  const LRESULT count = ::SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    if (ItemText(combo, static_cast<int>(i)) == text) return true;
  return false;
}

// Adds at most the first `shown` entries in their stored order; a value of 0 or less adds none.
void FillHistory(HWND dialog, int id, const CStringArray& history, int shown) {
  HWND combo = ::GetDlgItem(dialog, id);
  for (INT_PTR i = 0; i < history.GetSize() && i < shown; ++i)
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(history[i])));
}

void ToArray(const std::vector<std::string>& items, CStringArray& array) {
  for (const std::string& item : items) array.Add(item.c_str());
}

}  // namespace

std::string ComboText(HWND dialog, int id) {
  // Holds 4095 characters and the terminator, so a longer text is cut. The zeroed buffer gives an
  // empty string when the control has no text.
  char text[4096] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

std::vector<std::string> ComboItems(HWND dialog, int id) {
  HWND combo = ::GetDlgItem(dialog, id);
  std::vector<std::string> items;
  const LRESULT count = ::SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) items.push_back(ItemText(combo, static_cast<int>(i)));
  return items;
}

void AddToComboTop(HWND dialog, int id, const std::string& text) {
  HWND combo = ::GetDlgItem(dialog, id);
  // A text already in the list keeps its place; it is not moved to the top.
  if (text.empty() || ComboHolds(combo, text)) return;
  ::SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// With "*.cpp,*.h,,*.cpp" and ',' the list gets "*.cpp" and "*.h": the empty third part and the
// repeated fourth are skipped.
void FillComboFromList(HWND dialog, int id, const std::string& list, char separator, int limit) {
  HWND combo = ::GetDlgItem(dialog, id);
  size_t start = 0;
  for (;;) {
    // The limit counts everything in the combo box, including items that were there before the
    // call.
    if (::SendMessageA(combo, CB_GETCOUNT, 0, 0) >= limit) break;
    const size_t at = list.find(separator, start);
    const std::string item = list.substr(start, at == std::string::npos ? std::string::npos : at - start);
    if (!item.empty() && !ComboHolds(combo, item))
      ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  // This overwrites the edit text, so a caller with a text of its own must set it afterwards.
  if (::SendMessageA(combo, CB_GETCOUNT, 0, 0) > 0) SetDlgItemTextA(dialog, id, ItemText(combo, 0).c_str());
}

// The selected text is copied, but the settings are kept by reference and must outlive the dialog.
CFindDialog::CFindDialog(bool projectAvailable, const std::string& selectedText, const CDivoVeProFile& settings)
    : CDialog(4200), projectAvailable_(projectAvailable), selectedText_(selectedText), settings_(settings) {}

BOOL CFindDialog::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  HWND dialog = m_hWnd;
  CString findText, folder, filter;
  CStringArray findHistory, folderHistory;
  DWORD word = 0, matchCase = 0, subFolder = 0, inProject = 0, regExp = 0;
  GetFindFileStringData(findText, findHistory, folder, folderHistory, filter, &word, &matchCase, &subFolder, &inProject,
                        &regExp);
  if (!selectedText_.empty()) findText = selectedText_.c_str();

  // The box has to be set before EnableFolderControls, which reads it back.
  CheckDlgButton(IDC_IN_PROJECT, inProject ? BST_CHECKED : BST_UNCHECKED);
  ::EnableWindow(::GetDlgItem(dialog, IDC_IN_PROJECT), projectAvailable_ ? TRUE : FALSE);
  EnableFolderControls();

  FillHistory(dialog, IDC_FOLDER, folderHistory, settings_.folderHistoryShown);
  std::string folderText = static_cast<const char*>(folder);
  // Without a saved folder the process's current directory is offered.
  if (folderText.empty()) {
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof current, current);
    folderText = current;
  }
  SetDlgItemTextA(dialog, IDC_FOLDER, folderText.c_str());
  // Comes after the history is filled, so that a folder not yet in the list lands above the older
  // ones.
  AddToComboTop(dialog, IDC_FOLDER, folderText);

  FillComboFromList(dialog, IDC_FILTER, settings_.defaultFilters, ',', 100);
  // The saved filter goes in last because FillComboFromList has just shown the first default
  // filter.
  if (!filter.IsEmpty()) SetDlgItemTextA(dialog, IDC_FILTER, filter);

  FillHistory(dialog, IDC_FIND_TEXT, findHistory, settings_.findHistoryShown);
  SetDlgItemTextA(dialog, IDC_FIND_TEXT, findText);
  AddToComboTop(dialog, IDC_FIND_TEXT, static_cast<const char*>(findText));

  CheckDlgButton(IDC_WHOLE_WORD, word ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_MATCH_CASE, matchCase ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_REG_EXP, regExp ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_SUB_FOLDER, subFolder ? BST_CHECKED : BST_UNCHECKED);
  // Needs the find text and the folder set above, since it reads both from the controls.
  UpdateFindButton();
  return result;
}

// The folder controls are off only when a project is available and the box is checked. A check
// mark saved in an earlier run has no effect without a project, and the folder stays editable.
void CFindDialog::EnableFolderControls() {
  const BOOL folderMode = !(projectAvailable_ && IsDlgButtonChecked(IDC_IN_PROJECT) == BST_CHECKED) ? TRUE : FALSE;
  for (int id : {IDC_SUB_FOLDER, IDC_FOLDER, IDC_BROWSE}) ::EnableWindow(::GetDlgItem(m_hWnd, id), folderMode);
}

// Find is enabled when both the find text and the folder are non-empty. During CBN_SELCHANGE the
// edit field still shows the old text, so the caller passes the combo's id and the new text is
// read from the list instead.
void CFindDialog::UpdateFindButton(int changedCombo) {
  std::string find = ComboText(m_hWnd, IDC_FIND_TEXT);
  std::string folder = ComboText(m_hWnd, IDC_FOLDER);
  if (changedCombo) {
    HWND combo = ::GetDlgItem(m_hWnd, changedCombo);
    const LRESULT selected = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL is negative when nothing is selected; the edit text then stands.
    if (selected >= 0) {
      std::string text;
      const LRESULT length = ::SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
      // CB_GETLBTEXT also writes a terminating null, hence one character more than the length; the
      // second resize drops it again.
      text.resize(static_cast<size_t>(length > 0 ? length : 0) + 1);
      ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<size_t>(length > 0 ? length : 0));
      (changedCombo == IDC_FIND_TEXT ? find : folder) = text;
    }
  }
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_FIND), !find.empty() && !folder.empty() ? TRUE : FALSE);
}

void CFindDialog::Browse() {
  SECDirSelectDlgCustom chooser(GrepText(4219).c_str(), 0, ComboText(m_hWnd, IDC_FOLDER).c_str());
  if (chooser.DoModal() != IDOK) return;
  const std::string folder = static_cast<const char*>(chooser.GetPath());
  SetDlgItemTextA(m_hWnd, IDC_FOLDER, folder.c_str());
  AddToComboTop(m_hWnd, IDC_FOLDER, folder);
  // The chosen folder may fill a field that was empty, so the button is worked out again.
  UpdateFindButton();
}

void CFindDialog::CloseWithFind() {
  HWND dialog = m_hWnd;
  request.inProject = IsDlgButtonChecked(IDC_IN_PROJECT) == BST_CHECKED;
  request.folder = ComboText(dialog, IDC_FOLDER);
  request.filter = ComboText(dialog, IDC_FILTER);
  request.findText = ComboText(dialog, IDC_FIND_TEXT);
  request.wholeWord = IsDlgButtonChecked(IDC_WHOLE_WORD) == BST_CHECKED;
  request.matchCase = IsDlgButtonChecked(IDC_MATCH_CASE) == BST_CHECKED;
  request.regExp = IsDlgButtonChecked(IDC_REG_EXP) == BST_CHECKED;
  request.subFolder = IsDlgButtonChecked(IDC_SUB_FOLDER) == BST_CHECKED;
  // The histories come from the lists and not from the edit fields; typed text gets there through
  // CBN_KILLFOCUS.
  CStringArray findHistory, folderHistory;
  ToArray(ComboItems(dialog, IDC_FIND_TEXT), findHistory);
  ToArray(ComboItems(dialog, IDC_FOLDER), folderHistory);
  SetFindFileStringData(request.findText.c_str(), findHistory, request.folder.c_str(), folderHistory,
                        request.filter.c_str(), request.wholeWord, request.matchCase, request.subFolder,
                        request.inProject, request.regExp);
  // 100 differs from IDOK (1) and IDCANCEL (2), so FindInFilesCommand can tell Find from every
  // other way of closing.
  EndDialog(static_cast<int>(kFindResult));
}

BOOL CFindDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // The text is added when the focus leaves and not at each keystroke, which would put every
  // partial word into the history.
  if ((id == IDC_FIND_TEXT || id == IDC_FOLDER) && code == CBN_KILLFOCUS) {
    AddToComboTop(m_hWnd, id, ComboText(m_hWnd, id));
    return TRUE;
  }
  if ((id == IDC_FIND_TEXT || id == IDC_FOLDER) && code == CBN_EDITCHANGE) {
    UpdateFindButton();
    return TRUE;
  }
  if ((id == IDC_FIND_TEXT || id == IDC_FOLDER) && code == CBN_SELCHANGE) {
    UpdateFindButton(id);
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case IDC_IN_PROJECT:
        EnableFolderControls();
        return TRUE;
      case IDC_BROWSE:
        Browse();
        return TRUE;
      case IDC_FIND:
        CloseWithFind();
        return TRUE;
      default:
        break;
    }
  }
  // Whatever is not handled above, such as Cancel, goes to the base class.
  return CDialog::OnCommand(wParam, lParam);
}

LRESULT CFindDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HELP) {
    ShowGrepHelpTopic("html\\BLD_DLG_FileFind.htm");
    return TRUE;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

}  // namespace greppane
