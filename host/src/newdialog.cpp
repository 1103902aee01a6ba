/*
 * Runs the New dialog: a property sheet whose pages list the kinds offered by template automation
 * objects and hand the user's name, folder and project choices to the chosen one. RunNewDialog
 * builds the pages, loads template objects into them and only then shows the sheet, because the
 * pages fill their lists while they initialise. The base page packs a template index and a kind
 * into each list row and later unpacks the selected row. Each derived page supplies its own
 * dispatch ids through Members, so the shared code can drive different template classes.
 * PrepareCreate must run before CreateItem, which relies on the selection recorded there.
 */
#include "zelt/newdialog.h"

#include "mfc/ddx.h"
#include "mfc/msgmap.h"
#include "mfc/waitcursor.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "res/res.h"
#include "toolkit/lbedit.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/imagelist.h"
#include "win/filesys.h"
#include "win/registry.h"
#include "zelt/mainframe.h"
#include "zelt/newtemplate.h"
#include "zelt/optionpages.h"
#include "zelt/servermgr.h"
#include "zelt/workspacemgr.h"
#include "zelt/zeltapp.h"

namespace zelt {

// An empty name passes; the emptiness test is made in EnableOk, which keeps the OK button off.
bool IsValidItemName(const std::string& name) { return name.find_first_of("\\:/,;*?<>|\"") == std::string::npos; }

// Backslash and colon are allowed here, unlike in a name: "C:\work" passes as a folder and fails
// as a name.
bool IsValidItemFolder(const std::string& folder) { return folder.find_first_of("/,;*?<>|\"") == std::string::npos; }

// Trailing backslashes of the location and leading blanks of the name are dropped, so "C:\work\"
// and "  demo" give "C:\work\demo". The separator is added even for an empty name: "C:\work" and
// "" give "C:\work\". Trailing blanks in the name stay.
std::string JoinFolderAndName(std::string location, std::string name) {
  while (!location.empty() && location.back() == '\\') location.pop_back();
  size_t first = name.find_first_not_of(" \t\r\n");
  name = first == std::string::npos ? std::string() : name.substr(first);
  return location + "\\" + name;
}

// Gives null while there is no application or no main frame, so callers test the result before
// using it.
CMySECWorkspaceMgrEx* NewDialogWorkspace() {
  CZeltApp* app = GetZeltApp();
  CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
  return frame ? frame->WorkspaceManager() : nullptr;
}

// -------------------------------------------------------------- base page

IMPLEMENT_DYNAMIC(CPageNewBase, CHelpPage)

BEGIN_MESSAGE_MAP(CPageNewBase, CHelpPage)
ON_NOTIFY(NM_CLICK, kNewItems, OnItemClick)
ON_EN_CHANGE(kNewName, OnNameChange)
ON_BN_CLICKED(kNewBrowse, OnBrowse)
END_MESSAGE_MAP()

CPageNewBase::CPageNewBase(UINT nIDTemplate, UINT nIDCaption, const char* className, const Members& members,
                           const char* helpTopic)
    : CHelpPage(nIDTemplate, nIDCaption), members_(members), className_(className), helpTopic_(helpTopic) {}

// Each pointer in templates_ carries one reference, taken over in AddTemplateObject and given back
// here.
CPageNewBase::~CPageNewBase() {
  for (IDispatch* object : templates_) object->Release();
}

// The reference from QueryInterface passes on to AddTemplateObject, while the IUnknown one is
// dropped here. A library that yields no object of this page's class just returns FALSE, which
// lets RunNewDialog offer each library to all four pages.
BOOL CPageNewBase::AddTemplate(const std::string& library, IDispatch* application) {
  IUnknown* unknown = CreateLibraryObject(className_, library);
  if (!unknown) return FALSE;
  IDispatch* object = nullptr;
  unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object));
  unknown->Release();
  return AddTemplateObject(object, application);
}

// Takes over the caller's reference. The object's position in templates_ becomes part of the row
// data in ListKinds, so objects are added before the page initialises and must not be reordered
// afterwards.
BOOL CPageNewBase::AddTemplateObject(IDispatch* object, IDispatch* application) {
  if (!object) return FALSE;
  templates_.push_back(object);
  TemplatePutUnknown(object, members_.application, application);
  return TRUE;
}

