// The Vorn line assembler: parsing, matching against the mnemonic rows,
// and laying out the bytes through the decode records.
#include "vorncode/assemble.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

#include "mnemotext/text.h"
#include "win/text.h"

namespace vorn {
namespace {

using mnemo::kMaxTokens;
using mnemo::Token;

constexpr int kMaxOperands = 16;
constexpr int kMaxDigits = 128;

// Operand kinds of the parser (form codes where a form of that number exists).
enum Kind : std::uint8_t {
  kNone = 0,
  kControl = 1,
  kFlagF = 4,
  kFlagF2 = 5,
  kSR = 6,
  kNumber = 8,
  kOffset = 16,
  kInd = 18,
  kIndDisp8 = 19,
  kAbs8 = 20,
  kAbs16 = 21,
  kAbs24 = 22,
  kExtInd = 23,
  kExtDisp16 = 24,
  kExtIdx8 = 25,
  kExtIdx16 = 26,
  kPreDec = 27,
  kPostInc = 28,
  kBareFirst = 29,
  kBareLast = 34,
  kBlockInc = 43,
  kBlockDec = 44,
  kString = 49,
  kReg = 51,
  kCond = 54,
  kExtReg = 58,
};

struct Opnd {
  std::uint8_t kind = kNone;
  std::uint8_t reg = 0;  // register code (3-bit, or full when ext)
  std::uint8_t regSize = 0;
  bool ext = false;         // reg is a full code
  bool converted = false;   // ext converted from a 3-bit name
  bool widthGiven = false;  // absolute address written I(n), M(n), L(n)
  std::uint32_t value = 0;  // number, offset, address, condition, control code
  std::uint8_t base = 0;    // memory base (3-bit long code, or full code when baseExt)
  bool baseExt = false;
  std::uint8_t index = 0;  // full code of the index register
  std::int32_t disp = 0;
  int step = -1;               // step code 0-3, -1: follow the operand size
  const char* name = nullptr;  // the operand's text
  const char* str = nullptr;   // string of kind 49, with "" for one quote
  int strLen = 0;
  int strBytes = 0;  // bytes it produces (characters + zero)
};

int SizeStep(int size) { return size == kSizeWord ? 1 : size == kSizeLong ? 2 : 0; }

// Full register code of a 3-bit name.
std::uint8_t ShortToExt(int size, int code) {
  static const std::uint8_t kByte[8] = {0xE1, 0xE0, 0xE5, 0xE4, 0xE9, 0xE8, 0xED, 0xEC};
  if (size == kSizeByte) return kByte[code & 7];
  return std::uint8_t(code < 4 ? 0xE0 + 4 * code : 0xF0 + 4 * (code - 4));
}

bool ShortRegister(int mode, const char* t, int* size, int* code) {
  for (int s : {kSizeByte, kSizeWord, kSizeLong})
    for (int c = 0; c < 8; ++c)
      if (zw::EqualNoCase(t, ShortRegisterName(mode, s, c))) {
        *size = s;
        *code = c;
        return true;
      }
  return false;
}

bool ShortLongRegister(int mode, const char* t, int* code) {
  for (int c = 0; c < 8; ++c)
    if (zw::EqualNoCase(t, ShortRegisterName(mode, kSizeLong, c))) {
      *code = c;
      return true;
    }
  return false;
}

// An extended register by name; with wantSize, only a name of that size.
bool ParseExtRegister(int mode, const char* t, int* size, int* code, int wantSize = 0) {
  int n = 0;
  const vorn::ExtRegister* regs = ExtRegisters(mode, &n);
  for (int i = 0; i < n; ++i)
    if ((!wantSize || regs[i].size == wantSize) && zw::EqualNoCase(t, regs[i].name)) {
      *size = regs[i].size;
      *code = regs[i].code;
      return true;
    }
  return false;
}

// Any register by name: 3-bit first (converted to a full code when asked), then extended.
bool AnyRegister(int mode, const char* t, int* size, int* fullCode) {
  int s = 0, c = 0;
  if (ShortRegister(mode, t, &s, &c)) {
    *size = s;
    *fullCode = ShortToExt(s, c);
    return true;
  }
  return ParseExtRegister(mode, t, size, fullCode);
}

class Assembler {
 public:
  Assembler(const TableSet& set, const AssemblyOptions& o, AssemblyWork& w)
      : set_(set), mode_(o.mode ? 1 : 0), resolve_(o.resolve), override_(o.widthOverride), work_(w) {}

  int Run(const char* line, bool* forced);

