#include "mfc/tooltips.h"

#include <map>

#include "ui/window.h"

namespace {

struct ToolTipState {
  std::map<std::uint32_t, CToolHitTester*> testers;  // by window token
  bool shown = false;
  HWND tip;  // the thread's tool-tip control, the sender of TTN_NEEDTEXT
};

ToolTipState& TipState() {
  static thread_local ToolTipState state;
  return state;
}

}  // namespace

BOOL AfxEnableToolTips(CWnd* wnd, CToolHitTester* tester, BOOL bEnable) {
  if (!wnd || !wnd->m_hWnd) return FALSE;
  const std::uint32_t key = static_cast<std::uint32_t>(wnd->m_hWnd);
  if (bEnable && tester)
    TipState().testers[key] = tester;
  else
    TipState().testers.erase(key);
  return TRUE;
}

BOOL AfxToolTipsEnabled(CWnd* wnd) {
  return wnd && wnd->m_hWnd && TipState().testers.count(static_cast<std::uint32_t>(wnd->m_hWnd)) != 0;
}

void AfxCancelToolTips(BOOL) { TipState().shown = false; }

BOOL AfxToolTipShown() { return TipState().shown; }

BOOL AfxToolTipAt(CWnd* wnd, CPoint point, AfxToolTip& tip) {
  if (!wnd || !wnd->m_hWnd) return FALSE;
  auto it = TipState().testers.find(static_cast<std::uint32_t>(wnd->m_hWnd));
  if (it == TipState().testers.end() || !::IsWindow(wnd->m_hWnd)) return FALSE;
  TOOLINFO ti{};
  ti.cbSize = sizeof ti;
  if (it->second->OnToolHitTest(point, &ti) < 0) {
    TipState().shown = false;
    return FALSE;
  }
  tip.hwnd = ti.hwnd;
  tip.id = ti.uId;
  tip.flags = ti.uFlags;
  if (ti.lpszText == LPSTR_TEXTCALLBACKA) {
    NMTTDISPINFOA info{};
    ToolTipState& state = TipState();
    if (!state.tip || !::IsWindow(state.tip))
      state.tip =
          ::CreateWindowExA(0, TOOLTIPS_CLASSA, "", WS_POPUP, 0, 0, 0, 0, HWND(), HMENU(), HINSTANCE(), nullptr);
    info.hdr.hwndFrom = state.tip;
    info.hdr.idFrom = ti.uId;
    info.hdr.code = TTN_NEEDTEXTA;
    info.uFlags = ti.uFlags;
    const HWND target = ti.hwnd ? ti.hwnd : wnd->m_hWnd;
    const int id = static_cast<int>(ti.uId);
    ::SendMessageA(target, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&info));
    tip.text = info.lpszText && info.lpszText != info.szText ? CString(info.lpszText) : CString(info.szText);
  } else if (ti.lpszText) {
    tip.text = ti.lpszText;
  }
  TipState().shown = true;
  return TRUE;
}
