#include "mfc/wnd.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "gdi/gdi.h"
#include "mfc/app.h"
#include "mfc/ctlbar.h"
#include "mfc/ctrl.h"
#include "mfc/exception.h"
#include "mfc/frame.h"
#include "mfc/gdi.h"
#include "mfc/globals.h"
#include "mfc/handlemap.h"
#include "mfc_internal.h"
#include "ui/msgbox.h"
#include "win/kernel.h"
#include "win/text.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

namespace {

struct WndThreadState {
  MSG lastSent{};
  CWnd* pWndInit = nullptr;
  HHOOK hook;
};
thread_local WndThreadState t_state;

template <class W>
CWnd* MakeTemp() {
  return new W;
}

// A temporary object is of the control class its window class names, so
// that an item GetDlgItem hands out is the class its callers take it for.
CWnd* NewTempWnd(HWND h) {
  struct Kind {
    const char* windowClass;
    CWnd* (*make)();
  };
  static const Kind kKinds[] = {
      {"Button", &MakeTemp<CButton>},
      {"Edit", &MakeTemp<CEdit>},
      {"Static", &MakeTemp<CStatic>},
      {"ListBox", &MakeTemp<CListBox>},
      {"ComboLBox", &MakeTemp<CListBox>},
      {"ComboBox", &MakeTemp<CComboBox>},
      {"ScrollBar", &MakeTemp<CScrollBar>},
      {WC_LISTVIEWA, &MakeTemp<CListCtrl>},
      {WC_TREEVIEWA, &MakeTemp<CTreeCtrl>},
      {UPDOWN_CLASSA, &MakeTemp<CSpinButtonCtrl>},
      {PROGRESS_CLASSA, &MakeTemp<CProgressCtrl>},
      {WC_TABCONTROLA, &MakeTemp<CTabCtrl>},
      {HOTKEY_CLASSA, &MakeTemp<CHotKeyCtrl>},
      {TOOLTIPS_CLASSA, &MakeTemp<CToolTipCtrl>},
  };
  char name[64] = "";
  if (::GetClassNameA(h, name, static_cast<int>(sizeof name)) > 0)
    for (const Kind& k : kKinds)
      if (::lstrcmpiA(name, k.windowClass) == 0) {
        CWnd* w = k.make();
        w->m_hWnd = h;
        return w;
      }
  return new CWnd(h);
}

// Never destroyed: objects with static lifetime may still use it at exit.
zmfc::HandleMap& WndMap() {
  static zmfc::HandleMap& map = *new zmfc::HandleMap([](std::uint32_t h) -> void* { return NewTempWnd(HWND(h)); },
                                                     [](void* p) {
                                                       CWnd* w = static_cast<CWnd*>(p);
                                                       w->m_hWnd = HWND();
                                                       delete w;
                                                     });
  return map;
}

HWND HwndOf(LPARAM l) { return HWND(static_cast<std::uint32_t>(l)); }
HWND HwndOf(WPARAM w) { return HWND(static_cast<std::uint32_t>(w)); }

LRESULT CbtFilterHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && t_state.pWndInit) {
    CWnd* pWndInit = t_state.pWndInit;
    t_state.pWndInit = nullptr;
    HWND hWnd = HwndOf(wParam);
    pWndInit->Attach(hWnd);
    pWndInit->PreSubclassWindow();
    WNDPROC afx = &AfxWndProc;
    auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(afx)));
    if (old != afx) *pWndInit->GetSuperWndProcAddr() = old;
  }
  return CallNextHookEx(t_state.hook, code, wParam, lParam);
}

std::mutex& ClassMutex() {
  static std::mutex m;
  return m;
}

bool RegisterIfMissing(LPCSTR name, UINT style, HICON icon) {
  WNDCLASSA wc{};
  if (GetClassInfoA(AfxGetInstanceHandle(), name, &wc)) return true;
  wc.style = style;
  wc.lpfnWndProc = &AfxWndProc;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hIcon = icon;
  wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
  wc.lpszClassName = name;
  return RegisterClassA(&wc) != 0;
}

