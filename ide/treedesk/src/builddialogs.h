// The dialogs of the build control: the linker command file question and
// the dependency update with its progress.
#pragma once

#include <atomic>
#include <string>

#include "frontdialog.h"
#include "mfc/dialog.h"
#include "win/base.h"
#include "worker.h"

namespace treedesk {

class CPrjSvc;

// Runs a dialog of TreeDesk's resource module modally.
INT_PTR DoTreeDeskModal(CDialog& dialog);

// Asks how a build goes on while the linker command file is not up to date:
// 101 builds, 100 opens the file (or cancel).
class CDlgLCFOpen : public CFrontDialog<CDlgLCFOpen> {
 public:
  static constexpr UINT kTemplate = 4420;
  static constexpr int kBuildButton = 4446;
  static constexpr int kOpenButton = 4447;
  static constexpr int kAskAgain = 4448;
  static constexpr int kBuildText = 4450;
  static constexpr int kRebuildText = 4451;
  static constexpr int kGoOn = 101;
  static constexpr int kOpenFile = 100;

  using CFrontDialog::CFrontDialog;

  // 0 build, 1 rebuild.
  int mode = 0;
  // The "ask again" check box.
  int askAgain = 1;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// The dependency update: the project service scans on a worker thread and
// reports its progress as posted messages.
class CDlgUpdateDependency : public CFrontDialog<CDlgUpdateDependency> {
 public:
  static constexpr UINT kTemplate = 4498;
  static constexpr int kProgress = 4498;
  static constexpr int kProjectText = 4407;
  static constexpr UINT kFormatText = 4510;

  using CFrontDialog::CFrontDialog;
  ~CDlgUpdateDependency() override;

  // The mode as decimal text: 0 and 1 scan the workspace (changed sources
  // only with 1), 2 and 3 the front's build projects.
  std::string modeText;
  // 0 done, 1 failed, 2 and 3 the scan of the build projects (3: a project
  // did not complete); -1 until the worker ends.
  std::atomic<LONG> result{-1};
  int step = 0;

  // Waits until the worker thread has ended (tests).
  void WaitForWorker();

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  static DWORD WINAPI Worker(LPVOID dialog);
  void Finish();
  int mode_ = -1;
  WorkerThread worker_;
};

}  // namespace treedesk
