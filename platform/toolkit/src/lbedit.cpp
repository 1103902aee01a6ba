// SECListBoxEditor and its in-place edit, the folder chooser, the
// folder-list editor and the browse edits.

#include "toolkit/lbedit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "com/objbase.h"
#include "mfc/ctlbar.h"
#include "shell/commdlg.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/window.h"

IMPLEMENT_DYNAMIC(SECListBoxEdit, CEdit)
IMPLEMENT_DYNAMIC(SECListBoxEditor, CListBox)
IMPLEMENT_DYNAMIC(SECListBoxDirEditor, SECListBoxEditor)
IMPLEMENT_DYNAMIC(SECBrowseEditBase, CEdit)
IMPLEMENT_DYNAMIC(SECBrowseFileEdit, SECBrowseEditBase)
IMPLEMENT_DYNAMIC(SECBrowseDirEdit, SECBrowseEditBase)

namespace {

constexpr int kLineHeight = 16;
constexpr int kBorder = 2;

}  // namespace

// ---------------------------------------------------------------------------
// SECListBoxEdit

BEGIN_MESSAGE_MAP(SECListBoxEdit, CEdit)
ON_WM_KEYDOWN()
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

void SECListBoxEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_pEditor && (nChar == VK_RETURN || nChar == VK_ESCAPE)) {
    m_pEditor->StopEditing(nChar == VK_RETURN);
    return;
  }
  CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

UINT SECListBoxEdit::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

// ---------------------------------------------------------------------------
// SECListBoxEditor

BEGIN_MESSAGE_MAP(SECListBoxEditor, CListBox)
ON_WM_KEYDOWN()
ON_WM_SYSKEYDOWN()
ON_WM_CHAR()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

SECListBoxEditor::SECListBoxEditor() = default;

SECListBoxEditor::~SECListBoxEditor() { delete m_pEdit; }

BOOL SECListBoxEditor::Initialize(CWnd* pDlg, UINT nID, DWORD dwStyle) {
  if (!pDlg || !SubclassDlgItem(nID, pDlg)) return FALSE;
  m_dwStyle = dwStyle;
  EnsureBlankLine();
  return TRUE;
}

BOOL SECListBoxEditor::Initialize(CWnd* pListBox, DWORD dwStyle) {
  if (!pListBox || !pListBox->m_hWnd) return FALSE;
  HWND h = pListBox->m_hWnd;
  if (CWnd::FromHandlePermanent(h) == pListBox && pListBox != this) pListBox->Detach();
  if (!SubclassWindow(h)) return FALSE;
  m_dwStyle = dwStyle;
  EnsureBlankLine();
  return TRUE;
}

CString SECListBoxEditor::LineText(int nIndex) const {
  CString s;
  if (nIndex >= 0 && nIndex < GetCount()) GetText(nIndex, s);
  return s;
}

void SECListBoxEditor::EnsureBlankLine() {
  if (!HasBlankLine() || !m_hWnd) return;
  int n = GetCount();
  if (n == 0 || !LineText(n - 1).IsEmpty()) AddString("");
}

int SECListBoxEditor::GetItemCount() const {
  int n = GetCount();
  return HasBlankLine() && n > 0 ? n - 1 : n;
}

std::vector<CString> SECListBoxEditor::GetItems() const {
  std::vector<CString> out;
  for (int i = 0; i < GetItemCount(); ++i) out.push_back(LineText(i));
  return out;
}

int SECListBoxEditor::AddItem(LPCSTR lpszText, int nIndex) {
  int count = GetItemCount();
  if (nIndex < 0 || nIndex > count) nIndex = count;
  int at = InsertString(nIndex, lpszText ? lpszText : "");
  if (at < 0) return at;
  OnItemAdded(at, lpszText ? lpszText : "");
  return at;
}

BOOL SECListBoxEditor::CanDeleteItem(int) { return TRUE; }

BOOL SECListBoxEditor::DeleteItem(int nIndex) {
  if (nIndex < 0 || nIndex >= GetItemCount()) return FALSE;
  if (!CanDeleteItem(nIndex)) return FALSE;
  if (IsEditing()) StopEditing(FALSE);
  CString text = LineText(nIndex);
  DeleteString(static_cast<UINT>(nIndex));
  if (GetCount() > 0) SetCurSel(std::min(nIndex, GetCount() - 1));
  OnItemDeleted(nIndex, text);
  return TRUE;
}

