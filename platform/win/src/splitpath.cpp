// _splitpath and _makepath.
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "win/crtpath.h"
#include "win/text.h"

namespace {

struct Parts {
  std::string_view drive, dir, fname, ext;
};

Parts split(const char* path) {
  Parts r;
  const char* p = path;
  if (p[0] && p[1] == ':') {
    r.drive = {p, 2};
    p += 2;
  }
  const char* afterSep = nullptr;
  const char* dot = nullptr;
  for (const char* q = p; *q; q += zw::CharLength(q)) {
    if (*q == '\\' || *q == '/')
      afterSep = q + 1;
    else if (*q == '.')
      dot = q;
  }
  const char* name = p;
  if (afterSep) {
    r.dir = {p, static_cast<std::size_t>(afterSep - p)};
    name = afterSep;
  }
  const char* end = name + std::strlen(name);
  if (dot && dot >= name) {
    r.fname = {name, static_cast<std::size_t>(dot - name)};
    r.ext = {dot, static_cast<std::size_t>(end - dot)};
  } else {
    r.fname = {name, static_cast<std::size_t>(end - name)};
  }
  return r;
}

// Copies at most max-1 bytes and a NUL, never cutting a character.
void put(char* out, std::string_view part, std::size_t max) {
  if (!out) return;
  std::string s(part);
  if (s.size() > max - 1) zw::SafeTruncate(s, max - 1);
  std::memcpy(out, s.c_str(), s.size() + 1);
}

bool endsWithSep(const std::string& s) {
  if (s.empty()) return false;
  // The last character, stepped to from the start, so that a trail byte
  // is never taken for a separator.
  const char* last = s.c_str();
  for (const char* q = last; *q; q += zw::CharLength(q)) last = q;
  return *last == '\\' || *last == '/';
}

std::string join(const char* drive, const char* dir, const char* fname, const char* ext) {
  std::string out;
  if (drive && *drive) {
    out += drive[0];
    out += ':';
  }
  if (dir && *dir) {
    out += dir;
    if (!endsWithSep(out)) out += '\\';
  }
  if (fname) out += fname;
  if (ext && *ext) {
    if (*ext != '.') out += '.';
    out += ext;
  }
  return out;
}

bool badPair(const char* buf, std::size_t size) { return (buf == nullptr) != (size == 0); }

}  // namespace

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  Parts r = split(path ? path : "");
  put(drive, r.drive, _MAX_DRIVE);
  put(dir, r.dir, _MAX_DIR);
  put(fname, r.fname, _MAX_FNAME);
  put(ext, r.ext, _MAX_EXT);
}

errno_t _splitpath_s(const char* path, char* drive, std::size_t driveSize, char* dir, std::size_t dirSize, char* fname,
                     std::size_t fnameSize, char* ext, std::size_t extSize) {
  auto clear = [&] {
    if (drive && driveSize) *drive = '\0';
    if (dir && dirSize) *dir = '\0';
    if (fname && fnameSize) *fname = '\0';
    if (ext && extSize) *ext = '\0';
  };
  if (!path || badPair(drive, driveSize) || badPair(dir, dirSize) || badPair(fname, fnameSize) ||
      badPair(ext, extSize)) {
    clear();
    return EINVAL;
  }
  Parts r = split(path);
  if ((drive && r.drive.size() >= driveSize) || (dir && r.dir.size() >= dirSize) ||
      (fname && r.fname.size() >= fnameSize) || (ext && r.ext.size() >= extSize)) {
    clear();
    return ERANGE;
  }
  put(drive, r.drive, driveSize);
  put(dir, r.dir, dirSize);
  put(fname, r.fname, fnameSize);
  put(ext, r.ext, extSize);
  return 0;
}

void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext) {
  if (!path) return;
  put(path, join(drive, dir, fname, ext), _MAX_PATH);
}

errno_t _makepath_s(char* path, std::size_t size, const char* drive, const char* dir, const char* fname,
                    const char* ext) {
  if (!path || size == 0) return EINVAL;
  std::string s = join(drive, dir, fname, ext);
  if (s.size() >= size) {
    *path = '\0';
    return ERANGE;
  }
  std::memcpy(path, s.c_str(), s.size() + 1);
  return 0;
}