// Button styles that the framework never disables for want of a handler.
bool IsAutoButton(DWORD style) {
  UINT kind = style & 0x0F;
  return kind == 3 || kind == 6 || kind == 7 || kind == 9;  // auto check box, auto 3-state, group box, auto radio
}

}  // namespace

namespace zmfc {

void HookWindowCreate(CWnd* pWnd) {
  if (!t_state.hook) t_state.hook = SetWindowsHookExA(WH_CBT, &CbtFilterHook, HINSTANCE(), GetCurrentThreadId());
  t_state.pWndInit = pWnd;
}

bool UnhookWindowCreate() {
  if (t_state.hook) {
    UnhookWindowsHookEx(t_state.hook);
    t_state.hook = HHOOK();
  }
  if (t_state.pWndInit) {
    t_state.pWndInit = nullptr;
    return false;  // the window was never made
  }
  return true;
}

}  // namespace zmfc

void AfxEnsureWndClasses() {
  std::lock_guard<std::mutex> lock(ClassMutex());
  RegisterIfMissing(AFX_WND_CLASS, CS_DBLCLKS, HICON());
  RegisterIfMissing(AFX_WNDFRAMEORVIEW_CLASS, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                    LoadIconA(HINSTANCE(), IDI_APPLICATION));
  RegisterIfMissing(AFX_WNDMDIFRAME_CLASS, CS_DBLCLKS, LoadIconA(HINSTANCE(), IDI_APPLICATION));
  RegisterIfMissing(AFX_WNDCONTROLBAR_CLASS, CS_DBLCLKS, HICON());
}

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  static std::set<std::string> names;  // stable storage for the answered names
  char buf[96];
  std::snprintf(buf, sizeof buf, "Zmfc:%x:%x:%x:%x:%x", AfxGetInstanceHandle().v, nClassStyle, hCursor.v,
                hbrBackground.v, hIcon.v);
  std::lock_guard<std::mutex> lock(ClassMutex());
  const std::string& name = *names.insert(buf).first;
  WNDCLASSA wc{};
  if (!GetClassInfoA(AfxGetInstanceHandle(), name.c_str(), &wc)) {
    wc.style = nClassStyle;
    wc.lpfnWndProc = &AfxWndProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hIcon = hIcon;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = name.c_str();
    if (!RegisterClassA(&wc)) AfxThrowResourceException();
  }
  return name.c_str();
}

BOOL AfxRegisterClass(WNDCLASSA* lpWndClass) {
  WNDCLASSA existing{};
  if (GetClassInfoA(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing)) return TRUE;
  return RegisterClassA(lpWndClass) != 0;
}

WNDPROC AfxGetAfxWndProc() { return &AfxWndProc; }

LRESULT AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  if (!pWnd || pWnd->m_hWnd != hWnd) return DefWindowProcA(hWnd, nMsg, wParam, lParam);
  return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  MSG saved = t_state.lastSent;
  t_state.lastSent.hwnd = hWnd;
  t_state.lastSent.message = nMsg;
  t_state.lastSent.wParam = wParam;
  t_state.lastSent.lParam = lParam;
  LRESULT result = 0;
  try {
    result = pWnd->WindowProc(nMsg, wParam, lParam);
  } catch (CException* e) {
    // A handler failed: the message is answered as failed (creation is
    // refused) and the exception goes no further than the window.
    char text[256];
    if (e->GetErrorMessage(text, sizeof text)) TRACE("window procedure: %s\n", text);
    e->Delete();
    result = nMsg == WM_CREATE ? -1 : 0;
  }
  t_state.lastSent = saved;
  return result;
}

// ------------------------------------------------------------------ CWnd

CWnd::CWnd() : m_hWnd() {}
CWnd::CWnd(HWND hWnd) : m_hWnd(hWnd) {}

