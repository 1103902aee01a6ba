// The entries of message maps.  Each macro writes the entry and a thunk
// that unpacks the message for the handler; handlers are named by member
// name (optionally qualified: ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)).
#pragma once

#include "mfc/cmdtarget.h"
#include "mfc/geometry.h"
#include "ui/controls.h"  // the controls' notification codes

#define ZMFC_THUNK(...)                                           \
  [](CCmdTarget* zmfcTarget, ::zmfc::MsgCall& zmfcCall) -> BOOL { \
    ThisClass* zmfcThis = static_cast<ThisClass*>(zmfcTarget);    \
    (void)zmfcThis;                                               \
    (void)zmfcCall;                                               \
    __VA_ARGS__                                                   \
  }

#define ZMFC_WP (zmfcCall.wParam)
#define ZMFC_LP (zmfcCall.lParam)
#define ZMFC_HWND_ARG(x) (CWnd::FromHandle(HWND(static_cast<std::uint32_t>(x))))
#define ZMFC_POINT_ARG CPoint(GET_X_LPARAM(ZMFC_LP), GET_Y_LPARAM(ZMFC_LP))

// Commands and their updates.
#define ON_COMMAND(id, memberFxn)                                                                              \
  { WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), nullptr, ZMFC_THUNK(zmfcThis->memberFxn(); return TRUE;) } \
  ,
#define ON_COMMAND_EX(id, memberFxn)                                         \
  {                                                                          \
    WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), nullptr,                 \
        ZMFC_THUNK(return zmfcThis->memberFxn(zmfcCall.nID) ? TRUE : FALSE;) \
  }                                                                          \
  ,
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                     \
  {                                                                 \
    WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), nullptr,    \
        ZMFC_THUNK(zmfcThis->memberFxn(zmfcCall.nID); return TRUE;) \
  }                                                                 \
  ,
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                           \
  {                                                                          \
    WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), nullptr,             \
        ZMFC_THUNK(return zmfcThis->memberFxn(zmfcCall.nID) ? TRUE : FALSE;) \
  }                                                                          \
  ,
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                  \
  {                                                                                          \
    WM_COMMAND, (UINT)CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(id), nullptr,                 \
        ZMFC_THUNK(zmfcThis->memberFxn(static_cast<CCmdUI*>(zmfcCall.pExtra)); return TRUE;) \
  }                                                                                          \
  ,
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                    \
  {                                                                                          \
    WM_COMMAND, (UINT)CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(idLast), nullptr,             \
        ZMFC_THUNK(zmfcThis->memberFxn(static_cast<CCmdUI*>(zmfcCall.pExtra)); return TRUE;) \
  }                                                                                          \
  ,

// Control notifications (WM_COMMAND with a code).
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                                        \
  {                                                                                                                   \
    WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(id), nullptr, ZMFC_THUNK(zmfcThis->memberFxn(); return TRUE;) \
  }                                                                                                                   \
  ,
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)              \
  {                                                                       \
    WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(idLast), nullptr, \
        ZMFC_THUNK(zmfcThis->memberFxn(zmfcCall.nID); return TRUE;)       \
  }                                                                       \
  ,
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)

// WM_NOTIFY: void fn(NMHDR*, LRESULT*); ranges pass the id first; the _EX
// forms answer BOOL (FALSE: go on routing).
#define ZMFC_NOTIFY_ARGS \
  static_cast<AFX_NOTIFY*>(zmfcCall.pExtra)->pNMHDR, static_cast<AFX_NOTIFY*>(zmfcCall.pExtra)->pResult
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                             \
  {                                                                       \
    WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(id), nullptr, \
        ZMFC_THUNK(zmfcThis->memberFxn(ZMFC_NOTIFY_ARGS); return TRUE;)   \
  }                                                                       \
  ,
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                           \
  {                                                                                   \
    WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(idLast), nullptr,         \
        ZMFC_THUNK(zmfcThis->memberFxn(zmfcCall.nID, ZMFC_NOTIFY_ARGS); return TRUE;) \
  }                                                                                   \
  ,
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                               \
  {                                                                                            \
    WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(id), nullptr,                      \
        ZMFC_THUNK(return zmfcThis->memberFxn(zmfcCall.nID, ZMFC_NOTIFY_ARGS) ? TRUE : FALSE;) \
  }                                                                                            \
  ,
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn)                                 \
  {                                                                                            \
    WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(idLast), nullptr,                  \
        ZMFC_THUNK(return zmfcThis->memberFxn(zmfcCall.nID, ZMFC_NOTIFY_ARGS) ? TRUE : FALSE;) \
  }                                                                                            \
  ,

