// The New dialog: pages that list the item kinds of the add-ins' template
// objects (workspace, project, file, other) and have the chosen object
// create the item.
#pragma once

#include <string>
#include <vector>

#include "mfc/ctrl.h"
#include "mfc/propsheet.h"
#include "zelt/helppage.h"
#include "zelt/propsheet.h"

namespace zelt {

// The registry key and value of the folder last confirmed.
inline constexpr const char* kPageNewKey = "Software\\Vantori\\Dararezidiziz\\Zelt\\PageNew";
inline constexpr const char* kPageNewFolder = "FolderPath";

// The pages' controls: each lists its kinds under a name and a folder; the
// project page chooses its workspace and how the project joins the others,
// the file and other pages may add the new item to one of the projects.
enum : int {
  kNewItems = 13314,
  kNewName = 13315,
  kNewFolder = 13316,
  kNewBrowse = 13317,
  kNewWorkspaceRadio = 13318,
  kOpenWorkspaceRadio = 13319,
  kIndependentRadio = 13320,
  kDependentRadio = 13321,
  kDependList = 13322,
  kAddToRadio = 13323,
  kNewProjects = 13324,
  kNewAddSwitch = 13338,
};

// Page bits of the dialog.
enum : LONG { kNewWorkspacePage = 1, kNewProjectPage = 2, kNewFilePage = 4, kNewOtherPage = 8 };

// Whether a name or a folder may be used: none of the characters the
// workspace files and the tools refuse.
bool IsValidItemName(const std::string& name);
bool IsValidItemFolder(const std::string& folder);

// Location and name joined with exactly one backslash; leading blanks of
// the name and trailing backslashes of the location go.
std::string JoinFolderAndName(std::string location, std::string name);

class CPageNewBase : public CHelpPage, public CMyCustomSheetPage {
  DECLARE_DYNAMIC(CPageNewBase)
 public:
  // The DISPIDs of the members every template class has.
  struct Members {
    DISPID name, folder, typeKindCnt, getTypeKind, instanceHandle, application, createFile;
  };

  CPageNewBase(UINT nIDTemplate, UINT nIDCaption, const char* className, const Members& members, const char* helpTopic);
  ~CPageNewBase() override;

  // Creates the page's class from a template library; the object gets the
  // application.  FALSE when the library offers none.
  BOOL AddTemplate(const std::string& library, IDispatch* application);
  // Takes the counted reference of `object`; FALSE for NULL.
  BOOL AddTemplateObject(IDispatch* object, IDispatch* application);
  int TemplateCount() const { return static_cast<int>(templates_.size()); }
  IDispatch* Template(int index) const { return templates_[static_cast<size_t>(index)]; }

  BOOL PrepareCreate() override { return TRUE; }
  BOOL CreateItem() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

  afx_msg void OnItemClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnNameChange();
  afx_msg void OnBrowse();
  const char* HelpTopic() const override { return helpTopic_; }

  CString m_strName;
  CString m_strFolder;
  CListCtrl m_wndItems;
  int m_nChosenTemplate = -1;
  int m_nChosenKind = -1;

 protected:
  // The base start: image list, the folder (start folder or the saved
  // one), the owner sheet.
  void StartBase();
  void ListKinds();
  void EnableOk();
  void EnableSheetOk(BOOL enable);
  BOOL IsActivePage() const;
  // The selected entry's template and kind; FALSE without exactly one.
  BOOL TakeSelection();
  IDispatch* Chosen() const;
  void PutText(DISPID id, const std::string& text);
  void WriteFolderPath();
  // The members to the controls, their change notifications ignored.
  void WriteBack();
  // Folder = location + "\" + name; trailing backslashes leave the
  // location and leading blanks the name; all written back.
  void JoinNameIntoFolder(CString& location);

