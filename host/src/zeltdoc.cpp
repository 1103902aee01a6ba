#include "zelt/zeltdoc.h"

#include "oleaut/bstr.h"
#include "oleaut/variant.h"
#include "shell/shellapi.h"
#include "ui/msgbox.h"
#include "ui/window.h"
#include "win/text.h"
#include "zelt/hostutil.h"
#include "zelt/notify.h"
#include "zelt/servermgr.h"
#include "zelt/zeltapp.h"

namespace zelt {

namespace {

// The extension without its dot ("" when the file name has none).
std::string ExtensionOf(const std::string& path) {
  size_t name = path.find_last_of("\\/:");
  name = name == std::string::npos ? 0 : name + 1;
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < name) return {};
  return path.substr(dot + 1);
}

std::string Lower(std::string text) {
  if (!text.empty()) CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

VARIANT BstrValue(const std::string& text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = zo::BstrFromAnsi(text);
  return v;
}

BOOL NotifyOwner(CServer* owner, LONG id, const std::string& path, const std::string& typeText) {
  if (!owner || !owner->command) return FALSE;
  zc::ComPtr<zaddin::ICommand> hold(owner->command);
  VARIANT first = BstrValue(path);
  VARIANT second = BstrValue(typeText);
  HRESULT hr = hold->OnNotify(id, first, second);
  VariantClear(&first);
  VariantClear(&second);
  return hr == S_OK;
}

}  // namespace

BOOL CZeltDoc::OpenFile(const std::string& path, LONG typeId) {
  CZeltApp* app = GetZeltApp();
  CServerManager* manager = app ? app->GetManager() : nullptr;
  // Choosing a file needs the host's open dialog.
  if (path.empty() || !manager) return FALSE;
  const std::string ext = ExtensionOf(path);
  std::string typeText;
  if (manager->CountTypeOwners(ext, TRUE) > 1 && !manager->FindDefaultTypeOwner(ext, typeId, &typeText))
    return FALSE;  // only the open-type dialog could choose
  app->WriteProfileString("Recent Open File Ext", "Extention", typeText.c_str());
  // Workspaces and projects belong to the workspace manager.
  if (EqualNoCase(ext, "zws") || EqualNoCase(ext, "zpr")) return FALSE;
  if (!OpenFileAsType(path, typeText, TRUE)) return FALSE;
  app->AddToRecentFileList(path.c_str());
  return TRUE;
}

BOOL CZeltDoc::OpenFileAsType(const std::string& path, std::string typeText, BOOL open) {
  CZeltApp* app = GetZeltApp();
  CServerManager* manager = app ? app->GetManager() : nullptr;
  if (!manager) return FALSE;
  const std::string ext = ExtensionOf(path);
  CServer* owner = nullptr;
  if (open || !ext.empty()) {
    int owners = manager->CountTypeOwners(ext, open);
    if (owners == 1) {
      owner = manager->FindTypeOwner(ext, open);
    } else if (owners > 1) {
      // Only the open-type dialog could choose among them.
      if (Lower(typeText).find(Lower(ext)) == std::string::npos) return FALSE;
      owner = manager->FindTypeOwnerByFilter(typeText, open);
    }
  } else {
    owner = manager->FindTypeOwnerByFilter(typeText, FALSE);
  }
  if (owner) return NotifyOwner(owner, open ? NOTIFY_OPEN_FILE_AS_TYPE : NOTIFY_SAVE_DATA_AS_TYPE, path, typeText);
  if (open) {
    char program[MAX_PATH] = {};
    HINSTANCE found = FindExecutableA(path.c_str(), nullptr, program);
    if (static_cast<DWORD>(found) > 32 && !EqualNoCase(program, app->ProgramFile())) {
      HINSTANCE run = ShellExecuteA(app->MainWindow(), "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
      if (static_cast<DWORD>(run) > 32) return TRUE;
    }
    ShowMessageWithText(13239, MB_ICONERROR, path);
    return FALSE;
  }
  std::string::size_type star = typeText.rfind('*');
  std::string target = path + (star == std::string::npos ? std::string() : typeText.substr(star + 1));
  owner = manager->FindTypeOwnerByFilter(typeText, FALSE);
  return owner ? NotifyOwner(owner, NOTIFY_SAVE_DATA_AS_TYPE, target, typeText) : FALSE;
}

BOOL CZeltDoc::SaveModified() {
  CZeltApp* app = GetZeltApp();
  CServerManager* manager = app ? app->GetManager() : nullptr;
  if (!manager) return TRUE;
  VARIANT empty;
  VariantInit(&empty);
  if (!manager->NotifyAll(NOTIFY_APP_QUERY_EXIT, empty, empty)) return FALSE;
  manager->NotifyAll(NOTIFY_APP_EXIT, empty, empty);
  return TRUE;
}

}  // namespace zelt