CWnd::~CWnd() {
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    // The derived parts are gone: only the base handling runs now.
    DestroyWindow();
  }
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) WndMap().RemoveHandle(m_hWnd.v);
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }
const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  using ThisClass = CWnd;
  static const AFX_MSGMAP_ENTRY entries[] = {ON_WM_NCDESTROY(){0, 0, 0, 0, nullptr, nullptr, false}};
  static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
  return &map;
}

CWnd* CWnd::FromHandle(HWND hWnd) { return static_cast<CWnd*>(WndMap().FromHandle(hWnd.v)); }
CWnd* CWnd::FromHandlePermanent(HWND hWnd) { return static_cast<CWnd*>(WndMap().LookupPermanent(hWnd.v)); }
void CWnd::DeleteTempMap() { WndMap().DeleteTemp(); }

bool zmfc::IsLiveWindowObject(const CWnd* pWnd) { return WndMap().HoldsPermanent(pWnd); }

BOOL CWnd::Attach(HWND hWndNew) {
  if (!hWndNew || m_hWnd) return FALSE;
  if (FromHandlePermanent(hWndNew)) return FALSE;  // already someone's
  m_hWnd = hWndNew;
  WndMap().SetPermanent(hWndNew.v, this);
  return TRUE;
}

HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h && FromHandlePermanent(h) == this) WndMap().RemoveHandle(h.v);
  m_hWnd = HWND();
  return h;
}

void CWnd::PreSubclassWindow() {}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!::IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
  PreSubclassWindow();
  WNDPROC afx = &AfxWndProc;
  auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(afx)));
  if (old != afx) *GetSuperWndProcAddr() = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (!pParent) return FALSE;
  HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
  return hWndControl ? SubclassWindow(hWndControl) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  WNDPROC* super = GetSuperWndProcAddr();
  if (*super) {
    SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*super));
    *super = nullptr;
  }
  return Detach();
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->GetSafeHwnd() : HWND(),
                  HMENU(static_cast<std::uint32_t>(nID)), pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->GetSafeHwnd() : HWND(),
                  HMENU(static_cast<std::uint32_t>(nID)), lpParam);
}

CREATESTRUCT zmfc::MakeCreateStruct(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x,
                                    int y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, LPVOID lpParam) {
  CREATESTRUCT cs{};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = static_cast<LONG>(dwStyle);
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = hMenu;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = lpParam;
  return cs;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  CREATESTRUCT cs = zmfc::MakeCreateStruct(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight,
                                           hWndParent, nIDorHMenu, lpParam);
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  zmfc::HookWindowCreate(this);
  HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  if (!zmfc::UnhookWindowCreate()) PostNcDestroy();  // the window never existed
  return hWnd ? TRUE : FALSE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) {
    AfxEnsureWndClasses();
    cs.lpszClass = AFX_WND_CLASS;
  }
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  HWND h = m_hWnd;
  bool permanent = FromHandlePermanent(h) == this;
  BOOL result = ::DestroyWindow(h);
  // A permanent object may be gone now (PostNcDestroy); a temporary one
  // just lets go of the handle.
  if (!permanent) m_hWnd = HWND();
  return result;
}

