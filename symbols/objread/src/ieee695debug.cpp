// The IEEE-695 reader's debug part: the block grammar (BB/BE) and the
// debug attributes that make modules, sources, line statements, functions,
// symbols, register locations and life ranges.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "objread/ieee695.h"
#include "objread/program.h"
#include "objread/types.h"
#include "toolchain/ieee695.h"

namespace objread {

namespace {
// Whether a block of that type may open (or stay open after a BE) with
// that innermost block.
bool BlockFits(int type, int innermost) {
  switch (type) {
    case 1:
    case 3:
    case 10:
      return innermost == 0;
    case 4:
      return innermost == 3;
    case 5:
      return innermost == 0 || innermost == 5;
    case 6:
      return innermost == 3 || innermost == 4 || innermost == 6;
    case 11:
      return innermost == 10;
    default:
      return false;
  }
}

int SourceLanguage(const char* path) {
  const char* dot = path ? std::strrchr(path, '.') : nullptr;
  if (!dot || std::strpbrk(dot, "\\/")) return -1;
  static const struct {
    const char* ext;
    int type;
  } kTypes[] = {{"c", 1}, {"asm", 2}, {"cpp", 3}, {"h", 4}, {"mac", 5}, {"app", 6}, {"mpp", 7}};
  CString ext(dot + 1);
  for (const auto& t : kTypes)
    if (ext.CompareNoCase(t.ext) == 0) return t.type;
  return -1;
}

bool InFunctionBlock(int block) { return block == 4 || block == 6; }
}  // namespace

void OmfIEEE695::ReadBB() {
  Expect(tc::ieee::kBB);
  const int type = Byte();
  if (!BlockFits(type, InnermostBlock())) FormatError();
  const std::uint8_t size = Byte();
  if (size != 0) {
    m_in.giveBack(size);
    Number();
  }
  ModelRoots& r = Roots();
  switch (type) {
    case 1: {
      auto* module = new OIMod(Name().c_str());
      r.modules->AddByName(module);
      m_module = module;
      break;
    }
    case 3: {
      const std::string name = Name();
      OIMod* module = r.modules->Find(name.c_str());
      // The compiler writes no type block for a module without types or
      // public names: its scope block is the first to name it.
      if (!module) {
        if (name.empty()) FormatError();
        module = new OIMod(name.c_str());
        r.modules->AddByName(module);
      }
      m_module = module;
      break;
    }
    case 4: {
      const std::string name = Name();
      const std::uint32_t frame = Number();
      const int typeIndex = static_cast<int>(Number());
      const std::uint32_t start = Number();
      OIFun* f = nullptr;
      if (m_module && !name.empty()) {
        f = NewBlockFunction(name, typeIndex, 8, frame, start);
        r.globalFunctions->Add(f);
      }
      m_functionStack.push_back(f);
      break;
    }
    case 5: {
      const std::string path = Name();
      // The linker may keep the source's six date numbers after its name.
      for (int i = 0; i < 6 && Peek() < 0xE0; ++i) Number();
      CString normal;
      if (!NormalizePath(path.c_str(), normal) || normal.IsEmpty()) FormatError();
      m_sourceStack.push_back(new OISrc(normal));
      m_inInclude = m_sourceStack.size() > 1;
      if (!m_inInclude) {
        FlushStatements();
        m_gathering = m_sourceStack.back();
      }
      break;
    }
    case 6: {
      std::string name = Name();
      const std::uint32_t frame = Number();
      const int typeIndex = static_cast<int>(Number());
      const std::uint32_t start = Number();
      if (Peek() < 0xE0) SkipName();
      OIFun* f = nullptr;
      if (m_module && !name.empty()) {
        if (!m_functionStack.empty()) {
          OIFun* outermost = m_functionStack.front();
          OIFun* parent = m_functionStack.back();
          if (!outermost || !parent) FormatError();
          const bool sameName =
              SameText(name.c_str(), outermost->Name()) || SameText(name.c_str(), outermost->m_linkName.Get());
          const bool block = SameText(name.c_str(), outermost->Name());
          if (sameName) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "_%08lx", static_cast<unsigned long>(m_nameCounter++));
            name += buffer;
          }
          f = new OIFun(name.c_str(), name.c_str(), typeIndex, 3);
          f->m_frameSize = static_cast<std::int32_t>(frame);
          f->m_start = start;
          parent->AddNestedFunction(f);
          f->m_attribute = block ? 70 : 71;
          if (!block) r.localFunctions->Add(f);
          f->TakeProcedureType();
        } else {
          f = NewBlockFunction(name, typeIndex, 3, frame, start);
        }
      }
      m_functionStack.push_back(f);
      break;
    }
    case 10: {
      const std::string name = Name();
      OIMod* module = r.modules->Find(name.c_str());
      if (!module) {
        CString path;
        if (!NormalizePath(name.c_str(), path) || path.IsEmpty()) FormatError();
        if (OISrc* src = r.primarySources->Find(path)) module = src->m_module;
        if (!module) {
          module = new OIMod(path);
          r.modules->AddByName(module);
        }
      }
      m_module = module;
      // The version name and numbers are optional (the linker leaves them out).
      if (Peek() < 0xE0) SkipName();
      if (Peek() < 0xE0) Number();
      if (Peek() < 0xE0) SkipName();
      while (Peek() < 0xE0) Number();
      m_sectionCounter = 256;
      break;
    }
    case 11: {
      SkipName();
      const std::uint8_t sectionType = Byte();
      Number();
      const int index = m_sectionCounter++;
      const std::uint32_t start = Number();
      OptionalNumber();
      if (!m_module) FormatError();
      static const int kKinds[] = {-1, 2, 4, 3, 5, 6};
      int kind = sectionType <= 5 ? kKinds[sectionType] : -1;
      if (kind == 2)
        if (OISec* sec = r.sections->FindByAddress(start)) kind = sec->m_kind;
      m_moduleSections.push_back(new OISec(nullptr, index, kind, start, 0));
      break;
    }
    default:
      FormatError();
  }
  m_blocks.push_back(type);
}

