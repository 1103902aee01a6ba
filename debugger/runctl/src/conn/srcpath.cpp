#include "conn/srcpath.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <new>

#include "conn/ocdspeed.h"
#include "conn/pagehelp.h"
#include "gdi/gdi.h"
#include "win/filelink.h"
#include "win/filesys.h"
#include "win/text.h"

namespace runctl::conn {

namespace {

constexpr UINT IDS_SOURCE_CAPTION = 17604;
constexpr UINT IDS_SOURCE_BROWSE_TITLE = 17605;
constexpr UINT IDS_SOURCE_NO_FOLDER = 17606;
constexpr UINT IDD_SEARCH_SUBFOLDER = 9246;
constexpr UINT_PTR kSearchTimer = 1;
constexpr int kChooserGrowth = 35;

void UpperDrive(std::string& path) {
  if (path.size() >= 2 && path[1] == ':')
    path[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
}

std::string TrimLeadingBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

bool EndsWithBackslash(const std::string& text) { return !text.empty() && text.back() == '\\'; }

}  // namespace

bool CheckSourcePathLimit(std::size_t joined, std::size_t adding) {
  if (joined + adding + 1 < kSourcePathLimit) return false;
  char text[160];
  std::snprintf(text, sizeof text,
                "The maximum value which can be added was exceeded. Please set up the value of %d K bytes or less.",
                static_cast<int>(kSourcePathLimit / 1024));
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  return true;
}

std::string JoinSourcePath(const std::vector<std::string>& rows) {
  std::string joined;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].empty()) break;
    if (CheckSourcePathLimit(joined.size(), rows[i].size())) break;
    if (i > 0) joined += ';';
    joined += rows[i];
  }
  return joined;
}

std::string NormalizeTypedFolder(std::string text) {
  UpperDrive(text);
  text = TrimLeadingBlanks(text);
  UpperDrive(text);
  while (text.size() > 3 && EndsWithBackslash(text)) text.pop_back();
  return text;
}

// ---- the walk

SubFolderWalk::SubFolderWalk(std::string root) : root_(std::move(root)) {
  if (root_.empty()) {
    char folder[MAX_PATH + 1] = {};
    ::GetCurrentDirectoryA(MAX_PATH, folder);
    root_ = folder;
  }
  current_ = root_;
}

bool SubFolderWalk::IsNewFolder(const std::string& path) const {
  const size_t slash = path.find_last_of('\\');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name == "." || name == "..") return false;
  for (const std::string& found : found_)
    if (found == path) return false;
  return true;
}

SubFolderWalk::Step SubFolderWalk::Next() {
  const std::string pattern = current_ + (EndsWithBackslash(current_) ? "*" : "\\*");
  WIN32_FIND_DATAA data{};
  const HANDLE find = ::FindFirstFileA(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return Step::Done;
  const std::string prefix = current_.size() >= 2 && current_[current_.size() - 2] == ':' ? current_ : current_ + "\\";
  for (;;) {
    const std::string path = prefix + data.cFileName;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsNewFolder(path) && !zw::IsSymbolicLinkA(path.c_str())) {
      ::FindClose(find);
      if (root_.compare(path) > 0) return Step::Done;  // left the root's tree
      try {
        found_.push_back(path);
      } catch (const std::bad_alloc&) {
        outOfMemory_ = true;
        return Step::Failed;
      }
      current_ = path;
      return Step::More;
    }
    if (!::FindNextFileA(find, &data)) break;
  }
  const DWORD error = ::GetLastError();
  ::FindClose(find);
  if (error != ERROR_NO_MORE_FILES) return Step::Failed;
  if (current_ == root_) return Step::Done;
  const size_t slash = current_.find_last_of('\\');
  if (slash == std::string::npos || (slash >= 2 && current_[slash - 2] == ':')) return Step::Done;
  current_.resize(slash);
  return Step::More;
}

std::string ShortenFolderPath(const std::string& path, const std::function<bool(const std::string&)>& fits) {
  const size_t first = path.find('\\'), last = path.find_last_of('\\');
  if (first == std::string::npos || first == last || fits(path)) return path;
  const std::string tail = path.substr(last);
  size_t headEnd = first + 1;
  for (size_t next = path.find('\\', headEnd); next != std::string::npos && next < last;
       next = path.find('\\', headEnd)) {
    if (!fits(path.substr(0, next + 1) + "..." + tail)) break;
    headEnd = next + 1;
  }
  return path.substr(0, headEnd) + "..." + tail;
}

