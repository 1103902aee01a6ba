// COutputDocking: the output window's docking bar.  It holds the tab
// window, keeps it on its inside rectangle, gives the focus to the
// selected pane and routes commands to that pane while it has the focus.
#pragma once

#include "tabwnd.h"
#include "idekit/dockbar.h"
#include "toolkit/ctlbar.h"
#include "toolkit/mdiframe.h"

namespace logpane {

// Creation settings of the bar.
constexpr DWORD kBarStyle = 0x10008214;
constexpr DWORD kBarExStyle = 0xF30;
constexpr DWORD kTabWindowStyle = 0x50300012;
constexpr UINT kTabWindowId = 0xE900;
constexpr UINT kBottomDockBar = 0xE81E;

class COutputDocking : public idekit::CTabbedBar<SEC2DTabWndXXX> {
 public:
  // Creates the bar on the frame, docked at the bottom across the frame,
  // high enough for kShownLines lines of the panes' font.
  BOOL CreateBar(SECMDIFrameWnd* frame, const char* caption, UINT id);
  static constexpr int kShownLines = 12;
  // That height (130 pixels when the font cannot be measured).
  int DefaultHeight();
  SEC2DTabWndXXX* TabWindow() const { return tabs_; }
  // Sets the tab fonts: normal and bold of the face, height from the
  // scroll-bar height.
  void SetTabFonts(const char* face, bool japanese);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* oldWnd);
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()
};

}  // namespace logpane
