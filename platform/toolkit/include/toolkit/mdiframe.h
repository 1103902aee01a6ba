// The toolkit's MDI frame with docking bars: docked on a side, floating in
// a small frame, or living as an MDI child (SECControlBarMDIChildWnd).
// Also the MDI child frame kinds and the document-template utilities.
#pragma once

#include "mfc/doc.h"
#include "toolkit/ctlbar.h"

class SECToolBarManager;
class SECWorkspaceManagerEx;
class SECControlBarMDIChildWnd;

class SECMDIChildWnd : public CMDIChildWnd {
  DECLARE_DYNCREATE(SECMDIChildWnd)
 public:
  SECMDIChildWnd();
};

// The MDI child that hosts one floated control bar (as its only pane).
class SECControlBarMDIChildWnd : public SECMDIChildWnd {
  DECLARE_DYNCREATE(SECControlBarMDIChildWnd)
 public:
  SECControlBarMDIChildWnd();
  ~SECControlBarMDIChildWnd() override;
  SECControlBar* GetControlBar() const { return m_pBar; }
  void RecalcLayout(BOOL bNotify = TRUE) override;
  SECControlBar* m_pBar = nullptr;

  afx_msg void OnClose();
  afx_msg void OnDestroy();

 protected:
  DECLARE_MESSAGE_MAP()
};

class SECMiniDockFrameWnd : public CMiniDockFrameWnd {
  DECLARE_DYNCREATE(SECMiniDockFrameWnd)
 public:
  SECMiniDockFrameWnd();
};

class SECMDIFrameWnd : public CMDIFrameWnd {
  DECLARE_DYNCREATE(SECMDIFrameWnd)
 public:
  SECMDIFrameWnd();
  ~SECMDIFrameWnd() override;

  // The tool-bar manager (not owned: its owner deletes it).
  void SetControlBarManager(SECToolBarManager* pManager) { m_pControlBarManager = pManager; }
  SECToolBarManager* GetControlBarManager() const { return m_pControlBarManager; }

  // Docks a bar in dock bar nDockBarID (0: as DockControlBar) at row nRow
  // (a new last row when past the end) with a share of the row's width
  // and a height (a width on the left and right sides).
  void DockControlBarEx(CControlBar* pBar, UINT nDockBarID = 0, int nCol = 0, int nRow = 0, float fPctWidth = 1.0f,
                        int nHeight = 150);
  // Moves an SECControlBar into a new MDI child frame of
  // m_pFloatingMDIChildClass (SECControlBarMDIChildWnd when null).
  BOOL FloatControlBarInMDIChild(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
  // Takes a bar out of its MDI child frame (which closes) and docks it.
  void ReDockControlBar(CControlBar* pBar, UINT nDockBarID = 0);

  // Makes the workspace manager (pClass must derive from
  // SECWorkspaceManagerEx; null: SECWorkspaceManagerEx).  The frame owns it.
  SECWorkspaceManagerEx* InitWorkspaceMgrEx(LPCSTR lpszRegBase, CRuntimeClass* pClass = nullptr,
                                            BOOL bRegistryMode = FALSE, UINT nReserved = 0);
  SECWorkspaceManagerEx* GetWorkspaceMgrEx() const { return m_pWorkspaceMgr; }

  void RecalcLayout(BOOL bNotify = TRUE) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  SECToolBarManager* m_pControlBarManager = nullptr;
  CRuntimeClass* m_pFloatingMDIChildClass = nullptr;
  SECWorkspaceManagerEx* m_pWorkspaceMgr = nullptr;

  afx_msg void OnDestroy();
  // Saves the tool-bar manager's settings, then closes as a frame does.
  afx_msg void OnClose();

 protected:
  DECLARE_MESSAGE_MAP()
};

// Document-template lookups the workspace manager needs.
class SECDocTemplateUtils {
 public:
  // The template of the frame's active document (or of the document of
  // its first view), null when none.
  static CDocTemplate* FindDocTemplate(CFrameWnd* pFrame);
  // The application's template whose file-type name (document string
  // CDocTemplate::regFileTypeName) equals the text; null when none.
  static CDocTemplate* FindDocTemplateByName(LPCSTR lpszDocString);
};
