// The file dialogs of the insert commands: the insert-files dialog (many
// files, a project or folder to add them to) and the insert-project dialog
// (one project file, optionally linked to another project).  Both are file
// dialogs with a child template of TreeDesk's resources.
#pragma once

#include <string>
#include <vector>

#include "prjsvc.h"
#include "shell/commdlg.h"

namespace treedesk {

// The paths of a file dialog's name buffer: "folder\0name\0name\0\0" for a
// multiple selection (offset past the folder's end), else the one path.
std::vector<std::string> SelectedPaths(const char* buffer, size_t size, WORD offset);

// A file dialog with Dialog's child template (Dialog::kTemplate), whose
// hook serves the Dialog object: OnInit when it opens, OnFileOk at OK
// (false keeps it open), the context help of Dialog::kHelpId and
// OnHookMessage for the other messages.
template <class Dialog>
class HookedFileDialog {
 protected:
  ~HookedFileDialog() = default;
  // The dialog's owner, start folder, title and flags (with the explorer
  // style, the hook and the template), the rest left to the caller.
  OPENFILENAMEA HookedOpenFileName(HWND owner, const std::string& initialFolder, const char* title, DWORD flags);
  UINT_PTR OnHookMessage(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

 private:
  static UINT_PTR Hook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};

class CFileInsertDialog : public HookedFileDialog<CFileInsertDialog> {
 public:
  static constexpr UINT kTemplate = 4419;
  static constexpr int kFolderCombo = 4451;
  static constexpr int kShownLabel = 4444;
  static constexpr int kFolderLabel = 4445;
  static constexpr UINT kShownText = 4415;
  static constexpr UINT kMissingText = 4461;
  static constexpr LONG kHelpId = 4493;
  static constexpr size_t kBufferSize = 0xFFFF;

  // folders: the names offered (empty: `projectName` and `currentFolder`
  // are only shown).
  CFileInsertDialog(CPrjSvc* front, bool open, const std::string& defExt, DWORD flags, const std::string& filter,
                    UINT titleId, std::vector<std::string> folders, std::string currentFolder, std::string projectName,
                    HWND owner);
  CFileInsertDialog(const CFileInsertDialog&) = delete;
  CFileInsertDialog& operator=(const CFileInsertDialog&) = delete;

  // IDOK when names were chosen, else IDCANCEL.
  INT_PTR DoModal();

  std::string initialFolder;
  // The results: the chosen paths and folder (empty after "No" for a
  // missing file).
  std::vector<std::string> paths;
  std::string folder;

 private:
  friend class HookedFileDialog<CFileInsertDialog>;
  void OnInit(HWND dialog);
  bool OnFileOk(HWND dialog, const OPENFILENAMEA& ofn);

  CPrjSvc* front_;
  bool open_;
  std::string defExt_;
  DWORD flags_;
  std::string filter_;
  char title_[128] = {};
  std::vector<std::string> folders_;
  std::string projectName_;
  HWND owner_;
  std::vector<char> buffer_;
  bool folderCleared_ = false;
};

class CDlgInsertProject : public HookedFileDialog<CDlgInsertProject> {
 public:
  static constexpr UINT kTemplate = 4405;
  static constexpr int kLinkCheck = 4403;
  static constexpr int kProjectCombo = 4405;
  static constexpr UINT kTitleText = 4416;
  static constexpr UINT kMissingText = 4462;
  static constexpr LONG kHelpId = 4491;

  CDlgInsertProject(CPrjSvc* front, std::vector<std::string> projects, HWND owner);
  CDlgInsertProject(const CDlgInsertProject&) = delete;
  CDlgInsertProject& operator=(const CDlgInsertProject&) = delete;

  INT_PTR DoModal();

  std::string initialFolder;
  std::string path;
  bool link = false;
  std::string linkProject;

 private:
  friend class HookedFileDialog<CDlgInsertProject>;
  void OnInit(HWND dialog);
  bool OnFileOk(HWND dialog, const OPENFILENAMEA& ofn);
  UINT_PTR OnHookMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  CPrjSvc* front_;
  std::vector<std::string> projects_;
  HWND owner_;
  char title_[128] = {};
  char name_[MAX_PATH] = {};
};

// The front's dialogs as the add-in shows them.
class InsertFilesByDialog : public FileInsertDialog {
 public:
  explicit InsertFilesByDialog(CPrjSvc* front) : front_(front) {}
  bool Run(const std::vector<std::string>& projects, const std::string& shownText, const std::string& initialFolder,
           UINT helpId, std::string& project, std::vector<std::string>& paths) override;

 private:
  CPrjSvc* front_;
};

class InsertProjectByDialog : public ProjectInsertDialog {
 public:
  explicit InsertProjectByDialog(CPrjSvc* front) : front_(front) {}
  bool Run(const std::vector<std::string>& projects, const std::string& initialFolder, std::string& path,
           std::string& linkProject) override;

 private:
  CPrjSvc* front_;
};

}  // namespace treedesk
