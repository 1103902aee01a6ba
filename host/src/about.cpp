// The About box.
#include <algorithm>
#include <cstdio>

#include "mfc/msgmap.h"
#include "mfc/waitcursor.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "win/filesys.h"
#include "win/registry.h"
#include "win/text.h"
#include "win/version.h"
#include "zelt/aboutconnect.h"
#include "zelt/servermgr.h"
#include "zelt/zeltapp.h"

namespace zelt {

namespace {

constexpr int kAboutList = 13343;
constexpr int kVersionLabel = 13344;
constexpr int kLegalText = 13345;
constexpr int kInfoEdit = 13346;
constexpr int kProductName = 13365;
constexpr int kProductInfo = 13366;
constexpr int kPackageList = 13367;
constexpr int kAboutTabs = 13373;

std::string FourPart(DWORD ms, DWORD ls) {
  char text[64];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>(HIWORD(ms)), static_cast<int>(LOWORD(ms)),
                static_cast<int>(HIWORD(ls)), static_cast<int>(LOWORD(ls)));
  return text;
}

BOOL KeyText(HKEY key, const char* name, std::string& text) {
  char buffer[1024] = {};
  DWORD size = sizeof buffer - 1, type = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) != ERROR_SUCCESS)
    return FALSE;
  text = buffer;
  return TRUE;
}

std::string BlockString(const std::string& file, const char* name) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(file.c_str(), &handle);
  if (size == 0) return {};
  std::vector<char> block(size);
  if (!GetFileVersionInfoA(file.c_str(), 0, size, block.data())) return {};
  char* value = nullptr;
  UINT length = 0;
  std::string path = std::string("\\StringFileInfo\\040904B0\\") + name + "\\";
  if (!VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<LPVOID*>(&value), &length) || !value) return {};
  return value;
}

std::string WithoutLeadingBackslashes(std::string text) {
  size_t first = text.find_first_not_of('\\');
  return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

int CAboutDlg::s_lastColumn = -1;
int CAboutDlg::s_direction = 1;

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
ON_NOTIFY(TCN_SELCHANGE, kAboutTabs, OnTabChange)
ON_NOTIFY(LVN_COLUMNCLICK, kAboutList, OnColumnClick)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(IDD) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CWaitCursor wait;
  m_wndList.SubclassDlgItem(kAboutList, this);
  m_wndPackages.SubclassDlgItem(kPackageList, this);
  m_wndTabs.SubclassDlgItem(kAboutTabs, this);
  m_wndTabs.InsertItem(0, "Tools");
  m_wndTabs.InsertItem(1, "IDE Addins");
  m_wndList.ShowWindow(SW_HIDE);
  static const char* const kNames[3] = {"Name", "Version", "Description"};
  static const int kWidths[3] = {120, 60, 140};
  m_wndList.AddColumns(kNames, kWidths);
  ReadInstalledPackages();
  SetDlgItemText(kProductInfo, m_strInfo.c_str());
  CZeltApp* app = GetZeltApp();
  std::string resources = app ? app->ResourceLibraryPath() : std::string();
  SetDlgItemText(kProductName, BlockString(resources, "ProductName").c_str());
  CString label;
  GetDlgItemText(kVersionLabel, label);
  std::string program = app ? app->ProgramFile() : std::string();
  SetDlgItemText(kVersionLabel, (std::string(static_cast<LPCSTR>(label)) + GetProgramVersion(program)).c_str());
  SetDlgItemText(kLegalText, BlockString(resources, "LegalCopyright").c_str());
  int row = AddConnectedAddins(0);
  AddFolderTypeLibs((app ? app->RootFolder() : std::string()) + HostString(13218), row);
  BuildInfoText();
  return TRUE;
}

