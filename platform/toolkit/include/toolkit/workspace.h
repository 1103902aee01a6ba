// The workspace manager the toolkit frame owns: the workspace commands,
// the recent-workspace list in the registry, the workspace file prompt and
// the window layout as a persistent tree (frame state, dock state, child
// frames through overridable hooks).
#pragma once

#include <string>
#include <vector>

#include "mfc/doc.h"
#include "mfc/frame.h"
#include "toolkit/ptn.h"

// Workspace commands and the recent-workspace list items.
#define ID_WORKSPACE_OPEN 43008
#define ID_WORKSPACE_SAVE 43009
#define ID_WORKSPACE_SAVEAS 43010
#define ID_WORKSPACE_NEW 43011
#define ID_WORKSPACE_CLOSE 43012
#define ID_WORKSPACE_MRU_FIRST 43031
#define ID_WORKSPACE_MRU_LAST 43039

class SECWorkspaceManagerEx : public CCmdTarget {
  DECLARE_DYNCREATE(SECWorkspaceManagerEx)
 public:
  SECWorkspaceManagerEx();
  ~SECWorkspaceManagerEx() override;

  // Set up by the frame (SECMDIFrameWnd::InitWorkspaceMgrEx): reads the
  // recent list from HKEY_CURRENT_USER\<regBase>\<GetRecentListName()>.
  virtual BOOL Initialize(CFrameWnd* pFrame, LPCSTR lpszRegBase, BOOL bRegistryMode);
  CFrameWnd* GetFrame() const { return m_pFrame; }
  const CString& GetRegistryBase() const { return m_strRegBase; }
  // The key of the recent list below HKEY_CURRENT_USER.
  CString GetRecentListKey() const;

  // Workspace operations: the toolkit itself keeps only the path.
  virtual BOOL OpenWorkspace(LPCSTR lpszPath);
  virtual BOOL SaveWorkspace(LPCSTR lpszPath);
  virtual BOOL CloseWorkspace();
  // Handling of a workspace that could not be opened: it leaves the
  // recent list.
  virtual void OnWorkspaceOpenFailed(LPCSTR lpszPath);
  CString m_strWorkspacePath;

  // Recent list ("File1" ... values; most recent first; entries compare
  // without case).
  virtual CString GetRecentListName() const;
  virtual BOOL LoadRecentList();
  virtual BOOL SaveRecentList();
  void AddToRecentList(LPCSTR lpszPath);
  void RemoveFromRecentList(LPCSTR lpszPath);
  void SetRecentListSize(int nSize);
  int GetRecentListSize() const { return m_nRecentSize; }
  std::vector<CString> m_recentList;
  int m_nRecentSize = 4;
  BOOL m_bUseToolkitListName = FALSE;

  // The workspace file prompt: the open (bSave FALSE) or save file
  // dialog with the default extension.  FALSE when cancelled.
  virtual BOOL PromptWorkspaceFile(BOOL bSave, CString& strPath);
  CString m_strDefExt = "zws";

  // Layout tree.  Saving: WriteFrameState, WriteDockState, WriteChildFrames
  // under the root.  Loading: LoadChildFrames, then ReadFrameState,
  // ReadDockState, ActivateSavedFrame and FinishRestore.
  virtual void WriteFrameState(SECPersistentTreeNode* pRoot);
  virtual void WriteDockState(SECPersistentTreeNode* pRoot);
  // Node "Frames" with one child per accepted MDI child frame, through
  // SaveChildFrame (index from 0 in MDI order).
  virtual void WriteChildFrames(SECPersistentTreeNode* pRoot);
  virtual BOOL AcceptChildFrame(CFrameWnd* pFrame);
  virtual BOOL SaveChildFrame(CDocument* pDoc, CFrameWnd* pFrame, CFrameWnd* pActiveFrame,
                              SECPersistentTreeNode* pParent, int nIndex);
  // Walks the children of "Frames" (when present) through LoadChildFrame;
  // the frame reported active is kept in m_pActiveRestored.
  virtual BOOL LoadChildFrames(SECPersistentTreeNode* pRoot);
  virtual BOOL LoadChildFrame(SECPersistentTreeNode* pNode, CDocument*& pDoc, CFrameWnd*& pFrame,
                              CFrameWnd*& pActiveFrame);
  virtual BOOL ReadFrameState(SECPersistentTreeNode* pRoot);
  virtual BOOL ReadDockState(SECPersistentTreeNode* pRoot);
  virtual void ActivateSavedFrame(CFrameWnd* pFrame);
  virtual void FinishRestore(SECPersistentTreeNode* pRoot, LPCSTR lpszFile);
  // The document restore of the toolkit: none by default.
  virtual CDocument* RestoreDocument(SECPersistentTreeNode* pNode);
  // A further frame for a document that is open already.
  virtual CFrameWnd* CreateFrameForDocument(CDocument* pDoc);
  // Child nodes of a frame node (view states); nothing by default.
  virtual void RestoreViewState(SECPersistentTreeNode* pNode, CDocument* pDoc, CFrameWnd* pFrame);
  CFrameWnd* m_pActiveRestored = nullptr;
  // Whether SaveChildFrame's placement was stored by the toolkit's own
  // frame-state step (then the host does not write it again).
  BOOL m_bPlacementSaved = FALSE;

  // Set to 1 by the host after the open command; the toolkit reads it to
  // know that an open came from the command.
  int m_nOpenState = 0;
  // Set when a command of the manager's map ran; whoever routes commands
  // to the manager reads and clears it.
  BOOL m_bCmdHandled = FALSE;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  afx_msg void OnOpenWorkspace();
  afx_msg void OnWorkspaceMRU(UINT nID);
  afx_msg void OnUpdateWorkspaceMRU(CCmdUI* pCmdUI);

 protected:
  CFrameWnd* m_pFrame = nullptr;
  CString m_strRegBase;
  BOOL m_bRegistryMode = FALSE;
  DECLARE_MESSAGE_MAP()
};
