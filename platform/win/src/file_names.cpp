// Operations on files by name: attributes, copy, move, delete, folders.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fileobj.h"
#include "win/filesys.h"

using namespace zw::file;

namespace {

BOOL fail(DWORD err) {
  SetLastError(err);
  return FALSE;
}

BOOL failForName(const std::string& native, int err) {
  SetErrorForName(native, err);
  return FALSE;
}

// Copies src into a new file beside dst and renames it into place, so dst
// is never seen half written.  noReplace: ERROR_FILE_EXISTS when dst
// appears meanwhile.
DWORD copyInto(const std::string& src, const FileStat& sst, const std::string& dst, bool noReplace) {
  int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno == ENOENT ? MissingError(src) : zw::ErrorFromErrno(errno);
  std::string dir = ParentOf(dst);
  // The temporary file goes in dst's own folder, so the final rename stays within one folder. For
  // dst /a/b.txt the template is /a/.b.txt.XXXXXX.
  std::string tmp = (dir == "/" ? "/" : dir + "/") + "." + BaseOf(dst) + ".XXXXXX";
  // mkostemp writes the chosen characters into tmp itself, so from here on tmp is the real name.
  int out = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (out < 0) {
    int e = errno;
    ::close(in);
    // The file is being created, so ENOENT here speaks of the folder, not of a missing file.
    return e == ENOENT || e == ENOTDIR ? ERROR_PATH_NOT_FOUND : zw::ErrorFromErrno(e);
  }
  int err = 0;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0) {
      // An interrupted read delivered nothing and is simply repeated.
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    if (n == 0) break;
    if (!WriteAll(out, buf, static_cast<size_t>(n))) {
      err = errno;
      break;
    }
  }
  ::close(in);
  if (!err) {
    ::fchmod(out, sst.mode & 07777);
    // The access time becomes now, the write time that of the source. This must follow the last
    // write, which would otherwise set the write time anew.
    timespec ts[2] = {{0, UTIME_NOW}, sst.mtime};
    ::futimens(out, ts);
    // Flushed before the rename, so that a late write error is found while the old dst still
    // stands.
    if (::fsync(out) != 0) err = errno;
  }
  // close can report an error too, but an earlier one is the real cause and is kept.
  if (::close(out) != 0 && !err) err = errno;
  if (!err) {
    int r = noReplace ? ::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE)
                      : ::rename(tmp.c_str(), dst.c_str());
    if (r != 0 && noReplace && errno == EINVAL) {
      // No RENAME_NOREPLACE on this file system: link() refuses an existing name too.
      r = ::link(tmp.c_str(), dst.c_str());
    }
    // After a successful link the file has both names, and the unlink below takes away only the
    // temporary one.
    if (r != 0) err = errno;
  }
  ::unlink(tmp.c_str());  // gone already after a rename
  if (err == EEXIST) return ERROR_FILE_EXISTS;
  return err ? zw::ErrorFromErrno(err) : ERROR_SUCCESS;
}

}  // namespace

DWORD GetFileAttributesA(LPCSTR name) {
  std::string native;
  FileStat st;
  if (!StatName(name, native, st)) return INVALID_FILE_ATTRIBUTES;
  return AttributesOf(st);
}

namespace zw {

bool NamesSpecialFile(const std::string& name) {
  std::string native;
  FileStat st;
  if (!StatName(name.c_str(), native, st)) return false;
  return S_ISFIFO(st.mode) || S_ISCHR(st.mode) || S_ISBLK(st.mode) || S_ISSOCK(st.mode);
}

}  // namespace zw

BOOL GetFileAttributesExA(LPCSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
  if (level != GetFileExInfoStandard || !info) return fail(ERROR_INVALID_PARAMETER);
  std::string native;
  FileStat st;
  if (!StatName(name, native, st)) return FALSE;
  auto* d = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info);
  d->dwFileAttributes = AttributesOf(st);
  d->ftCreationTime = CreationTimeOf(st);
  d->ftLastAccessTime = FileTimeOf(st.atime);
  d->ftLastWriteTime = FileTimeOf(st.mtime);
  // The size is split in two 32-bit halves: 0x100000005 gives high 1 and low 5. A folder reports
  // 0.
  ULONGLONG size = IsDir(st) ? 0 : st.size;
  d->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  d->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  return TRUE;
}

