// switchToTable: a SWITCH whose every case assigns a different constant to
// one place and leaves for one common point becomes a load from a table of
// the constants.
#include <algorithm>
#include <limits>
#include <vector>

#include "flow.h"
#include "gen.h"
#include "optpasses.h"
#include "optutil.h"

namespace qrgen {

namespace {

struct CaseCode {
  std::uint16_t label;
  Code* code;   // the target's first real code
  Code* after;  // the code after it
};

Leaf& PositionLeaf(Code* c, int pos) { return pos == 0 ? c->re : pos == 1 ? c->a1 : c->a2; }

// The address of a static or outside variable: a constant of the table.
bool IsStaticAddress(const Leaf& l) {
  return IsVarLeaf(l) && (l.kind & kAddressOf) && (l.kind & kStaticStorage) && !(l.kind & kIndirect);
}

bool IsTableConstant(const Leaf& l) { return IsIntConstLeaf(l) || IsStaticAddress(l); }

// The element type code that holds [low, high].
int ElementType(std::int64_t low, std::int64_t high) {
  if (low >= -128 && high <= 127) return 1;
  if (low >= 0 && high <= 255) return 5;
  if (low >= -32768 && high <= 32767) return 2;
  if (low >= 0 && high <= 65535) return 6;
  if (low >= std::numeric_limits<std::int32_t>::min() && high <= std::numeric_limits<std::int32_t>::max()) return 3;
  return 7;
}

// The value of a constant; an address stands for the whole range of its
// type (32 bits, unsigned).
std::int64_t ConstValue(const Leaf& l, bool highest = false) {
  if (IsStaticAddress(l)) return highest ? 0xFFFFFFFFll : 0;
  int tc = ConstTypeCode(l.kind);
  if ((tc & 4) && !IsFloatCode(tc)) {
    switch (tc & 3) {
      case 1:
        return l.value & 0xFF;
      case 2:
        return l.value & 0xFFFF;
      default:
        return static_cast<std::uint32_t>(l.value);
    }
  }
  return l.value;
}

class Table {
 public:
  Table(Gen& g, Code* s) : g_(g), f_(Flow(g)), s_(s) {}

  bool run() {
    Block* q = BlockOf(s_);
    if (!q || !s_->ranges || s_->caseCount <= 0 || !IsVarLeaf(s_->re)) return false;
    return attempt(q, true) || attempt(q, false);
  }

 private:
  Code* firstReal(std::uint16_t label) {
    auto it = f_.labelBlocks.find(label);
    if (it == f_.labelBlocks.end()) return nullptr;
    Block* b = it->second;
    Block* q = BlockOf(s_);
    // Reached only from the switch and its steps.
    const int n = f_.blockCount;
    for (int p = SetNext(b->predecessor, 0, n); p >= 0; p = SetNext(b->predecessor, p + 1, n))
      if (p < q->number || p > q->number + s_->caseCount) return nullptr;
    Code* c = b->codeStart;
    for (int k = 0; k < b->codeCount && c; ++k, c = c->next)
      if (OpNum(c->op) != kLab) return c;
    return nullptr;
  }

  bool attempt(Block* q, bool withDefault) {
    std::vector<std::uint16_t> labels;
    for (SwitchRange* r = s_->ranges; r; r = r->next)
      for (int i = 0; i < r->count; ++i) labels.push_back(r->cases[i].label);
    if (withDefault) labels.push_back(s_->defaultLabel);
    std::vector<CaseCode> targets;
    for (std::uint16_t l : labels) {
      if (std::any_of(targets.begin(), targets.end(), [&](const CaseCode& t) { return t.label == l; })) continue;
      Code* c = firstReal(l);
      if (!c || !c->next || BlockOf(c) == q) return false;
      targets.push_back({l, c, c->next});
    }
    if (targets.size() < 2) return false;
    // The common exit: a label, a jump to it, or the function's end.
    const Code* after = targets[0].after;
    int an = OpNum(after->op);
    std::uint16_t exit = 0;
    bool toEnd = an == kEnd;
    if (an == kLab)
      exit = after->label;
    else if (an == kJmp)
      exit = JumpLabel(after);
    else if (!toEnd)
      return false;
    // With the end as exit one target may go on to a label right before
    // an END: the others jump there.
    std::uint16_t endLabel = 0;
    for (const CaseCode& t : targets) {
      int n = OpNum(t.after->op);
      if (toEnd && n == kLab && !endLabel && t.after->next && OpNum(t.after->next->op) == kEnd) {
        endLabel = t.after->label;
        continue;
      }
      if (toEnd ? n != kEnd : !((n == kLab || n == kJmp) && (n == kLab ? t.after->label : JumpLabel(t.after)) == exit))
        return false;
    }
    // Which operand holds the constant.
    Code* first = targets[0].code;
    int pos = -1;
    for (int p = 0; p < 3 && pos < 0; ++p) {
      if ((p == 0 && !(first->op & kWritesRe)) || (p == 1 && !HasA1(first)) || (p == 2 && !HasA2(first))) continue;
      if (IsTableConstant(PositionLeaf(first, p))) pos = p;
    }
    if (pos <= 0 || OpNum(first->op) >= kJmp || (first->op & kCall) || !(first->op & kWritesRe)) return false;
    if ((first->op & kReadsRe) || !IsVarLeaf(first->re)) return false;
    for (const CaseCode& t : targets) {
      Code* c = t.code;
      if (c->op != first->op || !IsTableConstant(PositionLeaf(c, pos))) return false;
      for (int p = 0; p < 3; ++p) {
        if (p == pos || (p == 1 && !HasA1(c)) || (p == 2 && !HasA2(c))) continue;
        if (!EqualLeaf(PositionLeaf(c, p), PositionLeaf(first, p))) return false;
      }
    }
    // Cases that assign the switch's own variable stay.
    if (first->re.sym == s_->re.sym) return false;
    std::int64_t low = std::numeric_limits<std::int64_t>::max(), high = std::numeric_limits<std::int64_t>::min();
    for (const CaseCode& t : targets) {
      const Leaf& v = PositionLeaf(t.code, pos);
      low = std::min(low, ConstValue(v));
      high = std::max(high, ConstValue(v, true));
    }
    int element = ElementType(low, high);
    if (g_.opt.sizeOptLevel && (element & 3) == 3 && s_->caseCount > 2 * static_cast<int>(targets.size())) return false;
    if (endLabel) {
      toEnd = false;
      exit = endLabel;
    }
    rewrite(targets, pos, element, withDefault, toEnd, exit);
    return true;
  }