OIFun* OmfIEEE695::NewBlockFunction(const std::string& name, int typeIndex, int attribute, std::uint32_t frame,
                                    std::uint32_t start) {
  OIFun* f = m_module->m_functions ? m_module->m_functions->FindByName(name.c_str()) : nullptr;
  if (f) {
    f->m_attribute = attribute;
    f->m_typeIndex = typeIndex;
    f->TakeProcedureType();
  } else {
    f = new OIFun(name.c_str(), name.c_str(), typeIndex, attribute);
    m_module->AddFunction(f, m_fastPaths);  // which takes the procedure type
    RegisterOverload(f);
  }
  f->m_frameSize = static_cast<std::int32_t>(frame);
  f->m_start = start;
  return f;
}

void OmfIEEE695::ReadBE() {
  Expect(tc::ieee::kBE);
  if (m_blocks.empty()) FormatError();
  const int type = m_blocks.back();
  m_blocks.pop_back();
  if (!BlockFits(type, InnermostBlock())) FormatError();
  ClearNames();
  ModelRoots& r = Roots();
  switch (type) {
    case 1:
      if (m_module && m_module->m_types) m_module->m_types->Sort(kSortByIndex);
      break;
    case 3:
      if (m_module && m_module->m_types) m_module->m_types->Finish(kSortByIndex);
      break;
    case 4:
    case 6: {
      if (Peek() >= 0xE0) FormatError();
      const std::uint32_t end = Number();
      OIFun* f = m_functionStack.empty() ? nullptr : m_functionStack.back();
      if (!m_functionStack.empty()) m_functionStack.pop_back();
      if (f) {
        f->m_size = end - f->m_start + 1;
        f->FitRecords();
      }
      break;
    }
    case 5: {
      OISrc* src = m_sourceStack.back();
      m_sourceStack.pop_back();
      if (src == m_gathering) FlushStatements();
      if (src->m_statements) src->m_statements->Trim();  // what the block had is all there

      if (!m_sourceStack.empty()) {
        src->m_kind = 2;
        if (OISrc* existing = r.includedSources->Find(src->Name())) {
          delete src;
          src = existing;
        } else {
          r.includedSources->AddByName(src);
          r.allSources->Add(src);
        }
        src->m_module = m_module;
      } else {
        src->m_kind = 1;
        r.primarySources->AddByName(src);
        src->m_module = m_module;
        if (m_module) m_module->m_mainSource = src;
        r.allSources->Add(src);
      }
      src->m_language = SourceLanguage(src->Name());
      m_inInclude = m_sourceStack.size() > 1;
      break;
    }
    case 10:
      m_sectionCounter = 256;
      break;
    case 11: {
      if (Peek() >= 0xE0) FormatError();
      const std::uint32_t size = Number();
      OISec* sec = m_moduleSections.back();
      m_moduleSections.pop_back();
      if (static_cast<std::int32_t>(size) > 0 && m_module) {
        sec->m_size = size;
        m_module->AddSection(sec);
      } else {
        delete sec;
      }
      break;
    }
    default:
      FormatError();
  }
}

