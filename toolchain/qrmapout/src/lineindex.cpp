// The temporary file and the line-address index kept in it.
#include <cstring>

#include "mapout.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/pathmap.h"

namespace qrmapout {

namespace {
constexpr int kTempSlot = 0;  // interrupt slot of the disk temporary file

void putLe32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint32_t getLe32(const unsigned char* p) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// Section and offset of a key; internal 700 for a character that is no
// hexadecimal digit.
void splitKey(const char* key, std::uint32_t& section, std::uint32_t& offset) {
  section = offset = 0;
  for (int i = 0; i < 12; ++i) {
    const int d = hexValue(key[i]);
    if (d < 0) fatal(700);
    if (i < 4)
      section = section * 16 + static_cast<std::uint32_t>(d);
    else
      offset = offset * 16 + static_cast<std::uint32_t>(d);
  }
}
}  // namespace

PageFile::PageFile() : file_(&layer_, kTempSlot) {}

bool PageFile::create(const std::string& folder, bool disk) { return file_.create(folder, "TP", disk); }

bool PageFile::readAt(long pos, void* data, std::size_t n) {
  if (pos < 0 || pos + static_cast<long>(n) > size_) return false;
  return file_.seek(pos) && file_.read(data, n) == static_cast<long>(n);
}

bool PageFile::writeAt(long pos, const void* data, std::size_t n) {
  if (pos < 0 || pos > size_) return false;
  bool ok = file_.seek(pos) && file_.write(data, n);
  if (ok && pos + static_cast<long>(n) > size_) size_ = pos + static_cast<long>(n);
  return ok;
}

void PageFile::closeAndRemove() {
  file_.closeAndRemove();
  size_ = 0;
}

std::string LineIndex::key(std::uint32_t section, std::uint32_t offset) {
  char k[24];
  std::snprintf(k, sizeof k, "%0*X%0*lX", 4, section & 0xFFFF, 8, static_cast<unsigned long>(offset));
  return k;
}

LineIndex::Page LineIndex::load(long pos) {
  if (pos == root_) return rootPage_;
  unsigned char raw[kPageSize];
  if (!file_.readAt(pos, raw, sizeof raw)) fatal(22, "temporary");
  Page p;
  p.count = static_cast<std::int32_t>(getLe32(raw));
  if (p.count < 0 || p.count > kKeys) fatal(22, "temporary");
  for (int i = 0; i < kKeys; ++i) {
    const unsigned char* e = raw + 4 + 24 * i;
    std::memcpy(p.entries[i].key, e, 16);
    p.entries[i].key[15] = 0;
    p.entries[i].value = static_cast<std::int32_t>(getLe32(e + 16));
    p.entries[i].flag = e[20];
  }
  for (int i = 0; i <= kKeys; ++i) p.child[i] = static_cast<std::int32_t>(getLe32(raw + 4 + 24 * kKeys + 4 * i));
  return p;
}

void LineIndex::store(long pos, const Page& p) {
  unsigned char raw[kPageSize] = {};
  putLe32(raw, static_cast<std::uint32_t>(p.count));
  for (int i = 0; i < kKeys; ++i) {
    unsigned char* e = raw + 4 + 24 * i;
    std::memcpy(e, p.entries[i].key, 16);
    putLe32(e + 16, static_cast<std::uint32_t>(p.entries[i].value));
    e[20] = p.entries[i].flag;
  }
  for (int i = 0; i <= kKeys; ++i) putLe32(raw + 4 + 24 * kKeys + 4 * i, static_cast<std::uint32_t>(p.child[i]));
  if (!file_.writeAt(pos, raw, sizeof raw)) fatal(23, "temporary");
  if (pos == root_) rootPage_ = p;
}

long LineIndex::append(const Page& p) {
  const long pos = file_.size();
  ++pages_;
  store(pos, p);
  return pos;
}

bool LineIndex::insertAt(long pos, const Entry& e, Entry& up, long& right) {
  Page p = load(pos);
  int i = 0;
  while (i < p.count) {
    const int c = std::strcmp(e.key, p.entries[i].key);
    if (c == 0) return false;
    if (c < 0) break;
    ++i;
  }
  Entry carry = e;
  long carryRight = -1;
  if (p.child[i] >= 0) {
    if (!insertAt(p.child[i], e, carry, carryRight)) return false;  // entered below
  }
  // Put carry (with its right page) at i.
  Entry all[kKeys + 1];
  std::int32_t kids[kKeys + 2];
  for (int k = 0; k < i; ++k) all[k] = p.entries[k];
  all[i] = carry;
  for (int k = i; k < p.count; ++k) all[k + 1] = p.entries[k];
  for (int k = 0; k <= i; ++k) kids[k] = p.child[k];
  kids[i + 1] = static_cast<std::int32_t>(carryRight);
  for (int k = i + 1; k <= p.count; ++k) kids[k + 1] = p.child[k];
  const int n = p.count + 1;
  if (n <= kKeys) {
    p.count = n;
    for (int k = 0; k < n; ++k) p.entries[k] = all[k];
    for (int k = 0; k <= n; ++k) p.child[k] = kids[k];
    store(pos, p);
    return false;
  }
  // Split: the middle entry goes up, the upper half to a new page.
  const int mid = n / 2;
  Page left, high;
  left.count = mid;
  for (int k = 0; k < mid; ++k) left.entries[k] = all[k];
  for (int k = 0; k <= mid; ++k) left.child[k] = kids[k];
  high.count = n - mid - 1;
  for (int k = 0; k < high.count; ++k) high.entries[k] = all[mid + 1 + k];
  for (int k = 0; k <= high.count; ++k) high.child[k] = kids[mid + 1 + k];
  store(pos, left);
  right = append(high);
  up = all[mid];
  return true;
}

void LineIndex::insert(const std::string& k) {
  Entry e;
  std::snprintf(e.key, sizeof e.key, "%s", k.c_str());
  if (root_ < 0) {
    Page p;
    p.count = 1;
    p.entries[0] = e;
    root_ = file_.size();
    rootPage_ = p;
    ++pages_;
    store(root_, p);
    return;
  }
  Entry up;
  long right = -1;
  if (!insertAt(root_, e, up, right)) return;
  // The root split: a new root above both halves.
  Page top;
  top.count = 1;
  top.entries[0] = up;
  top.child[0] = static_cast<std::int32_t>(root_);
  top.child[1] = static_cast<std::int32_t>(right);
  const long pos = file_.size();
  ++pages_;
  root_ = pos;
  store(pos, top);
}

void LineIndex::settle(const char* key) {
  if (!havePending_) return;
  Page p = load(pendingPage_);
  Entry& e = p.entries[pendingIndex_];
  std::uint32_t section = 0, offset = 0;
  if (key) splitKey(key, section, offset);
  if (key && section == pendingSection_) {
    e.value = static_cast<std::int32_t>(offset - pendingOffset_);
    e.flag = 0;
  } else {
    e.value = -1;
    e.flag = 1;
  }
  store(pendingPage_, p);
  havePending_ = false;
}

void LineIndex::walk(long pos) {
  const Page p = load(pos);
  for (int i = 0; i <= p.count; ++i) {
    if (p.child[i] >= 0) walk(p.child[i]);
    if (i == p.count) break;
    settle(p.entries[i].key);
    havePending_ = true;
    pendingPage_ = pos;
    pendingIndex_ = i;
    splitKey(p.entries[i].key, pendingSection_, pendingOffset_);
  }
}

void LineIndex::finish() {
  if (root_ < 0) return;
  havePending_ = false;
  walk(root_);
  settle(nullptr);
}

std::optional<LineIndex::Found> LineIndex::find(const std::string& k) {
  long pos = root_;
  while (pos >= 0) {
    const Page p = load(pos);
    int i = 0;
    while (i < p.count) {
      const int c = std::strcmp(k.c_str(), p.entries[i].key);
      if (c == 0) return Found{p.entries[i].value, p.entries[i].flag != 0};
      if (c < 0) break;
      ++i;
    }
    pos = p.child[i];
  }
  return std::nullopt;
}

}  // namespace qrmapout