CSearchSubFolder::CSearchSubFolder(const std::string& root, CWnd* parent)
    : CDialog(IDD_SEARCH_SUBFOLDER, parent), walk_(root) {}

BOOL CSearchSubFolder::OnInitDialog() {
  CDialog::OnInitDialog();
  ShowCurrent();
  ::SetTimer(m_hWnd, kSearchTimer, 10, nullptr);
  return TRUE;
}

void CSearchSubFolder::ShowCurrent() {
  const HWND control = ::GetDlgItem(m_hWnd, IDC_SEARCH_CURRENT);
  if (!control) return;
  RECT client{};
  ::GetClientRect(control, &client);
  const HDC dc = ::GetDC(control);
  const HGDIOBJ font(static_cast<std::uint32_t>(::SendMessageA(control, WM_GETFONT, 0, 0)));
  const HGDIOBJ old = dc && font ? ::SelectObject(dc, font) : HGDIOBJ();
  const auto fits = [&](const std::string& text) {
    SIZE size{};
    return dc && ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size) &&
           size.cx <= client.right - client.left;
  };
  const std::string shown = ShortenFolderPath(walk_.Current(), fits);
  if (old) ::SelectObject(dc, old);
  if (dc) ::ReleaseDC(control, dc);
  ::SetDlgItemTextA(m_hWnd, IDC_SEARCH_CURRENT, shown.c_str());
}

void CSearchSubFolder::OnTimer() {
  switch (walk_.Next()) {
    case SubFolderWalk::Step::More:
      ShowCurrent();
      break;
    case SubFolderWalk::Step::Done:
      ::KillTimer(m_hWnd, kSearchTimer);
      EndDialog(IDOK);
      break;
    case SubFolderWalk::Step::Failed:
      ::KillTimer(m_hWnd, kSearchTimer);
      if (walk_.OutOfMemory()) AfxMessageBox("Out of memory space!", MB_OK | MB_ICONEXCLAMATION);
      EndDialog(IDCANCEL);
      break;
  }
}

LRESULT CSearchSubFolder::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kSearchTimer) {
    OnTimer();
    return 0;
  }
  if (message == WM_DESTROY) ::KillTimer(m_hWnd, kSearchTimer);
  return CDialog::WindowProc(message, wParam, lParam);
}

// ---- the folder chooser

SECDirSelectDlgCustom::SECDirSelectDlgCustom(LPCSTR title, CWnd* parent, LPCSTR initialFolder)
    : SECDirSelectDlg(title, parent, initialFolder) {}

BOOL SECDirSelectDlgCustom::OnInitDialog() {
  SECDirSelectDlg::OnInitDialog();
  const HWND dialog = m_hDlg;
  const RECT current = ChildClientRect(dialog, ::GetDlgItem(dialog, 1088));
  const RECT drives = ChildClientRect(dialog, ::GetDlgItem(dialog, 1137));
  const RECT help = ChildClientRect(dialog, ::GetDlgItem(dialog, 1038));
  for (int id : {1088, 1090, 1038}) ::ShowWindow(::GetDlgItem(dialog, id), SW_HIDE);
  RECT frame{};
  ::GetWindowRect(dialog, &frame);
  ::SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + kChooserGrowth,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const HFONT font(static_cast<std::uint32_t>(::SendMessageA(dialog, WM_GETFONT, 0, 0)));
  const HWND edit =
      ::CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, current.left,
                        current.top, current.right - current.left, current.bottom - current.top + 4, dialog,
                        HMENU(static_cast<std::uint32_t>(IDC_DIRSEL_PATH)), HINSTANCE(), nullptr);
  ::SendMessageA(edit, WM_SETFONT, static_cast<WPARAM>(static_cast<std::uint32_t>(font)), 0);
  OnSelect();
  ::SetFocus(edit);
  const HWND box =
      ::CreateWindowExA(0, "Button", "&Include sub folder", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                        drives.left, drives.top + 20, drives.right - drives.left, drives.bottom - drives.top + 15,
                        dialog, HMENU(static_cast<std::uint32_t>(IDC_DIRSEL_SUBFOLDERS)), HINSTANCE(), nullptr);
  ::SendMessageA(box, WM_SETFONT, static_cast<WPARAM>(static_cast<std::uint32_t>(font)), 0);
  ::SetWindowPos(::GetDlgItem(dialog, 1037), nullptr, help.left, help.top, help.right - help.left,
                 help.bottom - help.top, SWP_NOZORDER | SWP_NOACTIVATE);
  return FALSE;
}

