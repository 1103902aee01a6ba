// The Windows path namespace on Linux.
//
// Drive Z: is the native root; further drives map to native folders through
// ZELT_DRIVES ("C=/some/dir;D=/other") or SetDriveRoot.  Native absolute
// paths ("/...") are accepted wherever a Windows path is.  Both separators
// are accepted.  When the exact name of a component does not exist, the
// component is resolved without regard to case; components that do not
// exist at all are kept as given, so new files can be created.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zw {

// The native folder behind a drive letter, "" when the drive is not mapped.
std::string DriveRoot(char drive);
// Maps a drive to a native folder; an empty root removes the mapping.
void SetDriveRoot(char drive, const std::string& nativeRoot);

// The current folder of a drive in Windows form ("C:\Work"); the root of
// the drive when none was set.  The process's own current folder is kept
// by the OS and is the answer for its drive; the per-drive ones of the
// other drives are remembered here.
std::string DriveCurrentDir(char drive);
void SetDriveCurrentDir(char drive, const std::string& windowsDir);

// True for "X:\..." or "X:/..." and for native "/..." paths.
bool IsAbsolutePath(std::string_view path);

// Windows-form full path of any path: drive letter, backslashes, "." and
// ".." folded lexically, relative paths taken against the current folder
// (or the drive's current folder for "X:rel").  Does not touch the disk.
// Answers "" for an unmapped drive.
std::string FullWindowsPath(std::string_view path);

// Native path for any Windows or native path, with case-insensitive
// resolution of existing components.  Answers "" for an unmapped drive.
std::string ToNative(std::string_view path);
// The path ToNative gives when every component exists as written, without
// looking at the disk: for a caller that tries it first and takes ToNative
// only when it is missing.
std::string ToNativeExact(std::string_view path);
// The folder ToNativeExact joins a name of one component to (the current
// folder as folded before), or null for any other name: the caller that
// has the folder open needs no path made.  Valid until the thread's next
// call.
const std::string* ExactLeafFolder(std::string_view name);
namespace detail {
// A name of one component is joined to the current folder as it was
// folded before (off: folded afresh with the name, for tests).
void SetExactLeafShortcutForTest(bool on);
}  // namespace detail

// Windows form of a native absolute path: under the mapped drive with the
// longest matching root, else under Z:.
std::string ToWindows(std::string_view nativePath);

// While one lives on a thread, the case-insensitive walks of that thread's
// path resolution keep the folder listings they read and read no folder
// twice.  For one operation over many paths (a search, a scan, a build);
// a name created in a listed folder meanwhile is found only under its
// exact spelling.  Nested ones share the outermost's listings.
class PathWalkCache {
 public:
  PathWalkCache();
  ~PathWalkCache();
  PathWalkCache(const PathWalkCache&) = delete;
  PathWalkCache& operator=(const PathWalkCache&) = delete;

 private:
  bool owner_ = false;
};

// While one lives on a thread, the thread's looks at a file's attributes go
// through an open handle of its folder (a few folders kept, the last used
// first): the kernel then walks the name's last component alone, not its
// whole path.  For one walk over many names whose folders nothing renames,
// removes or replaces meanwhile; Forget drops the handles when something
// else may have run.  Nested ones share the outermost's handles.
class FolderHandleCache {
 public:
  FolderHandleCache();
  ~FolderHandleCache();
  FolderHandleCache(const FolderHandleCache&) = delete;
  FolderHandleCache& operator=(const FolderHandleCache&) = delete;
  static void Forget();

 private:
  bool owner_ = false;
};

// While a PathWalkCache lives on the thread: the names of the native folder
// as its listing holds them (read now when it holds none), for one sweep of
// the folder's work files in the operation (a file made there meanwhile is
// not among them); false without one.
bool WalkCacheNames(const std::string& nativeDir, std::vector<std::string>& names);

// Lexical case-insensitive compare of ASCII letters, as file names compare.
bool PathEqualNoCase(std::string_view a, std::string_view b);

// A path's file name (what follows its last '\\' or '/'; the whole path
// without one) and its folder with the trailing separator (what precedes the
// file name; "" without a separator).  Characters of the active code page
// are walked, so a trail byte is never taken for a separator.
std::string FileNameOf(std::string_view path);
std::string FolderOf(std::string_view path);

}  // namespace zw
