#include "convert.h"

#include <algorithm>

#include "toolchain/names.h"

namespace qrhex {

namespace {
int modeCode(char mode) { return mode == '+' ? 1 : mode == '-' ? 2 : mode == ' ' ? 3 : 4; }

// Output address of a range start under its offset.
std::uint32_t outputStart(std::uint32_t start, char mode, std::uint32_t offset) {
  switch (mode) {
    case '+':
      if (std::uint64_t(start) + offset > 0xFFFFFFFFu) fatal(153);
      return start + offset;
    case '-':
      if (offset > start) fatal(152);
      return start - offset;
    case ' ':
      return offset;
    default:
      return start;
  }
}

bool overlaps(std::uint64_t a, std::uint64_t an, std::uint64_t b, std::uint64_t bn) {
  return an && bn && a < b + bn && b < a + an;
}

std::string hexText(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%8lX", static_cast<unsigned long>(v));
  return buf;
}
}  // namespace

std::uint32_t Converter::mapped(std::uint32_t a) const {
  if (!entry_) return a;
  std::uint32_t S = entry_->start;
  if (a < S) a = S;
  switch (entry_->mode) {
    case 1:
      return a + entry_->offset;
    case 2:
      return a - entry_->offset;
    case 3:
      return entry_->outStart + (a - S);
    default:
      return a;
  }
}

std::string Converter::overlayName(int number) const {
  char buf[8];
  std::snprintf(buf, sizeof buf, "o%02x", (number - 1) & 0xFF);
  return s_.overlayBase + buf;
}

void Converter::reportFile(const std::string& name) {
  if (!report_) return;
  std::string& r = *report_;
  r += "Output file name : " + name;
  r += name.size() < 15 ? std::string(15 - name.size(), ' ') : std::string(" ");
  static const char* kForms[] = {"*** Intel HEX format ***", "*** Intel extended HEX format ***",
                                 "*** Motorola S-16 format ***", "*** Motorola S-24 format ***",
                                 "*** Motorola S-32 format ***"};
  r += kForms[static_cast<int>(s_.form)];
  r += "\r\n\r\n";
  r += "Section Name/Padding              Address   Address   Size\r\n";
  r += "                                  (Orignal) (Offset)\r\n";
  r += std::string(62, '-') + "\r\n";
}

void Converter::reportSection(std::uint32_t source, std::uint32_t out) {
  sectionLineDue_ = false;
  if (!report_) return;
  const SectionEntry* hit = nullptr;
  for (const SectionEntry& e : m_.sections()) {
    if (entry_ && !entry_->filter.empty() && e.name != entry_->filter) continue;
    if (source >= e.address && std::uint64_t(source) < std::uint64_t(e.address) + e.size) {
      hit = &e;
      break;
    }
  }
  if (!hit) return;
  if (!selecting_ && hit->separate) return;
  std::string& r = *report_;
  std::string name = hit->name;
  while (name.size() > 32) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%-33s\n", name.substr(0, 32).c_str());
    r += buf;
    name.erase(0, 32);
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%-33s", name.c_str());
  r += buf;
  r += " " + hexText(source) + " ";
  r += " " + (out == source ? std::string("--------") : hexText(out)) + " ";
  std::uint64_t secEnd = std::uint64_t(hit->address) + hit->size;
  std::uint64_t rangeEnd = entry_ ? std::uint64_t(entry_->start) + entry_->size : secEnd;
  std::uint64_t end = std::min(secEnd, rangeEnd);
  r += " " + hexText(static_cast<std::uint32_t>(end - source));
  r += (hit->address < source || secEnd > rangeEnd) ? " *\r\n" : "\r\n";
}

HexFile* Converter::open(const std::string& name) {
  open_.push_back(std::make_unique<HexFile>());
  HexFile* f = open_.back().get();
  f->name = name;
  f->spill = spill_;
  reportFile(name);
  w_.writeComments(*f, s_.comments, readFile_);
  return f;
}

void Converter::close(HexFile* f) {
  w_.writeEnd(*f);
  if (report_) *report_ += "\r\n";
  for (auto it = open_.begin(); it != open_.end(); ++it)
    if (it->get() == f) {
      done_.push_back(std::move(*f));
      open_.erase(it);
      return;
    }
}

void Converter::padUpTo(HexFile& f, std::uint64_t upto) {
  if (!padding_ || !entry_) return;
  upto = std::min(upto, rangeOutEnd_);
  for (const PaddingRange& p : *padding_) {
    std::uint64_t lo = std::max<std::uint64_t>({f.done, p.start, entry_->outStart});
    std::uint64_t hi = std::min<std::uint64_t>(upto, std::uint64_t(p.start) + p.size);
    if (lo >= hi) continue;
    std::uint32_t n = w_.writePadding(f, static_cast<std::uint32_t>(lo), static_cast<std::uint32_t>(hi - lo), p.fill);
    if (n && report_) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "Padding(%02x)                       ", p.fill);
      *report_ += buf + hexText(static_cast<std::uint32_t>(lo)) + "  --------  " + hexText(n) + "\r\n";
    }
  }
}

