// The build-settings dialog: the tree of projects, the configuration box
// and the sheet of option pages, with the checks before a page is left
// and the commit on OK.
#pragma once

#include <mfc/ctrl.h>
#include <mfc/dialog.h>

#include "dlgpsheet.h"
#include "filetree.h"
#include "settingsmodel.h"

namespace settings {

// Messages between the dialog and its pages.
inline constexpr UINT kPageReload = WM_USER;  // 0 new selection, 1 new configuration
inline constexpr UINT kHexFieldChanged = WM_USER + 1;
inline constexpr UINT kDeferredWarning = WM_USER + 3;  // first parameter: the string number
inline constexpr UINT kShowWarning = WM_USER + 4;

// Shows a help topic through the message-help service; TRUE when the help
// request ends there, FALSE when the window's default help runs as well.
BOOL ShowHelpTopicOf(const char* topic);
// Hands a message that reached a window procedure without the message
// loop's pre-translation to the window's own pre-translation.
BOOL PreTranslateArrived(CWnd& window, UINT message, WPARAM wParam, LPARAM lParam);

// The page set for a tree item's selected image (checks that need the
// node come through the callbacks; see CZeltPrjSetDlg::ModeOfNode).
class CZeltPrjSetDlg : public CDialog {
 public:
  explicit CZeltPrjSetDlg(CWnd* owner);
  ~CZeltPrjSetDlg() override;
  void SetProjectData(CAllProjectData* data) { m_data = data; }
  CAllProjectData* GetProjectData() const { return m_data; }
  BOOL IsCommitted() const { return m_committed; }
  BOOL IsConfigurationChanged() const { return m_configurationChanged; }
  // The path page clears the flag once it has refreshed the tree's images.
  void ClearConfigurationChanged() { m_configurationChanged = FALSE; }
  // Writes the settings copy back; FALSE when some project failed.
  BOOL Commit();
  // Pages that store after the commit write again through this.
  BOOL WriteAllChanges();

  CFileTreeCtrl* GetTree() const { return m_tree; }
  CComboBox& GetConfigurationBox() { return m_configurations; }
  CString GetConfiguration() const;
  CDlgPSheet& GetSheet() { return m_sheet; }
  int GetMode() const { return m_mode; }
  HTREEITEM GetCurrentItem() const { return m_currentItem; }

  int SwitchCustomBuildPage(BOOL on, BOOL compilable);
  BOOL CheckCustomBuild(int kind, const char* configuration = "");
  BOOL LinkActiveCheck(BOOL force);
  void PropertySheetDispChange();
  BOOL FillConfigurationBox(const CString& project);

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // The OK button's action, for the pages that close the dialog on Enter.
  void PressOK() { OnOK(); }

 protected:
  // Fills the tree with the workspace's projects (the project service
  // draws its file view into it).
  virtual void FillTree();
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 public:
  afx_msg void OnSelchangeCombo();
  afx_msg void OnSelchangedTreelist(NMHDR* header, LRESULT* result);
  afx_msg void OnClickTreelist(NMHDR* header, LRESULT* result);

 private:
  // Deferred warnings and paging; TRUE when the message was taken.
  BOOL HandleOwnMessage(const MSG& msg);
  void PostToPages(WPARAM reason);
  void FindCurrentNode();
  CString ProjectDataText(long command, const CString& project) const;
  int ModeOfItem(HTREEITEM item, int selectedImage);

  CAllProjectData* m_data = nullptr;
  CFileTreeCtrl* m_tree;
  CImageList m_images;
  CComboBox m_configurations;
  CDlgPSheet m_sheet;
  int m_configurationIndex = -1;
  HTREEITEM m_currentItem{};
  COneProject* m_project = nullptr;
  COneFolder* m_folder = nullptr;
  COneSource* m_file = nullptr;
  CString m_lastProject;
  CString m_projectName;
  int m_mode = 0;
  BOOL m_reselecting = FALSE;
  BOOL m_configurationChanged = FALSE;
  BOOL m_committed = FALSE;

  DECLARE_MESSAGE_MAP()
};

}  // namespace settings