// ---- attributes ----

void OmfIEEE695::ReadDebugAttribute(int attribute, std::uint32_t symbolIndex, int typeIndex, int block) {
  OIFun* function = m_functionStack.empty() ? nullptr : m_functionStack.back();
  const char* name = TopName();
  switch (attribute) {
    case 1: {
      const std::uint32_t offset = Number();
      if (!InFunctionBlock(block)) FormatError();
      if (function && name) function->AddFrameLocal(name, typeIndex, static_cast<std::int32_t>(offset));
      return;
    }
    case 2:
    case 10: {
      if (!InFunctionBlock(block)) FormatError();
      const std::uint32_t number = Number();
      if (attribute == 10) Number();
      if (!function || !name) return;
      function->AddLocalRegister(name, typeIndex, GetRegisterIndex(static_cast<int>(number)));
      return;
    }
    case 3:
    case 8: {
      if (attribute == 8 && block == 10) {
        // An assembler module's label, as the linker keeps it: its value only.
        if (Peek() < 0xE2) Name();
        ReadASN();
        return;
      }
      if (attribute == 3 ? !(block == 3 || InFunctionBlock(block)) : block != 3) FormatError();
      std::string alternate;
      if (Peek() < 0xE2) alternate = Name();
      if (!m_module || (attribute == 3 && block != 3 && !function)) FormatError();
      const std::uint32_t address = ReadASN();
      // The compiler's unnamed statics (a function's string literals) have
      // nothing to be found by.
      if (!name) return;
      const char* second = alternate.empty() ? name : alternate.c_str();
      auto* s = new OISym(name, attribute, typeIndex, static_cast<std::int32_t>(address), nullptr, second);
      if (attribute == 8) {
        s->SetModule(m_module);
        Roots().publics->Add(s);
        Roots().globalVariables->Add(s);
      } else if (block == 3) {
        m_module->AddSymbol(s);
      } else {
        function->AddLocal(s);
      }
      return;
    }
    case 4:  // the linker writes it without values: no effect
      if (!(block == 3 || InFunctionBlock(block))) FormatError();
      return;
    case 5:
      if (block != 3) FormatError();
      if (Peek() < 0xE0) SkipName();
      return;
    case 7:
      if (block != 5) FormatError();
      ReadAttr7();
      return;
    case 9:
      if (!InFunctionBlock(block)) FormatError();
      ReadAttr9(symbolIndex);
      return;
    case 16:
      if (!(block == 3 || InFunctionBlock(block) || block == 10)) FormatError();
      ReadAttr16();
      return;
    case 19:  // an assembler module's labels: public ones in its module block, local ones in its own
      if (block != 3 && block != 10) FormatError();
      ReadAttr19(typeIndex);
      return;
    case 61: {
      if (block != 3) FormatError();
      const std::uint32_t flags = Number();
      const std::uint32_t extra = Number();
      const std::string encoded = Name();
      if (!m_module || (!name && encoded.empty()) || Peek() != tc::ieee::kAS) return;
      const std::uint32_t address = ReadASN();
      OIFun* f =
          m_module->m_functions && !encoded.empty() ? m_module->m_functions->FindByName(encoded.c_str()) : nullptr;
      if (f) {
        f->m_typeIndex = typeIndex;
        f->m_start = address;
      } else {
        f = new OIFun(name ? name : encoded.c_str(), encoded.c_str(), typeIndex, 0, flags,
                      static_cast<std::int32_t>(extra));
        f->m_start = address;
        m_module->AddFunction(f);
      }
      RegisterOverload(f);
      return;
    }
    case 62:
      ReadAttr62(typeIndex, block);
      return;
    case 64:
      if (block != 3) FormatError();
      ReadAttr64(block);
      return;
    default:
      FormatError();
  }
}

