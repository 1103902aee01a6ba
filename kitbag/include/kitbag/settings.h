// Small settings of several components: the builder key's build options
// and integers, the find-in-files state, the replace history, a profile
// reader without a length limit, a library's language, a timing probe and
// saving all open documents.
#pragma once

#include "kitbag/kbgtypes.h"

// "BuildMake", "BuildDepend", "BuildLog" of the builder key (defaults 0,
// 0, 1 when the key or a value is missing).
BOOL GetBuildOption(DWORD* make, DWORD* depend, DWORD* log);
// FALSE when the key cannot be created or a value not written.
BOOL SetBuildOption(DWORD make, DWORD depend, DWORD log);
// FALSE when the builder key cannot be opened; a missing value leaves
// *value as it was.
BOOL GetRegInt(const char* name, DWORD* value);
// FALSE when the builder key cannot be created.
BOOL SetRegInt(const char* name, DWORD value);

// The find-in-files dialog's state (HKCU "...\Zelt\ZeltDIVOVE"): flags,
// filter, find text and history ("String", "String0" ...), folder and
// history ("Folder", "Folder0" ...).  Empty history entries are skipped on
// both sides.
BOOL GetFindFileStringData(CString& findText, CStringArray& findHistory, CString& folder, CStringArray& folderHistory,
                           CString& filter, DWORD* word, DWORD* largeSmall, DWORD* subFolder, DWORD* inProject,
                           DWORD* regExp);
BOOL SetFindFileStringData(const CString& findText, const CStringArray& findHistory, const CString& folder,
                           const CStringArray& folderHistory, const CString& filter, DWORD word, DWORD largeSmall,
                           DWORD subFolder, DWORD inProject, DWORD regExp);

// The replace history in the profile beside the program ("zelt.exe" gives
// "zelt.find"), section "ReplaceString".
BOOL GetReplaceStringData(CString& replaceText, CStringArray& history);
// FALSE when the profile cannot be written.
BOOL SetReplaceStringData(const CString& replaceText, const CStringArray& history);

// A profile value of any length (lists too); answers its length.
DWORD GetProString(const char* section, const char* key, const char* defaultValue, CString& text, const char* file);
// 0 for an English library (a non-empty "FileVersion" in the block
// "04090000"), 17 for a Japanese one, 0 without a version record.
BOOL GetDLLLanguage(const char* file, DWORD* language);

// A stack of at most ten tick counts; nothing is measured or reported.
BOOL StartUsedTime();
BOOL EndUsedTime(const char* name);

// Saves every modified document of every document template of the
// application as its save command does (DoFileSave); unmodified ones are
// left alone.
BOOL SaveAllDocument();
