// The text form of version records and finding it in a file.
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "linereader.h"
#include "win/error.h"
#include "win/version.h"

namespace {

constexpr std::string_view kRecordMagic = "ZELT-VERSION 1";
constexpr const char* kSection = ".zelt_version";
constexpr std::size_t kMaxRecord = 1 << 20;
constexpr off_t kMaxScan = 64 << 20;

bool parseDword(std::string_view s, DWORD& out) {
  std::string t(s);
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(t.c_str(), &end, 0);
  if (t.empty() || *end || errno || v > 0xFFFFFFFFull) return false;
  out = static_cast<DWORD>(v);
  return true;
}

bool parseHex16(std::string_view s, DWORD& out) {
  if (s.size() != 4) return false;
  std::string t(s);
  char* end = nullptr;
  unsigned long v = std::strtoul(t.c_str(), &end, 16);
  if (*end) return false;
  out = static_cast<DWORD>(v);
  return true;
}

// "a.b.c.d" -> MS = a<<16|b, LS = c<<16|d (missing parts are 0).
bool parseVersion(std::string_view s, DWORD& ms, DWORD& ls) {
  DWORD part[4] = {0, 0, 0, 0};
  int n = 0;
  std::size_t i = 0;
  while (i <= s.size() && n < 4) {
    std::size_t j = s.find('.', i);
    if (j == std::string_view::npos) j = s.size();
    DWORD v;
    if (!parseDword(s.substr(i, j - i), v) || v > 0xFFFF) return false;
    part[n++] = v;
    i = j + 1;
  }
  if (i <= s.size()) return false;  // more than four parts
  ms = (part[0] << 16) | part[1];
  ls = (part[2] << 16) | part[3];
  return true;
}

std::string unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
  }
  return out;
}

std::string escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

std::string hex(DWORD v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%X", v);
  return b;
}

