#include "timeline/commandline.h"

#include <cstring>

#include "timeline/ddeexec.h"
#include "ui/input.h"
#include "win/filesys.h"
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
