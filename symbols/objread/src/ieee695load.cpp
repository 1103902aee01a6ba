// The IEEE-695 reader's input and load sequence: the byte source over the
// file buffer, part table and part readers, post-processing and release.
#include <algorithm>

#include "objread/dumpomf.h"
#include "objread/ieee695.h"
#include "toolchain/ieee695.h"

namespace objread {

int FileByteSource::get() {
  if (next_ != end_) return *next_++;
  Restart();
  if (!m_block) m_block = std::make_unique<std::uint8_t[]>(kBlockSize);
  UINT got = 0;
  try {
    got = m_owner.Read(m_block.get(), static_cast<UINT>(kBlockSize));
  } catch (...) {
    got = 0;
  }
  if (got == 0) return -1;
  m_blockBytes = got;
  next_ = m_block.get();
  end_ = next_ + got;
  return *next_++;
}

void FileByteSource::Restart() {
  const std::size_t peeked = m_peeked && m_peeked == next_ ? 1 : 0;
  m_owner.m_consumed += static_cast<std::int32_t>(m_blockBytes - windowed() + peeked);
  m_peeked = nullptr;
  m_blockBytes = 0;
  next_ = end_ = nullptr;
}

RecordReader::RecordReader(OmfIEEE695& owner) : ByteReader(nullptr), m_owner(owner) { setReaderForms(true); }

void RecordReader::fail(tc::ieee::ReadFailure) { m_owner.FormatError(); }

OmfIEEE695::OmfIEEE695(int posting, OMcu* mcu) : OmfCore(posting, mcu), m_mcu(mcu), m_source(*this), m_in(*this) {
  m_in.setSource(&m_source);
  m_parts[0].offset = 0;
}

OmfIEEE695::~OmfIEEE695() {
  DropOpenStatement();
  ReleaseModelOf(this);
  ResetPointerTypeCounter();
}

int OmfIEEE695::IsVersionKey(const char*) { return 0; }

bool OmfIEEE695::GuardsStatements() const { return false; }

int OmfIEEE695::Report(int group, int number, const char* text2, int flags) {
  return ReportError(group, number, nullptr, text2, flags);
}

void OmfIEEE695::FormatError() {
  m_offset = m_in.offset();
  if (!m_reported) {
    m_reported = true;
    Report(0x6000, 164, FormatFileOffset(), 13);
  }
  throw LoadStop{};
}

void OmfIEEE695::ReportOrStop(int group, int number, const char* text2, int flags) {
  m_offset = m_in.offset();
  const bool error = (number ? (number & 0xFF) : (group & 0xFF)) < 0x20 || group >= 0x6000;
  if (error) m_reported = true;
  if (Report(group, number, text2, flags) != 1) {
    m_reported = true;
    throw LoadStop{};
  }
}

// ---- input ----

std::string OmfIEEE695::Name(bool* present) {
  std::string text;
  ReadNameInto(text, present);
  return text;
}

void OmfIEEE695::ReadNameInto(std::string& text, bool* present) {
  bool any;
  const std::uint8_t* p = m_source.Next();
  if (Direct() && m_source.Available() != 0 && p[0] < 0x80 && m_source.Available() > p[0]) {
    text.assign(reinterpret_cast<const char*>(p + 1), p[0]);
    any = p[0] != 0;
    Take(std::size_t{p[0]} + 1);
  } else {
    text.clear();
    any = m_in.readLongName(text);
  }
  if (present) *present = any;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x7F) {
      ReportOrStop(0x2000, 46, text.c_str(), 9);
      break;
    }
}

std::uint8_t OmfIEEE695::PeekThroughReader() {
  const std::uint8_t b = m_in.readByte();
  m_in.giveBack(b);
  return b;
}

void OmfIEEE695::SkipName() {
  const std::uint8_t* p = m_source.Next();
  if (Direct() && m_source.Available() != 0 && p[0] < 0x80 && m_source.Available() > p[0]) {
    Take(std::size_t{p[0]} + 1);
    return;
  }
  std::string text;
  m_in.readLongName(text);
}

