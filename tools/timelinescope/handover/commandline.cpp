#include "timeline/commandline.h"

#include <cstring>
#include <string>

#include "mfc/wnd.h"
#include "timeline/ddeexec.h"
#include "ui/input.h"
#include "win/filesys.h"
#include "win/module.h"
#include "zelt/lazydocmgr.h"

namespace timeline {

void CMyCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) {
  if (bFlag && std::strcmp(pszParam, "noshare") == 0) {
    m_bNoShare = TRUE;
  } else if (bFlag && std::strcmp(pszParam, "reg") == 0) {
    m_bReg = TRUE;
  } else {
    CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
    return;
  }
  if (bLast) ParseLast(bLast);
}

CString ProgramHelpFile(LPCSTR program) {
  const std::string path = program ? program : "";
  const std::size_t slash = path.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  const std::size_t up = folder.find_last_of("\\/");
  const std::string above = up == std::string::npos ? std::string() : folder.substr(0, up);
  return CString((above + "\\Help\\" + name + ".hlp>gui").c_str());
}

BOOL ShowStartedWindow(CWinApp& app, CString& helpPath) {
  if (!app.m_pMainWnd) return FALSE;
  app.m_pMainWnd->ShowWindow(SW_SHOW);
  app.m_pMainWnd->UpdateWindow();
  app.m_pMainWnd->DragAcceptFiles();
  char program[MAX_PATH] = {};
  ::GetModuleFileNameA(HMODULE(), program, sizeof program);
  helpPath = ProgramHelpFile(program);
  app.m_pszHelpFilePath = helpPath;
  return TRUE;
}

CDocManager* MakeDocManager(const CMyCommandLineInfo& info) {
  auto* manager = new zelt::CLazyDocManager;
  manager->m_bOpen = info.m_bReg;
  manager->m_bDefaultIcon = info.m_bReg;
  return manager;
}

BOOL ShareFlag(const CMyCommandLineInfo& info) {
  return (::GetKeyState(VK_SHIFT) < 0) ? info.m_bNoShare : !info.m_bNoShare;
}

BOOL HandOver(CWinApp& app, BOOL share, LPCSTR path) {
  if (share) {
    CDdeExecClient client;
    if (client.Initiate(app.m_atomApp, app.m_atomSystemTopic) && client.Execute(HandOverCommand(path))) {
      client.Terminate();
      return TRUE;
    }
    return FALSE;
  }
  if (app.m_atomApp) ::GlobalDeleteAtom(app.m_atomApp);
  if (app.m_atomSystemTopic) ::GlobalDeleteAtom(app.m_atomSystemTopic);
  app.m_atomApp = app.m_atomSystemTopic = 0;
  return FALSE;
}

CString HandOverCommand(LPCSTR path) {
  CString full = path ? path : "";
  if (!full.IsEmpty()) {
    char buffer[1024] = {};
    // A full path longer than the buffer is sent as it was given.
    const DWORD length = ::GetFullPathNameA(path, sizeof buffer, buffer, nullptr);
    if (length > 0 && length < sizeof buffer) full = buffer;
  }
  CString command;
  command.Format("[open(\"%s\")]", static_cast<LPCSTR>(full));
  return command;
}

}  // namespace timeline
