// The line assembler: splitting a line, parsing operands, finding the row
// and encoding the operands into its form.
#include <cctype>
#include <cstdint>
#include <cstring>

#include "fields.h"
#include "mnemotext/text.h"
#include "quorcode/quor.h"
#include "win/text.h"

namespace quor {

namespace {

constexpr int kMaxOperands = 7;
constexpr int kOperandSize = 256;

struct Line {
  char mnemonic[16];
  int count = 0;
  char operands[kMaxOperands + 1][kOperandSize];
};

bool Blank(char c) { return c == ' ' || c == '\t'; }

// Splits line into a mnemonic of at most maxMnemonic characters and up to
// maxOperands operands; false on a failure.
bool SplitLine(const char* line, bool braces, int maxMnemonic, int maxOperands, Line& out) {
  const char* p = line;
  while (Blank(*p)) ++p;
  const char* m = p;
  while (*p && !Blank(*p) && *p != ';') ++p;
  const std::size_t n = std::size_t(p - m);
  if (n == 0 || n > std::size_t(maxMnemonic)) return false;
  std::memcpy(out.mnemonic, m, n);
  out.mnemonic[n] = 0;
  out.count = 0;
  for (;;) {
    while (Blank(*p)) ++p;
    if (!*p || *p == ';') break;
    char* dst = out.operands[out.count];
    int len = 0, depth = 0;
    while (*p && *p != ';' && !(*p == ',' && depth == 0)) {
      if (*p == '\'' || *p == '"') {
        const char quote = *p;
        if (len >= kOperandSize - 1) return false;
        dst[len++] = *p++;
        while (*p && *p != quote) {
          if (*p == '\\' && p[1]) {
            if (len >= kOperandSize - 1) return false;
            dst[len++] = *p++;
          }
          if (len >= kOperandSize - 1) return false;
          dst[len++] = *p++;
        }
        if (!*p) return false;
      }
      if (braces && *p == '{') ++depth;
      if (braces && *p == '}' && depth > 0) --depth;
      if (len >= kOperandSize - 1) return false;
      dst[len++] = *p++;
    }
    dst[len] = 0;
    if (len == 0) break;
    if (++out.count > maxOperands) return false;
    if (*p != ',') break;
    ++p;
  }
  return true;
}

// A register of the compressed syntax: 0-31, or a named base (129 gp ...
// 133 pc); -1 when text is none.
int Register16(const TableSet& set, const char* t) {
  static const struct {
    const char* name;
    int number;
    bool quorAOnly;
  } kNamed[] = {{"sp", fields::kSp, false},
                {"fp", fields::kFp, true},
                {"ra", fields::kRa, false},
                {"gp", fields::kGp, true},
                {"pc", fields::kPc, false}};
  for (const auto& n : kNamed)
    if ((set.quorA || !n.quorAOnly) && zw::EqualNoCase(t, n.name)) return n.number;
  const char c = char(std::tolower(static_cast<unsigned char>(t[0])));
  if (c != 'r' && !(c == 'f' && set.quorA)) return -1;
  std::uint32_t v;
  if (!mnemo::ParseDigits(t + 1, 10, 9, &v) || v > 31) return -1;
  return int(v);
}

// A register of the 32-bit syntax: the number, or 0x800 + select * 256 +
// number with a select suffix; -1 when text is none.
int Register32(const TableSet& set, const char* t) {
  const char c = char(std::tolower(static_cast<unsigned char>(t[0])));
  if (c != 'r' && !(c == 'f' && set.quorA)) return -1;
  const char* p = t + 1;
  if (!std::isdigit(static_cast<unsigned char>(*p))) return -1;
  int reg = *p++ - '0';
  if (std::isdigit(static_cast<unsigned char>(*p))) {
    if (reg == 0) return -1;
    reg = reg * 10 + (*p++ - '0');
    if (reg < 10 || reg > 31) return -1;
  }
  if (!*p) return reg;
  if (!set.quorA || std::tolower(static_cast<unsigned char>(*p)) != 's' ||
      !std::isdigit(static_cast<unsigned char>(p[1])) || p[2])
    return -1;
  const int select = p[1] - '0';
  if (select > 7) return -1;
  return 0x800 + select * 256 + reg;
}

int Cp0Code(const TableSet& set, const char* t) {
  for (int i = 0; i < set.cp0Count; ++i)
    if (zw::EqualNoCase(t, set.cp0[i].name)) return set.cp0[i].code;
  return -1;
}

struct Parsed {
  int kind;
  std::int32_t value;
  int base;
};

bool ParseMemory(const TableSet& set, const char* t, Parsed& out) {
  const std::size_t n = std::strlen(t);
  const char* open = std::strrchr(t, '(');
  if (!open || open == t) return false;
  char inner[kOperandSize];
  const std::size_t len = n - std::size_t(open - t) - 2;
  std::memcpy(inner, open + 1, len);
  inner[len] = 0;
  if (std::tolower(static_cast<unsigned char>(inner[0])) == 'f' && std::isdigit(static_cast<unsigned char>(inner[1])))
    return false;
  const int base = Register16(set, inner);
  if (base < 0) return false;
  char disp[kOperandSize];
  std::memcpy(disp, t, std::size_t(open - t));
  disp[open - t] = 0;
  if (!Evaluate(disp, &out.value)) return false;
  out.base = base;
  out.kind = 0x3000 + base;
  return true;
}

// A register list by its position: the return-address bits, the count of
// extra saved registers, or the index of the argument mask.
bool ParseList(const char* t, int position, std::int32_t* value) {
  const std::size_t n = std::strlen(t);
  if (n < 2 || t[0] != '{' || t[n - 1] != '}') return false;
  char body[kOperandSize];
  std::memcpy(body, t + 1, n - 2);
  body[n - 2] = 0;
  if (position == 1) {
    static const char kTail[] = "r30,r23,r22,r21,r20,r19,r18";
    if (!body[0]) {
      *value = 0;
      return true;
    }
    for (int count = 1; count <= 7; ++count)
      if (zw::EqualNoCase(body, kTail + sizeof kTail - 1 - (4 * count - 1))) {
        *value = count;
        return true;
      }
    return false;
  }
  if (position != 0 && position != 2) return false;
  static const char* const kReturnNames[3] = {"s1", "s0", "ra"};
  static const char* const kArgNames[8] = {"r4", "r5", "r6", "r7", "a0", "a1", "a2", "a3"};
  const char* const* names = position == 0 ? kReturnNames : kArgNames;
  const int count = position == 0 ? 3 : 8;
  int mask = 0;
  if (body[0]) {
    char* item = body;
    for (;;) {
      char* comma = std::strchr(item, ',');
      if (comma) *comma = 0;
      int bit = -1;
      for (int i = 0; i < count; ++i)
        if (zw::EqualNoCase(item, names[i])) bit = i;
      if (bit < 0 || (mask & (1 << bit))) return false;
      mask |= 1 << bit;
      if (!comma) break;
      item = comma + 1;
    }
  }
  if (position == 0) {
    *value = mask;
    return true;
  }
  for (int i = 0; i < 16; ++i)
    if (fields::kArgMasks[i] == mask) {
      *value = i;
      return true;
    }
  return false;
}

bool ParseOperand16(const TableSet& set, const char* t, int position, Parsed& out) {
  out = {0, 0, 0};
  const std::size_t n = std::strlen(t);
  if (n > 0 && t[n - 1] == ')') return ParseMemory(set, t, out);
  const int reg = Register16(set, t);
  if (reg >= 0) {
    out.value = reg;
    if (reg >= 128)
      out.kind = reg == fields::kGp ? 0x1081 : 0x1082 + (reg - fields::kSp);
    else
      out.kind = fields::CompressedCode(reg) >= 0 ? 0x1000 : 0x1100;
    return true;
  }
  const int cp0 = Cp0Code(set, t);
  if (cp0 >= 0) {
    out.kind = 0x1100;
    out.value = cp0;
    return true;
  }
  if (set.quorA && t[0] == '{') {
    out.kind = 0x1086;
    return ParseList(t, position, &out.value);
  }
  out.kind = 0x2000;
  return Evaluate(t, &out.value);
}

bool Fits16(const Parsed& o, std::uint32_t code) {
  if (code == 0) return false;
  if (o.kind == 0x1100) return (code & 0x100) != 0;
  if ((o.kind & 0x80) || (code & 0x80)) {
    if ((code & 0xFFFF) == 0x3402 || (code & 0xFFFF) == 0x3403) return (o.kind & 0xF000) == 0x3000;
    return o.kind == int(code & 0xF0CF);
  }
  return (o.kind & 0xF000) == int(code & 0xF000);
}

bool InRange(std::int64_t v, std::int64_t lo, std::int64_t hi, std::int64_t step = 1) {
  return v >= lo && v <= hi && v % step == 0;
}

bool CompressedBits(int reg, int shift, std::uint32_t* bits) {
  const int c = fields::CompressedCode(reg);
  if (c < 0) return false;
  *bits |= std::uint32_t(c) << shift;
  return true;
}

// ORs the bits of operand o under code into *bits; false when it does not fit.
bool Encode16(const Parsed& o, std::uint32_t code, std::uint32_t address, std::uint32_t* bits) {
  const std::int64_t v = o.value;
  const std::uint32_t u = std::uint32_t(o.value);
  switch (code & 0xF000) {
    case 0x1000:
      switch (code & 0xFFF) {
        case 0x001:
          return CompressedBits(o.value, 8, bits);
        case 0x002:
          return CompressedBits(o.value, 5, bits);
        case 0x003:
          return CompressedBits(o.value, 2, bits);
        case 0x004:
          return CompressedBits(o.value, 0, bits);
        case 0x108:
          return CompressedBits(o.value, 16, bits);
        case 0x086:
          *bits |= u << 4;
          return true;
        case 0x096:
          *bits |= u << 16;
          return true;
        case 0x0A6:
          *bits |= u << 24;
          return true;
        case 0x105:
          if (!InRange(v, 0, 31)) return false;
          *bits |= u;
          return true;
        case 0x106:
          if (!InRange(v, 0, 31)) return false;
          *bits |= (u & 7) << 5 | (u >> 3) << 3;
          return true;
        case 0x107:
          if (!InRange(v, 0, 31)) return false;
          *bits |= u << 5;
          return true;
        case 0x109:
        case 0x10A: {
          std::uint32_t reg = u;
          if (u >= 0x800) {
            if ((u - 0x800) >> 8) return false;  // a select other than 0
            reg = u & 31;
          } else if (u > 31) {
            return false;
          }
          *bits |= reg << ((code & 0xFFF) == 0x109 ? 3 : 2);
          return true;
        }
        default:
          return true;  // implied registers
      }
    case 0x2000:
      switch (code & 0xFFF) {
        case 0x001:
          if (!InRange(v, -8, 7)) return false;
          *bits |= u & 0xF;
          return true;
        case 0x002:
          if (!InRange(v, -128, 127)) return false;
          *bits |= u & 0xFF;
          return true;
        case 0x003:
          if (!InRange(v, -1024, 1016, 8)) return false;
          *bits |= std::uint32_t(v / 8) & 0xFF;
          return true;
        case 0x004:
          if (!InRange(v, 0, 1020, 4)) return false;
          *bits |= u / 4;
          return true;
        case 0x005:
          if (!InRange(v, 0, 255)) return false;
          *bits |= u;
          return true;
        case 0x006:
          if (!InRange(v, -512, 508, 4)) return false;
          *bits |= std::uint32_t(v / 4) & 0xFF;
          return true;
        case 0x007: {
          if ((u & 3) || (u & 0xF0000000u) != ((address + 4) & 0xF0000000u)) return false;
          const std::uint32_t t = u >> 2;
          *bits |= (t & 0xFFFF) | fields::Bits(t, 25, 21) << 16 | fields::Bits(t, 20, 16) << 21;
          return true;
        }
        case 0x008:
          if (!InRange(v, 1, 8)) return false;
          *bits |= (u & 7) << 2;
          return true;
        case 0x009:
          *bits |= (u & 63) << 5;
          return true;
        case 0x00A:
          for (int i = 0; i < 8; ++i)
            if (fields::kStepValues[i] == v) {
              *bits |= std::uint32_t(i) << 8;
              return true;
            }
          return false;
        case 0x00B:
          if (!InRange(v, 0, 63)) return false;
          *bits |= (u & 31) << 16;
          return true;
        case 0x00C:
          if (!InRange(v, 0, 63)) return false;
          *bits |= (u & 31) << 21;
          return true;
        case 0x00D:
          if (!InRange(v, 0, 7)) return false;
          *bits |= u << 5;
          return true;
        case 0x00E:  // 128 is held as 0, as shown
          if (!InRange(v, -64, 128, 8)) return false;
          *bits |= std::uint32_t(v / 8) & 0xF;
          return true;
        case 0x00F:
          if (!InRange(v, 0, 31)) return false;
          *bits |= u << 2;
          return true;
        case 0x201:
        case 0x202: {
          const std::int64_t off = v - std::int64_t(address) - 2;
          if (off % 2) return false;
          const bool wide = (code & 0xFFF) == 0x201;
          if (!InRange(off / 2, wide ? -1024 : -128, wide ? 1023 : 127)) return false;
          *bits |= std::uint32_t(off / 2) & (wide ? 0x7FF : 0xFF);
          return true;
        }
        case 0x401:
          if (!InRange(v, -16384, 16383)) return false;
          *bits |= fields::LayoutA::Put(u & 0x7FFF);
          return true;
        case 0x402:
          if (!InRange(v, -32768, 32767)) return false;
          *bits |= fields::LayoutB::Put(u & 0xFFFF);
          return true;
        case 0x403:
          if (!InRange(v, 0, 65535)) return false;
          *bits |= fields::LayoutB::Put(u);
          return true;
        case 0x408:
          if (!InRange(v, 0, 31)) return false;
          *bits |= u << 22;
          return true;
        case 0x409:
          *bits |= fields::Bits(u, 5, 0) << 5 | fields::Bits(u, 10, 6) << 22 | fields::Bits(u, 16, 11) << 16;
          return true;
        case 0x40E: {
          if (!InRange(v, -512, 2040, 8)) return false;  // up to the largest size shown
          const std::uint32_t e = std::uint32_t(v / 8);
          *bits |= (e & 15) | ((e >> 4) & 15) << 20;
          return true;
        }
        case 0x601:
        case 0x602: {
          const std::int64_t off = v - std::int64_t(address) - 4;
          if (off % 2 || !InRange(off / 2, -32768, 32767)) return false;
          *bits |= fields::LayoutB::Put(std::uint32_t(off / 2) & 0xFFFF);
          return true;
        }
        default:
          return false;
      }
    case 0x3000: {
      const int base = o.base;
      switch (code & 0xFFF) {
        case 0x001:
          if (!InRange(v, 0, 31)) return false;
          *bits |= u;
          return CompressedBits(base, 8, bits);
        case 0x002:
          if (!InRange(v, 0, 62, 2)) return false;
          *bits |= u / 2;
          return CompressedBits(base, 8, bits);
        case 0x003:
          if (!InRange(v, 0, 124, 4)) return false;
          *bits |= u / 4;
          return CompressedBits(base, 8, bits);
        case 0x082:
        case 0x085:
          if (!InRange(v, 0, 1020, 4)) return false;
          *bits |= u / 4;
          return true;
        case 0x083:
        case 0x092:
          if (!InRange(v, 0, 127)) return false;
          *bits |= u;
          return true;
        case 0x093:
        case 0x0A2:
          if (!InRange(v, 0, 126, 2)) return false;
          *bits |= u;
          return true;
        case 0x0A3:
          if (!InRange(v, 0, 31)) return false;
          *bits |= u;
          return true;
        case 0x0B3:
          if (!InRange(v, 0, 124, 4)) return false;
          *bits |= u / 4;
          return true;
        case 0x401:
          if (!InRange(v, -32768, 32767)) return false;
          *bits |= fields::LayoutB::Put(u & 0xFFFF);
          return CompressedBits(base, 8, bits);
        case 0x402:
        case 0x403: {
          int b = -1;
          for (int i = 0; i < 4; ++i)
            if (fields::kAddmiuBaseNumbers[i] == base) b = i;
          if (b < 0) return false;
          const bool words = (code & 0xFFF) == 0x402;
          const std::int64_t lo = b == 0 ? (words ? -32768 : -8192) : 0;
          const std::int64_t hi = b == 0 ? (words ? 32764 : 8191) : (words ? 65532 : 16383);
          if (!InRange(v, lo, hi, words ? 4 : 1)) return false;
          const std::uint32_t f = std::uint32_t(words ? v / 4 : v) & 0x3FFF;
          *bits |= fields::LayoutC::Put(f) | std::uint32_t(b) << 19;
          return true;
        }
        case 0x482:
        case 0x483:
        case 0x485:
          if (!InRange(v, -32768, 32767)) return false;
          *bits |= fields::LayoutB::Put(u & 0xFFFF);
          return true;
        case 0x492:
        case 0x493:  // every even value the 16 bits hold, as shown
          if (!InRange(v, -32768, 32766, 2)) return false;
          *bits |= fields::LayoutB::Put(u & 0xFFFF);
          return true;
        default:
          return false;
      }
    }
    default:
      return false;
  }
}

bool EncodeForm(const Form& f, int count, const Parsed* ops, std::uint32_t address, std::uint32_t* word) {
  std::uint32_t bits = f.pattern;
  for (int i = 0; i < count; ++i)
    if (!Encode16(ops[i], f.ops[i], address, &bits)) return false;
  *word = bits;
  return true;
}

void Store16(int mode, std::uint32_t half, std::uint8_t* out) {
  if (mode & kModeLittleEndian) {
    out[0] = std::uint8_t(half);
    out[1] = std::uint8_t(half >> 8);
  } else {
    out[0] = std::uint8_t(half >> 8);
    out[1] = std::uint8_t(half);
  }
}

int Assemble16(const TableSet& set, int mode, const char* text, std::uint32_t address, std::uint8_t* code,
               int* length) {
  Line line;
  if (!SplitLine(text, set.quorA, set.maxMnemonic16, 6, line)) return -1;
  const char* name = line.mnemonic;
  bool extended = false;
  if (std::toupper(static_cast<unsigned char>(name[0])) == 'E') {
    if (set.quorA && zw::EqualNoCase(name, "ERET")) {
      extended = true;
    } else if (!(set.quorA && zw::EqualNoCase(name, "EI"))) {
      extended = true;
      ++name;
    }
  }
  Parsed ops[kMaxOperands];
  for (int i = 0; i < line.count; ++i)
    if (!ParseOperand16(set, line.operands[i], i, ops[i])) return -1;
  for (int r = 0; r < set.count16; ++r) {
    const Row16& row = set.rows16[r];
    if (!zw::EqualNoCase(row.name, name)) continue;
    if (extended && !row.extended.mask) continue;
    if (row.count != line.count) continue;
    const bool useExtended = extended || !row.normal.mask;
    const Form& form = useExtended ? row.extended : row.normal;
    bool fits = true;
    for (int i = 0; i < line.count && fits; ++i) fits = Fits16(ops[i], form.ops[i]);
    if (!fits) continue;
    std::uint32_t word;
    if (!EncodeForm(form, line.count, ops, address, &word)) {
      if (useExtended || !row.extended.mask || !EncodeForm(row.extended, line.count, ops, address, &word)) return -1;
    }
    if (word < 0x08000000u) {
      Store16(mode, word, code);
      *length = 2;
    } else {
      Store16(mode, word >> 16, code);
      Store16(mode, word & 0xFFFF, code + 2);
      *length = 4;
    }
    return 0;
  }
  return -1;
}

int FindRow32ByName(const TableSet& set, const char* name) {
  for (const RowRange& range : set.names32)
    for (int i = range.begin; i < range.end; ++i)
      if (zw::EqualNoCase(set.rows32[i].name, name)) return i;
  return -1;
}

bool IsFloatCode(std::uint32_t code) { return (code & 0xFFFF) >= 0x1010 && (code & 0xFFFF) <= 0x1013; }

bool ParseOperand32(const TableSet& set, const Row32& row, int position, const char* t, Parsed& out) {
  out = {0, 0, 0};
  const std::size_t n = std::strlen(t);
  if (n > 0 && t[n - 1] == ')') return ParseMemory(set, t, out);
  const std::uint32_t code = position < row.count ? row.ops[position] : 0;
  const int reg = Register32(set, t);
  if (reg >= 0) {
    if (IsFloatCode(code) && std::tolower(static_cast<unsigned char>(t[0])) == 'r') return false;
    out.kind = 0x1000;
    out.value = reg;
    return true;
  }
  if (!(row.flags & kNoCp0Names)) {
    const int cp0 = Cp0Code(set, t);
    if (cp0 >= 0) {
      out.kind = 0x1000;
      out.value = cp0;
      return true;
    }
  }
  out.kind = 0x2000;
  return Evaluate(t, &out.value);
}

bool Encode32(const TableSet& set, const Parsed& o, std::uint32_t code, std::uint32_t address, std::uint32_t* bits) {
  const std::int64_t v = o.value;
  const std::uint32_t u = std::uint32_t(o.value);
  const bool strict = set.quorA;
  switch (code & 0xFFFF) {
    case 0x1001:
      *bits |= (u & 31) << 21;
      return true;
    case 0x1002:
    case 0x1003:
    case 0x1010:
    case 0x1011:
    case 0x1012:
    case 0x1013: {
      if (strict && !InRange(v, 0, 31)) return false;
      static constexpr int kShift[] = {16, 11};
      int shift = 6;
      switch (code & 0xFFFF) {
        case 0x1002:
        case 0x1010:
          shift = kShift[0];
          break;
        case 0x1003:
        case 0x1011:
        case 0x1013:
          shift = kShift[1];
          break;
        default:
          break;
      }
      *bits |= (u & 31) << shift;
      return true;
    }
    case 0x1004: {
      std::uint32_t reg = u, select = 0;
      if (u >= 0x800) {
        select = (u >> 8) & 7;
        reg = u & 31;
      } else if (u > 31) {
        return false;
      }
      *bits |= reg << 11 | select;
      return true;
    }
    case 0x2001:
    case 0x2002:
      *bits |= u & 0xFFFF;
      return true;
    case 0x2003:
      if ((u & 3) || (u & 0xF0000000u) != ((address + 4) & 0xF0000000u)) return false;
      *bits |= (u >> 2) & 0x3FFFFFF;
      return true;
    case 0x2004:
      *bits |= (u & 31) << 6;
      return true;
    case 0x2005:
      *bits |= u & 0x1FFFFFF;
      return true;
    case 0x2006:
      *bits |= (u & 0xFFFFF) << 6;
      return true;
    case 0x2007:
      if (strict && !InRange(v, 0, 31)) return false;
      *bits |= (u & 31) << 16;
      return true;
    case 0x2008:
      *bits |= (u & 0x3FF) << 6;
      return true;
    case 0x2201: {
      const std::int64_t off = v - std::int64_t(address) - 4;
      if (off % 4 || !InRange(off / 4, -32768, 32767)) return false;
      *bits |= std::uint32_t(off / 4) & 0xFFFF;
      return true;
    }
    case 0x3001:
      if (o.base > 31) return false;
      *bits |= std::uint32_t(o.base) << 21 | (u & 0xFFFF);
      return true;
    default:
      return false;
  }
}

bool Fits32(const Row32& row, int count, const Parsed* ops) {
  if (row.count != count) return false;
  for (int i = 0; i < count; ++i)
    if ((ops[i].kind & 0xF000) != int(row.ops[i] & 0xF000)) return false;
  return true;
}

int Assemble32(const TableSet& set, int mode, const char* text, std::uint32_t address, std::uint8_t* code,
               int* length) {
  Line line;
  if (!SplitLine(text, set.quorA, set.maxMnemonic32, 3, line)) return -1;
  int r = FindRow32ByName(set, line.mnemonic);
  if (r < 0) return -1;
  Parsed ops[kMaxOperands];
  for (int i = 0; i < line.count; ++i)
    if (!ParseOperand32(set, set.rows32[r], i, line.operands[i], ops[i])) return -1;
  if (!Fits32(set.rows32[r], line.count, ops)) {
    int second = -1;
    for (const int* f = set.fallback32; *f >= 0; f += 2)
      if (f[0] == r) second = f[1];
    if (second < 0 || !Fits32(set.rows32[second], line.count, ops)) return -1;
    r = second;
  }
  const Row32& row = set.rows32[r];
  std::uint32_t word = row.pattern;
  for (int i = 0; i < line.count; ++i)
    if (!Encode32(set, ops[i], row.ops[i], address, &word)) return -1;
  if (mode & kModeLittleEndian) {
    for (int i = 0; i < 4; ++i) code[i] = std::uint8_t(word >> (8 * i));
  } else {
    for (int i = 0; i < 4; ++i) code[i] = std::uint8_t(word >> (24 - 8 * i));
  }
  *length = 4;
  return 0;
}

}  // namespace

int AssembleLine(const TableSet& set, int mode, const char* line, std::uint32_t address, std::uint8_t* code,
                 int* length) {
  std::uint8_t bytes[4];
  int n = 0;
  const int r = (mode & kModeCompressed) ? Assemble16(set, mode, line, address, bytes, &n)
                                         : Assemble32(set, mode, line, address, bytes, &n);
  if (r != 0) {
    *length = 0;
    return -1;
  }
  std::memcpy(code, bytes, std::size_t(n));
  *length = n;
  return 0;
}

}  // namespace quor