std::uint32_t OmfIEEE695::NumberApart() {
  std::uint32_t v;
  if (Direct())
    if (const std::size_t n = PlainNumber(m_source.Next(), m_source.Available(), v)) {
      Take(n);
      return v;
    }
  return m_in.readNumber();
}

void OmfIEEE695::ExpectApart(std::uint8_t code) {
  if (Byte() != code) FormatError();
}

bool OmfIEEE695::SeekPart(int part) {
  const PartEntry& e = m_parts[part];
  if (e.offset < 0) return false;
  // A disabled part is passed over: its reader starts at its end and reads nothing.
  std::int64_t target = e.offset;
  if (!e.enabled) {
    m_consumed += e.size;
    target += e.size;
  }
  m_source.Restart();
  m_in.clearGivenBack();
  try {
    if (Seek(target, CFile::begin) != static_cast<ULONGLONG>(target)) return false;
  } catch (...) {
    return false;
  }
  m_in.setOffset(static_cast<std::uint32_t>(target));
  m_offset = static_cast<std::uint32_t>(target);
  return true;
}

// ---- load sequence ----

void OmfIEEE695::ResetParseState() {
  for (int i = 0; i < kParts; ++i) m_parts[i] = PartEntry{};
  m_parts[0].offset = 0;
  m_blocks.clear();
  ClearNames();
  m_sourceStack.clear();
  m_functionStack.clear();
  for (OISec* s : m_moduleSections) delete s;
  m_moduleSections.clear();
  m_publics.Clear();
  m_inInclude = 0;
  m_module = nullptr;
  m_loadAddress = -1;
  m_pending.clear();
  m_repeat = 1;
  m_loadSection = nullptr;
  DropOpenStatement();
  DropStatements();
  m_lineSection = nullptr;
  m_shortNames.fill(ShortName{});
  m_nameCounter = 0;
  m_sectionCounter = 256;
  m_reported = false;
  m_headerRead = 0;
}

int OmfIEEE695::Load(const LoadParameters& given) {
  m_memorySaving = given.memorySaving;
  m_dumpLevel = given.dumpLevel;
  m_loadStamp = 0;
  if (given.path.IsEmpty()) return 0;
  const CString path = given.path;
  std::int32_t mode = given.mode;
  if ((mode & 3) == 0) mode = 3;
  m_loaded = 0;
  ResetParseState();
  CreateModelRoots(m_mcu.get(), this);
  Roots().statementGuard = GuardsStatements() ? 1 : 0;
  Roots().holdsRecords = m_fastPaths;

  if (!Open(path, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone)) {
    const int result = Report(0x6000, 161, path, 13);
    m_loadStamp = NextLoadStamp();
    return result;
  }
  m_source.Restart();
  m_consumed = 0;
  m_in.startModule();
  m_in.clearGivenBack();
  if (!(mode & 1))
    for (int p : {1, 2, 4, 5}) m_parts[p].enabled = 0;

  int result = 1;
  bool open = true;
  for (int i = 0; i <= 8 && result == 1; ++i) {
    if (i > 0 && static_cast<std::int64_t>(m_in.offset()) >= m_lengthLimit) break;
    if (!SeekPart(i)) {
      Close();
      open = false;
      m_reported = true;
      Report(0x6000, 160, path, 13);
      result = 0;
      break;
    }
    result = ReadPart(i) ? 1 : 0;
    ClearNames();
    if (m_abort) result = 0;
  }
  if (m_parts[5].size != 0) m_loaded = 1;
  m_publics.Clear();  // only the parts' records look publics up by index
  m_source.Restart();
  if (open) Close();

  if (result == 1) {
    try {
      result = FinishLoad();
    } catch (const LoadStop&) {
      result = 0;
    }
  }
  DropOpenStatement();
  DropStatements();
  std::vector<StatementRecord>().swap(m_gathered);  // the room of the last source's gathering
  for (OISec* s : m_moduleSections) delete s;
  m_moduleSections.clear();
  for (OISrc* s : m_sourceStack) delete s;
  m_sourceStack.clear();
  if (result != 1) {
    ReleaseModelOf(this);
    m_loaded = 0;
    m_headerRead = 0;
  }
  m_loadStamp = NextLoadStamp();
  if (result == 1 && m_dumpLevel > 0 && (mode & 1)) {
    try {
      CDumpOmf dump;
      dump.Write(path, m_dumpLevel);
    } catch (...) {
      // the dump never changes the load
    }
  }
  return result;
}

