// The New dialog's project page.
#include "mfc/ddx.h"
#include "mfc/msgmap.h"
#include "toolkit/lbedit.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "zelt/newdialog.h"
#include "zelt/newtemplate.h"
#include "zelt/workspacemgr.h"

namespace zelt {

namespace {

// Flag number f is asked for under dispatch id 12 + f, so the order of the flag constants must
// follow the order of the template's ids.
constexpr DISPID kFirstEnable = 12;

// Only the last extension goes: "C:\work\demo.v2.zbp" gives "demo.v2". An empty path gives an
// empty title.
std::string ProjectTitle(const std::string& path) {
  size_t slash = path.find_last_of('\\');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

IMPLEMENT_DYNAMIC(CPageNewProject, CPageNewBase)

BEGIN_MESSAGE_MAP(CPageNewProject, CPageNewBase)
ON_BN_CLICKED(kNewWorkspaceRadio, OnNewWorkspace)
ON_BN_CLICKED(kOpenWorkspaceRadio, OnOpenWorkspace)
ON_BN_CLICKED(kIndependentRadio, OnIndependent)
ON_BN_CLICKED(kDependentRadio, OnDependent)
ON_BN_CLICKED(kAddToRadio, OnAddTo)
ON_CBN_SELCHANGE(kNewProjects, OnAddToChange)
ON_EN_CHANGE(kNewName, OnProjectName)
ON_EN_CHANGE(kNewFolder, OnFolderChange)
ON_BN_CLICKED(kNewBrowse, OnProjectBrowse)
ON_NOTIFY(LVN_ITEMCHANGED, kNewItems, OnItemChanged)
END_MESSAGE_MAP()

CPageNewProject::CPageNewProject()
    : CPageNewBase(13156, 0, "ProjectTemplate", Members{1, 2, 8, 11, 7, 9, 10}, "html\\FRM_DLG_NewProj.htm") {}

void CPageNewProject::DoDataExchange(CDataExchange* pDX) {
  CPageNewBase::DoDataExchange(pDX);
  DDX_Control(pDX, kDependList, m_wndDepend);
  DDX_Control(pDX, kNewProjects, m_wndAddTo);
}

void CPageNewProject::Enable(int id, BOOL on) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on);
}

// Called while the user is still typing, so validation is switched off for this one read and
// turned on again for the exchange that OK brings.
void CPageNewProject::ReadControls() {
  validate_ = FALSE;
  UpdateData(TRUE);
  validate_ = TRUE;
}

BOOL CPageNewProject::OnInitDialog() {
  StartBase();
  CMySECWorkspaceMgrEx* workspace = NewDialogWorkspace();
  if (workspace && workspace->IsWorkspaceOpen() && !workspace->WorkspacePath().empty()) {
    const std::string& path = workspace->WorkspacePath();
    size_t slash = path.find_last_of('\\');
    // The trailing backslash is kept here; JoinFolderAndName strips it before a name is appended.
    m_strFolder = slash == std::string::npos ? "" : path.substr(0, slash + 1).c_str();
  }
  m_strLocation = m_strFolder;
  WriteBack();
  ListKinds();
  if (m_wndItems.GetItemCount() > 0) {
    if (workspace) {
      const CProjectNames& projects = workspace->Projects();
      for (int i = 0; i < projects.GetSize(); ++i) {
        m_wndDepend.AddString(projects.GetName(i).c_str());
        m_wndAddTo.AddString(projects.GetName(i).c_str());
      }
      std::string active = ProjectTitle(workspace->ActiveProject());
      for (CComboBox* list : {&m_wndDepend, &m_wndAddTo}) {
        int at = active.empty() ? -1 : list->FindStringExact(-1, active.c_str());
        CString text;
        if (at >= 0) list->GetLBText(at, text);
        // FindStringExact ignores case, so the text is compared once more and only an exact match
        // is selected.
        if (at >= 0 && text == active.c_str()) list->SetCurSel(at);
      }
    }
    // Run after the project lists are filled, because ApplyFlags may reach OnAddTo, which reads
    // the row selected in m_wndAddTo. Recording row 0 as evaluated makes OnItemChanged ignore
    // further notifications for it.
    Evaluate(0);
    m_nLastEvaluated = 0;
  }
  ApplyFlags();
  return TRUE;
}

// Asks the template which options this kind supports, then takes away those that the present
// workspace cannot offer. The result stays in m_flags until the next call; ApplyFlags turns it
// into control states.
void CPageNewProject::Evaluate(int item) {
  DWORD_PTR data = m_wndItems.GetItemData(item);
  int index = static_cast<int>((data >> 16) & 0xFFFF);
  LONG kind = static_cast<LONG>(data & 0xFFFF);
  if (index >= TemplateCount()) return;
  IDispatch* object = Template(index);
  // A template's VARIANT_TRUE arrives as 255 once TemplateCall has converted it to a byte, so a 1
  // or a failed call leaves the flag at 0.
  for (int f = 0; f < kFlags; ++f)
    m_flags[f] = TemplateCall(object, kFirstEnable + f, kind, DISPATCH_METHOD | DISPATCH_PROPERTYGET) == 255 ? 1 : 0;
  CMySECWorkspaceMgrEx* workspace = NewDialogWorkspace();
  bool open = workspace && workspace->IsWorkspaceOpen();
  // Depending on a project needs at least one project in the workspace, and adding to a workspace
  // needs an open one.
  if (!(workspace && !workspace->Projects().IsEmpty())) m_flags[kDepend] = 0;
  if (!open) m_flags[kAddToWorkspace] = 0;
  if (m_flags[kAddToProject] && !(workspace && !workspace->ActiveProject().empty())) m_flags[kName] = 0;
}

void CPageNewProject::ApplyFlags() {
  // Clearing the field sends EN_CHANGE, which OnProjectName would otherwise answer by rebuilding
  // the folder.
  updating_ = true;
  SetDlgItemText(kNewName, "");
  updating_ = false;
  m_strName.Empty();
  Enable(kNewName, m_flags[kName]);
  Enable(kNewFolder, m_flags[kFolder]);
  Enable(kNewBrowse, m_flags[kFolder]);
  // CheckDlgButton changes only the button it is given, so the earlier choice has to be cleared by
  // hand.
  for (int id : {kNewWorkspaceRadio, kOpenWorkspaceRadio, kIndependentRadio, kDependentRadio, kAddToRadio})
    CheckDlgButton(id, BST_UNCHECKED);
  if (m_flags[kCreateProject]) {
    CheckDlgButton(kIndependentRadio, BST_CHECKED);
    OnIndependent();
  } else if (m_flags[kDepend]) {
    CheckDlgButton(kDependentRadio, BST_CHECKED);
    OnDependent();
  } else if (m_flags[kAddToProject]) {
    CheckDlgButton(kAddToRadio, BST_CHECKED);
    OnAddTo();
  }
  // The workspace choice comes after the project choice on purpose: OnNewWorkspace switches off
  // the project buttons and lists that the handlers above may have just enabled.
  Enable(kNewWorkspaceRadio, m_flags[kCreateWorkspace]);
  if (m_flags[kCreateWorkspace]) {
    CheckDlgButton(kNewWorkspaceRadio, BST_CHECKED);
    OnNewWorkspace();
  }
  Enable(kOpenWorkspaceRadio, m_flags[kAddToWorkspace]);
  if (m_flags[kAddToWorkspace] && !m_flags[kCreateWorkspace]) {
    CheckDlgButton(kOpenWorkspaceRadio, BST_CHECKED);
    OnOpenWorkspace();
  }
}

// m_nCreateType is left as it was, so OnOpenWorkspace can go back to the same project choice.
void CPageNewProject::OnNewWorkspace() {
  m_bNewWorkspace = 1;
  Enable(kNewName, m_flags[kName]);
  Enable(kNewFolder, m_flags[kFolder]);
  for (int id : {kIndependentRadio, kDependentRadio, kAddToRadio, kDependList, kNewProjects}) Enable(id, FALSE);
}

// Evaluates the selected row again and then runs the handler of the current project choice, which
// restores the lists that OnNewWorkspace had disabled.
void CPageNewProject::OnOpenWorkspace() {
  m_bNewWorkspace = 0;
  if (m_wndItems.GetSelectedCount() == 1) Evaluate(m_wndItems.GetNextItem(-1, LVNI_SELECTED));
  Enable(kIndependentRadio, m_flags[kCreateProject]);
  Enable(kDependentRadio, m_flags[kDepend]);
  Enable(kAddToRadio, m_flags[kAddToProject]);
  if (m_nCreateType == 0)
    OnIndependent();
  else if (m_nCreateType == 1)
    OnDependent();
  else
    OnAddTo();
}

// Type 0 is an independent project, 1 a dependent one and 2, set in OnAddTo, an addition to an
// existing one. The number goes to the template unchanged under id 4.
void CPageNewProject::ChooseCreateType(int type) {
  m_nCreateType = type;
  Enable(kNewName, m_flags[kName]);
  Enable(kNewFolder, m_flags[kFolder]);
  Enable(kDependList, type == 1);
  Enable(kNewProjects, FALSE);
}

void CPageNewProject::OnIndependent() { ChooseCreateType(0); }

void CPageNewProject::OnDependent() { ChooseCreateType(1); }

void CPageNewProject::OnAddTo() {
  m_nCreateType = 2;
  Enable(kDependList, FALSE);
  Enable(kNewProjects, TRUE);
  if (!TakeAddToProject(m_strFolder)) return;
  WriteBack();
  EnableOk();
}

void CPageNewProject::OnAddToChange() {
  if (!TakeAddToProject(m_strLocation)) return;
  m_strFolder = m_strLocation;
  WriteBack();
}

// Besides filling the folder argument, this puts the chosen project's name into m_strName. On
// false both are untouched, so callers can return without writing back.
bool CPageNewProject::TakeAddToProject(CString& folder) {
  const int sel = m_wndAddTo.GetCurSel();
  CMySECWorkspaceMgrEx* workspace = NewDialogWorkspace();
  if (sel < 0 || !workspace) return false;
  CString name;
  m_wndAddTo.GetLBText(sel, name);
  m_strName = name;
  folder = workspace->GetProjectFolder(static_cast<LPCSTR>(name)).c_str();
  return true;
}

void CPageNewProject::OnProjectName() {
  if (updating_) return;
  // For type 2 the name is that of an existing project, and its folder must not get the name
  // appended.
  if (m_nCreateType != 2) {
    ReadControls();
    JoinNameIntoFolder(m_strLocation);
  }
  EnableOk();
}

void CPageNewProject::OnFolderChange() {
  if (updating_) return;
  ReadControls();
  m_strLocation = m_strFolder;
  EnableSheetOk(!m_strLocation.IsEmpty());
}

void CPageNewProject::OnProjectBrowse() {
  SECDirSelectDlg dialog("", this, m_strFolder.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strFolder));
  if (dialog.DoModal() != IDOK) return;
  // Read after the dialog closes so that the join below uses the name now in the field: picking
  // "D:\x" with "demo" typed shows "D:\x\demo".
  ReadControls();
  m_strLocation = dialog.GetPath();
  m_strFolder = JoinFolderAndName(static_cast<LPCSTR>(m_strLocation), static_cast<LPCSTR>(m_strName)).c_str();
  WriteBack();
}

