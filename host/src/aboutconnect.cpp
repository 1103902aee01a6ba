#include "zelt/aboutconnect.h"

#include "mfc/commdlg.h"
#include "mfc/msgmap.h"
#include "mfc/waitcursor.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "win/filesys.h"
#include "win/registry.h"
#include "win/text.h"
#include "zelt/mainframe.h"
#include "zelt/propsheet.h"
#include "zelt/servermgr.h"
#include "zelt/workspacemgr.h"
#include "zelt/zeltapp.h"

namespace zelt {

namespace {

constexpr int kConnectList = 13300;
constexpr int kConnectAdd = 13301;
constexpr int kConnectDescription = 13306;

}  // namespace

// ----------------------------------------------------------------- rows

IMPLEMENT_DYNAMIC(CRowListCtrl, CListCtrl)
IMPLEMENT_DYNAMIC(CConnectListCtrl, CRowListCtrl)
IMPLEMENT_DYNAMIC(CAboutListCtrl, CRowListCtrl)

void CRowListCtrl::AddColumns(const char* const names[3], const int widths[3]) {
  for (int i = 0; i < 3; ++i) InsertColumn(i, names[i], LVCFMT_LEFT, widths[i]);
}

int CRowListCtrl::AddRow(const Row& row) {
  int at = InsertItem(GetItemCount(), row.text[0].c_str());
  SetItemText(at, 1, row.text[1].c_str());
  SetItemText(at, 2, row.text[2].c_str());
  return at;
}

std::string CRowListCtrl::Text(int row, int column) const {
  return std::string(static_cast<const char*>(GetItemText(row, column)));
}

int CRowListCtrl::FindName(const std::string& name) const {
  for (int i = 0; i < GetItemCount(); ++i)
    if (zw::EqualNoCase(Text(i, 0), name)) return i;
  return -1;
}

// ----------------------------------------------------------- connection

IMPLEMENT_DYNAMIC(CPageConnection, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageConnection, CPropertyPage)
ON_NOTIFY(LVN_ITEMCHANGED, kConnectList, OnItemChanged)
END_MESSAGE_MAP()

CPageConnection::CPageConnection(UINT nIDCaption, int kind, BOOL allowChanges)
    : CPropertyPage(IDD, nIDCaption), kind_(kind), allowChanges_(allowChanges) {}

std::string CPageConnection::Folder(UINT pieceId) const {
  CZeltApp* app = GetZeltApp();
  std::string root = app ? app->RootFolder() : std::string();
  return root + HostString(13218) + (pieceId ? HostString(pieceId) : std::string("\\User"));
}

void CPageConnection::EnableSheetOk(BOOL enable) {
  if (CWnd* ok = GetParent() ? GetParent()->GetDlgItem(IDOK) : nullptr) ok->EnableWindow(enable);
}

BOOL CPageConnection::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_wndList.SubclassDlgItem(kConnectList, this);
  static const char* const kNames[3] = {"Name", "Type Library Path", "Type"};
  static const int kWidths[3] = {120, 200, 90};
  m_wndList.AddColumns(kNames, kWidths);
  m_wndList.SetExtendedStyle(m_wndList.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  return TRUE;
}

void CPageConnection::AddFolderRows(const std::string& folder) {
  CWaitCursor wait;
  WIN32_FIND_DATAA data{};
  HANDLE find = ::FindFirstFileA((folder + "\\*.TLB").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) AddTypeLibRow(folder + "\\" + data.cFileName);
  } while (::FindNextFileA(find, &data));
  ::FindClose(find);
}

void CPageConnection::AddTypeLibRow(const std::string& path) {
  CRowListCtrl::Row row;
  row.text[1] = path;
  std::string description;
  if (!GetTypeLibInfo(path, row.text[0], description)) {
    row.text[2] = "Read Error";
  } else {
    if (m_wndList.FindName(row.text[0]) >= 0) return;
    IUnknown* object = CreateAddinObject(path, "Connect", 0);
    if (!object) {
      row.text[2] = "Not Reg. or No Interface";
    } else {
      auto* connect = static_cast<zaddin::IConnect*>(object);
      BSTR type = nullptr;
      HRESULT hr = connect->QueryServerType(&type);
      std::string text = zo::AnsiFromBstr(type);
      if (type) SysFreeString(type);
      row.text[2] = FAILED(hr) || text.empty() ? std::string("Unknown") : text;
      object->Release();
    }
  }
  m_wndList.AddRow(row);
  m_descriptions.push_back(description);
}

void CPageConnection::CheckConnectedRows() {
  CServerManager* manager = AppManager();
  for (int i = 0; i < m_wndList.GetItemCount(); ++i)
    if (manager && manager->FindServer(m_wndList.Text(i, 0))) m_wndList.SetCheck(i, TRUE);
}

void CPageConnection::OnItemChanged(NMHDR*, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  if (m_wndList.GetSelectedCount() != 1) return;
  int row = m_wndList.GetNextItem(-1, LVNI_SELECTED);
  if (row >= 0 && static_cast<size_t>(row) < m_descriptions.size())
    SetDlgItemText(kConnectDescription, m_descriptions[static_cast<size_t>(row)].c_str());
}

