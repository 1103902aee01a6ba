// Win32 files by name: attributes, copy, move, delete, folders, searches,
// the current folder, full, short and long names, temporary files, drives.
//
// Names are Windows or native paths (see pathmap.h).  Plain files report
// FILE_ATTRIBUTE_ARCHIVE, plus FILE_ATTRIBUTE_READONLY when they have no
// write permission bit; folders report FILE_ATTRIBUTE_DIRECTORY.  Hidden,
// system and archive bits given to SetFileAttributes are not kept.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "win/file.h"

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard, GetFileExMaxInfoLevel };

struct WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
};
using LPWIN32_FILE_ATTRIBUTE_DATA = WIN32_FILE_ATTRIBUTE_DATA*;

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];  // always empty: there are no short names
};
using WIN32_FIND_DATA = WIN32_FIND_DATAA;
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;
using LPWIN32_FIND_DATA = WIN32_FIND_DATAA*;

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u
#define MOVEFILE_DELAY_UNTIL_REBOOT 0x00000004u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

#define DRIVE_UNKNOWN 0u
#define DRIVE_NO_ROOT_DIR 1u
#define DRIVE_REMOVABLE 2u
#define DRIVE_FIXED 3u
#define DRIVE_REMOTE 4u
#define DRIVE_CDROM 5u
#define DRIVE_RAMDISK 6u

DWORD GetFileAttributesA(LPCSTR name);
BOOL GetFileAttributesExA(LPCSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID info);
// Only FILE_ATTRIBUTE_READONLY has an effect (on plain files): it takes
// every write permission bit away; clearing it gives back the owner's and
// those the umask allows.
BOOL SetFileAttributesA(LPCSTR name, DWORD attributes);

// Copies bytes, permission bits and the last-write time.  The target is
// written beside itself and renamed into place, so it is never left half
// written.  failIfExists: ERROR_FILE_EXISTS when the target exists.
BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists);
// MoveFile = MoveFileEx with MOVEFILE_COPY_ALLOWED.  A target that exists
// answers ERROR_ALREADY_EXISTS unless MOVEFILE_REPLACE_EXISTING (never for
// a folder).  A name that differs only in case renames the file.
BOOL MoveFileA(LPCSTR from, LPCSTR to);
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);
// A read-only file answers ERROR_ACCESS_DENIED; a file open in this process
// without FILE_SHARE_DELETE answers ERROR_SHARING_VIOLATION.  Otherwise the
// name goes at once (open handles keep working).
BOOL DeleteFileA(LPCSTR name);
BOOL CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES sa);
BOOL RemoveDirectoryA(LPCSTR name);

// Searches: "*" and "?" without case, with the DOS rules ("*.*" and "*"
// match every name, "*." the names without a dot, a "?" before a dot or at
// the end may match nothing).  Entries come in name order without case;
// "." and ".." come first for a wildcard search outside a drive's root.
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data);
BOOL FindClose(HANDLE find);

// The current folder in Windows form.  Setting it also records it as its
// drive's current folder, so "X:name" keeps working after a drive change.
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);

// Answers the length without the NUL, or, when the buffer is too small, the
// size needed with the NUL (the buffer is then left as it was).
DWORD GetFullPathNameA(LPCSTR name, DWORD bufferLength, LPSTR buffer, LPSTR* filePart);
// There are no 8.3 names: both give the name of an existing file with each
// component in its case on disk.
DWORD GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD bufferLength);
DWORD GetLongPathNameA(LPCSTR shortPath, LPSTR longPath, DWORD bufferLength);
// Looks in `path` (";"-separated) or, when it is NULL, in the current
// folder and then the folders of PATH.  The extension is added only when
// the name has none.
DWORD SearchPathA(LPCSTR path, LPCSTR fileName, LPCSTR extension, DWORD bufferLength, LPSTR buffer, LPSTR* filePart);

// TEMP, else TMP, else /tmp, in Windows form with a trailing backslash.
DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer);
// "<path>\<first 3 chars of prefix><HEX>.TMP".  unique 0: a free number is
// found and the file is created (empty, exclusively); the number is
// answered.  Otherwise only the name is formed.
UINT GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR tempFileName);

