// The clipboard of this process: formats with global memory blocks, owned
// by the clipboard once set.  CF_OEMTEXT and CF_UNICODETEXT are made from
// CF_TEXT when asked (and CF_TEXT from CF_UNICODETEXT), as Windows does.
// Data put on it through OLE (OleSetClipboard, shell/oledd.h) is offered
// in the data object's formats; GetClipboardData renders those as copies.
#pragma once

#include "win/base.h"
#include "win/globalmem.h"
#include "win/handles.h"

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_UNICODETEXT 13
#define CF_HDROP 15
#define CF_LOCALE 16

#ifndef ERROR_CLIPBOARD_NOT_OPEN
#define ERROR_CLIPBOARD_NOT_OPEN 1418L
#endif

// Fails (FALSE, ERROR_ACCESS_DENIED) while another window has it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Needs the clipboard open; frees its data; the opener becomes the owner.
BOOL EmptyClipboard();
// Needs the clipboard open (else NULL, ERROR_CLIPBOARD_NOT_OPEN); the block
// then belongs to the clipboard.  Setting a format again frees the old one.
HANDLE SetClipboardData(UINT format, HANDLE data);
// Needs the clipboard open; the block stays the clipboard's.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
UINT EnumClipboardFormats(UINT format);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();
// 0xC000 and up, one number per name (compared without case).
UINT RegisterClipboardFormatA(LPCSTR name);
int GetClipboardFormatNameA(UINT format, LPSTR name, int size);

inline UINT RegisterClipboardFormat(LPCSTR name) { return RegisterClipboardFormatA(name); }
inline int GetClipboardFormatName(UINT format, LPSTR name, int size) {
  return GetClipboardFormatNameA(format, name, size);
}
