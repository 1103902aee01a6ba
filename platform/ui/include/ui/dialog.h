// The dialog manager: dialogs made from templates (by resource name through
// a loader, or from a DLGDEF in code), modal loops, dialog items, keyboard
// navigation and dialog units.
//
// A dialog is a window of class "#32770" whose procedure is DefDlgProcA;
// DefDlgProcA calls the dialog procedure first and handles what it declines
// (answer FALSE).  The dialog procedure's answer for other messages is in
// DWLP_MSGRESULT.  Controls are made in template order, which is the tab
// order; a control that cannot be made fails the dialog unless the template
// has DS_NOFAILCREATE.
//
// Modal loops (ui/modal.h): DialogBox creates the dialog, sends
// WM_INITDIALOG, then calls the modal hook (zui::SetModalHook) with the
// dialog.  The hook sets controls, presses buttons and may end the dialog.
// While a person answers (ui/msgbox.h PersonAnswers) the loop waits for
// their input until EndDialog is called.  Headless, DialogBox handles the
// queue until EndDialog is called; when the queue is idle and the dialog
// is still open, nobody can end it any more: DialogBox destroys it, reports
// "modal dialog left open: <caption>" through the test-failure callback
// (zui::SetMessageBoxFailure) and answers -1.
#pragma once

#include <functional>
#include <string>

#include "ui/dlgids.h"
#include "ui/dlgtemplate.h"
#include "ui/types.h"

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// Dialog styles.
#define DS_ABSALIGN 0x0001
#define DS_SYSMODAL 0x0002
#define DS_3DLOOK 0x0004
#define DS_FIXEDSYS 0x0008
#define DS_NOFAILCREATE 0x0010
#define DS_LOCALEDIT 0x0020
#define DS_SETFONT 0x0040
#define DS_MODALFRAME 0x0080
#define DS_NOIDLEMSG 0x0100
#define DS_SETFOREGROUND 0x0200
#define DS_CONTROL 0x0400
#define DS_CENTER 0x0800
#define DS_CENTERMOUSE 0x1000
#define DS_CONTEXTHELP 0x2000
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

// Dialog messages and window data.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DM_REPOSITION (WM_USER + 2)
#define DC_HASDEFID 0x534B
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC 8
#define DWLP_USER 16
#define DLGWINDOWEXTRA 48

namespace zui {

// Finds a dialog template by module and name (MAKEINTRESOURCE or text).
// The resource layer installs one; without a loader, or when it answers
// NULL, CreateDialogParam/DialogBoxParam fail with
// ERROR_RESOURCE_NAME_NOT_FOUND.
using DialogTemplateLoader = const zui::DLGDEF* (*)(HINSTANCE module, LPCSTR name);
void SetDialogTemplateLoader(DialogTemplateLoader loader);
DialogTemplateLoader GetDialogTemplateLoader();

// Called once each modal dialog (DialogBox, MFC DoModal, property sheets)
// is created and initialised.  An empty function removes the hook.
using ModalHook = std::function<void(HWND dialog)>;
void SetModalHook(ModalHook hook);
bool ModalHookInstalled();
// Calls the modal hook with a dialog that runs modal inside another window's
// loop (the child template of a common dialog).
void CallModalHook(HWND dialog);

// The base units (pixels per 4 horizontal and 8 vertical dialog units) a
// dialog made from the template gets from its font.
void TemplateBaseUnits(const DLGDEF& t, int* bx, int* by);

// A user's click on a button: BN_CLICKED to its parent (check boxes and
// radio buttons with BS_AUTO* styles change their state first).
void ClickButton(HWND button);
// Presses the dialog button with that id (IDOK, IDCANCEL, ...) as a user
// would: WM_COMMAND(id, BN_CLICKED) to the dialog.  A disabled or hidden
// button cannot be pressed (nothing happens).
void PressDialogButton(HWND dialog, int id);

}  // namespace zui

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
HWND CreateDialogIndirectParamA(HINSTANCE instance, const zui::DLGDEF* tmpl, HWND parent, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const zui::DLGDEF* tmpl, HWND parent, DLGPROC proc, LPARAM param);
inline HWND CreateDialogA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc) {
  return CreateDialogParamA(instance, name, parent, proc, 0);
}
inline INT_PTR DialogBoxA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc) {
  return DialogBoxParamA(instance, name, parent, proc, 0);
}
// Ends a modal dialog (its loop returns result and destroys it); hides a
// modeless one.
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProcA(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int max);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// Leading and trailing blanks are allowed; anything else that is not a
// number (or a number out of range) answers 0 with *translated FALSE.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
// Handles keyboard messages meant for the dialog: Tab/Shift+Tab move the
// focus between WS_TABSTOP controls, Enter presses the push button with the
// focus or the default button (or IDOK), Escape presses IDCANCEL, the arrows
// move in a group, Alt+letter (and the bare letter where the focus takes no
// characters) goes to the control with that mnemonic.  Other messages of
// the dialog are translated and dispatched.  Answers TRUE for the
// dialog's messages.
BOOL IsDialogMessageA(HWND dialog, LPMSG msg);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Dialog units to pixels: the dialog font's base units (a fixed 6 x 13 cell
// for an 8-point font headless, scaled by point size).
BOOL MapDialogRect(HWND dialog, LPRECT rect);
LONG GetDialogBaseUnits();

#define CreateDialogParam CreateDialogParamA
#define CreateDialogIndirectParam CreateDialogIndirectParamA
#define DialogBoxParam DialogBoxParamA
#define DialogBoxIndirectParam DialogBoxIndirectParamA
#define CreateDialog CreateDialogA
#define DialogBox DialogBoxA
// Functions rather than macros: the framework's classes have members of
// these names.
inline LRESULT DefDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return DefDlgProcA(d, m, w, l); }
inline BOOL SetDlgItemText(HWND d, int id, LPCSTR text) { return SetDlgItemTextA(d, id, text); }
inline UINT GetDlgItemText(HWND d, int id, LPSTR buffer, int max) { return GetDlgItemTextA(d, id, buffer, max); }
inline LRESULT SendDlgItemMessage(HWND d, int id, UINT m, WPARAM w, LPARAM l) {
  return SendDlgItemMessageA(d, id, m, w, l);
}
inline BOOL IsDialogMessage(HWND d, LPMSG msg) { return IsDialogMessageA(d, msg); }