void CAboutDlg::ReadInstalledPackages() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  DWORD count = 0, size = sizeof count, type = 0;
  if (!KeyText(key, "Info", m_strInfo) ||
      RegQueryValueExA(key, "PackageCnt", nullptr, &type, reinterpret_cast<LPBYTE>(&count), &size) != ERROR_SUCCESS) {
    RegCloseKey(key);
    return;
  }
  for (DWORD i = 1; i <= count + 20; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", "Package", static_cast<int>(i));
    HKEY package;
    if (RegOpenKeyExA(key, name, 0, KEY_READ, &package) != ERROR_SUCCESS) continue;
    std::string packageName, version, info;
    bool complete =
        KeyText(package, "Name", packageName) && KeyText(package, "Ver", version) && KeyText(package, "Info", info);
    RegCloseKey(package);
    if (!complete) continue;
    std::string line = packageName + " " + version + info;
    size_t first = line.find_first_not_of(' ');
    line = first == std::string::npos ? std::string() : line.substr(first, line.find_last_not_of(' ') - first + 1);
    if (!line.empty()) m_wndPackages.AddString(line.c_str());
  }
  RegCloseKey(key);
}

std::string CAboutDlg::GetProgramVersion(const std::string& programFile) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(programFile.c_str(), &handle);
  if (size == 0) return {};
  std::vector<char> block(size);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfoA(programFile.c_str(), 0, size, block.data()) ||
      !VerQueryValueA(block.data(), "\\", reinterpret_cast<LPVOID*>(&fixed), &length) || !fixed)
    return {};
  return FourPart(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
}

std::string CAboutDlg::ReadVersionObject(IUnknown* object, const std::string& name) {
  zaddin::IVersion* version = nullptr;
  if (!object || FAILED(object->QueryInterface(zaddin::IID_IVersion, reinterpret_cast<void**>(&version))) || !version)
    return "unknown";
  std::string text = "unknown";
  LONG ms = 0, ls = 0;
  if (SUCCEEDED(version->GetFileVersion(&ms, &ls))) text = FourPart(static_cast<DWORD>(ms), static_cast<DWORD>(ls));
  BSTR info = nullptr;
  if (SUCCEEDED(version->get_VersionInfo(&info)) && info) {
    std::string infoText = zo::AnsiFromBstr(info);
    if (!infoText.empty()) m_versionInfo[name] = infoText;
  }
  if (info) SysFreeString(info);
  version->Release();
  return text;
}

int CAboutDlg::AddConnectedAddins(int row) {
  CZeltApp* app = GetZeltApp();
  CServerManager* manager = app ? app->GetManager() : nullptr;
  for (int i = 0; manager && i < manager->GetCount(); ++i) {
    CServer* server = manager->GetAt(i);
    CRowListCtrl::Row line;
    line.text[0] = server->name;
    line.text[1] = "unknown";
    if (server->command) {
      BSTR asked = zo::BstrFromAnsi(server->name + ".Version");
      IDispatch* object = nullptr;
      if (SUCCEEDED(server->command->get_Object(asked, &object)) && object)
        line.text[1] = ReadVersionObject(object, server->name);
      if (object) object->Release();
      SysFreeString(asked);
    }
    std::string name;
    GetTypeLibInfo(server->path, name, line.text[2]);
    m_wndList.AddRow(line);
    ++row;
    if (server->command) row = AddSubModuleRow(server->command.Get(), server->name, row);
  }
  return row;
}