  Members members_;
  const char* className_;
  const char* helpTopic_;
  std::vector<IDispatch*> templates_;
  CImageList m_images;
  CWnd* sheet_ = nullptr;
  BOOL validate_ = TRUE;
  // While the page writes its members to the controls, their change
  // notifications are its own.
  bool updating_ = false;
  DECLARE_MESSAGE_MAP()
};

class CPageNewWorkspace : public CPageNewBase {
  DECLARE_DYNAMIC(CPageNewWorkspace)
 public:
  CPageNewWorkspace();
  BOOL OnInitDialog() override;
  BOOL PrepareCreate() override;
  afx_msg void OnWorkspaceName();
  afx_msg void OnFolderChange();
  afx_msg void OnWorkspaceBrowse();

  CString m_strLocation;
  DECLARE_MESSAGE_MAP()
};

class CPageNewFile : public CPageNewBase {
  DECLARE_DYNAMIC(CPageNewFile)
 public:
  CPageNewFile();
  BOOL OnInitDialog() override;
  BOOL PrepareCreate() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnAddToProject();
  afx_msg void OnProjectChange();

  CComboBox m_wndProjects;
  int m_bAddToProject = 0;

 protected:
  CPageNewFile(UINT nIDCaption, const char* className, const char* helpTopic);
  void FillProjects();
  // The folder of the project the combo box selects; false without a
  // selection or a workspace.
  bool TakeProjectFolder();
  DECLARE_MESSAGE_MAP()
};

class CPageNewFileInProject : public CPageNewFile {
  DECLARE_DYNAMIC(CPageNewFileInProject)
 public:
  explicit CPageNewFileInProject(int projectIndex);
  BOOL OnInitDialog() override;

  int m_nProject;
};

class CPageNewOther : public CPageNewFile {
  DECLARE_DYNAMIC(CPageNewOther)
 public:
  CPageNewOther();
  afx_msg void OnOtherProjectChange();
  DECLARE_MESSAGE_MAP()
};

class CPageNewProject : public CPageNewBase {
  DECLARE_DYNAMIC(CPageNewProject)
 public:
  enum Flag { kName, kFolder, kCreateWorkspace, kAddToWorkspace, kCreateProject, kDepend, kAddToProject, kFlags };

  CPageNewProject();
  BOOL OnInitDialog() override;
  BOOL PrepareCreate() override;
  void DoDataExchange(CDataExchange* pDX) override;

  afx_msg void OnNewWorkspace();
  afx_msg void OnOpenWorkspace();
  afx_msg void OnIndependent();
  afx_msg void OnDependent();
  afx_msg void OnAddTo();
  afx_msg void OnAddToChange();
  afx_msg void OnProjectName();
  afx_msg void OnFolderChange();
  afx_msg void OnProjectBrowse();
  afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);

  CComboBox m_wndDepend;
  CComboBox m_wndAddTo;
  int m_bNewWorkspace = 1;
  int m_nCreateType = 0;
  int m_flags[kFlags] = {};
  CString m_strLocation;
  int m_nLastEvaluated = 0;

 private:
  void Evaluate(int item);
  void ApplyFlags();
  // Independent (0) or dependent (1): the edits by their flags, the
  // dependency list with type 1.
  void ChooseCreateType(int type);
  // The project chosen in the add-to list becomes the name and its folder
  // goes to `folder`; false when none is chosen.
  bool TakeAddToProject(CString& folder);
  void Enable(int id, BOOL on);
  void ReadControls();
  DECLARE_MESSAGE_MAP()
};

// The host's workspace manager, or NULL.
class CMySECWorkspaceMgrEx;
CMySECWorkspaceMgrEx* NewDialogWorkspace();

// Builds and runs the dialog: the pages of pageSet in the order
// workspace, project, file, other, the last of them in activePages active;
// inProject puts the file page bound to project index projectIndex.
void RunNewDialog(LONG pageSet, LONG activePages, LONG projectIndex, bool inProject);

}  // namespace zelt
