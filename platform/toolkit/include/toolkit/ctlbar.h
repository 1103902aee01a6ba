// The toolkit's bars: SECControlBar (a docking bar that can also float or
// live as an MDI child), SECToolBar, SECCustomToolBar (buttons, some of
// them windows such as combo boxes, SECComboBtn) and the button map that
// says which buttons are windows.
#pragma once

#include <vector>

#include "mfc/ctlbar.h"

// Extended bar styles.
#define CBRS_EX_STDCONTEXTMENU 0x0010L
#define CBRS_EX_ALLOW_MDI_FLOAT 0x0020L
#define CBRS_EX_COOL 0x0100L
#define CBRS_EX_FLATSTYLE 0x0200L
#define CBRS_EX_GRIPPER 0x0400L
#define CBRS_EX_GRIPPER_CLOSE 0x0800L

// Codes (high word of wParam) of the registered message
// "WM_SECTOOLBARWNDNOTIFY" that a window button sends to the frame; the
// low word is the control id, lParam the control's window.
#define SECWNDBTN_CREATED 0x0101
#define SECWNDBTN_ENTER 0x0201

// Button style of the window buttons of the button map.
#define SECBTN_WND_STYLE 0x30000000L

class SECToolBarManager;
class SECControlBarMDIChildWnd;

namespace ztk {
// The number of the registered message "WM_SECTOOLBARWNDNOTIFY".
UINT ToolBarWndNotifyMessage();
}  // namespace ztk

class SECControlBar : public CControlBar {
  DECLARE_DYNAMIC(SECControlBar)
 public:
  SECControlBar();
  ~SECControlBar() override;

  // Creates the bar as a child of the frame pParentWnd (its dock site).
  virtual BOOL Create(CWnd* pParentWnd, LPCSTR lpszWindowName, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                      DWORD dwExStyle = CBRS_EX_STDCONTEXTMENU, UINT nID = 1, CCreateContext* pContext = nullptr);

  DWORD GetExBarStyle() const { return m_dwExStyle; }
  void SetExBarStyle(DWORD dwExStyle, BOOL bUpdate = TRUE);
  // TRUE while the bar lives in an MDI child frame of the dock site.
  BOOL IsMDIChild() const;
  SECControlBarMDIChildWnd* GetMDIChildFrame() const;
  // Shrinks a client rectangle by the bar's borders and gripper (docked
  // only; floating and MDI-child bars have none).
  virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const;
  // Called when the bar becomes the active one (mouse, MDI activation).
  virtual void OnBarActivate() {}

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  // A bar living as an MDI child leaves its child frame (which goes).
  void OnLeavePlace() override;
  float GetRowShare() const override { return m_fPctWidth > 0.0f ? m_fPctWidth : 1.0f; }
  void SetRowShare(float fShare) override { m_fPctWidth = fShare; }
  int GetDepthFor(BOOL bHorz) override { return bHorz ? m_szDockHorz.cy : m_szDockVert.cx; }
  void SetDepthFor(BOOL bHorz, int nDepth) override;
  CSize GetFloatingSize() override { return m_szFloat; }
  void SetFloatingSize(CSize size) override { m_szFloat = size; }

  // A docked bar with the gripper style (CBRS_EX_GRIPPER) has a caption
  // along its top: its title, the gripper lines that a drag takes hold of
  // (a double click floats the bar) and, with CBRS_EX_GRIPPER_CLOSE, a
  // close box that hides the bar.  Client coordinates; empty when none.
  static constexpr int kCaptionSize = 18;
  static constexpr int kCloseSize = 14;
  CRect GetCaptionRect() const;
  CRect GetCloseRect() const;

  // A docked bar's edge towards the middle of its frame is a splitter: a
  // drag there gives the bar a new depth (its height on the top and bottom
  // sides, its width on the left and right ones) and lays the frame out
  // again as the pointer moves.
  static constexpr int kSizerSize = 5;
  static constexpr int kMinDepth = 24;
  // The side the bar is docked at (CBRS_ALIGN_*), 0 when it floats or
  // lives as an MDI child.
  DWORD GetDockSide() const;
  // The splitter in client coordinates, empty when the bar is not docked.
  CRect GetSizerRect() const;
  // The depth for the side the bar is docked at, and a new one (at least
  // kMinDepth; the frame is laid out again).
  int GetDockDepth() const;
  void SetDockDepth(int nDepth);
  BOOL IsSizing() const { return m_bSizing; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DoPaint(CDC* pDC) override;

  DWORD m_dwExStyle = 0;
  // Sizes when docked along a horizontal or vertical side, and floating.
  CSize m_szDockHorz{200, 150};
  CSize m_szDockVert{150, 200};
  CSize m_szFloat{200, 150};
  float m_fPctWidth = 1.0f;  // share of the row when docked
  SECControlBarMDIChildWnd* m_pMDIChild = nullptr;

 private:
  void TrackSizer(CPoint screen);
  // A press on the close box: hides the bar when let go on it.
  void TrackClose();
  void DrawCaption(CDC* pDC);
  BOOL m_bSizing = FALSE;
  BOOL m_bClosePressed = FALSE;
  CPoint m_ptSizeStart;
  int m_nDepthStart = 0, m_nDepthMax = 0;
};

class SECToolBar : public CToolBar {
  DECLARE_DYNAMIC(SECToolBar)
 public:
  SECToolBar();
  ~SECToolBar() override;

