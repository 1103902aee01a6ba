// The state views: one task's state (the task-state window) with the
// column table its fields and the saved table share, and the system state.
#pragma once

#include <string>
#include <vector>

#include "framework.h"
#include "records.h"
#include "ulistctrl.h"

// The task-state columns: {kernel mask, title, formatter}; masks 1 Vorn,
// 2 Quor, 4 Quor i4, 0xFFFF all.
class ACTaskStateToString {
 public:
  struct Values {
    CInfoTask task;
    bool queued = false;  // in the time-out queue
    osmo::Time48 left{};
  };
  struct Column {
    DWORD mask;
    const char* title;
    std::string (*format)(const Values&);
  };
  static const std::vector<Column>& Columns();
  // The mask bit of a kernel kind.
  static DWORD KernelMask(DWORD kernelKind);
  // The titles or values of the columns of the current kernel, joined by ",".
  static std::string Header();
  static std::string Line(const Values& values);
  // The formatters the view's fields use.
  static std::string Name(const Values& v);
  static std::string Attribute(const Values& v);
  static std::string Start(const Values& v);
  static std::string State(const Values& v);
  static std::string WaitText(const Values& v);
  static std::string WaitPosition(const Values& v);
  static std::string StackPointer(const Values& v);
  static std::string StackSize(const Values& v);
  static std::string MaxUsedStack(const Values& v);
  static std::string CurrentUsedStack(const Values& v);
  static std::string TimeLeft(const Values& v);
  static std::string ExceptionState(const Values& v);
  static std::string PendingPattern(const Values& v);
};

// A value field of the task-state view; the alignment is process-wide per field.
class ACViewTaskStateEdit : public CEdit {
 public:
  LONG rightAligned = 0;
  bool red = false;  // the text in red ("OVER")

 protected:
  afx_msg void OnPaint();
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

class ACViewTaskState : public ACBaseView {
  DECLARE_DYNCREATE(ACViewTaskState)
 public:
  ACViewTaskState();
  ~ACViewTaskState() override;
  enum : UINT { kForm = 14042, kCombo = 14105 };
  // The value fields, in the order of the process-wide array.
  static const std::vector<UINT>& FieldIds();
  static std::vector<ACViewTaskStateEdit>& Fields();
  UINT GetPageGroupId() override { return kForm; }
  int GetContextMenuIndex() override { return 11; }
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* object) override;
  void Refresh();
  // The fields re-created with the other alignment.
  void ToggleAlignment();
  // Writes the task table to path (Windows form); false when it cannot.
  bool SaveTable(const std::string& path);
  std::string FieldText(UINT id);
  virtual void SetMemoryViewIndex(SHORT index) { memoryWindow() = index; }
  virtual SHORT GetMemoryViewIndex() { return memoryWindow(); }
  static SHORT& memoryWindow();

  DWORD currentTask = 1;
  bool stackOver = false;
  COLORREF overColour = 0x0000FF;

 protected:
  void Layout();
  void RecreateField(ACViewTaskStateEdit& field, UINT id, bool right);
  void Command(UINT id);
  bool CommandState(UINT id, int& check);
  void Save();
  afx_msg void OnSelectTask();
  afx_msg void OnStateCommand(UINT id);
  afx_msg void OnUpdateStateCommand(CCmdUI* pCmdUI);
  afx_msg void OnContextMenuCommand(UINT id);
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  bool subclassed_ = false;
};

class ACViewSystemState : public ACBaseView {
  DECLARE_DYNCREATE(ACViewSystemState)
 public:
  ACViewSystemState();
  UINT GetPageGroupId() override { return 14053; }
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* object) override;
  void Refresh();

 protected:
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()
};

namespace osmo {
void RegisterStateViews();
}  // namespace osmo

// The memory-pool views: the Vorn kernel's fixed-size pools (ACViewMemPool),
// the Quor kernels' fixed-size (ACViewMPF) and variable-size pools
// (ACViewMPL): a named pool chosen in the combo box, its blocks, values
// and waiting tasks.
class ACViewMemPool : public ACBaseView {
  DECLARE_DYNCREATE(ACViewMemPool)
 public:
  ACViewMemPool();
  enum : UINT { kForm = 14040, kCombo = 14065, kWaiting = 14066, kBlocks = 14067 };
  UINT GetPageGroupId() override { return kForm; }
  int GetContextMenuIndex() override { return 8; }
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* object) override;
  void Refresh();
  void ShowSelectedPool();

  virtual void SetupBlockColumns();
  virtual void SetupWaitColumns() {}
  virtual void HideUnusedControls();
  virtual void FillPoolCombo();
  virtual void LayoutPoolView();
  virtual void ResizePoolView();
  virtual void FillBlockList(DWORD pool);
  virtual void ShowPoolValues(DWORD pool);
  virtual void FillWaitingTaskList(DWORD /*pool*/) {}
  virtual int ReadPools();
  virtual void SetMemoryViewIndex(SHORT index) { memoryWindow() = index; }
  virtual SHORT GetMemoryViewIndex() { return memoryWindow(); }
  static SHORT& memoryWindow();

  CInfoMemPool pools;
  LONG selectedEntry = 0;
  CUListCtrl blocks, waiting;

 protected:
  // The name type, title and help topic of the pool kind.
  virtual LONG NameType() const { return 10; }
  virtual UINT TitleId() const { return 14138; }
  virtual const char* HelpTopic() const { return "html\\RTOS_MEM_MemoryPool.htm"; }
  virtual bool Variable() const { return false; }
  void OnBlockDoubleClick();
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  afx_msg void OnSelectPool();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPoolCommand(UINT id);
  afx_msg void OnUpdatePoolCommand(CCmdUI* pCmdUI);
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()
};

class ACViewMPF : public ACViewMemPool {
  DECLARE_DYNCREATE(ACViewMPF)
 public:
  void SetupWaitColumns() override;
  void FillWaitingTaskList(DWORD pool) override;
  void SetMemoryViewIndex(SHORT index) override { memoryWindow() = index; }
  SHORT GetMemoryViewIndex() override { return memoryWindow(); }
  static SHORT& memoryWindow();

 protected:
  UINT TitleId() const override { return 14139; }
};

class ACViewMPL : public ACViewMPF {
  DECLARE_DYNCREATE(ACViewMPL)
 public:
  // The variable-size pools' window is a group of its own (the form is the fixed pools').
  UINT GetPageGroupId() override { return 14017; }
  void SetupBlockColumns() override;
  void SetupWaitColumns() override;
  void HideUnusedControls() override {}
  void FillPoolCombo() override { ACViewMemPool::FillPoolCombo(); }
  void FillBlockList(DWORD pool) override;
  void ShowPoolValues(DWORD pool) override;
  void FillWaitingTaskList(DWORD pool) override { ACViewMPF::FillWaitingTaskList(pool); }
  int ReadPools() override;
  void SetMemoryViewIndex(SHORT index) override { memoryWindow() = index; }
  SHORT GetMemoryViewIndex() override { return memoryWindow(); }
  static SHORT& memoryWindow();

 protected:
  LONG NameType() const override { return 12; }
  UINT TitleId() const override { return 14140; }
  const char* HelpTopic() const override { return "html\\RTOS_MEM_VMemoryPool.htm"; }
  bool Variable() const override { return true; }
};