bool OmfIEEE695::ReadPart(int part) {
  try {
    if (part == 0)
      ReadHeaderPart();
    else
      ReadRecordsOfPart(part);
    return true;
  } catch (const LoadStop&) {
    return false;
  }
}

void OmfIEEE695::ReadHeaderPart() {
  for (;;) {
    const std::uint8_t b = Peek();
    if (b == tc::ieee::kMB)
      ReadMB();
    else if (b == tc::ieee::kAD)
      ReadAD();
    else
      break;
  }
  for (int i = 0; i < 8; ++i) ReadAS();
  PartEntry* p = m_parts;
  for (int i = 1; i < kParts; ++i)
    if (p[i].offset < 0) p[i].offset = 0;
  for (int i = 6; i >= 1; --i)
    if (p[i].offset == 0) p[i].offset = p[i + 1].offset;
  if (p[8].offset <= 0) FormatError();  // no module end: the parts have no bounds
  for (int i = 0; i <= 7; ++i) {
    p[i].size = 0;
    if (i != 0 && p[i].offset == 0) continue;
    for (int k = i + 1; k <= 8; ++k)
      if (p[k].offset != 0) {
        p[i].size = p[k].offset - p[i].offset;
        break;
      }
    if (p[i].size < 0) FormatError();  // parts out of order
  }
  if (p[7].offset == p[8].offset) p[7].size = 0;
  p[8].size = 1;
  std::int64_t total = 1;
  for (int i = 0; i <= 7; ++i) total += p[i].size;
  m_lengthLimit = static_cast<std::int32_t>(std::min<std::int64_t>(total, 0x7FFFFFFF));
  m_headerRead = 1;
}

namespace {
// Which record each part reader takes, by the record's first byte.
struct PartRecord {
  int part;
  std::uint8_t code;
  void (OmfIEEE695::*handler)();
};
}  // namespace

void OmfIEEE695::ReadExternalAttribute() {
  const std::uint8_t code = m_in.readByte();
  const std::uint8_t letter = Peek();
  m_in.giveBack(code);
  if (letter == tc::ieee::kATX)
    ReadATX();
  else
    ReadATI();
}

