// The edit engine's messages.  Operations answer these ids; callers show
// LoadEngineString(id) when they want the text.
#pragma once

#include "mfc/cstring.h"
#include "win/base.h"

enum : UINT {
  IDS_SEC_READONLY = 22575,  // "The file is read only."
  IDS_SEC_CLIPBOARD_EMPTY = 22576,
  IDS_SEC_CANT_READ = 22577,
  IDS_SEC_LINE_TOO_LONG = 22578,
  IDS_SEC_NO_MEMORY = 22579,
  IDS_SEC_END_OF_FILE = 22580,
  IDS_SEC_NO_SELECTION = 22581,
  IDS_SEC_TOP_OF_FILE = 22583,
  IDS_SEC_NO_TEXT = 22584,
  IDS_SEC_STREAM_ONLY = 22585,
  IDS_SEC_NOT_FOUND = 22586,        // "%s"
  IDS_SEC_FINISHED_SEARCH = 22588,  // "%s"
  IDS_SEC_JOIN_LINE = 22589,
  IDS_SEC_DELETE_LINE = 22590,  // also the update hint of deleted lines
  IDS_SEC_NULLS_IN_FILE = 22609,
  IDS_SEC_FILE_NOT_FOUND = 22615,  // "%s"
  IDS_SEC_MIXED_LINE_ENDS = 22616,
};

// The text of a message in the language chosen by SetEngineLanguage
// (Japanese while the active code page is 932, else English, until set),
// in the active code page; "" for an id without text.
CString LoadEngineString(UINT id);
// The text in a given language (LANG_JAPANESE 0x11 or any other primary
// language for English).
CString LoadEngineStringLang(UINT id, LANGID language);
// 0 returns to the default choice.
void SetEngineLanguage(LANGID language);
// The library's resource module (ScribeCoreRES, else the library itself).
HINSTANCE ScribeResourceModule();
