/*
 * Shows two Windows file dialogs extended with a child template: one picks files and the project
 * that receives them, the other a project file and an optional project to link it to. A Run method
 * builds a dialog object, whose DoModal fills an OPENFILENAMEA and blocks in the system dialog.
 * Meanwhile Hook finds the object again through the dialog's user data and passes it the start,
 * the OK and other messages. What the child controls hold is copied into the object while their
 * windows still exist, and Run reads it only after IDOK.
 */
#include "filedialogs.h"

#include <algorithm>
#include <cstring>

#include "fileview.h"
#include "internal.h"
#include "projectdialogs.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/itemtext.h"
#include "ui/window.h"
#include "win/file.h"
#include "win/filesys.h"

namespace treedesk {

namespace {

// MB_YESNOCANCEL | MB_ICONQUESTION, MB_ICONINFORMATION.
constexpr UINT kMbYesNoCancelQuestion = 35;
constexpr UINT kMbInformation = 32;

// Fills the "%s" marks from left to right. The search resumes behind each inserted value, so a
// "%s" inside a value is kept: "%s: %s" with "a%s" and "b" gives "a%s: b". Surplus values are
// ignored and surplus marks stay in the text.
std::string WithValues(UINT id, const std::vector<std::string>& values) {
  std::string text = LoadText(id);
  size_t from = 0;
  for (const std::string& value : values) {
    const size_t at = text.find("%s", from);
    if (at == std::string::npos) break;
    text.replace(at, 2, value);
    from = at + value.size();
  }
  return text;
}

void CopyTitle(UINT id, char (&title)[128]) {
  const std::string text = LoadText(id);
  // strncpy writes no terminator when the text fills the count, so the last byte is set by hand; a
  // title is cut at 127 characters.
  std::strncpy(title, text.c_str(), sizeof title - 1);
  title[sizeof title - 1] = 0;
}

// True for folders as well as files, since only the presence of attributes is tested.
bool PathExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Context help of a dialog's controls: the message-help service's HTML help
// at the mouse position.
void ContextHelp(CPrjSvc* front, HWND dialog, LPARAM lParam, LONG topic) {
  if (!front || !front->messageHelp) return;
  const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
  // Packs the mouse position with x in the high word and y in the low one: x 100, y 50 gives
  // 6553650.
  const LONG position = info ? info->MousePos.x * 65536 + info->MousePos.y : 0;
  front->messageHelp->HtmlHelp(HandleArg(dialog), position, HandleArg(ResourceModule()), topic);
}

std::string ComboText(HWND combo) {
  const LRESULT index = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL answers -1 when nothing is selected, which becomes an empty string here.
  if (index < 0) return std::string();
  return zui::ItemText(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, static_cast<WPARAM>(index));
}

// Runs a file dialog modal over its owner: the owner is disabled meanwhile
// and the focus goes back where it was.
BOOL RunFileDialog(OPENFILENAMEA& ofn, bool open, HWND owner) {
  HWND focus = ::GetFocus();
  // An owner that was already disabled is left alone, so this call does not enable a window that
  // someone else disabled.
  const bool disable = owner && ::IsWindowEnabled(owner);
  if (disable) ::EnableWindow(owner, FALSE);
  const BOOL ok = open ? ::GetOpenFileNameA(&ofn) : ::GetSaveFileNameA(&ofn);
  // The owner is enabled before the focus returns, because a disabled window cannot take it. The
  // old focus window may have been destroyed meanwhile, hence the IsWindow test.
  if (disable) ::EnableWindow(owner, TRUE);
  if (focus && ::IsWindow(focus)) ::SetFocus(focus);
  return ok;
}

// The filter text of the resources ("a|b|c|d||") as the dialog takes it.
std::string DialogFilter(const std::string& filter) {
  std::string out = filter;
  std::replace(out.begin(), out.end(), '|', '\0');
  // The list must end in two nulls. "a|b" and "a|b|" both become a, null, b, null, null; an empty
  // filter becomes two nulls.
  if (out.empty() || out.back() != '\0') out += '\0';
  out += '\0';
  return out;
}

}  // namespace

std::vector<std::string> SelectedPaths(const char* buffer, size_t size, WORD offset) {
  std::vector<std::string> paths;
  if (!buffer || size == 0 || !buffer[0]) return paths;
  const size_t first = strnlen(buffer, size);
  // The byte before the offset tells the two layouts apart. In "C:\src\a.c" with offset 7 it is a
  // backslash, so the buffer is one path. In "C:\src", null, "a.c", null, "b.c" with offset 7 it
  // is the null after the folder, giving C:\src\a.c and C:\src\b.c.
  if (offset == 0 || offset > size || buffer[offset - 1] != '\0') {
    paths.emplace_back(buffer, first);
    return paths;
  }
  std::string folder(buffer, first);
  // A drive root such as "C:\" already ends in a backslash and gets no second one.
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  for (size_t at = offset; at < size && buffer[at];) {
    const size_t length = strnlen(buffer + at, size - at);
    paths.push_back(folder + std::string(buffer + at, length));
    at += length + 1;
  }
  // Reached when the offset lies just past a lone path and no name follows: the first string is
  // then the whole path.
  if (paths.empty()) paths.emplace_back(buffer, first);
  return paths;
}

// ---- the hooked file dialog

template <class Dialog>
OPENFILENAMEA HookedFileDialog<Dialog>::HookedOpenFileName(HWND owner, const std::string& initialFolder,
                                                           const char* title, DWORD flags) {
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.hInstance = ResourceModule();
  ofn.nFilterIndex = 1;
  // The structure only points at the folder and title strings, so the caller must keep both alive
  // until the dialog has closed.
  ofn.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
  ofn.lpstrTitle = title;
  ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
  // The cast to Dialog comes before the conversion to an integer because Hook converts the number
  // straight back to a Dialog pointer.
  ofn.lCustData = reinterpret_cast<LPARAM>(static_cast<Dialog*>(this));
  ofn.lpfnHook = &HookedFileDialog::Hook;
  ofn.lpTemplateName = MAKEINTRESOURCEA(Dialog::kTemplate);
  return ofn;
}

template <class Dialog>
UINT_PTR HookedFileDialog<Dialog>::Hook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // At WM_INITDIALOG lParam is the OPENFILENAMEA given to the dialog; its lCustData is stored so
    // that later messages can find the object.
    const auto* ofn = reinterpret_cast<const OPENFILENAMEA*>(lParam);
    ::SetWindowLongPtrA(dialog, DWLP_USER, ofn->lCustData);
    reinterpret_cast<Dialog*>(ofn->lCustData)->OnInit(dialog);
    return TRUE;
  }
  auto* self = reinterpret_cast<Dialog*>(::GetWindowLongPtrA(dialog, DWLP_USER));
  // Messages that arrive before WM_INITDIALOG find no object stored and get the default handling.
  if (!self) return FALSE;
  if (message == WM_NOTIFY) {
    const auto* notice = reinterpret_cast<const OFNOTIFYA*>(lParam);
    if (notice->hdr.code != CDN_FILEOK) return FALSE;
    // The dialog reads the verdict from DWLP_MSGRESULT, not from the return value: nonzero there
    // keeps it open.
    const bool accepted = self->OnFileOk(dialog, *notice->lpOFN);
    ::SetWindowLongPtrA(dialog, DWLP_MSGRESULT, accepted ? 0 : 1);
    return TRUE;
  }
  if (message == WM_HELP) {
    ContextHelp(self->front_, dialog, lParam, Dialog::kHelpId);
    return TRUE;
  }
  // Bound at compile time: a Dialog that declares no OnHookMessage gets the base version, which
  // answers FALSE.
  return self->OnHookMessage(dialog, message, wParam, lParam);
}

