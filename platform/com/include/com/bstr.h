// BSTR: length-prefixed UTF-16 text.  A BSTR points at the first character;
// the 4 bytes before it hold the length in bytes (without the terminator),
// and a NUL character follows the text, so SysStringLen is O(1) and a BSTR
// can be read as a NUL-terminated string when it holds no NULs.  A null
// BSTR is an empty string everywhere.
#pragma once

#include "com/base.h"

using BSTR = OLECHAR*;
using LPBSTR = BSTR*;

// A copy of a NUL-terminated text; NULL for NULL (or when out of memory).
BSTR SysAllocString(const OLECHAR* text);
// `length` characters copied from text (NULs included); a NULL text gives
// `length` zero characters.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// `bytes` bytes copied from text (zeroed when text is NULL), then a NUL
// character.  SysStringByteLen answers `bytes`; SysStringLen bytes/2.
BSTR SysAllocStringByteLen(const char* text, UINT bytes);
// Frees *bstr and puts a copy of text there; text may lie inside *bstr.
// FALSE (with *bstr unchanged) when out of memory.
INT SysReAllocString(BSTR* bstr, const OLECHAR* text);
INT SysReAllocStringLen(BSTR* bstr, const OLECHAR* text, UINT length);
void SysFreeString(BSTR bstr);
UINT SysStringLen(BSTR bstr);
UINT SysStringByteLen(BSTR bstr);
