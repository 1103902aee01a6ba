/*
 * Turns the operands of one parsed statement into instruction bytes and notes which of them the
 * linker must fill in. An OperandEncoder evaluates each operand's expression once; the caller can
 * then ask its tests which form fits and have encodeOperand append the bytes to codeBytes. Range
 * checks depend on the pass: the first lets nearly everything through, the third reports, and a
 * probe records what the third would object to. Relocation flags and width gather while an operand
 * is encoded, and noteRelocationField turns them into a field and clears them, so it belongs after
 * each operand.
 */
#include "encoder.h"

#include "assembler.h"

namespace qrtrans {

namespace {

// Registers are numbered with the high byte of each pair first, while the codes count the low byte
// first, so neighbours are swapped: W is 1 and A is 0. The Q tables hold the same offsets plus 2.
constexpr int kByteOffsets[8] = {1, 0, 5, 4, 9, 8, 13, 12};     // W A B C D E H L
constexpr int kQByteOffsets[8] = {3, 2, 7, 6, 11, 10, 15, 14};  // QW QA QB QC QD QE QH QL
constexpr int kIndexBytes[8] = {0xF1, 0xF0, 0xF5, 0xF4, 0xF9, 0xF8, 0xFD, 0xFC};
constexpr int kQIndexBytes[8] = {0xF3, 0xF2, 0xF7, 0xF6, 0xFB, 0xFA, 0xFF, 0xFE};
constexpr int kQuads[4] = {0, 4, 8, 12};
constexpr int kIndexWords[4] = {0xF0, 0xF4, 0xF8, 0xFC};

// controlRegisterCode computes the index into these two tables. The last entry, 16 here and 32 in
// the other, is the one shared by registers 200, 237 and 265.
constexpr std::uint8_t kControlA[17] = {0x00, 0x04, 0x08, 0x0C, 0x10, 0x14, 0x18, 0x1C, 0x20,
                                        0x24, 0x28, 0x2C, 0x22, 0x26, 0x2A, 0x2E, 0x3C};
constexpr std::uint8_t kControlB[33] = {0x00, 0x04, 0x08, 0x0C, 0x10, 0x14, 0x18, 0x1C, 0x20, 0x24, 0x28,
                                        0x2C, 0x30, 0x34, 0x38, 0x3C, 0x40, 0x44, 0x48, 0x4C, 0x50, 0x54,
                                        0x58, 0x5C, 0x42, 0x46, 0x4A, 0x4E, 0x52, 0x56, 0x5A, 0x5E, 0x7C};

// Everything from 262 up counts as control, F (262) included. The ranges here decide what
// isGeneralRegister and the memory forms refuse, so a new register number must be placed with them
// in mind.
bool isControl(int r) { return (r >= 96 && r <= 99) || (r >= 196 && r <= 200) || (r >= 229 && r <= 237) || r >= 262; }
bool isByteRegister(int r) { return (r >= 0 && r <= 95) || (r >= 100 && r <= 147); }
// The long registers a MAXIMUM-mode address may be based on: no Q ones.
bool isLongBaseRegister(int r) { return r >= 225 && r <= 261 && !isControl(r); }
// These are the same four ranges for which shortFieldCode gives a code; the two must change
// together.
bool isShortField(int r) {
  return (r >= 72 && r <= 79) || (r >= 184 && r <= 191) || (r >= 225 && r <= 228) || (r >= 258 && r <= 261);
}

// Tests a plain number against a field width. Mode 0 is strictly signed, so 8 bits take -128 to
// 127. Modes 1 and 2 accept signed and unsigned writings alike, so 8 bits take -256 to 255 and
// both -1 and 0xFF pass.
bool inRange(std::int64_t v, int width, int signMode) {
  auto between = [&](std::int64_t lo, std::int64_t hi) { return v >= lo && v <= hi; };
  if (signMode == 0) {
    switch (width) {
      case 3:
        return between(0, 7);
      case 4:
        return between(0, 15);
      case 8:
        return between(-128, 127);
      case 16:
        return between(-32768, 32767);
      case 24:
        return between(-8388608, 8388607);
      case 32:
        return true;
      default:
        return v == width;
    }
  }
  if (signMode == 2) {
    switch (width) {
      case 8:
        return between(-256, 255);
      case 16:
        return between(-65536, 65535);
      case 32:
        return true;
      default:
        return v == width;
    }
  }
  switch (width) {
    case 1:
    case 32:
      return true;
    case 3:
      return between(0, 7);
    case 4:
      return between(0, 15);
    case 8:
      return between(-256, 255);
    case 16:
      return between(-65536, 65535);
    case 24:
      return between(-16777216, 16777215);
    default:
      return v == width;
  }
}

bool isAddressMnemonic(int m) { return m == 1031 || m == 1085 || m == 1086; }  // LDA, CALL, JP

}  // namespace

// W A B C D E H L, WA BC DE HL IX IY IZ SP, XWA XBC XDE XHL XIX XIY XIZ XSP.
int shortFieldCode(int r) {
  // Each group of registers maps to codes 0 to 7, the long ones in two runs: XWA to XHL (258 to
  // 261) give 0 to 3 and XIX to XSP (225 to 228) give 4 to 7. The -1 for any other register tells
  // callers to use the longer escape form.
  if (r >= 72 && r <= 79) return r - 72;
  if (r >= 184 && r <= 191) return r - 184;
  if (r >= 258 && r <= 261) return r - 258;
  if (r >= 225 && r <= 228) return r - 225 + 4;
  return -1;
}

int sizeFieldBits(int operandSize, int kind) {
  // Sizes become 0, 1 and 2, and the kind says where they go in the opcode. A 16-bit operand gives
  // 0 for kind 1, 0x10 for kinds 2 and 3, and 0x30 for kind 4; an unknown kind adds nothing.
  int s = operandSize == 8 ? 0 : operandSize == 16 ? 1 : 2;
  switch (kind) {
    case 1:
      return s == 2 ? 0x10 : 0;
    case 2:
      return s == 1 ? 0x10 : 0;
    case 3:
      return s == 0 ? 0 : s == 1 ? 0x10 : 0x20;
    case 4:
      return 0x20 + 0x10 * s;
    default:
      return 0;
  }
}

// Any class other than 8 or 16 counts as 24 bits.
int addressClassWidth(int sizeClass) { return sizeClass == 8 ? 8 : sizeClass == 16 ? 16 : 24; }

// Gives the one-byte code used after an escape byte. Banked registers take 16 codes per bank: byte
// register 11 is in bank 1 at place 3, so 16 + 4 = 0x14. The result 0 is a real code, for instance
// for register 1, but also the answer for unknown numbers, so it can't serve as an error sign.
int fullRegisterCode(int r) {
  if (r >= 0 && r <= 63) return 16 * (r / 8) + kByteOffsets[r % 8];
  if (r >= 64 && r <= 71) return 0xD0 + kByteOffsets[r - 64];
  if (r >= 72 && r <= 79) return 0xE0 + kByteOffsets[r - 72];
  if (r >= 80 && r <= 87) return kIndexBytes[r - 80];
  if (r >= 88 && r <= 95) return kQIndexBytes[r - 88];
  if (r >= 96 && r <= 99) return 0x22 + 4 * (r - 96);
  if (r >= 100 && r <= 131) return 16 * ((r - 100) / 8) + kQByteOffsets[(r - 100) % 8];
  if (r >= 132 && r <= 139) return 0xD0 + kQByteOffsets[r - 132];
  if (r >= 140 && r <= 147) return 0xE0 + kQByteOffsets[r - 140];
  if (r >= 148 && r <= 179) return 16 * ((r - 148) / 4) + kQuads[(r - 148) % 4];
  if (r >= 180 && r <= 183) return 0xD0 + kQuads[r - 180];
  if (r >= 184 && r <= 187) return 0xE0 + kQuads[r - 184];
  if (r >= 188 && r <= 191) return kIndexWords[r - 188];
  // The upper words sit 2 bytes above the lower words of the same long register, hence the + 2
  // here and in the Q word ranges below.
  if (r >= 192 && r <= 195) return kIndexWords[r - 192] + 2;
  if (r >= 196 && r <= 199) return 0x20 + 4 * (r - 196);
  if (r == 200 || r == 237) return 0x3C;
  if (r >= 201 && r <= 216) return 16 * ((r - 201) / 4) + kQuads[(r - 201) % 4] + 2;
  if (r >= 217 && r <= 220) return 0xD0 + kQuads[r - 217] + 2;
  if (r >= 221 && r <= 224) return 0xE0 + kQuads[r - 221] + 2;
  if (r >= 225 && r <= 228) return kIndexWords[r - 225];
  if (r >= 229 && r <= 232) return 4 * (r - 229);
  if (r >= 233 && r <= 236) return 0x10 + 4 * (r - 233);
  if (r >= 238 && r <= 253) return 16 * ((r - 238) / 4) + kQuads[(r - 238) % 4];
  if (r >= 254 && r <= 257) return 0xD0 + kQuads[r - 254];
  if (r >= 258 && r <= 261) return 0xE0 + kQuads[r - 258];
  if (r >= 266 && r <= 269) return 0x52 + 4 * (r - 266);
  if (r >= 270 && r <= 273) return 0x50 + 4 * (r - 270);
  if (r >= 274 && r <= 277) return 0x10 + 4 * (r - 274);
  if (r >= 278 && r <= 281) return 0x30 + 4 * (r - 278);
  return 0;
}

// Finds the table index first, because the same register sits at different places in the two
// tables: 233 is entry 8 of table B (0x20) but entry 4 of table A (0x10). Numbers outside the
// control ranges give -1, and encodeOperand then writes no byte.
int controlRegisterCode(int r, bool tableB) {
  int index = -1;
  if (r >= 229 && r <= 232)
    index = r - 229;
  else if (r >= 233 && r <= 236)
    index = tableB ? 8 + r - 233 : 4 + r - 233;
  else if (r >= 196 && r <= 199)
    index = tableB ? 16 + r - 196 : 8 + r - 196;
  else if (r >= 96 && r <= 99)
    index = tableB ? 24 + r - 96 : 12 + r - 96;
  else if (r == 200 || r == 237 || r == 265)
    index = tableB ? 32 : 16;
  else if (r >= 274 && r <= 277)
    index = tableB ? 4 + r - 274 : 0;
  else if (r >= 278 && r <= 281)
    index = tableB ? 12 + r - 278 : 0;
  else if (r >= 270 && r <= 273)
    index = tableB ? 20 + r - 270 : 0;
  else if (r >= 266 && r <= 269)
    index = tableB ? 28 + r - 266 : 0;
  if (index < 0) return -1;
  return tableB ? kControlB[index] : kControlA[index];
}

// Codes outside 0 to 15 become 8.
int conditionCode(int condition) { return condition >= 0 && condition <= 15 ? condition : 8; }

OperandEncoder::OperandEncoder(Assembler& a, Statement& st, int operandSize)
    : a_(a), st_(st), operandSize_(operandSize) {
  // The vectors are borrowed from the assembler and given back by the destructor, so their storage
  // is reused from statement to statement instead of being allocated each time. They must be
  // cleared, as they still hold the last statement's contents.
  codeBytes = std::move(a_.encodingScratch.codeBytes);
  codeBytes.clear();
  codeBytes.reserve(16);
  relocationList = std::move(a_.encodingScratch.relocations);
  relocationList.clear();
  // One value is stored per operand, even for those without an expression, so values_ and the
  // operand list share their indexes. Such an operand counts as absolute and is never taken as
  // relocatable.
  for (const Operand& o : st_.operands) {
    ExprValue v;
    v.kind = KIND_ABS;
    if (o.expr) {
      v = evalExpr(a_, a_.exprOf(o));
      if (v.floating) v.value = floatToInteger(a_, v.pair);
    }
    values_.push_back(v);
  }
}

OperandEncoder::~OperandEncoder() {
  // Whoever needs the bytes or the relocation list must take them before the encoder goes out of
  // scope.
  a_.encodingScratch.codeBytes = std::move(codeBytes);
  a_.encodingScratch.relocations = std::move(relocationList);
}

const Operand& OperandEncoder::op(int n) const { return st_.operands.at(static_cast<std::size_t>(n)); }

bool OperandEncoder::relocatable(int n) const {
  // The location counter and local labels count too, not just names from relocatable sections. An
  // operand number out of range makes at() throw.
  return (values_.at(static_cast<std::size_t>(n)).kind & (KIND_RELOC | KIND_LOC | KIND_LOCAL)) != 0;
}

bool OperandEncoder::relativeContext() const {
  switch (st_.mnemonic) {
    case 1089:
    case 1090:
    case 1091:
    case 1092:
    case 1093:
    case 1097:
      return true;
    // The J and CAL forms left out here write a whole address instead of a distance.
    // encodeImmediate lists those same forms to choose its range check, so a new branch form has
    // to be entered in both places.
    case kMnemonicJ:
      return st_.branchForm != 1 && st_.branchForm != 3 && st_.branchForm != 6 && st_.branchForm != 7;
    case kMnemonicCal:
      return st_.branchForm == 0 || st_.branchForm == 2;
    default:
      return false;
  }
}

bool OperandEncoder::isGeneralRegister(int n) const { return op(n).mode == kModeRegister && !isControl(op(n).reg1); }

bool OperandEncoder::isShortFieldRegister(int n, bool requireRegister) const {
  if (requireRegister && op(n).mode != kModeRegister) return false;
  return isShortField(op(n).reg1);
}

bool OperandEncoder::isWordOrLongRegister(int n) const {
  int r = op(n).reg1;
  // The upper bound of 262 is really 261, since isControl already removes F.
  return op(n).mode == kModeRegister && r >= 148 && r <= 262 && !isControl(r);
}

bool OperandEncoder::isIndexCapableRegister(int n) const {
  int r = op(n).reg1;
  // Accepts the same twelve registers for which wordLongField has a code, so a caller that tests
  // with this gets a byte from form 4.
  return op(n).mode == kModeRegister && ((r >= 184 && r <= 187) || (r >= 225 && r <= 228) || (r >= 258 && r <= 261));
}

bool OperandEncoder::isImmediateOfWidth(int n, int width) {
  if (op(n).mode != kModeValue) return false;
  // Width 1 stands for the operand's own size. It is accepted here without looking at the value;
  // encodeImmediate makes the check with operandSize_.
  if (width == 1) return true;
  if (width == 3 || width == 4 || width == 8 || width == 16 || width == 24) return checkValueRange(n, width, 1, false);
  return false;
}

bool OperandEncoder::checkValueRange(int n, int width, int signMode, bool report) {
  // In the first pass later names may have no value yet, so everything passes and forms are picked
  // as if the value fitted. valueFits does the real test in any pass.
  if (a_.passNumber == 1) return true;
  return valueFits(n, width, signMode, report);
}

bool OperandEncoder::valueFits(int n, int width, int signMode, bool report) {
  const ExprValue& v = values_.at(static_cast<std::size_t>(n));
  bool ok;
  // A value the linker completes is judged by the width of its names, not by its present number: a
  // label in a 16-bit section fits 16 or 24 bits but not 8. Measuring it through operandWidth also
  // rebuilds relocationList. Plain numbers must pass the range and also be no narrower in field
  // than the expression asks for.
  if ((v.kind & KIND_RELOC) || (!relativeContext() && (v.kind & (KIND_LOC | KIND_LOCAL))))
    ok = width >= operandWidth(n, signMode);
  else
    ok = inRange(v.value, width, signMode) && width >= fieldWidthOf(a_, a_.exprOf(op(n)));
  if (!ok && report && a_.passNumber == 3) {
    // A branch that can't reach its target is an error, while any other value too big is a
    // warning, given at most once a line.
    int m = st_.mnemonic;
    if (m == kMnemonicJr || m == kMnemonicJrl || m == kMnemonicDjnz || m == kMnemonicCalr)
      a_.reportError(227);
    else if (!a_.lineWarningFlag)
      a_.reportWarning(501);
  }
  return ok;
}

void OperandEncoder::lastPassRangeCheck(int n, int width, int signMode) {
  if (a_.passNumber == 3)
    checkValueRange(n, width, signMode, true);
  else if (a_.probeLastPassChecks && !checkValueRange(n, width, signMode, false))
    a_.lastPassCheckFails = true;
}

void OperandEncoder::markRelocation() {
  if (a_.passNumber == 3)
    a_.relocationMark = true;
  else if (a_.probeLastPassChecks)
    a_.lastPassCheckFails = true;
}

bool OperandEncoder::isShortAddress(int n, int width, bool force) {
  if (op(n).mode != kModeAddress) return false;
  // Forced, pass 1 checks too: a name not yet defined takes its width then.
  if (force && a_.passNumber == 1) return valueFits(n, width, 1, false);
  return checkValueRange(n, width, 1, false);
}

bool OperandEncoder::fitsImmediate(int n, int width, bool strict) {
  if (a_.passNumber == 1) return op(n).mode == kModeValue;
  // For the relative mnemonics the value is first turned from a target into a distance, which is
  // what has to fit. Without strict the answer is yes whatever the range, but that conversion has
  // still been made.
  if (st_.mnemonic >= 1089 && st_.mnemonic <= 1095) makeRelative(n);
  return checkValueRange(n, width, 0, false) || !strict;
}

bool OperandEncoder::isPowerOfTwoModulus(int step) {
  if (step != 1 && step != 2 && step != 4) return false;
  if (values_.empty() || !(values_[0].kind & (KIND_ABS | KIND_ABSADDR | KIND_ABSREL))) return false;
  std::int32_t v = values_[0].value;
  // With a step of 2 the accepted sizes are 4, 8, 16 and so on up to 32768. The mask test below
  // finds the powers of two: 8 & 7 is 0, while 12 & 11 is 8 and fails.
  if (v > 0x8000 || v < 2 * step) return false;
  std::uint32_t low = static_cast<std::uint32_t>(v) & 0xFFFF;
  return low != 0 && (low & (low - 1)) == 0;
}

int OperandEncoder::operandWidth(int n, int mode) {
  // The list is emptied first, so afterwards it describes the operand measured last and no other.
  // Names are recorded only while collecting_ is set.
  relocationList.clear();
  collecting_ = true;
  int w = valueWidth(a_.exprOf(op(n)), mode);
  collecting_ = false;
  return w;
}

int OperandEncoder::valueWidth(const ExprNode* e, int mode) {
  if (!e) return 0;
  if (e->tag == ExprNode::kOperator) {
    if (e->op == kOpField) {
      // A field operator fixes the width itself: its right side must be an absolute 1 to 32, and
      // anything else gives 0. Its left side is not walked, so names in it add no relocation
      // description.
      ExprValue w = evalExpr(a_, e->right);
      std::int32_t v = w.floating ? floatToInteger(a_, w.pair) : w.value;
      return w.kind == KIND_ABS && v >= 1 && v <= 32 ? v : 0;
    }
    // An expression is as wide as its wider side: a label of 16 bits plus the constant 5 needs 16.
    // A missing side counts as 0.
    int l = valueWidth(e->left, mode);
    int r = valueWidth(e->right, mode);
    return l > r ? l : r;
  }
  if (e->tag == ExprNode::kConstant) return bitLength(e->floating ? floatToInteger(a_, e->pair) : e->value, mode);
  return symbolBits(e, mode);
}

int OperandEncoder::symbolBits(const ExprNode* node, int mode) {
  auto collect = [&](RelocationDescription d) {
    if (!collecting_) return;
    // Every description is kept: none is overwritten when many are named.
    relocationList.push_back(d);
  };
  int result;
  const SymbolEntry* s = node->symbol;
  const SectionEntry* sec = node->section;
  if (!s && !sec) {
    result = 24;
  } else if (s && s->kind == kSymLocation) {
    const SectionEntry* cur = a_.currentSection;
    if (!cur) {
      result = 24;
    } else {
      collect({cur->absolute() ? 1 : 0, cur->number, cur->sizeClass});
      if (cur->absolute())
        result = bitLength(static_cast<std::int32_t>(cur->location), mode);
      else
        result = a_.cpuMode == kStmtMinimum && cur->sizeClass == 24 ? 16 : addressClassWidth(cur->sizeClass);
    }
  } else if (s && s->kind == kSymExtern) {
    collect({2, s->value, s->sizeClass});
    result = addressClassWidth(s->sizeClass);
  } else {
    if (s) sec = s->section;
    std::int32_t value = s ? s->value : 0;
    // In an absolute section the address is known, so its own bit length counts. The comparison is
    // unsigned, which makes a negative value fall in the 24-bit class.
    if (sec && sec->absolute()) {
      result = bitLength(value, mode);
      collect({1, sec->number, static_cast<std::uint32_t>(value) < 0x10000 ? 16 : 24});
    } else if (!sec) {
      bool equ = s && (s->kind == kSymEqu || s->kind == kSymPublicEqu);
      // A name without a section is either a constant, measured by its bits, or not defined yet.
      // The latter counts as 8 bits in pass 1 and 24 later, or minimumOperandWidth if that is
      // larger.
      result = equ ? bitLength(value, mode) : a_.passNumber == 1 ? 8 : 24;
    } else {
      result = addressClassWidth(sec->sizeClass);
      collect({0, sec->number, result});
    }
  }
  return result < minimumOperandWidth ? minimumOperandWidth : result;
}

void OperandEncoder::normalizeCarryOperand() {
  if (st_.operands.empty()) return;
  // C is both a register and a condition, and it arrives as the register. The statement itself is
  // changed, so call this only where the first operand is meant as a condition: C becomes 7 and F
  // becomes 0.
  Operand& o = st_.operands[0];
  if (o.mode != kModeRegister) return;
  if (o.reg1 == 75) {  // C
    o.mode = kModeCondition;
    o.reg1 = 7;
  } else if (o.reg1 == 262) {  // F
    o.mode = kModeCondition;
    o.reg1 = 0;
  }
}

bool OperandEncoder::isMemoryOperand(int n, int mode) {
  const Operand& o = op(n);
  int m = o.mode;
  // Mode 1 asks about operands written without parentheses, as address-taking statements allow;
  // otherwise the parenthesised kinds are meant. The six variables below name the matching pair
  // for each form, so the rest of the method serves both.
  bool direct = mode == 1;
  if (!direct && (m == kModeRegister || m == kModeValue)) return false;
  int number = direct ? kModeValue : kModeAddress;
  int reg = direct ? kModeRegister : kModeIndirect;
  int disp = direct ? kModeRegDisp : kModeIndexed;
  int pair = direct ? kModeRegPlusReg : kModeRegPair;
  int inc = direct ? kModePostInc : kModePostIncMem;
  int dec = direct ? kModePreDec : kModePreDecMem;
  if (m != number && m != reg && m != disp && m != pair && m != inc && m != dec) return false;
  bool jump = st_.mnemonic == 1085 || st_.mnemonic == 1086;  // CALL, JP
  if (m == number) {
    if (jump && a_.cpuMode == kStmtMinimum) return checkValueRange(n, 16, 1, false);
    return true;
  }
  int r = o.reg1;
  if (isControl(r) || (o.reg2 >= 0 && isControl(o.reg2)) || isByteRegister(r) || r == 262) return false;
  // IX, IY, IZ and SP as 16-bit registers can't be a base, and this is reported as an error at
  // once instead of just failing the match.
  if (r >= 188 && r <= 191) {
    a_.reportError(230);
    return false;
  }
  // Outside minimum mode addresses are wider than a word, so the base has to be a long register.
  if (a_.cpuMode != kStmtMinimum && !isLongBaseRegister(r)) {
    a_.reportWarning(601);
    return false;
  }
  // Any byte or word register indexes, the Q words too; no long register.
  if (m == pair) return !((o.reg2 >= 225 && o.reg2 <= 261) || (o.reg2 >= 274 && o.reg2 <= 281));
  if ((m == inc || m == dec) && jump && !relocatable(n) && checkValueRange(n, 8, 1, false)) a_.reportError(230);
  return true;
}

void OperandEncoder::putValue(std::uint32_t v, int bytes) {
  // The low byte goes first: 0x1234 in two bytes is written as 34 12.
  for (int i = 0; i < bytes; ++i) codeBytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void OperandEncoder::registerField(int n, bool plain) {
  int r = op(n).reg1;
  // A register with a short code takes one byte: A gives 1 when plain and 9 otherwise. Others take
  // the escape 0x07 and then their full code.
  int code = shortFieldCode(r);
  if (code >= 0) {
    codeBytes.push_back(static_cast<std::uint8_t>(plain ? code : code + 8));
    return;
  }
  codeBytes.push_back(0x07);
  codeBytes.push_back(static_cast<std::uint8_t>(fullRegisterCode(r)));
  // The escape makes DJNZ one byte longer, and makeRelative needs that to get the distance right.
  // So the register has to be encoded before the target.
  if (st_.mnemonic == kMnemonicDjnz) djnzExtension = true;
}

void OperandEncoder::wordLongField(int n, int plus) {
  int r = op(n).reg1;
  int code = -1;
  switch (r) {
    case 184:
    case 259:
      code = 1;
      break;  // WA, XBC
    case 185:
    case 261:
      code = 3;
      break;  // BC, XHL
    case 186:
    case 226:
      code = 5;
      break;  // DE, XIY
    case 187:
    case 228:
      code = 7;
      break;  // HL, XSP
    case 225:
      code = 4;
      break;  // XIX
    case 227:
      code = 6;
      break;  // XIZ
    case 258:
      code = 0;
      break;  // XWA
    case 260:
      code = 2;
      break;  // XDE
    default:
      break;
  }
  // Without a short code the escape form is written only when plus is not zero. With plus 0
  // nothing is added, so the caller must have made sure that the register has a code.
  if (code >= 0) {
    codeBytes.push_back(static_cast<std::uint8_t>(code + plus));
  } else if (plus) {
    codeBytes.push_back(0x07);
    codeBytes.push_back(static_cast<std::uint8_t>(fullRegisterCode(r)));
  }
}

void OperandEncoder::encodeImmediate(int n, int width) {
  const ExprValue& v = values_.at(static_cast<std::size_t>(n));
  bool inParens = op(n).mode == kModeAddress;
  // Width 1 takes the size from the operand: 1, 2 or 4 bytes. Widths 3 and 4 still fill a whole
  // byte, with the value in its low bits.
  int size = operandSize_ == 8 ? 1 : operandSize_ == 16 ? 2 : 4;
  int bytes = width == 1 ? size : width <= 8 ? 1 : width == 16 ? 2 : 3;
  if (relocatable(n)) {
    markRelocation();
    relocationFlags |= 1;
    lastPassRangeCheck(n, width == 1 ? operandSize_ : width, inParens ? 1 : 2);
    if (inParens) bytes = width == 24 ? 3 : width == 16 ? 2 : width == 8 ? 1 : 0;
    if (width != 3 && width != 4) relocationWidth = bytes;
    // The linker supplies the value, so zeros hold its place. A 3- or 4-bit field gets one zero
    // byte and leaves relocationWidth alone.
    if (width == 3 || width == 4) {
      codeBytes.push_back(0);
      return;
    }
    putValue(0, bytes);
    return;
  }
  std::int32_t value = v.value;
  if (a_.passNumber == 3 || a_.probeLastPassChecks) {
    bool addressOperand = isAddressMnemonic(st_.mnemonic) ||
                          (st_.mnemonic == kMnemonicJ && (st_.branchForm == 1 || st_.branchForm == 3 ||
                                                          st_.branchForm == 6 || st_.branchForm == 7)) ||
                          (st_.mnemonic == kMnemonicCal && (st_.branchForm == 1 || st_.branchForm >= 3));
    // Addresses and small fields are checked in mode 1, other immediates in mode 2. Widths 3 and 4
    // must use mode 1, because mode 2 has no range for them.
    int signMode = inParens || width == 3 || width == 4 || addressOperand ? 1 : 2;
    // INC and DEC write a step of 8 as 0.
    bool stepOfEight = width == 3 && (st_.mnemonic == 1045 || st_.mnemonic == 1046) && value == 8;
    if (!stepOfEight) lastPassRangeCheck(n, width == 1 ? operandSize_ : width, signMode);
  }
  if (width == 3 && (st_.mnemonic == 1045 || st_.mnemonic == 1046) && value == 8) value = 0;  // INC, DEC
  if (width == 3) {
    codeBytes.push_back(static_cast<std::uint8_t>(value & 7));
  } else if (width == 4) {
    codeBytes.push_back(static_cast<std::uint8_t>(value & 15));
  } else {
    putValue(static_cast<std::uint32_t>(value), bytes);
  }
}

void OperandEncoder::encodeMemoryOperand(int n, bool addressContext) {
  const Operand& o = op(n);
  const ExprValue& v = values_.at(static_cast<std::size_t>(n));
  int m = o.mode;
  // After this mapping the switch has to know only the parenthesised kinds.
  if (addressContext) {
    // The direct writing stands for the same forms.
    if (m == kModeRegister)
      m = kModeIndirect;
    else if (m == kModeRegDisp)
      m = kModeIndexed;
    else if (m == kModeRegPlusReg)
      m = kModeRegPair;
    else if (m == kModeValue)
      m = kModeAddress;
    else if (m == kModePostInc)
      m = kModePostIncMem;
    else if (m == kModePreDec)
      m = kModePreDecMem;
  }
  int r = o.reg1;
  switch (m) {
    // The eight base registers have one-byte codes, and a word register shares its code with the
    // long one it belongs to: WA and XWA are both 0. Other registers take 0x43 and their full
    // code.
    case kModeIndirect: {
      int code = -1;
      switch (r) {
        case 184:
        case 258:
          code = 0;
          break;
        case 185:
        case 259:
          code = 1;
          break;
        case 186:
        case 260:
          code = 2;
          break;
        case 187:
        case 261:
          code = 3;
          break;
        case 225:
          code = 4;
          break;
        case 226:
          code = 5;
          break;
        case 227:
          code = 6;
          break;
        case 228:
          code = 7;
          break;
        default:
          break;
      }
      if (code >= 0) {
        codeBytes.push_back(static_cast<std::uint8_t>(code));
      } else {
        codeBytes.push_back(0x43);
        codeBytes.push_back(static_cast<std::uint8_t>(fullRegisterCode(r)));
      }
      return;
    }
    case kModeIndexed: {
      int code = shortFieldCode(r);
      bool wide = (r >= 184 && r <= 191) || (r >= 225 && r <= 228) || (r >= 258 && r <= 261);
      // A displacement of -128 to 127 takes the short form: XIX + 5 gives 0C 05. In pass 1 the
      // check lets every displacement through, so the short form is taken then.
      if (wide && code >= 0 && checkValueRange(n, 8, 0, false)) {
        codeBytes.push_back(static_cast<std::uint8_t>(0x08 + code));
        if (relocatable(n)) {
          relocationFlags |= 1 | 2;
          relocationWidth = 1;
          codeBytes.push_back(0);
        } else {
          codeBytes.push_back(static_cast<std::uint8_t>(v.value));
        }
        return;
      }
      // The long form is the escape, the full code plus 1 and two bytes of displacement: XIX + 300
      // gives 43 F1 2C 01.
      codeBytes.push_back(0x43);
      codeBytes.push_back(static_cast<std::uint8_t>(fullRegisterCode(r) + 1));
      lastPassRangeCheck(n, 16, 0);
      if (relocatable(n)) {
        relocationFlags |= 1 | 4;
        relocationWidth = 2;
        putValue(0, 2);
      } else {
        putValue(static_cast<std::uint32_t>(v.value), 2);
      }
      return;
    }
    case kModeAddress: {
      lastPassRangeCheck(n, 24, 1);
      if (relocatable(n)) {
        relocationFlags |= 1 | 2;
        // The prefix follows from the number of address bytes: 0x40 for one, 0x41 for two, 0x42
        // for three. A relocatable address gets its size from its names.
        int w = operandWidth(n, 1);
        int bytes = w <= 8 ? 1 : w <= 16 ? 2 : 3;
        codeBytes.push_back(static_cast<std::uint8_t>(0x3F + bytes));
        relocationWidth = bytes;
        putValue(0, bytes);
        return;
      }
      // The smallest form that holds the number unsigned is used, so 0x1234 gives 41 34 12. A
      // negative address takes the three-byte form.
      if (inRange(v.value, 8, 1) && v.value >= 0 && v.value <= 255) {
        codeBytes.push_back(0x40);
        putValue(static_cast<std::uint32_t>(v.value), 1);
      } else if (inRange(v.value, 16, 1) && v.value >= 0 && v.value <= 0xFFFF) {
        codeBytes.push_back(0x41);
        putValue(static_cast<std::uint32_t>(v.value), 2);
      } else {
        codeBytes.push_back(0x42);
        putValue(static_cast<std::uint32_t>(v.value), 3);
      }
      return;
    }
    case kModeRegPair:
      codeBytes.push_back(0x43);
      // This byte tells how wide the index register is: 3 for a byte register, 7 for a word.
      codeBytes.push_back(isByteRegister(o.reg2) ? 3 : 7);
      codeBytes.push_back(static_cast<std::uint8_t>(fullRegisterCode(r)));
      codeBytes.push_back(static_cast<std::uint8_t>(fullRegisterCode(o.reg2)));
      return;
    case kModePreDecMem:
    case kModePostIncMem: {
      // The step defaults to the operand size and is coded as 0, 1 or 2 for 1, 2 or 4 bytes. It is
      // added to the low bits of the register code, free in the long registers: a 32-bit operand
      // with XIX after increment gives 45 F2.
      int step = operandSize_ == 8 ? 0 : operandSize_ == 16 ? 1 : 2;
      if (o.expr) {
        if (relocatable(n)) {
          if (!a_.lineErrorFlag) a_.reportError(222);
          step = 0;
        } else if (v.value == 1 || v.value == 2 || v.value == 4) {
          step = v.value == 1 ? 0 : v.value == 2 ? 1 : 2;
        } else {
          if (!warned501 && a_.passNumber == 3) a_.reportWarning(501);
          if (a_.probeLastPassChecks) a_.lastPassCheckFails = true;
          // Set in every pass, so one encoder gives this warning at most once.
          warned501 = true;
          step = 0;
        }
      }
      codeBytes.push_back(m == kModePreDecMem ? 0x44 : 0x45);
      codeBytes.push_back(static_cast<std::uint8_t>(fullRegisterCode(r) + step));
      return;
    }
    default:
      return;
  }
}

void OperandEncoder::makeRelative(int n) {
  // Distances count from the end of the instruction, so its length has to be known before its
  // bytes are complete. A new relative mnemonic of another length than 3 needs a case here.
  int length;
  switch (st_.mnemonic) {
    case kMnemonicLdar:
      length = 4;
      break;
    case kMnemonicJr:
      length = 2;
      break;
    case kMnemonicJ:
      length = st_.branchForm == 0 || st_.branchForm == 4 ? 2 : 3;
      break;
    default:
      length = 3;
      break;
  }
  if (st_.mnemonic == kMnemonicDjnz && djnzExtension) ++length;
  ExprValue& v = values_.at(static_cast<std::size_t>(n));
  const SectionEntry* cur = a_.currentSection;
  if (!cur) return;
  // Both ends are known relative to each other, so the distance is final now: a JR at 0x100 to
  // 0x110 gives 0x110 - 0x100 - 2 = 0x0E. The sum is done unsigned so that it may wrap. Otherwise
  // the target is kept and the linker has to find the distance.
  if ((v.kind & (KIND_LOC | KIND_LOCAL)) || (cur->absolute() && !(v.kind & KIND_RELOC))) {
    v.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v.value) - cur->location - length);
    v.kind = KIND_ABS;
  } else {
    relativeRelocation = true;
    relocationFlags |= 1;
  }
}