 private:
  bool Number(const char* text, std::uint32_t* v) const;
  bool CharConstant(const char* text, std::uint32_t* v) const;
  bool Parse(char* text, Opnd& op);
  bool ParseParen(Token* toks, int n, Opnd& op);
  bool ParseAddressing(Token* toks, int first, int n, Opnd& op);
  bool MatchRow(int row, int size);
  bool MatchOperand(Opnd& op, std::uint8_t form, int& size);
  bool Emit(std::uint8_t cls, const Entry& e, const Opnd* ops, const std::uint8_t* forms, int size);
  bool EmitData(const Entry& e);
  bool Put(std::uint32_t v, int bytes) {
    if (work_.length + bytes > kWorkCodeSize) return false;
    for (int i = 0; i < bytes; ++i) work_.code[work_.length++] = std::uint8_t(v >> (8 * i));
    return true;
  }
  bool MemoryPrefix(const Opnd& m, std::uint8_t base, int size);
  // The kind of an absolute address: by its value, or the override.
  std::uint8_t AbsKind(std::uint32_t v) const {
    if (override_) return std::uint8_t(override_);
    return std::uint8_t(v < 0x100 ? kAbs8 : v < 0x10000 ? kAbs16 : kAbs24);
  }

  const TableSet& set_;
  const int mode_;
  const SymbolResolver resolve_;
  const int override_;
  AssemblyWork& work_;
  int mnemonic_ = 0;
  bool forced_ = false;
  int count_ = 0;
  Opnd ops_[kMaxOperands];
};

bool Assembler::CharConstant(const char* t, std::uint32_t* v) const {
  bool neg = false;
  if (*t == '+' || *t == '-') neg = *t++ == '-';
  if (*t != '\'') return false;
  std::uint32_t r = 0;
  if (!mnemo::ParseCharConstant(t + 1, 2, &r)) return false;
  *v = neg ? 0u - r : r;
  return true;
}

bool Assembler::Number(const char* t, std::uint32_t* v) const {
  bool neg = false;
  if (*t == '+' || *t == '-') neg = *t++ == '-';
  while (*t == ' ' || *t == '\t') ++t;
  std::uint32_t r = 0;
  if (!*t) return false;
  if (resolve_) {
    const int s = resolve_(t);
    if (s != -1) {
      *v = neg ? 0u - std::uint32_t(s) : std::uint32_t(s);
      return true;
    }
  }
  bool ok;
  if (t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
    ok = mnemo::ParseDigits(t + 2, 16, kMaxDigits, &r);
  else if (t[0] == '0' && (t[1] == 'y' || t[1] == 'Y'))
    ok = mnemo::ParseDigits(t + 2, 2, kMaxDigits, &r);
  else if (t[0] == '0' && t[1])
    ok = mnemo::ParseDigits(t + 1, 8, kMaxDigits, &r);
  else
    ok = mnemo::ParseDigits(t, 10, kMaxDigits, &r);
  if (!ok) return false;
  *v = neg ? 0u - r : r;
  return true;
}

bool IsSign(const char* t) { return (t[0] == '+' || t[0] == '-') && !t[1]; }

// The addressing forms inside or without parentheses: toks[first..first+n).
bool Assembler::ParseAddressing(Token* toks, int f, int n, Opnd& op) {
  int size = 0, code = 0;
  // -r, -r:k
  if (n >= 2 && !std::strcmp(toks[f], "-")) {
    if (ShortLongRegister(mode_, toks[f + 1], &code))
      code = ShortToExt(kSizeLong, code);
    else if (!ParseExtRegister(mode_, toks[f + 1], &size, &code, kSizeLong))
      return false;
    op.kind = kPreDec;
    op.base = std::uint8_t(code);
    op.baseExt = true;
    if (n == 2) return true;
    if (n != 4 || std::strcmp(toks[f + 2], ":")) return false;
    std::uint32_t k = 0;
    if (!Number(toks[f + 3], &k)) return false;
    op.step = k == 1 ? 0 : k == 2 ? 1 : k == 4 ? 2 : k == 8 ? 3 : -2;
    return op.step >= 0;
  }
  int shortCode = -1;
  const bool isShort = ShortLongRegister(mode_, toks[f], &shortCode);
  int fullCode = 0;
  if (isShort) {
    fullCode = ShortToExt(kSizeLong, shortCode);
  } else if (!ParseExtRegister(mode_, toks[f], &size, &fullCode, kSizeLong)) {
    return false;
  }
  op.base = std::uint8_t(isShort ? shortCode : fullCode);
  op.baseExt = !isShort;
  if (n == 1) {
    op.kind = isShort ? kInd : kExtInd;
    return true;
  }
  const bool plus = !std::strcmp(toks[f + 1], "+");
  if (!IsSign(toks[f + 1])) return false;
  if (n == 2) {  // (r+), (R+), (R-)
    op.kind = isShort ? (plus ? kBlockInc : kBlockDec) : (plus ? kPostInc : kNone);
    return op.kind != kNone;
  }
  if (n == 4 && plus && !std::strcmp(toks[f + 2], ":")) {  // r+:k
    std::uint32_t k = 0;
    if (!Number(toks[f + 3], &k)) return false;
    op.step = k == 1 ? 0 : k == 2 ? 1 : k == 4 ? 2 : k == 8 ? 3 : -2;
    if (op.step < 0) return false;
    op.kind = kPostInc;
    op.base = std::uint8_t(fullCode);
    op.baseExt = true;
    return true;
  }
  if (n != 3) return false;
  int isize = 0, icode = 0;
  if (plus && AnyRegister(mode_, toks[f + 2], &isize, &icode)) {
    if (isize != kSizeByte && isize != kSizeWord) return false;
    op.kind = isize == kSizeByte ? kExtIdx8 : kExtIdx16;
    op.base = std::uint8_t(fullCode);
    op.baseExt = true;
    op.index = std::uint8_t(icode);
    return true;
  }
  std::uint32_t d = 0;
  if (!Number(toks[f + 2], &d)) return false;
  const std::int64_t disp = plus ? std::int64_t(std::int32_t(d)) : -std::int64_t(std::int32_t(d));
  if (isShort && disp >= -128 && disp <= 127) {
    op.kind = kIndDisp8;
  } else if (disp >= -32768 && disp <= 32767) {
    op.kind = kExtDisp16;
    op.base = std::uint8_t(fullCode);
    op.baseExt = true;
  } else {
    return false;
  }
  op.disp = std::int32_t(disp);
  return true;
}

bool Assembler::ParseParen(Token* toks, int n, Opnd& op) {
  if (n < 3 || std::strcmp(toks[n - 1], ")")) return false;
  std::uint32_t v = 0;
  int rs = 0, rc = 0;
  if (n == 3 && !ShortLongRegister(mode_, toks[1], &rc) && !ParseExtRegister(mode_, toks[1], &rs, &rc) &&
      Number(toks[1], &v)) {
    op.value = v;
    op.kind = AbsKind(v);
    if (v > 0xFFFFFF) return false;
    return true;
  }
  return ParseAddressing(toks, 1, n - 2, op);
}

bool Assembler::Parse(char* text, Opnd& op) {
  // Trim.
  while (*text == ' ' || *text == '\t') ++text;
  std::size_t len = std::strlen(text);
  while (len && (text[len - 1] == ' ' || text[len - 1] == '\t')) text[--len] = 0;
  if (!len) return false;
  op.name = text;
  int size = 0, code = 0;

  // One-token forms.
  if (!std::strcmp(text, "$")) {
    op.kind = kOffset;
    return true;
  }
  if (ShortRegister(mode_, text, &size, &code)) {
    op.kind = kReg;
    op.reg = std::uint8_t(code);
    op.regSize = std::uint8_t(size);
    return true;
  }
  if (ParseExtRegister(mode_, text, &size, &code)) {
    op.kind = kExtReg;
    op.reg = std::uint8_t(code);
    op.regSize = std::uint8_t(size);
    op.ext = true;
    return true;
  }
  if (zw::EqualNoCase(text, "F") || zw::EqualNoCase(text, "F'") || zw::EqualNoCase(text, "SR")) {
    op.kind = zw::EqualNoCase(text, "F") ? kFlagF : zw::EqualNoCase(text, "SR") ? kSR : kFlagF2;
    return true;
  }
  for (int i = 0; i < set_.controlCount; ++i)
    if (zw::EqualNoCase(text, set_.control[i].name)) {
      op.kind = kControl;
      op.reg = set_.control[i].code;
      op.regSize = set_.control[i].size;
      return true;
    }
  int nc = 0;
  const NamedCode* conds = ConditionNames(&nc);
  for (int i = 0; i < nc; ++i)
    if (zw::EqualNoCase(text, conds[i].name)) {
      op.kind = kCond;
      op.value = conds[i].code;
      return true;
    }
  if (text[0] == '"') {
    if (len < 2 || text[len - 1] != '"') return false;
    int chars = 0;
    for (std::size_t i = 1; i + 1 < len; ++i) {
      if (text[i] == '"') {
        if (text[i + 1] != '"' || i + 2 >= len) return false;
        ++i;
      }
      ++chars;
    }
    const int items = chars / 4 + 1;
    if (items > 16) return false;
    op.kind = kString;
    op.str = text + 1;
    op.strLen = int(len - 2);
    op.strBytes = chars + 1;
    return true;
  }

  Token toks[kMaxTokens];
  const int n = mnemo::Tokenize(text, "()+-:", 0, toks);
  if (n > 1) {
    if (!std::strcmp(toks[0], "(")) {
      if (ParseParen(toks, n, op)) return true;
      op = Opnd{};
    } else if (!std::strcmp(toks[0], "$")) {
      std::uint32_t a = 0, b = 0;
      if ((n == 3 || n == 5) && IsSign(toks[1]) && Number(toks[2], &a)) {
        std::uint32_t off = toks[1][0] == '-' ? 0u - a : a;
        if (n == 5) {
          if (!IsSign(toks[3]) || !Number(toks[4], &b)) return false;
          off += toks[3][0] == '-' ? 0u - b : b;
        }
        op.kind = kOffset;
        op.value = off;
        return true;
      }
    } else if (n == 4 && !std::strcmp(toks[1], "(") && !std::strcmp(toks[3], ")") &&
               (zw::EqualNoCase(toks[0], "I") || zw::EqualNoCase(toks[0], "M") || zw::EqualNoCase(toks[0], "L"))) {
      std::uint32_t v = 0;
      if (!Number(toks[2], &v)) return false;
      const char w = char(std::toupper(std::uint8_t(toks[0][0])));
      const std::uint32_t limit = w == 'I' ? 0xFF : w == 'M' ? 0xFFFF : 0xFFFFFF;
      if (v > limit) return false;
      op.kind = w == 'I' ? kAbs8 : w == 'M' ? kAbs16 : kAbs24;
      op.value = v;
      op.widthGiven = true;
      forced_ = true;
      return true;
    } else if (ParseAddressing(toks, 0, n, op) && op.kind != kInd && op.kind != kExtInd) {
      static const std::uint8_t kBare[] = {kIndDisp8, kExtDisp16, kExtIdx8, kExtIdx16, kPreDec, kPostInc};
      for (int i = 0; i < 6; ++i)
        if (op.kind == kBare[i]) {
          op.kind = std::uint8_t(kBareFirst + i);
          return true;
        }
      if (op.kind == kBlockInc) {  // R+ without parentheses
        op.kind = kBareLast;
        op.base = ShortToExt(kSizeLong, op.base);
        op.baseExt = true;
        return true;
      }
      op = Opnd{};
    } else {
      op = Opnd{};
    }
  }
  std::uint32_t v = 0;
  if (CharConstant(text, &v) || Number(text, &v)) {
    op.kind = kNumber;
    op.value = v;
    return true;
  }
  return false;
}

bool RegisterSize(int& size, int regSize) {
  if (size && size != regSize) return false;
  size = regSize;
  return true;
}

// A long register for an indirect jump; in the minimum mode the word names
// WA, BC, DE, HL stand for the long registers 0-3 inside memory operands.
bool IsLongRegister(int mode, const Opnd& op) {
  if (op.kind == kReg && !mode && op.regSize == kSizeWord && op.reg < 4) return true;
  return (op.kind == kReg || op.kind == kExtReg) && op.regSize == kSizeLong;
}

bool Assembler::MatchOperand(Opnd& op, std::uint8_t form, int& size) {
  const int k = op.kind;
  switch (form) {
    case 0:
      return k == kNone;
    case 1:
      return k == kControl && RegisterSize(size, op.regSize);
    case 2:
      if ((k != kReg && k != kExtReg) || op.regSize < kSizeWord) return false;
      return RegisterSize(size, op.regSize / 2);
    case 3:
      return k == kReg && op.regSize == kSizeByte && op.reg == 1;
    case 4:
    case 5:
    case 6:
      return k == form;
    case 7:
      if (k != kReg || op.reg != (op.regSize == kSizeByte ? 1 : 0)) return false;
      if (op.regSize != kSizeByte && op.regSize != kSizeWord) return false;
      return RegisterSize(size, op.regSize);
    case 8:
    case 13:
    case 14:
      return k == kNumber;
    case 141:
    case 142:
      return k == kNumber || k == kNone;
    case 49:
      return k == kNumber || k == kString;
    case 177:
      return k == kNumber || k == kString || k == kNone;
    case 9:
    case 53:
      if (k != kNumber) return false;
      if (form == 53 && (mnemonic_ == kINC || mnemonic_ == kDEC)) {
        if (op.value < 1 || op.value > 8) return false;
        op.value &= 7;
        return true;
      }
      return op.value <= 7;
    case 10:
      return k == kNumber && op.value <= 15;
    case 136:
      return k == kNumber && op.value > 7;
    case 11:
      return k == kNumber && op.value <= 0xFFFF && !override_;
    case 12:
      if (k == kAbs24 && op.widthGiven && mode_) {  // JP L(n), CALL L(n): the 24-bit form
        op.kind = kNumber;
        return true;
      }
      return k == kNumber && (mode_ || mnemonic_ >= 80);
    case 15:
    case 16: {
      if (k != kNumber && k != kOffset) return false;
      int len = form == 15 ? 2 : 3;
      if (mnemonic_ == kDJNZ) len = (count_ == 2 && ops_[0].kind == kExtReg) ? 4 : 3;
      if (mnemonic_ == kLDAR) len = 4;
      const std::int64_t d = k == kNumber ? std::int64_t(std::int32_t(op.value - (work_.address + std::uint32_t(len))))
                                          : std::int64_t(std::int32_t(op.value)) - len;
      if (form == 15 ? (d < -128 || d > 127) : (d < -32768 || d > 32767)) return false;
      op.disp = std::int32_t(d);
      if (mnemonic_ == kDJNZ && count_ == 1) return RegisterSize(size, kSizeByte);
      return true;
    }
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41:
    case 42: {
      const bool inc = form <= 38;
      if (k != (inc ? kBlockInc : kBlockDec)) return false;
      return op.base == 2 + (form - (inc ? 35 : 39));
    }
    case 43:
    case 44:
      return k == form;
    case 45:
    case 46:
    case 47: {
      if (k != kNumber) return false;
      const int k0 = form - 44;
      for (int e = k0; e <= 15; ++e)
        if (op.value == (1u << e)) {
          op.value -= 1u << (k0 - 1);
          return true;
        }
      return false;
    }
    case 48:
      if (k == kOffset) {
        op.value += work_.address;
        op.kind = kNumber;
      }
      return op.kind == kNumber;
    case 51:
    case 55:
      if (k != kReg && !(k == kExtReg && op.converted)) return false;
      return RegisterSize(size, op.regSize);
    case 52:
      if (k != kReg || (op.regSize != kSizeWord && op.regSize != kSizeLong)) return false;
      if (op.regSize == kSizeWord && op.reg > 3) return false;
      return RegisterSize(size, op.regSize / 2);
    case 58: {
      if (k != kReg && k != kExtReg) return false;
      int rs = 0, rc = 0;
      // A name of several sizes (RWA0, WA in the minimum mode) takes the size asked for.
      if (size && op.regSize != size && op.name && ParseExtRegister(mode_, op.name, &rs, &rc, size)) {
        op.kind = kExtReg;
        op.ext = true;
        op.reg = std::uint8_t(rc);
        op.regSize = std::uint8_t(rs);
      }
      return RegisterSize(size, op.regSize);
    }
    case 54:
      if (k == kCond) return true;
      if (k == kFlagF) {
        op.kind = kCond;
        op.value = 0;
        return true;
      }
      if (k == kReg && op.regSize == kSizeByte && op.reg == 3) {
        op.kind = kCond;
        op.value = 7;
        return true;
      }
      return false;
    case 59:
    case 60: {
      const bool bare = mnemonic_ == kLDA || mnemonic_ == kJP || mnemonic_ == kCALL;
      if (!bare || form == 59) return (k >= kInd && k <= kPostInc) || k == kBlockInc;
      if (k >= kAbs8 && k <= kAbs24 && op.widthGiven) return true;
      if (k >= kBareFirst && k <= kBareLast) {
        if (mnemonic_ != kLDA && k >= 33) return false;
        static const std::uint8_t kMemory[] = {kIndDisp8, kExtDisp16, kExtIdx8, kExtIdx16, kPreDec, kPostInc};
        op.kind = kMemory[k - kBareFirst];
        return true;
      }
      int rs = 0, rc = 0;
      if (k == kExtReg && op.regSize != kSizeLong && ParseExtRegister(mode_, op.name, &rs, &rc, kSizeLong)) {
        op.reg = std::uint8_t(rc);
        op.regSize = kSizeLong;
      }
      if (IsLongRegister(mode_, op)) {
        if (op.kind == kReg) {
          op.kind = kInd;
          op.base = op.reg;
        } else {
          op.kind = kExtInd;
          op.base = op.reg;
          op.baseExt = true;
        }
        return true;
      }
      if (k == kNumber) {
        if (!mode_ && mnemonic_ != kLDA && op.value > 0xFFFF) return false;
        if (op.value > 0xFFFFFF) return false;
        op.kind = AbsKind(op.value);
        return true;
      }
      return false;
    }
    case 20:
    case 21:
      return k == form;
  }
  return false;
}

// A memory prefix: base is 0x80 (source, with size) or 0xB0 (destination).
bool Assembler::MemoryPrefix(const Opnd& m, std::uint8_t base, int size) {
  const std::uint8_t p = std::uint8_t(base + (base == 0x80 ? 0x10 * SizeStep(size) : 0));
  const int step = m.step >= 0 ? m.step : SizeStep(size);
  switch (m.kind) {
    case kInd:
      return Put(p + m.base, 1);
    case kIndDisp8:
      return Put(p + 8 + m.base, 1) && Put(std::uint32_t(m.disp), 1);
    case kAbs8:
      if (m.value > 0xFF) return false;
      return Put(p + 0x40, 1) && Put(m.value, 1);
    case kAbs16:
      if (m.value > 0xFFFF) return false;
      return Put(p + 0x41, 1) && Put(m.value, 2);
    case kAbs24:
      if (!mode_) return false;
      return Put(p + 0x42, 1) && Put(m.value, 3);
    case kExtInd:
      return Put(p + 0x43, 1) && Put(m.base, 1);
    case kExtDisp16:
      return Put(p + 0x43, 1) && Put(m.base + 1u, 1) && Put(std::uint32_t(m.disp), 2);
    case kExtIdx8:
    case kExtIdx16:
      return Put(p + 0x43, 1) && Put(m.kind == kExtIdx8 ? 3 : 7, 1) && Put(m.base, 1) && Put(m.index, 1);
    case kPreDec:
    case kPostInc:
      return Put(p + (m.kind == kPreDec ? 0x44 : 0x45), 1) && Put(m.base + std::uint32_t(step), 1);
    case kBlockInc:
      return Put(p + 0x45, 1) && Put(ShortToExt(kSizeLong, m.base) + std::uint32_t(step), 1);
  }
  return false;
}

bool Assembler::EmitData(const Entry& e) {
  if (mnemonic_ == kORG) {
    work_.address = ops_[0].value;
    return true;
  }
  if (mnemonic_ >= kDSB) {
    const std::uint32_t unit = mnemonic_ == kDSB ? 1 : mnemonic_ == kDSW ? 2 : 4;
    work_.address += unit * ops_[0].value;
    return true;
  }
  const int bytes = e.mask == 1 ? 1 : e.mask == 2 ? 2 : 4;
  for (int i = 0; i < count_; ++i) {
    const Opnd& op = ops_[i];
    if (op.kind == kString) {
      for (int j = 0; j < op.strLen; ++j) {
        if (op.str[j] == '"') ++j;
        if (!Put(std::uint8_t(op.str[j]), 1)) return false;
      }
      if (!Put(0, 1)) return false;
    } else if (op.kind == kNumber) {
      if (!Put(op.value, bytes)) return false;
    }
  }
  return true;
}

// Finds the decode record of the match and writes the instruction.
bool Assembler::Emit(std::uint8_t cls, const Entry& e, const Opnd* ops, const std::uint8_t* forms, int size) {
  if (mnemonic_ >= kORG) return EmitData(e);
  DecodeRecord rec{};
  bool found = false;
  const int recMnemonic = mnemonic_ == kDI ? kEI : mnemonic_;
  if (cls >= 50 && cls <= 57) {
    for (int b = 0; b < 256 && !found; ++b) {
      const DecodeRecord r = FirstByteRecord(set_, std::uint8_t(b));
      if (r.forms[0] == 0 || r.mnemonic != recMnemonic || r.opcode != e.opcode) continue;
      if (e.opcode == 0x18 && r.forms[0] != cls) continue;
      rec = r;
      found = true;
    }
  } else {
    for (int b = 0; b < 256 && !found; ++b) {
      const DecodeRecord& r = cls == kClassRegPrefix   ? RegisterRecord(std::uint8_t(b))
                              : cls == kClassSrcPrefix ? SourceRecord(std::uint8_t(b))
                                                       : DestRecord(std::uint8_t(b));
      if (r.forms[0] == 0 || r.mnemonic != recMnemonic || r.opcode != e.opcode) continue;
      rec = r;
      found = true;
    }
  }
  if (!found) return false;

  auto operandFor = [&](std::uint8_t f) -> const Opnd* {
    for (int i = 0; i < 2; ++i)
      if (forms[i] && (forms[i] == f || (forms[i] & 0x7F) == f)) return &ops[i];
    return nullptr;
  };

  // The prefix.
  if (cls == kClassRegPrefix) {
    const Opnd* r = operandFor(58);
    if (!r) r = operandFor(2);
    const int sizeAdd = 0x10 * SizeStep(size);
    if (!r) {  // DJNZ without a register: B
      if (!Put(0xC8 + 2 + std::uint32_t(sizeAdd), 1)) return false;
    } else if (forms[0] == 2 || (forms[1] == 2 && r == &ops[1])) {
      // The double-size register named by its lower half.
      if (r->kind == kExtReg) {
        if (!Put(0xC7 + std::uint32_t(sizeAdd), 1) || !Put(r->reg, 1)) return false;
      } else if (size == kSizeByte) {
        if (!Put(0xC8 + 2u * r->reg + 1u, 1)) return false;
      } else {
        if (!Put(0xC8 + std::uint32_t(sizeAdd) + r->reg, 1)) return false;
      }
    } else if (r->kind == kExtReg) {
      if (!Put(0xC7 + std::uint32_t(sizeAdd), 1) || !Put(r->reg, 1)) return false;
    } else {
      if (!Put(0xC8 + std::uint32_t(sizeAdd) + r->reg, 1)) return false;
    }
  } else if (cls == kClassSrcPrefix) {
    const Opnd* m = operandFor(59);
    if (mnemonic_ >= kLDI && mnemonic_ <= kLDDR) {
      const bool xix = ops[0].kind == kBlockInc || ops[0].kind == kBlockDec ? ops[0].base == 4 : false;
      if (!Put(0x80 + 0x10u * std::uint32_t(SizeStep(size)) + (xix ? 5u : 3u), 1)) return false;
    } else if (mnemonic_ >= kCPI && mnemonic_ <= kCPDR) {
      const Opnd* r = operandFor(43);
      if (!r) r = operandFor(44);
      if (!Put(0x80 + 0x10u * std::uint32_t(SizeStep(size)) + (r ? r->base : 3u), 1)) return false;
    } else if (!m || !MemoryPrefix(*m, 0x80, size)) {
      return false;
    }
  } else if (cls == kClassDstPrefix) {
    if (mnemonic_ == kRET) {
      if (!Put(0xB0, 1)) return false;
    } else if (mnemonic_ == kLDAR) {
      if (!Put(0xF3, 1)) return false;
    } else {
      const Opnd* m = operandFor(60);
      if (!m || !MemoryPrefix(*m, 0xB0, size)) return false;
    }
  }

  // The record's forms.
  for (std::uint8_t f : rec.forms) {
    if (!f) continue;
    const Opnd* op = operandFor(f);
    std::uint32_t v = op ? op->value : 0;
    bool ok = true;
    switch (f) {
      case 50:
        ok = Put(rec.opcode, 1);
        break;
      case 51:
        ok = op && Put(rec.opcode + std::uint32_t(op->reg), 1);
        break;
      case 52:
        ok = op && Put(rec.opcode + (op->regSize == kSizeWord ? 2u * op->reg + 1u : op->reg), 1);
        break;
      case 53:
        if (mnemonic_ == kSWI && !op) v = 7;  // a bare SWI is SWI 7
        ok = Put(rec.opcode + (v & 7), 1);
        break;
      case 54:
        ok = Put(rec.opcode + (op ? v : 8u), 1);
        break;
      case 55:
        if (!op) return false;
        if (mnemonic_ == kLDAR)
          ok = Put((size == kSizeWord ? 0x20u : 0x30u) + op->reg, 1);
        else
          ok = Put(rec.opcode + op->reg + 0x10u * std::uint32_t(SizeStep(size)), 1);
        break;
      case 56:
        ok = Put(rec.opcode + (size == kSizeWord ? 2u : 0u), 1);
        break;
      case 57: {
        const Opnd* a = operandFor(20);
        const Opnd* b = operandFor(8);
        ok = a && b && Put(0xF7, 1) && Put(0, 1) && Put(a->value, 1) && Put(0, 1) && Put(b->value, 1) && Put(0, 1);
        break;
      }
      case 8:
        ok = op && Put(v, size);
        break;
      case 9:
        ok = Put(mnemonic_ == kDI ? 7u : v, 1);
        break;
      case 10:
        ok = op && Put(v, 1);
        break;
      case 11:
      case 13:
      case 21:
      case 45:
      case 46:
      case 47:
        ok = op && Put(v, 2);
        break;
      case 12:
        ok = op && Put(v, 3);
        break;
      case 20:
        ok = op && Put(v, 1);
        break;
      case 15:
        ok = op && Put(std::uint32_t(op->disp), 1);
        break;
      case 16:
        ok = op && Put(std::uint32_t(op->disp), 2);
        break;
      case 1:
        ok = op && Put(op->reg, 1);
        break;
      default:
        ok = false;
    }
    if (!ok) return false;
  }
  return true;
}

bool Assembler::MatchRow(int row, int startSize) {
  mnemonic_ = row;
  const MnemonicRow& r = Row(set_, row);
  const bool data = row == kDB || row == kDW || row == kDL;
  for (const Group& g : r.groups) {
    if (g.cls == 0) break;
    for (const Entry& e : g.entries) {
      if (e.mask == 0x80) break;
      Opnd ops[kMaxOperands];
      for (int i = 0; i < count_; ++i) ops[i] = ops_[i];
      int size = startSize;
      const std::uint8_t forms[2] = {e.form1, e.form2};
      bool ok = true;
      if (!data && count_ > 2) ok = false;
      const int n = data ? (count_ > 2 ? count_ : 2) : 2;
      for (int i = 0; i < n && ok; ++i) {
        Opnd none;
        Opnd& op = i < count_ ? ops[i] : none;
        ok = MatchOperand(op, forms[i < 2 ? i : 1], size);
      }
      if (!ok) continue;
      const int bit = SizeBit(size);
      if (size == 0 && e.mask) {
        size = (e.mask & 1) ? kSizeByte : (e.mask & 2) ? kSizeWord : kSizeLong;
      } else if (size != 0 && !(e.mask & bit)) {
        continue;
      }
      if (data) {
        for (int i = 0; i < count_; ++i) ops_[i] = ops[i];
        work_.length = 0;
        return Emit(g.cls, e, ops_, forms, size);
      }
      const int saved = work_.length;
      for (int i = 0; i < count_; ++i) ops_[i] = ops[i];
      if (Emit(g.cls, e, ops_, forms, size)) return true;
      work_.length = saved;
      return false;
    }
  }
  return false;
}

int Assembler::Run(const char* line, bool* forced) {
  work_.length = 0;
  const char* p = line;
  while (*p == ' ' || *p == '\t') ++p;
  if (!*p || *p == '\r' || *p == '\n') return 0;

  char mn[8] = {};
  int mlen = 0;
  while (*p && *p != ' ' && *p != '\t' && mlen < 6) mn[mlen++] = char(std::toupper(std::uint8_t(*p++)));
  while (*p == ' ' || *p == '\t') ++p;

  // The operand text: at most kMaxOperandText characters, split at commas
  // outside quotes.
  std::size_t tlen = std::strlen(p);
  while (tlen && (p[tlen - 1] == ' ' || p[tlen - 1] == '\t' || p[tlen - 1] == '\r' || p[tlen - 1] == '\n')) --tlen;
  if (tlen > std::size_t(kMaxOperandText)) return -1;
  char text[kMaxOperandText + 1];
  std::memcpy(text, p, tlen);
  text[tlen] = 0;
  char* parts[kMaxOperands];
  count_ = 0;
  if (tlen) {
    char* start = text;
    char quote = 0;
    for (char* q = text;; ++q) {
      if (quote) {
        if (!*q) return -1;
        if (*q == quote) quote = 0;
        continue;
      }
      // A quote after a letter or digit is a prime (A', XWA'), not a constant.
      if (*q == '"' || (*q == '\'' && (q == text || !std::isalnum(std::uint8_t(q[-1]))))) {
        quote = *q;
        continue;
      }
      if (*q == ',' || !*q) {
        if (count_ >= kMaxOperands) return -1;
        const bool end = !*q;
        *q = 0;
        parts[count_++] = start;
        start = q + 1;
        if (end) break;
      }
    }
  }

  // Mnemonic lookup: the name itself, or a row's name with a size letter.
  int row = 0, size = 0;
  for (int i = 1; i <= kMnemonicCount && !row; ++i) {
    const char* name = Row(set_, i).name;
    if (!std::strcmp(name, mn)) {
      row = i;
    } else if (i <= kORG) {
      const std::size_t nl = std::strlen(name);
      if (std::size_t(mlen) == nl + 1 && !std::strncmp(name, mn, nl)) {
        const char s = mn[nl];
        if (s == 'B' || s == 'W' || s == 'L') {
          row = i;
          size = s == 'B' ? kSizeByte : s == 'W' ? kSizeWord : kSizeLong;
        }
      }
    }
  }
  if (!row) return -1;

  bool parsed = true;
  for (int i = 0; i < count_ && parsed; ++i) {
    ops_[i] = Opnd{};
    parsed = Parse(parts[i], ops_[i]);
  }
  if (forced) *forced = forced_;
  const std::uint32_t address = work_.address;
  if (parsed && MatchRow(row, size)) return 0;
  if (parsed && row == kCP && size == kSizeLong) {
    work_.address = address;
    work_.length = 0;
    if (MatchRow(kCPL, 0)) return 0;
  }
  work_.address = address;
  work_.length = 0;
  return -1;
}

}  // namespace

int AssembleLine(const TableSet& set, const AssemblyOptions& options, const char* line, AssemblyWork& work,
                 bool* widthForced) {
  if (widthForced) *widthForced = false;
  if (!line) {
    work.length = 0;
    return -1;
  }
  Assembler a(set, options, work);
  return a.Run(line, widthForced);
}

int AddressWidthClass(std::uint8_t b) {
  if (b == 0x1A || b == 0x1C) return 0x81;
  if (b == 0x1B || b == 0x1D) return 0x82;
  if ((b >= 0xC0 && b <= 0xC2) || (b >= 0xD0 && b <= 0xD2) || (b >= 0xE0 && b <= 0xE2) || (b >= 0xF0 && b <= 0xF2))
    return b & 3;
  return -1;
}

}  // namespace vorn
