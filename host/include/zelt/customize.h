// The Customize sheet: keyboard shortcuts, the toolkit's tool-bar and
// command pages, and the user tools.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mfc/ctrl.h"
#include "mfc/propsheet.h"
#include "toolkit/cmdlist.h"
#include "toolkit/lbedit.h"
#include "toolkit/tbsheet.h"
#include "toolkit/usertool.h"
#include "zelt/helppage.h"

namespace zelt {

class CServerManager;

// A hot-key control that also takes Delete with modifiers.
class CMyHotKeyCtrl : public CHotKeyCtrl {
  DECLARE_DYNAMIC(CMyHotKeyCtrl)
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Takes Delete; FALSE leaves the key to the control.
  BOOL TakeDelete(WPARAM key, LPARAM lParam, bool system);
};

class CPageShortcut : public CHelpPage {
  DECLARE_DYNAMIC(CPageShortcut)
 public:
  enum { IDD = 13152 };
  static constexpr const char* kReserved = "That key combination is reserved and may not be reassigned.";
  static constexpr const char* kSelectFirst = "You must select a shortcut before clicking Remove.";
  static constexpr const char* kResetQuestion =
      "Reset All will set all shortcuts back to their defaults.  Any shortcuts you have created will be "
      "forgotten.  Are you sure you want to do this?";

  CPageShortcut(SECCommandList* pCommands, SECShortcutTable* pTable);
  ~CPageShortcut() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* pDX) override;

  afx_msg void OnCategoryChange();
  afx_msg void OnCommandChange();
  afx_msg void OnKeyChange();
  afx_msg void OnKeyListFocus();
  afx_msg void OnListFocus();
  afx_msg void OnNewKey();
  afx_msg void OnAssign();
  afx_msg void OnRemove();
  afx_msg void OnResetAll();
  afx_msg void OnContextSwitch();
  afx_msg void OnDestroy();
  const char* HelpTopic() const override { return "html\\FRM_DLG_ShortCut.htm"; }

  int m_bContextMenuAccel = 0;
  CComboBox m_wndCategories;
  CListBox m_wndCommands;
  CListBox m_wndKeys;
  CMyHotKeyCtrl m_wndNewKey;

 private:
  void AddMenuItems(HMENU menu, const std::string& prefix, const std::string* category);
  void FillKeys(UINT id);
  void ShowBinding(BOOL show);
  void SaveTable();
  UINT SelectedCommand() const;

  SECCommandList* commands_;
  SECShortcutTable* table_;
  CServerManager* manager_ = nullptr;
  int addinCount_ = 0;
  HMENU hostMenu_;
  std::vector<std::unique_ptr<std::vector<UINT>>> categories_;
  DECLARE_MESSAGE_MAP()
};

class CPageMySECUserTools : public CHelpPage {
  DECLARE_DYNAMIC(CPageMySECUserTools)
 public:
  enum { IDD = 20512 };
  static constexpr int kMaxTools = 9;

  explicit CPageMySECUserTools(CObArray* pFrameTools);
  ~CPageMySECUserTools() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  afx_msg void OnSelChange();
  afx_msg void OnMenuTextChange();
  afx_msg void OnAdd();
  afx_msg void OnRemove();
  afx_msg void OnMoveUp();
  afx_msg void OnMoveDown();
  afx_msg void OnDestroy();
  const char* HelpTopic() const override { return "html\\FRM_DLG_Tool.htm"; }

  CListBox m_wndTools;
  SECBrowseFileEdit m_wndCommand;
  SECBrowseDirEdit m_wndDirectory;

 private:
  SECUserTool* ToolAt(int index) const;
  void ShowSelection();
  void Commit(SECUserTool* next);
  void UpdateStates();
  void Move(int delta);
  void FreeCopies();

  CObArray* frameTools_;
  SECUserTool* current_ = nullptr;
  bool updating_ = false;
  DECLARE_MESSAGE_MAP()
};

class CMySECToolBarsPage : public SECToolBarsPage {
  DECLARE_DYNAMIC(CMySECToolBarsPage)
 public:
  BOOL OnInitDialog() override;
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  DECLARE_MESSAGE_MAP()
};

class CMySECToolBarCmdPage : public SECToolBarCmdPage {
  DECLARE_DYNAMIC(CMySECToolBarCmdPage)
 public:
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  // The host's own name of the command, else the name the add-in that
  // owns it registered.
  CString GetCommandName(UINT nID) const override;
  DECLARE_MESSAGE_MAP()
};

class CMySECToolBarSheet : public SECToolBarSheet {
  DECLARE_DYNAMIC(CMySECToolBarSheet)
 public:
  explicit CMySECToolBarSheet(UINT nIDCaption, CWnd* pParentWnd = nullptr);
  BOOL OnInitDialog() override;
};

}  // namespace zelt
