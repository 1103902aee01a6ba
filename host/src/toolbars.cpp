#include "zelt/toolbars.h"

#include "mfc/app.h"
#include "ui/controls.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/window.h"
#include "zelt/hostutil.h"
#include "zelt/mainframe.h"
#include "zelt/servermgr.h"

namespace zelt {

IMPLEMENT_DYNCREATE(CMySECCustomToolBar, SECCustomToolBar)

CMySECCustomToolBar::CMySECCustomToolBar() = default;

CMySECCustomToolBar::~CMySECCustomToolBar() = default;

BOOL CMySECCustomToolBar::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
      if (frame->m_hAccelTable && ::TranslateAcceleratorA(frame->GetSafeHwnd(), frame->m_hAccelTable, pMsg))
        return TRUE;
  }
  return SECCustomToolBar::PreTranslateMessage(pMsg);
}

BOOL CMySECCustomToolBar::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  static const struct {
    UINT id;
    UINT message;
  } kEdit[] = {{57632, WM_CLEAR}, {57634, WM_COPY}, {57635, WM_CUT}, {57637, WM_PASTE}};
  if (nCode == CN_COMMAND && !pHandlerInfo) {
    for (const auto& e : kEdit) {
      if (e.id != nID) continue;
      HWND focus = ::GetFocus();
      char name[16] = {};
      if (focus) ::GetClassNameA(focus, name, sizeof name);
      if (!focus || !EqualNoCase(name, "edit")) break;
      if (e.message == WM_CLEAR) {
        DWORD start = 0, end = 0;
        ::SendMessageA(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        if (start == end) {
          ::SendMessageA(focus, EM_SETSEL, start, start + 1);
          ::SendMessageA(focus, EM_SCROLLCARET, 0, 0);
        }
      }
      ::SendMessageA(focus, e.message, 0, 0);
      return TRUE;
    }
  }
  return SECCustomToolBar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CMySECCustomToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
      if (frame->GetActiveDockWnd() == this) frame->SetActiveDockWnd(nullptr);
  }
  LRESULT result = SECCustomToolBar::WindowProc(message, wParam, lParam);
  if (message == WM_COMMAND && result == 0) {
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (!owner) owner = ::GetParent(m_hWnd);
    if (owner) return ::SendMessageA(owner, message, wParam, lParam);
  }
  return result;
}

BOOL CMySECCommandList::ExcludeCommand(UINT nID) const {
  if ((nID >= 43031 && nID <= 43039) || (nID >= 54017 && nID <= 54026)) return TRUE;
  return SECCommandList::ExcludeCommand(nID);
}

void CMySECCommandList::Build(HMENU menu, const CServerManager& manager,
                              const std::function<std::string(UINT)>& description) {
  SetOptions(3, 2);
  if (menu) LoadFromMenu(menu);
  for (int i = 0; i < manager.GetCount(); ++i) {
    const CServer* server = manager.GetAt(i);
    for (const CServer::Cmd& cmd : server->commands) {
      std::string name = server->name + ":" + std::string(CleanMenuText(cmd.name.c_str()));
      std::string text = description ? description(static_cast<UINT>(cmd.id)) : std::string();
      text = text.substr(0, text.find('\n'));
      AddCommand(static_cast<UINT>(cmd.id), name.c_str(), text.c_str());
    }
  }
  Complete();
}

IMPLEMENT_DYNAMIC(CMySECToolBarManager, SECToolBarManager)

CMySECToolBarManager::CMySECToolBarManager(CFrameWnd* pFrameWnd) : SECToolBarManager(pFrameWnd) {
  m_pToolBarClass = RUNTIME_CLASS(CMySECCustomToolBar);
}

SECCustomToolBar* CMySECToolBarManager::CreateUserToolBar(LPCSTR lpszTitle, BOOL bVisible) {
  SECCustomToolBar* bar = SECToolBarManager::CreateUserToolBar(lpszTitle, bVisible);
  if (bar) bar->ShowWindow(bVisible ? SW_SHOW : SW_HIDE);
  return bar;
}

}  // namespace zelt