  BOOL CreateEx(DWORD dwExStyle, CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = AFX_IDW_TOOLBAR, LPCSTR lpszTitle = nullptr);
  DWORD GetExBarStyle() const { return m_dwExStyle; }
  void SetExBarStyle(DWORD dwExStyle, BOOL bUpdate = TRUE);
  BOOL IsCoolLook() const { return (m_dwExStyle & CBRS_EX_COOL) != 0; }

  DWORD m_dwExStyle = 0;
};

// One entry of the button map: a button whose command id is nID and that
// is a window (a combo box).  The array ends with an entry of kind
// BUTTON_CLASS_END.
#define BUTTON_CLASS_END 0
#define BUTTON_CLASS_COMBO 1
struct SECBtnMapEntry {
  int m_nType = BUTTON_CLASS_END;
  UINT m_nID = 0;      // button (command) id
  DWORD m_nStyle = 0;  // button style (SECBTN_WND_STYLE)
  UINT m_nCtrlID = 0;  // control id of the window
  DWORD m_dwCtrlStyle = 0;
  DWORD m_dwWidth = 0;    // LOWORD width docked horizontally, HIWORD vertically
  int m_nListHeight = 0;  // height of the drop-down list
};
#define COMBO_BUTTON(id, ctrlId, style, ctrlStyle, w1, w2, h) \
  { BUTTON_CLASS_COMBO, (id), (style), (ctrlId), (ctrlStyle), MAKELONG((w1), (w2)), (h) }
#define BUTTON_MAP_END \
  { BUTTON_CLASS_END, 0, 0, 0, 0, 0, 0 }

class SECCustomToolBar;

// A combo box standing in a tool-bar slot.
class SECComboBtn {
 public:
  SECComboBtn();
  ~SECComboBtn();
  // Creates the "ComboBox" window over slot nIndex of the bar and tells
  // the frame (SECWNDBTN_CREATED).
  BOOL Create(SECCustomToolBar* pBar, int nIndex, const SECBtnMapEntry& entry);
  CWnd* GetWnd() { return &m_wnd; }
  UINT GetCtrlID() const { return m_entry.m_nCtrlID; }
  UINT GetID() const { return m_entry.m_nID; }
  // The box's width in a bar of that orientation.
  int GetWidth(BOOL bHorz) const;

  SECBtnMapEntry m_entry;
  CWnd m_wnd;
};

class SECCustomToolBar : public SECToolBar {
  DECLARE_DYNCREATE(SECCustomToolBar)
 public:
  SECCustomToolBar();
  ~SECCustomToolBar() override;

  // Buttons whose ids the manager's button map lists become windows.
  BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
  // Inserts a button before nIndex (appends when nIndex is -1 or past the
  // end); a window button of the map gets its window.  Answers the index.
  int AddButton(int nIndex, UINT nID, UINT nStyle = TBBS_BUTTON);
  BOOL RemoveButton(int nIndex);
  // The window of a window button, null for others.
  CWnd* GetButtonWnd(int nIndex) const;
  SECComboBtn* GetComboBtn(int nIndex) const;

  // Enter in a window button tells the frame (SECWNDBTN_ENTER).
  BOOL PreTranslateMessage(MSG* pMsg) override;
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  // Buttons as CToolBar; a window button's window is enabled by the
  // update handler of its control id.
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  // The manager's images when it has any, by the buttons' commands.
  HIMAGELIST GetButtonImages() const override;
  int GetButtonImage(int nIndex) const override;

  SECToolBarManager* m_pManager = nullptr;
  std::vector<SECComboBtn*> m_wndButtons;  // parallel to m_buttons

  afx_msg void OnDestroy();

 protected:
  void PlaceWindows();
  DECLARE_MESSAGE_MAP()
};