void CWnd::PostNcDestroy() {}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT lResult = 0;
  if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
  return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT lResult = 0;
  if (message == WM_COMMAND) {
    if (OnCommand(wParam, lParam)) {
      if (pResult) *pResult = 1;
      return TRUE;
    }
    return FALSE;
  }
  if (message == WM_NOTIFY) {
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    if (pNMHDR && pNMHDR->hwndFrom && OnNotify(wParam, lParam, &lResult)) {
      if (pResult) *pResult = lResult;
      return TRUE;
    }
    return FALSE;
  }
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0, 0);
  if (!entry && (message == WM_DRAWITEM || message == WM_MEASUREITEM) && lParam) {
    // Without a handler of its own the parent hands an owner-drawn control's item to the control.
    HWND control = message == WM_DRAWITEM
                       ? reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem
                       : ::GetDlgItem(m_hWnd, static_cast<int>(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlID));
    CWnd* pChild = control ? FromHandlePermanent(control) : nullptr;
    if (pChild && pChild != this && pChild->OnChildNotify(message, wParam, lParam, pResult)) {
      if (pResult) *pResult = TRUE;
      return TRUE;
    }
  }
  if (!entry) return FALSE;
  zmfc::MsgCall call;
  call.message = message;
  call.wParam = wParam;
  call.lParam = lParam;
  entry->pfn(this, call);  // `this` may be gone after WM_NCDESTROY
  if (pResult) *pResult = call.result;
  return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  const MSG& m = t_state.lastSent;
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

const MSG* CWnd::GetCurrentMessage() { return &t_state.lastSent; }

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nID = LOWORD(wParam);
  HWND hWndCtrl = HwndOf(lParam);
  int nCode = HIWORD(wParam);
  if (!hWndCtrl) {
    if (nID == 0) return FALSE;
    // A command from a menu or an accelerator that has become disabled
    // is not carried out.
    zmfc::TestCmdUI state;
    state.m_nID = nID;
    OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
    if (!state.m_bEnabled) return TRUE;
    nCode = CN_COMMAND;
  } else {
    CWnd* pChild = FromHandlePermanent(hWndCtrl);
    if (pChild && pChild != this && pChild->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
    if (nID == 0) return FALSE;
  }
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
  HWND hWndCtrl = pNMHDR->hwndFrom;
  UINT nID = static_cast<UINT>(::GetDlgCtrlID(hWndCtrl));
  if (nID == 0) nID = static_cast<UINT>(pNMHDR->idFrom);
  int nCode = static_cast<int>(pNMHDR->code);
  CWnd* pChild = FromHandlePermanent(hWndCtrl);
  if (pChild && pChild != this && pChild->OnChildNotify(WM_NOTIFY, 0, lParam, pResult)) return TRUE;
  AFX_NOTIFY notify{pResult, pNMHDR};
  return OnCmdMsg(nID, static_cast<int>(MAKELONG(nCode, WM_NOTIFY)), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessageA(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessageA(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendNotifyMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
  for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (bOnlyPerm) {
      CWnd* pWnd = FromHandlePermanent(child);
      if (pWnd) AfxCallWndProc(pWnd, child, message, wParam, lParam);
    } else {
      ::SendMessageA(child, message, wParam, lParam);
    }
    if (bDeep && ::GetTopWindow(child)) {
      CWnd tmp(child);
      tmp.SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
      tmp.m_hWnd = HWND();
    }
  }
}

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }

static BOOL ModifyStyleImpl(HWND hWnd, int index, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD style = static_cast<DWORD>(::GetWindowLongA(hWnd, index));
  DWORD newStyle = (style & ~dwRemove) | dwAdd;
  if (style == newStyle) return FALSE;
  ::SetWindowLongA(hWnd, index, static_cast<LONG>(newStyle));
  if (nFlags)
    ::SetWindowPos(hWnd, HWND(), 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyStyleImpl(hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyStyleImpl(hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
}

void CWnd::SetWindowText(LPCSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }
int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const {
  return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount);
}
void CWnd::GetWindowText(CString& rString) const {
  int n = ::GetWindowTextLengthA(m_hWnd);
  ::GetWindowTextA(m_hWnd, rString.GetBuffer(n), n + 1);
  rString.ReleaseBuffer();
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }

void CWnd::SetDlgItemText(int nID, LPCSTR lpszString) {
  HWND h = ::GetDlgItem(m_hWnd, nID);
  if (h) ::SetWindowTextA(h, lpszString);
}
int CWnd::GetDlgItemText(int nID, CString& rString) const {
  rString.Empty();
  HWND h = ::GetDlgItem(m_hWnd, nID);
  if (!h) return 0;
  CWnd tmp(h);
  tmp.GetWindowText(rString);
  tmp.m_hWnd = HWND();
  return rString.GetLength();
}
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
  CString s;
  if (bSigned)
    s.Format("%d", static_cast<int>(nValue));
  else
    s.Format("%u", nValue);
  SetDlgItemText(nID, s);
}
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
  CString s;
  GetDlgItemText(nID, s);
  s.Trim();
  const char* p = s.GetString();
  bool neg = false;
  if (bSigned && (*p == '-' || *p == '+')) neg = *p++ == '-';
  bool any = false;
  unsigned long long v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + static_cast<unsigned>(*p++ - '0');
    any = true;
    if (v > 0xFFFFFFFFull) break;
  }
  bool ok = any && *p == '\0' && (bSigned ? v <= (neg ? 0x80000000ull : 0x7FFFFFFFull) : v <= 0xFFFFFFFFull);
  if (lpTrans) *lpTrans = ok ? TRUE : FALSE;
  if (!ok) return 0;
  return neg ? static_cast<UINT>(-static_cast<long long>(v)) : static_cast<UINT>(v);
}

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
  MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : HWND(), x, y, cx, cy, nFlags);
}
void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
void CWnd::ClientToScreen(LPRECT lpRect) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}
void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
void CWnd::ScreenToClient(LPRECT lpRect) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const {
  ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : HWND(), lpPoint, nCount);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const {
  ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : HWND(), reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  CRect area;
  HWND center = pAlternateOwner           ? pAlternateOwner->m_hWnd
                : (GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd)
                                          : ::GetWindow(m_hWnd, GW_OWNER);
  if (GetStyle() & WS_CHILD) {
    ::GetClientRect(center, &area);
  } else if (center) {
    ::GetWindowRect(center, &area);
  } else {
    area.SetRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  }
  CRect me;
  GetWindowRect(&me);
  int x = area.left + (area.Width() - me.Width()) / 2;
  int y = area.top + (area.Height() - me.Height()) / 2;
  SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const { return ::GetWindowPlacement(m_hWnd, lpwndpl); }
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl) { return ::SetWindowPlacement(m_hWnd, lpwndpl); }
BOOL CWnd::BringWindowToTop() { return ::BringWindowToTop(m_hWnd); }

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int nID) { return static_cast<int>(::SetWindowLongA(m_hWnd, GWL_ID, nID)); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
  return FromHandle(::SetParent(m_hWnd, pWndNewParent ? pWndNewParent->m_hWnd : HWND()));
}
CWnd* CWnd::GetOwner() const { return m_hWndOwner ? FromHandle(m_hWndOwner) : GetParent(); }
void CWnd::SetOwner(CWnd* pOwnerWnd) { m_hWndOwner = pOwnerWnd ? pOwnerWnd->m_hWnd : HWND(); }