void OperandEncoder::encodeAddress(int n, int width) {
  bool relative = relativeContext();
  if (relative) makeRelative(n);
  const ExprValue& v = values_.at(static_cast<std::size_t>(n));
  const SectionEntry* cur = a_.currentSection;
  bool absolute = (v.kind & (KIND_ABS | KIND_ABSADDR | KIND_ABSREL)) != 0;
  // Three cases need the linker: a relocatable name, a relative jump from a relocatable section to
  // a fixed address, and a local label used as a whole address. makeRelative has to run first,
  // since it sets relativeRelocation and may turn a label into a plain number.
  bool relocate = (v.kind & KIND_RELOC) || (relative && cur && !cur->absolute() && absolute && relativeRelocation) ||
                  (!relative && (v.kind & (KIND_LOC | KIND_LOCAL)));
  int bytes = width == 8 ? 1 : 2;
  if (relocate) {
    markRelocation();
    relocationFlags |= 0x1 | 0x20;
    relocationWidth = bytes;
    putValue(0, bytes);
    return;
  }
  lastPassRangeCheck(n, width, 0);
  // On a line with an error no bytes are added.
  if (a_.lineErrorFlag) return;
  putValue(static_cast<std::uint32_t>(v.value), bytes);
}

// The form number picks the writer: 1 to 4 registers, 5 memory, 6 to 11 immediates, 12 and 13
// addresses, 14 a condition, 15 a control register. The result depends on the form alone, except
// in form 7, where LDF and EI give false.
bool OperandEncoder::encodeOperand(int n, int form) {
  switch (form) {
    case 1:
      registerField(n, false);
      return true;
    case 2:
      registerField(n, true);
      return true;
    case 3:
      wordLongField(n, 8);
      return true;
    case 4:
      wordLongField(n, 0);
      return true;
    case 5: {
      int m = st_.mnemonic;
      bool address = isAddressMnemonic(m) || m == kMnemonicJ || m == kMnemonicCal;
      encodeMemoryOperand(n, address);
      return true;
    }
    case 6:
      encodeImmediate(n, 1);
      return false;
    case 7:
      encodeImmediate(n, 3);
      return !(st_.mnemonic == 1025 || st_.mnemonic == 1004);  // LDF, EI
    case 8:
      encodeImmediate(n, 4);
      return false;
    case 9:
      encodeImmediate(n, 8);
      return false;
    case 10:
      encodeImmediate(n, 16);
      return false;
    case 11:
      encodeImmediate(n, 24);
      return false;
    case 12:
      encodeAddress(n, 8);
      return false;
    case 13:
      encodeAddress(n, 16);
      return false;
    case 14: {
      const Operand& o = op(n);
      // An operand that is not a condition adds no byte, yet the result is still true.
      if (o.mode == kModeCondition) codeBytes.push_back(static_cast<std::uint8_t>(conditionCode(o.reg1)));
      return true;
    }
    case 15: {
      int code = controlRegisterCode(op(n).reg1, a_.settings.core == Core::B);
      if (code >= 0) codeBytes.push_back(static_cast<std::uint8_t>(code));
      return false;
    }
    default:
      return false;
  }
}

int OperandEncoder::sizeField(int kind) const { return sizeFieldBits(operandSize_, kind); }

void OperandEncoder::noteRelocationField(int i, int statementLength) {
  if ((relocationFlags & 1) && i >= 0 && i < 2) {
    // The operand's bytes are taken to be the last ones of the statement. With a statement of 5
    // bytes, 3 of them here, and one leading byte before the address (flag 2), the field starts at
    // 5 - 3 + 1 = 3.
    int offset = statementLength - static_cast<int>(codeBytes.size());
    offset += (relocationFlags & 2) ? 1 : (relocationFlags & 4) ? 2 : 0;
    relocationFields[i] = RelocationField{offset, relocationWidth};
  }
  // Cleared even when nothing was stored, so that one operand's flags can't leak into the next.
  relocationWidth = 0;
  relocationFlags = 0;
}

}  // namespace qrtrans