int CPageConnection::ApplyChecks(int kind) {
  CServerManager* manager = AppManager();
  if (!manager) return 0;
  int result = 0;
  int rows = m_wndList.GetItemCount();
  for (int i = 0; i < rows; ++i) {
    std::string name = m_wndList.Text(i, 0);
    if (!m_wndList.GetCheck(i) || manager->FindServer(name)) continue;
    if (manager->ConnectAddin(name, m_wndList.Text(i, 1), kind) >= 0) result = 1;
  }
  std::vector<std::string> leaving;
  for (int i = 0; i < rows; ++i) {
    std::string name = m_wndList.Text(i, 0);
    if (m_wndList.GetCheck(i) || !manager->FindServer(name)) continue;
    if (!manager->QueryDisconnect(name)) return result;
    leaving.push_back(name);
  }
  for (const std::string& name : leaving) {
    int index = manager->IndexOfName(name);
    if (index < 0) continue;
    manager->RemoveServer(index);
    result = 2;
  }
  return result;
}

// Global and local pages: their folder's libraries; changes only when
// allowed.

void CPageConnection::AddConnectedRows(int kind) {
  if (CServerManager* manager = AppManager())
    for (int i = 0; i < manager->GetCount(); ++i)
      if (manager->GetAt(i)->listKind == kind) {
        // The connect list's relative form ("..\\bin\\X.tlb") made whole.
        const std::string& path = manager->GetAt(i)->path;
        char full[MAX_PATH] = {};
        const DWORD n = ::GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
        AddTypeLibRow(n > 0 && n < MAX_PATH ? std::string(full) : path);
      }
}

void CPageConnection::StartFolderPage(UINT pieceId) {
  AddFolderRows(Folder(pieceId));
  // The connect list names libraries outside the folder (the run tree's
  // bin): each connected add-in of the page's kind is listed too.
  AddConnectedRows(kind_);
  CheckConnectedRows();
  GetDlgItem(kConnectAdd)->ShowWindow(SW_HIDE);
}

void CPageConnection::ApplyFolderPage() {
  if (!allowChanges_) return;
  if (ApplyChecks(kind_) == 1)
    if (CZeltApp* app = GetZeltApp()) app->ReloadShortcuts();
  CPropertyPage::OnOK();
}

IMPLEMENT_DYNAMIC(CPageConnectionFolder, CPageConnection)

BOOL CPageConnectionFolder::OnInitDialog() {
  CPageConnection::OnInitDialog();
  StartFolderPage(folderPiece_);
  return TRUE;
}

BOOL CPageConnectionFolder::OnSetActive() {
  BOOL active = CPageConnection::OnSetActive();
  EnableSheetOk(allowChanges_);
  return active;
}

void CPageConnectionFolder::OnOK() { ApplyFolderPage(); }

// User page.

IMPLEMENT_DYNAMIC(CPageConnectionUser, CPageConnection)

BEGIN_MESSAGE_MAP(CPageConnectionUser, CPageConnection)
ON_BN_CLICKED(kConnectAdd, OnAdd)
END_MESSAGE_MAP()

BOOL CPageConnectionUser::OnInitDialog() {
  CPageConnection::OnInitDialog();
  AddFolderRows(Folder(0));
  AddConnectedRows(3);
  CheckConnectedRows();
  EnableSheetOk(TRUE);
  return TRUE;
}

BOOL CPageConnectionUser::OnSetActive() {
  BOOL active = CPageConnection::OnSetActive();
  GetDlgItem(kConnectAdd)->EnableWindow(FALSE);
  EnableSheetOk(FALSE);
  return active;
}

void CPageConnectionUser::OnAdd() {
  std::string filter = HostString(13259);
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter.c_str(), this);
  if (dialog.DoModal() != IDOK) return;
  AddTypeLibRow(static_cast<LPCSTR>(dialog.GetPathName()));
}

void CPageConnectionUser::OnOK() {
  int result = ApplyChecks(kind_);
  CZeltApp* app = GetZeltApp();
  if (result == 1 && app) app->ReloadShortcuts();
  if (result != 0 && app) {
    // The list goes to the active project file's working copy, saved with
    // the workspace.
    CMainFrame* frame = app->GetMainFrame();
    CMySECWorkspaceMgrEx* workspace = frame ? frame->WorkspaceManager() : nullptr;
    CServerManager* manager = AppManager();
    if (workspace && manager && !workspace->ActiveProject().empty()) {
      std::string project = workspace->ActiveProject();
      manager->WriteConnectList(3, [&](const char* section, const char* key, const char* value) {
        return workspace->WriteProjectString(section, key, value, project);
      });
    }
  }
  CPageConnection::OnOK();
}

void ShowConnectionSheet() {
  CZeltApp* app = GetZeltApp();
  BOOL allow = app && app->GetProfileInt("Tool", "Disconnect", 0) ? TRUE : FALSE;
  CMyPropertySheet sheet(allow, 13201, app ? app->m_pMainWnd : nullptr);
  CPageConnectionFolder global(13204, 0, 13210, allow);
  CPageConnectionFolder local(13211, 1, 13209, allow);
  CPageConnectionUser user(allow);
  sheet.AddPage(&global);
  sheet.AddPage(&local);
  sheet.AddPage(&user);
  sheet.DoModal();
}

}  // namespace zelt
