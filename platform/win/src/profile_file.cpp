#include "profile_file.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "registry_util.h"
#include "win/atomicfile.h"
#include "win/error.h"

namespace zw::prof {

using regutil::Fold;

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::size_t kCacheFiles = 64;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Calls fn(line) for each line without its line end.
template <class F>
void forEachLine(std::string_view text, F fn) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    fn(text.substr(start, end - start));
    start = end + 1;
  }
}

struct Cached {
  regutil::FileSnapshot snap;
  std::shared_ptr<const Doc> doc;
  std::uint64_t used = 0;
};

struct Cache {
  std::mutex mu;
  std::unordered_map<std::string, Cached> files;
  std::uint64_t tick = 0;

  void evict(const std::string& keep) {
    if (files.size() <= kCacheFiles) return;
    auto oldest = files.end();
    for (auto it = files.begin(); it != files.end(); ++it)
      if (it->first != keep && (oldest == files.end() || it->second.used < oldest->second.used)) oldest = it;
    if (oldest != files.end()) files.erase(oldest);
  }
};

Cache& cache() {
  static Cache* c = new Cache();  // lives until exit
  return *c;
}

Lines split(std::string_view bytes) {
  Lines out;
  if (bytes.substr(0, kBom.size()) == kBom) {
    out.bom = std::string(kBom);
    bytes.remove_prefix(kBom.size());
  }
  bool styleFound = false;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t nl = bytes.find('\n', start);
    Line line;
    if (nl == std::string_view::npos) {
      line.text = std::string(bytes.substr(start));
      start = bytes.size();
    } else {
      std::size_t end = nl;
      if (end > start && bytes[end - 1] == '\r') --end;
      line.text = std::string(bytes.substr(start, end - start));
      line.eol = std::string(bytes.substr(end, nl + 1 - end));
      start = nl + 1;
      if (!styleFound) {
        out.newEol = line.eol;
        styleFound = true;
      }
    }
    out.lines.push_back(std::move(line));
  }
  return out;
}

std::string join(const Lines& l) {
  std::string out = l.bom;
  for (const Line& line : l.lines) {
    out += line.text;
    out += line.eol;
  }
  return out;
}

}  // namespace

std::string_view Strip(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

Kind Classify(std::string_view text, std::string_view* name) {
  std::string_view s = Strip(text);
  if (s.empty()) return Kind::Blank;
  if (s[0] == ';') return Kind::Comment;
  if (s[0] == '[') {
    std::size_t close = s.find(']');
    if (name) *name = Strip(s.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return Kind::Header;
  }
  if (name) *name = Strip(s.substr(0, s.find('=')));
  return Kind::Entry;
}

const Section* Doc::section(std::string_view name) const {
  auto it = index.find(Fold(Strip(name)));
  return it == index.end() ? nullptr : &sections[it->second];
}

const Entry* Doc::entry(std::string_view sectionName, std::string_view key) const {
  const Section* s = section(sectionName);
  if (!s) return nullptr;
  auto it = s->first.find(Fold(Strip(key)));
  return it == s->first.end() ? nullptr : &s->entries[it->second];
}

std::shared_ptr<const Doc> Parse(std::string_view bytes, bool exists) {
  auto doc = std::make_shared<Doc>();
  doc->exists = exists;
  if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
  std::size_t current = SIZE_MAX;
  forEachLine(bytes, [&](std::string_view line) {
    std::string_view name;
    switch (Classify(line, &name)) {
      case Kind::Blank:
      case Kind::Comment:
        return;
      case Kind::Header: {
        auto [it, added] = doc->index.emplace(Fold(name), doc->sections.size());
        if (added) doc->sections.push_back(Section{std::string(name), {}, {}});
        current = it->second;
        return;
      }
      case Kind::Entry:
        break;
    }
    if (current == SIZE_MAX) return;  // before the first section
    Section& sec = doc->sections[current];
    std::string_view s = Strip(line);
    std::size_t eq = s.find('=');
    Entry e;
    e.name = std::string(name);
    e.hasEquals = eq != std::string_view::npos;
    // A value ends at a carriage return as a written one does, so that what
    // is read can be written back as it was read.
    if (e.hasEquals) {
      std::string_view value = s.substr(eq + 1);
      e.value = std::string(Strip(value.substr(0, value.find('\r'))));
    }
    sec.first.emplace(Fold(name), sec.entries.size());  // the first duplicate stays
    sec.entries.push_back(std::move(e));
  });
  return doc;
}

std::shared_ptr<const Doc> Load(const std::string& nativePath) {
  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mu);
  Cached& f = c.files[nativePath];
  f.used = ++c.tick;
  switch (f.snap.refresh(nativePath)) {
    case regutil::FileSnapshot::Result::Error:
      SetLastErrorFromErrno();
      c.files.erase(nativePath);
      return nullptr;
    case regutil::FileSnapshot::Result::Changed:
      f.doc = nullptr;
      break;
    case regutil::FileSnapshot::Result::Same:
      break;
  }
  if (!f.doc) f.doc = Parse(f.snap.bytes(), f.snap.exists());
  auto doc = f.doc;
  c.evict(nativePath);
  return doc;
}

BOOL Edit(const std::string& nativePath, bool create, const std::function<bool(Lines&)>& fn) {
  if (::access(nativePath.c_str(), F_OK) == 0 && ::access(nativePath.c_str(), W_OK) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  regutil::FileLock lock;
  if (!lock.lockTarget(nativePath, create)) {
    if (errno == ENOENT || errno == ENOTDIR) {
      if (!create) return TRUE;  // nothing to delete
      SetLastError(ERROR_PATH_NOT_FOUND);
      return FALSE;
    }
    SetLastErrorFromErrno();
    return FALSE;
  }
  std::string bytes;
  if (!ReadRegularFile(nativePath, bytes, regutil::kProfileFileLimit)) {
    SetLastErrorFromErrno();
    return FALSE;
  }
  Lines lines = split(bytes);
  if (!fn(lines)) {
    if (lock.created()) ::unlink(nativePath.c_str());
    return TRUE;
  }
  std::string out = join(lines);
  if (!WriteFileAtomic(nativePath, out)) {
    int e = errno;
    if (lock.created()) ::unlink(nativePath.c_str());
    errno = e;
    SetLastErrorFromErrno();
    return FALSE;
  }
  Cache& c = cache();
  std::lock_guard<std::mutex> cl(c.mu);
  Cached& f = c.files[nativePath];
  f.used = ++c.tick;
  f.snap.assign(nativePath, std::move(out));
  f.doc = nullptr;
  c.evict(nativePath);
  return TRUE;
}

}  // namespace zw::prof
