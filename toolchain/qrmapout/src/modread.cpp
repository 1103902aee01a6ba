// Reading the absolute module once: sections, symbols, names, source blocks
// with their line records, and the load data on request.
#include <algorithm>

#include "mapout.h"
#include "toolchain/ieee695.h"
#include "toolchain/names.h"

namespace qrmapout {

namespace {

// One item of an expression.
struct Token {
  enum Kind { kNumber, kVariable, kOperator } kind;
  std::uint64_t value;
  std::uint8_t letter;
};

bool isFunctionByte(std::uint8_t b) { return b >= 0xA0 && b <= 0xBF; }

}  // namespace

struct Module::Cursor {
  const std::string& bytes;
  std::size_t pos;
  const std::string& moduleName;
  int width;

  [[noreturn]] void bad() const { fatal(12, moduleName); }
  bool atEnd() const { return pos >= bytes.size(); }
  std::uint8_t peek() const { return atEnd() ? 0xFF : static_cast<std::uint8_t>(bytes[pos]); }
  std::uint8_t byte() {
    if (atEnd()) bad();
    return static_cast<std::uint8_t>(bytes[pos++]);
  }
  bool nextIsNumber() const {
    if (atEnd()) return false;
    const std::uint8_t b = peek();
    return b <= 0x88;
  }
  std::uint64_t number() {
    const std::uint8_t b = byte();
    if (b < 0x80) return b;
    if (b == 0x80) return 0;
    const int n = b - 0x80;
    if (n > width) bad();
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | byte();
    return v;
  }
  std::uint32_t number32() { return static_cast<std::uint32_t>(number()); }
  bool nextIsName() const {
    if (atEnd()) return false;
    const std::uint8_t b = peek();
    return b < 0x80 || (b >= 0xD0 && b <= 0xDF);
  }
  std::string name() {
    const std::uint8_t b = byte();
    std::size_t n;
    if (b < 0x80)
      n = b;
    else if (b == 0xDE)
      n = byte();
    else if (b >= 0xD0 && b <= 0xDF) {
      n = static_cast<std::size_t>(byte()) << 8;
      n |= byte();
    } else {
      bad();
    }
    if (n > bytes.size() - pos) bad();
    std::string s = bytes.substr(pos, n);
    for (char c : s)
      if (static_cast<std::uint8_t>(c) > 0x7E) bad();
    pos += n;
    return s;
  }
  // Numbers, variables with their index and function bytes up to the first
  // byte that is none of them (or the closing byte, which is consumed).
  std::vector<Token> expression(int closing = -1) {
    std::vector<Token> t;
    for (;;) {
      if (atEnd()) {
        if (closing >= 0) bad();
        return t;
      }
      const std::uint8_t b = peek();
      if (closing >= 0 && b == closing) {
        ++pos;
        return t;
      }
      if (b <= 0x88) {
        t.push_back({Token::kNumber, number(), 0});
      } else if (isFunctionByte(b)) {
        ++pos;
        t.push_back({Token::kOperator, b, 0});
      } else if (tc::ieee::isLetter(b)) {
        ++pos;
        t.push_back({Token::kVariable, number(), b});
      } else {
        if (closing >= 0) bad();
        return t;
      }
    }
  }
  // The items of a record up to the next record code.
  void skipItems() {
    while (!atEnd() && peek() < 0xE0) {
      const std::uint8_t b = peek();
      if (b > 0x80 && b <= 0x88)
        number();
      else
        ++pos;
    }
  }
};

namespace {

// Section-relative (R k [offset +]) or a plain number.
struct Value {
  bool relative = false, plain = false;
  std::uint32_t section = 0, value = 0;
};

Value valueOf(const std::vector<Token>& t) {
  Value v;
  if (t.size() == 1 && t[0].kind == Token::kNumber) {
    v.plain = true;
    v.value = static_cast<std::uint32_t>(t[0].value);
  } else if (!t.empty() && t[0].kind == Token::kVariable && t[0].letter == tc::ieee::letter('R')) {
    if (t.size() == 1) {
      v.relative = true;
      v.section = static_cast<std::uint32_t>(t[0].value);
    } else if (t.size() == 3 && t[1].kind == Token::kNumber && t[2].kind == Token::kOperator && t[2].value == 0xA5) {
      v.relative = true;
      v.section = static_cast<std::uint32_t>(t[0].value);
      v.value = static_cast<std::uint32_t>(t[1].value);
    }
  }
  return v;
}

bool attributeKnown(int n, const std::string& tag) {
  if ((n >= 1 && n <= 5) || (n >= 7 && n <= 12) || n == 16 || n == 19 || (n >= 37 && n <= 39) || (n >= 50 && n <= 55) ||
      (n >= 62 && n <= 65) || n == 98 || n == 100)
    return true;
  return n == 61 && tag == "DQuorIP";
}

bool wideNumbers(const std::string& tag) { return tag == "DQuorI" || tag == "DQuorIP" || tag == "QuorA"; }

}  // namespace

const Section* Module::section(std::uint32_t index) const {
  return index < sections_.size() && sections_[index].present ? &sections_[index] : nullptr;
}

void Module::read() {
  Cursor c{bytes_, 0, name_, 4};
  if (c.atEnd() || c.peek() != tc::ieee::kMB) fatal(12, name_);
  // A module ends with its ME record: one cut short is not read as whole.
  bool ended = false;
  while (!c.atEnd()) {
    ended = c.peek() == tc::ieee::kME;
    readRecord(c);
  }
  if (!ended || !blockStack_.empty()) fatal(12, name_);
  for (Section& s : sections_) {
    if (!s.present) continue;
    s.base = (asbBases_ && tag_ == "DTesk" && s.hasAsb) ? s.asb : s.asl;
  }
  index_.finish();
  buildSymbols();
}

void Module::readRecord(Cursor& c) {
  using namespace tc::ieee;
  const std::size_t start = c.pos;
  const std::uint8_t code = c.byte();
  switch (code) {
    case kMB: {
      if (start != 0) c.bad();
      tag_ = c.name();
      if (tag_ == "LIBRARY") fatal(14, name_);
      moduleName_ = c.name();
      numberWidth_ = wideNumbers(tag_) ? 8 : 4;
      c.width = numberWidth_;
      return;
    }
    case kME:
      return;
    case kAS: {
      const std::uint8_t letter = c.byte();
      if (letter == kASG) {
        c.expression();
        return;
      }
      if (letter == kASN) {
        enterNameValue(c);
        return;
      }
      const std::uint32_t index = c.number32();
      const Value v = valueOf(c.expression());
      switch (letter) {
        case kASI:
          for (std::size_t at : publicAt_[index]) {
            Public& p = publics_[at].second;
            p.hasValue = true;
            p.relative = v.relative;
            p.section = v.section;
            p.value = v.value;
          }
          return;
        case kASL:
        case kASS:
        case 0xC2 /* ASB */:
        case 0xCD /* ASM */: {
          if (index >= sections_.size() || !sections_[index].present) c.bad();
          Section& s = sections_[index];
          if (letter == kASL) s.asl = v.value;
          if (letter == kASS) s.size = v.value;
          if (letter == 0xC2) {
            s.asb = v.value;
            s.hasAsb = true;
          }
          if (letter == 0xCD) s.memoryKind = static_cast<int>(v.value);
          return;
        }
        case kASP:
          return;
        case kASW:
          if (index == 4) debugPos_ = v.value;
          return;
        default:
          c.bad();
      }
    }
    case 0xE3:
      c.expression();
      return;
    case kLR: {
      const std::uint8_t b = c.peek();
      if (b == 0xBA || b == 0xBC || b == 0xBE) {
        c.byte();
        c.expression(b + 1);
      } else {
        const std::uint64_t n = c.number();
        if (n > c.bytes.size() - c.pos) c.bad();
        c.pos += static_cast<std::size_t>(n);
      }
      return;
    }
    case kSB: {
      const std::uint32_t index = c.number32();
      if (index < sections_.size() && sections_[index].present && sections_[index].dataPos < 0)
        sections_[index].dataPos = static_cast<long>(start);
      return;
    }
    case kST: {
      const std::uint64_t index = c.number();
      if (index >= 1024) c.bad();
      std::string letters;
      while (isLetter(c.peek())) letters.push_back(letterOf(c.byte()));
      Section s;
      s.present = true;
      std::size_t kindAt;
      if (letters.rfind("AS", 0) == 0) {
        s.kind = 'A';
        kindAt = 2;
      } else if (letters.rfind("YASP", 0) == 0 && wideNumbers(tag_)) {
        s.kind = 'A';
        s.cls = 'M';
        kindAt = 3;
      } else if (letters.rfind("C", 0) == 0) {
        s.cls = 'L';
        kindAt = 1;
      } else if (letters.rfind("YC", 0) == 0 || letters.rfind("ZC", 0) == 0) {
        s.cls = letters[0] == 'Y' ? 'M' : 'S';
        kindAt = 2;
      } else {
        c.bad();
      }
      if (kindAt >= letters.size()) c.bad();
      switch (letters[kindAt]) {
        case 'D':
          s.type = 'D';
          break;
        case 'P':
          s.type = 'C';
          break;
        case 'R':
          s.type = 'R';
          break;
        default:
          c.bad();
      }
      for (std::size_t i = kindAt + 1; i < letters.size(); ++i)
        if (letters[i] != 'D' && letters[i] != 'S') c.bad();
      s.name = c.name();
      if (sections_.size() <= index) sections_.resize(static_cast<std::size_t>(index) + 1);
      sections_[static_cast<std::size_t>(index)] = s;
      return;
    }
    case kSA:
      c.number();
      c.number();
      return;
    case kNI: {
      const std::uint32_t index = c.number32();
      Public p;
      p.name = c.name();
      publicAt_[index].push_back(publics_.size());
      publics_.emplace_back(index, p);
      return;
    }
    case kNX: {
      const std::uint32_t index = c.number32();
      externalAt_[index].push_back(externals_.size());
      externals_.push_back({index, c.name(), -1});
      return;
    }
    case 0xEA:
      c.number();
      c.name();
      return;  // comment
    case kAD: {
      c.number();
      addressUnits_ = c.number32();
      if (c.peek() == 0xCC || c.peek() == 0xCD) c.byte();
      return;
    }
    case kLD: {
      const std::uint64_t n = c.number();
      if (n > c.bytes.size() - c.pos) c.bad();
      c.pos += static_cast<std::size_t>(n);
      return;
    }
    case kNN: {
      lastNameIndex_ = c.number32();
      lastName_ = c.name();
      haveName_ = true;
      lastAttribute_ = -1;
      return;
    }
    case kAT: {
      const std::uint8_t letter = c.byte();
      if (letter == kATN) {
        readAttribute(c);
        return;
      }
      if (letter == kATI) {
        const std::uint32_t index = c.number32();
        const std::uint32_t type = c.number32();
        while (c.nextIsNumber()) c.number();
        for (std::size_t at : publicAt_[index]) publics_[at].second.ati = static_cast<int>(type);
        return;
      }
      if (letter == kATX) {
        const std::uint32_t index = c.number32();
        int last = -1;
        while (c.nextIsNumber()) last = static_cast<int>(c.number());
        for (std::size_t at : externalAt_[index]) externals_[at].size = last;
        return;
      }
      c.bad();
    }
    case kTY: {
      c.number();
      c.byte();
      c.number();
      const std::uint8_t type = c.byte();
      if (!((type >= 'A' && type <= 'Z') || (type >= 'a' && type <= 'z') || type == '!')) c.bad();
      c.skipItems();
      return;
    }
    case kWX:
      c.number();
      while (c.nextIsNumber()) c.number();
      return;
    case kRE:
      c.number();
      return;
    case kBB:
      openBlock(c);
      return;
    case kBE:
      closeBlock(c);
      return;
    default:
      c.bad();
  }
}

void Module::readAttribute(Cursor& c) {
  const std::uint32_t index = c.number32();
  c.number();
  const int n = static_cast<int>(c.number());
  (void)index;
  if (!attributeKnown(n, tag_)) c.bad();
  std::uint64_t first = 0;
  if (n == 51 || n == 55) {
    c.name();
  } else if (n == 16) {
    first = c.number();
    int optional = 0;
    while (optional < 2 && c.nextIsNumber()) {
      c.number();
      ++optional;
    }
    if (optional == 2) c.name();
  } else {
    bool haveFirst = false;
    while (!c.atEnd() && c.peek() < 0xE0) {
      if (c.nextIsNumber()) {
        const std::uint64_t v = c.number();
        if (!haveFirst) first = v;
        haveFirst = true;
      } else {
        c.byte();
      }
    }
  }
  if (n == 38 && (first < 1 || first > 4)) c.bad();
  if (n == 39 && (first < 1 || first > 2)) c.bad();
  if (n == 54 && first != 413 && first != 102) fatal(19, name_);
  if (n == 7) pendingLine_ = static_cast<long>(first);
  lastAttribute_ = n;
  lastAttributeValue_ = static_cast<std::uint32_t>(first);
}

void Module::enterNameValue(Cursor& c) {
  const std::uint32_t index = c.number32();
  const Value v = valueOf(c.expression());
  const int inner = blockStack_.empty() ? 0 : blockStack_.back();
  if (inner == 3 || inner == 10) {
    if (!haveName_ || index != lastNameIndex_) c.bad();
    const bool dropped = lastAttribute_ == 8 || (inner == 10 && lastAttribute_ == 19 && lastAttributeValue_ == 1);
    if (!dropped) {
      if (inner == 3 && moduleNamePending_) {
        moduleNamePending_ = false;
        groupOpen_ = true;
        currentModule_.clear();
      }
      Local l{lastName_, currentModule_, v.relative, v.section, v.value};
      locals_.push_back(l);
      if (groupOpen_) awaiting_.push_back(locals_.size() - 1);
    }
    return;
  }
  if (inner == 5) {
    if (!v.relative) fatal(17, name_);
    index_.insert(LineIndex::key(v.section, v.value));
    LineRecord r;
    r.line = pendingLine_ < 0 ? 0 : pendingLine_;
    r.section = v.section;
    r.offset = v.value;
    r.block = sourceStack_.back();
    r.level = blocks_[static_cast<std::size_t>(r.block)].level;
    lines_.push_back(r);
    blocks_[static_cast<std::size_t>(r.block)].items.push_back({false, static_cast<int>(lines_.size() - 1)});
    pendingLine_ = -1;
  }
}

void Module::openBlock(Cursor& c) {
  const int type = c.byte();
  c.number();
  const int inner = blockStack_.empty() ? 0 : blockStack_.back();
  if (inner == 5 && type != 5) blocks_[static_cast<std::size_t>(sourceStack_.back())].strange = true;
  switch (type) {
    case 1:
    case 2:
    case 3:
      c.name();
      if (type == 1 && groupOpen_) {
        groupOpen_ = false;
        awaiting_.clear();
      }
      if (type == 3) moduleNamePending_ = true;
      break;
    case 4:
    case 6:
      c.name();
      c.number();
      c.number();
      c.expression();
      break;
    case 5: {
      SourceBlock b;
      b.name = c.name();
      b.upper = tc::upper_text(b.name);
      std::uint64_t date[6] = {};
      int n = 0;
      while (n < 6 && c.nextIsNumber()) date[n++] = c.number();
      const std::uint64_t limit[6] = {0xFFFFFFFFFFFFFFFFull, 12, 31, 24, 60, 60};
      for (int i = 0; i < n; ++i)
        if (date[i] > limit[i] || (date[i] & 0x80000000u) != 0) c.bad();
      sourceNames_.push_back(b.upper);
      b.parent = sourceStack_.empty() ? -1 : sourceStack_.back();
      b.level = static_cast<int>(sourceStack_.size());
      if (b.level > 31) c.bad();
      blocks_.push_back(b);
      const int id = static_cast<int>(blocks_.size() - 1);
      if (b.parent >= 0) blocks_[static_cast<std::size_t>(b.parent)].items.push_back({true, id});
      sourceStack_.push_back(id);
      if (groupOpen_) {
        for (std::size_t i : awaiting_) locals_[i].group = b.upper;
        currentModule_ = b.upper;
        groupOpen_ = false;
        awaiting_.clear();
      }
      break;
    }
    case 10: {
      const std::string name = c.name();
      if (c.nextIsName()) {
        c.name();
        if (c.nextIsNumber()) {
          c.number();
          if (c.nextIsName()) {
            c.name();
            int n = 0;
            while (n < 7 && c.nextIsNumber()) {
              c.number();
              ++n;
            }
          }
        }
      }
      toolNames_.push_back(tc::upper_text(name));
      currentModule_ = toolNames_.back();
      groupOpen_ = false;
      awaiting_.clear();
      break;
    }
    case 11:
      c.name();
      c.byte();
      c.number();
      c.expression();
      break;
    case 20:
      c.skipItems();
      break;
    default:
      c.bad();
  }
  blockStack_.push_back(type);
}

void Module::closeBlock(Cursor& c) {
  if (blockStack_.empty()) c.bad();
  const int type = blockStack_.back();
  blockStack_.pop_back();
  if (type == 4 || type == 6 || type == 11) c.expression();
  if (type == 5) sourceStack_.pop_back();
}

void Module::buildSymbols() {
  for (const Section& s : sections_) {
    if (!s.present) continue;
    Symbol y;
    y.name = s.name;
    y.cat1 = s.type;
    y.cat2 = s.cls;
    y.kind = "SEC";
    y.value = s.base;
    y.attribute = s.kind;
    y.second = s.size;
    y.memoryKind = s.memoryKind;
    y.cls = Symbol::kSection;
    symbols_.push_back(y);
  }
  for (const auto& [index, p] : publics_) {
    Symbol y;
    y.name = p.name;
    y.kind = p.ati < 0 ? "" : p.ati == 15 ? "LAB" : "VAR";
    y.group = "PUB";
    y.cls = Symbol::kPublic;
    y.value = p.value;
    if (p.relative) {
      if (const Section* s = section(p.section)) {
        y.cat1 = s->type;
        if (s->kind == 'R') y.cat2 = s->cls;
        y.attribute = s->kind;
        y.memoryKind = s->memoryKind;
        if (s->kind == 'A') y.value += s->base;
      }
    }
    symbols_.push_back(y);
  }
  for (const External& x : externals_) {
    Symbol y;
    y.name = x.name;
    y.cat2 = x.size == 0 ? 'L' : x.size == 1 ? 'M' : x.size == 2 ? 'S' : 0;
    y.kind = "LAB";
    y.text = "Undef";
    y.group = "EXT";
    y.cls = Symbol::kExternal;
    symbols_.push_back(y);
  }
  for (const Local& l : locals_) {
    Symbol y;
    y.name = l.name;
    y.kind = "LOC";
    y.group = l.group;
    y.value = l.value;
    y.cls = Symbol::kLocal;
    if (l.relative) {
      if (const Section* s = section(l.section)) {
        y.cat1 = s->type;
        y.cat2 = s->cls;
        y.attribute = s->kind;
        y.memoryKind = s->memoryKind;
        if (s->kind == 'A') y.value += s->base;
      }
    }
    symbols_.push_back(y);
  }
  std::stable_sort(symbols_.begin(), symbols_.end(), [](const Symbol& a, const Symbol& b) { return a.name < b.name; });
}

std::optional<std::uint32_t> Module::lineBytes(std::uint32_t section, std::uint32_t offset) {
  const std::optional<LineIndex::Found> f = index_.find(LineIndex::key(section, offset));
  if (!f) return std::nullopt;
  if (f->value == -1) {
    const Section* s = this->section(section);
    if (!s || offset > s->size) return 0u;
    return s->size - offset;
  }
  return static_cast<std::uint32_t>(f->value);
}

const std::vector<Module::LoadRun>* Module::loadData(std::uint32_t index) {
  if (index >= data_.size()) {
    data_.resize(index + 1);
    dataRead_.resize(index + 1, false);
  }
  if (dataRead_[index]) return data_[index].get();
  dataRead_[index] = true;
  const Section* s = section(index);
  if (!s || s->dataPos < 0) return nullptr;
  using namespace tc::ieee;
  Cursor c{bytes_, static_cast<std::size_t>(s->dataPos), name_, numberWidth_};
  c.byte();
  c.number();
  auto runs = std::make_unique<std::vector<LoadRun>>();
  std::uint32_t address = s->base;
  std::uint64_t repeat = 1;
  bool first = true;
  std::size_t total = 0;
  auto add = [&](const std::string& b, const std::string& r) {
    for (std::uint64_t k = 0; k < repeat; ++k) {
      total += b.size();
      if (total > (std::size_t{16} << 20)) fatal(13);
      if (!runs->empty() && runs->back().address + runs->back().bytes.size() == address) {
        runs->back().bytes += b;
        runs->back().reloc += r;
      } else {
        runs->push_back({address, b, r});
      }
      address += static_cast<std::uint32_t>(b.size());
    }
    repeat = 1;
  };
  // A run of literal bytes: its count, then the bytes.
  auto addLiteral = [&] {
    const std::uint64_t n = c.number();
    if (n > bytes_.size() - c.pos) c.bad();
    add(bytes_.substr(c.pos, static_cast<std::size_t>(n)), std::string(static_cast<std::size_t>(n), '0'));
    c.pos += static_cast<std::size_t>(n);
  };
  while (!c.atEnd()) {
    const std::uint8_t code = c.peek();
    if (code == kAS && c.pos + 1 < bytes_.size() && static_cast<std::uint8_t>(bytes_[c.pos + 1]) == kASP) {
      c.pos += 2;
      c.number();
      const Value v = valueOf(c.expression());
      address = v.relative ? s->base + v.value : v.value;
      continue;
    }
    if (first && code != kLD && code != kLR && code != kRE) return nullptr;
    first = false;
    if (code == kLD) {
      c.byte();
      addLiteral();
    } else if (code == kLR) {
      c.byte();
      const std::uint8_t b = c.peek();
      if (b == 0xBA || b == 0xBC || b == 0xBE) {
        c.byte();
        const std::vector<Token> t = c.expression(b + 1);
        std::uint64_t n = addressUnits_;
        if (!t.empty() && t.back().kind == Token::kNumber) n = t.back().value;
        n = std::min<std::uint64_t>(n, 16);
        add(std::string(static_cast<std::size_t>(n), '\0'), std::string(static_cast<std::size_t>(n), '1'));
      } else {
        addLiteral();
      }
    } else if (code == kRE) {
      c.byte();
      repeat = std::min<std::uint64_t>(c.number(), 0x100000);
    } else {
      break;
    }
  }
  std::stable_sort(runs->begin(), runs->end(),
                   [](const LoadRun& a, const LoadRun& b) { return a.address < b.address; });
  data_[index] = std::move(runs);
  return data_[index].get();
}

bool Module::objectBytes(std::uint32_t section, std::uint32_t address, int count, std::string& hex, bool& reloc) {
  hex.clear();
  reloc = false;
  const std::vector<LoadRun>* runs = loadData(section);
  if (!runs) return false;
  // The runs are sorted by address: the bytes are in the last one that
  // begins at or below the address.
  auto it = std::upper_bound(runs->begin(), runs->end(), address,
                             [](std::uint32_t a, const LoadRun& r) { return a < r.address; });
  if (it == runs->begin()) return true;
  const LoadRun& r = *--it;
  std::size_t at = address - r.address;
  for (int k = 0; k < count && at < r.bytes.size(); ++k, ++at) {
    char two[3];
    std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>(r.bytes[at]));
    hex += two;
    if (r.reloc[at] == '1') reloc = true;
  }
  return true;
}

}  // namespace qrmapout