bool zw::GetFileWriteTime(const std::string& name, WriteTime* out) {
  std::string native;
  FileStat st;
  if (!out) return false;
  // The name exactly as written is tried first; the general lookup runs only when that finds
  // nothing.
  if (!StatExactLeaf(name.c_str(), st) && !StatName(name.c_str(), native, st)) return false;
  *out = WriteTime{static_cast<std::int64_t>(st.mtime.tv_sec), static_cast<std::int32_t>(st.mtime.tv_nsec)};
  return true;
}

BOOL SetFileAttributesA(LPCSTR name, DWORD attributes) {
  std::string native;
  FileStat st;
  if (!StatName(name, native, st)) return FALSE;
  if (IsDir(st)) return TRUE;  // read-only means nothing for a folder
  mode_t mode = st.mode & 07777;
  // Only the read-only bit of attributes has an effect. Setting it turns 0644 into 0444; clearing
  // it on a read-only file adds WritableBits(), and a file that is already writable keeps its
  // mode.
  mode_t want = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~0222)
                : IsReadOnly(st)                       ? (mode | WritableBits())
                                                       : mode;
  // chmod is skipped when nothing changes, so a caller who may not change the mode still succeeds
  // then.
  if (want != mode && ::chmod(native.c_str(), want) != 0) return failForName(native, errno);
  return TRUE;
}

BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) {
  std::string src, dst;
  if (!ResolveName(from, src) || !ResolveName(to, dst)) return FALSE;
  FileStat sst;
  if (!StatPath(src, sst)) return failForName(src, errno);
  if (IsDir(sst)) return fail(ERROR_ACCESS_DENIED);
  // The source is opened for reading as one that tolerates other readers and deletion, but not
  // writers.
  if (DWORD e = ShareCheck(sst.key, kRead, FILE_SHARE_READ | FILE_SHARE_DELETE)) return fail(e);
  FileStat dst0;
  if (StatPath(dst, dst0)) {
    // Equal keys mean that both names lead to one file, however they are spelled, so there is
    // nothing to copy.
    if (dst0.key == sst.key) return fail(failIfExists ? ERROR_FILE_EXISTS : ERROR_SHARING_VIOLATION);
    if (failIfExists) return fail(ERROR_FILE_EXISTS);
    // rename asks for write permission on the folder, not on the file it replaces, so a read-only
    // target must be refused here.
    if (IsDir(dst0) || IsReadOnly(dst0)) return fail(ERROR_ACCESS_DENIED);
    if (DWORD e = ShareCheck(dst0.key, kWrite, 0)) return fail(e);
  }
  // failIfExists is passed on because dst may have appeared since the check above; copyInto then
  // refuses it at the last step.
  if (DWORD e = copyInto(src, sst, dst, failIfExists != FALSE)) return fail(e);
  return TRUE;
}

