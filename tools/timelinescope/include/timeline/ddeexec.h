// The client end of a file hand-over: finds a running instance that
// answers the application and topic atoms (WM_DDE_INITIATE broadcast to
// this user's windows), sends it one command (WM_DDE_EXECUTE) and waits
// for its acknowledgement.
#pragma once

#include "mfc/wnd.h"
#include "win/atom.h"

namespace timeline {

class CDdeExecClient {
 public:
  CDdeExecClient();
  ~CDdeExecClient();
  CDdeExecClient(const CDdeExecClient&) = delete;
  CDdeExecClient& operator=(const CDdeExecClient&) = delete;

  // TRUE when an instance answered.
  BOOL Initiate(ATOM application, ATOM topic);
  // TRUE when the instance acknowledged the command positively; FALSE
  // without one or after timeoutMs without an answer.
  BOOL Execute(LPCSTR command, DWORD timeoutMs = 5000);
  // Ends the conversation and waits up to timeoutMs for the server's end.
  void Terminate(DWORD timeoutMs = 5000);
  HWND GetServer() const { return m_hServer; }

  // The window's procedure (the answers arrive here).
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  HWND m_hWnd{};
  HWND m_hServer{};
  BOOL m_bAcked = FALSE;
  BOOL m_bAnswered = FALSE;
};

}  // namespace timeline
