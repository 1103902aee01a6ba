// The modeless Find and Replace common dialogs.  FindTextA/ReplaceTextA make
// the dialog (from the caller's template with FR_ENABLETEMPLATE, else a
// built-in one) and return at once; every button press is sent to the owner
// as the registered message FINDMSGSTRING with the FINDREPLACE record as
// lParam, its Flags telling which button (FR_FINDNEXT, FR_REPLACE,
// FR_REPLACEALL) or that the dialog is closing (FR_DIALOGTERM, after which
// the dialog destroys itself).  The texts of items 1152 (find) and 1153
// (replace) and the options are copied into the record before each message.
#pragma once

#include "ui/types.h"
#include "win/base.h"
#include "win/handles.h"

using LPFRHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct FINDREPLACEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  DWORD Flags;
  LPSTR lpstrFindWhat;
  LPSTR lpstrReplaceWith;
  WORD wFindWhatLen;
  WORD wReplaceWithLen;
  LPARAM lCustData;
  LPFRHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
using FINDREPLACE = FINDREPLACEA;
using LPFINDREPLACEA = FINDREPLACEA*;
using LPFINDREPLACE = FINDREPLACEA*;

#define FR_DOWN 0x00000001
#define FR_WHOLEWORD 0x00000002
#define FR_MATCHCASE 0x00000004
#define FR_FINDNEXT 0x00000008
#define FR_REPLACE 0x00000010
#define FR_REPLACEALL 0x00000020
#define FR_DIALOGTERM 0x00000040
#define FR_SHOWHELP 0x00000080
#define FR_ENABLEHOOK 0x00000100
#define FR_ENABLETEMPLATE 0x00000200
#define FR_NOUPDOWN 0x00000400
#define FR_NOMATCHCASE 0x00000800
#define FR_NOWHOLEWORD 0x00001000
#define FR_ENABLETEMPLATEHANDLE 0x00002000
#define FR_HIDEUPDOWN 0x00004000
#define FR_HIDEMATCHCASE 0x00008000
#define FR_HIDEWHOLEWORD 0x00010000

#ifndef CDERR_FINDRESFAILURE
#define CDERR_FINDRESFAILURE 0x0006
#endif

#define FINDMSGSTRINGA "commdlg_FindReplace"
#define FINDMSGSTRING FINDMSGSTRINGA

// NULL (CommDlgExtendedError tells why) when the record is incomplete or
// the template cannot be found.
HWND FindTextA(LPFINDREPLACEA fr);
HWND ReplaceTextA(LPFINDREPLACEA fr);
inline HWND FindText(LPFINDREPLACEA fr) { return FindTextA(fr); }
inline HWND ReplaceText(LPFINDREPLACEA fr) { return ReplaceTextA(fr); }
