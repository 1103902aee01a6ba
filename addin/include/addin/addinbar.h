// The docking bar that holds a window add-in's view (CAddinBar) and the
// tool bar along its top edge whose slots may carry labels and combo boxes
// (CChildToolBar).
#pragma once

#include <map>

#include "toolkit/ctlbar.h"
#include "toolkit/mdiframe.h"

class CChildToolBar : public SECToolBar {
  DECLARE_DYNAMIC(CChildToolBar)
 public:
  CChildToolBar();
  ~CChildToolBar() override;

  // Slot index becomes a separator as wide as the text with a label over
  // it; 0, or -1 when the label cannot be made.
  int InsertStatic(int nIndex, UINT nID, DWORD dwStyle, LPCSTR lpszText);
  int InsertLabel(int nIndex, LPCSTR lpszText);
  // Slot index becomes a separator widthChars wide with a combo box over
  // it; the box, or null.
  CWnd* InsertComboBox(int nIndex, UINT nID, DWORD dwStyle, int nWidthChars, int nDropItems, BOOL bStretch);
  // The stretch box takes the width the other buttons leave in area.
  void RecalcStretchControl(const CRect& area);
  // Alt+letter: focuses the first combo box after the label with that
  // mnemonic.  TRUE when a label matched (the key is consumed).
  BOOL FocusByMnemonic(UINT nLetter);
  int GetButtonCount() const { return GetCount(); }
  // The image strip, and a tool-bar resource with its buttons and strip,
  // from the add-in's own resources (not whichever module the host made
  // current).
  BOOL LoadBitmap(UINT nIDResource);
  BOOL LoadToolBar(UINT nIDResource);

  CWnd* GetLabel(int nIndex) const;
  CWnd* GetComboBox(int nIndex) const;
  UINT GetStretchID() const { return m_nStretchID; }

  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The bar's combo box that is the window or holds it (null: none).
  HWND ComboHolding(HWND hwnd) const;
  // A button's tool tip asked for (TTN_NEEDTEXT): the text from the
  // add-in's string of the button's command; false when it has none (the
  // bar's owner is asked then).
  bool ButtonTip(NMHDR* header);

 protected:
  HFONT BarFont() const;
  void PlaceOverSlot(CWnd* wnd, int nIndex, int height);

  std::map<int, CWnd*> m_labels;
  std::map<int, CWnd*> m_combos;
  UINT m_nStretchID = static_cast<UINT>(-1);
};

class CAddinBar : public SECControlBar {
  DECLARE_DYNAMIC(CAddinBar)
 public:
  CAddinBar();
  ~CAddinBar() override;

  // FALSE when the frame has a bar of that id or it cannot be made.
  // Docks the bar at the bottom, 150 high: a later bar joins the row of
  // the windows docked there, and none takes more than leaves the frame's
  // middle half of the client area.
  BOOL Create(CFrameWnd* pFrame, UINT nID);
  void ActivateBar();
  void ShowChildToolBar(BOOL bShow);
  void ToggleChildToolBar();
  void ShowMDIChildFrame(int nCmdShow);
  BOOL IsMDIChildMaximized() const;
  BOOL IsMDIChildIconic() const;
  BOOL IsPointInChildToolBar(int x, int y) const;
  static void MDIActivateFrame(CMDIChildWnd* pFrame);

  CWnd* GetChildWnd() const { return m_pChildWnd; }
  CChildToolBar* GetChildToolBar() const { return m_pChildToolBar; }
  UINT GetBarID() const { return m_nBarID; }

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnBarActivate() override;

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg void OnUpdateBarCheck(CCmdUI* pCmdUI);
  afx_msg void OnToggleChildToolBar();
  afx_msg void OnUpdateToggleChildToolBar(CCmdUI* pCmdUI);
  afx_msg LRESULT OnMessageString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam);

  // The layout: tool bar at the top, the child window below.
  void LayoutChildren();

 protected:
  // Docks the bar on its first creation (see Create).
  void DockFirstTime(SECMDIFrameWnd* pFrame);
  // Tells the host which docking window gets commands first.
  void SetActiveDock(BOOL bThis);

  CWnd* m_pChildWnd = nullptr;               // owned; pane id 0xE900
  CChildToolBar* m_pChildToolBar = nullptr;  // owned, may be null
  UINT m_nBarID = 0;
  DECLARE_MESSAGE_MAP()
};
