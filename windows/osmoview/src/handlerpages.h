// The handler pages: the time-handler window's cyclic and alarm handlers
// (rows ordered by the time left), the interrupt window (the Vorn and Quor
// kernels' list with its tabs, the i4 kernel's numbers and their handlers)
// and the exception and initialize handlers.  Every row's source is shown
// by its page's command (54192, 54193) or a double click.
#pragma once

#include <string>
#include <vector>

#include "pages.h"

// The common part: the page commands 54192 and 54193 beside the object
// pages' ones.
class ACHandlerPage : public ACObjectPage {
  DECLARE_DYNAMIC(ACHandlerPage)
 public:
  int GetContextMenuIndex() override { return 7; }

 protected:
  explicit ACHandlerPage(UINT form) : ACObjectPage(form) {}
  // Shows the source at address; RTOS message (128, 0) when that fails.
  void ShowHandlerSource(DWORD address);
  // The name at a handler address, else the address as "0x%06lx".
  static std::string HandlerText(DWORD address);
  // The named entries of a handler list: name, number and the mark's
  // image, with the handler's text when withHandler.
  void FillNumbers(CUListCtrl* list, const CInfoHandler& handlers, LONG type, bool withEntries);
  // The bitmap 14024 on the list as its small images (once per page).
  void AttachMarkImages(CUListCtrl* list);
  afx_msg void OnHandlerCommand(UINT id);
  afx_msg void OnUpdateHandlerCommand(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

  CImageList marks_;
};

namespace osmo {

// The handler's time as the pages show it: the 48-bit number and "(ms)".
std::string HandlerTimeText(const Time48& time);
// Whether a is below b as 48-bit numbers.
bool TimeBelow(const Time48& a, const Time48& b);
// The interrupt list's table kind of a frame tab (-1 taken as tab 0):
// 1 software interrupts, anything else interrupt handlers.
int InterruptTableKind(DWORD kernelKind, int tab);
void RegisterHandlerPages();

}  // namespace osmo

// The time-handler window: cyclic (tab 0) and alarm handlers (tab 1).
class ACPageTimeHandler : public ACHandlerPage {
  DECLARE_DYNAMIC(ACPageTimeHandler)
 public:
  int GetContextMenuIndex() override { return 6; }

 protected:
  ACPageTimeHandler() : ACHandlerPage(14038) {}
  UINT TitleId() const override { return 14136; }
  std::vector<UINT> TabIds() const override { return {14145, 14146}; }
  void Place(const CRect& area) override;
  void NaturalLayout(const CSize& cell) override;
  void OnListEvent(UINT list, UINT code, NMHDR* header) override;
  void Command(UINT id) override;
  bool CommandState(UINT id, int& check) override;
  // One handler's row: its texts and the start address as the item value.
  struct TimedRow {
    DWORD id;
    osmo::Time48 time;
    Row row;
  };
  // The rows by time left (equal times keep the list's order), the row
  // with the remembered id selected again.
  void FillTimed(std::vector<TimedRow> rows);
};

class ACPageCycleHandler : public ACPageTimeHandler {
  DECLARE_DYNCREATE(ACPageCycleHandler)
 public:
  static int widths[7];

 protected:
  int OwnTab() const override { return 0; }
  const char* HelpTopic() const override { return "html\\RTOS_TIM_CyclicHandler.htm"; }
  void SetupColumns() override;
  int ReadKernel() override;
  void FillObjects() override;
  bool ReadsBeforeSwitchIn() const override { return false; }
  CInfoCyclic record_;
};

class ACPageAlarmHandler : public ACPageTimeHandler {
  DECLARE_DYNCREATE(ACPageAlarmHandler)
 public:
  static int widths[5];

 protected:
  int OwnTab() const override { return 1; }
  const char* HelpTopic() const override { return "html\\RTOS_TIM_AlarmHandler.htm"; }
  void SetupColumns() override;
  int ReadKernel() override;
  void FillObjects() override;
  CInfoAlarm record_;
};

// The Vorn and Quor kernels' interrupt window.
class ACPageInterruptList : public ACHandlerPage {
  DECLARE_DYNCREATE(ACPageInterruptList)
 public:
  ACPageInterruptList() : ACHandlerPage(14037) {}
  // Column widths by the frame's current tab.
  static int widths[4][4];
  CInfoHandler record;
  // The frame's current tab, row 0 while the frame holds none yet.
  int CurrentTab();

 protected:
  UINT TitleId() const override { return 14137; }
  std::vector<UINT> TabIds() const override;
  int OwnTab() const override { return 0; }
  const char* HelpTopic() const override { return "html\\RTOS_INT_Interrupt.htm"; }
  void SetupColumns() override;
  int ReadKernel() override;
  void FillObjects() override;
  void Place(const CRect& area) override;
  void NaturalLayout(const CSize& cell) override;
  void OnListEvent(UINT list, UINT code, NMHDR* header) override;
  void Command(UINT id) override;
  bool CommandState(UINT id, int& check) override;
};

// The i4 kernel's interrupt window: numbers, and the selected one's handlers.
class ACPageInterruptHandler : public ACHandlerPage {
  DECLARE_DYNCREATE(ACPageInterruptHandler)
 public:
  ACPageInterruptHandler() : ACHandlerPage(14052) {}
  CInfoHandler record;
  void FillHandlers();

 protected:
  UINT TitleId() const override { return 14137; }
  std::vector<UINT> TabIds() const override { return {}; }
  int OwnTab() const override { return 0; }
  const char* HelpTopic() const override { return "html\\RTOS_INT_Interrupt.htm"; }
  void SetupColumns() override;
  int ReadKernel() override;
  void FillObjects() override;
  void Place(const CRect& area) override;
  void NaturalLayout(const CSize&) override {}
  void OnListEvent(UINT list, UINT code, NMHDR* header) override;
  void Command(UINT id) override;
  bool CommandState(UINT id, int& check) override;
};

// The exception and initialize handler windows of the Quor kernels.
class ACPageHandlerTable : public ACHandlerPage {
  DECLARE_DYNAMIC(ACPageHandlerTable)
 public:
  CInfoHandler record;

 protected:
  explicit ACPageHandlerTable(UINT form) : ACHandlerPage(form) {}
  std::vector<UINT> TabIds() const override { return {}; }
  int OwnTab() const override { return 0; }
  void SetupColumns() override;
  void FillObjects() override;
  void Place(const CRect& area) override;
  void NaturalLayout(const CSize&) override {}
  void OnListEvent(UINT list, UINT code, NMHDR* header) override;
  void Command(UINT id) override;
  bool CommandState(UINT id, int& check) override;
  virtual LONG NameType() const = 0;
};

class ACPageExcptionHandler : public ACPageHandlerTable {
  DECLARE_DYNCREATE(ACPageExcptionHandler)
 public:
  ACPageExcptionHandler() : ACPageHandlerTable(14050) {}

 protected:
  UINT TitleId() const override;
  const char* HelpTopic() const override { return "html\\RTOS_EXC_Exception.htm"; }
  int ReadKernel() override;
  LONG NameType() const override { return 14; }
};

class ACPageInitializeHandler : public ACPageHandlerTable {
  DECLARE_DYNCREATE(ACPageInitializeHandler)
 public:
  ACPageInitializeHandler() : ACPageHandlerTable(14049) {}

 protected:
  UINT TitleId() const override;
  const char* HelpTopic() const override { return "html\\RTOS_INI_Initialize.htm"; }
  int ReadKernel() override;
  LONG NameType() const override { return 5; }
};