void OmfIEEE695::ReadRecordsOfPart(int part) {
  using R = OmfIEEE695;
  namespace ie = tc::ieee;
  static const PartRecord kRecords[] = {
      {1, ie::kNN, &R::ReadNN},  {1, ie::kAT, &R::ReadATN},
      {2, ie::kNN, &R::ReadNN},  {2, ie::kAT, &R::ReadATN},
      {3, ie::kAS, &R::ReadAS},  {3, ie::kST, &R::ReadST},
      {4, ie::kAS, &R::ReadAS},  {4, ie::kNI, &R::ReadNI},
      {4, ie::kNX, &R::ReadNX},  {4, ie::kAT, &R::ReadExternalAttribute},
      {5, ie::kAS, &R::ReadAS},  {5, ie::kNN, &R::ReadNN},
      {5, ie::kAT, &R::ReadATN}, {5, ie::kTY, &R::ReadTY},
      {5, ie::kBB, &R::ReadBB},  {5, ie::kBE, &R::ReadBE},
      {6, ie::kAS, &R::ReadAS},  {6, ie::kSB, &R::ReadSB},
      {6, ie::kLD, &R::ReadLD},  {6, ie::kRE, &R::ReadRE},
      {7, ie::kAS, &R::ReadAS},  {8, ie::kME, &R::ReadME},
  };
  using Handler = void (OmfIEEE695::*)();
  // The part's handlers by a record's first byte (records begin at 0xE0).
  Handler handlers[0x20] = {};
  for (const PartRecord& r : kRecords)
    if (r.part == part) handlers[r.code - 0xE0] = r.handler;
  const std::int64_t end = std::int64_t{m_parts[part].offset} + m_parts[part].size;
  m_partEnd = end;
  m_lineSection = nullptr;
  while (static_cast<std::int64_t>(m_in.offset()) < end) {
    if ((part == 5 || part == 6) && m_abort) throw LoadStop{};
    const std::uint8_t b = Peek();
    const Handler handler = b >= 0xE0 ? handlers[b - 0xE0] : nullptr;
    if (!handler) FormatError();
    (this->*handler)();
  }
  if (part == 5) {
    if (!m_blocks.empty()) FormatError();
    CommitStatement();
    FlushStatements();
  }
  if (part == 6) WritePending();
}

namespace {
// A section table's look-up by address, whose answer changes only at a
// section's start or end: asked once for each piece between two of them
// that addresses in a row fall into.
class SectionPieces {
 public:
  explicit SectionPieces(const OIMSec& table) : m_table(table) {
    for (std::int32_t i = 0; i < table.GetCount(); ++i) {
      const OISec* s = table.GetAt(i);
      m_bounds.push_back(s->m_start);
      m_bounds.push_back(std::uint64_t{s->m_start} + s->m_size);
    }
    std::sort(m_bounds.begin(), m_bounds.end());
    m_bounds.erase(std::unique(m_bounds.begin(), m_bounds.end()), m_bounds.end());
  }
  OISec* Find(DWORD address) {
    if (address < m_from || address >= m_to) {
      const auto after = std::upper_bound(m_bounds.begin(), m_bounds.end(), std::uint64_t{address});
      m_from = after == m_bounds.begin() ? 0 : after[-1];
      m_to = after == m_bounds.end() ? std::uint64_t{1} << 32 : *after;
      m_answer = m_table.FindByAddress(address);
    }
    return m_answer;
  }

 private:
  const OIMSec& m_table;
  std::vector<std::uint64_t> m_bounds;
  std::uint64_t m_from = 1, m_to = 0;  // the piece of the answer: none yet
  OISec* m_answer = nullptr;
};

// A statement's length cut to its section's end (s.length < 0: to the end).
[[gnu::always_inline]] inline std::int16_t FittedLength(DWORD address, std::int16_t length, const OISec& sec) {
  const std::uint64_t end = std::uint64_t{sec.m_start} + sec.m_size;
  if (length < 0 || address + std::uint64_t{static_cast<std::uint16_t>(length)} > end)
    return static_cast<std::int16_t>(std::min<std::uint64_t>(end - address, 0x7FFF));
  return length;
}
}  // namespace

void OmfIEEE695::FitStatements(OISrc& src, OIMSec* table) {
  if (!src.m_statements || !table || table->GetCount() == 0) return;
  StatementTable& list = *src.m_statements;
  const bool remove = GuardsStatements();
  // The positions kept; with the fast paths, listed only from the first
  // one removed.
  std::vector<std::int32_t> kept;
  bool removed = false;
  auto keep = [&](std::int32_t k) {
    if (removed || !m_fastPaths) kept.push_back(k);
  };
  SectionPieces pieces(*table);
  for (std::int32_t k = 0; k < list.GetCount(); ++k) {
    StatementRecord& s = list.At(k);
    OISec* sec = m_fastPaths ? pieces.Find(s.address) : table->FindByAddress(s.address);
    if (!sec) {
      if (remove) {
        if (!removed && m_fastPaths)
          for (std::int32_t before = 0; before < k; ++before) kept.push_back(before);
        removed = true;
      } else {
        keep(k);
      }
      continue;
    }
    keep(k);
    s.length = FittedLength(s.address, s.length, *sec);
  }
  if (!removed) return;
  if (kept.empty()) {
    delete src.m_statements;
    src.m_statements = nullptr;
    return;
  }
  list.Keep(kept);
  list.m_sort = kSortNone;
  list.Sort(kSortByAddress);
}

