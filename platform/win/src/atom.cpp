// Global atoms in the scope's file "atoms": one line per atom, "<value in
// hex> <references> <name>", the name with '%', blanks and control bytes
// as %XX (zw::EscapeScopeField).  Read and rewritten under the scope's lock.
#include "win/atom.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>

#include "win/atomicfile.h"
#include "win/error.h"
#include "win/winscope.h"

namespace {

struct AtomEntry {
  int refs = 0;
  std::string name;
};
using AtomTable = std::map<WORD, AtomEntry>;

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

AtomTable ParseTable(const std::string& text) {
  AtomTable t;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string value, refs, name;
    if (!(ls >> value >> refs >> name)) continue;
    const unsigned long v = std::strtoul(value.c_str(), nullptr, 16);
    const long r = std::strtol(refs.c_str(), nullptr, 10);
    if (v < MAXINTATOM || v > 0xFFFF || r <= 0) continue;
    t[static_cast<WORD>(v)] = AtomEntry{static_cast<int>(r), zw::UnescapeScopeField(name)};
  }
  return t;
}

std::string FormatTable(const AtomTable& t) {
  std::string out;
  for (const auto& [v, e] : t) {
    char head[32];
    std::snprintf(head, sizeof head, "%04x %d ", v, e.refs);
    out += head + zw::EscapeScopeField(e.name) + "\n";
  }
  return out;
}

std::mutex& LocalMutex() {
  static auto* m = new std::mutex;
  return *m;
}
AtomTable& LocalTable() {  // without a scope
  static auto* t = new AtomTable;
  return *t;
}

// Runs fn over the scope's table (rewritten when fn answers true) or the
// process's own.
void WithTable(const std::function<bool(AtomTable&)>& fn) {
  std::lock_guard<std::mutex> g(LocalMutex());
  const std::string folder = zw::WindowScopeFolder();
  const bool scoped = zw::WithScopeLock(folder, [&] {
    const std::string path = folder + "/atoms";
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    AtomTable t = ParseTable(ss.str());
    if (fn(t)) zw::WriteFileAtomic(path, FormatTable(t));
  });
  if (!scoped) fn(LocalTable());
}

// An integer atom named by the pointer or by "#n": its value, or 0.
bool IntegerAtom(LPCSTR name, WORD* value) {
  const auto raw = reinterpret_cast<ULONG_PTR>(name);
  if ((raw >> 16) == 0) {
    *value = static_cast<WORD>(raw);
    return true;
  }
  if (name[0] != '#' || !name[1]) return false;
  unsigned long n = 0;
  for (const char* p = name + 1; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    n = n * 10 + static_cast<unsigned long>(*p - '0');
    if (n > 0xFFFF) return false;
  }
  *value = static_cast<WORD>(n);
  return true;
}

WORD Lookup(const AtomTable& t, const std::string& key) {
  for (const auto& [v, e] : t)
    if (LowerAscii(e.name) == key) return v;
  return 0;
}

// The answer for an integer atom's name: its number, or 0 (and
// ERROR_INVALID_PARAMETER) when out of range; none for a string name.
std::optional<ATOM> IntegerAnswer(LPCSTR name) {
  WORD n = 0;
  if (!IntegerAtom(name, &n)) return std::nullopt;
  if (n == 0 || n >= MAXINTATOM) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return n;
}

}  // namespace

ATOM GlobalAddAtomA(LPCSTR name) {
  if (const std::optional<ATOM> n = IntegerAnswer(name)) return *n;
  const std::size_t len = std::strlen(name);
  if (len == 0 || len > 255) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  ATOM result = 0;
  WithTable([&](AtomTable& t) {
    if (WORD v = Lookup(t, LowerAscii(name))) {
      ++t[v].refs;
      result = v;
      return true;
    }
    for (std::uint32_t v = MAXINTATOM; v <= 0xFFFF; ++v)
      if (!t.count(static_cast<WORD>(v))) {
        t[static_cast<WORD>(v)] = AtomEntry{1, name};
        result = static_cast<WORD>(v);
        return true;
      }
    return false;
  });
  if (!result) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return result;
}

ATOM GlobalFindAtomA(LPCSTR name) {
  if (const std::optional<ATOM> n = IntegerAnswer(name)) return *n;
  ATOM result = 0;
  const std::string key = LowerAscii(name);
  WithTable([&](AtomTable& t) {
    result = Lookup(t, key);
    return false;
  });
  if (!result) SetLastError(ERROR_FILE_NOT_FOUND);
  return result;
}

UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size) {
  if (!buffer || size <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string name;
  if (atom == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (atom < MAXINTATOM) {
    name = "#" + std::to_string(atom);
  } else {
    bool found = false;
    WithTable([&](AtomTable& t) {
      auto it = t.find(atom);
      if (it != t.end()) {
        name = it->second.name;
        found = true;
      }
      return false;
    });
    if (!found) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
  }
  const std::size_t n = std::min<std::size_t>(name.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, name.data(), n);
  buffer[n] = 0;
  return static_cast<UINT>(n);
}

ATOM GlobalDeleteAtom(ATOM atom) {
  if (atom != 0 && atom < MAXINTATOM) return 0;
  bool found = false;
  WithTable([&](AtomTable& t) {
    auto it = t.find(atom);
    if (it == t.end()) return false;
    found = true;
    if (--it->second.refs <= 0) t.erase(it);
    return true;
  });
  if (!found) {
    SetLastError(ERROR_INVALID_HANDLE);
    return atom;
  }
  return 0;
}