void SECDirSelectDlgCustom::OnSelect() {
  const int selected = static_cast<int>(::SendDlgItemMessageA(m_hDlg, 1121, LB_GETCURSEL, 0, 0));
  std::string path;
  for (int i = 0; i <= selected; ++i) {
    char part[MAX_PATH] = {};
    ::SendDlgItemMessageA(m_hDlg, 1121, LB_GETTEXT, i, reinterpret_cast<LPARAM>(part));
    path += part;
    if (!EndsWithBackslash(path)) path += '\\';
  }
  if (path.size() >= 4 && EndsWithBackslash(path)) path.pop_back();
  UpperDrive(path);
  chosen_ = lastShown_ = TrimLeadingBlanks(path);
  ::SetDlgItemTextA(m_hDlg, IDC_DIRSEL_PATH, chosen_.c_str());
  ::SendDlgItemMessageA(m_hDlg, IDC_DIRSEL_PATH, EM_SETSEL, 0, -1);
}

void SECDirSelectDlgCustom::OnFolderSelected() {
  SECDirSelectDlg::OnFolderSelected();
  OnSelect();
  ::ShowWindow(::GetDlgItem(m_hDlg, 1152), SW_HIDE);
}

bool SECDirSelectDlgCustom::CheckTypedFolder(std::string path) {
  if (EndsWithBackslash(path)) path.pop_back();
  if (::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    char text[MAX_PATH + 256];
    std::snprintf(text, sizeof text, ResourceText(IDS_SOURCE_NO_FOLDER).c_str(), path.c_str());
    ::MessageBoxA(m_hDlg, text, nullptr, MB_OK | MB_ICONWARNING);
    const HWND edit = ::GetDlgItem(m_hDlg, IDC_DIRSEL_PATH);
    const int length = ::GetWindowTextLengthA(edit);
    ::SendMessageA(edit, EM_SETSEL, length, length);
    ::SetFocus(edit);
    return false;
  }
  if (!zw::EqualNoCase(path, lastShown_)) {
    ::SetDlgItemTextA(m_hDlg, 1152, path.c_str());
    ::SetDlgItemTextA(m_hDlg, IDC_DIRSEL_PATH, path.c_str());
    lastShown_ = path;
  }
  chosen_ = path;
  return true;
}

void SECDirSelectDlgCustom::OnOK() {
  char text[MAX_PATH * 4] = {};
  ::GetDlgItemTextA(m_hDlg, IDC_DIRSEL_PATH, text, sizeof text);
  const std::string typed = NormalizeTypedFolder(text);
  includeSub_ = ::IsDlgButtonChecked(m_hDlg, IDC_DIRSEL_SUBFOLDERS) == BST_CHECKED;
  if (zw::EqualNoCase(typed, lastShown_)) {
    chosen_ = lastShown_;
  } else if (!CheckTypedFolder(typed)) {
    return;
  }
  m_strPath = chosen_.c_str();
  EndDialog(IDOK);
}

// ---- the list editor

LRESULT SECListBoxEditCustom::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
  if (message == WM_KILLFOCUS && m_pEditor && m_pEditor->IsEditing() && ::IsWindowVisible(m_hWnd)) {
    const LRESULT result = SECListBoxEdit::WindowProc(message, wParam, lParam);
    const HWND next(static_cast<std::uint32_t>(wParam));
    CButton* browse = m_pEditor->GetBrowseButton();
    if (!browse || next != browse->m_hWnd) m_pEditor->StopEditing(TRUE);
    return result;
  }
  return SECListBoxEdit::WindowProc(message, wParam, lParam);
}

SECListBoxEdit* SECListBoxDirEditorCustom::CreateEditControl(const CRect& rect) {
  return CreateInPlaceEdit(new SECListBoxEditCustom, rect);
}

