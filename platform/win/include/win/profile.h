// Private profiles (INI files) with the Windows profile functions' rules.
//
// Files: a Windows or native path (through zw::ToNative); a bare name
// without a folder ("app.ini") lives in the Windows folder, which is the
// folder "Windows" beside the registry file (zw::ProfileWindowsFolder) and
// is created on the first write.  win.ini there backs GetProfileString.
//
// Reading: section and key names compare without case (ASCII); blanks
// around names and values are stripped, then one pair of matching quotes
// (' or ") around a whole value; the first of duplicate keys wins, and
// sections of the same name read as one.  Lines whose first non-blank is
// ';' are comments; a line without '=' in a section is a key with an empty
// value; lines before the first section are ignored.  CR LF and bare LF
// are read; a UTF-8 byte-order mark is skipped.  Every read sees the
// file's current content (a cache is kept per file, checked by stat and,
// for freshly written files, by content).
//
// Returned strings: a single value cut to fit answers size-1; lists
// (section names, key names, section entries) are NUL-separated with a
// final extra NUL, and a list cut to fit answers size-2 and still ends in
// two NULs.  A missing value answers the default with trailing blanks
// removed (NULL default: "") and sets ERROR_FILE_NOT_FOUND.
// GetPrivateProfileSection answers "key=value" (blanks around both
// stripped, quotes kept) and keyless lines as they are, comments left out.
// GetPrivateProfileInt reads an optional sign and decimal digits (no hex;
// "12abc" is 12, "abc" is 0); a missing or empty value gives the default.
//
// Writing: NULL value deletes the key (all its duplicates), NULL key the
// section (all of the same name); WritePrivateProfileString(NULL, NULL,
// NULL, file) only flushes and answers TRUE.  A changed key keeps its
// line's place; a new key follows the section's last key; a new section is
// appended.  New lines end like the file's first line (CR LF in a new
// file); other lines, comments and blank lines stay byte for byte.  The
// file is created on the first write, its folder must exist
// (ERROR_PATH_NOT_FOUND).  A value is cut at its first line break (so no
// value can add keys or sections); names with line breaks are refused
// (ERROR_INVALID_PARAMETER).  Each write replaces the file atomically
// under an flock of the file, so writers in several processes lose
// nothing.
#pragma once

#include <string>

#include "win/base.h"

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size, LPCSTR file);
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file);
DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR file);
DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR file);
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
// data: "key=value\0...\0\0"; replaces the section's keys (NULL deletes it).
BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR data, LPCSTR file);
// Binary data as hex digits followed by a checksum byte (sum of the bytes).
BOOL GetPrivateProfileStructA(LPCSTR section, LPCSTR key, LPVOID data, UINT size, LPCSTR file);
BOOL WritePrivateProfileStructA(LPCSTR section, LPCSTR key, LPVOID data, UINT size, LPCSTR file);

// win.ini in the Windows folder.
DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size);
UINT GetProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue);
DWORD GetProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size);
BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value);
BOOL WriteProfileSectionA(LPCSTR section, LPCSTR data);

// The unsuffixed names are functions, not macros, so that class members
// of the same names (CWinApp::GetProfileString) stay untouched.
inline DWORD GetPrivateProfileString(LPCSTR s, LPCSTR k, LPCSTR d, LPSTR b, DWORD n, LPCSTR f) {
  return GetPrivateProfileStringA(s, k, d, b, n, f);
}
inline UINT GetPrivateProfileInt(LPCSTR s, LPCSTR k, INT d, LPCSTR f) { return GetPrivateProfileIntA(s, k, d, f); }
inline DWORD GetPrivateProfileSection(LPCSTR s, LPSTR b, DWORD n, LPCSTR f) {
  return GetPrivateProfileSectionA(s, b, n, f);
}
inline DWORD GetPrivateProfileSectionNames(LPSTR b, DWORD n, LPCSTR f) {
  return GetPrivateProfileSectionNamesA(b, n, f);
}
inline BOOL WritePrivateProfileString(LPCSTR s, LPCSTR k, LPCSTR v, LPCSTR f) {
  return WritePrivateProfileStringA(s, k, v, f);
}
inline BOOL WritePrivateProfileSection(LPCSTR s, LPCSTR d, LPCSTR f) { return WritePrivateProfileSectionA(s, d, f); }
inline BOOL GetPrivateProfileStruct(LPCSTR s, LPCSTR k, LPVOID d, UINT n, LPCSTR f) {
  return GetPrivateProfileStructA(s, k, d, n, f);
}
inline BOOL WritePrivateProfileStruct(LPCSTR s, LPCSTR k, LPVOID d, UINT n, LPCSTR f) {
  return WritePrivateProfileStructA(s, k, d, n, f);
}
inline DWORD GetProfileString(LPCSTR s, LPCSTR k, LPCSTR d, LPSTR b, DWORD n) {
  return GetProfileStringA(s, k, d, b, n);
}
inline UINT GetProfileInt(LPCSTR s, LPCSTR k, INT d) { return GetProfileIntA(s, k, d); }
inline DWORD GetProfileSection(LPCSTR s, LPSTR b, DWORD n) { return GetProfileSectionA(s, b, n); }
inline BOOL WriteProfileString(LPCSTR s, LPCSTR k, LPCSTR v) { return WriteProfileStringA(s, k, v); }
inline BOOL WriteProfileSection(LPCSTR s, LPCSTR d) { return WriteProfileSectionA(s, d); }

namespace zw {
// Native folder for profile names without a folder: "Windows" beside the
// registry file.
std::string ProfileWindowsFolder();
// Native path a profile function uses for a file name ("" if none).
std::string ProfileNativePath(const char* file);
}  // namespace zw