// User and registered messages: LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                                    \
  {                                                                                       \
    (UINT)(message), 0, 0, 0, nullptr,                                                    \
        ZMFC_THUNK(zmfcCall.result = zmfcThis->memberFxn(ZMFC_WP, ZMFC_LP); return TRUE;) \
  }                                                                                       \
  ,
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                \
  {                                                                                       \
    0xC000, 0, 0, 0, &(nMessageVariable),                                                 \
        ZMFC_THUNK(zmfcCall.result = zmfcThis->memberFxn(ZMFC_WP, ZMFC_LP); return TRUE;) \
  }                                                                                       \
  ,
// Messages posted to a thread (CWinThread): void fn(WPARAM, LPARAM).
#define ON_THREAD_MESSAGE(message, memberFxn)                                                                  \
  { (UINT)(message), 0, 0, 0, nullptr, ZMFC_THUNK(zmfcThis->memberFxn(ZMFC_WP, ZMFC_LP); return TRUE;), true } \
  ,
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn)                                                 \
  { 0xC000, 0, 0, 0, &(nMessageVariable), ZMFC_THUNK(zmfcThis->memberFxn(ZMFC_WP, ZMFC_LP); return TRUE;), true } \
  ,

// Window messages with their usual handlers.
#define ZMFC_WM(msg, ...)                                         \
  { msg, 0, 0, 0, nullptr, ZMFC_THUNK(__VA_ARGS__ return TRUE;) } \
  ,
#define ON_WM_CREATE() \
  ZMFC_WM(WM_CREATE, zmfcCall.result = zmfcThis->OnCreate(reinterpret_cast<LPCREATESTRUCT>(ZMFC_LP));)
#define ON_WM_NCCREATE() \
  ZMFC_WM(WM_NCCREATE, zmfcCall.result = zmfcThis->OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(ZMFC_LP));)
#define ON_WM_DESTROY() ZMFC_WM(WM_DESTROY, zmfcThis->OnDestroy();)
#define ON_WM_NCDESTROY() ZMFC_WM(WM_NCDESTROY, zmfcThis->OnNcDestroy();)
#define ON_WM_CLOSE() ZMFC_WM(WM_CLOSE, zmfcThis->OnClose();)
#define ON_WM_SIZE() \
  ZMFC_WM(WM_SIZE, zmfcThis->OnSize(static_cast<UINT>(ZMFC_WP), (short)LOWORD(ZMFC_LP), (short)HIWORD(ZMFC_LP));)