void CPageNewBase::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, kNewItems, m_wndItems);
  DDX_Text(pDX, kNewName, m_strName);
  DDX_Text(pDX, kNewFolder, m_strFolder);
  // While validate_ is false the fields are read without this check, which is how the project page
  // reads half-typed text without raising the message box.
  if (pDX->m_bSaveAndValidate && validate_ &&
      (!IsValidItemName(static_cast<const char*>(m_strName)) ||
       !IsValidItemFolder(static_cast<const char*>(m_strFolder)))) {
    CZeltApp* app = GetZeltApp();
    AfxMessageBox(app ? app->LoadString(13257).c_str() : "", MB_OK | MB_ICONEXCLAMATION);
    // Fail leaves the exchange by throwing, so UpdateData returns FALSE. By then m_strName and
    // m_strFolder already hold the typed text.
    pDX->Fail();
  }
}

// Must come first in a page's OnInitDialog: the base class call runs the data exchange that
// attaches m_wndItems, which is used right after it. The start folder is only put into
// m_strFolder; the caller may still change it and has to write it to the field itself.
void CPageNewBase::StartBase() {
  CPropertyPage::OnInitDialog();
  m_images.Create(16, 16, ILC_COLOR16 | ILC_MASK, 0, 0);
  m_wndItems.SetImageList(&m_images, LVSIL_SMALL);
  CZeltApp* app = GetZeltApp();
  m_strFolder = app ? app->StartFolder().c_str() : "";
  HKEY key;
  // The folder saved by WriteFolderPath wins over the application's start folder. A missing key, a
  // missing value or an empty string leaves the start folder in place.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kPageNewKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    char value[261] = {};
    // One byte less than the zeroed buffer is offered, so the text stays terminated even when the
    // stored value has no terminator. A longer value makes the query fail and is ignored.
    DWORD size = 260, type = 0;
    if (RegQueryValueExA(key, kPageNewFolder, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size) ==
            ERROR_SUCCESS &&
        size > 0 && value[0])
      m_strFolder = value;
    RegCloseKey(key);
  }
  sheet_ = GetParent();
}

BOOL CPageNewBase::OnInitDialog() {
  StartBase();
  WriteBack();
  ListKinds();
  return TRUE;
}

// Asks each template for its number of kinds and adds one row per kind. TemplateGetLong gives 0
// when the call fails, so such a template adds no rows.
void CPageNewBase::ListKinds() {
  for (size_t t = 0; t < templates_.size(); ++t) {
    IDispatch* object = templates_[t];
    for (LONG kind = 0; kind < TemplateGetLong(object, members_.typeKindCnt); ++kind) {
      std::string name;
      LONG bitmapId = 0;
      TemplateGetTypeKind(object, members_.getTypeKind, kind, name, bitmapId);
      HINSTANCE module(static_cast<DWORD>(TemplateGetLong(object, members_.instanceHandle)));
      // Stays -1 when no bitmap can be loaded, and the row then has no picture of its own.
      int image = -1;
      if (HBITMAP bitmap = ::LoadBitmapA(module, MAKEINTRESOURCEA(bitmapId))) {
        // The image list makes its own copy, so the bitmap can be deleted at once. Pixels of this
        // grey become the transparent part.
        image = m_images.Add(bitmap, RGB(192, 192, 192));
        ::DeleteObject(bitmap);
      }
      int at = m_wndItems.InsertItem(m_wndItems.GetItemCount(), name.c_str(), image);
      // The template index goes into the high 16 bits and the kind into the low 16: template 2,
      // kind 3 is stored as 0x00020003. TakeSelection and CPageNewProject::Evaluate split it the
      // same way, so the three must change together.
      m_wndItems.SetItemData(at, (static_cast<DWORD_PTR>(t) << 16) | static_cast<DWORD_PTR>(kind & 0xFFFF));
    }
  }
  // Selecting the first row makes the list send LVN_ITEMCHANGED, which the project page handles
  // while its OnInitDialog is still running.
  if (m_wndItems.GetItemCount() > 0)
    m_wndItems.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CPageNewBase::EnableSheetOk(BOOL enable) {
  CWnd* sheet = sheet_ ? sheet_ : GetParent();
  if (CWnd* ok = sheet ? sheet->GetDlgItem(IDOK) : nullptr) ok->EnableWindow(enable);
}

// Reads the texts straight from the controls instead of through UpdateData, so the members stay as
// they are and no validation message can appear while the user types.
void CPageNewBase::EnableOk() {
  CString name, folder;
  GetDlgItemText(kNewName, name);
  GetDlgItemText(kNewFolder, folder);
  EnableSheetOk(m_wndItems.GetSafeHwnd() && m_wndItems.GetSelectedCount() == 1 && !name.IsEmpty() && !folder.IsEmpty());
}

// The OK button belongs to the sheet and is shared by the pages, so its state has to be worked out
// again whenever another page comes to the front.
BOOL CPageNewBase::OnSetActive() {
  BOOL active = CPropertyPage::OnSetActive();
  EnableOk();
  return active;
}

void CPageNewBase::OnItemClick(NMHDR*, LRESULT* pResult) {
  EnableOk();
  if (pResult) *pResult = 0;
}

void CPageNewBase::OnNameChange() {
  if (!updating_) EnableOk();
}

void CPageNewBase::OnBrowse() {
  // The typed name has to be in m_strName before the final UpdateData(FALSE), which rewrites the
  // name field along with the folder.
  UpdateData(TRUE);
  SECDirSelectDlg dialog("", this, m_strFolder.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strFolder));
  if (dialog.DoModal() != IDOK) return;
  UpdateData(TRUE);
  m_strFolder = dialog.GetPath();
  UpdateData(FALSE);
}

