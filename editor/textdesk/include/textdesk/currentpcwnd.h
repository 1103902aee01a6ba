// The current-PC window's view, frame and tool bar: the mixed window's with
// a display-item button, a frame that hides instead of closing, and a view
// that takes no dropped items.
#pragma once

#include "textdesk/mixframe.h"
#include "textdesk/mixview.h"

class CCurrentPCDocument;

class CCurrentPCView : public CMixView {
  DECLARE_DYNCREATE(CCurrentPCView)
 public:
  CCurrentPCDocument* GetCurrentPCDocument() const;
  LONG TranslateCommand(LONG id) override;
  BOOL DropDebugItems(COleDataObject* data, BOOL test, DWORD& effect) override;
  DWORD OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
  DWORD OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
  BOOL OnDrop(COleDataObject* data, DWORD effect, CPoint point) override;
  void SetFrameIcons(CString path, CFrameWnd* frame) override;

  void OnSwapSourceItem();
  void OnUpdateSwapSourceItem(CCmdUI* cmd);
  // 39164: the source view's 39143 (none without a source); 39165: its
  // 39140 in disassembly (display item 2), else its 39145.
  void OnBrowseSource();
  void OnUpdateBrowseSource(CCmdUI* cmd);
  void OnBrowseItem();
  void OnUpdateBrowseItem(CCmdUI* cmd);

 protected:
  DECLARE_MESSAGE_MAP()
};

class CCurrentPCToolBar : public CMixToolBar {
  DECLARE_DYNAMIC(CCurrentPCToolBar)
 public:
  BOOL CreateBar(CWnd* parent, UINT toolBarId, UINT comboId) override;
  // The display-item button (position 2) shows the item's image.
  void SetDisplayItemImage(int item);

  int m_nFirstItemImage = 0;
};

class CCurrentPCWndMDI : public CMixChildWndMDI {
  DECLARE_DYNCREATE(CCurrentPCWndMDI)
 public:
  CCurrentPCWndMDI();

  CMixToolBar* CreateToolBar() override { return new CCurrentPCToolBar; }
  CString GetHelpTopic() const override { return "html\\DBG_WIN_CurrentPC.htm"; }
  void EnableToolBar(BOOL enable, BOOL refresh) override;
  void SetDisplayItemImage(int item);
  // Hides the frame: the next child becomes active.
  void HideFrame();
  // Hides a visible frame, shows and activates a hidden one.
  void ToggleCurrentPCWindow();
  BOOL IsShown() const;

  void OnSysCommand(UINT id, LPARAM lParam);
  LRESULT OnWindowPosChanging(WPARAM wParam, LPARAM lParam);
  // A hidden frame ignores its own activation.
  void OnMDIActivate(BOOL activate, CWnd* activateWnd, CWnd* deactivateWnd);

  BOOL m_bHidden = FALSE;

 protected:
  DECLARE_MESSAGE_MAP()
};
