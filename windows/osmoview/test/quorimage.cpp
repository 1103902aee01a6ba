/*
 * Models target memory as a sparse map of bytes with a map of symbol addresses, in one byte order.
 * Set8, Set16 and Set32 turn a table, record and offset into an address for the Put functions, and
 * Standard uses them to lay out a whole kernel from object counts. Apply copies an image into the
 * fake target and program, while Save and Load turn it into text and back. bigEndian must be set
 * before the first value of several bytes is written, because stored bytes are not converted
 * later.
 */
#include "quorimage.h"

#include <cstdio>
#include <sstream>

#include "debuggerfakes/fakememory.h"
#include "fakeprogram.h"

namespace ovtest {
namespace {

// A table with the size of one record; Standard keeps the number of records in a separate array.
struct TableLayout {
  const char* symbol;
  int recordSize;
};

}  // namespace

void QuorImage::Put16(std::uint32_t address, std::uint32_t value) {
  // The value 0x1234 is stored as 34 12 in little-endian order and as 12 34 in big-endian order.
  for (int i = 0; i < 2; ++i) bytes[address + i] = static_cast<std::uint8_t>(value >> (8 * (bigEndian ? 1 - i : i)));
}

void QuorImage::Put32(std::uint32_t address, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[address + i] = static_cast<std::uint8_t>(value >> (8 * (bigEndian ? 3 - i : i)));
}

std::uint32_t QuorImage::Get32(std::uint32_t address) const {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    // Goes from the most significant byte down, so a little-endian image is read from address + 3
    // backwards. A byte that was never written counts as 0.
    const auto it = bytes.find(address + (bigEndian ? i : 3 - i));
    value = value << 8 | (it == bytes.end() ? 0 : it->second);
  }
  return value;
}

// Hands out addresses only. The range holds no bytes until something is put there, so Save and
// Apply leave unwritten parts out. The next address is rounded up to a multiple of 16: 20 bytes
// from 0x100 move it to 0x120.
std::uint32_t QuorImage::Allocate(std::uint32_t size) {
  const std::uint32_t at = next_;
  next_ = (next_ + size + 15) & ~15u;
  return at;
}

// Records count from 0, so task t is record t - 1. at throws for a table the image does not have,
// and recordSize must be the table's own size or the value lands in another record.
void QuorImage::Set8(const std::string& table, int record, int recordSize, int offset, std::uint32_t value) {
  Put8(symbols.at(table) + static_cast<std::uint32_t>(record * recordSize + offset), value);
}
void QuorImage::Set16(const std::string& table, int record, int recordSize, int offset, std::uint32_t value) {
  Put16(symbols.at(table) + static_cast<std::uint32_t>(record * recordSize + offset), value);
}
void QuorImage::Set32(const std::string& table, int record, int recordSize, int offset, std::uint32_t value) {
  Put32(symbols.at(table) + static_cast<std::uint32_t>(record * recordSize + offset), value);
}

void QuorImage::SetReady(int priority, int head) {
  const std::uint32_t bitmap = symbols.at("_Osmo_Wknl") + 8;
  // Adds the bit and keeps those of the other priorities. Priority 1 is bit 1, value 2, and the
  // shift allows priorities up to 31. The head goes to the byte with the priority as its index.
  Put32(bitmap, Get32(bitmap) | (1u << priority));
  Set8("_Osmo_WrdqFlink", priority, 1, 0, static_cast<std::uint32_t>(head));
}

