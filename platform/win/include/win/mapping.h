// File mappings: shared memory and mapped files.
//
// A named mapping without a file is shared between processes (POSIX shared
// memory).  It lives while any process holds a handle to it or a view of it
// and vanishes with the last one, as on Windows; a segment left behind by a
// process that crashed counts as gone.  Names are case-sensitive; the
// "Local\" and "Global\" prefixes name the same object as the bare name.
// A named mapping over a file is known by name in this process only.
//
// Views of one mapping share their bytes.  The offset of a view need not be
// a multiple of the allocation granularity here.
#pragma once

#include "win/base.h"

#ifndef PAGE_NOACCESS
#define PAGE_NOACCESS 0x01
#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define PAGE_WRITECOPY 0x08
#define PAGE_EXECUTE 0x10
#define PAGE_EXECUTE_READ 0x20
#define PAGE_EXECUTE_READWRITE 0x40
#endif
#ifndef SEC_COMMIT
#define SEC_COMMIT 0x08000000
#define SEC_RESERVE 0x04000000
#endif

#define FILE_MAP_COPY 0x0001
#define FILE_MAP_WRITE 0x0002
#define FILE_MAP_READ 0x0004
#define FILE_MAP_EXECUTE 0x0020
#define FILE_MAP_ALL_ACCESS 0x000F001F

// file: INVALID_HANDLE_VALUE for memory (then the size must not be 0), or a
// file handle (size 0: the file's size; a larger size extends the file).  A
// name that exists already opens that mapping and sets ERROR_ALREADY_EXISTS
// (ERROR_SUCCESS otherwise).  New memory is zero-filled.
HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name);
#define CreateFileMapping CreateFileMappingA
// Null with ERROR_FILE_NOT_FOUND when no mapping has that name.
HANDLE OpenFileMappingA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
#define OpenFileMapping OpenFileMappingA
// bytes 0: from the offset to the end of the mapping.  A view beyond the
// mapping's size, or one that asks more access than the handle has, fails
// with ERROR_ACCESS_DENIED.
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
// FALSE with ERROR_INVALID_ADDRESS unless address is what MapViewOfFile
// answered.
BOOL UnmapViewOfFile(LPCVOID address);
// Writes the pages of a file view back to the file (bytes 0: to the end of
// the view).
BOOL FlushViewOfFile(LPCVOID address, SIZE_T bytes);

#ifndef MEM_COMMIT
#define MEM_COMMIT 0x00001000
#define MEM_MAPPED 0x00040000
#endif
struct MEMORY_BASIC_INFORMATION {
  PVOID BaseAddress;     // the page that holds the address
  PVOID AllocationBase;  // the view's first page
  DWORD AllocationProtect;
  SIZE_T RegionSize;  // from BaseAddress to the end of the view's last page
  DWORD State;
  DWORD Protect;
  DWORD Type;
};
using PMEMORY_BASIC_INFORMATION = MEMORY_BASIC_INFORMATION*;
// Pages of a view of a mapping: the bytes of info written, 0 with
// ERROR_INVALID_ADDRESS for an address in no view (only views are known).
SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T length);
