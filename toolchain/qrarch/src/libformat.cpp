#include "libformat.h"

#include "toolchain/ieee695.h"
#include "toolchain/names.h"

namespace qrarch {
namespace {

// Numbers and names of a byte string; any overrun is a thrown Broken.
struct Broken {};

class Cursor {
 public:
  Cursor(const std::string& b, std::size_t pos) : b_(b), pos_(pos) {}
  bool atEnd() const { return pos_ >= b_.size(); }
  std::size_t pos() const { return pos_; }
  void seek(std::size_t p) {
    if (p > b_.size()) throw Broken{};
    pos_ = p;
  }
  std::uint8_t peek() const {
    if (atEnd()) throw Broken{};
    return static_cast<std::uint8_t>(b_[pos_]);
  }
  std::uint8_t byte() {
    std::uint8_t v = peek();
    ++pos_;
    return v;
  }
  std::uint32_t number() {
    std::uint8_t first = byte();
    if (first < 0x80) return first;
    if (first > 0x84) throw Broken{};
    std::uint32_t v = 0;
    for (int i = 0; i < first - 0x80; ++i) v = (v << 8) | byte();
    return v;
  }
  std::size_t nameLength() {
    std::uint8_t first = byte();
    if (first < 0x80) return first;
    if (first == 0xDE) return byte();
    if (first == 0xDF) {
      std::size_t hi = byte();
      return (hi << 8) | byte();
    }
    if (first >= 0x81 && first <= 0x84) {
      std::size_t v = 0;
      for (int i = 0; i < first - 0x80; ++i) v = (v << 8) | byte();
      return v;
    }
    throw Broken{};
  }
  std::string name() {
    std::size_t n = nameLength();
    if (n > b_.size() - pos_) throw Broken{};
    std::string s = b_.substr(pos_, n);
    pos_ += n;
    return s;
  }