static HWND ParentOwner(HWND h) {
  if (static_cast<DWORD>(::GetWindowLongA(h, GWL_STYLE)) & WS_CHILD) return ::GetParent(h);
  return ::GetWindow(h, GW_OWNER);
}

CWnd* CWnd::GetTopLevelParent() const {
  if (!m_hWnd) return nullptr;
  HWND h = m_hWnd;
  for (HWND p; (p = ParentOwner(h));) h = p;
  return FromHandle(h);
}

CWnd* CWnd::GetTopLevelOwner() const {
  if (!m_hWnd) return nullptr;
  HWND h = m_hWnd;
  for (HWND p; (p = ::GetWindow(h, GW_OWNER));) h = p;
  return FromHandle(h);
}

CWnd* CWnd::GetParentOwner() const {
  if (!m_hWnd) return nullptr;
  HWND h = m_hWnd;
  while (static_cast<DWORD>(::GetWindowLongA(h, GWL_STYLE)) & WS_CHILD) h = ::GetParent(h);
  return FromHandle(h);
}

CFrameWnd* CWnd::GetParentFrame() const {
  if (!m_hWnd) return nullptr;
  for (CWnd* p = GetParent(); p; p = p->GetParent()) {
    if (p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(p);
  }
  return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
  if (!m_hWnd) return nullptr;
  CFrameWnd* frame =
      IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(const_cast<CWnd*>(this)) : GetParentFrame();
  if (frame) {
    for (CFrameWnd* up; (up = frame->GetParentFrame());) frame = up;
  }
  return frame;
}

CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetNextWindow(UINT nFlag) const { return FromHandle(::GetWindow(m_hWnd, nFlag)); }
CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
CWnd* CWnd::GetLastActivePopup() const { return FromHandle(::GetLastActivePopup(m_hWnd)); }

HWND CWnd::GetSafeOwner_(HWND hParent, HWND* pWndTop) {
  HWND h = hParent;
  if (!h) {
    CWnd* main = AfxGetMainWnd();
    h = main ? main->GetSafeHwnd() : HWND();
  }
  if (!h) h = zui::QuestionOwner();
  if (h) h = ::GetAncestor(h, GA_ROOT);
  if (pWndTop) *pWndTop = h;
  if (h && !hParent) {
    const HWND popup = ::GetLastActivePopup(h);
    if (popup && ::IsWindowVisible(popup)) h = popup;
  }
  return h;
}

CWnd* CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop) {
  const HWND h = GetSafeOwner_(pParent ? pParent->GetSafeHwnd() : HWND(), pWndTop);
  return h ? FromHandle(h) : nullptr;
}
BOOL CWnd::IsChild(const CWnd* pWnd) const { return pWnd && ::IsChild(m_hWnd, pWnd->m_hWnd); }
CWnd* CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
CWnd* CWnd::FindWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName) {
  return FromHandle(::FindWindowA(lpszClassName, lpszWindowName));
}
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }

CMenu* CWnd::GetMenu() const {
  HMENU h = ::GetMenu(m_hWnd);
  return h ? CMenu::FromHandle(h) : nullptr;
}
BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : HMENU()); }
void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const {
  HMENU h = ::GetSystemMenu(m_hWnd, bRevert);
  return h ? CMenu::FromHandle(h) : nullptr;
}
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
  return HICON(static_cast<std::uint32_t>(SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, hIcon.v)));
}
HICON CWnd::GetIcon(BOOL bBigIcon) const {
  return HICON(static_cast<std::uint32_t>(SendMessage(WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0)));
}
void CWnd::DragAcceptFiles(BOOL bAccept) {
  ModifyStyleEx(bAccept ? 0 : WS_EX_ACCEPTFILES, bAccept ? WS_EX_ACCEPTFILES : 0);
}
void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  HFONT h = pFont ? HFONT(pFont->m_hObject) : HFONT();
  SendMessage(WM_SETFONT, static_cast<WPARAM>(static_cast<std::uint32_t>(h)), bRedraw ? 1 : 0);
}
CFont* CWnd::GetFont() const {
  HFONT h(static_cast<std::uint32_t>(SendMessage(WM_GETFONT, 0, 0)));
  return h ? CFont::FromHandle(h) : nullptr;
}

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* pDC) { return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch) {
  zmfc::RepositionBars(this, nIDFirst, nIDLast, nIDLeftOver, nFlag, lpRectParam, lpRectClient, bStretch);
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
  return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
void CWnd::ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, HRGN hrgnUpdate, UINT flags) {
  return ::RedrawWindow(m_hWnd, lpRectUpdate, hrgnUpdate, flags);
}
void CWnd::SetRedraw(BOOL bRedraw) { SendMessage(WM_SETREDRAW, bRedraw, 0); }