void OmfIEEE695::FlushStatements() {
  if (!m_gathering) return;
  if (!m_gathered.empty()) {
    if (!m_gathering->m_statements) m_gathering->m_statements = new StatementTable;
    StatementTable& table = *m_gathering->m_statements;
    if (table.GetCount() == 0) {
      // The records gathered become the table's; the next source gathers
      // in room for a few more than as many.
      const std::size_t n = m_gathered.size();
      table.Adopt(m_gathered);
      m_gathered.clear();
      m_gathered.reserve(n + n / 16);
    } else {
      table.Append(m_gathered);
    }
  }
  DropStatements();
}

void OmfIEEE695::DropStatements() {
  m_gathered.clear();
  m_gathering = nullptr;
}

template <bool kRoomy>
[[gnu::always_inline]] inline std::size_t OmfIEEE695::LineTailAt(const std::uint8_t* p, std::size_t available,
                                                                 std::uint32_t& line, std::uint32_t& column,
                                                                 std::uint32_t& address) {
  auto number = [&](std::size_t at, std::uint32_t & value) __attribute__((always_inline))->std::size_t {
    if constexpr (kRoomy)
      return RoomyNumber(p + at, value);
    else
      return at < available ? PlainNumber(p + at, available - at, value) : 0;
  };
  std::uint32_t ignored;
  std::size_t at = number(0, line);
  std::size_t n = at ? number(at, column) : 0;
  if (!n) return 0;
  at += n;
  // The two optional numbers: each present when its first byte is below 0xE0.
  for (int k = 0; k < 2; ++k) {
    if (!kRoomy && at >= available) return 0;
    if (p[at] >= 0xE0) continue;
    if (!(n = number(at, ignored))) return 0;
    at += n;
  }
  if ((!kRoomy && available - at < 2) || p[at] != tc::ieee::kAS || p[at + 1] != tc::ieee::kASN) return 0;
  at += 2;
  if (!(n = number(at, ignored))) return 0;
  at += n;
  if (!(n = number(at, address))) return 0;
  return at + n;
}

bool OmfIEEE695::TakeLineHead(std::uint32_t& line, std::uint32_t& column, std::uint32_t& address) {
  if (!Direct()) return false;
  const std::uint8_t* p = m_source.Next();
  const std::size_t available = m_source.Available();
  const std::size_t n = m_fastPaths && available >= kLineRoom ? LineTailAt<true>(p, available, line, column, address)
                                                              : LineTailAt<false>(p, available, line, column, address);
  if (n) Take(n);
  return n != 0;
}

void OmfIEEE695::KeepLine(std::uint32_t line, std::uint32_t column, std::uint32_t address) {
  const std::int64_t partEnd = std::int64_t{m_parts[5].offset} + m_parts[5].size;
  KeepLineBefore(
      LineSource(), m_openStatement, m_openStatementSource, line, column, address,
      [&] {
        if (static_cast<std::int64_t>(m_in.offset()) >= partEnd) return true;  // the part ends: nothing more comes
        const std::uint8_t b = Peek();
        return b == tc::ieee::kBB || b == tc::ieee::kBE;
      },
      [this] { CommitStatement(); });
}

template <class NextIsBlock, class Commit>
[[gnu::always_inline]] inline void OmfIEEE695::KeepLineBefore(OISrc* src, StatementRecord& open, OISrc*& openSource,
                                                              std::uint32_t line, std::uint32_t column,
                                                              std::uint32_t address, NextIsBlock nextIsBlock,
                                                              Commit commit) {
  if (!src) return;
  if (openSource) {
    if (static_cast<std::int32_t>(line) < open.line && Roots().localFunctions->FindByAddress(address)) return;
    if (open.address == address) {
      openSource = nullptr;
    } else if (open.line == static_cast<std::int32_t>(line)) {
      if (nextIsBlock()) commit();
      return;
    } else {
      commit();
    }
  }
  if (OISec* sec = LineSection(address))
    if (sec->m_kind != 1 && sec->m_kind != 2) return;
  open = StatementRecord{address, static_cast<std::int32_t>(line), -1, static_cast<std::uint16_t>(column)};
  openSource = src;
  if (nextIsBlock()) commit();
}