QuorImage QuorImage::Standard(const Counts& n, bool bigEndian) {
  QuorImage image;
  image.bigEndian = bigEndian;
  // The tables are placed by this counter, while stacks, contexts and pool areas come from
  // Allocate with a counter of its own; the two ranges must not meet.
  std::uint32_t at = 0x10000;
  // Unlike Allocate, this writes the zeros, so the whole table is part of the image and appears in
  // Save and Apply.
  const auto place = [&](const char* symbol, int size) {
    image.symbols[symbol] = at;
    for (int i = 0; i < size; ++i) image.bytes[at + static_cast<std::uint32_t>(i)] = 0;
    at = (at + static_cast<std::uint32_t>(size) + 15) & ~15u;
  };
  const TableLayout tables[] = {{"_Osmo_Rtsk", 16}, {"_Osmo_Wtsk", 16}, {"_Osmo_Rsem", 8},  {"_Osmo_Wsem", 3},
                                {"_Osmo_Rmbx", 4},  {"_Osmo_Wmbx", 12}, {"_Osmo_Rflg", 12}, {"_Osmo_Wflg", 8},
                                {"_Osmo_Rmbf", 16}, {"_Osmo_Wmbf", 12}, {"_Osmo_Rmpf", 16}, {"_Osmo_Wmpf", 12},
                                {"_Osmo_Rmpl", 12}, {"_Osmo_Wmpl", 8},  {"_Osmo_Wcyc", 20}, {"_Osmo_Walm", 16}};
  // Runs parallel to tables: entry i is the number of records of tables[i], so an insertion in one
  // needs the same in the other.
  const int counts[] = {n.tasks,         n.tasks,         n.semaphores, n.semaphores, n.mailboxes,  n.mailboxes,
                        n.flags,         n.flags,         n.buffers,    n.buffers,    n.fixedPools, n.fixedPools,
                        n.variablePools, n.variablePools, n.cyclics,    n.alarms};
  place("_Osmo_Rknl", 32);
  place("_Osmo_RcticTmr", 2);
  // A kind without objects gets no symbol at all, and a later Set on its table would throw. The
  // loops further down run over the same counts and so never reach such a table.
  for (std::size_t i = 0; i < std::size(tables); ++i)
    if (counts[i] > 0) place(tables[i].symbol, tables[i].recordSize * counts[i]);
  place("_Osmo_WchnTblF", n.tasks + 1);
  place("_Osmo_WrdqFlink", n.priorities + 1);
  // The handler tables are indexed from 0 up to and including the highest number, hence the extra
  // entry. The initializers below are a plain count.
  place("_Osmo_RintTbl", 4 * (n.interrupts + 1));
  place("_Osmo_RswiTbl", 4 * (n.softInterrupts + 1));
  place("_Osmo_RexcTbl", 4 * (n.exceptions + 1));
  if (n.initializers > 0) place("_Osmo_RiniTbl", 4 * n.initializers);
  place("_Osmo_Wknl", 20);
  place("_Osmo_WdlyLst", 1);
  place("_Osmo_WcycLst", 1);
  place("_Osmo_WalmLst", 1);
  place("_Osmo_Wtim", 8);
  place("_Osmo_WlogNxt", 4);
  place("_Osmo_Wlog", 64);
  place("_Osmo_sysLog", 4);
  place("_Osmo_Rver", 20);

  const std::uint32_t config = image.symbols["_Osmo_Rknl"];
  // One byte per entry, in the order of the configuration record. The variable pools come before
  // the fixed ones here, the reverse of the table list above.
  const int configBytes[] = {n.tasks,         n.semaphores,     n.mailboxes,  n.flags,      n.buffers,
                             n.variablePools, n.fixedPools,     n.cyclics,    n.alarms,     n.initializers,
                             n.interrupts,    n.softInterrupts, n.exceptions, n.priorities, 1};
  for (std::size_t i = 0; i < std::size(configBytes); ++i)
    image.Put8(config + static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(configBytes[i]));
  image.Put32(config + 16, 64);
  image.Put32(config + 20, 0x9000);
  image.Put16(image.symbols["_Osmo_RcticTmr"], 10);
  // Ten different halfwords, 0x100 to 0x109, so that a swapped or shifted field shows.
  for (int w = 0; w < 10; ++w) image.Put16(image.symbols["_Osmo_Rver"] + 2u * w, 0x100u + w);

  for (int t = 1; t <= n.tasks; ++t) {
    const std::uint32_t stack = image.Allocate(0x100);
    image.Put32(stack, 0x12345678);
    const std::uint32_t top = stack + 0x100;
    const std::uint32_t start = 0x8000u + 0x100u * t;
    image.Set16("_Osmo_Rtsk", t - 1, 16, 4, 0x100);
    image.Set8("_Osmo_Rtsk", t - 1, 16, 7, static_cast<std::uint32_t>(t));
    image.Set32("_Osmo_Rtsk", t - 1, 16, 8, start);
    image.Set32("_Osmo_Rtsk", t - 1, 16, 12, top);
    image.SetTaskStatus(t, t == 1 ? 1 : 16);
    image.Set8("_Osmo_Wtsk", t - 1, 16, 2, static_cast<std::uint32_t>(t));
    const std::uint32_t block = image.Allocate(16);
    const std::uint32_t context = image.Allocate(96);
    // Writes all 96 bytes of the context explicitly, as Allocate leaves them unset.
    for (int w = 0; w < 24; ++w) image.Put32(context + 4u * w, 0);
    image.Put32(context, start);
    // The saved stack pointer, 16 bytes below the top of the stack. The running task's is taken
    // from here too, because of the kernel flag set at the end.
    image.Put32(context + 72, top - 16);
    image.Set32("_Osmo_Wtsk", t - 1, 16, 8, block);
    image.Set32("_Osmo_Wtsk", t - 1, 16, 12, context);
  }
  for (int s = 0; s < n.semaphores; ++s) image.Set8("_Osmo_Wsem", s, 3, 2, 1);
  for (int b = 0; b < n.buffers; ++b) {
    const std::uint32_t area = image.Allocate(64);
    image.Set32("_Osmo_Rmbf", b, 16, 4, area);
    image.Set32("_Osmo_Rmbf", b, 16, 8, 64);
    image.Set32("_Osmo_Rmbf", b, 16, 12, 16);
    image.Set32("_Osmo_Wmbf", b, 12, 4, area);
    image.Set32("_Osmo_Wmbf", b, 12, 8, area);
  }
  for (int p = 0; p < n.fixedPools; ++p) {
    const std::uint32_t area = image.Allocate(4 * 20);
    image.Set32("_Osmo_Rmpf", p, 16, 4, 4);
    image.Set32("_Osmo_Rmpf", p, 16, 8, 16);
    image.Set32("_Osmo_Rmpf", p, 16, 12, area);
    image.Set32("_Osmo_Wmpf", p, 12, 4, 4);
    image.Set32("_Osmo_Wmpf", p, 12, 8, area);
    // Four blocks of 16 bytes, each behind a 4-byte link, are 20 bytes apart. Blocks 0 to 2 link
    // to the next one, and block 3, at area + 60, ends the list with 0xFFFFFFFF.
    for (int k = 0; k < 4; ++k) image.Put32(area + 20u * k, k == 3 ? 0xFFFFFFFFu : area + 20u * (k + 1));
  }
  for (int l = 0; l < n.variablePools; ++l) {
    // The 8 bytes of the block's header come on top of the pool size of 64, so the pool ends at
    // area + 72.
    const std::uint32_t area = image.Allocate(64 + 8);
    image.Set32("_Osmo_Rmpl", l, 12, 4, 64);
    image.Set32("_Osmo_Rmpl", l, 12, 8, area);
    image.Put32(area, area + 72);  // one free block, linked to the pool's end
    image.Put32(area + 4, 64);
  }
  for (int c = 0; c < n.cyclics; ++c) {
    image.Set32("_Osmo_Wcyc", c, 20, 12, 0x8800u + 0x10u * c);
    image.Set32("_Osmo_Wcyc", c, 20, 16, 100);
  }
  for (int a = 0; a < n.alarms; ++a) image.Set32("_Osmo_Walm", a, 16, 12, 0x8900u + 0x10u * a);
  // Every kind of handler has its own range of 0x100 and a step of 0x10, so an address tells its
  // table and entry as long as a table has no more than 16 entries.
  for (int i = 0; i <= n.interrupts; ++i) image.Set32("_Osmo_RintTbl", i, 4, 0, 0x8A00u + 0x10u * i);
  for (int i = 0; i <= n.softInterrupts; ++i) image.Set32("_Osmo_RswiTbl", i, 4, 0, 0x8B00u + 0x10u * i);
  for (int i = 0; i <= n.exceptions; ++i) image.Set32("_Osmo_RexcTbl", i, 4, 0, 0x8C00u + 0x10u * i);
  for (int i = 0; i < n.initializers; ++i) image.Set32("_Osmo_RiniTbl", i, 4, 0, 0x8D00u + 0x10u * i);
  image.Put8(image.symbols["_Osmo_Wknl"], 1);  // in the kernel: the running task's stack from its context
  // Without tasks there is no task table to mark a running task in, and nobody to put in the ready
  // queue.
  if (n.tasks > 0) {
    image.SetRunning(1);
    image.SetReady(1, 1);
  }
  return image;
}