void SECListBoxDirEditorCustom::OnItemAdded(int nIndex, LPCSTR lpszText) {
  SECListBoxEditor::OnItemAdded(nIndex, lpszText);
  page_.SetModified(TRUE);
}

void SECListBoxDirEditorCustom::OnItemRenamed(int nIndex, LPCSTR lpszOld, LPCSTR lpszNew) {
  SECListBoxEditor::OnItemRenamed(nIndex, lpszOld, lpszNew);
  page_.SetModified(TRUE);
}

void SECListBoxDirEditorCustom::OnItemMoved(int nOldIndex, int nNewIndex, LPCSTR lpszText) {
  SECListBoxEditor::OnItemMoved(nOldIndex, nNewIndex, lpszText);
  page_.SetModified(TRUE);
}

void SECListBoxDirEditorCustom::OnItemDeleted(int nIndex, LPCSTR lpszText) {
  SECListBoxEditor::OnItemDeleted(nIndex, lpszText);
  page_.SetModified(TRUE);
}

std::vector<std::string> SECListBoxDirEditorCustom::Rows() const {
  std::vector<std::string> rows;
  for (const CString& item : GetItems()) rows.push_back(item.str());
  return rows;
}

bool SECListBoxDirEditorCustom::CheckListLimit(const std::string& text) {
  size_t joined = 0;
  for (const std::string& row : Rows()) joined += row.size() + 1;
  return CheckSourcePathLimit(joined, text.size());
}

void SECListBoxDirEditorCustom::InsertFolderTree(const std::string& root) {
  CSearchSubFolder search(root, this);
  if (search.DoModal() != IDOK) return;
  const int selection = GetCurSel();
  int position = selection < 0 ? GetItemCount() : selection;
  std::vector<std::string> folders{search.Root()};
  folders.insert(folders.end(), search.Found().begin(), search.Found().end());
  for (const std::string& folder : folders) {
    if (CheckListLimit(folder)) return;
    AddItem(folder.c_str(), position++);
  }
  if (CEdit* edit = GetEditControl()) {
    edit->SetWindowText(search.Root().c_str());
    edit->SetSel(0, -1);
  }
  SetCurSel(selection);
}

void SECListBoxDirEditorCustom::OnBrowse() {
  SECDirSelectDlgCustom chooser(ResourceText(IDS_SOURCE_BROWSE_TITLE).c_str(), this, nullptr);
  if (chooser.DoModalDialog() == IDOK) {
    const std::string path = chooser.GetChosenPath();
    if (chooser.IncludeSubFolders()) {
      InsertFolderTree(path);
    } else if (!CheckListLimit(path)) {
      if (CEdit* edit = GetEditControl()) {
        edit->SetWindowText(path.c_str());
        edit->SetSel(0, -1);
      }
    }
  }
  if (CEdit* edit = GetEditControl()) edit->SetFocus();
}

// ---- the page

CSelectSourcePath::CSelectSourcePath(ConnHost& host, PagePartners& partners, const std::string& profile)
    : CConnectionPage(host, profile, 9242, "html\\DBG_DLG_ConnectionSourceSearch.htm"),
      partners_(partners),
      editor_(std::make_unique<SECListBoxDirEditorCustom>(*this)) {}

CSelectSourcePath::~CSelectSourcePath() = default;

void CSelectSourcePath::InitPage() {
  editor_->Initialize(this, IDC_SOURCE_LIST, LBE_DEFAULT | LBE_BROWSE);
  editor_->SetCaption(ResourceText(IDS_SOURCE_CAPTION).c_str());
  for (const std::string& folder : SplitAll(host_.GetProfileString(Profile(), "Program", "SourcePath", ""), ';'))
    editor_->AddItem(folder.c_str());
}

bool CSelectSourcePath::ApplyPage() {
  if (editor_->IsEditing()) editor_->StopEditing(TRUE);
  const std::string joined = JoinSourcePath(editor_->Rows());
  if (IsLive()) partners_.SetSourcePath(joined);
  host_.WriteProfileString(Profile(), "Program", "SourcePath", joined);
  SetModified(FALSE);
  return true;
}

}  // namespace runctl::conn
