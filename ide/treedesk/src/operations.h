// The file view's project commands (copy, remove, rename a project), their
// enable tests, the folder drop with its progress dialog, the path
// abbreviation of that dialog and the place where dropped folders go.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "mfc/dialog.h"
#include "ui/commctrl.h"
#include "win/base.h"
#include "worker.h"

namespace treedesk {

class CPrjSvc;
class CFileView;
class ExecuteStatus;

// Message lines in the output window's build tab.
class Output {
 public:
  explicit Output(CPrjSvc& front);
  void Write(LONG code, const std::string& text);
  void WriteText(LONG code, UINT textId);

 private:
  CPrjSvc& front_;
  std::string tab_;
};

class Operate {
 public:
  explicit Operate(CPrjSvc& front) : front(front), output(front) {}
  virtual ~Operate() = default;
  virtual bool Run() = 0;
  // The project service's last error in a message box (help and
  // exclamation); the box's answer.
  LONG ShowError();

 protected:
  CPrjSvc& front;
  Output output;
};

class OperateProjectCopy : public Operate {
 public:
  OperateProjectCopy(CPrjSvc& front, std::string projectName) : Operate(front), projectName_(std::move(projectName)) {}
  bool Run() override;

 private:
  std::string projectName_;
};

class OperateProjectRename : public Operate {
 public:
  OperateProjectRename(CPrjSvc& front, CFileView* view, std::string oldName, std::string newName)
      : Operate(front), view_(view), oldName_(std::move(oldName)), newName_(std::move(newName)) {}
  bool Run() override;

 private:
  CFileView* view_;
  std::string oldName_, newName_;
};

class OperateProjectRemove : public Operate {
 public:
  OperateProjectRemove(CPrjSvc& front, std::vector<std::string> projectNames)
      : Operate(front), projectNames_(std::move(projectNames)) {}
  bool Run() override;

 private:
  std::vector<std::string> projectNames_;
};

// Enable tests of the project commands of the context menu.
class OperateUI {
 public:
  OperateUI(const CFileView& view, const ExecuteStatus& status) : view(view), status(status) {}
  virtual ~OperateUI() = default;
  virtual bool Enabled() const = 0;

 protected:
  // No flag of the status is set and every selected node is a project;
  // the number of selected nodes.
  bool OnlyProjectsSelected(int& count) const;
  const CFileView& view;
  const ExecuteStatus& status;
};

class OperateUIPopupProjectCopy : public OperateUI {
 public:
  using OperateUI::OperateUI;
  bool Enabled() const override;
};

class OperateUIPopupProjectRename : public OperateUI {
 public:
  using OperateUI::OperateUI;
  bool Enabled() const override;
};

class OperateUIPopupProjectRemove : public OperateUI {
 public:
  using OperateUI::OperateUI;
  bool Enabled() const override;
};

// A path split into drive, folder, name and extension (with its dot).
class CSplitPath {
 public:
  explicit CSplitPath(const std::string& path);
  // The path shortened to at most `limit` characters: leading folders
  // replaced by "\...", then the name cut in its middle.
  std::string Abbreviate(size_t limit) const;

  std::string drive, folder, name, extension;
};

// Where folders dropped at a node go: the target node and the node after
// which they are inserted (TVI_FIRST / TVI_LAST for the ends).
class AnalizeDropNode {
 public:
  // position 1: in front of `item`; other values: into it.
  AnalizeDropNode(const CFileView& view, HTREEITEM item, int position);
  HTREEITEM target;
  HTREEITEM after;
};

class CDlgProgress;

// A long operation behind a progress dialog; Work runs on a worker thread.
class IProgress {
 public:
  IProgress();
  virtual ~IProgress();
  INT_PTR RunDialog(CWnd* parent);
  void Finish();
  void Step();
  void SetRange(int count);
  void SetText(const std::string& text);
  bool IsCancelled() const;
  virtual void Work() = 0;

  CDlgProgress* dialog;
};

class CDlgProgress : public CDialog {
 public:
  static constexpr UINT kTemplate = 4410;
  static constexpr int kProgress = 4498;
  static constexpr int kText = 4418;
  static constexpr int kCancel = 4420;
  explicit CDlgProgress(IProgress* owner) : CDialog(kTemplate, nullptr), owner_(owner) {}
  ~CDlgProgress() override;
  std::atomic<LONG> cancelled{0};
  // Waits for the worker (tests and the dialog's end).
  void WaitForWorker();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnCancel() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  static DWORD WINAPI Worker(LPVOID dialog);
  IProgress* owner_;
  WorkerThread worker_;
};

// A dropped directory added as a project folder with its subfolders and
// source files.
class OperateFolderDrop : public Operate, public IProgress {
 public:
  OperateFolderDrop(CPrjSvc& front, CFileView& view, HTREEITEM target, HTREEITEM after, std::string path,
                    std::string projectName);
  bool Run() override;
  void Work() override;

  // The count of a folder: 1, its subfolders' counts and 1 per source file.
  int CountFolder(const std::string& path, std::vector<std::string>& visited) const;
  // The source extensions of a drop.
  static bool IsDropSource(const std::string& fileName);
  int rejected = 0;

 private:
  // False when cancelled.
  bool AddFolder(const std::string& path, HTREEITEM parent, HTREEITEM after, std::vector<std::string>& visited);
  // The tree changes, run on the UI thread.
  HTREEITEM InsertFolderNode(const std::string& name, HTREEITEM parent, HTREEITEM after);
  CFileView& view_;
  HTREEITEM target_, after_;
  std::string path_, projectName_;
  bool firstRejected_ = true;
};

// The project folder name of a dropped directory: its last component
// without what follows its last ".", ";" turned into "_".
std::string DroppedFolderName(const std::string& path);

}  // namespace treedesk