void QuorImage::Apply(dbgfake::FakeMemoryTarget& target, FakeProgram& program) const {
  target.bigEndian = bigEndian;
  program.typeSizes = {{"unsigned short", 2}, {"short int", 2}, {"unsigned int", 4},
                       {"unsigned long", 4},  {"char", 1},      {"unsigned char", 1}};
  // Adds or overwrites. Names from an image applied earlier stay known until the caller clears
  // them.
  for (const auto& [name, address] : symbols) program.symbols[name] = static_cast<LONG>(address);
  std::vector<std::uint8_t> run;
  std::uint32_t runStart = 0;
  // Joins neighbouring bytes into one Poke per run, which relies on the map giving the addresses
  // in ascending order. A gap ends the run; the last run has no gap after it and is written behind
  // the loop.
  for (const auto& [address, value] : bytes) {
    if (!run.empty() && address != runStart + run.size()) {
      target.Poke(runStart, run);
      run.clear();
    }
    if (run.empty()) runStart = address;
    run.push_back(value);
  }
  if (!run.empty()) target.Poke(runStart, run);
}

std::string QuorImage::Save() const {
  std::ostringstream out;
  out << "order " << (bigEndian ? "big" : "little") << "\n";
  for (const auto& [name, address] : symbols) {
    char line[160];
    std::snprintf(line, sizeof line, "sym %s 0x%X\n", name.c_str(), address);
    out << line;
  }
  std::uint32_t runStart = 0, expected = 0;
  std::string hex;
  // Writes the collected line and does nothing when it is empty, as on the first byte of the
  // image.
  const auto flush = [&] {
    if (hex.empty()) return;
    char head[32];
    std::snprintf(head, sizeof head, "mem 0x%X ", runStart);
    out << head << hex << "\n";
    hex.clear();
  };
  for (const auto& [address, value] : bytes) {
    // A new line starts at each gap and after 64 digits, that is 32 bytes.
    if (hex.empty() || address != expected || hex.size() >= 64) {
      flush();
      runStart = address;
    }
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02x", value);
    hex += digits;
    expected = address + 1;
  }
  flush();
  return out.str();
}

