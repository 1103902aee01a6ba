#include "win/identity.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "win/error.h"

namespace {

std::string UserName() {
  if (const char* user = std::getenv("USER"); user && *user) return user;
  if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name) return entry->pw_name;
  return std::string();
}

std::string HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return std::string();
  return name;
}

// Copies text and its zero; `withZero` tells whether the answered size
// counts the zero.
BOOL CopyName(const std::string& text, LPSTR buffer, LPDWORD size, bool withZero) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD needed = static_cast<DWORD>(text.size() + 1);
  if (!buffer || *size < needed) {
    *size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, text.c_str(), needed);
  *size = withZero ? needed : needed - 1;
  return TRUE;
}

}  // namespace

BOOL GetUserNameA(LPSTR buffer, LPDWORD size) { return CopyName(UserName(), buffer, size, true); }
BOOL GetComputerNameA(LPSTR buffer, LPDWORD size) { return CopyName(HostName(), buffer, size, false); }