void Converter::pass(HexFile* file, const Entry* entry, const std::vector<PaddingRange>* padding) {
  entry_ = entry;
  padding_ = padding;
  rangeOutEnd_ = entry ? std::uint64_t(entry->outStart) + entry->size : 0x100000000ull;
  const bool plainRun = !selecting_;
  HexFile* main = file;
  HexFile* overlay = nullptr;
  int overlayNumber = 0;
  HexFile* target = file;
  const SectionEntry* current = nullptr;
  std::uint32_t currentIndex = 0;
  std::uint32_t source = 0;
  ModuleCursor c(m_.bytes(), m_.dataPart());
  auto offer = [&](std::uint8_t b) {
    bool take = true;
    if (selecting_ && entry_) {
      if (!entry_->filter.empty() && (!current || current->name != entry_->filter)) take = false;
      if (source < entry_->start || std::uint64_t(source) >= std::uint64_t(entry_->start) + entry_->size) take = false;
    }
    if (take && target) {
      std::uint32_t out = mapped(source);
      if (sectionLineDue_) reportSection(source, out);
      w_.putLoadByte(*target, out, b);
    }
    ++source;
  };
  for (;;) {
    std::uint8_t b = c.byte();
    if (b == 0xE1) {
      if (target) w_.flush(*target);
      if (padding_ && target) padUpTo(*target, rangeOutEnd_);
      if (plainRun && target && target != main) {
        close(overlay);
        overlay = nullptr;
      }
      break;
    }
    switch (b) {
      case 0xE2: {
        std::uint8_t kind = c.byte();
        if (kind == 0xD0) {
          if (target) w_.flush(*target);
          if (c.number() != currentIndex) fatal(151);
          source = c.number();
        } else if (kind == 0xC7) {
          if (target) w_.flush(*target);
          c.byte();
          std::uint32_t start = c.number();
          c.byte();
          if (target) w_.writeStart(*target, start);
        }
        break;
      }
      case 0xE4:
        fatal(150);
      case 0xE5: {
        currentIndex = c.number();
        current = m_.section(currentIndex);
        sectionLineDue_ = true;
        if (!plainRun) break;
        if (current && current->separate) {
          if (overlay && overlayNumber != current->overlayNumber) {
            close(overlay);
            overlay = nullptr;
            target = main;
          }
          if (!overlay) {
            if (target) w_.flush(*target);
            overlay = open(overlayName(current->overlayNumber));
            overlayNumber = current->overlayNumber;
          }
          target = overlay;
        } else {
          if (overlay) {
            close(overlay);
            overlay = nullptr;
          }
          target = main;
        }
        break;
      }
      case 0xED: {
        std::uint32_t n = c.number();
        if (padding_ && target) padUpTo(*target, mapped(source));
        for (std::uint32_t i = 0; i < n; ++i) offer(c.byte());
        break;
      }
      case 0xF7: {
        std::uint32_t repeat = c.number();
        if (c.byte() != 0xED) fatal(151);
        std::uint32_t n = c.number();
        if (n > 128) fatal(151);
        std::uint8_t data[128];
        for (std::uint32_t i = 0; i < n; ++i) data[i] = c.byte();
        if (std::uint64_t(repeat) * n > 0x100000000ull - source) fatal(153);
        if (padding_ && target) padUpTo(*target, mapped(source));
        for (std::uint32_t r = 0; r < repeat; ++r)
          for (std::uint32_t i = 0; i < n; ++i) offer(data[i]);
        break;
      }
      default:
        // A zero byte here means the module was cut short.
        fatal(151);
    }
  }
}

