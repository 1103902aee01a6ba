// Global memory blocks (the clipboard's and OLE's medium).  An HGLOBAL is
// a handle-table token whatever the flags (GMEM_FIXED included): the
// address comes from GlobalLock.  Blocks stay where they are until freed or
// reallocated.
#pragma once

#include "win/base.h"
#include "win/handles.h"

using HGLOBAL = HANDLE;

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DDESHARE 0x2000
#define GMEM_SHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GMEM_INVALID_HANDLE 0x8000

// The contents are zero-filled whatever the flags (never stale bytes).
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Keeps the contents up to the smaller size; new bytes are zero.  NULL (and
// the block unchanged) on failure.
HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags);
// NULL on success, the handle itself for an unknown handle.
HGLOBAL GlobalFree(HGLOBAL mem);
LPVOID GlobalLock(HGLOBAL mem);
// TRUE while the block is still locked; FALSE with NO_ERROR when the last
// lock went.
BOOL GlobalUnlock(HGLOBAL mem);
SIZE_T GlobalSize(HGLOBAL mem);
// Lock count in the low byte; GMEM_INVALID_HANDLE for an unknown handle.
UINT GlobalFlags(HGLOBAL mem);

namespace zw {

// A new block holding a copy of the bytes.
HGLOBAL GlobalFromBytes(const void* bytes, SIZE_T size);

}  // namespace zw
