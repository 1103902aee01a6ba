// The RTOS object pages of the task and synchronization windows: each a
// tabbed form view that reads one kind of kernel object at every refresh
// and lists the named objects, their waiting tasks and their contents.
#pragma once

#include <string>
#include <vector>

#include "framework.h"
#include "gridctrl.h"
#include "records.h"
#include "ulistctrl.h"

// The base of the list pages: lists 14066, 14067 and 14068 of the form,
// the window's tabs, the refresh that keeps selection and top row, the
// page commands 54167-54183 and the help topic.
class ACObjectPage : public ACFormTabBase {
  DECLARE_DYNAMIC(ACObjectPage)
 public:
  enum : UINT {
    kList66 = 14066,
    kList67 = 14067,
    kList68 = 14068,
    kLabelSend = 14092,
    kLabelReceive = 14093,
    kTabs = 14064
  };
  UINT GetPageGroupId() override { return form_; }
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* object) override;
  void LayoutControls(int width, int height) override;
  // The list bound to a form control (null when the form has none).
  CUListCtrl* List(UINT id);
  // Reads the kernel again and refills the lists.
  void Refresh();
  // The natural-size step of a refresh for the character cell (W, H) of
  // the RTOS font: the margins, the lists at their natural places and
  // sizes, and the tab control around them.  LayoutControls then fits
  // them to the view.
  virtual void NaturalLayout(const CSize& cell);
  // The tab control's display area where it lies now (client coordinates).
  CRect DisplayArea();
  int lastRead = 0;

 protected:
  explicit ACObjectPage(UINT form) : ACFormTabBase(form), form_(form) {}
  // The window's title and tabs, and the page's own tab.
  virtual UINT TitleId() const = 0;
  virtual std::vector<UINT> TabIds() const = 0;
  virtual int OwnTab() const = 0;
  virtual const char* HelpTopic() const = 0;
  virtual void SetupColumns() = 0;
  virtual int ReadKernel() = 0;
  virtual void FillObjects() = 0;
  virtual void ClearDependents();
  virtual void Place(const CRect& area) = 0;
  // A list notification (LVN_ITEMCHANGED, NM_CLICK, NM_DBLCLK) of one of the lists.
  virtual void OnListEvent(UINT list, UINT code, NMHDR* header);
  virtual void Command(UINT id);
  // Enabled; check: -1 none, 0 or 1.
  virtual bool CommandState(UINT id, int& check);
  // The task whose row the commands act on (-1 none).
  virtual LONG SelectedTask();
  virtual bool ReadsBeforeSwitchIn() const { return true; }

  // The rows of a list: item value and texts; keeps the selected row (by
  // item value) and the top row.
  struct Row {
    DWORD value;
    std::vector<std::string> texts;
  };
  void FillList(CUListCtrl* list, const std::vector<Row>& rows, bool keepSelection = true);
  void SetColumns(CUListCtrl* list, std::initializer_list<UINT> headings, int* widths, int count);
  // The list keeps its top-left corner and reaches the client area's
  // edges, leaving on the right and below the margin it has on the left.
  void PlaceToClientEdge(CWnd* list);
  // One list at (MX, MY) inside the display area, width x height, with the
  // tab control sized around it and its margins.
  void NaturalSingleList(CWnd* list, int width, int height);
  // The tab control sized so that its display area holds content.
  void SizeTabsAround(const CRect& content);
  // A child's window rectangle in client coordinates.
  CRect ChildRect(CWnd* child);
  void ShowTask(LONG task);
  void ShowTaskSource(LONG task);
  void ShowWaitingTasks(CUListCtrl* list, const osmo::TaskList& tasks);
  bool i4() const;
  int mx_ = 4, my_ = 4;

  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  afx_msg void OnPageCommand(UINT id);
  afx_msg void OnUpdatePageCommand(CCmdUI* pCmdUI);
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  UINT form_;
  CUListCtrl lists_[3];
};

namespace osmo {

// A list's columns, once: the headings' texts, left aligned, with the
// widths (which the list keeps).
void SetListColumns(CUListCtrl* list, std::initializer_list<UINT> headings, int* widths, int count);
// The name of an object as the name tables give it; false for none.
bool ObjectName(DWORD id, LONG type, std::string& name);
// The ready queue's number of task columns (the debugger settings page's,
// 10 at every start).
int ReadyQueueColumns();
int& ReadyQueueColumnCount();
// Registers the pages with the window framework's page groups and the
// windows' first views.
void RegisterObjectPages();

}  // namespace osmo