void OmfIEEE695::ReadAttr7() {
  std::uint32_t line, column, address;
  if (!TakeLineHead(line, column, address)) {
    line = Number();
    column = Number();
    OptionalNumber();
    OptionalNumber();
    address = ReadASN();
  }
  KeepLine(line, column, address);
  if (!m_fastPaths) return;
  // The line records after it, while they lie in the window in the plain
  // forms: as the record loop would take them, one at a time, walked in
  // the window and taken at once where the run stops.
  if (!Direct() || m_abort) return;
  const std::int64_t partEnd = std::int64_t{m_parts[5].offset} + m_parts[5].size;
  const std::int64_t left = partEnd - static_cast<std::int64_t>(m_in.offset());  // bytes before the part's end
  const std::size_t available = m_source.Available();
  if (left <= 0 || available < 2 * kLineRoom) return;
  const std::uint8_t* const first = m_source.Next();
  // A record of the run starts before the part's end with the room of two
  // records after its start; it leaves that of one, so the next byte is
  // in the window.
  const std::uint8_t* const roomy = first + (available - 2 * kLineRoom);
  const std::uint8_t* const end = left < static_cast<std::int64_t>(available) ? first + left : first + available;
  const std::uint8_t* p = first;
  auto nextIsBlock = [&p, end ]() __attribute__((always_inline)) {
    return p >= end || *p == tc::ieee::kBB || *p == tc::ieee::kBE;
  };
  // The statements of the gathering source go to it in pieces, in order.
  constexpr int kPiece = 64;
  StatementRecord piece[kPiece];
  int pieceCount = 0;
  // The open statement is held here while the run lasts (nothing the run
  // calls reads it).
  OISrc* const src = LineSource();
  OISrc* const gathering = m_gathering;
  StatementRecord open = m_openStatement;
  OISrc* openSource = m_openStatementSource;
  auto commit = [&]() __attribute__((always_inline)) {
    if (!openSource) return;
    if (openSource == gathering) {
      piece[pieceCount++] = open;
      if (pieceCount == kPiece) {
        m_gathered.insert(m_gathered.end(), piece, piece + kPiece);
        pieceCount = 0;
      }
    } else {
      openSource->AddStatement(open);
    }
    openSource = nullptr;
  };
  while (p <= roomy && p < end && p[0] == tc::ieee::kAT && p[1] == tc::ieee::kATN) {
    std::uint32_t symbolIndex, typeIndex;
    const std::size_t a = RoomyNumber(p + 2, symbolIndex);
    const std::size_t b = a ? RoomyNumber(p + 2 + a, typeIndex) : 0;
    const std::size_t head = 3 + a + b;
    if (!b || p[head - 1] != 7) break;
    const std::size_t tail =
        LineTailAt<true>(p + head, static_cast<std::size_t>(first + available - p) - head, line, column, address);
    if (!tail) break;
    p += head + tail;
    KeepLineBefore(src, open, openSource, line, column, address, nextIsBlock, commit);
  }
  m_openStatement = open;
  m_openStatementSource = openSource;
  m_gathered.insert(m_gathered.end(), piece, piece + pieceCount);
  Take(static_cast<std::size_t>(p - first));
}

OISec* OmfIEEE695::FindLineSection(std::uint32_t address) {
  if (!m_fastPaths) return Roots().sections->FindByAddress(address);
  const OIMSec& sections = *Roots().sections;
  OISec* sec = sections.FindByAddress(address);
  m_lineSection = nullptr;
  if (!sec || sections.m_sort == kSortByAddress) return sec;
  std::int32_t at = 0;
  while (sections.GetAt(at) != sec) ++at;
  for (std::int32_t i = 0; i < at; ++i) {
    const OISec* before = sections.GetAt(i);
    if (before->m_size != 0 && before->m_start < std::uint64_t{sec->m_start} + sec->m_size &&
        sec->m_start < std::uint64_t{before->m_start} + before->m_size)
      return sec;
  }
  m_lineSection = sec;
  return sec;
}

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "name bytes are read eight at a time, the first lowest");

namespace {
// Whether each byte of x is from 0x01 to 0x7E: a zero byte, or one at or
// above 0x7F (0x7F + 1 sets the high bit; a carry out of a byte comes only
// from one already high), shows in a high bit.
[[gnu::always_inline]] inline bool PlainWord(std::uint64_t x) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  return !((((x - kOnes) & ~x) | x | (x + kOnes)) & kHighs);
}