 private:
  const std::string& b_;
  std::size_t pos_;
};

// Finds attribute `code` of name index `index` after pos: F1 CE index-as-2-bytes code.
std::size_t findAttribute(const std::string& b, std::size_t pos, std::uint8_t index, std::uint8_t code) {
  for (std::size_t i = pos; i + 4 < b.size(); ++i)
    if (static_cast<std::uint8_t>(b[i]) == 0xF1 && static_cast<std::uint8_t>(b[i + 1]) == 0xCE &&
        static_cast<std::uint8_t>(b[i + 2]) == index && b[i + 3] == 0 && static_cast<std::uint8_t>(b[i + 4]) == code)
      return i + 5;
  return std::string::npos;
}

// The NI and NX records of a module's external part, in index form.
std::string collectNames(const std::string& b, std::size_t pos) {
  std::string out;
  Cursor c(b, pos);
  try {
    while (!c.atEnd()) {
      std::uint8_t r = c.peek();
      if (r == 0xE8 || r == 0xE9) {
        c.byte();
        std::uint32_t index = c.number();
        std::string name = c.name();
        tc::ieee::putByte(out, r);
        tc::ieee::putNumber(out, index);
        tc::ieee::putName(out, name);
      } else if (r == 0xE2) {
        c.byte();
        c.byte();
        c.number();
        // The value's expression: numbers (their bytes may be anything,
        // 0xE8 included), operators and variables, up to the next record.
        while (!c.atEnd()) {
          std::uint8_t item = c.peek();
          if (item >= 0xE0) break;
          if (item >= 0x80 && item <= 0x88)
            c.number();
          else
            c.byte();
        }
      } else if (r == 0xF1) {
        c.byte();
        std::uint8_t kind = c.byte();
        if (kind == 0xC9) {
          c.number();
          c.number();
          c.number();
          if (!c.atEnd() && c.peek() < 0xE0) c.number();
        } else if (kind == 0xD8) {
          c.number();
          c.number();
          c.number();
          c.byte();
        } else {
          break;
        }
      } else if (r == 0xF4) {
        c.byte();
        c.number();
        c.number();
      } else {
        break;
      }
    }
  } catch (const Broken&) {
  }
  return out;
}

}  // namespace

int processorGroup(const std::string& tag) {
  static const std::pair<const char*, int> kGroups[] = {{"Quor1", 1},   {"Quor2", 2},    {"DSkarn", 3}, {"DVorn", 5},
                                                        {"DTesk", 6},   {"DKavelEX", 7}, {"DKavel", 8}, {"DKavelC", 9},
                                                        {"DQuorI", 10}, {"DQuorIP", 11}, {"QuorA", 12}};
  for (const auto& [t, g] : kGroups)
    if (tag == t) return g;
  return 0;
}

bool fitsGroup(int& lib, int g) {
  if (g == 0) return false;
  if (lib == 0) {
    lib = g;
    return true;
  }
  if (lib == 1) return g == 1 || g == 2;
  if (lib == 2) {
    if (g == 1) lib = 1;
    return g == 1 || g == 2;
  }
  if (lib == 10 || lib == 11) return g == 10 || g == 11;
  return g == lib;
}

bool isLibrary(const std::string& bytes) {
  try {
    Cursor c(bytes, 0);
    if (c.byte() != 0xE0) return false;
    return tc::equal_nocase(c.name(), "LIBRARY");
  } catch (const Broken&) {
    return false;
  }
}

bool readModule(const std::string& bytes, Member& m) {
  try {
    Cursor c(bytes, 0);
    if (c.byte() != 0xE0) return false;
    m.tag = c.name();
    m.name = c.name();
    std::uint32_t asw[8] = {};
    while (!c.atEnd() && c.peek() != 0xF0) {
      std::uint8_t r = c.byte();
      if (r == 0xE2 && c.peek() == 0xD7) {
        c.byte();
        std::uint32_t n = c.number();
        std::uint32_t v = c.number();
        if (n < 8) asw[n] = v;
      } else if (r == 0xEC) {
        c.byte();
        c.byte();
        if (!c.atEnd() && c.peek() == 0xCC) c.byte();
      } else {
        break;
      }
    }
    if (asw[7] >= bytes.size() || static_cast<std::uint8_t>(bytes[asw[7]]) != 0xE1) return false;
    m.body = bytes.substr(0, asw[7] + 1);
    std::size_t t = findAttribute(m.body, 0, 0x20, 0x26);
    m.type = t != std::string::npos && t < m.body.size() ? static_cast<std::uint8_t>(m.body[t]) : 0;
    std::size_t d = findAttribute(m.body, asw[1], 0x21, 0x32);
    m.date = Date{};
    if (d != std::string::npos && d + 8 <= m.body.size())
      for (int i = 0; i < 8; ++i) m.date[i] = static_cast<std::uint8_t>(m.body[d + i]);
    std::size_t s = findAttribute(m.body, asw[1], 0x21, 0x34);
    m.status = s != std::string::npos && s < m.body.size() ? static_cast<std::uint8_t>(m.body[s]) : 0;
    if (asw[3]) m.names = collectNames(m.body, asw[3]);
    return true;
  } catch (const Broken&) {
    return false;
  }
}

Library readLibrary(const std::string& bytes, const std::string& fileName) {
  Library lib;
  try {
    Cursor c(bytes, 0);
    if (c.byte() != 0xE0) throw Fatal{126, fileName};
    if (!tc::equal_nocase(c.name(), "LIBRARY")) throw Fatal{126, fileName};
    c.name();
    std::uint32_t history = 0;
    std::vector<std::uint32_t> entries;
    for (;;) {
      std::uint8_t r = c.byte();
      if (r == 0xF0 || r == 0xF8) break;
      if (r == 0xE2 && c.peek() == 0xD7) {
        c.byte();
        std::uint32_t n = c.number();
        if (n == 0)
          c.byte();
        else if (n == 1)
          history = c.number();
        else
          entries.push_back(c.number());
      } else if (r == 0xEC) {
        c.byte();
        c.byte();
        if (!c.atEnd() && c.peek() == 0xCD) c.byte();
      } else {
        throw Fatal{127, fileName};
      }
    }
    std::size_t d = history ? findAttribute(bytes, history, 0x21, 0x32) : std::string::npos;
    if (d != std::string::npos && d + 8 <= bytes.size())
      for (int i = 0; i < 8; ++i) lib.date[i] = static_cast<std::uint8_t>(bytes[d + i]);
    for (std::uint32_t at : entries) {
      c.seek(at);
      if (c.byte() != 0xF8 || c.byte() != 0x14) throw Fatal{127, fileName};
      c.number();
      std::uint8_t kind = c.byte();
      if (kind == 0x01) continue;  // a deleted entry
      std::uint32_t offset = c.number();
      std::uint32_t size = c.number();
      std::string given;
      // The length of a given module name is a number in any of its forms.
      if (c.peek() <= 0x84) {
        std::uint32_t n = c.number();
        for (std::uint32_t i = 0; i < n; ++i) given.push_back(static_cast<char>(c.byte()));
      }
      std::size_t namesStart = c.pos();
      while (c.peek() != 0xF9) {
        c.byte();
        c.number();
        c.name();
      }
      std::string names = bytes.substr(namesStart, c.pos() - namesStart);
      if (offset >= bytes.size() || static_cast<std::uint8_t>(bytes[offset]) != 0xE0) throw Fatal{127, fileName};
      if (size > bytes.size() - offset) throw Fatal{126, fileName};
      Member m;
      // A member that does not end where it says stops the whole library.
      if (!readModule(bytes.substr(offset, size), m) || m.body.size() != size) throw Fatal{126, fileName};
      m.names = names;
      if (!given.empty()) m.name = given;
      lib.members.push_back(std::move(m));
    }
  } catch (const Broken&) {
    throw Fatal{127, fileName};
  }
  return lib;
}

std::string writeLibrary(const std::string& baseName, const std::string& commandLine, const Date& date,
                         const std::vector<const Member*>& members) {
  using namespace tc::ieee;
  std::string h;
  putByte(h, kMB);
  putName(h, "LIBRARY");
  putName(h, baseName);
  h += std::string("\xEC\x00\x00\xE2\xD7\x00\x00", 7);
  std::vector<std::size_t> slots;
  putByte(h, kAS);
  putByte(h, kASW);
  putNumber(h, 1);
  std::size_t historySlot = h.size();
  putLongNumber(h, 0);
  for (std::size_t k = 0; k < members.size(); ++k) {
    putByte(h, kAS);
    putByte(h, kASW);
    putNumber(h, static_cast<std::uint32_t>(k + 2));
    slots.push_back(h.size());
    putLongNumber(h, 0);
  }
  h += std::string("\xF0\x20\x00\xF1\xCE\x20\x00\x25\x04\x00\xF1\xCE\x20\x00\x26\x04\xF1\xCE\x20\x00\x27\x02", 22);
  patchLongNumber(h, historySlot, static_cast<std::uint32_t>(h.size()));
  h += std::string("\xF0\x21\x00\xF1\xCE\x21\x00\x32", 8);
  h.append(reinterpret_cast<const char*>(date.data()), 8);
  h += std::string("\xF1\xCE\x21\x00\x33", 5);
  putName(h, commandLine);
  h += std::string("\xF1\xCE\x21\x00\x34\x00\xF1\xCE\x21\x00\x35\x02\xF1\xCE\x21\x00\x36\x82\x01\x9E\x01\x02\xCD", 23);
  std::size_t entriesSize = 0;
  for (const Member* m : members) entriesSize += 19 + m->names.size();
  std::uint32_t bodyAt = static_cast<std::uint32_t>(h.size() + entriesSize + 1);
  for (std::size_t k = 0; k < members.size(); ++k) {
    patchLongNumber(h, slots[k], static_cast<std::uint32_t>(h.size()));
    h += std::string("\xF8\x14", 2);
    putLongNumber(h, static_cast<std::uint32_t>(19 + members[k]->names.size()));
    putByte(h, 0);
    putLongNumber(h, bodyAt);
    putLongNumber(h, static_cast<std::uint32_t>(members[k]->body.size()));
    h += members[k]->names;
    putByte(h, kBE);
    bodyAt += static_cast<std::uint32_t>(members[k]->body.size());
  }
  putByte(h, kME);
  for (const Member* m : members) h += m->body;
  return h;
}

}  // namespace qrarch
