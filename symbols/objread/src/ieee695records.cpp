// The IEEE-695 reader's records outside the debug blocks: module begin,
// address descriptor, assignments, header attributes, sections, publics,
// externals and the load records of the data part.
#include <algorithm>
#include <cstring>

#include "objread/ieee695.h"
#include "toolchain/ieee695.h"
#include "ui/msgbox.h"

namespace objread {

namespace {
// The name is compared whole, so "DQuorI" and "DQuorIP" are distinct entries, and the three ints
// are copied as they stand into the module header. "DQuorIP" gives 0, 1 and 1.
struct ProcessorTag {
  const char* name;
  int pic;
  int encoded;
  int cpp;
};
constexpr ProcessorTag kProcessorTags[] = {
    {"DVorn", 0, 1, 0}, {"DKavelC", 0, 1, 0}, {"DQuorI", 1, 1, 0}, {"QuorA", 1, 1, 0}, {"DQuorIP", 0, 1, 1},
};
}  // namespace

// Name() tells through its flag whether a name was there at all. Both names are required, and the
// header is touched only once both are known to be present.
void OmfIEEE695::ReadMB() {
  Expect(tc::ieee::kMB);
  bool hasProcessor = false, hasModule = false;
  const std::string processor = Name(&hasProcessor);
  const std::string module = Name(&hasModule);
  if (!hasProcessor || !hasModule) FormatError();
  OIHed& h = *Roots().header;
  h.processor.Set(processor.c_str());
  h.moduleName.Set(module.c_str());
  // Cleared before the lookup, so a processor that is not in the table leaves all three at 0
  // instead of failing the load.
  h.picSupport = h.encodedNames = h.cppSupport = 0;
  for (const ProcessorTag& t : kProcessorTags)
    if (processor == t.name) {
      h.picSupport = t.pic;
      h.encodedNames = t.encoded;
      h.cppSupport = t.cpp;
    }
}

// The byte order is stored as 1 for little-endian and 2 for big-endian. The letter is optional:
// without L or M the module counts as big-endian.
void OmfIEEE695::ReadAD() {
  Expect(tc::ieee::kAD);
  OIHed& h = *Roots().header;
  h.bitsPerUnit = Byte();
  h.unitsPerAddress = Byte();
  const std::uint8_t order = Byte();
  if (order == tc::ieee::letter('L')) {
    h.byteOrder = 1;
  } else if (order == tc::ieee::letter('M')) {
    h.byteOrder = 2;
  } else {
    // The byte was not an order letter, so it goes back for whatever read comes next.
    m_in.giveBack(order);
    h.byteOrder = 2;
  }
  const bool bigExpected = m_params.bigEndian != 0;
  if ((h.byteOrder == 2) == bigExpected) return;
  const char* expected = bigExpected ? "big-endian" : "little-endian";
  const char* found = h.byteOrder == 2 ? "big-endian" : "little-endian";
  // The position and the reported flag are set before Report is called. Its result, not the button
  // pressed in the box, decides: only 1 lets the load go on with the mismatched order.
  m_offset = m_in.offset();
  m_reported = true;
  const int result = Report(0x6C00, 0, nullptr, 9);
  ShowByteOrderBox(expected, found);
  if (result != 1) throw LoadStop{};
}

int OmfIEEE695::ShowByteOrderBox(const char* expected, const char* found) {
  CString text;
  text.Format("The byte order of the module does not match the target.\nExpected: %s\nFound: %s", expected, found);
  return MessageBoxA(zui::QuestionOwner(), text, "Object file", MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
}

// Handles the assignments that can stand alone. ASS and ASL are read by ReadST through
// ReadASSorASL, and ASN has its own reader, so meeting one of these here is a format error.
void OmfIEEE695::ReadAS() {
  Expect(tc::ieee::kAS);
  const std::uint8_t letter = Byte();
  switch (letter) {
    case tc::ieee::kASG:
      Roots().header->startAddress = static_cast<std::int32_t>(Number());
      break;
    case tc::ieee::kASI: {
      const std::uint32_t index = Number();
      const std::uint32_t address = Number();
      // Bound by the NI record's index: an NI without ATI (the linker
      // writes them) moves no other symbol.
      if (OISym* symbol = m_publics.Find(index)) symbol->m_location = static_cast<std::int32_t>(address);
      break;
    }
    case tc::ieee::kASP: {
      const std::uint32_t index = Number();
      const std::uint32_t address = Number();
      OISec* sec = Roots().sections->FindByIndex(static_cast<int>(index));
      // Both numbers are consumed by now, so an unknown section index is passed over with the load
      // address and the pending bytes unchanged.
      if (!sec) break;
      // WritePending stores at m_loadAddress, so bytes gathered for the old address must go out
      // before it changes.
      WritePending();
      m_loadAddress = address;
      // For kinds 1 and 2 a load section of size 0 is opened at the new address, and ReadLD adds
      // to its size as data arrives. Other kinds leave m_loadSection as it was.
      if (sec->m_kind == 1 || sec->m_kind == 2) {
        auto* load = new OISec(nullptr, sec->m_index, sec->m_kind, address, 0);
        Roots().loadSections->Add(load);
        m_loadSection = load;
      }
      break;
    }
    case tc::ieee::kASW:
      ReadASW();
      break;
    default:
      FormatError();
  }
}

// Pointers 0 to 7 fill m_parts[1] to m_parts[8]. A higher pointer is ignored before its offset is
// checked; for the rest the offset must fit a signed 32-bit value.
void OmfIEEE695::ReadASW() {
  const std::uint32_t pointer = Number();
  const std::uint32_t offset = Number();
  if (pointer > 7) return;
  if (offset > 0x7FFFFFFFu) FormatError();
  m_parts[pointer + 1].offset = static_cast<std::int32_t>(offset);
}

// Reads one size or address assignment and returns its value. The index must repeat the one of the
// ST record it belongs to.
std::uint32_t OmfIEEE695::ReadASSorASL(std::uint8_t letter, std::uint32_t index) {
  Expect(tc::ieee::kAS);
  Expect(letter);
  if (Number() != index) FormatError();
  return Number();
}

// Returns the assigned value and drops the index. The short path consumes nothing until both
// numbers have parsed, so the general path can still start at the record's first byte. With two
// one-byte numbers, Take gets 4.
std::uint32_t OmfIEEE695::ReadASN() {
  // The whole record at once when it lies in the window in the plain forms.
  if (Direct() && m_source.Available() >= 2) {
    const std::uint8_t* p = m_source.Next();
    const std::size_t available = m_source.Available();
    std::uint32_t index, value;
    if (p[0] == tc::ieee::kAS && p[1] == tc::ieee::kASN)
      if (const std::size_t a = PlainNumber(p + 2, available - 2, index))
        if (const std::size_t b = PlainNumber(p + 2 + a, available - 2 - a, value)) {
          Take(2 + a + b);
          return value;
        }
  }
  Expect(tc::ieee::kAS);
  Expect(tc::ieee::kASN);
  Number();
  return Number();
}

void OmfIEEE695::ReadNN() {
  // When TakeFunctionRecords returns true it has dealt with the input itself, and nothing is left
  // to read here.
  if (m_fastPaths && TakeFunctionRecords()) return;
  Expect(tc::ieee::kNN);
  Number();
  // A short name wholly in the window, of characters below 0x7F, is taken
  // from there; any other goes the general way (which reports the
  // characters).
  const std::uint8_t* p = m_source.Next();
  const std::size_t available = m_source.Available();
  // The length byte and the whole name must be in the window: a name of 5 characters needs at
  // least 6 bytes available.
  if (Direct() && available != 0 && p[0] < 0x80 && available > p[0]) {
    const std::size_t n = p[0];
    bool plain = true;
    for (std::size_t k = 1; k <= n; ++k) plain &= p[k] < 0x7F;
    if (plain) {
      // SetName reads directly from the window, so it runs before Take moves past the bytes.
      SetName(reinterpret_cast<const char*>(p + 1), n);
      Take(n + 1);
      return;
    }
  }
  const std::string name = Name();
  SetName(name.data(), name.size());
}

// Reads the head shared by the AT/ATN records, then hands the rest to the reader for that
// attribute. An attribute still at -1 after the window attempt means nothing was consumed, and the
// head is read byte by byte.
void OmfIEEE695::ReadATN() {
  if (m_fastPaths && TakeFunctionRecords()) return;
  std::uint32_t symbolIndex = 0, typeIndex = 0;
  int attribute = -1;
  // The record's head at once when it lies in the window in the plain forms.
  if (Direct() && m_source.Available() >= 2) {
    const std::uint8_t* p = m_source.Next();
    const std::size_t available = m_source.Available();
    if (p[0] == tc::ieee::kAT && p[1] == tc::ieee::kATN)
      if (const std::size_t a = PlainNumber(p + 2, available - 2, symbolIndex))
        if (const std::size_t b = PlainNumber(p + 2 + a, available - 2 - a, typeIndex))
          if (2 + a + b < available) {
            attribute = p[2 + a + b];
            Take(3 + a + b);
          }
  }
  if (attribute < 0) {
    Expect(tc::ieee::kAT);
    Expect(tc::ieee::kATN);
    symbolIndex = Number();
    typeIndex = Number();
    attribute = Byte();
  }
  // Type index 15 is passed on as 0, the same as no type index.
  if (typeIndex == 15) typeIndex = 0;
  if (attribute == 0) FormatError();
  // Attribute 55 carries just a name, which is consumed and not kept.
  if (attribute == 55) {
    SkipName();
    return;
  }
  if (attribute >= 37 && attribute <= 54) {
    ReadHeaderAttribute(attribute);
    return;
  }
  const int block = InnermostBlock();
  if (attribute == 7 && block == 5) {  // a line record where it belongs: the most frequent record
    ReadAttr7();
    return;
  }
  ReadDebugAttribute(attribute, symbolIndex, static_cast<int>(typeIndex), block);
}

// The caller passes 37 to 54. The numbers without a case, 40 to 49, end as format errors.
void OmfIEEE695::ReadHeaderAttribute(int attribute) {
  OIHed& h = *Roots().header;
  switch (attribute) {
    case 37: {
      h.formatVersion = Byte();
      const std::uint8_t next = Byte();
      h.formatRevision = next;
      break;
    }
    case 38:
      // Only module type 1 is accepted. Any other is reported with the file offset, and the load
      // stops whatever Report returns.
      if (Byte() != 1) {
        m_offset = m_in.offset();
        m_reported = true;
        Report(0x6000, 165, FormatFileOffset(), 13);
        throw LoadStop{};
      }
      h.moduleType = 1;
      break;
    case 39: {
      const std::uint8_t c = Byte();
      if (c != 1 && c != 2) FormatError();
      h.nameCase = c;
      break;
    }
    case 50:
      h.year = static_cast<std::int32_t>(Number());
      h.month = static_cast<std::int32_t>(Number());
      h.day = static_cast<std::int32_t>(Number());
      h.hour = static_cast<std::int32_t>(Number());
      h.minute = static_cast<std::int32_t>(Number());
      h.second = static_cast<std::int32_t>(Number());
      break;
    case 51:
      h.command.Set(Name().c_str());
      break;
    case 52:
      // The header keeps the status byte plus one, so 0 becomes 1 and 3 becomes 4. It is stored
      // before ReportOrStop, which may end the load.
      switch (Byte()) {
        case 0:
          h.creationStatus = 1;
          break;
        case 1:
          h.creationStatus = 2;
          ReportOrStop(0x2000, 32, "Warning", 8);
          break;
        case 2:
          h.creationStatus = 3;
          ReportOrStop(0x2000, 166, "Error", 13);
          break;
        case 3:
          h.creationStatus = 4;
          ReportOrStop(0x2000, 166, "Fatal", 13);
          break;
        default:
          FormatError();
      }
      break;
    case 53: {
      const std::uint8_t c = Byte();
      if (c > 4) FormatError();
      // Host 0 is kept as -1, while 1 to 4 are kept as read.
      h.creationHost = c == 0 ? -1 : c;
      break;
    }
    case 54: {
      h.toolNumber = static_cast<std::int32_t>(Number());
      h.toolVersion = static_cast<std::int32_t>(Number());
      h.toolRevision = static_cast<std::int32_t>(Number());
      const std::uint8_t next = Byte();
      // The revision letter is optional. A byte up to 0xE0 is taken and stored less 0x60, so 0xC1
      // becomes 0x61; a higher one goes back to the input.
      if (next <= 0xE0)
        h.toolRevisionLetter = next - 0x60;
      else
        m_in.giveBack(next);
      break;
    }
    default:
      FormatError();
  }
}

// Reads a section's type, access letter and name, then the ASS and ASL records that must follow
// with the same index. YASP gives kind 1, ASP 2, ASR 3 and ASD 4; AS followed by another letter
// leaves -1.
void OmfIEEE695::ReadST() {
  Expect(tc::ieee::kST);
  const std::uint32_t index = Number();
  int kind = -1;
  const std::uint8_t first = Byte();
  if (first == tc::ieee::letter('Y')) {
    if (Byte() != tc::ieee::letter('A') || Byte() != tc::ieee::letter('S') || Byte() != tc::ieee::letter('P'))
      FormatError();
    kind = 1;
  } else if (first == tc::ieee::letter('A')) {
    if (Byte() != tc::ieee::letter('S')) FormatError();
    const std::uint8_t k = Byte();
    if (k == tc::ieee::letter('D'))
      kind = 4;
    else if (k == tc::ieee::letter('P'))
      kind = 2;
    else if (k == tc::ieee::letter('R'))
      kind = 3;
    else
      m_in.giveBack(k);
    // The linker adds one D per E and M bit of the section: skip them.
    if (kind != -1)
      while (Peek() == tc::ieee::letter('D')) Byte();
  } else {
    FormatError();
  }
  // Only N or S is consumed as access; anything else stays in place as the start of the name.
  const std::uint8_t access = Peek();
  if (access == tc::ieee::letter('N') || access == tc::ieee::letter('S')) Byte();
  const std::string name = Name();
  const std::uint32_t size = ReadASSorASL(tc::ieee::kASS, index);
  const std::uint32_t address = ReadASSorASL(tc::ieee::kASL, index);
  // Checked after ASS and ASL are consumed, so the input stays in step. A size of 0, or one above
  // 0x7FFFFFFF that turns negative, adds no section, and later ASP or SB records for that index
  // find none.
  if (static_cast<std::int32_t>(size) < 1) return;
  Roots().sections->Add(new OISec(name.c_str(), static_cast<int>(index), kind, address, size));
}

// Appends while indexes ascend, and replaces the symbol when the last index repeats. A lower index
// is still appended but marks the list unsorted, leaving the repair to Find: 5, 6, 6, 4 is held as
// 5, 6, 4.
void OmfIEEE695::PublicsByIndex::Set(std::uint32_t index, OISym* symbol) {
  if (!m_entries.empty() && m_entries.back().index >= index) {
    if (m_entries.back().index == index) {
      m_entries.back().symbol = symbol;
      return;
    }
    m_sorted = false;
  }
  m_entries.push_back(Entry{index, symbol});
}

// Sorts only when Set has broken the order, so it may rearrange the entries. Returns null for an
// index never set.
OISym* OmfIEEE695::PublicsByIndex::Find(std::uint32_t index) {
  auto byIndex = [](const Entry& a, const Entry& b) { return a.index < b.index; };
  if (!m_sorted) {
    // In index order, the one set last of each index kept.
    std::stable_sort(m_entries.begin(), m_entries.end(), byIndex);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
      if (i + 1 < m_entries.size() && m_entries[i + 1].index == m_entries[i].index) continue;
      m_entries[kept++] = m_entries[i];
    }
    m_entries.resize(kept);
    m_sorted = true;
  }
  // The indexes ascend, each once: where they run without a gap from the
  // first, an index's entry is at its distance from the first.
  if (!m_entries.empty() && index >= m_entries.front().index) {
    // With a first index of 32, index 35 is tried at position 3. If a gap has shifted the entries
    // the comparison fails, and the binary search below finds it.
    const std::size_t guess = index - m_entries.front().index;
    if (guess < m_entries.size() && m_entries[guess].index == index) return m_entries[guess].symbol;
  }
  const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), Entry{index, nullptr}, byIndex);
  return at != m_entries.end() && at->index == index ? at->symbol : nullptr;
}