  // Sets the table entry of the target of label: a number, or the name of
  // the symbol or static whose address it is.
  void entryOf(const std::vector<CaseCode>& targets, std::uint16_t label, int pos, std::int32_t& value,
               const char*& symbol, std::uint16_t& staticNumber) {
    value = 0;
    symbol = nullptr;
    staticNumber = 0;
    for (const CaseCode& t : targets) {
      if (t.label != label) continue;
      const Leaf& l = PositionLeaf(t.code, pos);
      if (!IsStaticAddress(l)) {
        value = l.value;
      } else if (KindNum(l.kind) == 1) {
        symbol = l.sym->name;
      } else {
        staticNumber = l.sym->sNumber;
      }
      return;
    }
  }

  void rewrite(const std::vector<CaseCode>& targets, int pos, int element, bool withDefault, bool toEnd,
               std::uint16_t exit) {
    Code* first = targets[0].code;
    Sym* u = MakeUtempSize(g_, element);
    Leaf value = s_->re;
    Leaf ul = UtempLeaf(u);
    // The tail: the first case's code on the loaded constant, then the exit.
    Leaf operand = ul;
    Code* at = s_;
    const Leaf& constant = PositionLeaf(first, pos);
    int operandType = IsStaticAddress(constant) ? 7 : ConstTypeCode(constant.kind);
    if ((operandType & 3) != (element & 3) && !IsFloatCode(operandType)) {
      Sym* w = MakeUtempSize(g_, operandType);
      at = InsertNewCode(g_, at, false, kConv, UtempLeaf(w), ul);
      operand = UtempLeaf(w);
    }
    Code* copy = NewFlowCode(g_, OpNum(first->op));
    copy->op = first->op;
    copy->re = first->re;
    copy->a1 = first->a1;
    copy->a2 = first->a2;
    PositionLeaf(copy, pos) = operand;
    InsCodeAfter(g_, copy, at);
    std::uint16_t target = exit;
    if (toEnd) {
      Code* lab = OptNewLabel(g_);
      InsCodeAfter(g_, lab, copy);
      Code* end = NewFlowCode(g_, kEnd);
      end->text = targets[0].after->text;
      InsCodeAfter(g_, end, lab);
      target = lab->label;
    } else {
      Code* jump = NewFlowCode(g_, kJmp);
      jump->re.kind = kLeafLabel;
      jump->re.value = exit;
      jump->label = exit;
      InsCodeAfter(g_, jump, copy);
    }
    for (SwitchRange* r = s_->ranges; r; r = r->next)
      for (int i = 0; i < r->count; ++i) {
        SwitchCase& sc = r->cases[i];
        entryOf(targets, sc.label, pos, sc.value, sc.symbol, sc.staticNumber);
        sc.label = target;
      }
    s_->op = OpWord(withDefault ? kConst : kSwconst);
    s_->a1 = value;
    s_->re = ul;
    if (withDefault) {
      entryOf(targets, s_->defaultLabel, pos, s_->defaultValue, s_->defaultSymbol, s_->defaultStatic);
      s_->defaultLabel = target;
    }
  }

  Gen& g_;
  FlowState& f_;
  Code* s_;
};

}  // namespace

bool SwitchToTable(Gen& g) {
  if (!HaveBlocks(g)) return false;
  FlowState& f = Flow(g);
  std::vector<Code*> switches;
  for (int i = 0; i < f.blockCount; ++i) {
    Code* c = f.blocks[i]->codeLast;
    if (c && OpNum(c->op) == kSwitch) switches.push_back(c);
  }
  bool made = false;
  for (Code* s : switches) {
    Table t(g, s);
    made |= t.run();
  }
  return made;
}

}  // namespace qrgen
