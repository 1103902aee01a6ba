#include "zelt/zeltdoc.h"

#include "kitbag/pathutil.h"
#include "oleaut/bstr.h"
#include "oleaut/variant.h"
#include "shell/commdlg.h"
#include "shell/shellapi.h"
#include "ui/msgbox.h"
#include "ui/window.h"
#include "win/text.h"
#include "zelt/dispanswer.h"
#include "zelt/filedialogs.h"
#include "zelt/hostutil.h"
#include "zelt/mainframe.h"
#include "zelt/notify.h"
#include "zelt/servermgr.h"
#include "zelt/workspacemgr.h"
#include "zelt/zeltapp.h"

namespace zelt {

namespace {

std::string Lower(std::string text) {
  if (!text.empty()) CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

BOOL NotifyOwner(CServer* owner, LONG id, const std::string& path, const std::string& typeText) {
  if (!owner || !owner->command) return FALSE;
  zc::ComPtr<zaddin::ICommand> hold(owner->command);
  VARIANT first = answer::BstrVariant(path);
  VARIANT second = answer::BstrVariant(typeText);
  HRESULT hr = hold->OnNotify(id, first, second);
  VariantClear(&first);
  VariantClear(&second);
  return hr == S_OK;
}

}  // namespace

BOOL CZeltDoc::OpenFile(const std::string& pathIn, LONG typeId, BOOL fromOutside) {
  CZeltApp* app = GetZeltApp();
  CServerManager* manager = app ? app->GetManager() : nullptr;
  if (!manager) return FALSE;
  CMainFrame* frame = app->GetMainFrame();
  std::string path = pathIn;
  std::string ext;
  std::string typeText;
  if (path.empty()) {
    std::string filter = manager->BuildFilter(TRUE) + app->LoadString(13208) + app->LoadString(13206) + "|";
    CDlgFileOpen dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter.c_str(), frame);
    std::string last = static_cast<LPCSTR>(app->GetProfileString("Recent Open File Ext", "Extention", ""));
    size_t at = last.empty() ? std::string::npos : filter.find(last);
    if (at != std::string::npos) {
      DWORD bars =
          static_cast<DWORD>(std::count(filter.begin(), filter.begin() + static_cast<std::ptrdiff_t>(at), '|'));
      dlg.m_ofn.nFilterIndex = 1 + bars / 2;
      dlg.m_bOptionsEnabled = dlg.OptionsEnabled();
    }
    // With a workspace open the dialog starts in its folder.
    std::string folder;
    if (CMySECWorkspaceMgrEx* workspace = frame ? frame->WorkspaceManager() : nullptr;
        workspace && workspace->IsWorkspaceOpen()) {
      const std::string& ws = workspace->WorkspacePath();
      const size_t slash = ws.find_last_of('\\');
      if (slash != std::string::npos) folder = ws.substr(0, slash);
    }
    if (!folder.empty()) dlg.m_ofn.lpstrInitialDir = folder.c_str();
    if (dlg.DoModal() != IDOK) return FALSE;
    path = static_cast<LPCSTR>(dlg.GetPathName());
    ext = static_cast<LPCSTR>(dlg.GetFileExt());
    typeText = dlg.GetSelectedFilterText();
  } else {
    ext = kbg::ExtensionOf(path);
    if (manager->CountTypeOwners(ext, TRUE) > 1 && !manager->FindDefaultTypeOwner(ext, typeId, &typeText)) {
      CDlgFileOpenType dlg(path, TRUE, frame);
      if (dlg.DoModal() != IDOK) return FALSE;
      typeText = dlg.m_strType;
    }
  }
  app->WriteProfileString("Recent Open File Ext", "Extention", typeText.c_str());
  // Workspaces and projects belong to the workspace manager.
  if (EqualNoCase(ext, "zws") || EqualNoCase(ext, "zpr")) {
    CMySECWorkspaceMgrEx* workspace = frame ? frame->WorkspaceManager() : nullptr;
    if (!workspace) return FALSE;
    return EqualNoCase(ext, "zws") ? workspace->OpenWorkspace(path.c_str()) : workspace->SetActiveProject(path);
  }
  if (!OpenFileAsType(path, typeText, TRUE, fromOutside)) return FALSE;
  app->AddToRecentFileList(path.c_str());
  return TRUE;
}

BOOL CZeltDoc::OpenFileAsType(const std::string& path, std::string typeText, BOOL open, BOOL fromOutside) {
  CZeltApp* app = GetZeltApp();
  CServerManager* manager = app ? app->GetManager() : nullptr;
  if (!manager) return FALSE;
  const std::string ext = kbg::ExtensionOf(path);
  CServer* owner = nullptr;
  if (open || !ext.empty()) {
    int owners = manager->CountTypeOwners(ext, open);
    if (owners == 1) {
      owner = manager->FindTypeOwner(ext, open);
    } else if (owners > 1) {
      if (Lower(typeText).find(Lower(ext)) == std::string::npos) {
        CDlgFileOpenType dlg(path, open, app->GetMainFrame());
        if (dlg.DoModal() != IDOK) return FALSE;
        typeText = dlg.m_strType;
      }
      owner = manager->FindTypeOwnerByFilter(typeText, open);
    }
  } else {
    owner = manager->FindTypeOwnerByFilter(typeText, FALSE);
  }
  if (owner) return NotifyOwner(owner, open ? NOTIFY_OPEN_FILE_AS_TYPE : NOTIFY_SAVE_DATA_AS_TYPE, path, typeText);
  if (open) {
    // A program nobody takes is not started on behalf of a file name
    // that came from outside.
    if (fromOutside && zsh::IsProgramFile(path)) {
      ShowMessageWithText(13239, MB_ICONERROR, path);
      return FALSE;
    }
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

BOOL CZeltDoc::SaveDataAs() {
  CZeltApp* app = GetZeltApp();
  CServerManager* manager = app ? app->GetManager() : nullptr;
  if (!manager) return FALSE;
  std::string filter = manager->BuildFilter(FALSE);
  if (filter.empty()) return FALSE;
  CDlgFileOpen dlg(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR, filter.c_str(),
                   app->GetMainFrame());
  if (dlg.DoModal() != IDOK) return FALSE;
  return OpenFileAsType(static_cast<LPCSTR>(dlg.GetPathName()), dlg.GetSelectedFilterText(), FALSE);
}

BOOL CZeltDoc::SaveModified() {
  CZeltApp* app = GetZeltApp();
  CServerManager* manager = app ? app->GetManager() : nullptr;
  if (!manager) return TRUE;
  CMainFrame* frame = app->GetMainFrame();
  if (CMySECWorkspaceMgrEx* workspace = frame ? frame->WorkspaceManager() : nullptr)
    if (workspace->IsWorkspaceOpen() && !workspace->CloseWorkspace()) return FALSE;
  VARIANT empty;
  VariantInit(&empty);
  if (!manager->NotifyAll(NOTIFY_APP_QUERY_EXIT, empty, empty)) return FALSE;
  manager->NotifyAll(NOTIFY_APP_EXIT, empty, empty);
  return TRUE;
}

}  // namespace zelt
