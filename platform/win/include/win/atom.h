// Global atoms: names shared by the processes of one window-broker scope
// (win/winscope.h), as DDE carries them.  String atoms are 0xC000..0xFFFF,
// counted per name (each GlobalAddAtomA adds one reference, each
// GlobalDeleteAtom takes one away; the last one frees the value), names
// compared without regard to ASCII case, at most 255 bytes.  Integer
// atoms (MAKEINTATOM(n) or "#n", n in 1..0xBFFF) stand for themselves and
// are never stored.  Without a usable scope the table is the process's own.
#pragma once

#include "win/base.h"

#ifndef MAKEINTATOM
#define MAKEINTATOM(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#endif
#define MAXINTATOM 0xC000

ATOM GlobalAddAtomA(LPCSTR name);
ATOM GlobalFindAtomA(LPCSTR name);
// The name (integer atoms: "#n"); 0 with ERROR_INVALID_HANDLE for a value
// nobody holds.
UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size);
// 0 on success; the atom itself when it is not there.
ATOM GlobalDeleteAtom(ATOM atom);

#define GlobalAddAtom GlobalAddAtomA
#define GlobalFindAtom GlobalFindAtomA
#define GlobalGetAtomName GlobalGetAtomNameA