// The first n (up to eight) of the eight bytes at p in one word, the first
// lowest, the rest cleared.
[[gnu::always_inline]] inline std::uint64_t FirstBytes(const std::uint8_t* p, std::size_t n) {
  std::uint64_t x;
  std::memcpy(&x, p, 8);
  return n < 8 ? x & ((std::uint64_t{1} << (8 * n)) - 1) : x;
}

// Whether the n bytes (up to eight) of such a word are from 0x01 to 0x7E:
// the cleared ones count as plain ('A').
[[gnu::always_inline]] inline bool PlainFirstBytes(std::uint64_t x, std::size_t n) {
  return PlainWord(n < 8 ? x | (0x4141414141414141u & ~((std::uint64_t{1} << (8 * n)) - 1)) : x);
}

// Whether each of the n bytes at p is from 0x01 to 0x7E, read eight at a
// time: p has n + 7 bytes of room.
[[gnu::always_inline]] inline bool PlainNameBytes(const std::uint8_t* p, std::size_t n) {
  for (std::size_t k = 0; k < n; k += 8) {
    const std::size_t m = std::min<std::size_t>(n - k, 8);
    if (!PlainFirstBytes(FirstBytes(p + k, m), m)) return false;
  }
  return true;
}
}  // namespace

[[gnu::always_inline]] inline std::uint32_t OmfIEEE695::RunNameId(const std::uint8_t* name, std::size_t length) {
  if (length > 8) return Roots().frameNames->Id(reinterpret_cast<const char*>(name), length);
  return ShortNameId(name, length, FirstBytes(name, length));
}

[[gnu::always_inline]] inline std::uint32_t OmfIEEE695::ShortNameId(const std::uint8_t* name, std::size_t length,
                                                                    std::uint64_t bytes) {
  FrameNames& names = *Roots().frameNames;
  ShortName& known = m_shortNames[((bytes ^ length) * 0x9E3779B97F4A7C15u) >> 56];
  if (known.length != length || known.bytes != bytes)
    known = ShortName{bytes, static_cast<std::uint32_t>(length),
                      names.Id(reinterpret_cast<const char*>(name), length, bytes)};
  return known.id;
}