void OmfIEEE695::ReadNI() {
  Expect(tc::ieee::kNI);
  const std::uint32_t index = Number();
  const std::string name = Name();
  SetName(name.data(), name.size());
  // The public exists from its NI record on; ATI and ASI find it by index.
  auto* symbol = new OISym(name.c_str(), 8, 0, static_cast<std::int32_t>(kNoAddress), nullptr, name.c_str());
  Roots().publics->Add(symbol);
  Roots().staticVariables->Add(symbol);
  // The same pointer is in both lists and in this map, so the address ASI sets later lands on that
  // one object. Until then it holds kNoAddress.
  m_publics.Set(index, symbol);
}

void OmfIEEE695::ReadATI() {
  Expect(tc::ieee::kAT);
  Expect(tc::ieee::kATI);
  const std::uint32_t index = Number();
  Number();
  Byte();
  // One more number may follow. A zero byte is consumed here, a byte below 0xE0 is given back and
  // read as a number, and 0xE0 or above is left for the next record.
  const std::uint8_t next = Byte();
  if (next != 0) {
    m_in.giveBack(next);
    if (next < 0xE0) Number();
  }
  // Unlike ASI, which ignores an unknown index, ATI requires that the NI record has already come.
  if (!m_publics.Find(index)) FormatError();
}