bool readAt(int fd, off_t off, void* buf, std::size_t n) {
  auto* p = static_cast<char*>(buf);
  while (n) {
    ssize_t r = pread(fd, p, n, off);
    if (r <= 0) return false;
    p += r;
    off += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

// The contents of a named section of a 64-bit little-endian ELF file.
bool elfSection(int fd, off_t size, const char* name, std::string& out) {
  Elf64_Ehdr eh;
  if (size < static_cast<off_t>(sizeof eh) || !readAt(fd, 0, &eh, sizeof eh)) return false;
  if (eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_ident[EI_DATA] != ELFDATA2LSB) return false;
  if (eh.e_shoff == 0 || eh.e_shentsize != sizeof(Elf64_Shdr)) return false;
  auto fits = [&](std::uint64_t off, std::uint64_t len) {
    return off <= static_cast<std::uint64_t>(size) && len <= static_cast<std::uint64_t>(size) - off;
  };
  Elf64_Shdr first;
  if (!fits(eh.e_shoff, sizeof first) || !readAt(fd, static_cast<off_t>(eh.e_shoff), &first, sizeof first))
    return false;
  std::uint64_t count = eh.e_shnum ? eh.e_shnum : first.sh_size;
  std::uint64_t strIndex = eh.e_shstrndx == SHN_XINDEX ? first.sh_link : eh.e_shstrndx;
  if (count == 0 || count > (1u << 20) || strIndex >= count || !fits(eh.e_shoff, count * sizeof(Elf64_Shdr)))
    return false;
  std::vector<Elf64_Shdr> sh(count);
  if (!readAt(fd, static_cast<off_t>(eh.e_shoff), sh.data(), count * sizeof(Elf64_Shdr))) return false;
  const Elf64_Shdr& strs = sh[strIndex];
  if (strs.sh_type == SHT_NOBITS || strs.sh_size > (16u << 20) || !fits(strs.sh_offset, strs.sh_size)) return false;
  std::string names(strs.sh_size, '\0');
  if (!readAt(fd, static_cast<off_t>(strs.sh_offset), names.data(), names.size())) return false;
  for (const auto& s : sh) {
    if (s.sh_name >= names.size() || std::strcmp(names.c_str() + s.sh_name, name) != 0) continue;
    if (s.sh_type == SHT_NOBITS || s.sh_size > kMaxRecord || !fits(s.sh_offset, s.sh_size)) return false;
    out.assign(s.sh_size, '\0');
    return readAt(fd, static_cast<off_t>(s.sh_offset), out.data(), out.size());
  }
  return false;
}

// A record anywhere in a non-ELF file, at the start of a line.
bool scanFile(int fd, off_t size, std::string& out) {
  if (size > kMaxScan) return false;
  std::string all(static_cast<std::size_t>(size), '\0');
  if (size && !readAt(fd, 0, all.data(), all.size())) return false;
  std::size_t pos = 0;
  while ((pos = all.find(kRecordMagic, pos)) != std::string::npos) {
    if (pos == 0 || all[pos - 1] == '\n' || all[pos - 1] == '\0') {
      out = all.substr(pos, kMaxRecord);
      return true;
    }
    ++pos;
  }
  return false;
}

}  // namespace

namespace zw {

std::optional<VersionRecord> ParseVersionRecord(std::string_view text) {
  if (auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  VersionRecord rec;
  bool first = true;
  LineReader lines(text);
  for (std::string_view line; lines.Next(line);) {
    if (first) {
      if (line != kRecordMagic) return std::nullopt;
      first = false;
      continue;
    }
    if (line == "END") break;
    std::size_t sp = line.find(' ');
    std::string_view word = line.substr(0, sp);
    std::string_view arg = sp == std::string_view::npos ? std::string_view() : line.substr(sp + 1);
    if (word == "FILEVERSION") {
      if (parseVersion(arg, rec.fileVersionMS, rec.fileVersionLS)) rec.hasFixed = true;
    } else if (word == "PRODUCTVERSION") {
      if (parseVersion(arg, rec.productVersionMS, rec.productVersionLS)) rec.hasFixed = true;
    } else if (word == "FILEFLAGSMASK") {
      parseDword(arg, rec.fileFlagsMask);
    } else if (word == "FILEFLAGS") {
      parseDword(arg, rec.fileFlags);
    } else if (word == "FILEOS") {
      parseDword(arg, rec.fileOS);
    } else if (word == "FILETYPE") {
      parseDword(arg, rec.fileType);
    } else if (word == "FILESUBTYPE") {
      parseDword(arg, rec.fileSubtype);
    } else if (word == "TRANSLATION") {
      std::size_t s2 = arg.find(' ');
      DWORD lang, cp;
      if (s2 != std::string_view::npos && parseHex16(arg.substr(0, s2), lang) && parseHex16(arg.substr(s2 + 1), cp))
        rec.translations.push_back(lang | (cp << 16));
    } else if (word == "BLOCK") {
      if (!arg.empty()) rec.blocks.push_back({std::string(arg), {}});
    } else if (word == "VALUE") {
      if (rec.blocks.empty()) continue;
      std::size_t s2 = arg.find(' ');
      std::string_view name = arg.substr(0, s2);
      std::string_view value = s2 == std::string_view::npos ? std::string_view() : arg.substr(s2 + 1);
      if (!name.empty()) rec.blocks.back().values.emplace_back(std::string(name), unescape(value));
    }
    // Other words are left for later versions of the form.
  }
  if (first) return std::nullopt;
  return rec;
}

std::string FormatVersionRecord(const VersionRecord& r) {
  auto ver = [](DWORD ms, DWORD ls) {
    return std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFF) + "." + std::to_string(ls >> 16) + "." +
           std::to_string(ls & 0xFFFF);
  };
  std::string out(kRecordMagic);
  out += "\n";
  if (r.hasFixed) {
    out += "FILEVERSION " + ver(r.fileVersionMS, r.fileVersionLS) + "\n";
    out += "PRODUCTVERSION " + ver(r.productVersionMS, r.productVersionLS) + "\n";
  }
  out += "FILEFLAGSMASK " + hex(r.fileFlagsMask) + "\nFILEFLAGS " + hex(r.fileFlags) + "\nFILEOS " + hex(r.fileOS) +
         "\nFILETYPE " + hex(r.fileType) + "\nFILESUBTYPE " + hex(r.fileSubtype) + "\n";
  for (DWORD t : r.translations) {
    char b[32];
    std::snprintf(b, sizeof b, "TRANSLATION %04X %04X\n", t & 0xFFFF, t >> 16);
    out += b;
  }
  for (const auto& b : r.blocks) {
    out += "BLOCK " + b.key + "\n";
    for (const auto& [name, value] : b.values) out += "VALUE " + name + " " + escape(value) + "\n";
  }
  out += "END\n";
  return out;
}

std::optional<VersionRecord> ReadVersionRecord(const std::string& nativePath, DWORD* error) {
  auto fail = [&](DWORD e) -> std::optional<VersionRecord> {
    if (error) *error = e;
    return std::nullopt;
  };
  int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(errno == ENOENT || errno == ENOTDIR ? ERROR_FILE_NOT_FOUND : ErrorFromErrno(errno));
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(ERROR_ACCESS_DENIED);
  }
  unsigned char ident[4] = {0, 0, 0, 0};
  bool isElf = st.st_size >= 4 && readAt(fd, 0, ident, 4) && ident[0] == 0x7F && ident[1] == 'E' && ident[2] == 'L' &&
               ident[3] == 'F';
  std::string text;
  bool found = isElf ? elfSection(fd, st.st_size, kSection, text) : scanFile(fd, st.st_size, text);
  ::close(fd);
  std::optional<VersionRecord> rec;
  if (found) rec = ParseVersionRecord(text);
  if (!rec) return fail(isElf ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_RESOURCE_DATA_NOT_FOUND);
  if (error) *error = ERROR_SUCCESS;
  return rec;
}

}  // namespace zw