namespace {
// Sizes the n statements at s, in address order, each to the next one's
// address, and fits them to the sections of the tables of the pieces
// there are (kFirst, kSecond); false at the first statement out of order
// or, with `remove`, in no section of a table.
template <bool kFirst, bool kSecond>
bool SizeAndFit(StatementRecord* s, std::int32_t n, SectionPieces* first, SectionPieces* second, bool remove) {
  // The length fitted to the section of one table; false when none holds
  // the statement and it would be removed.
  auto fit = [remove](SectionPieces * pieces, DWORD address, std::int16_t & length) __attribute__((always_inline)) {
    if (const OISec* sec = pieces->Find(address)) {
      length = FittedLength(address, length, *sec);
      return true;
    }
    return !remove;
  };
  for (StatementRecord* const last = s + (n - 1); s != last; ++s) {
    const DWORD address = s->address;
    if (StatementTable::Before(s[1], *s)) return false;
    const std::uint32_t d = s[1].address > address ? s[1].address - address : 0;
    std::int16_t length = static_cast<std::int16_t>(std::min<std::uint32_t>(d, 0x7FFF));
    if constexpr (kFirst)
      if (!fit(first, address, length)) return false;
    if constexpr (kSecond)
      if (!fit(second, address, length)) return false;
    s->length = length;
  }
  std::int16_t length = -1;
  if constexpr (kFirst)
    if (!fit(first, s->address, length)) return false;
  if constexpr (kSecond)
    if (!fit(second, s->address, length)) return false;
  s->length = length;
  return true;
}
}  // namespace

bool OmfIEEE695::SizeAndFitStatements(OISrc& src) {
  StatementTable& list = *src.m_statements;
  const std::int32_t n = list.GetCount();
  if (n == 0) return true;
  std::optional<SectionPieces> inModule, inLoad;
  OIMSec* const tables[2] = {src.m_module ? src.m_module->m_sections : nullptr, Roots().loadSections};
  bool remove = false;
  for (int t = 0; t < 2; ++t) {
    if (!tables[t] || tables[t]->GetCount() == 0) continue;
    (t == 0 ? inModule : inLoad).emplace(*tables[t]);
    remove = GuardsStatements();
  }
  SectionPieces* const first = inModule ? &*inModule : nullptr;
  SectionPieces* const second = inLoad ? &*inLoad : nullptr;
  StatementRecord* const s = &list.At(0);
  if (first && second) return SizeAndFit<true, true>(s, n, first, second, remove);
  if (first) return SizeAndFit<true, false>(s, n, first, second, remove);
  if (second) return SizeAndFit<false, true>(s, n, first, second, remove);
  return SizeAndFit<false, false>(s, n, first, second, remove);
}

