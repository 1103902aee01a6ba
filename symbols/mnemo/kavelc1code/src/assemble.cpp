// The Kavel/C1 line assembler: operands parsed into kinds, the first
// variant of the row that accepts them, encoded through the decode tables.
#include <cctype>
#include <cstring>

#include "kavelc1code/kavelc1.h"
#include "mnemotext/text.h"
#include "win/text.h"

namespace kavelc1 {
namespace {

using mnemo::kMaxTokens;
using mnemo::Token;

constexpr int kMaxOperands = 8;
constexpr int kMaxText = 256;
constexpr int kFailure = 0xFFFF;

enum ParsedKind : std::uint8_t {
  kPNone,
  kPReg,
  kPPair,
  kPCond,
  kPExtCond,
  kPSpecial,
  kPValue,
  kPMem,
  kPMemBit,
  kPSPValue,
};
enum SpecialReg : std::uint8_t { kSpPSW, kSpCF, kSpRBS };
enum Width : std::uint8_t { kWidthAny, kWidth8, kWidth16 };

struct Parsed {
  std::uint8_t kind = kPNone;
  std::uint8_t code = 0;  // register, pair, condition, special
  bool cs = false;        // the condition was written CS
  std::uint8_t form = kFormNone;
  std::uint8_t prefixReg = 0;  // IX 0, IY 1, HL 3 for the displacement forms
  std::int32_t disp = 0;
  std::uint32_t value = 0;  // value, direct address
  Width width = kWidthAny;
  bool bitA = false;     // .A
  bool minus = false;    // SP-n
  std::uint8_t bit = 0;  // .b
};

int FindName(const char* t, const char* const* names, int n) {
  for (int i = 0; i < n; ++i)
    if (zw::EqualNoCase(t, names[i])) return i;
  return -1;
}

constexpr const char* kRegs[8] = {"A", "W", "C", "B", "E", "D", "L", "H"};
constexpr const char* kPairs[7] = {"WA", "BC", "DE", "HL", "IX", "IY", "SP"};
constexpr const char* kConds[12] = {"Z", "NZ", "LT", "GE", "LE", "GT", "T", "F", "EQ", "NE", "CS", "CC"};
constexpr const char* kExtConds[8] = {"M", "P", "SLT", "SGE", "SLE", "SGT", "VS", "VC"};
constexpr const char* kSpecialNames[3] = {"PSW", "CF", "RBS"};

class Assembler {
 public:
  Assembler(SymbolResolver resolve, AssemblyWork& work) : resolve_(resolve), work_(work) {}
  int Run(const char* line, bool force16);

 private:
  bool Number(const char* t, std::uint32_t* v) const;
  bool Parse(char* text, Parsed& op);
  bool ParseMemory(Token* toks, int n, Parsed& op);
  bool Accept(int kind, std::uint32_t mask, Parsed& op, bool force16) const;
  int FormOf(const Parsed& op, std::uint32_t mask, bool force16) const;
  bool Encode(int variant, Parsed* ops, bool force16);
  bool Put(std::uint32_t v, int bytes) {
    if (work_.length + bytes > kWorkCodeSize) return false;
    for (int i = 0; i < bytes; ++i) work_.code[work_.length++] = std::uint8_t(v >> (8 * i));
    return true;
  }

