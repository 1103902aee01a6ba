// Folder change notifications: a handle that the wait functions accept and
// that becomes signalled when something in the watched folder changes.
// Only the folder itself is watched (no subtree) and only last-write
// changes (a file's contents written) are reported.
#pragma once

#include "win/base.h"
#include "win/handles.h"

#define FILE_NOTIFY_CHANGE_FILE_NAME 0x00000001
#define FILE_NOTIFY_CHANGE_DIR_NAME 0x00000002
#define FILE_NOTIFY_CHANGE_ATTRIBUTES 0x00000004
#define FILE_NOTIFY_CHANGE_SIZE 0x00000008
#define FILE_NOTIFY_CHANGE_LAST_WRITE 0x00000010

// INVALID_HANDLE_VALUE with the last error set when the folder cannot be
// watched (missing, not a folder, a subtree or another filter asked).
HANDLE FindFirstChangeNotificationA(LPCSTR path, BOOL watchSubtree, DWORD filter);
// Re-arms the handle after a wait answered it.
BOOL FindNextChangeNotification(HANDLE h);
BOOL FindCloseChangeNotification(HANDLE h);