void CPageNewProject::OnItemChanged(NMHDR*, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  if (m_wndItems.GetSelectedCount() != 1) return;
  int item = m_wndItems.GetNextItem(-1, LVNI_SELECTED);
  // One change of selection can bring several notifications. Without this test ApplyFlags would
  // run again for the same row and clear a name already typed.
  if (item < 0 || item == m_nLastEvaluated) return;
  m_nLastEvaluated = item;
  Evaluate(item);
  ApplyFlags();
}

BOOL CPageNewProject::PrepareCreate() {
  if (!IsActivePage()) return FALSE;
  CMySECWorkspaceMgrEx* workspace = NewDialogWorkspace();
  // Only a new workspace requires the open one to close. A refusal returns before the template has
  // received anything.
  if (m_bNewWorkspace == 1 && workspace && !workspace->CloseWorkspace()) return FALSE;
  if (TakeSelection()) {
    if (IDispatch* object = Chosen()) {
      TemplatePutText(object, 1, static_cast<LPCSTR>(m_strName));
      TemplatePutText(object, 2, static_cast<LPCSTR>(m_strFolder));
      TemplatePutLong(object, 4, m_nCreateType);
      CString depend, addTo;
      m_wndDepend.GetWindowText(depend);
      m_wndAddTo.GetWindowText(addTo);
      TemplatePutText(object, 5, static_cast<LPCSTR>(depend));
      TemplatePutText(object, 6, static_cast<LPCSTR>(addTo));
      TemplatePutByte(object, 3, static_cast<BYTE>(m_bNewWorkspace));
    }
  }
  WriteFolderPath();
  return TRUE;
}

}  // namespace zelt