void OmfIEEE695::SizeStatements() {
  ModelRoots& r = Roots();
  for (std::int32_t i = 0; r.primarySources && i < r.primarySources->GetCount(); ++i) {
    OISrc* src = r.primarySources->GetAt(i);
    if (!src->m_statements) continue;
    StatementTable& list = *src->m_statements;
    // A table in address order from which no statement is removed: sized
    // and fitted in one pass.  Otherwise the passes below do it again from
    // the addresses (the lengths written so far are not read).
    if (m_fastPaths && list.m_sort != kSortByAddress && SizeAndFitStatements(*src)) {
      list.m_sort = kSortByAddress;
      src->BuildLineTable();
      continue;
    }
    const std::int32_t n = list.GetCount();
    // Each statement's length up to the next one's address; false (with
    // `check`) at the first statement out of address order.
    auto size = [&list, n](bool check) {
      for (std::int32_t k = 0; k < n; ++k) {
        StatementRecord& s = list.At(k);
        if (k + 1 < n) {
          const StatementRecord& next = list.At(k + 1);
          if (check && StatementTable::Before(next, s)) return false;
          const std::uint32_t d = next.address > s.address ? next.address - s.address : 0;
          s.length = static_cast<std::int16_t>(std::min<std::uint32_t>(d, 0x7FFF));
        } else {
          s.length = -1;
        }
      }
      return true;
    };
    // A table in address order already (as a line part mostly gives it) is
    // sized in the pass that finds it in order.
    if (m_fastPaths && list.m_sort != kSortByAddress && size(true)) {
      list.m_sort = kSortByAddress;
    } else {
      list.Sort(kSortByAddress);
      size(false);
    }
    FitStatements(*src, src->m_module ? src->m_module->m_sections : nullptr);
    FitStatements(*src, r.loadSections);
    src->BuildLineTable();
  }
}

namespace {
// A life range of a register of a local, a symbol or still a record.
struct HeldRange {
  const void* local;
  const OIFun* function;  // whose local it is
  std::int32_t reg;
  DWORD start;
  DWORD* end;
};

void CollectRanges(OIFun& f, std::vector<HeldRange>& out) {
  OIMSym* locals = f.m_localsHeld.Table();
  for (std::int32_t i = 0; locals && i < locals->GetCount(); ++i) {
    OISym* s = locals->GetAt(i);
    if (!s->IsRegisterKind() || !s->m_registers) continue;
    for (std::int32_t k = 0; k < s->m_registers->GetCount(); ++k) {
      OIReg* reg = s->m_registers->GetAt(k);
      for (std::int32_t l = 0; reg->m_lives && l < reg->m_lives->GetCount(); ++l) {
        OILif* life = reg->m_lives->GetAt(l);
        out.push_back({s, s->Function(), reg->m_index, life->m_start, &life->m_end});
      }
    }
  }
  if (f.HoldsFrameRecords()) {
    // A life belongs to its local's first register, recorded before it.
    struct Local {
      const void* record;
      std::int32_t firstRegister;
    };
    thread_local std::vector<Local> locals;  // by position among the locals
    locals.clear();
    for (std::uint32_t i = 0; i < f.FrameRecordCount(); ++i) {
      OIFun::LocalRecord& r = f.FrameRecord(i);
      if (r.IsLocal()) {
        locals.push_back({&r, -1});
      } else if (r.Sort() == OIFun::kRegisterRecord) {
        if (locals[r.Low()].firstRegister < 0) locals[r.Low()].firstRegister = static_cast<std::int32_t>(r.a);
      } else {
        out.push_back({locals[r.Low()].record, &f, locals[r.Low()].firstRegister, r.a, &r.b});
      }
    }
  }
  for (std::int32_t i = 0; f.m_nested && i < f.m_nested->GetCount(); ++i) CollectRanges(*f.m_nested->GetAt(i), out);
}

// A register life range of a function's variable ends no later than the
// next range of the same register held by another variable (of the
// function or a nested one), a recorded register end, and the function's
// last address.
// A register end: the register's index and the end.
struct HeldEnd {
  std::int32_t reg;
  DWORD end;
};

void TrimLifeRanges(OIFun& f, std::vector<HeldRange>& all, std::vector<HeldEnd>& ends) {
  // Only a function whose own locals hold ranges has any to trim.
  all.clear();
  if (f.m_holdsLives) CollectRanges(f, all);
  if (!all.empty()) {
    ends.clear();
    for (std::int32_t i = 0, n = f.RegisterEndCount(); i < n; ++i) {
      HeldEnd e;
      f.RegisterEndAt(i, e.reg, e.end);
      ends.push_back(e);
    }
    const DWORD last = f.Defined() ? f.m_start + f.m_size - 1 : kNoAddress;
    for (const HeldRange& h : all) {
      if (h.function != &f) continue;
      DWORD limit = last;
      for (const HeldRange& other : all)
        if (other.local != h.local && other.reg == h.reg && other.start > h.start && other.start < limit)
          limit = other.start;
      for (const HeldEnd& e : ends)
        if (e.reg == h.reg && e.end > h.start && e.end < limit) limit = e.end;
      if (*h.end > limit) *h.end = limit;
    }
  }
  for (std::int32_t i = 0; f.m_nested && i < f.m_nested->GetCount(); ++i)
    TrimLifeRanges(*f.m_nested->GetAt(i), all, ends);
}
}  // namespace

