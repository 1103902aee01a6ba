// CAssembleBar: the docking bar of the assemble window, titled by string
// 9041, with its child tool bar and the view as pane 59648.  It hands the
// Jump message to the view and answers F1 with the window's help topic.
#pragma once

#include "dbgwin/windowbar.h"

class CAssembleView;

class CAssembleBar : public dbgwin::ViewBar<CAssembleView> {
  DECLARE_DYNAMIC(CAssembleBar)
 public:
  CAssembleBar();
  ~CAssembleBar() override;

  BOOL CreateBar(CFrameWnd* pFrame, UINT nID);

  enum : UINT { kViewId = 59648, kToolBarId = 39171, kBarId = 9041 };

 protected:
  afx_msg LRESULT OnJump(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