#define ON_WM_MOVE() ZMFC_WM(WM_MOVE, zmfcThis->OnMove((short)LOWORD(ZMFC_LP), (short)HIWORD(ZMFC_LP));)
#define ON_WM_TIMER() ZMFC_WM(WM_TIMER, zmfcThis->OnTimer(static_cast<UINT_PTR>(ZMFC_WP));)
#define ON_WM_SETFOCUS() ZMFC_WM(WM_SETFOCUS, zmfcThis->OnSetFocus(ZMFC_HWND_ARG(ZMFC_WP));)
#define ON_WM_KILLFOCUS() ZMFC_WM(WM_KILLFOCUS, zmfcThis->OnKillFocus(ZMFC_HWND_ARG(ZMFC_WP));)
#define ON_WM_PAINT() ZMFC_WM(WM_PAINT, zmfcThis->OnPaint();)
#define ON_WM_ENABLE() ZMFC_WM(WM_ENABLE, zmfcThis->OnEnable(static_cast<BOOL>(ZMFC_WP));)
#define ZMFC_KEY_ARGS static_cast<UINT>(ZMFC_WP), static_cast<UINT>(LOWORD(ZMFC_LP)), static_cast<UINT>(HIWORD(ZMFC_LP))
#define ON_WM_KEYDOWN() ZMFC_WM(WM_KEYDOWN, zmfcThis->OnKeyDown(ZMFC_KEY_ARGS);)
#define ON_WM_KEYUP() ZMFC_WM(WM_KEYUP, zmfcThis->OnKeyUp(ZMFC_KEY_ARGS);)
#define ON_WM_CHAR() ZMFC_WM(WM_CHAR, zmfcThis->OnChar(ZMFC_KEY_ARGS);)
#define ON_WM_SYSKEYDOWN() ZMFC_WM(WM_SYSKEYDOWN, zmfcThis->OnSysKeyDown(ZMFC_KEY_ARGS);)
#define ON_WM_SYSKEYUP() ZMFC_WM(WM_SYSKEYUP, zmfcThis->OnSysKeyUp(ZMFC_KEY_ARGS);)
#define ON_WM_SYSCHAR() ZMFC_WM(WM_SYSCHAR, zmfcThis->OnSysChar(ZMFC_KEY_ARGS);)
#define ZMFC_MOUSE(msg, fn) ZMFC_WM(msg, zmfcThis->fn(static_cast<UINT>(ZMFC_WP), ZMFC_POINT_ARG);)
#define ON_WM_LBUTTONDOWN() ZMFC_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() ZMFC_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() ZMFC_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() ZMFC_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() ZMFC_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() ZMFC_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() ZMFC_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() ZMFC_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEMOVE() ZMFC_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_MOUSEWHEEL()                                                                            \
  ZMFC_WM(WM_MOUSEWHEEL, zmfcCall.result = zmfcThis->OnMouseWheel(static_cast<UINT>(LOWORD(ZMFC_WP)), \
                                                                  (short)HIWORD(ZMFC_WP), ZMFC_POINT_ARG);)
#define ON_WM_MOUSEACTIVATE()                          \
  ZMFC_WM(WM_MOUSEACTIVATE,                            \
          zmfcCall.result = zmfcThis->OnMouseActivate( \
              ZMFC_HWND_ARG(ZMFC_WP), static_cast<UINT>((short)LOWORD(ZMFC_LP)), static_cast<UINT>(HIWORD(ZMFC_LP)));)
#define ON_WM_SETCURSOR()                                                                                            \
  ZMFC_WM(WM_SETCURSOR,                                                                                              \
          zmfcCall.result = zmfcThis->OnSetCursor(ZMFC_HWND_ARG(ZMFC_WP), static_cast<UINT>((short)LOWORD(ZMFC_LP)), \
                                                  static_cast<UINT>(HIWORD(ZMFC_LP)));)
#define ON_WM_CONTEXTMENU() ZMFC_WM(WM_CONTEXTMENU, zmfcThis->OnContextMenu(ZMFC_HWND_ARG(ZMFC_WP), ZMFC_POINT_ARG);)
#define ON_WM_INITMENU() \
  ZMFC_WM(WM_INITMENU, zmfcThis->OnInitMenu(CMenu::FromHandle(HMENU(static_cast<std::uint32_t>(ZMFC_WP))));)
#define ON_WM_INITMENUPOPUP()                                                                      \
  ZMFC_WM(WM_INITMENUPOPUP,                                                                        \
          zmfcThis->OnInitMenuPopup(CMenu::FromHandle(HMENU(static_cast<std::uint32_t>(ZMFC_WP))), \
                                    static_cast<UINT>(LOWORD(ZMFC_LP)), static_cast<BOOL>(HIWORD(ZMFC_LP)));)
#define ON_WM_MENUSELECT()                                                                               \
  ZMFC_WM(WM_MENUSELECT,                                                                                 \
          zmfcThis->OnMenuSelect(static_cast<UINT>(LOWORD(ZMFC_WP)), static_cast<UINT>(HIWORD(ZMFC_WP)), \
                                 HMENU(static_cast<std::uint32_t>(ZMFC_LP)));)
#define ON_WM_COPYDATA() \
  ZMFC_WM(WM_COPYDATA,   \
          zmfcCall.result = zmfcThis->OnCopyData(ZMFC_HWND_ARG(ZMFC_WP), reinterpret_cast<COPYDATASTRUCT*>(ZMFC_LP));)