// Replaces symbols and bytes, but keeps the current byte order if the text has no order line. An
// unknown or incomplete line ends it with false, and what came before that line stays loaded. Text
// with nothing but empty lines gives false as well. The position of Allocate is not part of the
// text and does not change.
bool QuorImage::Load(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  symbols.clear();
  bytes.clear();
  bool any = false;
  while (std::getline(in, line)) {
    // getline removes only the line feed, so a file with CR LF line ends would otherwise keep the
    // carriage return, and an empty line would count as unknown.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string kind, a, b;
    words >> kind >> a >> b;
    if (kind == "order") {
      bigEndian = a == "big";
    } else if (kind == "sym" && !b.empty()) {
      symbols[a] = static_cast<std::uint32_t>(std::strtoul(b.c_str(), nullptr, 0));
    } else if (kind == "mem" && !a.empty()) {
      std::uint32_t address = static_cast<std::uint32_t>(std::strtoul(a.c_str(), nullptr, 0));
      // Takes two digits per byte; a single digit left at the end is ignored.
      for (std::size_t i = 0; i + 1 < b.size(); i += 2)
        bytes[address++] = static_cast<std::uint8_t>(std::strtoul(b.substr(i, 2).c_str(), nullptr, 16));
    } else if (!line.empty()) {
      return false;
    }
    any = any || !line.empty();
  }
  return any;
}

}  // namespace ovtest