// ---- CFileInsertDialog

CFileInsertDialog::CFileInsertDialog(CPrjSvc* front, bool open, const std::string& defExt, DWORD flags,
                                     const std::string& filter, UINT titleId, std::vector<std::string> folders,
                                     std::string currentFolder, std::string projectName, HWND owner)
    : folder(std::move(currentFolder)),
      front_(front),
      open_(open),
      defExt_(defExt),
      flags_(flags),
      filter_(DialogFilter(filter)),
      folders_(std::move(folders)),
      projectName_(std::move(projectName)),
      owner_(owner),
      buffer_(kBufferSize, '\0') {
  CopyTitle(titleId, title_);
}

INT_PTR CFileInsertDialog::DoModal() {
  // Only the first name of the buffer counts.
  const size_t first = strnlen(buffer_.data(), buffer_.size());
  // The buffer is a member and keeps the result of an earlier run, so names behind its first
  // string are wiped before it is used as the initial name.
  std::fill(buffer_.begin() + static_cast<std::ptrdiff_t>(first), buffer_.end(), '\0');
  char fileTitle[MAX_PATH] = {};
  OPENFILENAMEA ofn = HookedOpenFileName(owner_, initialFolder, title_, flags_ | OFN_ALLOWMULTISELECT);
  ofn.lpstrFilter = filter_.c_str();
  ofn.lpstrFile = buffer_.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer_.size());
  ofn.lpstrFileTitle = fileTitle;
  ofn.nMaxFileTitle = sizeof fileTitle;
  ofn.lpstrDefExt = defExt_.empty() ? nullptr : defExt_.c_str();
  folderCleared_ = false;
  paths.clear();
  // paths was emptied beforehand, so a cancelled or failed dialog leaves no result of an earlier
  // run.
  if (!RunFileDialog(ofn, open_, owner_)) return IDCANCEL;
  // A single selection is read like a multiple one.
  WORD offset = ofn.nFileOffset;
  // The file title stays empty when several files are chosen. The offset is then set behind the
  // folder's null: "C:\src" has 6 characters, giving 7.
  if (open_ && !fileTitle[0]) offset = static_cast<WORD>(strnlen(buffer_.data(), buffer_.size()) + 1);
  paths = SelectedPaths(buffer_.data(), buffer_.size(), offset);
  return paths.empty() ? IDCANCEL : IDOK;
}

