// The library's process-wide objects, created when ScribeCore is loaded and
// destroyed when it is unloaded: the keyword-file caches, the shared
// keyword groups, the session-wide clipboard-kind flags and the process's
// "Update" channel objects.
#pragma once

#include "mfc/coll.h"
#include "mfc/cstring.h"
#include "win/base.h"

class SECKeyWord;
struct KeywordEntry;

// Keyword-file path (compared exactly) -> the file's text (char*, from
// new[]), and -> the keyword table built from it (KeywordEntry*, from new[]).
// Null outside the library's lifetime.
CMapStringToPtr* ScribeKeywordTextCache();
CMapStringToPtr* ScribeKeywordTableCache();

// The process-wide keyword groups.
SECKeyWord* ScribeSharedKeywords();

// The library's own module instance.
HINSTANCE ScribeModuleInstance();

// One more dynamic-link-library record of the library's extension module,
// for a client that needs the library's resources in its own chain.
extern "C" void CreateDynLinkLibrary();

// The four-byte block "DU104_durud_evozod" shared by every process of the
// session; null when it could not be mapped.
BYTE* ScribeClipboardKindFlags();
// Byte 0: the clipboard text was copied from a column selection.  Byte 1:
// the text being dragged is a column selection.  Both read 0 and writes are
// dropped while the block is not mapped.
BOOL GetColumnClipboardFlag();
void SetColumnClipboardFlag(BOOL column);
BOOL GetColumnDragFlag();
void SetColumnDragFlag(BOOL column);

// The channel objects held for the process (null when they could not be
// created).
struct ScribeUpdateChannel {
  HANDLE event;
  HANDLE ack;
  HANDLE memory;
  void* view;
};
const ScribeUpdateChannel& ScribeUpdateChannelObjects();

// Names of the objects: "%s-Event-%d", "%s-Ack-%d", "%s-Memory-%d".
CString ScribeChannelName(const char* pattern, const char* channel, DWORD processId);

// What OleInitialize answered when the library was loaded; the library
// calls OleUninitialize when it is unloaded only after a success.
HRESULT ScribeOleInitializeResult();