bool OmfIEEE695::TakeFunctionRecords() {
  if (!InFunctionBlock(InnermostBlock())) return false;
  OIFun* function = m_functionStack.empty() ? nullptr : m_functionStack.back();
  if (!function || !function->TakesFrameRecords()) return false;
  OIFun* outermost = m_functionStack.front();
  const std::uint8_t* lastName = nullptr;
  std::size_t lastLength = 0;
  bool took = false;
  if (!Direct() || m_abort) return false;
  // The records are walked in the window and taken at once where the run
  // stops: each starts before the part's end with kPairRoom bytes there.
  const std::uint8_t* const first = m_source.Next();
  const std::size_t available = m_source.Available();
  const std::int64_t left = m_partEnd - static_cast<std::int64_t>(m_in.offset());  // bytes before the part's end
  std::size_t taken = 0;
  while (static_cast<std::int64_t>(taken) < left && available - taken >= kPairRoom) {
    const std::uint8_t* p = first + taken;
    std::uint32_t symbolIndex, typeIndex, value;
    std::size_t at = 0, n;
    // An optional name record: NN index name, of 0 to 127 characters from
    // 0x01 to 0x7E (any other goes the general way).
    const std::uint8_t* name = nullptr;
    std::size_t length = 0;
    std::uint64_t bytes = 0;  // a name of up to eight: its bytes in one word, the first lowest
    if (p[0] == tc::ieee::kNN) {
      if (!(n = RoomyNumber(p + 1, symbolIndex))) break;
      at = 1 + n;
      length = p[at];
      name = p + at + 1;
      if (length >= 0x80) break;
      if (length > 8) {
        if (!PlainNameBytes(name, length)) break;
      } else if (length != 0) {
        bytes = FirstBytes(name, length);
        if (!PlainFirstBytes(bytes, length)) break;
      }
      at += 1 + length;
      // The record loop reads the attribute record only when the part goes on.
      if (static_cast<std::int64_t>(taken + at) >= left) break;
    }
    // The attribute record: ATN symbol type attribute and its values.
    if (p[at] != tc::ieee::kAT || p[at + 1] != tc::ieee::kATN) break;
    at += 2;
    if (!(n = RoomyNumber(p + at, symbolIndex))) break;
    at += n;
    if (!(n = RoomyNumber(p + at, typeIndex))) break;
    at += n;
    const std::uint8_t attribute = p[at++];
    if (typeIndex == 15) typeIndex = 0;
    if (attribute == 62) {
      // A stack delta: '3' 2, then the offset and the delta as ASN records.
      std::uint32_t offset, delta, ignored;
      if (p[at] != '3' || p[at + 1] != 2 || !outermost) break;
      at += 2;
      if (p[at] != tc::ieee::kAS || p[at + 1] != tc::ieee::kASN || !(n = RoomyNumber(p + at + 2, ignored))) break;
      at += 2 + n;
      if (!(n = RoomyNumber(p + at, offset))) break;
      at += n;
      if (p[at] != tc::ieee::kAS || p[at + 1] != tc::ieee::kASN || !(n = RoomyNumber(p + at + 2, ignored))) break;
      at += 2 + n;
      if (!(n = RoomyNumber(p + at, delta))) break;
      at += n;
      outermost->AddStackDelta(static_cast<std::int32_t>(function->m_start + offset - outermost->m_start),
                               static_cast<std::int32_t>(delta));
      outermost->m_spFrame = 1;
    } else {
      if (!(n = RoomyNumber(p + at, value))) break;
      at += n;
      if (attribute == 9 && symbolIndex < 256) {
        function->AddRegisterEnd(GetRegisterIndex(static_cast<int>(symbolIndex)), function->m_start + value);
      } else {
        // Frame and register variables and register lives, of a name read here.
        if (length == 0) break;
        const std::uint32_t id = length > 8 ? Roots().frameNames->Id(reinterpret_cast<const char*>(name), length)
                                            : ShortNameId(name, length, bytes);
        if (attribute == 1)
          function->AddFrameRecord(id, static_cast<int>(typeIndex), static_cast<std::int32_t>(value));
        else if (attribute == 2 ? !function->AddRegisterRecord(id, static_cast<int>(typeIndex),
                                                               GetRegisterIndex(static_cast<int>(value)))
                                : attribute != 9 || function->AddLifeRecord(id, function->m_start + value) != 1)
          break;  // left to the record loop, which asks the locals
      }
    }
    taken += at;
    took = true;
    if (name) {
      lastName = name;
      lastLength = length;
    }
  }
  Take(taken);
  if (lastName) SetName(reinterpret_cast<const char*>(lastName), lastLength);
  return took;
}

void OmfIEEE695::ReadAttr9(std::uint32_t symbolIndex) {
  const std::uint32_t offset = Number();
  if (m_functionStack.empty() || !m_functionStack.back()) return;
  OIFun* innermost = m_functionStack.back();
  if (symbolIndex < 256) {
    innermost->AddRegisterEnd(GetRegisterIndex(static_cast<int>(symbolIndex)), innermost->m_start + offset);
    return;
  }
  const char* name = TopName();
  if (!name) return;
  for (auto it = m_functionStack.rbegin(); it != m_functionStack.rend(); ++it) {
    const int added = *it ? (*it)->AddLocalLife(name, innermost->m_start + offset) : 0;
    if (added == 0) continue;
    if (added > 0) return;
    OIFun* outermost = m_functionStack.front();
    CString text;
    text.Format("'%s()'", outermost && outermost->Name() ? outermost->Name() : "");
    ReportOrStop(0x2000, 45, text, 8);
    return;
  }
}

void OmfIEEE695::ReadAttr16() {
  Byte();
  const std::uint8_t flag = Byte();
  Byte();
  if (m_memorySaving) {
    SkipName();
    return;
  }
  bool present = false;
  const std::string value = Name(&present);
  if (!present) FormatError();
  const char* name = TopName();
  if (!name || flag != 0) return;
  if (!m_module) FormatError();
  if (IsVersionKey(name) && m_module->m_toolVersion == 0)
    m_module->m_toolVersion = static_cast<std::int32_t>(std::strtol(value.c_str(), nullptr, 10));
  OISym* s = Roots().namedValues->FindNamedValue(name, value.c_str());
  if (!s) {
    s = new OISym(name, 16, 0, 0, value.c_str());
    Roots().namedValues->Add(s);
  }
  if (!m_module->m_constants || !m_module->m_constants->FindNamedValue(name, value.c_str())) m_module->AddSymbol(s);
}