class ACPageTaskList : public ACObjectPage {
  DECLARE_DYNCREATE(ACPageTaskList)
 public:
  ACPageTaskList() : ACObjectPage(14030) {}
  int GetContextMenuIndex() override { return i4() ? 0 : 1; }
  LONG filter = 255;
  static int widths[5];

 protected:
  UINT TitleId() const override { return 14130; }
  std::vector<UINT> TabIds() const override { return {14130, 14131, 14147}; }
  int OwnTab() const override { return 0; }
  const char* HelpTopic() const override { return "html\\RTOS_TSK_Task.htm"; }
  void SetupColumns() override;
  int ReadKernel() override;
  void FillObjects() override;
  void Place(const CRect& area) override;
  void NaturalLayout(const CSize& cell) override;
  void OnListEvent(UINT list, UINT code, NMHDR* header) override;
  void Command(UINT id) override;
  bool CommandState(UINT id, int& check) override;
  bool ReadsBeforeSwitchIn() const override { return false; }

 private:
  void ChooseHighlight(NMHDR* header);
  std::vector<CInfoTask> tasks_;
};

class ACPageReadyQueue : public ACObjectPage {
  DECLARE_DYNCREATE(ACPageReadyQueue)
 public:
  ACPageReadyQueue() : ACObjectPage(14031) {}
  int GetContextMenuIndex() override { return 2; }
  CUGridCtrl grid;
  CInfoReadyQueue record;
  int columns = 10;
  std::vector<std::vector<DWORD>> cells;
  // The task of a grid point (0 for none).
  DWORD TaskAt(CPoint point);
  void FillGrid();

 protected:
  void OnInitialUpdate() override;
  UINT TitleId() const override { return 14130; }
  std::vector<UINT> TabIds() const override { return {14130, 14131, 14147}; }
  int OwnTab() const override { return 1; }
  const char* HelpTopic() const override { return "html\\RTOS_TSK_ReadyQueue.htm"; }
  void SetupColumns() override {}
  int ReadKernel() override;
  void FillObjects() override { FillGrid(); }
  void Place(const CRect& area) override;
  void Command(UINT id) override;
  bool CommandState(UINT id, int& check) override;
  LONG SelectedTask() override;
  void NaturalLayout(const CSize& cell) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // The grid's rows are as high as its font (the RTOS font).
  afx_msg LRESULT OnMeasureItem(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // Where the tab control's display area began at the last placing.
  CPoint displayOrigin_;
  bool haveOrigin_ = false;
};

class ACPageTimeoutQueue : public ACObjectPage {
  DECLARE_DYNCREATE(ACPageTimeoutQueue)
 public:
  ACPageTimeoutQueue() : ACObjectPage(14047) {}
  int GetContextMenuIndex() override { return 3; }
  CInfoTimeout record;
  static int widths[4];

 protected:
  void OnInitialUpdate() override;
  UINT TitleId() const override { return 14130; }
  std::vector<UINT> TabIds() const override { return {14130, 14131, 14147}; }
  int OwnTab() const override { return 2; }
  const char* HelpTopic() const override { return "html\\RTOS_TSK_TimeOutQueue.htm"; }
  void SetupColumns() override;
  int ReadKernel() override;
  void FillObjects() override;
  void Place(const CRect& area) override;
  void NaturalLayout(const CSize& cell) override;
  void OnListEvent(UINT list, UINT code, NMHDR* header) override;
};

// The synchronization window's pages: an object list, its waiting tasks
// and (data queues, mailboxes, message buffers) its contents.
class ACSyncPage : public ACObjectPage {
  DECLARE_DYNAMIC(ACSyncPage)
 public:
  int GetContextMenuIndex() override { return 4; }

 protected:
  explicit ACSyncPage(UINT form) : ACObjectPage(form) {}
  UINT TitleId() const override { return 14232; }
  std::vector<UINT> TabIds() const override;
  void OnListEvent(UINT list, UINT code, NMHDR* header) override;
  virtual UINT ObjectList() const { return kList68; }
  virtual UINT WaitList() const { return kList66; }
  virtual void FillDependents(DWORD id) = 0;
  void ClearDependents() override;
  LONG SelectedTask() override {
    CUListCtrl* list = List(WaitList());
    return list ? list->SelectedData() : -1;
  }
  // The named waiting tasks that wait to send or to receive (by their
  // state words), with the two labels enabled for what was listed.
  void ShowSendReceiveWaiters(const osmo::TaskList& tasks, std::initializer_list<LONG> send,
                              std::initializer_list<LONG> receive);
  // Places the object list on the left and gives the right column.
  CRect PlaceObjectList(const CRect& area);
  // The two labels at the top of the right column; answers their bottom.
  int PlaceLabels(const CRect& column);
};

class ACPageEventFlagList : public ACSyncPage {
  DECLARE_DYNCREATE(ACPageEventFlagList)
 public:
  ACPageEventFlagList() : ACSyncPage(14032) {}
  CInfoEventFlag record;
  static int widths[4];
  static int waitWidths[4];