// The sheet passes OK to each page it has created, not just the visible one, which is why the
// PrepareCreate overrides start by testing IsActivePage.
void CPageNewBase::OnOK() {
  CPropertyPage::OnOK();
  PrepareCreate();
}

BOOL CPageNewBase::IsActivePage() const {
  auto* sheet = dynamic_cast<CPropertySheet*>(GetParent());
  return sheet && sheet->GetActivePage() == this;
}

// Unpacks the row data written by ListKinds. With no row or several rows selected it returns FALSE
// and the earlier choice stays in the members.
BOOL CPageNewBase::TakeSelection() {
  if (m_wndItems.GetSelectedCount() != 1) return FALSE;
  int item = m_wndItems.GetNextItem(-1, LVNI_SELECTED);
  if (item < 0) return FALSE;
  DWORD_PTR data = m_wndItems.GetItemData(item);
  m_nChosenTemplate = static_cast<int>((data >> 16) & 0xFFFF);
  m_nChosenKind = static_cast<int>(data & 0xFFFF);
  return TRUE;
}

// The pointer is borrowed from templates_ and must not be released by the caller.
IDispatch* CPageNewBase::Chosen() const {
  if (m_nChosenTemplate < 0 || m_nChosenTemplate >= TemplateCount()) return nullptr;
  return Template(m_nChosenTemplate);
}

void CPageNewBase::PutText(DISPID id, const std::string& text) {
  if (IDispatch* object = Chosen()) TemplatePutText(object, id, text);
}

// Uses the kind recorded by TakeSelection. TemplateCall gives 0 both for a failed call and for a
// refusal, so the two look alike here.
BOOL CPageNewBase::CreateItem() {
  IDispatch* object = Chosen();
  if (!object) return FALSE;
  return TemplateCall(object, members_.createFile, m_nChosenKind) ? TRUE : FALSE;
}

void CPageNewBase::WriteBack() {
  // Setting the edit fields sends EN_CHANGE; the change handlers return early while this flag is
  // up, otherwise they would treat the page's own text as typing and join the name again.
  updating_ = true;
  UpdateData(FALSE);
  // The folder ends in the name just typed: the field shows its end.
  if (CWnd* folder = GetDlgItem(kNewFolder)) {
    const int length = folder->GetWindowTextLength();
    folder->SendMessage(EM_SETSEL, length, length);
  }
  updating_ = false;
}

