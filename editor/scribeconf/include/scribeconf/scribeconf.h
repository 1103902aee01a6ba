// ScribeConf: where the editor profile lies and which language variant is
// used, reads of its sections "DozeRURA" and "MESSAGE", the editor's
// registry settings (a missing value is written with its default on the
// first read), and three small helpers.  Exported by name.
#pragma once

#include "mfc/cstring.h"
#include "win/base.h"

// The registry branches below "Software\Vantori\Dararezidiziz\Zelt\":
// flag 0 "TextDesk\", any other "MixWnd\".
extern "C" {
CString ScribeConf_GetProfileMessage(CString key, CString defaultText);
void ScribeConf_GetConfigPath(char* buffer);
DWORD ScribeConf_GetRegDWord(const CString& subkey, const CString& name, DWORD defaultValue, int mixed);
void ScribeConf_SetRegString(const CString& subkey, const CString& name, const CString& value, int mixed);
CString ScribeConf_GetRegString(const CString& subkey, const CString& name, const CString& defaultValue, int mixed);
void ScribeConf_SetRegDWord(const CString& subkey, const CString& name, DWORD value, int mixed);
CString ScribeConf_GetProfileString(CString key, CString defaultText);
int ScribeConf_GetProfileInt(CString key, int defaultValue);
long long ScribeConf_GetFileTimeDate(const CString& path);
int ScribeConf_SkipSpaceIndex(const char* text, int index);
int ScribeConf_GetDllLangID(char* buffer);
COLORREF ScribeConf_GetConvertColorRef(CString text);
CString& ScribeConf_GetRegKeyRoot(CString& out, int mixed);
}

// Buffers of the path functions hold this many characters with the NUL.
constexpr int kScribeConfPathSize = 260;

namespace scribeconf {

// The profile path chosen when the library was loaded ("" when the
// composed path does not fit).
const char* ProfilePath();

// Test seam: the folder taken for the running program's folder (Windows
// form, without a trailing backslash; "" = the program's own), after
// which the profile path is chosen again as at load.
void SetProgramFolder(const char* folder);

// Profile texts: a backslash and n become a line feed, a doubled
// backslash one backslash; the second byte of a double-byte character
// is never taken for a backslash.  In place.
void UnescapeProfileText(CString& text);

}  // namespace scribeconf

namespace scribeconf {

// Formats a message text whose pattern may come from the profile.  kinds
// lists the arguments that follow ('s' a const char*, 'd' an int); a
// pattern whose conversions do not fit them is not used: the fallback
// pattern is formatted instead, and when that does not fit either the
// pattern is answered as it is.
CString FormatMessageText(const CString& pattern, const CString& fallback, const char* kinds, ...);

}  // namespace scribeconf