void Converter::plain() {
  HexFile* main = m_.mainSections() > 0 ? open(s_.output) : nullptr;
  pass(main, nullptr, nullptr);
  if (main) close(main);
  if (!report_) return;
  for (const SectionEntry& e : m_.sections()) {
    if (!e.separate) continue;
    std::string& r = *report_;
    r += "\r\nOVERLAY FILE     : " + overlayName(e.overlayNumber) + "\r\n";
    r += "Section Name                      Address   Address   Size\r\n";
    r += "                                  (Orignal) (Offset)\r\n";
    r += std::string(61, '-') + "\r\n";
    r += e.name;
    r += e.name.size() <= 32 ? "  " + std::string(32 - e.name.size(), ' ') : std::string("\r\n              ");
    r += hexText(e.address) + "  -------- " + hexText(e.size) + "\r\n";
  }
}

void Converter::prepare() {
  for (OutputFile& f : s_.files) {
    for (SectionSelection& sel : f.sections) {
      const SectionEntry* hit = nullptr;
      for (SectionEntry& e : m_.sections())
        if (e.name == sel.name) {
          e.separate = false;
          if (!hit) hit = &e;
        }
      if (!hit) fatal(115, sel.name);
      sel.address = hit->address;
      sel.sectionSize = hit->size;
      sel.outAddress = outputStart(sel.address, sel.mode, sel.offset);
    }
    auto selLength = [](const SectionSelection& s) { return std::min(s.size, s.sectionSize); };
    for (std::size_t i = 1; i < f.ranges.size(); ++i)
      if (overlaps(f.ranges[i].outStart, f.ranges[i].size, f.ranges[i - 1].outStart, f.ranges[i - 1].size))
        fatal(155, f.name);
    for (const AddressRange& r : f.ranges)
      for (const SectionSelection& sel : f.sections)
        if (overlaps(r.outStart, r.size, sel.outAddress, selLength(sel))) fatal(155, f.name);
    for (std::size_t i = 1; i < f.sections.size(); ++i)
      if (overlaps(f.sections[i].outAddress, selLength(f.sections[i]), f.sections[i - 1].outAddress,
                   selLength(f.sections[i - 1])))
        fatal(155, f.name);
    for (std::size_t i = 1; i < f.padding.size(); ++i)
      if (overlaps(f.padding[i].start, f.padding[i].size, f.padding[i - 1].start, f.padding[i - 1].size))
        fatal(155, f.name);
    // A range that reaches from an overlay section into the address of the
    // section in the next slot cannot tell which of them it means.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> checked;
    for (const AddressRange& r : f.ranges) checked.push_back({r.start, r.size});
    if (!s_.rangesGiven && !s_.sectionsGiven)
      for (const PaddingRange& p : f.padding) checked.push_back({p.start, p.size});
    const std::vector<SectionEntry>& table = m_.sections();
    for (std::size_t i = 0; i < table.size(); ++i) {
      if (!table[i].overlay) continue;
      // The slot of the next section index: empty when that section has no
      // load data.
      const SectionEntry* following = m_.section(table[i].index + 1);
      const std::uint64_t next = following ? following->address : 0xFFFFFFFFu;
      for (const auto& [start, size] : checked)
        if (size && overlaps(start, size, table[i].address, table[i].size) && std::uint64_t(start) + size - 1 >= next)
          fatal(114);
    }
    for (const AddressRange& r : f.ranges) {
      bool any = std::any_of(m_.sections().begin(), m_.sections().end(),
                             [&](const SectionEntry& e) { return overlaps(r.start, r.size, e.address, e.size); });
      if (!any) fatal(116);
    }
    std::stable_sort(f.ranges.begin(), f.ranges.end(),
                     [](const AddressRange& a, const AddressRange& b) { return a.outStart < b.outStart; });
    std::stable_sort(f.sections.begin(), f.sections.end(),
                     [](const SectionSelection& a, const SectionSelection& b) { return a.outAddress < b.outAddress; });
    std::stable_sort(f.padding.begin(), f.padding.end(),
                     [](const PaddingRange& a, const PaddingRange& b) { return a.start < b.start; });
    std::vector<Entry> entries;
    for (const SectionSelection& sel : f.sections)
      entries.push_back(Entry{sel.address, selLength(sel), sel.offset, modeCode(sel.mode), sel.name, sel.outAddress});
    for (const AddressRange& r : f.ranges)
      entries.push_back(Entry{r.start, r.size, r.offset, modeCode(r.mode), std::string(), r.outStart});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.outStart < b.outStart; });
    if (!f.padding.empty() && (s_.rangesGiven || s_.sectionsGiven)) {
      if (entries.empty()) fatal(112, f.name);
      // Entries are cut to the padding ranges, both in output addresses.
      std::vector<Entry> cut;
      for (const Entry& e : entries)
        for (const PaddingRange& p : f.padding) {
          std::uint64_t lo = std::max<std::uint64_t>(e.outStart, p.start);
          std::uint64_t hi =
              std::min<std::uint64_t>(std::uint64_t(e.outStart) + e.size, std::uint64_t(p.start) + p.size);
          if (lo >= hi) continue;
          Entry piece = e;
          piece.start = e.start + static_cast<std::uint32_t>(lo - e.outStart);
          piece.outStart = static_cast<std::uint32_t>(lo);
          piece.size = static_cast<std::uint32_t>(hi - lo);
          if (piece.mode == 3) piece.offset = piece.outStart;
          cut.push_back(piece);
        }
      entries = std::move(cut);
    }
    f.entries = std::move(entries);
  }
}