// The location holds the folder without the name, and only m_strFolder receives the joined path.
// So with "C:\work", typing "d" and then "de" shows "C:\work\d" and then "C:\work\de", not
// "C:\work\d\de".
void CPageNewBase::JoinNameIntoFolder(CString& location) {
  std::string place = static_cast<LPCSTR>(location);
  std::string joined = JoinFolderAndName(place, static_cast<LPCSTR>(m_strName));
  while (!place.empty() && place.back() == '\\') place.pop_back();
  location = place.c_str();
  std::string name = static_cast<LPCSTR>(m_strName);
  size_t first = name.find_first_not_of(" \t\r\n");
  m_strName = first == std::string::npos ? "" : name.substr(first).c_str();
  m_strFolder = joined.c_str();
  WriteBack();
}

void CPageNewBase::WriteFolderPath() {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kPageNewKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  // The length counts the terminating zero, as REG_SZ data requires.
  RegSetValueExA(key, kPageNewFolder, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(m_strFolder)),
                 static_cast<DWORD>(m_strFolder.GetLength() + 1));
  RegCloseKey(key);
}

// --------------------------------------------------------- workspace page

IMPLEMENT_DYNAMIC(CPageNewWorkspace, CPageNewBase)

BEGIN_MESSAGE_MAP(CPageNewWorkspace, CPageNewBase)
ON_EN_CHANGE(kNewName, OnWorkspaceName)
ON_EN_CHANGE(kNewFolder, OnFolderChange)
ON_BN_CLICKED(kNewBrowse, OnWorkspaceBrowse)
END_MESSAGE_MAP()

CPageNewWorkspace::CPageNewWorkspace()
    : CPageNewBase(13158, 13215, "WorkspaceTemplate", Members{1, 2, 3, 7, 4, 5, 6}, "html\\FRM_DLG_NewWsp.htm") {}

BOOL CPageNewWorkspace::OnInitDialog() {
  StartBase();
  // Kept apart from m_strFolder, which will soon end in the typed name.
  m_strLocation = m_strFolder;
  WriteBack();
  // This page shares dialog template 13158 with the file pages, so the controls for adding to a
  // project exist here and have to be hidden.
  for (int id : {kNewAddSwitch, kNewProjects})
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
  ListKinds();
  return TRUE;
}

void CPageNewWorkspace::OnWorkspaceName() {
  if (updating_) return;
  // When validation fails, UpdateData returns FALSE and the folder is left without the rejected
  // name.
  if (UpdateData(TRUE)) JoinNameIntoFolder(m_strLocation);
  EnableOk();
}

// A folder typed by hand becomes the new location as a whole: after "D:\x" is entered, typing the
// name "ab" shows "D:\x\ab".
void CPageNewWorkspace::OnFolderChange() {
  if (updating_) return;
  UpdateData(TRUE);
  m_strLocation = m_strFolder;
  EnableSheetOk(!m_strLocation.IsEmpty());
}

void CPageNewWorkspace::OnWorkspaceBrowse() {
  OnBrowse();
  m_strLocation = m_strFolder;
}

BOOL CPageNewWorkspace::PrepareCreate() {
  if (!IsActivePage()) return FALSE;
  CMySECWorkspaceMgrEx* workspace = NewDialogWorkspace();
  // Closing comes first, so when it is refused nothing has been given to the template or written
  // to the registry.
  if (workspace && !workspace->CloseWorkspace()) return FALSE;
  if (TakeSelection()) {
    PutText(members_.name, static_cast<LPCSTR>(m_strName));
    PutText(members_.folder, static_cast<LPCSTR>(m_strFolder));
  }
  WriteFolderPath();
  return TRUE;
}

// -------------------------------------------------------------- file page

IMPLEMENT_DYNAMIC(CPageNewFile, CPageNewBase)

BEGIN_MESSAGE_MAP(CPageNewFile, CPageNewBase)
ON_BN_CLICKED(kNewAddSwitch, OnAddToProject)
ON_CBN_SELCHANGE(kNewProjects, OnProjectChange)
END_MESSAGE_MAP()

CPageNewFile::CPageNewFile() : CPageNewFile(13213, "FileTemplate", "html\\FRM_DLG_NewFile.htm") {}

// Lets CPageNewOther reuse this page with another caption, class and help topic; the dispatch ids
// are common to both.
CPageNewFile::CPageNewFile(UINT nIDCaption, const char* className, const char* helpTopic)
    : CPageNewBase(13158, nIDCaption, className, Members{1, 2, 4, 9, 5, 6, 8}, helpTopic) {}

