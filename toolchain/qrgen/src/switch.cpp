// Halves of values, values forced into a low half, and switch dispatch
// with its jump and value tables.
#include <string>

#include "select.h"

namespace qrgen {

namespace {

// Turns values held in registers or memory into assembler code for picking a half of a value,
// loading a low half, and dispatching through a table. The operands come from the slots of Gen;
// each of the three entry points checks them, then adds instructions to a Seq. AsmSwitch is the
// large one: it first rebases the value to a dense index from 0, then loads a table entry with it,
// and last writes the table to the constant section. Code and table agree through shared labels
// and through one case order, so a change to the numbering in the range checks must be matched in
// the table output. The two helpers for label numbers put out message 137 when their 16-bit range
// is used up.
int NewSwitchLabel(Gen& g) {
  if (g.lastLabel >= 0xFFFE) g.msg.put(137);
  return ++g.lastLabel;
}

unsigned NewStaticLabel(Gen& g) {
  if (g.madeUpStatic >= 0xFFFF) g.msg.put(137);
  return g.madeUpStatic++;
}

AsmOperand RegPlusReg(int base, int index, int size) {
  AsmOperand o{};
  o.kind = kOkRegReg;
  o.value = base;
  o.reg2 = static_cast<std::uint8_t>(index);
  o.size = static_cast<std::uint8_t>(size);
  return o;
}

AsmOperand StaticOp(unsigned n, std::uint16_t kind) {
  AsmOperand o{};
  o.kind = kind;
  o.value = static_cast<std::int32_t>(n);
  o.size = 3;
  return o;
}

}  // namespace

// Op 6 picks the high half of a register and any other op the low half. A memory source needs no
// half register: the operand is given the result's size and loaded from its own address.
void AsmHigh(Gen& g, int op) {
  AsmOperand re = g.slot[kRe];
  AsmOperand a1 = g.slot[kA1];
  if (!IsRegOp(re) && !IsRegOp(a1)) MakeError(g, "asmHIGH(Re and A1 are memory)");
  Seq s(g);
  int half;
  if (op == 6) {
    if (!IsRegOp(a1)) MakeError(g, "asmHIGH(HIGH) : A1 is'nt Register ");
    half = GetHighReg(g, a1.value);
  } else if (!IsRegOp(a1)) {
    a1.size = re.size;
    s.add(kCdLd, re, a1);
    return;
  } else {
    half = GetLowReg(g, a1.value);
  }
  if (!IsRegOp(re) && IsExtendReg(half)) MakeError(g, "makeAssPosReg(mem to extend)");
  if (IsRegOp(re) && IsExtendReg(re.value) && IsExtendReg(half) && re.value != half)
    MakeError(g, "makeAssPosReg(extend to extend)");
  s.add(kCdLd, re, RegOp(half, a1.var));
}

// Loads A1 into the low half of Re's register, and writes nothing to the high half here.
void AsmForce(Gen& g) {
  AsmOperand re = g.slot[kRe];
  AsmOperand a1 = g.slot[kA1];
  if (!IsRegOp(re)) MakeError(g, "asmFORCE(Re not Register)");
  int low = GetLowReg(g, re.value);
  if (IsMemOp(a1) && IsExtendReg(low)) MakeError(g, "makeAssRegPos(mem to extend)");
  if (IsRegOp(a1) && IsExtendReg(a1.value) && IsExtendReg(low) && a1.value != low)
    MakeError(g, "makeAssRegPos(extend to extend)");
  Seq s(g);
  s.add(kCdLd, RegOp(low, re.var), a1);
}

void AsmSwitch(Gen& g, int op) {
  const Code* c = g.curCode;
  bool isSwitch = op == kSwitch, isConst = op == kConst;
  // A plain switch has its value in Re. The table loads made by SwitchToTable have the value in A1
  // and the loaded constant goes to Re.
  AsmOperand value = isSwitch ? g.slot[kRe] : g.slot[kA1];
  AsmOperand result = g.slot[kRe];
  if (!IsRegOp(value)) MakeError(g, isSwitch ? "asmSwitch" : "asmSwitch(Re not register)");
  if (!isSwitch && !IsRegOp(result)) MakeError(g, "asmSwitch(Re not register)");
  bool pic = g.opt.codeModel >= 12;
  bool wide = g.opt.switchWide;
  if (wide && pic) {
    g.msg.put(501, "-Xsw");
    wide = false;
  }
  int V = value.value;
  int B = (pic || g.picUsage) ? kRegXHL : kRegXIX;
  bool isUnsigned = IsUnsignedSize(value.size);
  int size = value.size & 3;
  // N marks the point where the value has become a table index. It is needed when several range
  // checks meet there, and for kConst, where the code at D stands in between.
  int N = (c->ranges && c->ranges->next) || isConst ? NewSwitchLabel(g) : -1;
  // For kConst the default is a table entry too, so values out of range go to a new label that
  // loads the default's index instead of leaving for the default label.
  int D = isConst ? NewSwitchLabel(g) : c->defaultLabel;
  int T = isSwitch ? NewSwitchLabel(g) : -1;
  const Code* before = c->prev;
  bool jumpBefore = before && (before->op & kJumps);

  Seq s(g);
  // Range checks: the groups stand in the reverse of the chain order.
  std::vector<const SwitchRange*> chain;
  // remaining[i] is the number of cases in range i and those after it in the chain. Less the
  // range's own count, it is the first index of that range.
  for (const SwitchRange* r = c->ranges; r; r = r->next) chain.push_back(r);
  std::vector<int> remaining(chain.size());
  int total = c->caseCount;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    remaining[i] = total;
    total -= chain[i]->count;
  }
  for (std::size_t k = chain.size(); k-- > 0;) {
    const SwitchRange* r = chain[k];
    bool last = r->next == nullptr;
    int ri = remaining[k], riRest = ri - r->count;
    // The value has already been lowered for the ranges tested before, so only the difference is
    // taken off. With 10..12 last in the chain and 20..21 before it, 10 is subtracted first, then
    // 20-3-10 = 7: value 20 becomes index 3, right after 0..2.
    std::int32_t gap = last ? r->bound : r->bound - r->next->count - r->next->bound;
    // An unsigned value can't lie below a range that starts at 0, so the upper check is enough.
    bool onlyDE = last && r->bound == 0 && isUnsigned;
    if (!onlyDE) {
      // A gap of 1 to 8 takes the short decrement, others a subtraction, and a gap of 0 emits
      // nothing.
      if (gap > 0 && gap <= 8)
        s.add(kCdDec, NumOp(gap, 3), value);
      else if (gap)
        s.add(kCdSub, value, NumOp(gap, size));
      if (!last || riRest == 0 || (r->bound == 0 && !jumpBefore)) s.add(kCdCp, value, NumOp(riRest, size));
      std::uint16_t j = (last && r->bound == 0 && !jumpBefore) ? kCdJm : isUnsigned ? kCdJult : kCdJlt;
      // A value below this range has failed the ranges tested before it, so it belongs to the
      // default. This holds because the ranges are tested in rising order.
      s.add(j, LabelOp(D));
    }
    s.add(kCdCp, value, NumOp(ri - 1, size));
    // After the last test of a switch or kSwconst, values above go to D and the rest fall into the
    // table code. With kConst the good values jump to N and the rest fall into D.
    if (k == 0 && !isConst)
      s.add(isUnsigned ? kCdJugt : kCdJgt, LabelOp(D));
    else
      s.add(isUnsigned ? kCdJule : kCdJle, LabelOp(N));
  }
  // The default's constant is the entry after the last case, so its index is the case count.
  if (isConst) s.label(D, 0xF000).add(kCdLd, value, NumOp(c->caseCount, size));
  if (N >= 0) s.label(N, 0xF000);

