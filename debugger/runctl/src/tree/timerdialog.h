// The timer settings dialog on template 9198: the clock source of timer
// unit 1 and, for the simulator, its CPU clock.
#pragma once

#include <string>

#include "mfc/propsheet.h"
#include "tree/treepartners.h"
#include "ui/window.h"

namespace runctl {

// The clock value of a radio index (0 to 3) and back; a clock outside
// 0 to 3 gives index 0.
LONG ClockOfIndex(int index);
int IndexOfClock(LONG clock);

// Runs the dialog modally: IDOK or IDCANCEL.
INT_PTR RunTimerSettingDialog(HINSTANCE resources, HWND parent, TreePartners& partners);

// The clock source of one timer unit as a page of a sheet (template
// 9198 without the CPU clock and the dialog's own buttons).
class CTimerSettingPage : public CPropertyPage {
 public:
  CTimerSettingPage(TreePartners& partners, LONG unit, const std::string& caption);

  LONG Unit() const { return unit_; }
  int m_clockIndex = 0;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnApply() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  TreePartners& partners_;
  LONG unit_;
  std::string caption_;
  bool modified_ = false;
};

// The sheet for timers with their own clocks: unit 1's page, then unit
// 0's; the second is active when secondPage is set.  IDOK or IDCANCEL.
INT_PTR RunTimerSettingSheet(HINSTANCE resources, HWND parent, TreePartners& partners, bool secondPage);

}  // namespace runctl