void CPageNewFile::DoDataExchange(CDataExchange* pDX) {
  CPageNewBase::DoDataExchange(pDX);
  DDX_Control(pDX, kNewProjects, m_wndProjects);
  DDX_Check(pDX, kNewAddSwitch, m_bAddToProject);
}

void CPageNewFile::FillProjects() {
  CMySECWorkspaceMgrEx* workspace = NewDialogWorkspace();
  if (!workspace) return;
  const CProjectNames& projects = workspace->Projects();
  for (int i = 0; i < projects.GetSize(); ++i) m_wndProjects.AddString(projects.GetName(i).c_str());
}

BOOL CPageNewFile::OnInitDialog() {
  StartBase();
  CMySECWorkspaceMgrEx* workspace = NewDialogWorkspace();
  std::string active = workspace ? workspace->ActiveProject() : std::string();
  std::string folder = static_cast<LPCSTR>(m_strFolder);
  // The active project's folder is preferred, then that of the open workspace, then the one from
  // StartBase. An active path of "C:\work\demo\demo.zbp" gives "C:\work\demo".
  if (!active.empty())
    folder = active.substr(0, active.find_last_of('\\') == std::string::npos ? 0 : active.find_last_of('\\'));
  else if (workspace && workspace->IsWorkspaceOpen() && !workspace->WorkspacePath().empty())
    folder = workspace->WorkspacePath().substr(0, workspace->WorkspacePath().find_last_of('\\') == std::string::npos
                                                      ? 0
                                                      : workspace->WorkspacePath().find_last_of('\\'));
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  m_strFolder = folder.c_str();
  m_bAddToProject = active.empty() ? 0 : 1;
  UpdateData(FALSE);
  FillProjects();
  if (!active.empty() && workspace) {
    // The path is turned into a name first, because the combo box holds names and its row numbers
    // need not match the project indexes.
    int index = workspace->Projects().FindPath(active);
    std::string name = index >= 0 ? workspace->Projects().GetName(index) : std::string();
    int at = m_wndProjects.FindStringExact(-1, name.c_str());
    if (at >= 0) m_wndProjects.SetCurSel(at);
  }
  ListKinds();
  GetDlgItem(kNewBrowse)->EnableWindow(TRUE);
  GetDlgItem(kNewAddSwitch)->EnableWindow(!active.empty());
  m_wndProjects.EnableWindow(!active.empty());
  return TRUE;
}

void CPageNewFile::OnAddToProject() {
  UpdateData(TRUE);
  m_wndProjects.EnableWindow(m_bAddToProject != 0);
}

// Changes only m_strFolder; the caller has to write it to the field. With no row selected or no
// workspace it returns false and leaves the folder alone.
bool CPageNewFile::TakeProjectFolder() {
  const int sel = m_wndProjects.GetCurSel();
  CMySECWorkspaceMgrEx* workspace = NewDialogWorkspace();
  if (sel < 0 || !workspace) return false;
  CString name;
  m_wndProjects.GetLBText(sel, name);
  m_strFolder = workspace->GetProjectFolder(static_cast<LPCSTR>(name)).c_str();
  return true;
}

void CPageNewFile::OnProjectChange() {
  CString typed;
  // Taken from the control because m_strName may be older than the text on screen, and
  // UpdateData(FALSE) below would overwrite what was typed.
  GetDlgItemText(kNewName, typed);
  if (!TakeProjectFolder()) return;
  m_strName = typed;
  m_bAddToProject = 1;
  UpdateData(FALSE);
}

BOOL CPageNewFile::PrepareCreate() {
  if (!IsActivePage()) return FALSE;
  // Has to succeed before PutText is of use, since PutText writes to whatever template Chosen
  // finds.
  if (TakeSelection()) {
    IDispatch* object = Chosen();
    PutText(1, static_cast<LPCSTR>(m_strName));
    PutText(2, static_cast<LPCSTR>(m_strFolder));
    if (object) TemplatePutByte(object, 7, static_cast<BYTE>(m_bAddToProject));
    CString project;
    m_wndProjects.GetWindowText(project);
    PutText(3, static_cast<LPCSTR>(project));
  }
  return TRUE;
}

// ---------------------------------------------------- file in project page

