// GetFileVersionInfo and VerQueryValue over the records of version_record.cpp.
//
// The block they share: a header {magic, used size, has-fixed flag,
// translation count}, VS_FIXEDFILEINFO, the translation DWORDs, then the
// string blocks as NUL-terminated texts: block key, name/value pairs, an
// empty name ending the block; an empty key ends the list.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "module_names.h"
#include "win/error.h"
#include "win/pathmap.h"
#include "win/text.h"
#include "win/textfile.h"
#include "win/version.h"

namespace {

constexpr DWORD kVersionMagic = 0x3149565Au;  // "ZVI1"

struct Header {
  DWORD magic;
  DWORD used;
  DWORD hasFixed;
  DWORD translations;
};
constexpr std::size_t kFixedAt = sizeof(Header);
constexpr std::size_t kTransAt = kFixedAt + sizeof(VS_FIXEDFILEINFO);

bool isFile(const std::string& p) {
  struct stat st;
  return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The native file behind a name given to the version functions.
std::string resolve(const char* name, const void* caller) {
  zw::modname::Parsed pn = zw::modname::Parse(name);
  if (!pn.hasFolder) return zw::modname::LocateModuleFile(name, caller, nullptr);
  std::string exact = zw::ToNative(name);
  if (isFile(exact)) return exact;
  for (const auto& c : pn.candidates) {
    std::string p = zw::ToNative(pn.folder + c.file);
    if (isFile(p)) return p;
  }
  return {};
}

std::optional<zw::VersionRecord> load(const char* name, const void* caller) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  std::string path = resolve(name, caller);
  if (path.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return std::nullopt;
  }
  DWORD err = 0;
  auto rec = zw::ReadVersionRecord(path, &err);
  if (!rec) SetLastError(err);
  return rec;
}

std::vector<DWORD> translationsOf(const zw::VersionRecord& r) {
  if (!r.translations.empty()) return r.translations;
  std::vector<DWORD> t;
  for (const auto& b : r.blocks) {
    if (b.key.size() != 8) continue;
    char* end = nullptr;
    unsigned long v = std::strtoul(b.key.c_str(), &end, 16);
    if (*end) continue;
    t.push_back(static_cast<DWORD>((v >> 16) | ((v & 0xFFFF) << 16)));
  }
  return t;
}

// The block with strings in the given code page (UTF-8 when 0: the size
// bound, since no supported code page needs more bytes than UTF-8).
std::vector<unsigned char> build(const zw::VersionRecord& r, bool utf8) {
  std::vector<DWORD> trans = translationsOf(r);
  std::vector<unsigned char> out(kTransAt + trans.size() * sizeof(DWORD));
  VS_FIXEDFILEINFO fixed{};
  fixed.dwSignature = VS_FFI_SIGNATURE;
  fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
  fixed.dwFileVersionMS = r.fileVersionMS;
  fixed.dwFileVersionLS = r.fileVersionLS;
  fixed.dwProductVersionMS = r.productVersionMS;
  fixed.dwProductVersionLS = r.productVersionLS;
  fixed.dwFileFlagsMask = r.fileFlagsMask;
  fixed.dwFileFlags = r.fileFlags;
  fixed.dwFileOS = r.fileOS;
  fixed.dwFileType = r.fileType;
  fixed.dwFileSubtype = r.fileSubtype;
  std::memcpy(out.data() + kFixedAt, &fixed, sizeof fixed);
  if (!trans.empty()) std::memcpy(out.data() + kTransAt, trans.data(), trans.size() * sizeof(DWORD));
  auto put = [&](const std::string& s) {
    std::string t = utf8 ? s : zw::FromWide(zw::ToWide(s, CP_UTF8), CP_ACP);
    out.insert(out.end(), t.begin(), t.end());
    out.push_back(0);
  };
  for (const auto& b : r.blocks) {
    if (b.key.empty()) continue;
    put(b.key);
    for (const auto& [name, value] : b.values) {
      put(name);
      put(value);
    }
    out.push_back(0);
  }
  out.push_back(0);
  Header h{kVersionMagic, static_cast<DWORD>(out.size()), r.hasFixed ? 1u : 0u, static_cast<DWORD>(trans.size())};
  std::memcpy(out.data(), &h, sizeof h);
  return out;
}

bool keyEqual(std::string_view a, const char* b) { return zw::PathEqualNoCase(a, b); }

}  // namespace

__attribute__((noinline)) DWORD GetFileVersionInfoSizeA(LPCSTR file, LPDWORD handle) {
  if (handle) *handle = 0;
  auto rec = load(file, __builtin_return_address(0));
  if (!rec) return 0;
  return static_cast<DWORD>(build(*rec, true).size());
}

__attribute__((noinline)) BOOL GetFileVersionInfoA(LPCSTR file, DWORD, DWORD len, LPVOID data) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto rec = load(file, __builtin_return_address(0));
  if (!rec) return FALSE;
  std::vector<unsigned char> block = build(*rec, false);
  if (block.size() > len) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, block.data(), block.size());
  return TRUE;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* len) {
  if (!block || !subBlock || !buffer) return FALSE;
  const auto* base = static_cast<const unsigned char*>(block);
  Header h;
  std::memcpy(&h, base, sizeof h);
  if (h.magic != kVersionMagic || h.used < kTransAt + h.translations * sizeof(DWORD)) return FALSE;

  std::vector<std::string_view> parts = zw::SplitList(subBlock, '\\');
  std::erase(parts, std::string_view());
  auto answer = [&](const void* p, UINT n) {
    *buffer = const_cast<void*>(p);
    if (len) *len = n;
    return TRUE;
  };
  static const char kEmpty[1] = {0};

  if (parts.empty()) {
    if (!h.hasFixed) return FALSE;
    return answer(base + kFixedAt, sizeof(VS_FIXEDFILEINFO));
  }
  if (keyEqual(parts[0], "VarFileInfo")) {
    if (parts.size() == 1) return answer(kEmpty, 0);
    if (parts.size() == 2 && keyEqual(parts[1], "Translation") && h.translations)
      return answer(base + kTransAt, h.translations * sizeof(DWORD));
    return FALSE;
  }
  if (!keyEqual(parts[0], "StringFileInfo") || parts.size() > 3) return FALSE;
  if (parts.size() == 1) return answer(kEmpty, 0);

  const char* p = reinterpret_cast<const char*>(base + kTransAt + h.translations * sizeof(DWORD));
  const char* end = reinterpret_cast<const char*>(base + h.used);
  auto next = [&](const char*& q) -> std::string_view {
    const char* s = q;
    while (q < end && *q) ++q;
    std::string_view v(s, static_cast<std::size_t>(q - s));
    if (q < end) ++q;
    return v;
  };
  while (p < end) {
    std::string_view key = next(p);
    if (key.empty()) break;
    bool match = zw::PathEqualNoCase(key, parts[1]);
    if (match && parts.size() == 2) return answer(key.data(), 0);
    for (;;) {
      if (p >= end) return FALSE;
      std::string_view name = next(p);
      if (name.empty()) break;
      std::string_view value = next(p);
      if (match && zw::PathEqualNoCase(name, parts[2]))
        return answer(value.data(), static_cast<UINT>(value.size() + 1));
    }
  }
  return FALSE;
}
