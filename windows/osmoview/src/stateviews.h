// The state views: one task's state (the task-state window) with the
// column table its fields and the saved table share, and the system state.
#pragma once

#include <string>
#include <vector>

#include "framework.h"
#include "records.h"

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