IMPLEMENT_DYNAMIC(CPageNewFileInProject, CPageNewFile)

CPageNewFileInProject::CPageNewFileInProject(int projectIndex) : m_nProject(projectIndex) {}

// The project is fixed by the caller, so its name is the only row, and both the list and the
// switch are disabled. An index outside the workspace's projects leaves the list empty.
BOOL CPageNewFileInProject::OnInitDialog() {
  StartBase();
  CMySECWorkspaceMgrEx* workspace = NewDialogWorkspace();
  if (workspace && m_nProject >= 0 && m_nProject < workspace->Projects().GetSize()) {
    const CProjectNames& projects = workspace->Projects();
    int at = m_wndProjects.AddString(projects.GetName(m_nProject).c_str());
    m_wndProjects.SetCurSel(at);
    m_wndProjects.EnableWindow(FALSE);
    std::string path = projects.GetPath(m_nProject);
    size_t slash = path.find_last_of('\\');
    m_strFolder = slash == std::string::npos ? "" : path.substr(0, slash).c_str();
  }
  m_bAddToProject = 1;
  UpdateData(FALSE);
  GetDlgItem(kNewAddSwitch)->EnableWindow(FALSE);
  ListKinds();
  return TRUE;
}

// ------------------------------------------------------------- other page

IMPLEMENT_DYNAMIC(CPageNewOther, CPageNewFile)

BEGIN_MESSAGE_MAP(CPageNewOther, CPageNewFile)
ON_CBN_SELCHANGE(kNewProjects, OnOtherProjectChange)
END_MESSAGE_MAP()

CPageNewOther::CPageNewOther() : CPageNewFile(13214, "OtherTemplate", "html\\FRM_DLG_NewOtherDoc.htm") {}

void CPageNewOther::OnOtherProjectChange() {
  if (TakeProjectFolder()) UpdateData(FALSE);
}

// ------------------------------------------------------------- the dialog

void RunNewDialog(LONG pageSet, LONG activePages, LONG projectIndex, bool inProject) {
  CZeltApp* app = GetZeltApp();
  CMyCustomPropertySheet sheet(FALSE, 13207, app && app->m_pMainWnd ? app->m_pMainWnd : nullptr);
  CPageNewWorkspace workspacePage;
  CPageNewProject projectPage;
  CPageNewFile filePage;
  CPageNewFileInProject fileInProjectPage(static_cast<int>(projectIndex));
  CPageNewOther otherPage;
  CPageNewFile& file = inProject ? fileInProjectPage : filePage;
  CPageNewBase* pages[] = {&workspacePage, &projectPage, &file, &otherPage};
  const LONG bits[] = {kNewWorkspacePage, kNewProjectPage, kNewFilePage, kNewOtherPage};
  int active = -1, added = 0;
  for (int i = 0; i < 4; ++i) {
    if (!(pageSet & bits[i])) continue;
    sheet.AddPage(pages[i]);
    // Counts added pages, not array positions: with only the project and file pages in pageSet and
    // the file page to be active, the start page is 1 although its array index is 2.
    if (activePages & bits[i]) active = added;
    ++added;
  }
  if (active >= 0) sheet.m_psh.nStartPage = static_cast<UINT>(active);
  {
    // Lives only in this block, so the wait cursor is gone before the dialog opens.
    CWaitCursor wait;
    std::string folder = app ? app->RootFolder() + app->LoadString(13218) + app->LoadString(13212) : std::string();
    IDispatch* application = app ? app->ApplicationDispatch() : nullptr;
    WIN32_FIND_DATAA data{};
    HANDLE find = ::FindFirstFileA((folder + "\\*.tlb").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::string library = folder + "\\" + data.cFileName;
        // Pages left off the sheet are offered the library too; a page keeps it only if it yields
        // an object of that page's class.
        for (CPageNewBase* page : pages) page->AddTemplate(library, application);
      } while (::FindNextFileA(find, &data));
      ::FindClose(find);
    }
    // Without a template library of projects the host offers its own kinds.
    if (projectPage.TemplateCount() == 0 && app)
      projectPage.AddTemplateObject(CreateHostProjectTemplate(app->RootFolder()), application);
  }
  sheet.DoModal();
}

}  // namespace zelt
