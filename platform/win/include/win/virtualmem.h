// Private memory of the process, reserved and committed at once in whole
// pages and zero-filled: large working blocks that go back to the system
// when freed.  Only VirtualAlloc's blocks are known to VirtualFree
// (VirtualQuery knows file views only).
#pragma once

#include "win/base.h"
#include "win/mapping.h"

#ifndef MEM_RESERVE
#define MEM_RESERVE 0x00002000
#define MEM_DECOMMIT 0x00004000
#define MEM_RELEASE 0x00008000
#define MEM_LARGE_PAGES 0x20000000
#endif

// type: MEM_COMMIT | MEM_RESERVE, with MEM_LARGE_PAGES for a size that is
// a multiple of GetLargePageMinimum(): the block is aligned to it and held
// in large pages where the system has them.  protect: PAGE_READWRITE or
// PAGE_READONLY.  address must be null (no placement).  Null with
// ERROR_INVALID_PARAMETER for any other request, ERROR_NOT_ENOUGH_MEMORY
// when the system has no room.
LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protect);
// MEM_RELEASE with size 0 of an address VirtualAlloc answered; FALSE with
// ERROR_INVALID_ADDRESS for another address, ERROR_INVALID_PARAMETER for
// another request.
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType);
// The size and alignment of a large page.
SIZE_T GetLargePageMinimum();