int CWnd::GetScrollPos(int nBar) const { return ::GetScrollPos(m_hWnd, nBar); }
int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) { return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw); }
void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const {
  ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
}
void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
}
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) {
  lpScrollInfo->cbSize = sizeof(SCROLLINFO);
  lpScrollInfo->fMask = nMask;
  return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}
BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
  lpScrollInfo->cbSize = sizeof(SCROLLINFO);
  ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
  return TRUE;
}
int CWnd::GetScrollLimit(int nBar) {
  SCROLLINFO info{};
  if (!GetScrollInfo(nBar, &info, SIF_RANGE | SIF_PAGE)) return 0;
  int limit = info.nMax - (info.nPage ? static_cast<int>(info.nPage) - 1 : 0);
  return limit < info.nMin ? info.nMin : limit;
}
void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) { ::ShowScrollBar(m_hWnd, static_cast<int>(nBar), bShow); }
BOOL CWnd::EnableScrollBar(int nSBFlags, UINT nArrowFlags) {
  return ::EnableScrollBar(m_hWnd, static_cast<UINT>(nSBFlags), nArrowFlags);
}
CScrollBar* CWnd::GetScrollBarCtrl(int) const { return nullptr; }

void CWnd::CreateSolidCaret(int nWidth, int nHeight) { ::CreateCaret(m_hWnd, HBITMAP(), nWidth, nHeight); }
void CWnd::ShowCaret() { ::ShowCaret(m_hWnd); }
void CWnd::HideCaret() { ::HideCaret(m_hWnd); }
void CWnd::SetCaretPos(POINT point) { ::SetCaretPos(point.x, point.y); }
CPoint CWnd::GetCaretPos() {
  CPoint p;
  ::GetCaretPos(&p);
  return p;
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  CCmdUI state;
  for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
    if (id == 0) continue;
    CWnd* pCtrl = FromHandle(child);
    state.m_pOther = pCtrl;
    state.m_nID = id;
    // The control itself may answer its own update.
    if (pCtrl->CCmdTarget::OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr)) continue;
    BOOL disable = bDisableIfNoHndler;
    if (disable) {
      UINT code = static_cast<UINT>(::SendMessageA(child, WM_GETDLGCODE, 0, 0));
      if (!(code & DLGC_BUTTON) || IsAutoButton(pCtrl->GetStyle())) disable = FALSE;
    }
    state.DoUpdate(pTarget, disable);
  }
}

// Default handlers: the window system's default handling.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return static_cast<BOOL>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }
void CWnd::OnDropFiles(HDROP) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnMDIActivate(BOOL, CWnd*, CWnd*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnQueryEndSession() { return static_cast<BOOL>(Default()); }
void CWnd::OnEndSession(BOOL) { Default(); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
void CWnd::OnChildActivate() { Default(); }

void CWnd::OnNcDestroy() {
  CWinThread* pThread = AfxGetThread();
  if (pThread) {
    if (pThread->m_pMainWnd == this) {
      // The main window going ends the thread's message loop.
      PostQuitMessage(0);
      pThread->m_pMainWnd = nullptr;
    }
    if (pThread->m_pActiveWnd == this) pThread->m_pActiveWnd = nullptr;
  }
  LONG_PTR proc = GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC);
  Default();
  if (GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC) == proc) {
    WNDPROC super = *GetSuperWndProcAddr();
    if (super) SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
  }
  Detach();
  PostNcDestroy();
}

// ----------------------------------------------------------- CScrollBar

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("ScrollBar", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) {
  lpScrollInfo->cbSize = sizeof(SCROLLINFO);
  lpScrollInfo->fMask = nMask;
  return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
}

int CScrollBar::GetScrollLimit() {
  SCROLLINFO info{};
  if (!GetScrollInfo(&info, SIF_RANGE | SIF_PAGE)) return 0;
  int limit = info.nMax - (info.nPage ? static_cast<int>(info.nPage) - 1 : 0);
  return limit < info.nMin ? info.nMin : limit;
}
