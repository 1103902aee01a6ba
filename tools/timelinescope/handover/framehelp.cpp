#include "timeline/framehelp.h"

#include "mfc/app.h"
#include "mfc/resids.h"
#include "shell/winhelp.h"

namespace timeline {

namespace {

// Context help: the next click names the window whose help is shown (its
// answer to the context-help query, else the frame's); Escape or another
// button leaves without help.
void ContextHelp(CWnd& frame) {
  frame.SetCapture();
  DWORD context = 0;
  bool chosen = false;
  MSG msg;
  while (::GetCapture() == frame.m_hWnd && ::GetMessageA(&msg, HWND(), 0, 0)) {
    if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN ||
        msg.message == WM_MBUTTONDOWN)
      break;
    if (msg.message == WM_LBUTTONDOWN) {
      POINT at = {static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
      ::ClientToScreen(msg.hwnd, &at);
      for (HWND w = ::WindowFromPoint(at); w && !context; w = ::GetParent(w)) {
        POINT local = at;
        ::ScreenToClient(w, &local);
        context = static_cast<DWORD>(::SendMessageA(w, WM_HELPHITTEST, 0, MAKELPARAM(local.x, local.y)));
      }
      chosen = true;
      break;
    }
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) continue;
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  if (::GetCapture() == frame.m_hWnd) ::ReleaseCapture();
  if (chosen)
    ::WinHelpA(frame.m_hWnd, AfxGetApp()->m_pszHelpFilePath, HELP_CONTEXT, context ? context : kFrameHelpContext);
}

}  // namespace

BOOL FrameHelpCommand(CWnd& frame, UINT id) {
  LPCSTR file = AfxGetApp() ? AfxGetApp()->m_pszHelpFilePath : nullptr;
  switch (id) {
    case ID_HELP_FINDER:
      ::WinHelpA(frame.m_hWnd, file, HELP_FINDER, 0);
      return TRUE;
    case ID_HELP:
      ::WinHelpA(frame.m_hWnd, file, HELP_CONTEXT, kFrameHelpContext);
      return TRUE;
    case ID_DEFAULT_HELP:
      ::WinHelpA(frame.m_hWnd, file, HELP_INDEX, 0);
      return TRUE;
    case ID_CONTEXT_HELP:
      ContextHelp(frame);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace timeline