// Externals are stepped over: this and ReadATX consume their fields and keep nothing.
void OmfIEEE695::ReadNX() {
  Expect(tc::ieee::kNX);
  Number();
  SkipName();
}

void OmfIEEE695::ReadATX() {
  Expect(tc::ieee::kAT);
  Expect(tc::ieee::kATX);
  Number();
  Byte();
  Number();
  OptionalNumber();
}

// ---- data part ----

void OmfIEEE695::ReadSB() {
  Expect(tc::ieee::kSB);
  const std::uint32_t index = Number();
  // Pending bytes belong to the address before the switch and must be written first. An unknown
  // section leaves the load address where it was.
  WritePending();
  if (OISec* sec = Roots().sections->FindByIndex(static_cast<int>(index))) m_loadAddress = sec->m_start;
}

void OmfIEEE695::ReadRE() {
  Expect(tc::ieee::kRE);
  // Holds for one LD record only, since ReadLD sets it back to 1.
  m_repeat = Number();
}

// Writes the gathered bytes at m_loadAddress and moves it past them. The block must lie wholly in
// one section: with start 0x1000 and size 0x100, 16 bytes at 0x10F0 end at 0x10FF and pass, while
// 17 fail. The 64-bit sums keep the end from wrapping.
void OmfIEEE695::WritePending() {
  if (m_pending.empty()) return;
  const DWORD address = static_cast<DWORD>(m_loadAddress);
  OISec* sec = Roots().sections->FindByAddress(address);
  if (!sec) FormatError();  // load data outside every section
  const std::uint64_t last = std::uint64_t{address} + m_pending.size() - 1;
  if (last >= std::uint64_t{sec->m_start} + sec->m_size) FormatError();  // data past the section's end
  if (!sec->WriteMemory(address, static_cast<int>(m_pending.size()), m_pending.data())) FormatError();
  m_loadAddress += static_cast<std::int64_t>(m_pending.size());
  m_pending.clear();
}

