/*
 * Gives Windows behaviour to the process environment: names match without case, and PATH is shown
 * in Windows form although it is stored in native form. GetEnv and SetEnv do the matching and
 * translation, and the Win32-style calls and _putenv build on them or on the snapshot. One mutex
 * covers each use of environ here, because setenv and unsetenv may move what another thread is
 * reading.
 */
#include "win/env.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "win/error.h"
#include "win/pathmap.h"
#include "win/text.h"

namespace zw {

namespace {

std::mutex& envMutex() {
  static std::mutex* mu = new std::mutex();
  return *mu;
}

// An '=' in a name would be taken as the start of the value.
bool validName(std::string_view name) { return !name.empty() && name.find('=') == std::string_view::npos; }

// Names of the real environment equal to name without case, the exact one
// first.  Environment lock held.
std::vector<std::string> matchingNamesLocked(std::string_view name) {
  // May hold several names: with both "Path" and "PATH" set, asking for "PATH" gives "PATH",
  // "Path".
  std::vector<std::string> out;
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry(*e);
    std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view n = entry.substr(0, eq);
    if (!zw::EqualNoCase(n, name)) continue;
    if (n == name)
      out.insert(out.begin(), std::string(n));
    else
      out.emplace_back(n);
  }
  return out;
}

bool isDriveSpec(std::string_view s) {
  return s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0]));
}

}  // namespace

bool IsPathVariable(std::string_view name) { return zw::EqualNoCase(name, "PATH"); }

namespace {
// A path list rewritten entry by entry: each entry between from separators
// goes through each(entry, out), the entries joined by to.
template <class Each>
std::string rewriteList(std::string_view list, char from, char to, Each each) {
  std::string out;
  std::size_t pos = 0;
  bool first = true;
  // With <= an empty last entry is seen too, so "a:" becomes "a;" and empty entries keep their
  // place.
  while (pos <= list.size()) {
    std::size_t end = list.find(from, pos);
    if (end == std::string_view::npos) end = list.size();
    if (!first) out += to;
    first = false;
    each(list.substr(pos, end - pos), out);
    pos = end + 1;
  }
  return out;
}
}  // namespace

// Absolute entries go through the path mapping; in relative ones only the slashes are turned,
// "bin/x" to "bin\x".
std::string PathListToWindows(std::string_view nativeList) {
  return rewriteList(nativeList, ':', ';', [](std::string_view entry, std::string& out) {
    if (!entry.empty() && entry[0] == '/') {
      out += ToWindows(entry);
    } else {
      for (char c : entry) out += (c == '/' ? '\\' : c);
    }
  });
}

std::string PathListToNative(std::string_view windowsList) {
  // Without ';', a backslash or a leading drive the list is taken as native and kept whole, so
  // "/usr/bin:/bin" passes unchanged.
  bool windowsForm = windowsList.find(';') != std::string_view::npos ||
                     windowsList.find('\\') != std::string_view::npos || isDriveSpec(windowsList);
  if (!windowsForm) return std::string(windowsList);
  return rewriteList(windowsList, ';', ':', [](std::string_view entry, std::string& out) {
    // Quotes are Windows list syntax; in a native list they would count as part of the folder
    // name.
    if (entry.size() >= 2 && entry.front() == '"' && entry.back() == '"') entry = entry.substr(1, entry.size() - 2);
    if (!entry.empty() && (entry[0] == '/' || entry[0] == '\\' || isDriveSpec(entry))) {
      // Trailing slashes are cut below, but a lone "/" stays, as it is the root. If the mapping
      // gives nothing, the entry is kept as it was.
      std::string native = ToNative(entry);
      while (native.size() > 1 && native.back() == '/') native.pop_back();
      out += native.empty() ? std::string(entry) : native;
    } else {
      for (char c : entry) out += (c == '\\' ? '/' : c);
    }
  });
}

std::optional<std::string> GetEnv(std::string_view name) {
  if (!validName(name)) return std::nullopt;
  std::string value;
  {
    std::lock_guard<std::mutex> lock(envMutex());
    auto names = matchingNamesLocked(name);
    if (names.empty()) return std::nullopt;
    const char* v = std::getenv(names.front().c_str());
    if (!v) return std::nullopt;
    // Copied under the lock, as a later setenv may invalidate the pointer from getenv.
    value = v;
  }
  if (IsPathVariable(name)) return PathListToWindows(value);
  return value;
}