BOOL MoveFileA(LPCSTR from, LPCSTR to) { return MoveFileExA(from, to, MOVEFILE_COPY_ALLOWED); }

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
  if (flags & MOVEFILE_DELAY_UNTIL_REBOOT) return fail(ERROR_NOT_SUPPORTED);
  if (!to) return fail(ERROR_INVALID_PARAMETER);
  std::string src, dst;
  if (!ResolveName(from, src) || !ResolveName(to, dst)) return FALSE;
  FileStat sst;
  // Links are not followed: moving a link moves the link and leaves its target alone.
  if (!StatPath(src, sst, false)) return failForName(src, errno);
  if (DWORD e = ShareCheck(sst.key, kDelete, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)) return fail(e);
  bool replace = flags & MOVEFILE_REPLACE_EXISTING;

  FileStat dst0;
  if (StatPath(dst, dst0, false)) {
    if (dst0.key == sst.key) {
      // The same file: a change of case in the name, or nothing at all.
      std::string literal = ParentOf(dst) + "/" + LastComponent(to);
      // The new spelling comes from the caller's own text. When it equals the source name there is
      // nothing to do, and that counts as success.
      if (literal == src || ::rename(src.c_str(), literal.c_str()) == 0) return TRUE;
      return failForName(literal, errno);
    }
    if (!replace) return fail(ERROR_ALREADY_EXISTS);
    // Replacing works only between two non-folders, and never over a read-only file.
    if (IsDir(dst0) || IsDir(sst) || IsReadOnly(dst0)) return fail(ERROR_ACCESS_DENIED);
    if (DWORD e = ShareCheck(dst0.key, kDelete, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)) return fail(e);
  }
  int r = replace ? ::rename(src.c_str(), dst.c_str())
                  : ::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE);
  // EINVAL is how a file system without RENAME_NOREPLACE answers. Plain rename would replace
  // silently, so the target is looked for once more first.
  if (r != 0 && !replace && errno == EINVAL) {
    FileStat again;
    if (StatPath(dst, again, false)) return fail(ERROR_ALREADY_EXISTS);
    r = ::rename(src.c_str(), dst.c_str());
  }
  if (r == 0) return TRUE;
  // Saved at once, as the calls below may change errno.
  int err = errno;
  if (err == EEXIST) return fail(ERROR_ALREADY_EXISTS);
  if (err == EXDEV) {
    // A rename cannot cross file systems. Only a non-folder is then copied and removed, and only
    // when the flags allow it.
    if (!(flags & MOVEFILE_COPY_ALLOWED) || IsDir(sst)) return fail(ERROR_NOT_SAME_DEVICE);
    FileStat target;
    // sst may describe a link, but the copy reads the file behind it, so mode and time are taken
    // from that file. The target becomes a plain file.
    if (!StatPath(src, target)) return failForName(src, errno);
    if (DWORD e = copyInto(src, target, dst, !replace)) return fail(e == ERROR_FILE_EXISTS ? ERROR_ALREADY_EXISTS : e);
    // The source goes only after the copy is complete. If this fails, both files exist and the
    // move reports failure.
    if (::unlink(src.c_str()) != 0) return failForName(src, errno);
    return TRUE;
  }
  // ENOENT does not tell which side was missing. If the source is still there, the target's folder
  // must be what is absent.
  if (err == ENOENT) return fail(StatPath(src, sst, false) ? ERROR_PATH_NOT_FOUND : MissingError(src));
  return failForName(dst, err);
}

BOOL DeleteFileA(LPCSTR name) {
  std::string native;
  FileStat st;
  if (!StatName(name, native, st, false)) return FALSE;
  // unlink would remove a read-only file without complaint, since it needs only rights on the
  // folder.
  if (IsDir(st) || IsReadOnly(st)) return fail(ERROR_ACCESS_DENIED);
  if (DWORD e = ShareCheck(st.key, kDelete, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)) return fail(e);
  if (::unlink(native.c_str()) != 0) return failForName(native, errno);
  return TRUE;
}

BOOL CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES) {
  std::string native;
  if (!ResolveName(name, native)) return FALSE;
  if (::mkdir(native.c_str(), 0777) == 0) return TRUE;
  int e = errno;
  if (e == EEXIST) return fail(ERROR_ALREADY_EXISTS);
  // A missing parent, or a parent that is not a folder, is a path error; mkdir does not create
  // parents.
  if (e == ENOENT || e == ENOTDIR) return fail(ERROR_PATH_NOT_FOUND);
  return failForName(native, e);
}

BOOL RemoveDirectoryA(LPCSTR name) {
  std::string native;
  FileStat st;
  if (!StatName(name, native, st, false)) return FALSE;
  if (S_ISLNK(st.mode)) {
    // A link to a folder goes as the link.
    FileStat target;
    // A link to a file and a link whose target is gone are both refused as not being folders.
    if (!StatPath(native, target) || !IsDir(target)) return fail(ERROR_DIRECTORY);
    if (::unlink(native.c_str()) != 0) return failForName(native, errno);
    return TRUE;
  }
  if (!IsDir(st)) return fail(ERROR_DIRECTORY);
  FileStat cwd;
  // Linux lets a process remove its own current folder, so the refusal has to be made here.
  if (StatPath(".", cwd) && cwd.key == st.key) return fail(ERROR_SHARING_VIOLATION);  // in use as the current folder
  if (::rmdir(native.c_str()) == 0) return TRUE;
  int e = errno;
  // POSIX allows either code for a folder that still has entries.
  if (e == ENOTEMPTY || e == EEXIST) return fail(ERROR_DIR_NOT_EMPTY);
  return failForName(native, e);
}