#define ON_WM_DROPFILES() ZMFC_WM(WM_DROPFILES, zmfcThis->OnDropFiles(HDROP(static_cast<std::uint32_t>(ZMFC_WP)));)
#define ON_WM_SHOWWINDOW() \
  ZMFC_WM(WM_SHOWWINDOW, zmfcThis->OnShowWindow(static_cast<BOOL>(ZMFC_WP), static_cast<UINT>(ZMFC_LP));)
#define ON_WM_ACTIVATE()                                                                                \
  ZMFC_WM(WM_ACTIVATE, zmfcThis->OnActivate(static_cast<UINT>(LOWORD(ZMFC_WP)), ZMFC_HWND_ARG(ZMFC_LP), \
                                            static_cast<BOOL>(HIWORD(ZMFC_WP)));)
#define ON_WM_MDIACTIVATE()                                                                                         \
  ZMFC_WM(WM_MDIACTIVATE, zmfcThis->OnMDIActivate(static_cast<std::uint32_t>(ZMFC_LP) == zmfcThis->GetSafeHwnd().v, \
                                                  ZMFC_HWND_ARG(ZMFC_LP), ZMFC_HWND_ARG(ZMFC_WP));)
#define ON_WM_HSCROLL()                                                                                           \
  ZMFC_WM(WM_HSCROLL, zmfcThis->OnHScroll(static_cast<UINT>(LOWORD(ZMFC_WP)), static_cast<UINT>(HIWORD(ZMFC_WP)), \
                                          reinterpret_cast<CScrollBar*>(ZMFC_HWND_ARG(ZMFC_LP)));)
#define ON_WM_VSCROLL()                                                                                           \
  ZMFC_WM(WM_VSCROLL, zmfcThis->OnVScroll(static_cast<UINT>(LOWORD(ZMFC_WP)), static_cast<UINT>(HIWORD(ZMFC_WP)), \
                                          reinterpret_cast<CScrollBar*>(ZMFC_HWND_ARG(ZMFC_LP)));)
#define ON_WM_GETDLGCODE() ZMFC_WM(WM_GETDLGCODE, zmfcCall.result = zmfcThis->OnGetDlgCode();)
#define ON_WM_SYSCOMMAND() ZMFC_WM(WM_SYSCOMMAND, zmfcThis->OnSysCommand(static_cast<UINT>(ZMFC_WP), ZMFC_LP);)
#define ON_WM_NCACTIVATE() ZMFC_WM(WM_NCACTIVATE, zmfcCall.result = zmfcThis->OnNcActivate(static_cast<BOOL>(ZMFC_WP));)
#define ON_WM_GETMINMAXINFO() \
  ZMFC_WM(WM_GETMINMAXINFO, zmfcThis->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(ZMFC_LP));)
#define ON_WM_WINDOWPOSCHANGED() \
  ZMFC_WM(WM_WINDOWPOSCHANGED, zmfcThis->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(ZMFC_LP));)
#define ON_WM_CAPTURECHANGED() ZMFC_WM(WM_CAPTURECHANGED, zmfcThis->OnCaptureChanged(ZMFC_HWND_ARG(ZMFC_LP));)
#define ON_WM_HELPINFO() ZMFC_WM(WM_HELP, zmfcCall.result = zmfcThis->OnHelpInfo(reinterpret_cast<HELPINFO*>(ZMFC_LP));)
#define ON_WM_QUERYENDSESSION() ZMFC_WM(WM_QUERYENDSESSION, zmfcCall.result = zmfcThis->OnQueryEndSession();)
#define ON_WM_ENDSESSION() ZMFC_WM(WM_ENDSESSION, zmfcThis->OnEndSession(static_cast<BOOL>(ZMFC_WP));)
#define ON_WM_PARENTNOTIFY() \
  ZMFC_WM(WM_PARENTNOTIFY, zmfcThis->OnParentNotify(static_cast<UINT>(LOWORD(ZMFC_WP)), ZMFC_LP);)
#define ON_WM_CHILDACTIVATE() ZMFC_WM(WM_CHILDACTIVATE, zmfcThis->OnChildActivate();)