// Matches the exact name and gives the stored value untranslated, so PATH comes in native form.
std::optional<std::string> GetEnvNative(std::string_view name) {
  const std::string key(name);
  std::lock_guard<std::mutex> lock(envMutex());
  const char* v = std::getenv(key.c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

// No value removes every spelling of the name, and removing an absent one succeeds. Setting
// changes a single variable, the exact spelling if there is one.
bool SetEnv(std::string_view name, const std::optional<std::string>& value) {
  if (!validName(name)) return false;
  std::lock_guard<std::mutex> lock(envMutex());
  auto names = matchingNamesLocked(name);
  if (!value) {
    for (const auto& n : names) unsetenv(n.c_str());
    return true;
  }
  // An existing variable keeps the letter case of its name.
  std::string target = names.empty() ? std::string(name) : names.front();
  std::string v = IsPathVariable(target) ? PathListToNative(*value) : *value;
  return setenv(target.c_str(), v.c_str(), 1) == 0;
}

// The entries are raw, with PATH still in native form.
std::vector<std::string> EnvironmentSnapshot() {
  std::lock_guard<std::mutex> lock(envMutex());
  std::vector<std::string> out;
  for (char** e = environ; e && *e; ++e) out.emplace_back(*e);
  return out;
}

}  // namespace zw

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto value = zw::GetEnv(name);
  if (!value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  // The size needed counts the terminator, the length returned on success does not: for "abc" a
  // buffer of 3 gives 4, a buffer of 4 gives 3.
  if (!buffer || size <= value->size()) return static_cast<DWORD>(value->size() + 1);
  std::memcpy(buffer, value->c_str(), value->size() + 1);
  // An empty value returns 0 just like a failure; the cleared last error tells them apart.
  if (value->empty()) SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(value->size());
}

BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
  if (!name || !zw::SetEnv(name, value ? std::optional<std::string>(value) : std::nullopt)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

// Replaces %NAME% by its value. The result counts the terminator, and dst is written only if the
// whole text fits.
DWORD ExpandEnvironmentStringsA(LPCSTR src, LPSTR dst, DWORD size) {
  if (!src) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string_view s(src);
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '%') {
      out += s[i++];
      continue;
    }
    std::size_t close = s.find('%', i + 1);
    if (close == std::string_view::npos) {
      // A '%' without a partner is kept, with all that follows.
      out.append(s.substr(i));
      break;
    }
    std::optional<std::string> value;
    // "%%" has no name to look up, so both signs stay in the output.
    if (close > i + 1) value = zw::GetEnv(s.substr(i + 1, close - i - 1));
    if (value) {
      out += *value;
      i = close + 1;
    } else {
      // Not a known name: the '%' stays, and the closing one may still open
      // a reference of its own ("%X%PATH%").
      out += '%';
      ++i;
    }
  }
  DWORD needed = static_cast<DWORD>(out.size() + 1);
  if (dst && size >= needed) std::memcpy(dst, out.c_str(), needed);
  return needed;
}

// Builds one block of zero-terminated entries closed by another zero: A=1 and B=2 take 4 + 4 + 1 =
// 9 bytes. PATH is given in Windows form. The caller returns the block to FreeEnvironmentStringsA.
LPSTR GetEnvironmentStringsA() {
  std::string block;
  for (const auto& entry : zw::EnvironmentSnapshot()) {
    std::size_t eq = entry.find('=');
    if (eq != std::string::npos && zw::IsPathVariable(std::string_view(entry).substr(0, eq)))
      block += entry.substr(0, eq + 1) + zw::PathListToWindows(std::string_view(entry).substr(eq + 1));
    else
      block += entry;
    block += '\0';
  }
  // An empty environment still gives two zeros, the shortest valid block.
  if (block.empty()) block += '\0';
  block += '\0';
  char* mem = static_cast<char*>(std::malloc(block.size()));
  if (!mem) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::memcpy(mem, block.data(), block.size());
  return mem;
}

BOOL FreeEnvironmentStringsA(LPSTR block) {
  std::free(block);
  return TRUE;
}

// "A=1" sets the variable and "A=" removes it. The split is at the first '=', so the value may
// contain more of them.
int _putenv(const char* assignment) {
  if (!assignment) return -1;
  std::string_view a(assignment);
  std::size_t eq = a.find('=');
  if (eq == std::string_view::npos || eq == 0) return -1;
  std::string_view value = a.substr(eq + 1);
  bool ok = zw::SetEnv(a.substr(0, eq), value.empty() ? std::nullopt : std::optional<std::string>(value));
  return ok ? 0 : -1;
}
