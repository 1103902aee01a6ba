#include "zelt/zeltauto.h"

#include <cstring>

#include "mfc/waitcursor.h"
#include "oleaut/bstr.h"
#include "oleaut/variant.h"
#include "ui/msgbox.h"
#include "win/filesys.h"
#include "win/registry.h"
#include "zelt/mainframe.h"
#include "zelt/workspacemgr.h"
#include "zelt/zeltapp.h"
#include "zelthost/wspath.h"

namespace zelt {

namespace {

CMySECWorkspaceMgrEx* Manager() {
  CZeltApp* app = GetZeltApp();
  CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
  return frame ? frame->WorkspaceManager() : nullptr;
}

bool HasDriveLetter(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

std::string WithBackslash(std::string folder) {
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}

void SetClassRootValue(const std::string& key, const char* name, const std::string& value) {
  HKEY h;
  if (RegCreateKeyA(HKEY_CLASSES_ROOT, key.c_str(), &h) != ERROR_SUCCESS) return;
  RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(h);
}

}  // namespace

const zo::DispatchTable& DispatchTableOf(IZeltAuto*) {
  using Z = IZeltAuto;
  static const zo::DispatchTable table("IZeltAuto", IID_IZeltAuto,
                                       {
                                           zo::Method<&Z::OpenWorkspace, VT_BSTR>("OpenWorkspace", {"path"}),
                                           zo::Method<&Z::CloseWorkspace>("CloseWorkspace"),
                                           zo::Method<&Z::SaveWorkspace>("SaveWorkspace"),
                                           zo::Method<&Z::Reserved>("Reserved"),
                                           zo::Method<&Z::CreateWorkspace, VT_VARIANT, VT_VARIANT | zo::kOptional>(
                                               "CreateWorkspace", {"name", "folder"}),
                                       });
  return table;
}

std::string CZeltAuto::BaseFolder() {
  CMySECWorkspaceMgrEx* m = Manager();
  if (m && !m->ActiveProject().empty()) return WithBackslash(zhost::FolderOf(m->ActiveProject()));
  if (m && !m->WorkspacePath().empty()) return WithBackslash(zhost::FolderOf(m->WorkspacePath()));
  CZeltApp* app = GetZeltApp();
  return WithBackslash(app ? app->StartFolder() : std::string());
}

HRESULT CZeltAuto::OpenWorkspace(BSTR path) {
  CMySECWorkspaceMgrEx* m = Manager();
  if (!m) return S_FALSE;
  std::string full = zhost::ResolvePath(BaseFolder() + "x", zo::AnsiFromBstr(path));
  return m->OpenWorkspace(full.c_str()) ? S_OK : S_FALSE;
}

HRESULT CZeltAuto::CloseWorkspace() {
  CMySECWorkspaceMgrEx* m = Manager();
  return m && m->CloseWorkspace() ? S_OK : S_FALSE;
}

HRESULT CZeltAuto::SaveWorkspace() {
  CMySECWorkspaceMgrEx* m = Manager();
  if (!m) return S_FALSE;
  CWaitCursor wait;
  return m->SaveWorkspace(m->WorkspacePath().c_str()) ? S_OK : S_FALSE;
}

HRESULT CZeltAuto::Reserved() { return S_OK; }

HRESULT CZeltAuto::CreateWorkspace(VARIANT name, VARIANT folder) {
  VARIANT text;
  VariantInit(&text);
  if (FAILED(VariantChangeType(&text, &name, 0, VT_BSTR))) return E_FAIL;
  std::string workspace = zo::AnsiFromBstr(text.bstrVal);
  VariantClear(&text);
  bool bad = workspace.empty();
  for (unsigned char c : workspace)
    if (c >= 0x80 || std::strchr("/:,;*?\"<>|\\", static_cast<char>(c))) bad = true;
  if (bad) {
    ShowMessageWithText(13257, MB_ICONERROR, workspace);
    return E_FAIL;
  }
  std::string where;
  if (folder.vt == VT_BSTR) {
    where = zo::AnsiFromBstr(folder.bstrVal);
  } else if (folder.vt == (VT_BSTR | VT_BYREF)) {
    where = folder.pbstrVal ? zo::AnsiFromBstr(*folder.pbstrVal) : std::string();
  } else if (!(folder.vt == VT_EMPTY || (folder.vt == VT_ERROR && folder.scode == DISP_E_PARAMNOTFOUND))) {
    return E_FAIL;
  }
  if (!HasDriveLetter(where)) where = BaseFolder() + where;
  CMySECWorkspaceMgrEx* m = Manager();
  if (!m || !m->CloseWorkspace()) return S_FALSE;
  if (!where.empty() && where.back() == '\\') where.pop_back();
  std::string path = where + "\\" + workspace;
  if (!m->CreateWorkspaceFile(path) || !m->OpenWorkspace(path.c_str())) return S_FALSE;
  return SaveWorkspace();
}

void RegisterZeltAuto(const std::string& programFile) {
  const std::string appId = "{C1803239-82E3-11D4-9FBC-080090000177}";
  const std::string clsid = "{C180323B-82E3-11D4-9FBC-080090000177}";
  SetClassRootValue("AppID\\" + appId, nullptr, "Zelt");
  SetClassRootValue("AppID\\ZELT.EXE", "AppID", appId);
  SetClassRootValue("CLSID\\" + clsid, nullptr, "ZeltAuto Class");
  SetClassRootValue("CLSID\\" + clsid, "AppID", appId);
  SetClassRootValue("CLSID\\" + clsid + "\\Programmable", nullptr, "");
  SetClassRootValue("CLSID\\" + clsid + "\\LocalServer32", nullptr, programFile);
  SetClassRootValue("CLSID\\" + clsid + "\\TypeLib", nullptr, "{CE06F983-70ED-11D3-91A1-080090000177}");
  SetClassRootValue("CLSID\\" + clsid + "\\ProgID", nullptr, "Zelt.ZeltAuto.1");
  SetClassRootValue("CLSID\\" + clsid + "\\VersionIndependentProgID", nullptr, "Zelt.ZeltAuto");
  SetClassRootValue("Zelt.ZeltAuto.1", nullptr, "ZeltAuto Class");
  SetClassRootValue("Zelt.ZeltAuto.1\\CLSID", nullptr, clsid);
  SetClassRootValue("Zelt.ZeltAuto", nullptr, "ZeltAuto Class");
  SetClassRootValue("Zelt.ZeltAuto\\CLSID", nullptr, clsid);
  SetClassRootValue("Zelt.ZeltAuto\\CurVer", nullptr, "Zelt.ZeltAuto.1");
}

}  // namespace zelt