// Mapped drives are fixed disks; other letters have no root.
UINT GetDriveTypeA(LPCSTR rootPath);
// Bit n for drive 'A' + n: the drive map's letters and Z:, the native root.
DWORD GetLogicalDrives();
BOOL GetDiskFreeSpaceExA(LPCSTR directory, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER total,
                         PULARGE_INTEGER totalFree);

#define GetFileAttributes GetFileAttributesA
#define GetFileAttributesEx GetFileAttributesExA
#define SetFileAttributes SetFileAttributesA
#define CopyFile CopyFileA
#define MoveFile MoveFileA
#define MoveFileEx MoveFileExA
#define DeleteFile DeleteFileA
#define CreateDirectory CreateDirectoryA
#define RemoveDirectory RemoveDirectoryA
#define FindFirstFile FindFirstFileA
#define FindNextFile FindNextFileA
#define GetCurrentDirectory GetCurrentDirectoryA
#define SetCurrentDirectory SetCurrentDirectoryA
#define GetFullPathName GetFullPathNameA
#define GetShortPathName GetShortPathNameA
#define GetLongPathName GetLongPathNameA
#define SearchPath SearchPathA
#define GetTempPath GetTempPathA
#define GetTempFileName GetTempFileNameA
#define GetDriveType GetDriveTypeA
#define GetDiskFreeSpaceEx GetDiskFreeSpaceExA

