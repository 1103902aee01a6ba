// Reading the absolute module: header checks, section table, overlays.
#include <algorithm>
#include <cstring>

#include "hexrun.h"
#include "toolchain/bytereader.h"

namespace qrhex {

struct ModuleCursor::Impl {
  const std::string& bytes;
  std::size_t base;
  std::unique_ptr<tc::ieee::MemorySource> source;
  tc::ieee::ByteReader reader;
  Impl(const std::string& b, std::size_t pos) : bytes(b), base(pos) { reset(pos); }
  void reset(std::size_t pos) {
    base = std::min(pos, bytes.size());
    source = std::make_unique<tc::ieee::MemorySource>(std::string_view(bytes).substr(base));
    reader.setSource(source.get());
    reader.startModule();
    reader.clearGivenBack();
  }
  std::size_t pos() const { return base + source->position(); }
};

ModuleCursor::ModuleCursor(const std::string& bytes, std::size_t pos) : impl_(std::make_unique<Impl>(bytes, pos)) {}
ModuleCursor::~ModuleCursor() = default;
bool ModuleCursor::atEnd() const { return impl_->pos() >= impl_->bytes.size(); }
std::size_t ModuleCursor::position() const { return impl_->pos(); }
void ModuleCursor::seek(std::size_t pos) {
  if (pos > impl_->bytes.size()) fatal(151);
  impl_->reset(pos);
}

std::uint8_t ModuleCursor::byte() {
  if (atEnd()) fatal(151);
  try {
    return impl_->reader.readByte();
  } catch (const tc::ieee::ReadError&) {
    fatal(151);
  }
}

std::uint8_t ModuleCursor::peek() const { return atEnd() ? 0 : static_cast<std::uint8_t>(impl_->bytes[impl_->pos()]); }

std::uint32_t ModuleCursor::number() {
  std::uint8_t first = byte();
  if (first <= 0x7F) return first;
  int count = 0;
  if (first >= 0x80 && first <= 0x84)
    count = first - 0x80;
  else if (first == 0xDE)
    count = 1;
  else if (first == 0xDF)
    count = 2;
  else
    fatal(151);
  std::uint32_t v = 0;
  for (int i = 0; i < count; ++i) v = (v << 8) | byte();
  return v;
}

std::string ModuleCursor::name() {
  std::uint32_t length = number();
  if (length > 1024) fatal(151);
  std::string s;
  for (std::uint32_t i = 0; i < length; ++i) {
    std::uint8_t c = byte();
    if (c > 0x7E) fatal(151);
    s.push_back(static_cast<char>(c));
  }
  return s;
}

namespace {
struct Processor {
  const char* tag;
  const char* cpu;
};
constexpr Processor kProcessors[] = {
    {"DVorn", "Vorn"},  {"DSkarn", "Skarn"}, {"Quor1", "Quor1"},      {"Quor2", "Quor2"},
    {"DTesk", "Tesk"},  {"DKavel", "Kavel"}, {"DKavelEX", "Kavel/X"}, {"DKavelC", "KavelC"},
    {"DQuorI", "Quor"}, {"DQuorIP", "Quor"}, {"DKavX", "DKavX"},      {"QuorA", "QuorA"},
};

// Finds attribute `code` after F1 CE from pos; answers its value byte.
std::optional<std::uint8_t> findAttribute(const std::string& b, std::size_t pos, std::uint8_t code) {
  for (std::size_t i = pos; i + 1 < b.size(); ++i) {
    if (static_cast<std::uint8_t>(b[i]) != 0xF1 || static_cast<std::uint8_t>(b[i + 1]) != 0xCE) continue;
    if (i + 4 >= b.size()) return std::nullopt;
    if (static_cast<std::uint8_t>(b[i + 4]) == code) {
      if (i + 5 >= b.size()) return std::nullopt;
      return static_cast<std::uint8_t>(b[i + 5]);
    }
  }
  return std::nullopt;
}

bool pairAt(const std::string& b, std::size_t i, std::uint8_t x, std::uint8_t y) {
  return i + 1 < b.size() && static_cast<std::uint8_t>(b[i]) == x && static_cast<std::uint8_t>(b[i + 1]) == y;
}
}  // namespace

const char* Module::cpuName() const {
  for (const Processor& p : kProcessors)
    if (tag_ == p.tag) return p.cpu;
  return "(null)";
}

const SectionEntry* Module::section(std::uint32_t index) const {
  for (const SectionEntry& e : sections_)
    if (e.index == index) return &e;
  return nullptr;
}

void Module::readHeader() {
  ModuleCursor c(bytes_, 0);
  if (c.byte() != 0xE0) fatal(151);
  tag_ = c.name();
  c.name();
  bool found5 = false;
  while (!c.atEnd()) {
    std::size_t i = c.position();
    std::uint8_t b = c.byte();
    if (b == 0x1A) break;
    if (b != 0xE2 || c.peek() != 0xD7) continue;
    c.byte();
    std::uint32_t part = c.number();
    std::uint32_t value = c.number();
    (void)i;
    if (part <= 4) asw_[part] = value;
    if (part == 5) {
      asw_[5] = value;
      found5 = true;
      break;
    }
  }
  std::uint32_t end = asw_[3] ? asw_[3] : asw_[4] ? asw_[4] : asw_[5];
  if (!found5 || !asw_[0] || !asw_[1] || !asw_[2] || !end || !asw_[5]) fatal(151);
  if (asw_[0] >= bytes_.size() || asw_[1] >= bytes_.size() || asw_[5] > bytes_.size()) fatal(24);
  std::optional<std::uint8_t> format = findAttribute(bytes_, asw_[0], 0x26);
  if (!format || *format != 1) fatal(150);
  // The linker's execution status: 2 and above mean errors.
  std::optional<std::uint8_t> status = findAttribute(bytes_, asw_[1], 0x34);
  if (status && *status >= 2) fatal(151);
}

void Module::readSections() {
  // Which sections carry load data.
  std::map<std::uint32_t, bool> loaded;
  bool anySection = false;
  {
    ModuleCursor c(bytes_, asw_[5]);
    std::uint32_t current = 0;
    while (!c.atEnd()) {
      std::uint8_t b = c.byte();
      if (b == 0xE1) break;
      if (b == 0xE5) {
        current = c.number();
        anySection = true;
      } else if (b == 0xE2 && c.peek() == 0xD0) {
        c.byte();
        c.number();
        c.number();
      } else if (b == 0xED) {
        std::uint32_t n = c.number();
        if (n > bytes_.size() - c.position()) fatal(151);
        c.seek(c.position() + n);
        loaded[current] = true;
      } else if (b == 0xF7) {
        c.number();
        loaded[current] = true;
      }
    }
  }
  if (!anySection) fatal(151);

  std::uint32_t end = asw_[3] ? asw_[3] : asw_[4] ? asw_[4] : asw_[5];
  const bool tesk = tag_ == "DTesk";
  ModuleCursor c(bytes_, asw_[2]);
  auto nextPair = [&](std::uint8_t letter) -> bool {
    while (c.position() + 1 < end && c.position() + 1 < bytes_.size()) {
      if (pairAt(bytes_, c.position(), 0xE2, letter)) {
        c.byte();
        c.byte();
        return true;
      }
      c.byte();
    }
    return false;
  };
  while (c.position() < end && !c.atEnd()) {
    if (c.peek() != 0xE6) {
      c.byte();
      continue;
    }
    c.byte();
    std::uint32_t index = c.number();
    if (index == 0) fatal(150);
    while (!c.atEnd() && c.peek() >= 0xC1 && c.peek() <= 0xDA) c.byte();
    SectionEntry e;
    e.index = index;
    e.name = c.name();
    if (nextPair(0xD3)) {
      if (c.number() != index) fatal(151);
      e.size = c.number();
    }
    if (tesk) {
      if (!nextPair(0xC2)) fatal(150);
      if (c.number() != index) fatal(151);
      e.address = c.number();
      if (!nextPair(0xCC)) fatal(150);
      if (c.number() != index) fatal(151);
      c.number();
    } else {
      if (!nextPair(0xCC)) fatal(150);
      if (c.number() != index) fatal(151);
      e.address = c.number();
    }
    if (!loaded.count(index)) continue;
    if (index > 1000) fatal(154);
    if (std::none_of(sections_.begin(), sections_.end(), [&](const SectionEntry& s) { return s.index == index; }))
      sections_.push_back(e);
  }
  std::sort(sections_.begin(), sections_.end(),
            [](const SectionEntry& a, const SectionEntry& b) { return a.index < b.index; });

  // Overlays: neighbours in address order that overlap.
  if (sections_.size() >= 2) {
    std::vector<SectionEntry*> order;
    for (SectionEntry& e : sections_) order.push_back(&e);
    for (std::size_t i = 0; i < order.size(); ++i)
      for (std::size_t j = i + 1; j < order.size(); ++j)
        if (order[j]->address < order[i]->address) std::swap(order[i], order[j]);
    int next = 1;
    auto number = [&](SectionEntry* e) {
      e->overlay = true;
      if (e->overlayNumber) return;
      if (next > 256) fatal(154);
      e->overlayNumber = next++;
      e->separate = true;
    };
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
      std::uint64_t last = std::uint64_t(order[i]->address) + order[i]->size;  // one past
      if (order[i]->size && order[i + 1]->address < last) {
        number(order[i]);
        number(order[i + 1]);
      }
    }
    mainCount_ = static_cast<int>(
        std::count_if(sections_.begin(), sections_.end(), [](const SectionEntry& e) { return !e.overlay; }));
  } else {
    mainCount_ = 1;
  }
}

}  // namespace qrhex
