// The host's main frame: the message hub that routes commands to add-ins
// and to the active docking window, carries broadcasts over from other
// threads and turns copy-data and power events into notifications.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mfc/coll.h"
#include "toolkit/mdiframe.h"
#include "zelt/notify.h"
#include "zelt/statusbar.h"
#include "zelt/toolbars.h"

namespace zelt {

class CServerManager;
class CMySECWorkspaceMgrEx;

// The MDI client: a child window being destroyed is hidden first.
class CMDIClientWnd : public CWnd {
 public:
  afx_msg LRESULT OnMDIDestroy(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

// The MDI child that hosts a floated docking bar: when it is activated,
// its bar becomes the frame's active docking window and gets the focus.
class SECControlBarMDIChildWndEx : public SECControlBarMDIChildWnd {
  DECLARE_DYNCREATE(SECControlBarMDIChildWndEx)
 public:
  afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  DECLARE_MESSAGE_MAP()
};

// The floating frame of a docking bar: a click makes its bar (in the
// floating dock bar, child 0xE81F) the active docking window.
class SECMiniDockFrameWndEx : public SECMiniDockFrameWnd {
  DECLARE_DYNCREATE(SECMiniDockFrameWndEx)
 public:
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()
};

class CMainFrame : public SECMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame();
  ~CMainFrame() override;

  static constexpr const char* kClassName = "Vantori IDE CLASS";
  // The control id of the project box on the tool bars.
  static constexpr UINT kProjectBox = 13341;

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The tool-tip text of a command or window id: false when none.
  bool ToolTipText(UINT id, std::string& text) const;

  // The docking window the person works in, while its window is there (a
  // window kept by its handle: its object is looked up at each use, so a
  // window that has gone, or a temporary object freed since, is never used).
  CWnd* GetActiveDockWnd() const;
  void SetActiveDockWnd(CWnd* wnd) { activeDockWnd_ = wnd ? wnd->GetSafeHwnd() : HWND(); }
  BOOL ContextmenuAccelKey() const { return contextmenuAccelKey_; }
  void SetContextmenuAccelKey(BOOL on) { contextmenuAccelKey_ = on; }
  // The key text of a command in the user's shortcut table ("" when none).
  std::string KeyText(LONG id) const;
  CMySECStatusBar& StatusBar() { return statusBar_; }

  // Tool bars shared with the add-ins.
  CMySECToolBarManager* ToolBarManager() const { return toolBarManager_.get(); }
  // The first custom tool bar whose title equals name (no case).
  SECCustomToolBar* FindToolBarByName(const std::string& name) const;
  BOOL AddToolButton(const std::string& name, LONG position, LONG style, LONG id);
  BOOL ShowToolBarByName(const std::string& name, BOOL show);
  std::vector<HWND> GetComboBoxes(UINT id) const;
  BOOL AddComboButton(LONG id, LONG style, LONG width, LONG a, LONG b);
  BOOL AddSystemToolButton(LONG barId, const std::string& name, LONG position, LONG id);
  BOOL CreateSystemToolBar(LONG barId);
  BOOL DeleteSystemToolBar(LONG barId);
  // Buttons of the command on the user tool bars (0xE820-0xE8FF) go.
  void RemoveToolButtons(UINT id);
  void DestroyUserToolBars();
  const std::vector<CSystemToolBarItem>& PendingSystemToolBars() const { return pendingBars_; }

  // The workspace manager the frame made at its creation.
  CMySECWorkspaceMgrEx* WorkspaceManager() const;
  // Hides the add-ins' docking bars (ids above 0xE81F but 0xE8FF).
  void RemoveAddinBars();

  // The combo boxes of a button id on every tool bar.
  void AddComboString(UINT id, const char* text);
  void InsertComboString(UINT id, const char* text);
  // The exact text goes where present; a null text empties every box.
  void RemoveComboString(UINT id, const char* text);
  void SelectComboString(UINT id, const char* text);
  // The window that receives edit requests: the active docking window,
  // else the active MDI child's view, else that child; NULL when none.
  HWND GetEditTarget() const;
  HFONT NormalFont() const { return normalFont_; }
  HFONT BoldFont() const { return boldFont_; }
  // The system's text for an error code followed by text, in a box.
  int ShowSystemError(DWORD code, UINT type, const std::string& text);

  // Sends an edit request (WM_EDITJUMP_REQUEST) with the edit-jump object
  // to the edit target after storing kind as its jump type, and answers
  // the target's answer; a failed execute request shows the not-found
  // message while the SearchDialog setting is on. 0 without a target.
  LRESULT SendFindRequest(LONG kind, WPARAM request);
  BOOL SearchDialog() const { return searchDialog_; }
  void SetSearchDialog(BOOL on) { searchDialog_ = on; }

  // Search histories (profile section "Search"), newest first, and the
  // text that find next and find previous look for.
  void LoadSearchHistory();
  void SaveSearchHistory();
  void AddFindHistory(const std::string& text);
  void AddReplaceHistory(const std::string& text);
  const std::vector<std::string>& FindHistory() const { return findHistory_; }
  const std::vector<std::string>& ReplaceHistory() const { return replaceHistory_; }
  const std::string& SearchText() const { return searchText_; }

  // Settings / WindowPlacement: "show left top right bottom".
  void SaveWindowPlacement();
  BOOL RestoreWindowPlacement();
  // Without a saved place: nearly all of the work area.
  void PlaceFirstTime();
  // A restored place that is too small or lies off the screen's work area
  // (saved on another screen, or damaged) comes back usable inside it.
  void KeepPlaceOnScreen();

  // User tools: the frame's tools (SECUserTool), command 43044 + index.
  static constexpr UINT kFirstUserTool = 43044;
  static constexpr UINT kLastUserTool = 43052;
  CObArray& UserTools() { return userTools_; }
  // "<program folder>\Tools.dat".
  static std::string UserToolsFile();
  // Reads the tools file into the array (a missing file leaves it empty).
  void LoadUserTools();
  void FreeUserTools();
  // Rebuilds the end of a popup holding 54011 from the tools.
  void RebuildToolsMenu(HMENU popup);
  // Gives the items of add-in commands in a popup the key text of their
  // command from the shortcut table, after the last tab of their text.
  void ShowAddinKeyTexts(HMENU popup);
  afx_msg BOOL OnUserTool(UINT nID);
  afx_msg void OnUpdateUserTool(CCmdUI* pCmdUI);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnHelpContents();
  // The Options sheet (54036) and the Customize sheet (54010).
  afx_msg void OnOptions();
  afx_msg void OnCustomize();
  afx_msg void OnHelpIndex();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnHomePage();
  afx_msg void OnCloseActive();
  afx_msg void OnCloseAll();
  afx_msg void OnUpdateHasChild(CCmdUI* pCmdUI);
  afx_msg LRESULT OnToolBarWndNotify(WPARAM wParam, LPARAM lParam);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg BOOL OnBarCheck(UINT nID);
  afx_msg void OnUpdateBarCheck(CCmdUI* pCmdUI);
  afx_msg void OnClose();
  // After a refused close: ends a headless /ExitAfterStart run whose exit a
  // question nobody answered (since the count given) refused.
  void EndIfNobodyAnswered(unsigned unansweredBefore);
  afx_msg void OnDestroy();
  afx_msg void OnInitMenu(CMenu* pMenu);
  afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
  afx_msg LRESULT OnHostNotifyAll(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnHostNotifyNamed(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCopyDataPosted(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCopyData4168Posted(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPowerBroadcast(WPARAM wParam, LPARAM lParam);
  afx_msg void OnFindNext();
  afx_msg void OnFindPrevious();
  afx_msg void OnFocusFindBox();
  afx_msg void OnUpdateFindBox(CCmdUI* pCmdUI);
  afx_msg void OnUpdateProjectBox(CCmdUI* pCmdUI);
  afx_msg void OnUpdateProjectMenu(CCmdUI* pCmdUI);
  afx_msg void OnFindReplaceJump(UINT nID);
  // Dropped files open one by one as files from outside.
  afx_msg void OnDropFiles(HDROP hDropInfo);
  afx_msg void OnUpdateFindReplaceJump(CCmdUI* pCmdUI);

 private:
  LRESULT BroadcastCopyData(WPARAM wParam, LPARAM lParam, LONG id);
  CServerManager* Manager() const;

  BOOL CreateOneSystemToolBar(const CSystemToolBarItem& item);
  // The text of a box's selected item; false without a selection.
  static bool SelectedComboText(HWND box, std::string& text);
  // The project box: choosing a name activates that project.
  void OnProjectBoxSelChange(HWND box);
  // The find box: filled when its window is set up, and its notifications.
  void SetUpFindBox(HWND box);
  void OnFindBoxSelChange(HWND box);
  void OnFindBoxKillFocus(HWND box);
  void FindFromBox(BOOL previous);

  CMDIClientWnd mdiClient_;
  HFONT normalFont_;
  HFONT boldFont_;
  CMySECStatusBar statusBar_;
  std::unique_ptr<CMySECToolBarManager> toolBarManager_;
  std::vector<SECBtnMapEntry> buttonMap_;  // without the end marker
  std::vector<CSystemToolBarItem> pendingBars_;
  HWND activeDockWnd_;
  CObArray userTools_;
  BOOL contextmenuAccelKey_ = FALSE;
  BOOL searchDialog_ = TRUE;
  std::vector<std::string> findHistory_;
  std::vector<std::string> replaceHistory_;
  std::string searchText_;
  // Copy-data blocks posted to ourselves and not yet broadcast, by the
  // number the posted message carries.
  std::map<LPARAM, std::vector<BYTE>> pendingCopyData_;
  LPARAM nextCopyData_ = 1;

  DECLARE_MESSAGE_MAP()
};

}  // namespace zelt