  // The cases in table order: the range checks number the last range's
  // cases from 0 and each range before it after the ones that follow it,
  // so the ranges stand in the reverse of the chain order.  Distinct
  // targets are numbered in that order.
  std::vector<const SwitchCase*> cases;
  for (std::size_t k = chain.size(); k-- > 0;)
    for (int i = 0; i < chain[k]->count; ++i) cases.push_back(&chain[k]->cases[i]);
  std::vector<std::uint16_t> targets;
  std::vector<int> numbers;
  for (const SwitchCase* sc : cases) {
    std::size_t t = 0;
    while (t < targets.size() && targets[t] != sc->label) ++t;
    if (t == targets.size()) targets.push_back(sc->label);
    numbers.push_back(static_cast<int>(t) + 1);
  }
  // Two levels pay off when many cases share few targets: 20 cases with 3 targets give 3*2+6 = 12
  // < 20, so 20 byte numbers and 3 offsets replace 20 offsets. Fewer than 256 targets keep a
  // number within a byte.
  bool twoLevel =
      isSwitch && c->caseCount > 8 && targets.size() < 256 && static_cast<int>(targets.size()) * 2 + 6 < c->caseCount;
  int entry = isSwitch ? (wide ? 4 : 2) : GetTypeSize(g, result.size);
  int W = isSwitch ? (wide ? B : V) : result.value;
  if (size == 3) W = GetLowReg(g, W);
  unsigned S = NewStaticLabel(g), S1 = twoLevel ? NewStaticLabel(g) : 0;
  std::uint16_t staticKind = pic ? kCdLdar : kCdLda;
  if (twoLevel) {
    int low = size == 1 ? V : GetSizeReg(g, V, 1);
    s.add(staticKind, RegOp(B), StaticOp(S, kOkStat));
    s.add(kCdLd, RegOp(low), RegPlusReg(B, V, 1));
    // Scales the target number just loaded to a byte offset into the second table: number 3
    // becomes 6 with word entries.
    s.add(kCdExtz, value).add(kCdSll, NumOp(wide ? 2 : 1, 1), value);
    AsmOperand s1 = StaticOp(S1, 0x2021);
    s.add(kCdLd, RegOp(B), s1);
    s.add(kCdLd, RegOp(W), RegPlusReg(B, V, 2));
  } else {
    if (entry == 2) {
      if (!IsExtendReg(V))
        s.add(kCdAdd, value, value);
      else
        s.add(kCdSll, NumOp(1, 1), value);
    } else if (entry == 4) {
      s.add(kCdSll, NumOp(2, 1), value);
    }
    if (size == 1 || size == 2) {
      s.add(staticKind, RegOp(B), StaticOp(S, kOkStat));
      s.add(kCdLd, RegOp(W), RegPlusReg(B, V, entry == 1 ? 1 : entry == 2 ? 2 : 3));
    } else if (size == 3) {
      AsmOperand sa = StaticOp(S, 0x2021);
      // A long index has the table's address added to it and is then used as the pointer itself,
      // so this path loads no base register.
      s.add(kCdAdd, value, sa);
      AsmOperand ind{};
      ind.kind = kOkRegInd;
      ind.value = V;
      ind.size = static_cast<std::uint8_t>(entry == 1 ? 1 : entry == 2 ? 2 : 3);
      s.add(kCdLd, RegOp(W), ind);
    } else {
      MakeError(g, "asmSwitch(unknown size)");
    }
  }
  if (isSwitch) {
    // The offset is relative to T. The jump names its target in the
    // address form (no parentheses), the one the assembler takes for jumps.
    if (wide) {
      s.add(kCdAdd, RegOp(B), LabelOp(T));
      s.add(kCdJ, RegOp(B));
    } else {
      // No load filter applies to a label.
      s.add(pic ? kCdLdar : kCdLdaPlain, RegOp(B), LabelOp(T));
      // The offset is the word just loaded (of a long value, its low word).
      AsmOperand to = RegPlusReg(B, W, 3);
      to.kind = kOkRegRegAddr;
      s.add(pic ? kCdJp : kCdJ, to);
    }
    s.label(T, 0xF000);
  }
  s.done();