int OmfIEEE695::FinishLoad() {
  ModelRoots& r = Roots();
  // The table of all symbols takes each module's symbols, then its
  // functions' locals, the first symbol of each name.
  std::vector<OIFun*> work;
  std::vector<std::uint8_t> namesInTable;  // by frame-name id, 1 when held
  // The names the table's index holds, so that the index itself is made
  // only when first asked (the general way asks the index).
  NameSet inTable;
  auto holds = [&](const char* name, std::uint32_t hash) {
    return m_fastPaths ? inTable.Contains(name, hash) : r.allSymbols->FindHashed(name, hash) != nullptr;
  };
  const LabelStore* labels = r.labels;  // read only for a mark
  auto markHeld = [&](std::uint32_t id) {
    if (id >= namesInTable.size()) namesInTable.resize(id + 1, 0);
    namesInTable[id] = 1;
  };
  auto take = [&](OIMSym* table) {
    // Slots as they are: a label kept in its read form goes in as its mark.
    for (std::int32_t i = 0; table && i < table->GetCount(); ++i) {
      OISym* s = table->SlotAt(i);
      // The symbols ahead, and the names of the nearer ones.
      if (i + kAhead < table->GetCount() && !IsLabelMark(table->SlotAt(i + kAhead)))
        __builtin_prefetch(table->SlotAt(i + kAhead));
      if (i + kAhead / 2 < table->GetCount() && !IsLabelMark(table->SlotAt(i + kAhead / 2)))
        __builtin_prefetch(table->SlotAt(i + kAhead / 2)->Name());
      // A label's name, a frame name: once the table holds it, known by its id.
      const std::uint32_t labelName = IsLabelMark(s) ? labels->Of(s).name : FrameNames::kNoId;
      if (labelName != FrameNames::kNoId && labelName < namesInTable.size() && namesInTable[labelName]) continue;
      const char* name = OIMSym::SlotName(s, labels);
      if (!name || !*name) {
        r.allSymbols->Add(ResolveSlot(s));
        continue;
      }
      const std::uint32_t hash = OIMSym::SlotHash(s, labels);  // as its own table's entry has it
      const bool held = m_fastPaths ? !inTable.Insert(name, hash) : r.allSymbols->FindHashed(name, hash) != nullptr;
      if (!held) r.allSymbols->AddHashed(s, hash);
      if (labelName != FrameNames::kNoId) markHeld(labelName);
    }
  };
  auto takeModule = [&](OIMod* m) {
    take(m->m_typed);
    take(m->m_untyped);
    // Functions in table order, each one's nested functions before the
    // next: the stack holds them last first.
    work.clear();
    for (std::int32_t k = m->m_functions ? m->m_functions->GetCount() - 1 : -1; k >= 0; --k)
      work.push_back(m->m_functions->GetAt(k));
    while (!work.empty()) {
      OIFun* f = work.back();
      work.pop_back();
      // Frame variables still records are made symbols only when one of
      // them goes into the table.
      const OIFun::FrameBlock* block = f->m_localsHeld.Block();
      bool adds = !block;
      const std::uint32_t records = block ? block->count : 0;
      for (std::uint32_t k = 0; !adds && k < records; ++k) {
        const OIFun::LocalRecord& record = block->items[k];
        if (!record.IsLocal()) continue;
        const std::uint32_t id = record.Low();
        // A name the table holds stays in it: looked up until found once.
        if (id < namesInTable.size() && namesInTable[id]) continue;
        const char* name = r.frameNames->texts[id];
        adds = !*name || !holds(name, r.frameNames->hashes[id]);
        if (!adds) markHeld(id);
      }
      if (adds) take(f->Locals());
      for (std::int32_t k = f->m_nested ? f->m_nested->GetCount() - 1 : -1; k >= 0; --k)
        work.push_back(f->m_nested->GetAt(k));
    }
  };
  const bool allSymbols = r.modules && r.allSymbols;
  for (std::int32_t i = 0; m_fastPaths && allSymbols && i < r.allSymbols->GetCount(); ++i) {
    OISym* s = r.allSymbols->GetAt(i);
    if (const char* name = s->Name(); name && *name) inTable.Insert(name, s->NameHash());
  }

  std::vector<HeldRange> ranges;
  std::vector<HeldEnd> ends;
  for (std::int32_t i = 0; r.modules && i < r.modules->GetCount(); ++i) {
    OIMod* m = r.modules->GetAt(i);
    for (std::int32_t k = 0, n = m->m_functions ? m->m_functions->GetCount() : 0; k < n; ++k) {
      if (k + kAhead < n) PrefetchFunction(m->m_functions->GetAt(k + kAhead), true);
      TrimLifeRanges(*m->m_functions->GetAt(k), ranges, ends);
    }
    // Finished, and its symbols taken, while its functions are at hand: no
    // module's finish reads another's functions, no other table's finish
    // changes what the table of all symbols takes, and a load stopped on
    // the way drops the model.  The table's finish below finds it finished.
    if (m_fastPaths) {
      m->Finish(0);
      if (allSymbols) takeModule(m);
    }
  }
  if (r.modules) r.modules->Finish(0);
  if (r.sections) r.sections->Finish(kSortByAddress);
  if (r.loadSections) r.loadSections->Finish(kSortByAddress);
  if (r.publics) r.publics->Finish(kSortByAddress);
  SizeStatements();
  if (r.primarySources) r.primarySources->Finish(0);
  if (r.includedSources) r.includedSources->Finish(0);
  for (OIMSym* t : {r.enumConstants, r.namedValues, r.globalVariables, r.staticVariables})
    if (t) t->Finish(0);
  // Every function of these tables is in its module's table or its outer
  // function's, finished above.
  for (OIMFun* t : {r.localFunctions, r.globalFunctions})
    if (t && m_fastPaths)
      t->FinishOfFinished();
    else if (t)
      t->Finish(0);
  if (m_abort) return 0;

  if (allSymbols) {
    for (std::int32_t i = 0; !m_fastPaths && i < r.modules->GetCount(); ++i) takeModule(r.modules->GetAt(i));
    r.allSymbols->Finish(0);
  }
  if (m_abort) return 0;

  if (r.header && r.sections && r.sections->GetCount() > 0) {
    std::int64_t code = 0, data = 0;
    for (std::int32_t i = 0; i < r.sections->GetCount(); ++i) {
      OISec* s = r.sections->GetAt(i);
      if (s->m_kind == 1 || s->m_kind == 2) code += s->m_size;
      if (s->m_kind == 3 || s->m_kind == 4) data += s->m_size;
    }
    r.header->codeSize = static_cast<std::int32_t>(code);
    r.header->dataSize = static_cast<std::int32_t>(data);
  }
  return m_abort ? 0 : 1;
}

}  // namespace objread
