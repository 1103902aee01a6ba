// The project dialogs: rename a project, create a folder, choose the
// active configuration, edit the configurations, a new configuration, the
// link-project dependencies and the makefile export.
#pragma once

#include <string>
#include <vector>

#include "checklist.h"
#include "mfc/ctrl.h"
#include "frontdialog.h"
#include "mfc/dialog.h"

namespace treedesk {

class CPrjSvc;

// The text of dialog item `id`.
std::string ItemText(HWND dialog, int id);
// The text of entry `index` of a list or combo box, read with its length
// and text messages; "" for no such entry.
std::string ListText(HWND list, UINT lengthMessage, UINT textMessage, int index);
// The entries of a list box.
std::vector<std::string> ListEntries(HWND list);

class CDlgProjectRename : public CFrontDialog<CDlgProjectRename> {
 public:
  static constexpr UINT kTemplate = 4409;
  static constexpr int kName = 4417;
  using CFrontDialog::CFrontDialog;
  std::string name;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CDlgCreateFolder : public CFrontDialog<CDlgCreateFolder> {
 public:
  static constexpr UINT kTemplate = 4400;
  static constexpr int kName = 4400;
  static constexpr int kFilter = 4401;
  using CFrontDialog::CFrontDialog;
  std::string name;
  std::string filter;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// "%s - %s" of a project and a configuration.
std::string ConfigurationEntry(const std::string& projectName, const std::string& configuration);

class CDlgOrganization : public CDialog {
 public:
  static constexpr UINT kTemplate = 4403;
  static constexpr int kList = 4404;
  explicit CDlgOrganization(CWnd* parent = nullptr) : CDialog(kTemplate, parent) {}
  std::vector<std::string> entries;
  std::string current;
  // The chosen entry (OK).
  std::string chosen;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

class CDlgNewTarget : public CFrontDialog<CDlgNewTarget> {
 public:
  static constexpr UINT kTemplate = 4413;
  static constexpr int kSource = 4428;
  static constexpr int kName = 4427;
  static constexpr int kPreview = 4429;
  using CFrontDialog::CFrontDialog;
  // Inputs: the entries of the project's configurations, the preset name
  // and the project.  Outputs: project, source configuration, new name.
  std::vector<std::string> entries;
  std::string newName;
  std::string projectName;
  std::string sourceConfiguration;

  // Only letters, digits and "_", and not empty.
  static bool CheckProjectName(const std::string& name);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void RefreshPreview();
};

class CDlgOrganiModify : public CFrontDialog<CDlgOrganiModify> {
 public:
  static constexpr UINT kTemplate = 4404;
  static constexpr int kTree = 4412;
  static constexpr int kRemove = 4410;
  static constexpr int kNew = 4409;
  using CFrontDialog::CFrontDialog;
  std::vector<std::string> projects;
  std::vector<std::string> configurations;
  std::string activeProject;
  std::string activeTarget;

  CTreeCtrl tree;
  // The remove button's rule for the selected item.
  void UpdateRemoveButton();
  void RemoveSelected();
  void AddToSelected();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  void TakeFrontLists();
};

class CDlgDependence : public CDialog {
 public:
  static constexpr UINT kTemplate = 4402;
  static constexpr int kList = 4404;
  static constexpr int kProject = 4405;
  explicit CDlgDependence(CWnd* parent = nullptr) : CDialog(kTemplate, parent) {}
  std::vector<std::string> projects;
  // The link lists (";"-separated), one per project; edited in place.
  std::vector<std::string> links;
  std::string firstProject;
  std::string activeTarget;

  // Whether `dependent` links `on`, directly or through other projects.
  bool DependsOn(const std::string& dependent, const std::string& on) const;
  // The list for the combo's project.
  void FillList();
  // A check of the list changed: the current project's list is rebuilt.
  void SetChecked(int index, bool checked);
  // The current project's list made again from the checks shown.
  void TakeChecks();
  // The names offered in the list, and which are checked.
  std::vector<std::string> Offered() const;
  std::vector<bool> Checked() const;
  // The combo's project becomes `name` (as when its drop-down closes).
  void ChooseProject(const std::string& name);

  // The projects offered, each with its check box (set: linked).
  CCheckListCtrl list;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  int IndexOf(const std::string& name) const;
  std::string current_;
  std::vector<bool> shownChecks_;  // the checks as the list was last filled or taken
};

class CDlgMakefileExport : public CFrontDialog<CDlgMakefileExport> {
 public:
  static constexpr UINT kTemplate = 4401;
  static constexpr int kList = 4404;
  static constexpr int kFlag = 4403;
  static constexpr int kSelectAll = 4400;
  static constexpr int kModeNormal = 4414;
  static constexpr int kModeOther = 4415;
  static constexpr UINT kTextNothingChecked = 4451;
  using CFrontDialog::CFrontDialog;
  std::vector<std::string> projects;
  std::vector<std::string> paths;
  std::string activeProject;
  int mode = 0;
  // Whether the projects a project depends on go into its makefile too: at
  // first they do, as the IDE's own build takes them.
  int flag = 1;

  CCheckListCtrl list;
  // A row's text: the project and the file the chosen form writes.
  std::string ItemText(size_t i, bool gnu) const;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

}  // namespace treedesk
