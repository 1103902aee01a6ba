/*
 * Answers whether a name is a symbolic link, examining the link itself rather than the file it
 * points to.
 */
#include "win/filelink.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "fileobj.h"

namespace zw {

BOOL IsSymbolicLinkA(LPCSTR name) {
  std::string native;
  if (!file::ResolveName(name, native)) return FALSE;
  file::FileStat st;
  if (!file::StatPath(native, st, false)) {
    file::SetErrorForName(native, errno);
    return FALSE;
  }
  return S_ISLNK(st.mode) ? TRUE : FALSE;
}

}  // namespace zw