void CFileInsertDialog::OnInit(HWND dialog) {
  HWND combo = ::GetDlgItem(dialog, kFolderCombo);
  // With names to offer, the combo is shown and the text label hidden; without them it is the
  // other way round.
  if (!folders_.empty()) {
    ::ShowWindow(::GetDlgItem(dialog, kShownLabel), SW_HIDE);
    for (size_t i = 0; i < folders_.size(); ++i) {
      ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(folders_[i].c_str()));
      // The index fits only while the combo keeps the names in the order they were added. If no
      // name equals folder, nothing is preselected.
      if (folders_[i] == folder) ::SendMessageA(combo, CB_SETCURSEL, i, 0);
    }
    return;
  }
  ::ShowWindow(combo, SW_HIDE);
  ::ShowWindow(::GetDlgItem(dialog, kFolderLabel), SW_HIDE);
  ::SetDlgItemTextA(dialog, kShownLabel, WithValues(kShownText, {projectName_, folder}).c_str());
}

// Asks about each missing path in turn. Yes goes on to the next one, No accepts the whole
// selection but empties folder, and Cancel keeps the dialog open. Without a front, missing paths
// are accepted unasked.
bool CFileInsertDialog::OnFileOk(HWND dialog, const OPENFILENAMEA& ofn) {
  WORD offset = ofn.nFileOffset;
  if (ofn.lpstrFileTitle && !ofn.lpstrFileTitle[0])
    offset = static_cast<WORD>(strnlen(ofn.lpstrFile, ofn.nMaxFile) + 1);
  for (const std::string& path : SelectedPaths(ofn.lpstrFile, ofn.nMaxFile, offset)) {
    if (PathExists(path)) continue;
    const LONG answer =
        front_ ? front_->ShowMessageText(dialog, FormatText(kMissingText, path), 0, 0, kMbYesNoCancelQuestion) : IDYES;
    if (answer == IDCANCEL) return false;
    if (answer == IDNO) {
      folder.clear();
      folderCleared_ = true;
      // Leaves before the combo is read, which would otherwise fill folder again.
      return true;
    }
  }
  const std::string chosen = ComboText(::GetDlgItem(dialog, kFolderCombo));
  // In the mode without a list, folder keeps the text passed to the constructor.
  if (!folders_.empty() && !chosen.empty()) folder = chosen;
  return true;
}

// ---- CDlgInsertProject

CDlgInsertProject::CDlgInsertProject(CPrjSvc* front, std::vector<std::string> projects, HWND owner)
    : front_(front), projects_(std::move(projects)), owner_(owner) {
  CopyTitle(kTitleText, title_);
}