BOOL SECListBoxEditor::MoveItem(int nFrom, int nTo) {
  if (IsEditing()) StopEditing(TRUE);
  CString text = LineText(nFrom);
  DeleteString(static_cast<UINT>(nFrom));
  InsertString(nTo, text);
  SetCurSel(nTo);
  OnItemMoved(nFrom, nTo, text);
  return TRUE;
}

BOOL SECListBoxEditor::MoveItemUp() {
  int sel = GetCurSel();
  if (sel <= 0 || sel >= GetItemCount()) return FALSE;
  return MoveItem(sel, sel - 1);
}

BOOL SECListBoxEditor::MoveItemDown() {
  int sel = GetCurSel();
  if (sel < 0 || sel + 1 >= GetItemCount()) return FALSE;
  return MoveItem(sel, sel + 1);
}

void SECListBoxEditor::NewItem() {
  if (HasBlankLine()) {
    EnsureBlankLine();
    StartEditing(GetCount() - 1);
    return;
  }
  int at = AddItem("");
  if (at >= 0) StartEditing(at);
}

SECListBoxEdit* SECListBoxEditor::CreateEditControl(const CRect& rect) {
  return CreateInPlaceEdit(new SECListBoxEdit, rect);
}

SECListBoxEdit* SECListBoxEditor::CreateInPlaceEdit(SECListBoxEdit* edit, const CRect& rect) {
  edit->m_pEditor = this;
  if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, this, LBE_EDIT_ID)) {
    delete edit;
    return nullptr;
  }
  return edit;
}

SECListBoxEdit* SECListBoxEditor::CreateEditControl(const CRect& rect, int, BOOL, LPCSTR) {
  return CreateEditControl(rect);
}

void SECListBoxEditor::StartEditing(int nIndex, LPCSTR lpszFirstChar) {
  if (IsEditing()) StopEditing(TRUE);
  if (nIndex < 0 || nIndex >= GetCount()) return;
  SetCurSel(nIndex);
  CRect client;
  GetClientRect(&client);
  CRect rect(0, nIndex * kLineHeight, client.right, (nIndex + 1) * kLineHeight);
  if (m_dwStyle & LBE_BROWSE) {
    // Room for "..." plus two blanks and two borders.
    int width = zmfc::BarTextWidth("...") + 2 * zmfc::kBarCharWidth + 2 * kBorder;
    CRect button(rect.right - width, rect.top, rect.right, rect.bottom);
    rect.right -= width;
    m_wndBrowse.Create("...", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, button, this, LBE_BROWSE_ID);
  }
  delete m_pEdit;
  m_bEditCancelled = FALSE;
  m_pEdit = CreateEditControl(rect, nIndex, HasBlankLine() && nIndex == GetCount() - 1, lpszFirstChar);
  if (!m_pEdit) {
    if (m_wndBrowse.m_hWnd) m_wndBrowse.DestroyWindow();
    return;
  }
  m_nEditIndex = nIndex;
  CString text = lpszFirstChar ? CString(lpszFirstChar) : LineText(nIndex);
  m_pEdit->SetWindowText(text);
  if (lpszFirstChar)
    m_pEdit->SetSel(text.GetLength(), text.GetLength());
  else
    m_pEdit->SetSel(0, -1);
  m_pEdit->SetFocus();
}

void SECListBoxEditor::StopEditing(BOOL bCommit) {
  if (!IsEditing()) return;
  int index = m_nEditIndex;
  m_nEditIndex = -1;
  CString text;
  if (m_pEdit && m_pEdit->m_hWnd) {
    m_pEdit->GetWindowText(text);
    // The object stays until the next edit: this may run inside its own
    // key handler.
    m_pEdit->DestroyWindow();
  }
  if (m_wndBrowse.m_hWnd) m_wndBrowse.DestroyWindow();
  if (bCommit) {
    BOOL onBlank = HasBlankLine() && index == GetCount() - 1;
    CString old = LineText(index);
    if (onBlank) {
      if (!text.IsEmpty()) {
        DeleteString(static_cast<UINT>(index));
        InsertString(index, text);
        SetCurSel(index);
        OnItemAdded(index, text);
        EnsureBlankLine();
      }
    } else if (old != text) {
      DeleteString(static_cast<UINT>(index));
      InsertString(index, text);
      SetCurSel(index);
      OnItemRenamed(index, old, text);
    }
  }
  OnEditingStopped();
  if (m_hWnd) SetFocus();
}

