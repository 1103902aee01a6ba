// The path page: the intermediate and output folders of projects, folders
// and files, exclusion from the build and custom build, the tree images
// they give, and the output file kept inside the output folder.
#pragma once

#include "editctrls.h"
#include "pagebase.h"

namespace settings {

class CpPathInfo : public CSettingsPage {
 public:
  CpPathInfo();

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnReset() override;
  BOOL OnHelpInfo(HELPINFO* info) override;

  BOOL ResolveNode();
  BOOL LoadPaths();
  BOOL SavePaths();
  void EnablePaths(BOOL tempOn, BOOL excludeOn, BOOL customOn);
  void UpdateDefaultButton();
  // reason: 0 none, 1 exclude box, 2 custom-build box, 3 a dropped custom build.
  void UpdateTreeImage(BOOL fromControls, HTREEITEM item, int reason);
  BOOL SyncOutputFile();
  BOOL HasCompilableFiles();
  void MarkCustomBuildChildren(HTREEITEM item);
  void CheckTargets();
  BOOL IsTargetOfProject(const CString& project, const CString& configuration);
  BOOL RefreshChildImages(CTreeCtrl& tree, HTREEITEM item, const CString& configuration);

  afx_msg void OnExcludeClicked();
  afx_msg void OnCustomBuildClicked();
  afx_msg void OnTempKillFocus();
  afx_msg void OnOutputKillFocus();
  afx_msg void OnShownPathKillFocus();

  // The node last loaded (at most one set) and its project.
  COneProject* m_project = nullptr;
  COneFolder* m_folder = nullptr;
  COneSource* m_source = nullptr;
  COneProject* m_owner = nullptr;
  CString m_configuration;
  CString m_folderTemp;  // the intermediate folder a folder showed at load

  CString m_temp, m_output, m_debug, m_work;
  int m_exclude = 0;
  int m_custom = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CTreeCtrl* Tree() const;
  HTREEITEM SelectedItem() const;
  CString ProjectTemp(COneProject* project) const;
  CString EditText(UINT kavelNumber) const;
  // The common value of a folder's files; FALSE when they disagree.
  BOOL CommonOfFiles(COneFolder& folder, int id, CString& value) const;

  CEditAnsi m_tempEdit, m_outputEdit;
};

}  // namespace settings
