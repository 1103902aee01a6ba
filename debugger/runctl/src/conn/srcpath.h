// The source path page: the folders the debugger searches for sources,
// edited with the toolkit's list editor whose browse button opens a
// folder chooser that can add a folder's whole tree.
#pragma once

#include <cstddef>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "conn/pagebase.h"
#include "conn/pagepartners.h"
#include "mfc/dialog.h"
#include "toolkit/lbedit.h"

namespace runctl::conn {

enum : int {
  IDC_SOURCE_LIST = 10484,
  IDC_SEARCH_CURRENT = 10493,
  IDC_DIRSEL_PATH = 4290,
  IDC_DIRSEL_SUBFOLDERS = 4291,
};
inline constexpr std::size_t kSourcePathLimit = 0x40000;

// Adding a text of length adding to a joined text of length joined: true
// (with the limit message) when it would reach the limit.
bool CheckSourcePathLimit(std::size_t joined, std::size_t adding);
// The rows joined with ";", up to the first empty row and before the first
// row that does not fit (the limit message then shows once).
std::string JoinSourcePath(const std::vector<std::string>& rows);
// A folder typed into the chooser: drive letter upper case, no leading
// blanks, no trailing "\" (at least three characters kept).
std::string NormalizeTypedFolder(std::string text);

// The sub-folders of a root, depth-first, one step at a time.  Linked
// folders are not entered: a link to an ancestor would never end.
class SubFolderWalk {
 public:
  enum class Step { More, Done, Failed };
  explicit SubFolderWalk(std::string root);
  Step Next();
  const std::string& Root() const { return root_; }
  const std::string& Current() const { return current_; }
  const std::vector<std::string>& Found() const { return found_; }

 private:
  bool IsNewFolder(const std::string& path) const;
  std::string root_, current_;
  std::vector<std::string> found_;
  bool outOfMemory_ = false;

 public:
  bool OutOfMemory() const { return outOfMemory_; }
};

// A folder path as the search dialog shows it: whole when it has fewer than
// two "\\" or fits, else the head up to its first "\\" (and the following
// folder names that still fit), "..." and the tail from the last "\\".
std::string ShortenFolderPath(const std::string& path, const std::function<bool(const std::string&)>& fits);

// The progress dialog of the walk, one step per 10 ms tick.
class CSearchSubFolder : public CDialog {
 public:
  explicit CSearchSubFolder(const std::string& root, CWnd* parent = nullptr);
  const std::vector<std::string>& Found() const { return walk_.Found(); }
  const std::string& Root() const { return walk_.Root(); }

 protected:
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnTimer();
  // The current folder in 10493, shortened to the control's width.
  void ShowCurrent();
  SubFolderWalk walk_;
};

class SECDirSelectDlgCustom : public SECDirSelectDlg {
 public:
  SECDirSelectDlgCustom(LPCSTR title, CWnd* parent, LPCSTR initialFolder);
  std::string GetChosenPath() const { return chosen_; }
  bool IncludeSubFolders() const { return includeSub_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnFolderSelected() override;

 private:
  void OnSelect();
  bool CheckTypedFolder(std::string path);
  std::string chosen_, lastShown_;
  bool includeSub_ = false;
};

// The in-place edit of a row: it wants every key, and losing the focus to
// anything but its browse button commits the text as Enter does.
class SECListBoxEditCustom : public SECListBoxEdit {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class SECListBoxDirEditorCustom : public SECListBoxEditor {
 public:
  explicit SECListBoxDirEditorCustom(CPropertyPage& page) : page_(page) {}
  // The row's edit (the editor narrows it and adds the browse button when
  // its style asks for one).
  SECListBoxEdit* CreateEditControl(const CRect& rect) override;
  void OnItemAdded(int nIndex, LPCSTR lpszText) override;
  void OnItemRenamed(int nIndex, LPCSTR lpszOld, LPCSTR lpszNew) override;
  void OnItemMoved(int nOldIndex, int nNewIndex, LPCSTR lpszText) override;
  void OnItemDeleted(int nIndex, LPCSTR lpszText) override;
  void OnBrowse() override;
  // The rows joined would reach the limit with text added.
  bool CheckListLimit(const std::string& text);
  void InsertFolderTree(const std::string& root);
  std::vector<std::string> Rows() const;

 private:
  CPropertyPage& page_;
};

class CSelectSourcePath : public CConnectionPage {
 public:
  CSelectSourcePath(ConnHost& host, PagePartners& partners, const std::string& profile);
  ~CSelectSourcePath() override;
  SECListBoxDirEditorCustom& Editor() { return *editor_; }

 protected:
  void InitPage() override;
  bool ApplyPage() override;

 private:
  PagePartners& partners_;
  std::unique_ptr<SECListBoxDirEditorCustom> editor_;
};

}  // namespace runctl::conn