void OmfIEEE695::ReadAttr19(int typeIndex) {
  Number();
  const std::uint8_t global = Byte();
  const char* name = TopName();
  if (!name || (global == 0 && !m_module)) FormatError();
  const std::uint32_t address = ReadASN();
  if (global) {
    // A public label the external part named already: that symbol, not a second one of the same name.
    OISym* known = Roots().publics->FindByName(name);
    if (known && known->m_kind == 8 && known->m_location == static_cast<std::int32_t>(address)) {
      if (known->m_typeIndex == 0) known->m_typeIndex = typeIndex;
      if (!known->Module()) known->SetModule(m_module);
      return;
    }
  }
  auto* s = new OISym(name, global ? 8 : 3, typeIndex, static_cast<std::int32_t>(address), nullptr, name);
  if (global) {
    s->SetModule(m_module);
    Roots().publics->Add(s);
    Roots().staticVariables->Add(s);
  } else {
    m_module->AddSymbol(s);
    if (m_fastPaths) TakeLocalLabels();
  }
}

void OmfIEEE695::TakeLocalLabels() {
  namespace ie = tc::ieee;
  // The name of the last label taken becomes the reader's name once the run ends.
  const std::uint8_t* lastName = nullptr;
  std::size_t lastLength = 0;
  while (Direct() && !m_abort && static_cast<std::int64_t>(m_in.offset()) < m_partEnd) {
    const std::uint8_t* p = m_source.Next();
    if (m_source.Available() < kLabelRoom || p[0] != ie::kNN) break;
    std::uint32_t ignored, typeIndex, address;
    std::size_t at = 1;
    // A number of the plain forms at `at`, and past it.
    auto number = [&](std::uint32_t& value) {
      const std::size_t n = RoomyNumber(p + at, value);
      at += n;
      return n != 0;
    };
    // The name record: NN index name, of 1 to 127 characters from 0x01 to 0x7E.
    if (!number(ignored)) break;
    const std::size_t length = p[at];
    const std::uint8_t* name = p + at + 1;
    if (length == 0 || length >= 0x80 || !PlainNameBytes(name, length)) break;
    at += 1 + length;
    // The record loop reads the attribute record only when the part goes on.
    if (static_cast<std::int64_t>(m_in.offset()) + static_cast<std::int64_t>(at) >= m_partEnd) break;
    // ATN index type 19, a number, 0 (local), and the address: ASN index value.
    if (p[at] != ie::kAT || p[at + 1] != ie::kATN) break;
    at += 2;
    if (!number(ignored) || !number(typeIndex) || p[at++] != 19 || !number(ignored) || p[at++] != 0) break;
    if (p[at] != ie::kAS || p[at + 1] != ie::kASN) break;
    at += 2;
    if (!number(ignored) || !number(address)) break;
    Take(at);
    if (typeIndex == 15) typeIndex = 0;
    lastName = name;
    lastLength = length;
    m_module->AddLabel(RunNameId(name, length), static_cast<int>(typeIndex), address);
  }
  if (lastName) SetName(reinterpret_cast<const char*>(lastName), lastLength);
}

void OmfIEEE695::ReadAttr64(int block) {
  const std::uint8_t form = Byte();
  if (form != '2' && form != '7') FormatError();
  const std::uint32_t count = Number();
  if (form == '7') SkipName();
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t b = Peek();
    if (b == tc::ieee::kAS)
      ReadToolAssignment(block);
    else if (b == tc::ieee::kAT)
      SkipToolName();
    else
      FormatError();
  }
}

void OmfIEEE695::ReadToolAssignment(int block) {
  Expect(tc::ieee::kAS);
  Expect(tc::ieee::kASN);
  Number();
  if (Peek() >= 0xE0) return;
  const std::uint32_t value = Number();
  if (!m_module) FormatError();
  OIHed& h = *Roots().header;
  if (m_module->m_toolCode == 0 && block == 3) {
    m_module->m_toolCode = static_cast<std::int32_t>(value);
    if (h.picSupport && value != 411 && value != 412 && value != 414) h.picSupport = 0;
  }
  if (m_module->m_toolCode == 417) h.encodedNames = 1;
}

void OmfIEEE695::SkipToolName() {
  Expect(tc::ieee::kAT);
  Expect(tc::ieee::kATN);
  Number();
  Expect(0x00);
  Expect(0x41);
  SkipName();
}

}  // namespace objread