int CAboutDlg::AddSubModuleRow(IDispatch* command, const std::string& name, int row) {
  auto* addinCommand = static_cast<zaddin::ICommand*>(command);
  BSTR asked = zo::BstrFromAnsi(name + ".SubModuleVersion");
  IDispatch* object = nullptr;
  HRESULT hr = addinCommand->get_Object(asked, &object);
  SysFreeString(asked);
  if (FAILED(hr) || !object) return row;
  // The object's first own member answers the path of a type library (a
  // method or a property get: both reach that slot).
  CComVariant path;
  EXCEPINFO excep{};
  hr = zo::Invoke(object, 1, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &path, &excep);
  object->Release();
  zo::ClearExcepInfo(&excep);
  if (hr == DISP_E_EXCEPTION || FAILED(hr)) return row;
  std::string library = path.vt == VT_BSTR ? zo::AnsiFromBstr(path.bstrVal) : std::string();
  CRowListCtrl::Row line;
  GetTypeLibInfo(library, line.text[0], line.text[2]);
  IUnknown* version = CreateAddinObject(library, "Version", 0);
  line.text[1] = version ? ReadVersionObject(version, line.text[0]) : std::string("unknown");
  if (version) version->Release();
  m_wndList.AddRow(line);
  return row + 1;
}

int CAboutDlg::AddFolderTypeLibs(const std::string& folder, int row) {
  WIN32_FIND_DATAA data{};
  HANDLE find = ::FindFirstFileA((folder + "\\*.*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return row;
  const std::string skipped[] = {WithoutLeadingBackslashes(HostString(13210)),
                                 WithoutLeadingBackslashes(HostString(13209)), "User"};
  do {
    std::string entry = data.cFileName;
    std::string path = folder + "\\" + entry;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (entry == "." || entry == "..") continue;
      if (std::find(std::begin(skipped), std::end(skipped), entry) != std::end(skipped)) continue;
      row = AddFolderTypeLibs(path, row);
      continue;
    }
    size_t dot = entry.find_last_of('.');
    if (dot == std::string::npos || !zw::EqualNoCase(entry.substr(dot + 1), "TLB")) continue;
    CRowListCtrl::Row line;
    if (!GetTypeLibInfo(path, line.text[0], line.text[2])) continue;
    IUnknown* version = CreateAddinObject(path, "Version", 0);
    line.text[1] = version ? ReadVersionObject(version, line.text[0]) : std::string("unknown");
    if (version) version->Release();
    m_wndList.AddRow(line);
    ++row;
  } while (::FindNextFileA(find, &data));
  ::FindClose(find);
  return row;
}

void CAboutDlg::BuildInfoText() {
  std::string text;
  for (int i = 0; i < m_wndList.GetItemCount(); ++i) {
    auto it = m_versionInfo.find(m_wndList.Text(i, 0));
    if (it == m_versionInfo.end()) continue;
    text += m_wndList.Text(i, 0) + " " + m_wndList.Text(i, 1) + " \r\n" + it->second + "\r\n";
  }
  SetDlgItemText(kInfoEdit, text.c_str());
}

void CAboutDlg::OnTabChange(NMHDR*, LRESULT* pResult) {
  bool list = m_wndTabs.GetCurSel() == 1;
  m_wndList.ShowWindow(list ? SW_SHOW : SW_HIDE);
  if (CWnd* info = GetDlgItem(kInfoEdit)) info->ShowWindow(list ? SW_HIDE : SW_SHOW);
  if (pResult) *pResult = 0;
}

void CAboutDlg::SortBy(int column) {
  s_direction = column == s_lastColumn && s_direction == 1 ? -1 : 1;
  std::vector<CRowListCtrl::Row> rows;
  for (int i = 0; i < m_wndList.GetItemCount(); ++i) {
    CRowListCtrl::Row row;
    for (int c = 0; c < 3; ++c) row.text[c] = m_wndList.Text(i, c);
    rows.push_back(row);
  }
  int direction = s_direction;
  std::stable_sort(rows.begin(), rows.end(), [column, direction](const auto& a, const auto& b) {
    return _stricmp(a.text[column].c_str(), b.text[column].c_str()) * direction < 0;
  });
  m_wndList.DeleteAllItems();
  for (const auto& row : rows) m_wndList.AddRow(row);
  s_lastColumn = column;
}

void CAboutDlg::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
  if (info && info->iSubItem >= 0 && info->iSubItem < 3) SortBy(info->iSubItem);
  if (pResult) *pResult = 0;
}

}  // namespace zelt
