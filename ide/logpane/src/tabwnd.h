// SEC2DTabWndXXX: the output window's tab window.  A selection through the
// tab window's selection message (a click on a label, ActivateTab of the
// service) broadcasts NOTIFY_OUTPUT_CHANGED; the label area grows with the
// window up to 512 pixels.
#pragma once

#include "toolkit/tabwnd2d.h"

namespace logpane {

class SEC2DTabWndXXX : public SEC2DTabWnd {
 public:
  static constexpr int kMaxTabAreaWidth = 512;
  void RecalcLayout() override;
  // Selects the tab after the selected one (the first after the last).
  void ActivateNextTab();

  RECT m_lastClient{};

 protected:
  afx_msg LRESULT OnSelectTab(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

}  // namespace logpane
