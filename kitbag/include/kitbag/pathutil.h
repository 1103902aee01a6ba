// File and folder names: checks of typed names, splitting and joining
// paths, full and relative paths, folder chains, file lists, temporary
// names and the version texts of a file.
//
// Paths are multi-byte texts in the active code page with "\" as the
// separator ("/" is accepted where said); names compare without case.
//
// The project service's workspace model calls KbgGetFullPathName
// "EzGetFullPathName".
#pragma once

#include <string>
#include <string_view>

#include "kitbag/kbgtypes.h"

// Always TRUE.
BOOL CheckFullPathName(const char* path);
// The file name (without folder and extension) is not empty and holds only
// ASCII letters, digits and "_", and the extension is not a lone ".".
BOOL CheckFileName(const char* path);
// Every character an ASCII letter, digit or "_" (an empty name too).
BOOL CheckProjectName(const char* name);
// No \ / : ; " < > | and no double-byte character.
BOOL CheckFileString(const char* text);
// "X:\..." longer than 3 characters.
BOOL IsFullPath(const char* path);
// Begins with "\\" and is longer than 2 characters.
BOOL IsNetworkPath(const char* path);
// Begins with one "\" (and has at least 2 characters).
BOOL IsRootPath(const char* path);
// Holds no "\".
BOOL IsOnlyFileNamePath(const char* path);
// Same base name (no case) and both extensions among the source
// extensions c, asm, app, mac, cpp, cxx, src, cl, mpp, eas, cc.
BOOL CompareFileNameAnsExt(const char* path1, const char* path2);

// Allocates drive (3 bytes) and folder, name and extension (256 bytes
// each), zeroed, and fills them as _splitpath does (extension with its
// dot); paths of 259 characters or more are split by text rules, each
// part cut to 255 bytes.  Free them with FreeSplitPath.  FALSE when the
// memory cannot be had (nothing is then allocated).
BOOL SplitPath(const char* path, char** drive, char** folder, char** name, char** extension);
BOOL FreeSplitPath(char* drive, char* folder, char* name, char* extension);
// The text from the last "\" on ("\b.c" for "C:\a\b.c"); the whole path
// when it has no "\".
CString KbgGetFileName(const char* path);
// The folder part (to the last "\" or "/", included) without its drive.
BOOL GetFileDirectory(const char* path, CString& folder);
// Drive, folder and base name of `path`, "." and `extension`; FALSE (out
// untouched) when `path` names an existing folder.
BOOL ChangeExtend(const char* path, const char* extension, CString& out);
// Appends "\" to a non-empty text that does not end with one.
BOOL AppendLastSlash(CString& text);

// The full path of `path`; by text rules ("." and ".." folded) when the
// system gives none.
BOOL KbgGetFullPathName(const char* path, CString& out);
// The long (on-disk) form of an existing path; FALSE and an empty `out`
// when it cannot be had or equals `path` without regard to case.
BOOL CreateLongPathName(const char* path, CString& out);
// `path` relative to the folder of the file `base` ("..\r\s.c"); `path`
// unchanged on another drive, on a network or with no folder in common.
BOOL CreateShortCutPath(const char* base, const char* path, CString& out);
// Creates the folders of `path` from the top; the text after the last "\"
// is a file name unless the path ends with "\".  Existing folders and
// failures are passed over.
BOOL CreateFolderAPI(const char* path);
// A new unique name "std*.TMP" in the temporary folder; the file made for
// it is deleted again.
CString KbgGetTemporaryFile();

// Empties `out`, then lists the full path of every file below `folder`
// (ending with "\") whose extension equals `extension` (no dot, no case),
// subfolders depth first; names beginning with "." are skipped.
BOOL GetFiles(const char* folder, const char* extension, CStringArray& out);
// Empties `out`; FALSE when the file's status cannot be read.  Otherwise
// the last-write time in local time "%04d/%02d/%02d %02d:%02d:%02d", and
// for a file with a version record one text per key (" " when no language
// block has it).
BOOL GetFileInfo(const char* file, const CStringArray& keys, CStringArray& out);

namespace kbg {
// The extension of a path's file name (what follows its last "."; "" without
// one), and the file name without it.  A path's file name and folder:
// zw::FileNameOf and zw::FolderOf (win/pathmap.h).
std::string ExtensionOf(std::string_view path);
std::string StemOf(std::string_view path);
}  // namespace kbg