void SECListBoxEditor::OnItemAdded(int, LPCSTR) {}
void SECListBoxEditor::OnItemRenamed(int, LPCSTR, LPCSTR) {}
void SECListBoxEditor::OnItemMoved(int, int, LPCSTR) {}
void SECListBoxEditor::OnItemDeleted(int, LPCSTR) {}

BOOL SECListBoxEditor::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == LBE_BROWSE_ID && HIWORD(wParam) == BN_CLICKED && IsEditing()) {
    OnBrowse();
    return TRUE;
  }
  return CListBox::OnCommand(wParam, lParam);
}

BOOL SECListBoxEditor::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->code == LBEN_ENDEDIT && IsEditing() && m_pEdit && header->hwndFrom == m_pEdit->m_hWnd) {
    StopEditing(!m_bEditCancelled);
    if (pResult) *pResult = 0;
    return TRUE;
  }
  return CListBox::OnNotify(wParam, lParam, pResult);
}

LRESULT SECListBoxEditor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == LBE_MSG_CANCELLED) {
    m_bEditCancelled = wParam != 0;
    return 0;
  }
  return CListBox::WindowProc(message, wParam, lParam);
}

void SECListBoxEditor::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_dwStyle & LBE_SHORTCUTS) {
    if (nChar == VK_INSERT) {
      NewItem();
      return;
    }
    if (nChar == VK_DELETE) {
      DeleteItem(GetCurSel());
      return;
    }
  }
  if (nChar == VK_F2 || nChar == VK_RETURN) {
    StartEditing(GetCurSel());
    return;
  }
  CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}

void SECListBoxEditor::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if ((m_dwStyle & LBE_SHORTCUTS) && (nChar == VK_UP || nChar == VK_DOWN)) {
    if (nChar == VK_UP)
      MoveItemUp();
    else
      MoveItemDown();
    return;
  }
  CListBox::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

void SECListBoxEditor::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if ((m_dwStyle & LBE_AUTOEDIT) && nChar >= 0x20 && nChar != 0x7F) {
    int sel = GetCurSel();
    if (sel < 0) sel = HasBlankLine() ? GetCount() - 1 : -1;
    if (sel >= 0) {
      char first[2] = {static_cast<char>(nChar), 0};
      StartEditing(sel, first);
      return;
    }
  }
  CListBox::OnChar(nChar, nRepCnt, nFlags);
}

void SECListBoxEditor::OnLButtonDblClk(UINT nFlags, CPoint point) {
  int index = point.y / kLineHeight;
  if (index >= 0 && index < GetCount()) {
    StartEditing(index);
    return;
  }
  CListBox::OnLButtonDblClk(nFlags, point);
}

// ---------------------------------------------------------------------------
// Folder chooser and folder-list editor

SECDirSelectDlg::SECDirSelectDlg(LPCSTR lpszTitle, CWnd* pParent, LPCSTR lpszInitialDir)
    : m_strTitle(lpszTitle ? lpszTitle : ""),
      m_strInitialDir(lpszInitialDir ? lpszInitialDir : ""),
      m_pParent(pParent) {}

namespace {

// The folder browser opens at the chooser's initial folder.
int SelectInitialFolder(HWND dialog, UINT message, LPARAM, LPARAM folder) {
  if (message == BFFM_INITIALIZED && folder && *reinterpret_cast<LPCSTR>(folder))
    ::SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, folder);
  return 0;
}

}  // namespace