// Gathers data bytes in m_pending, possibly across several LD records, and writes them in blocks.
// A negative load address is refused before anything is read.
void OmfIEEE695::ReadLD() {
  if (m_loadAddress < 0) FormatError();
  Expect(tc::ieee::kLD);
  // Bytes from earlier LD records may still be waiting, so this record starts behind them. It is
  // worked out now because the writes below move m_loadAddress.
  const DWORD first = static_cast<DWORD>(m_loadAddress + static_cast<std::int64_t>(m_pending.size()));
  const std::uint32_t count = Number();
  const std::uint32_t repeat = m_repeat;
  m_repeat = 1;
  if (repeat < 2) {
    const auto buffer = static_cast<std::size_t>(FCLASS::kBufferSize);
    for (std::uint32_t i = 0; i < count;) {
      // Emptying a full buffer first leaves room for at least one byte. So n is 0 only when the
      // window is empty or cannot be used directly, and then a single byte goes through Byte().
      if (m_pending.size() >= buffer) WritePending();
      // The bytes the window holds, up to the buffer's end, at once.
      const std::size_t n = m_fastPaths && Direct()
                                ? std::min({std::size_t{count - i}, buffer - m_pending.size(), m_source.Available()})
                                : 0;
      if (n == 0) {
        m_pending.push_back(Byte());
        ++i;
        continue;
      }
      m_pending.insert(m_pending.end(), m_source.Next(), m_source.Next() + n);
      Take(n);
      i += static_cast<std::uint32_t>(n);
    }
    // Bytes stay pending only while another LD follows, which joins neighbouring records into
    // larger writes.
    if (Peek() != tc::ieee::kLD) WritePending();
  } else {
    // m_pending is reused for each copy below, so earlier bytes must leave it first.
    WritePending();
    std::vector<std::uint8_t> once;
    // The reservation is capped at the buffer size; a larger count grows the vector only as bytes
    // are actually read.
    once.reserve(std::min<std::uint32_t>(count, FCLASS::kBufferSize));
    for (std::uint32_t i = 0; i < count; ++i) once.push_back(Byte());
    // Each write advances the load address, so the copies follow one another: 4 bytes repeated 3
    // times fill 12. A record without bytes skips the loop whatever the repeat count.
    for (std::uint32_t k = 0; k < repeat && !once.empty(); ++k) {
      m_pending = once;
      WritePending();
    }
  }
  OISec* sec = Roots().sections->FindByAddress(first);
  if (sec && (sec->m_kind == 1 || sec->m_kind == 2)) {
    // Data for kinds 1 and 2 needs a load section opened by an earlier ASP. Its size grows by all
    // copies, 12 for 4 bytes repeated 3 times, and repeat counts 0 and 1 both count as one.
    if (!m_loadSection) FormatError();
    m_loadSection->m_size += static_cast<DWORD>(std::uint64_t{repeat < 2 ? 1 : repeat} * count);
  }
}

void OmfIEEE695::ReadME() { Expect(tc::ieee::kME); }

}  // namespace objread