void Converter::ranged() {
  std::vector<OutputFile*> order;
  for (OutputFile& f : s_.files) order.push_back(&f);
  std::stable_sort(order.begin(), order.end(), [](const OutputFile* a, const OutputFile* b) {
    return tc::name_hash(a->name.c_str()) < tc::name_hash(b->name.c_str());
  });
  for (OutputFile* f : order) {
    HexFile* out = open(f->name);
    if (s_.rangesGiven || s_.sectionsGiven) {
      for (const Entry& e : f->entries) pass(out, &e, f->padding.empty() ? nullptr : &f->padding);
    } else {
      // Each padding range is written with its own comment items.
      bool first = true;
      for (const PaddingRange& p : f->padding) {
        if (!first) w_.writeComments(*out, s_.comments, readFile_);
        first = false;
        Entry e{p.start, p.size, 0, 4, std::string(), p.start};
        pass(out, &e, &f->padding);
      }
    }
    close(out);
  }
}

void Converter::run() {
  selecting_ = s_.rangesGiven || s_.sectionsGiven || s_.paddingGiven;
  if (report_) {
    *report_ += std::string("CPU Name         : ") + m_.cpuName() + "\r\n";
    *report_ += "Input  file name : " + s_.input + "\r\n";
  }
  if (!selecting_) {
    plain();
    return;
  }
  prepare();
  ranged();
}

}  // namespace qrhex