INT_PTR SECDirSelectDlg::DoModal() {
  char name[MAX_PATH] = {};
  BROWSEINFOA bi = {};
  bi.hwndOwner = m_pParent ? m_pParent->GetSafeHwnd() : zui::QuestionOwner();
  bi.pszDisplayName = name;
  bi.lpszTitle = m_strTitle.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strTitle);
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  bi.lpfn = &SelectInitialFolder;
  bi.lParam = reinterpret_cast<LPARAM>(static_cast<LPCSTR>(m_strInitialDir));
  LPITEMIDLIST list = ::SHBrowseForFolderA(&bi);
  if (!list) return IDCANCEL;
  char path[MAX_PATH] = {};
  BOOL ok = ::SHGetPathFromIDListA(list, path);
  ::CoTaskMemFree(list);
  if (!ok) return IDCANCEL;
  m_strPath = path;
  return IDOK;
}

namespace {

// The chooser's template, in dialog units.
zui::DLGDEF DirSelectTemplate(const CString& title) {
  zui::DLGDEF t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.cx = 280;
  t.cy = 164;
  t.caption = title.IsEmpty() ? "Select Folder" : static_cast<LPCSTR>(title);
  t.fontFace = "MS Shell Dlg";
  t.fontSize = 8;
  t.items = {
      zui::ChildItem("Static", 1090, "Folder &name:", SS_LEFT, 7, 6, 120, 9),
      zui::ChildItem("Edit", 1152, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 16, 120, 12),
      zui::ChildItem("Static", 1088, "", SS_LEFT, 132, 6, 92, 9),
      zui::ChildItem("ListBox", 1121, "", WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 132, 32, 92, 90),
      zui::ChildItem("Static", 1091, "Dri&ves:", SS_LEFT, 132, 126, 92, 9),
      zui::ChildItem("ComboBox", 1137, "", WS_TABSTOP | CBS_DROPDOWNLIST, 132, 136, 92, 60),
      zui::ChildItem("Button", IDOK, "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 230, 6, 44, 14),
      zui::ChildItem("Button", IDCANCEL, "Cancel", WS_TABSTOP | BS_PUSHBUTTON, 230, 24, 44, 14),
      zui::ChildItem("Button", 1038, "&Help", WS_TABSTOP | BS_PUSHBUTTON, 230, 42, 44, 14),
      zui::ChildItem("Button", 1037, "Net&work...", WS_TABSTOP | BS_PUSHBUTTON, 230, 136, 44, 14),
  };
  return t;
}

// "C:\a\b" -> "C:\", "a", "b"; "/x/y" -> "/", "x", "y".
std::vector<std::string> FolderParts(const std::string& folder) {
  std::vector<std::string> parts;
  size_t at = 0;
  if (folder.size() >= 2 && folder[1] == ':') {
    at = folder.size() >= 3 && (folder[2] == '\\' || folder[2] == '/') ? 3 : 2;
    parts.push_back(folder.substr(0, at));
  } else if (!folder.empty() && (folder[0] == '\\' || folder[0] == '/')) {
    at = 1;
    parts.push_back(folder.substr(0, 1));
  }
  while (at < folder.size()) {
    size_t end = folder.find_first_of("\\/", at);
    if (end == std::string::npos) end = folder.size();
    if (end > at) parts.push_back(folder.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

std::string DlgItemText(HWND dialog, int id) {
  char buffer[MAX_PATH * 4] = {};
  ::GetDlgItemTextA(dialog, id, buffer, static_cast<int>(sizeof buffer));
  return buffer;
}

}  // namespace

INT_PTR SECDirSelectDlg::DoModalDialog() {
  const zui::DLGDEF tmpl = DirSelectTemplate(m_strTitle);
  m_strCurrentDir = m_strInitialDir;
  HWND owner = m_pParent ? m_pParent->GetSafeHwnd() : HWND();
  return ::DialogBoxIndirectParamA(nullptr, &tmpl, owner, &SECDirSelectDlg::DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK SECDirSelectDlg::DialogProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<SECDirSelectDlg*>(lParam);
    ::SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
    self->m_hDlg = hDlg;
    return self->OnInitDialog();
  }
  auto* self = reinterpret_cast<SECDirSelectDlg*>(::GetWindowLongPtrA(hDlg, DWLP_USER));
  if (!self) return FALSE;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    if (id == IDOK) {
      self->OnOK();
      return TRUE;
    }
    if (id == IDCANCEL) {
      self->OnCancel();
      return TRUE;
    }
    if (id == 1121 && HIWORD(wParam) == LBN_SELCHANGE) {
      self->OnFolderSelected();
      return TRUE;
    }
  }
  if (message == WM_DESTROY) self->m_hDlg = nullptr;
  return FALSE;
}

void SECDirSelectDlg::ShowCurrentFolder() {
  ::SetDlgItemTextA(m_hDlg, 1088, m_strCurrentDir);
  ::SendDlgItemMessageA(m_hDlg, 1121, LB_RESETCONTENT, 0, 0);
  const std::vector<std::string> parts = FolderParts(static_cast<LPCSTR>(m_strCurrentDir));
  for (const std::string& part : parts)
    ::SendDlgItemMessageA(m_hDlg, 1121, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(part.c_str()));
  if (!parts.empty()) ::SendDlgItemMessageA(m_hDlg, 1121, LB_SETCURSEL, parts.size() - 1, 0);
}

BOOL SECDirSelectDlg::OnInitDialog() {
  ShowCurrentFolder();
  return TRUE;
}

void SECDirSelectDlg::OnFolderSelected() {
  const int selected = static_cast<int>(::SendDlgItemMessageA(m_hDlg, 1121, LB_GETCURSEL, 0, 0));
  if (selected < 0) return;
  std::string folder;
  for (int i = 0; i <= selected; ++i) {
    char part[MAX_PATH] = {};
    ::SendDlgItemMessageA(m_hDlg, 1121, LB_GETTEXT, i, reinterpret_cast<LPARAM>(part));
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    folder += part;
  }
  m_strCurrentDir = folder.c_str();
  ::SetDlgItemTextA(m_hDlg, 1088, m_strCurrentDir);
}

void SECDirSelectDlg::OnOK() {
  const std::string typed = DlgItemText(m_hDlg, 1152);
  m_strPath = typed.empty() ? m_strCurrentDir : CString(typed.c_str());
  EndDialog(IDOK);
}

void SECDirSelectDlg::OnCancel() { EndDialog(IDCANCEL); }

void SECDirSelectDlg::EndDialog(int nResult) {
  if (m_hDlg) ::EndDialog(m_hDlg, nResult);
}

void SECListBoxDirEditor::OnBrowse() {
  CEdit* edit = GetEditControl();
  if (!IsEditing() || !edit) return;
  CString start;
  edit->GetWindowText(start);
  SECDirSelectDlg dlg(m_strBrowseTitle, this, start);
  if (dlg.DoModal() == IDOK) {
    edit->SetWindowText(dlg.GetPath());
    edit->SetSel(0, -1);
  }
  edit->SetFocus();
}

// ---------------------------------------------------------------------------
// Browse edits

BOOL SECBrowseEditBase::Initialize(UINT nID, CWnd* pDlg) { return pDlg && SubclassDlgItem(nID, pDlg); }

BOOL SECBrowseFileEdit::OnBrowse() {
  // "Text|*.c|All|*.*||" becomes the dialog's NUL-separated pairs.
  std::string filter = static_cast<LPCSTR>(m_strFilter);
  std::replace(filter.begin(), filter.end(), '|', '\0');
  filter.push_back('\0');
  char file[MAX_PATH] = {};
  CString current;
  if (m_hWnd) GetWindowText(current);
  std::strncpy(file, current, sizeof file - 1);
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = GetParent() ? GetParent()->GetSafeHwnd() : zui::QuestionOwner();
  ofn.lpstrFilter = m_strFilter.IsEmpty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrTitle = m_strTitle.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strTitle);
  ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strDefExt);
  ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  if (!::GetOpenFileNameA(&ofn)) return FALSE;
  SetWindowText(file);
  return TRUE;
}

BOOL SECBrowseDirEdit::OnBrowse() {
  CString current;
  if (m_hWnd) GetWindowText(current);
  SECDirSelectDlg dlg(m_strTitle, GetParent(), current);
  if (dlg.DoModal() != IDOK) return FALSE;
  SetWindowText(dlg.GetPath());
  return TRUE;
}