  const SymbolResolver resolve_;
  AssemblyWork& work_;
  int mnemonic_ = 0;
};

bool Assembler::Number(const char* t, std::uint32_t* v) const {
  bool neg = false;
  if (*t == '+' || *t == '-') neg = *t++ == '-';
  while (*t == ' ' || *t == '\t') ++t;
  if (!*t) return false;
  std::uint32_t r = 0;
  bool ok = false;
  const int s = resolve_ ? resolve_(t) : -1;
  if (s != -1) {
    r = std::uint32_t(s);
    ok = true;
  } else if (t[0] == '$') {
    r = work_.address;
    const char* p = t + 1;
    ok = true;
    for (int terms = 0; *p && ok; ++terms) {
      while (*p == ' ' || *p == '\t') ++p;
      if (terms >= 2 || (*p != '+' && *p != '-')) {
        ok = false;
        break;
      }
      const bool minus = *p++ == '-';
      char digits[mnemo::kTokenSize];
      std::size_t n = 0;
      while (*p == ' ' || *p == '\t') ++p;
      while (*p && *p != '+' && *p != '-' && *p != ' ' && *p != '\t' && n + 1 < sizeof digits) digits[n++] = *p++;
      digits[n] = 0;
      while (*p == ' ' || *p == '\t') ++p;
      std::uint32_t term = 0;
      ok = Number(digits, &term);
      r = minus ? r - term : r + term;
    }
  } else if (t[0] == '\'') {
    ok = mnemo::ParseCharConstant(t + 1, 4, &r);
  } else if (t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    ok = mnemo::ParseDigits(t + 2, 16, 8, &r);
  } else if (t[0] == '0' && (t[1] == 'y' || t[1] == 'Y')) {
    ok = mnemo::ParseDigits(t + 2, 2, 31, &r);
  } else if (t[0] == '0' && t[1] && t[2] >= '0' && t[2] <= '7') {
    ok = mnemo::ParseDigits(t + 1, 8, 11, &r);
  } else {
    ok = mnemo::ParseDigits(t, 10, 10, &r);
  }
  if (!ok) return false;
  *v = neg ? 0u - r : r;
  return true;
}

bool Assembler::ParseMemory(Token* toks, int n, Parsed& op) {
  // toks: "(" ... ")"
  if (n < 3 || std::strcmp(toks[0], "(") || std::strcmp(toks[n - 1], ")")) return false;
  op.kind = kPMem;
  const int pair = n >= 3 ? FindName(toks[1], kPairs, 7) : -1;
  if (n == 3) {
    if (pair >= 2 && pair <= 5) {
      op.form = pair == 2 ? kFormDE : pair == 3 ? kFormHL : kFormIXIY;
      op.prefixReg = std::uint8_t(pair == 5 ? 1 : 0);
      return true;
    }
    if (pair >= 0) return false;
    std::uint32_t v = 0;
    if (!Number(toks[1], &v)) return false;
    op.form = kFormDirect8;  // the width is chosen at matching
    op.value = v;
    return true;
  }
  if (n == 4 && !std::strcmp(toks[1], "+") && zw::EqualNoCase(toks[2], "SP")) {
    op.form = kFormPreSP;
    return true;
  }
  if (n == 4 && zw::EqualNoCase(toks[1], "SP") && !std::strcmp(toks[2], "-")) {
    op.form = kFormSPPost;
    return true;
  }
  if (n == 5 && !std::strcmp(toks[2], "+") && zw::EqualNoCase(toks[1], "HL") && zw::EqualNoCase(toks[3], "C")) {
    op.form = kFormHLC;
    return true;
  }
  if (n == 5 && !std::strcmp(toks[2], "+") && zw::EqualNoCase(toks[1], "PC") && zw::EqualNoCase(toks[3], "A")) {
    op.form = kFormPCA;
    return true;
  }
  if (n == 5 && (pair == 3 || pair == 4 || pair == 5 || pair == 6) &&
      (!std::strcmp(toks[2], "+") || !std::strcmp(toks[2], "-"))) {
    std::uint32_t d = 0;
    if (!Number(toks[3], &d)) return false;
    const std::int64_t disp = toks[2][0] == '-' ? -std::int64_t(std::int32_t(d)) : std::int64_t(std::int32_t(d));
    if (disp < -128 || disp > 127) return false;
    op.disp = std::int32_t(disp);
    op.form = pair == 6 ? kFormSPDisp : kFormDisp;
    op.prefixReg = std::uint8_t(pair == 4 ? 0 : pair == 5 ? 1 : 3);
    return true;
  }
  return false;  // (HL+), (-HL) and anything else: no variant takes them
}

bool Assembler::Parse(char* text, Parsed& op) {
  while (*text == ' ' || *text == '\t') ++text;
  std::size_t len = std::strlen(text);
  while (len && (text[len - 1] == ' ' || text[len - 1] == '\t')) text[--len] = 0;
  if (!len) return false;
  int i;
  // The named operands, in the order their names are tried.
  static const struct {
    const char* const* names;
    int count;
    ParsedKind kind;
  } kNamed[] = {{kRegs, 8, kPReg},
                {kPairs, 7, kPPair},
                {kConds, 12, kPCond},
                {kExtConds, 8, kPExtCond},
                {kSpecialNames, 3, kPSpecial}};
  for (const auto& named : kNamed) {
    if ((i = FindName(text, named.names, named.count)) < 0) continue;
    op.kind = named.kind;
    op.code = std::uint8_t(i);
    if (named.kind == kPCond) {
      static const std::uint8_t kCodes[12] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3};
      op.code = kCodes[i];
      op.cs = i == 10;
    }
    return true;
  }
  std::uint32_t v = 0;
  if (text[0] != '(' && std::strchr(text, '.') == nullptr && Number(text, &v)) {
    op.kind = kPValue;
    op.value = v;
    return true;
  }

