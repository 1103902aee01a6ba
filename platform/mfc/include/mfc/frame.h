// Frame windows: CFrameWnd (command routing through the active view, the
// frame and the application; accelerators; title; menu updates), and the
// MDI frame and child windows over the window system's MDI client.
// Layout is kept as state: RecalcLayout counts and sizes the view pane to
// the client area.
#pragma once

#include "mfc/coll.h"
#include "mfc/resids.h"
#include "mfc/wnd.h"
#include "ui/mdi.h"

class CDocument;
class CView;
class CMDIChildWnd;
class CControlBar;
class CDockBar;

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  static const CRect rectDefault;
  CFrameWnd();
  ~CFrameWnd() override;

  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCSTR lpszMenuName = nullptr,
              DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
  // The title is the first field of string nIDResource; the menu and the
  // accelerators of that id come from the resource loaders when there are
  // any (a frame without them works without menu or keys).
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  BOOL LoadAccelTable(LPCSTR lpszResourceName);

  // Null once the view's window has gone, wherever it went.
  CView* GetActiveView() const;
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
  virtual CDocument* GetActiveDocument();
  virtual CFrameWnd* GetActiveFrame();
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
  virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
  virtual void ActivateFrame(int nCmdShow = -1);
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  void DelayRecalcLayout(BOOL bNotify = TRUE);
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  void UpdateFrameTitleForDocument(LPCSTR lpszDocName);
  void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle; }
  CString GetTitle() const { return m_strTitle; }
  virtual HACCEL GetDefaultAccelerator();
  CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
  // Runs the update handlers of every item of a pop-up menu.
  void UpdateMenuItems(CMenu* pMenu);
  // The same with the handlers of a target (a view owning its own pop-up);
  // autoEnable disables the items no handler answers.
  static void UpdateMenuItems(CMenu* pMenu, CCmdTarget* target, BOOL autoEnable);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PostNcDestroy() override;
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  virtual void OnSetPreviewMode(BOOL, void*) {}
  virtual BOOL IsFrameWnd() const { return TRUE; }

  // Docking (the bar classes are in mfc/ctlbar.h).  EnableDocking makes
  // the dock bars AFX_IDW_DOCKBAR_TOP..BOTTOM for the sides asked for.
  void EnableDocking(DWORD dwDockStyle);
  // nDockBarID 0: the side of the bar's own alignment when allowed, else
  // the first allowed side (top, bottom, left, right).
  void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
  // Puts the bar into a new floating frame (m_pFloatingFrameClass) at the
  // screen point.
  void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = 0x2000L /* CBRS_ALIGN_TOP */);
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  CControlBar* GetControlBar(UINT nID);
  CDockBar* GetDockBar(UINT nDockBarID) const;
  void AddControlBar(CControlBar* pBar);
  void RemoveControlBar(CControlBar* pBar);
  // Whether a bar may dock on a side with these CBRS_ALIGN_ bits.
  virtual BOOL CanDock(DWORD dwBarDockStyle, UINT nDockBarID) const;
  // The bars' state in the application's profile section: per bar with an
  // id, "Bar<id>" = "<shown> <dock bar id>" (0 while it floats).  Loading
  // docks and shows each bar as saved; values that do not parse, and dock
  // bars the frame or the bar does not allow, are passed over.
  void SaveBarState(LPCSTR lpszProfileName) const;
  void LoadBarState(LPCSTR lpszProfileName);

  CPtrList m_listControlBars;                      // every CControlBar of the frame, docked or floating
  CRuntimeClass* m_pFloatingFrameClass = nullptr;  // none: CMiniDockFrameWnd
  DWORD m_dwDockStyle = 0;                         // the sides EnableDocking allowed

  BOOL m_bAutoMenuEnable = TRUE;  // items without handlers are disabled
  HACCEL m_hAccelTable;
  HMENU m_hMenuDefault;
  CString m_strTitle;
  UINT m_nIDHelp = 0;
  int m_nWindow = -1;            // the view number in titles ("Doc:2"), -1 none
  int m_nRecalcLayoutCount = 0;  // RecalcLayout calls so far
  CRect m_rectClientLayout;      // the area RecalcLayout gave the view pane

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  // The status bar's message pane shows the prompt of the highlighted menu
  // item (its string's text before the first line break) and, when the
  // menu closes, what it showed before.
  afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
  // A tool bar's button under the pointer (WM_SETMESSAGESTRING, its id or a
  // text) shows its prompt in the same pane; WM_POPMESSAGESTRING gives the
  // pane its text back.  A child frame's prompts go to its top-level
  // frame's status bar, the texts still its own (GetMessageString).
  afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  // Shell open over DDE: a conversation on the application's atoms, its
  // execute commands run through CWinApp::OnDDECommand.
  afx_msg LRESULT OnDDEInitiate(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDDEExecute(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDDETerminate(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnBarCheck(UINT nID);
  afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
  // A command's whole string, "<prompt>\n<tip>" (empty when it has none).
  virtual void GetCommandString(UINT nID, CString& rText) const;
  // The prompt of a command: its string's text before the first line break.
  virtual void GetMessageString(UINT nID, CString& rMessage) const;
  // A tool bar button's tip (TTN_NEEDTEXT from the bars this frame owns):
  // its command's string after the last line break, the whole string when
  // it has none; no tip without a string.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 protected:
  CView* m_pViewActive = nullptr;
  BOOL m_bTitlePending = FALSE;
  bool m_bMenuPrompt = false;  // the message pane shows a menu item's prompt
  CString m_strBeforeMenu;     // what it showed before
  // The message pane (of this frame's status bar, else of its top-level
  // frame's) shows a prompt, or with `end` what it showed before the first.
  void ShowPrompt(const CString& prompt, bool end = false);
  int OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  DECLARE_MESSAGE_MAP()
  friend class CView;
};

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)
 public:
  CMDIFrameWnd();

  HWND m_hWndMDIClient;
  // The window menu that lists the children: the pop-up given here, else
  // the menu bar's second-last pop-up.
  BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
  virtual HMENU GetWindowMenuPopup(HMENU hMenuBar);

  void MDIActivate(CWnd* pWndActivate);
  CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
  void MDIIconArrange();
  void MDIMaximize(CWnd* pWnd);
  void MDIRestore(CWnd* pWnd);
  void MDINext();
  void MDIPrev();
  void MDICascade();
  void MDICascade(int nType);
  void MDITile();
  void MDITile(int nType);
  CMenu* MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu);
  CMDIChildWnd* CreateNewChild(CRuntimeClass* pClass, UINT nResource, HMENU hMenu = HMENU(), HACCEL hAccel = HACCEL());
  // The last arrangement asked for: 0 none, ID_WINDOW_CASCADE,
  // ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT or ID_WINDOW_ARRANGE.
  UINT m_nLastArrange = 0;

  CFrameWnd* GetActiveFrame() override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;

  afx_msg BOOL OnMDIWindowCmd(UINT nID);
  afx_msg void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
  afx_msg void OnWindowNew();
  afx_msg void OnDestroy();

 protected:
  DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)
 public:
  CMDIChildWnd();
  ~CMDIChildWnd() override;

  virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName,
                      DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                      CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  CMDIFrameWnd* GetMDIFrame() const;
  void MDIDestroy();
  void MDIActivate();
  void MDIMaximize();
  void MDIRestore();
  // Menu and accelerators shown while the child is active.
  HMENU m_hMenuShared;

  BOOL DestroyWindow() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void ActivateFrame(int nCmdShow = -1) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  virtual void OnUpdateFrameMenu(BOOL bActive, CWnd* pActivateWnd, HMENU hMenuAlt);

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);

 protected:
  DECLARE_MESSAGE_MAP()
};

namespace zmfc {
// The PreTranslateMessage of each framework window from the message's
// window up to hWndStop; TRUE when one of them took the message.
BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
}  // namespace zmfc