 protected:
  int OwnTab() const override { return 0; }
  const char* HelpTopic() const override { return "html\\RTOS_SYNC_EventFlag.htm"; }
  UINT ObjectList() const override { return kList66; }
  UINT WaitList() const override { return kList68; }
  void SetupColumns() override;
  int ReadKernel() override;
  void FillObjects() override;
  void FillDependents(DWORD id) override;
  void Place(const CRect& area) override;
  bool ReadsBeforeSwitchIn() const override { return false; }
};

class ACPageSemaphore : public ACSyncPage {
  DECLARE_DYNCREATE(ACPageSemaphore)
 public:
  ACPageSemaphore() : ACSyncPage(14033) {}
  CInfoSemaphore record;
  static int widths[4];
  static int waitWidths[2];

 protected:
  int OwnTab() const override { return 1; }
  const char* HelpTopic() const override { return "html\\RTOS_SYNC_Semaphore.htm"; }
  void SetupColumns() override;
  int ReadKernel() override;
  void FillObjects() override;
  void FillDependents(DWORD id) override;
  void Place(const CRect& area) override;
  void NaturalLayout(const CSize& cell) override;
  void OnListEvent(UINT list, UINT code, NMHDR* header) override;
};

class ACPageDataQueue : public ACSyncPage {
  DECLARE_DYNCREATE(ACPageDataQueue)
 public:
  ACPageDataQueue() : ACSyncPage(14048) {}
  int GetContextMenuIndex() override;
  CInfoDataQueue record;
  int format = 2;
  static int widths[5];
  static int waitWidths[2];
  static int dataWidths[2];
  static std::string FormatValue(DWORD value, int format);

 protected:
  int OwnTab() const override { return 2; }
  const char* HelpTopic() const override { return "html\\RTOS_SYNC_DataQueue.htm"; }
  void SetupColumns() override;
  int ReadKernel() override;
  void FillObjects() override;
  void FillDependents(DWORD id) override;
  void ClearDependents() override;
  void Place(const CRect& area) override;
  void Command(UINT id) override;
  bool CommandState(UINT id, int& check) override;

 private:
  void FillData(DWORD id);
};

class ACPageMailBox2 : public ACSyncPage {
  DECLARE_DYNCREATE(ACPageMailBox2)
 public:
  ACPageMailBox2() : ACSyncPage(14034) {}
  CInfoMailbox record;
  static int widths[4];
  static int waitWidths[2];
  static int messageWidths[2];
  virtual void SetMemoryViewIndex(SHORT index) { memoryWindow() = index; }
  virtual SHORT GetMemoryViewIndex() { return memoryWindow(); }
  static SHORT& memoryWindow();

 protected:
  int OwnTab() const override { return i4() ? 3 : 2; }
  const char* HelpTopic() const override { return "html\\RTOS_SYNC_MailBox.htm"; }
  void SetupColumns() override;
  int ReadKernel() override;
  void FillObjects() override;
  void FillDependents(DWORD id) override;
  void ClearDependents() override;
  void Place(const CRect& area) override;
  void OnListEvent(UINT list, UINT code, NMHDR* header) override;
  void Command(UINT id) override;
  bool CommandState(UINT id, int& check) override;
};

class ACPageMsgBuffer2 : public ACSyncPage {
  DECLARE_DYNCREATE(ACPageMsgBuffer2)
 public:
  ACPageMsgBuffer2() : ACSyncPage(14035) {}
  CInfoMsgBuffer record;
  static int widths[5];
  static int waitWidths[2];
  static int messageWidths[1];
  virtual void SetMemoryViewIndex(SHORT index) { memoryWindow() = index; }
  virtual SHORT GetMemoryViewIndex() { return memoryWindow(); }
  static SHORT& memoryWindow();

 protected:
  int OwnTab() const override { return i4() ? 4 : 3; }
  const char* HelpTopic() const override { return "html\\RTOS_SYNC_MsgBuffer.htm"; }
  void SetupColumns() override;
  int ReadKernel() override;
  void FillObjects() override;
  void FillDependents(DWORD id) override;
  void ClearDependents() override;
  void Place(const CRect& area) override;
  void OnListEvent(UINT list, UINT code, NMHDR* header) override;
  void Command(UINT id) override;
  bool CommandState(UINT id, int& check) override;
};