  Token toks[kMaxTokens];
  int n = mnemo::Tokenize(text, "()+-.", '\'', toks);
  if (n <= 0) return false;
  // A bit suffix: operand.b or operand.A
  if (n >= 3 && !std::strcmp(toks[n - 2], ".")) {
    Parsed inner;
    if (zw::EqualNoCase(toks[n - 1], "A")) {
      inner.bitA = true;
    } else {
      std::uint32_t b = 0;
      if (!Number(toks[n - 1], &b) || b > 7) return false;
      inner.bit = std::uint8_t(b);
    }
    n -= 2;
    if (n == 1 && (i = FindName(toks[0], kRegs, 8)) >= 0) {
      inner.form = kFormReg;
      inner.code = std::uint8_t(i);
    } else {
      int start = 0;
      if (n >= 4 && std::strcmp(toks[0], "(") && !std::strcmp(toks[1], "(")) {  // I(n), M(n), ...
        if (zw::EqualNoCase(toks[0], "code_addr")) return false;
        inner.width = zw::EqualNoCase(toks[0], "I") ? kWidth8 : zw::EqualNoCase(toks[0], "M") ? kWidth16 : kWidthAny;
        start = 1;
      }
      const Width w = inner.width;
      if (!ParseMemory(toks + start, n - start, inner)) return false;
      inner.width = w;
    }
    inner.kind = kPMemBit;
    op = inner;
    return true;
  }
  if (!std::strcmp(toks[0], "(")) return ParseMemory(toks, n, op);
  if (n >= 4 && !std::strcmp(toks[1], "(")) {
    if (zw::EqualNoCase(toks[0], "code_addr")) return false;
    const Width w = zw::EqualNoCase(toks[0], "I") ? kWidth8 : zw::EqualNoCase(toks[0], "M") ? kWidth16 : kWidthAny;
    if (!ParseMemory(toks + 1, n - 1, op) || op.form != kFormDirect8) return false;
    if (w != kWidthAny && op.value > 0xFF) return false;
    op.width = w;
    return true;
  }
  if (n == 3 && zw::EqualNoCase(toks[0], "SP") && (!std::strcmp(toks[1], "+") || !std::strcmp(toks[1], "-"))) {
    if (!Number(toks[2], &v)) return false;
    const std::int64_t d = toks[1][0] == '-' ? -std::int64_t(std::int32_t(v)) : std::int64_t(std::int32_t(v));
    if (d < -128 || d > 127) return false;
    op.kind = kPSPValue;
    op.disp = std::int32_t(d);
    op.minus = toks[1][0] == '-';
    return true;
  }
  if (Number(text, &v)) {
    op.kind = kPValue;
    op.value = v;
    return true;
  }
  return false;
}

// The prefix form a register, pair or memory operand takes under a mask; -1 when none.
int Assembler::FormOf(const Parsed& op, std::uint32_t mask, bool force16) const {
  auto has = [mask](int f) { return (mask & (1u << f)) != 0; };
  if (op.kind == kPReg || (op.kind == kPMemBit && op.form == kFormReg)) return has(kFormReg) ? kFormReg : -1;
  if (op.kind == kPPair) {
    if (op.code > 6) return -1;
    return has(kFormPair) ? kFormPair : has(kFormPair2) ? kFormPair2 : -1;
  }
  if (op.kind != kPMem && op.kind != kPMemBit) return -1;
  if (op.form == kFormDirect8) {
    const bool wide = force16 || op.width == kWidth16;
    if (!wide && op.value < 0x100 && has(kFormDirect8)) return kFormDirect8;
    if (op.width == kWidth8) return -1;
    return op.value <= 0xFFFF && has(kFormDirect16) ? kFormDirect16 : -1;
  }
  return has(op.form) ? op.form : -1;
}

bool Assembler::Accept(int kind, std::uint32_t mask, Parsed& op, bool force16) const {
  const std::int64_t sv = std::int32_t(op.value);
  auto relative = [&](int len, int lo, int hi) {
    if (op.kind != kPValue) return false;
    const std::int64_t d = std::int32_t(op.value - (work_.address + std::uint32_t(len)));
    return d >= lo && d <= hi;
  };
  switch (kind) {
    case kNoOperand:
      return op.kind == kPNone;
    case kSrc:
    case kDst:
      return op.kind != kPMemBit && FormOf(op, mask, force16) >= 0;
    case kMemBit:
      return op.kind == kPMemBit && !op.bitA && FormOf(op, mask, force16) >= 0;
    case kMemBitA:
      return op.kind == kPMemBit && op.bitA && FormOf(op, mask, force16) >= 0;
    case kIndHL:
      return op.kind == kPMem && op.form == kFormHL;
    case kSP:
      return op.kind == kPPair && op.code == 6;
    case kCF:
      return op.kind == kPSpecial && op.code == kSpCF;
    case kRBS:
      return op.kind == kPSpecial && op.code == kSpRBS;
    case kPSW:
      return op.kind == kPSpecial && op.code == kSpPSW;
    case kCS:
      return op.kind == kPCond && op.cs;
    case kCondT:
      return op.kind == kPCond && op.code == 6;
    case kCondF:
      return op.kind == kPCond && op.code == 7;
    case kCond:
      return op.kind == kPCond;
    case kExtCond:
      return op.kind == kPExtCond;
    case kRel5:
      return relative(2, -16, 15);
    case kRel8:
      return relative(2, -128, 127);
    case kRel8Long:
      return relative(3, -128, 127);
    case kReg:
      return op.kind == kPReg;
    case kPair:
      if (op.kind != kPPair) return false;
      return (mnemonic_ == kPUSH || mnemonic_ == kPOP) ? op.code <= 3 : true;
    case kDirect:
    case kDirectBit:
      if (kind == kDirect ? op.kind != kPMem : (op.kind != kPMemBit || op.bitA)) return false;
      return op.form == kFormDirect8 && op.value < 0x100 && !force16 && op.width != kWidth16;
    case kImm8:
      return op.kind == kPValue && (op.value <= 0xFF || (sv < 0 && sv >= -128));
    case kImm16:
      return op.kind == kPValue && (op.value <= 0xFFFF || (sv < 0 && sv >= -32768));
    case kAddress:
      return op.kind == kPValue && op.value <= 0x1FFFF;
    case kVector:
      return op.kind == kPValue && op.value <= 15;
    case kBank:
      return op.kind == kPValue && op.value <= 1;
    case kSPPlus:
      return op.kind == kPSPValue && !op.minus;
    case kSPMinus:
      return op.kind == kPSPValue && op.minus;
    default:
      if (kind >= kRegA && kind <= kRegH) return op.kind == kPReg && op.code == kind - kRegA;
      return false;
  }
}

bool Assembler::Encode(int variant, Parsed* ops, bool force16) {
  int mn = mnemonic_;
  int var = variant;
  const Variant* v = &Row(mn).variants[var];
  Parsed local[2] = {ops[0], ops[1]};
  // LD CF with a bit operand is the TEST instruction.
  if (mn == kLD && var >= 15 && var <= 17) {
    mn = kTEST;
    var -= 15;
    local[0] = ops[1];
    local[1] = Parsed{};
    v = &Row(mn).variants[var];
  }
  int count = 0;
  const kavelc1::Special* specials = Specials(&count);
  for (int i = 0; i < count; ++i)
    if (specials[i].mnemonic == mn && specials[i].variant == var)
      return Put(specials[i].first, 1) && Put(specials[i].second, 1);

  const int kinds[2] = {v->kind1, v->kind2};
  const std::uint32_t masks[2] = {v->mask1, v->mask2};
  const int slot = IsPrefixKind(kinds[0]) ? 0 : IsPrefixKind(kinds[1]) ? 1 : -1;
  const std::uint16_t want = std::uint16_t(mn | (var << 8));
  std::uint8_t opcode = 0;
  bool found = false;
  std::uint8_t regCode = 0;  // the register, pair or condition of the operation byte

  if (slot < 0) {
    for (int b = 0; b < 256 && !found; ++b)
      if (FirstByteEntry(std::uint8_t(b)) == want) {
        opcode = std::uint8_t(b);
        found = true;
      }
    if (!found || !Put(opcode, 1)) return false;
  } else {
    const Parsed& p = local[slot];
    const int kind = kinds[slot];
    bool registerForm = false;
    if (kind == kExtCond || kind == kPSW) {
      registerForm = true;
      if (!Put(0xE8, 1)) return false;
      if (kind == kExtCond) regCode = p.code;
    } else {
      const int form = FormOf(p, masks[slot], force16);
      const bool dest = kind == kDst;
      switch (form) {
        case kFormReg:
        case kFormPair:
        case kFormPair2:
          registerForm = true;
          if (!Put(0xE8u + p.code, 1)) return false;
          break;
        case kFormDirect8:
          if (!Put(dest ? 0xF0 : 0xE0, 1) || !Put(p.value, 1)) return false;
          break;
        case kFormDirect16:
          if (!Put(dest ? 0xF1 : 0xE1, 1) || !Put(p.value, 2)) return false;
          break;
        case kFormDE:
          if (!Put(dest ? 0xF2 : 0xE2, 1)) return false;
          break;
        case kFormHL:
          if (!Put(dest ? 0xF3 : 0xE3, 1)) return false;
          break;
        case kFormIXIY:
          if (!Put((dest ? 0xF4u : 0xE4u) + p.prefixReg, 1)) return false;
          break;
        case kFormDisp:
          if (!Put((dest ? 0x54u : 0xD4u) + p.prefixReg, 1) || !Put(std::uint32_t(p.disp), 1)) return false;
          break;
        case kFormHLC:
          if (!Put(dest ? 0xF7 : 0xE7, 1)) return false;
          break;
        case kFormPCA:
          if (dest || !Put(0x4F, 1)) return false;
          break;
        case kFormPreSP:
          if (dest || !Put(0xE6, 1)) return false;
          break;
        case kFormSPPost:
          if (!dest || !Put(0xF6, 1)) return false;
          break;
        case kFormSPDisp:
          if (!Put(dest ? 0x56 : 0xD6, 1) || !Put(std::uint32_t(p.disp), 1)) return false;
          break;
        default:
          return false;
      }
    }
    for (int b = 0; b < 256 && !found; ++b)
      if ((registerForm ? RegisterEntry(std::uint8_t(b)) : MemoryEntry(std::uint8_t(b))) == want) {
        opcode = std::uint8_t(b);
        found = true;
      }
    if (!found || !Put(opcode, 1)) return false;
    if (kind == kMemBit) work_.code[work_.length - 1] |= p.bit;
    if (kind == kExtCond) work_.code[work_.length - 1] |= regCode;
  }
  std::uint8_t& op = work_.code[work_.length - 1];

  // Fields of the opcode, then the immediates in variant order.
  for (int i = 0; i < 2; ++i) {
    if (i == slot) continue;
    const Parsed& p = local[i];
    switch (kinds[i]) {
      case kReg:
      case kPair:
        if (mn != kMUL) op |= std::uint8_t(IsAlu(mn) ? p.code << 3 : p.code);
        break;
      case kCond:
        op |= p.code;
        break;
      case kDirectBit:
        op |= p.bit;
        break;
      case kRel5:
        op |= std::uint8_t((p.value - (work_.address + 2)) & 0x1F);
        break;
      case kVector:
        op |= std::uint8_t(p.value & 0x0F);
        break;
    }
  }
  for (int i = 0; i < 2; ++i) {
    if (i == slot) continue;
    const Parsed& p = local[i];
    bool ok = true;
    switch (kinds[i]) {
      case kDirect:
      case kDirectBit:
      case kImm8:
        ok = Put(p.value, 1);
        break;
      case kImm16:
      case kAddress:
        ok = Put(p.value, 2);
        break;
      case kBank:
        ok = Put(p.value * 2, 1);
        break;
      case kRel8:
        ok = Put(p.value - (work_.address + 2), 1);
        break;
      case kRel8Long:
        ok = Put(p.value - (work_.address + 3), 1);
        break;
      case kSPPlus:
        ok = Put(std::uint32_t(p.disp), 1);
        break;
      case kSPMinus:
        ok = Put(std::uint32_t(-p.disp), 1);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

int Assembler::Run(const char* line, bool force16) {
  work_.length = 0;
  const char* p = line;
  while (*p == ' ' || *p == '\t') ++p;
  if (!*p || *p == '\r' || *p == '\n') return 0;
  char mn[8] = {};
  int mlen = 0;
  while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
    if (mlen >= 5) return kFailure;
    mn[mlen++] = *p++;
  }
  mnemonic_ = -1;
  for (int i = 0; i < kMnemonicCount && mnemonic_ < 0; ++i)
    if (zw::EqualNoCase(mn, Row(i).name)) mnemonic_ = i;
  if (mnemonic_ < 0) return kFailure;

  // Operand text: at most kMaxText characters are read.
  while (*p == ' ' || *p == '\t') ++p;
  char text[kMaxText + 1];
  std::size_t tlen = 0;
  while (p[tlen] && tlen < std::size_t(kMaxText)) ++tlen;
  std::memcpy(text, p, tlen);
  text[tlen] = 0;
  while (tlen && (text[tlen - 1] == ' ' || text[tlen - 1] == '\t' || text[tlen - 1] == '\r' || text[tlen - 1] == '\n'))
    text[--tlen] = 0;

  char* parts[kMaxOperands];
  int count = 0;
  if (tlen) {
    char* start = text;
    char quote = 0;
    for (char* q = text;; ++q) {
      if (quote) {
        if (!*q) break;
        if (*q == quote) quote = 0;
        continue;
      }
      if (*q == '\'') {
        quote = *q;
        continue;
      }
      if (*q == ',' || !*q) {
        const bool end = !*q;
        *q = 0;
        if (count < kMaxOperands) parts[count++] = start;
        start = q + 1;
        if (end || count == kMaxOperands) break;
      }
    }
  }
  if (count > 2) return kFailure;
  Parsed ops[2];
  for (int i = 0; i < count; ++i)
    if (!Parse(parts[i], ops[i])) return kFailure;

  const MnemonicRow& row = Row(mnemonic_);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const bool force = force16 && attempt == 0;
    for (int v = 0; v < row.count; ++v) {
      const Variant& var = row.variants[v];
      if (!Accept(var.kind1, var.mask1, ops[0], force) || !Accept(var.kind2, var.mask2, ops[1], force)) continue;
      work_.length = 0;
      if (!Encode(v, ops, force)) {
        work_.length = 0;
        return kFailure;
      }
      work_.address += std::uint32_t(work_.length);
      return 0;
    }
    if (!force16) break;
  }
  return kFailure;
}

}  // namespace

int AssembleLine(const char* line, SymbolResolver resolve, bool force16, AssemblyWork& work) {
  if (!line) {
    work.length = 0;
    return kFailure;
  }
  Assembler a(resolve, work);
  const int r = a.Run(line, force16);
  if (r != 0) work.length = 0;
  return r;
}

}  // namespace kavelc1