  // The tables.
  OutSec(g, kSecConst, g.opt.codeModel);
  g.out.printf("S%u:\n", S);
  const char* dir = wide ? "dl" : "dw";
  if (isSwitch && !twoLevel) {
    for (const SwitchCase* sc : cases) g.out.printf("\t%s\tL%u-L%u\n", dir, sc->label, static_cast<unsigned>(T));
  } else if (isSwitch) {
    // The numbers were counted from 1, but the second table is indexed from 0.
    for (int n : numbers) g.out.printf("\talign\t1\n\tdb\t%u\n", static_cast<unsigned>(n - 1));
    g.out.printf("S%u:\n", S1);
    for (std::uint16_t t : targets) g.out.printf("\t%s\tL%u-L%u\n", dir, t, static_cast<unsigned>(T));
  } else {
    char letter = entry == 1 ? 'b' : entry == 2 ? 'w' : 'l';
    auto put = [&](const SwitchCase& sc) {
      if (entry == 1) g.out.write("\talign\t1\n");
      if (sc.symbol)
        g.out.printf("\td%c\t%s\n", letter, sc.symbol);
      else if (sc.staticNumber)
        g.out.printf("\td%c\tS%u\n", letter, static_cast<unsigned>(sc.staticNumber));
      else if (IsUnsignedSize(result.size))
        g.out.printf("\td%c\t\t%lu\n", letter, static_cast<unsigned long>(static_cast<std::uint32_t>(sc.value)));
      else
        g.out.printf("\td%c\t\t%ld\n", letter, static_cast<long>(sc.value));
    };
    for (const SwitchCase* sc : cases) put(*sc);
    if (isConst) {
      SwitchCase d{};
      d.value = c->defaultValue;
      d.symbol = c->defaultSymbol;
      d.staticNumber = c->defaultStatic;
      // Must stay behind the cases, since the code at D loads the case count as its index.
      put(d);
    }
  }
  if (pic) g.out.printf("\talign %u\n", 1u);
}

}  // namespace qrgen