namespace zw {

// Creates a new empty file "<dir>\<prefix><6 random letters or digits><ext>"
// exclusively (O_EXCL), trying other names while one exists, so there is
// no window between choosing the name and creating the file.  `dir` is a
// Windows or native folder; *nameOut receives the Windows form.  With
// handleOut the file is also left open for reading and writing (share
// read, write and delete).  False with the last error set on failure.
bool CreateUniqueFile(const std::string& dir, const std::string& prefix, const std::string& ext, std::string* nameOut,
                      HANDLE* handleOut = nullptr);

// A program's work file beside its output: as CreateUniqueFile with the
// handle, but its owner's alone (0600), and the file is marked as in use
// (an advisory lock) while the handle is open.  First the work files of the same prefix and extension
// that no live process holds any more (left by a killed run) are removed,
// so none outlives the next run that makes one; only files made here carry
// the mark (an extended attribute) that lets them go, never a user's file
// whose name happens to match.
bool CreateWorkFile(const std::string& dir, const std::string& prefix, const std::string& ext, std::string* nameOut,
                    HANDLE* handleOut);
// The same; a stale work file that the sweep removes takes its companions
// along (see CreateCompanionFile): the marked files named with each of
// companionPrefixes in place of prefix, its six characters and no extension.
bool CreateWorkFile(const std::string& dir, const std::string& prefix, const std::string& ext, std::string* nameOut,
                    HANDLE* handleOut, const std::vector<std::string>& companionPrefixes);
// A companion of the work file workName (made with workPrefix): the name
// with companionPrefix in place of workPrefix, made exclusively, marked and
// not left open.  The file (or a marked work file renamed over it) lives as
// long as the work file's maker: the sweep that removes the work file after
// a killed run removes it too.  False with the last error set when the name
// is taken or the file cannot be made.
bool CreateCompanionFile(const std::string& workName, const std::string& workPrefix, const std::string& companionPrefix,
                         std::string* nameOut);

// Writes bytes as the file `name` (Windows or native), replacing one of
// that name whole, as a work file: marked and locked while *handleOut is
// open.  First the work files with the same extension in its folder that no
// live process holds any more are removed, so the file of a killed run goes
// with the next run that writes one, and never a live run's or a user's.
bool WriteNamedWorkFile(const std::string& name, std::string_view bytes, HANDLE* handleOut);

// As CreateUniqueFile, but the file is readable and writable by its owner
// only (0600); it is not left open.
bool CreatePrivateUniqueFile(const std::string& dir, const std::string& prefix, const std::string& ext,
                             std::string* nameOut);

// A run's private work folder below dir: "<prefix>" and eight letters or
// digits, its owner's alone (0700), holding the file "lock" that is marked
// and locked while *lockOut is open.  First the work folders of the prefix
// whose lock no live process holds any more (left by a run that died) are
// removed with the files in them; a folder without the marked lock (a
// user's, or one being made) is never touched.  False with the last error
// set on failure.
bool CreateWorkFolder(const std::string& dir, const std::string& prefix, std::string* nameOut, HANDLE* lockOut);

// This user's own folder below dir that TakeWorkFolder keeps its work
// folders in: "<prefix>-<uid>" (empty when dir cannot be resolved).
std::string UserWorkFolders(const std::string& dir, const std::string& prefix);
// A run's private work folder as CreateWorkFolder makes one, kept from run
// to run: it lies in UserWorkFolders(dir, prefix) (made 0700 when missing;
// false when it is not this user's), and a work folder there whose run has
// ended, cleanly or by dying, is emptied of its files and taken again, its
// lock held, rather than removed and made anew (removing a folder costs the
// file system far more than emptying one).  Other free ones go as
// CreateWorkFolder's sweep takes them.  A run ends with EndWorkFolder.
bool TakeWorkFolder(const std::string& dir, const std::string& prefix, std::string* nameOut, HANDLE* lockOut);
// Ends the run of a work folder from TakeWorkFolder or CreateWorkFolder:
// its plain files go and its lock is closed; the folder and its lock stay
// for a later run when the lock is marked (a later run finds it), else they
// go too.
void EndWorkFolder(const std::string& name, HANDLE lock);

// Makes the folder `dir` (Windows or native name; its parent must exist)
// for its owner only (0700).  True also when a folder of that name exists
// already; false with the last error set otherwise.
bool CreatePrivateFolder(const std::string& dir);
// The same for a folder others may share (a temporary folder an earlier
// version made open to them): an existing directory must be this user's
// (not a link, ERROR_ACCESS_DENIED otherwise) and loses the group's and
// others' rights.
bool CreateOwnFolder(const std::string& dir);

// Whether the name (Windows or native) is a FIFO, socket or device: not a
// file a program reads as a document (opening a FIFO waits for a writer).
bool NamesSpecialFile(const std::string& name);

// Gives the open file the permission bits (read-only included) of the
// file `model` (Windows or native name), as a replacement of model should
// keep them.  False with the last error set when model cannot be found or
// the bits cannot be changed.
bool CopyPermissions(const std::string& model, HANDLE file);
// Gives an open private work file the permission bits it takes on as the
// output `target` (Windows or native name) it is about to replace: those
// of the file there, else those of a new file (0666 less the umask).
bool GiveOutputPermissions(const std::string& target, HANDLE file);

// A file's last-write time at the file system's own resolution (FILETIME
// keeps 100 ns): seconds since 1970 and the nanoseconds within the second.
struct WriteTime {
  std::int64_t seconds = 0;
  std::int32_t nanoseconds = 0;
  friend auto operator<=>(const WriteTime&, const WriteTime&) = default;
};
// The last-write time of the file or folder `name` (Windows or native);
// false with the last error set when it cannot be read.
bool GetFileWriteTime(const std::string& name, WriteTime* out);

// Whether a file name matches a search pattern by the rules of
// FindFirstFileA.
bool MatchFilePattern(const std::string& pattern, const std::string& name);

// One entry of a folder listing: its name and whether it is a folder.
struct FolderEntry {
  std::string name;
  bool folder = false;
};
// A file's or folder's identity as GetFileInformationByHandle gives it
// (volume serial number and file index).
struct FileIdentity {
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
// The entries FindFirstFileA(folder + "*.*") lists, in its order, without
// "." and "..", each with whether FindFirstFileA would give it the
// directory attribute; where the listing tells the kind of an entry it is
// not looked up (a walk that needs no sizes or times makes one call a
// folder instead of one an entry).  `folder` is a Windows or native name,
// with or without its closing separator; false with the last error set
// when it cannot be listed.  `identity`, when given, receives the listed
// folder's identity (that of the folder a link leads to).
bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries, FileIdentity* identity = nullptr);

}  // namespace zw