INT_PTR CDlgInsertProject::DoModal() {
  const std::string filter = DialogFilter(LoadText(4420));
  const std::string defExt = LoadText(4471);
  OPENFILENAMEA ofn = HookedOpenFileName(owner_, initialFolder, title_, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
  ofn.lpstrFilter = filter.c_str();
  // name_ is a member, so a second run starts with the path chosen before.
  ofn.lpstrFile = name_;
  ofn.nMaxFile = sizeof name_;
  ofn.lpstrDefExt = defExt.c_str();
  if (!RunFileDialog(ofn, true, owner_)) return IDCANCEL;
  path = name_;
  return IDOK;
}

bool CDlgInsertProject::OnFileOk(HWND dialog, const OPENFILENAMEA& ofn) {
  const std::string chosen = ofn.lpstrFile ? ofn.lpstrFile : "";
  const bool exists = PathExists(chosen);
  if (!exists && front_) front_->ShowMessageText(dialog, FormatText(kMissingText, chosen), 0, 0, kMbInformation);
  // Unlike the insert-files dialog, a missing file is refused: false keeps the dialog open after
  // the message.
  return exists;
}

UINT_PTR CDlgInsertProject::OnHookMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  // The project combo follows the check box. With no projects to offer, the click is not handled
  // here and the combo stays disabled.
  if (message == WM_COMMAND && LOWORD(wParam) == kLinkCheck && HIWORD(wParam) == BN_CLICKED && !projects_.empty()) {
    ::EnableWindow(::GetDlgItem(dialog, kProjectCombo), ::IsDlgButtonChecked(dialog, kLinkCheck) == BST_CHECKED);
    return TRUE;
  }
  // The last moment to read the controls: child windows still exist during WM_DESTROY but are gone
  // when DoModal returns. This also runs on Cancel, where the caller ignores the values.
  if (message == WM_DESTROY) {
    link = ::IsDlgButtonChecked(dialog, kLinkCheck) == BST_CHECKED;
    linkProject = ComboText(::GetDlgItem(dialog, kProjectCombo));
  }
  return FALSE;
}

void CDlgInsertProject::OnInit(HWND dialog) {
  HWND combo = ::GetDlgItem(dialog, kProjectCombo);
  for (const std::string& name : projects_)
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  // The first project is preselected, but the combo stays disabled until the link box is ticked.
  if (!projects_.empty()) {
    ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
    ::EnableWindow(combo, FALSE);
    return;
  }
  ::EnableWindow(::GetDlgItem(dialog, kLinkCheck), FALSE);
  ::EnableWindow(combo, FALSE);
}

// ---- the front's dialogs

bool InsertFilesByDialog::Run(const std::vector<std::string>& projects, const std::string& shownText,
                              const std::string& initialFolder, UINT titleId, std::string& project,
                              std::vector<std::string>& paths) {
  // Without a file view the dialog runs with no owner window.
  CFileView* view = front_ ? front_->FileView() : nullptr;
  // Without a list the dialog only shows where the files go: the project
  // and the item's text.
  const bool listed = !projects.empty();
  // With a list, project is the name to preselect; without one, shownText and project only fill
  // the label.
  CFileInsertDialog dialog(front_, true, LoadText(4472), OFN_HIDEREADONLY, LoadText(4422), titleId, projects,
                           listed ? project : shownText, project, view ? view->GetSafeHwnd() : HWND());
  dialog.initialFolder = initialFolder;
  if (dialog.DoModal() != IDOK) return false;
  // Without a list the caller's project stands, unless folder came back empty, as after No for a
  // missing file; then project is emptied too.
  if (listed || dialog.folder.empty()) project = dialog.folder;
  paths = dialog.paths;
  return true;
}

bool InsertProjectByDialog::Run(const std::vector<std::string>& projects, const std::string& initialFolder,
                                std::string& path, std::string& linkProject) {
  CFileView* view = front_ ? front_->FileView() : nullptr;
  CDlgInsertProject dialog(front_, projects, view ? view->GetSafeHwnd() : HWND());
  dialog.initialFolder = initialFolder;
  if (dialog.DoModal() != IDOK) return false;
  path = dialog.path;
  // linkProject holds the preselected name even when the box is not ticked, so it counts only
  // together with link.
  linkProject = dialog.link ? dialog.linkProject : std::string();
  return true;
}

}  // namespace treedesk
