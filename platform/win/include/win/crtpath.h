// Path and file helpers of the C run-time library, with its limits.
#pragma once

#include <cstddef>

#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

using errno_t = int;

// Splits a path into drive ("X:"), folder (with its trailing separator),
// file name and extension (from the last dot of the last component, dot
// included).  Both separators count; double-byte characters are stepped
// over whole.  NULL outputs are skipped; each part is cut to its _MAX_
// size, as the C library does.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
// As _splitpath with buffer sizes: EINVAL for a NULL path or a buffer/size
// pair where one is 0 and the other not; ERANGE (every output emptied) when
// a part does not fit.
errno_t _splitpath_s(const char* path, char* drive, std::size_t driveSize, char* dir, std::size_t dirSize, char* fname,
                     std::size_t fnameSize, char* ext, std::size_t extSize);

// Joins the parts: ":" after the drive letter, "\" after a folder that does
// not end in a separator, "." before an extension without one.  Writes at
// most _MAX_PATH bytes with the NUL (the C library would run past them).
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext);
// As _makepath into a buffer of `size` bytes: ERANGE (path emptied) when
// the result does not fit, EINVAL for a NULL path or a size of 0.
errno_t _makepath_s(char* path, std::size_t size, const char* drive, const char* dir, const char* fname,
                    const char* ext);

// The full path of relPath (the current folder for NULL or "").  With a
// NULL absPath the result is malloc'ed (free it); otherwise NULL with errno
// ERANGE when it needs more than maxLength bytes.
char* _fullpath(char* absPath, const char* relPath, std::size_t maxLength);

// 0: exists, 2: writable, 4: readable, 6: both.  Answers 0, or -1 with
// errno ENOENT (no such file), EACCES (read-only) or EINVAL (other modes).
int _access(const char* path, int mode);

// The length in bytes of the plain file open on descriptor fd; -1 with
// errno EBADF for a bad descriptor, or ESPIPE for one that is no plain file
// (pipe, terminal, device, folder).
long long _filelengthi64(int fd);
