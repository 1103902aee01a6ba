// Basic induction variables of a loop (a local stepped once per pass by a
// constant), the variables that are linear in them, the loop test and
// block-move loops.
#include <cstdlib>
#include <vector>

#include "flow.h"
#include "gen.h"
#include "loopview.h"
#include "optutil.h"

namespace qrgen {

namespace {

constexpr int kIndOpSub = 17, kIndOpShl = 31, kIndOpLddr = 15;

bool PointerSym(const Sym* s) { return (s->word >> 8) != 0; }
bool Wide(const Sym* s) { return (TypeCode(s->word) & 3) == 3; }
bool UnsignedCode(int tc) { return (tc & 4) != 0; }

Leaf ConstOf(std::int64_t v, int tc) {
  Leaf l;
  l.kind = IntConstKind(tc & 7);
  if (!l.kind) l.kind = IntConstKind(2);
  l.value = static_cast<std::int32_t>(Narrow(v, tc));
  return l;
}

// Hexadecimal digits of |x|: products of two factors stay within 28 bits
// when the digits add up to at most 7.
int HexDigits(std::int64_t x) {
  std::uint64_t a = static_cast<std::uint64_t>(x < 0 ? -x : x);
  int n = 0;
  for (; a; a >>= 4) ++n;
  return n;
}
bool DigitsFit(std::int64_t a, std::int64_t b) { return HexDigits(a) + HexDigits(b) <= 7; }

bool IsTest(const Code* c) {
  int n = OpNum(c->op);
  return n >= kBle && n <= kBne && !(c->op & kWritesRe);
}

struct FamilyTerm {
  std::int64_t coef;
  Leaf var;
};

struct FamilyMember {
  Code* code;
  Sym* var;
  std::int64_t factor = 1, offset = 0;
  std::vector<FamilyTerm> terms;
  Sym* temp = nullptr;
  bool afterStep = false;  // computed after the increment in the pass
  bool conv = false;
};

class Induction {
 public:
  Induction(Gen& g, LoopView& l) : g_(g), l_(l) {}

  void run() {
    std::vector<Code*> incs;
    for (Block* m : l_.members) {
      if (!l_.always[m->number]) continue;
      for (Code* c : OptBlockCodes(m)) {
        int n = OpNum(c->op);
        if ((n != kAddAssign && n != kIndOpSub) || !IsPlainVarLeaf(c->re) || !IsIntConstLeaf(c->a1)) continue;
        Sym* v = c->re.sym;
        auto it = l_.defs->find(v);
        if (it == l_.defs->end() || it->second != 1 || !IsLocalSym(v) || OptInMemory(v) || OptVolatile(v) ||
            IsFloatCode(TypeCode(v->word)))
          continue;
        incs.push_back(c);
      }
    }
    for (Code* inc : incs) {
      if (inc->unlinked) continue;
      if (!candidate(inc)) return;
    }
  }

 private:
  void trace(const char* tag, const Code* c) {
    if (g_.opt.traceMode) g_.out.write(std::string(tag) + CodeText(g_, false, c) + "\n");
  }

  // One basic induction variable; false when the loop is no loop any more.
  bool candidate(Code* inc) {
    v_ = inc->re.sym;
    inc_ = inc;
    step_ = OpNum(inc->op) == kAddAssign ? inc->a1.value : -static_cast<std::int64_t>(inc->a1.value);
    trace(";Loop-BasInd ", inc);
    v_->allocMarks |= kAwCostly;
    hasInit_ = initialValue(&init_);
    Code* test = findTest();
    if (hasInit_ && test && closesOnce(test)) {
      trace(";Loop-Del2 ", test);
      DelCode(g_, test);
      ++*l_.count;
      return false;
    }
    wrap_ = wraps(test);
    family_.clear();
    familyVars_.assign(1, v_);
    collect();
    if (family_.empty() || (family_.size() == 1 && OpNum(family_[0].code->op) == kAssign && family_[0].factor == 1 &&
                            family_[0].offset == 0 && family_[0].terms.empty()))
      return true;
    stepTemps();
    if (wrap_ || !test || test->unlinked || !vOnlyCounts(test)) return true;
    trace(";Loop-Judge0 ", test);
    if (blockMove(test)) return false;
    if (!judge(test)) judge2(test);
    return true;
  }

  // A counted element copy through two stepped pointers becomes one block
  // move: ldirLoop0 for a one-block loop, ldirLoop1 for a loop of several
  // blocks or a count-down loop whose element move is already a block move.
  bool blockMove(Code* test) {
    int tn = OpNum(test->op);
    bool up = step_ == 1 && (tn == kBlt || tn == kBle), down = step_ == -1 && (tn == kBgt || tn == kBge);
    if (!hasInit_ || (!up && !down)) return false;
    bool one = l_.members.size() == 1;
    if (one && ldirLoop(test)) return true;
    // An element that is itself moved as a block (a structure) moves with
    // all the others at once.
    Code* move = inc_->prev;
    return move && OpNum(move->op) == (up ? kLdir : kIndOpLddr) &&
           ldirLoop1(test, move, up, one && up ? ";Loop-LDIR0 " : ";Loop-LDIR1 ");
  }

  // The block move of bytes from where us points to where ud points.
  static void MoveThrough(Code* move, Sym* ud, Sym* us, std::int64_t bytes) {
    move->re = UtempLeaf(ud);
    move->re.kind |= kIndirect;
    move->a1 = UtempLeaf(us);
    move->a1.kind |= kIndirect;
    move->bytes = static_cast<std::int32_t>(bytes);
  }

  // The codes from the loop body's first to the test, when they run
  // straight on (no label or jump between).
  std::vector<Code*> straightBody(const Code* test) {
    std::vector<Code*> codes;
    for (Code* c = l_.body(); c != test; c = c->next) {
      if (!c || OpNum(c->op) == kLab || (c->op & kJumps) || !BlockOf(c) || !l_.member[BlockOf(c)->number]) return {};
      codes.push_back(c);
    }
    return codes;
  }

  // The block move's count of elements, from the test; 0 when it moves
  // nothing or more than the move's count register holds.
  std::int64_t moveCount(const Code* test, bool up, std::int64_t size) const {
    int tn = OpNum(test->op);
    std::int64_t k = test->a2.value;
    std::int64_t n = up ? k - init_ : init_ - k;
    if (tn == kBle || tn == kBge) ++n;
    // A block move of no bytes would move the whole memory on the target.
    return n <= 0 || n * size > 0xFFFF ? 0 : n;
  }

  // The two copies of stepped pointers into temporaries that begin the
  // body, the element move through them and the two steps after the
  // increment: the utemps that the destination and the source step in.
  bool copyShape(const std::vector<Code*>& codes, Code* move, std::int64_t size, bool up, Sym** ud, Sym** us) {
    if (codes.size() != 6 || codes[2] != move || codes[3] != inc_) return false;
    Code* copies[2] = {codes[0], codes[1]};
    for (Code* c : copies) {
      int n = OpNum(c->op);
      if ((n != kAssign && n != kConv) || !IsPlainVarLeaf(c->re) || c->re.sym->kind != SymKind::kTemp ||
          c->re.sym->uses != 2 || !IsPlainVarLeaf(c->a1) || !stepped(c->a1.sym))
        return false;
    }
    if (!(move->re.kind & kIndirect) || !(move->a1.kind & kIndirect) || !IsVarLeaf(move->re) || !IsVarLeaf(move->a1))
      return false;
    Sym* td = move->re.sym;
    Sym* ts = move->a1.sym;
    Code* dc = copies[0]->re.sym == td ? copies[0] : copies[1]->re.sym == td ? copies[1] : nullptr;
    Code* sc = dc == copies[0] ? copies[1] : copies[0];
    if (!dc || td == ts || sc->re.sym != ts) return false;
    *ud = dc->a1.sym;
    *us = sc->a1.sym;
    int want = up ? kAddAssign : kIndOpSub;
    bool sawD = false, sawS = false;
    for (Code* c : {codes[4], codes[5]}) {
      if (OpNum(c->op) != want || !IsVarLeaf(c->re) || !IsIntConstLeaf(c->a1) || c->a1.value != size) return false;
      if (c->re.sym == *ud && !sawD)
        sawD = true;
      else if (c->re.sym == *us && !sawS)
        sawS = true;
      else
        return false;
    }
    return true;
  }

  // ldirLoop1: the loop's element move is itself a block move of s bytes
  // (LDIR counting up, LDDR counting down): it moves all n elements at
  // once, and the copies, the counter, the steps and the test go.
  bool ldirLoop1(Code* test, Code* move, bool up, const char* tag) {
    const Code* label = l_.body() ? l_.body()->prev : nullptr;
    if (!label || OpNum(label->op) != kLab || JumpLabel(test) != label->label) return false;
    std::int64_t s = move->bytes;
    // The downward move copies whole words from the last one down.
    if (s <= 0 || (!up && s % 2)) return false;
    std::vector<Code*> codes = straightBody(test);
    Sym* ud = nullptr;
    Sym* us = nullptr;
    if (!copyShape(codes, move, s, up, &ud, &us)) return false;
    std::int64_t n = moveCount(test, up, s);
    if (!n) return false;
    // Out of the list and back, so that the use counts follow the leaves.
    Code* at = move->next;
    DelCode(g_, move);
    MoveThrough(move, ud, us, n * s);
    InsCodeBefore(g_, move, at);
    for (Code* c : {codes[0], codes[1], inc_, codes[4], codes[5], test}) DelCode(g_, c);
    trace(tag, move);
    ++*l_.count;
    return true;
  }

  bool stepped(const Sym* u) const {
    for (const FamilyMember& m : family_)
      if (m.temp == u) return true;
    return false;
  }

  // ldirLoop0: a one-block loop that copies elements through two stepped
  // pointers, n times, becomes one block move of n elements.
  bool ldirLoop(Code* test) {
    bool up = step_ == 1;
    if (test != l_.header->codeLast) return false;
    std::vector<Code*> codes = straightBody(test);
    if (codes.size() != 6) return false;
    Code* move = codes[2];
    int mn = OpNum(move->op);
    if (mn != kAssign && mn != kConv) return false;
    if (!IsVarLeaf(move->re) || !IsVarLeaf(move->a1) || (move->re.sym->word >> 8) != (move->a1.sym->word >> 8))
      return false;
    int element = move->re.sym->word >> 8;
    if (!TypeCode(element) || (element & 0x88)) return false;
    std::int64_t z = (element & 3) == 1 ? 1 : (element & 3) == 2 ? 2 : 4;
    Sym* ud = nullptr;
    Sym* us = nullptr;
    if (!copyShape(codes, move, z, up, &ud, &us)) return false;
    std::int64_t n = moveCount(test, up, z);
    // The downward move copies words from the last one down: an odd count
    // of bytes would leave its lowest byte to a copy one below it.
    if (!n || (!up && z == 1 && n % 2)) return false;
    Code* block = NewFlowCode(g_, up ? kLdir : kIndOpLddr);
    MoveThrough(block, ud, us, n * z);
    InsCodeBefore(g_, block, move);
    for (Code* c : {codes[0], codes[1], move, inc_, codes[4], codes[5], test}) DelCode(g_, c);
    trace(";Loop-LDIR0 ", block);
    ++*l_.count;
    return true;
  }

  // The constant v holds on entry: the last definition of v in the only
  // block that enters the loop, when that dominates the header.
  bool initialValue(std::int64_t* value) {
    const int n = Flow(g_).blockCount;
    Block* h = l_.header;
    Block* e = nullptr;
    for (int p = SetNext(h->predecessor, 0, n); p >= 0; p = SetNext(h->predecessor, p + 1, n)) {
      if (l_.member[p]) continue;
      if (e) return false;
      e = Flow(g_).blocks[p];
    }
    if (!e || !SetHas(h->dominator, e->number)) return false;
    std::vector<Code*> codes = OptBlockCodes(e);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
      Code* c = *it;
      if (c->unlinked || !(c->op & kWritesRe) || !IsVarLeaf(c->re) || c->re.sym != v_) continue;
      int op = OpNum(c->op);
      if ((op != kAssign && op != kConv) || !IsIntConstLeaf(c->a1) || (c->re.kind & kIndirect)) return false;
      *value = Narrow(c->a1.value, TypeCode(v_->word));
      trace(";Loop-BasInd-Init ", c);
      return true;
    }
    return false;
  }

  // The loop's one test of v against a constant; none when v is tested
  // otherwise too.
  Code* findTest() {
    Code* found = nullptr;
    for (Block* m : l_.members) {
      Code* b = m->codeLast;
      if (!(m->flag & kBlkBranch) || !b || !IsTest(b)) continue;
      bool a1v = IsVarLeaf(b->a1) && b->a1.sym == v_, a2v = IsVarLeaf(b->a2) && b->a2.sym == v_;
      if (a2v || (a1v && (!IsIntConstLeaf(b->a2) || (b->a1.kind & (kIndirect | kAddressOf))))) return nullptr;
      if (!a1v) continue;
      if (found) return nullptr;
      found = b;
    }
    return found;
  }

  bool taken(const Code* test, std::int64_t value) {
    Leaf left = ConstOf(value, TypeCode(v_->word));
    return CalcIntNum(g_, OpNum(test->op), nullptr, left, &test->a2);
  }

  // The test follows the increment in one block, jumps back into the loop,
  // falls out of it, and fails for the first stepped value: the loop runs
  // once.
  bool closesOnce(Code* test) {
    Block* b = BlockOf(test);
    if (BlockOf(inc_) != b || !b->successor2 || !l_.member[b->successor2->number]) return false;
    if (b->successor && l_.member[b->successor->number]) return false;
    bool after = false;
    for (Code* c = inc_->next; c; c = c->next) {
      if (c == test) {
        after = true;
        break;
      }
      if (BlockOf(c) != b) break;
    }
    return after && !taken(test, init_ + step_);
  }

  // Whether v may wrap around before the loop ends.
  bool wraps(const Code* test) {
    int tc = TypeCode(v_->word);
    if (IsFloatCode(tc)) return true;
    if (PointerSym(v_) || Wide(v_)) return false;
    if (!hasInit_ || step_ == 0 || !test || !IsIntConstLeaf(test->a2)) return true;
    std::int64_t k = test->a2.value, i = init_;
    if (UnsignedCode(tc)) {
      k = static_cast<std::uint16_t>(k);
      i = static_cast<std::uint16_t>(i);
    }
    if ((step_ > 0 && k < i) || (step_ < 0 && k > i)) return true;
    std::int64_t n = step_ > 0 ? (k - i) / step_ : (i - k) / -step_;
    if (n < 2) return true;
    if (!taken(test, i + (n - 1) * step_)) return true;
    if (!taken(test, i + n * step_)) return false;
    return taken(test, Narrow(i + (n + 1) * step_, tc));
  }

  FamilyMember* memberOf(const Sym* s) {
    for (FamilyMember& m : family_)
      if (m.var == s) return &m;
    return nullptr;
  }
  bool inFamily(const Sym* s) const {
    for (const Sym* f : familyVars_)
      if (f == s) return true;
    return false;
  }
  // A term: a variable the loop never sets (family members are set in it).
  bool invariantVar(const Leaf& l) const {
    return IsPlainVarLeaf(l) && !OptVolatile(l.sym) && !l_.defs->count(l.sym) && !inFamily(l.sym) &&
           !IsFloatCode(TypeCode(l.sym->word));
  }

  // normalInduction's walk: the codes of the members that run on every
  // pass, the header first.  A code runs after the increment in the pass
  // when it follows it in its block or its block is dominated by the
  // increment's; a member whose block neither dominates nor is dominated
  // by the increment's is left alone.
  void collect() {
    Block* ib = BlockOf(inc_);
    for (Block* m : l_.members) {
      if (!l_.always[m->number]) continue;
      bool afterStep;
      if (m == ib || SetHas(ib->dominator, m->number))
        afterStep = false;
      else if (SetHas(m->dominator, ib->number))
        afterStep = true;
      else
        continue;
      Code* c = m == l_.header ? l_.body() : m->codeStart;
      for (; c && BlockOf(c) == m; c = c->next) {
        if (c == inc_) {
          afterStep = true;
          continue;
        }
        if (c->unlinked || (c->op & kJumps)) break;
        int n = OpNum(c->op);
        bool ops = n == kAssign || n == kConv || n == kPlus || n == kMinus || n == kMul || n == kIndOpShl || n == kAdd;
        if (!ops || !IsPlainVarLeaf(c->re) || OptVolatile(c->re.sym)) continue;
        auto it = l_.defs->find(c->re.sym);
        if (it == l_.defs->end() || it->second != 1) continue;
        if (wrap_ && n == kConv && (TypeCode(c->re.sym->word) & 3) != (TypeCode(c->a1.sym ? c->a1.sym->word : 0) & 3))
          continue;
        familyCode(c, afterStep);
        if (c == m->codeLast) break;
      }
    }
  }

  // calcFamilyConst: the code's result as factor * v + offset + terms.
  void familyCode(Code* c, bool afterStep) {
    Sym* r = c->re.sym;
    if (wrap_ && PointerSym(r)) return;
    for (const Leaf* l : {&c->a1, &c->a2}) {
      if (l == &c->a2 && !HasA2(c)) continue;
      if (IsVarLeaf(*l) ? ((l->kind & (kIndirect | kAddressOf)) || OptVolatile(l->sym)) : !IsIntConstLeaf(*l)) return;
    }
    int n = OpNum(c->op);
    auto fam = [&](const Leaf& l) { return IsVarLeaf(l) && inFamily(l.sym); };
    FamilyMember m;
    m.code = c;
    m.var = r;
    const Leaf* source = nullptr;
    if (n == kAssign || n == kConv) {
      if (!fam(c->a1)) return;
      source = &c->a1;
      m.conv = n == kConv;
    } else if (fam(c->a1) && HasA2(c) && IsIntConstLeaf(c->a2)) {
      source = &c->a1;
      std::int64_t k = c->a2.value;
      if (n == kPlus || n == kAdd)
        m.offset = k;
      else if (n == kMinus)
        m.offset = -k;
      else if (n == kMul)
        m.factor = k;
      else if (n == kIndOpShl && k >= 0 && k < 28)
        m.factor = std::int64_t{1} << k;
      else
        return;
    } else if (n == kPlus && fam(c->a1) && invariantVar(c->a2)) {
      source = &c->a1;
      m.terms.push_back({1, c->a2});
    } else if ((n == kPlus || n == kAdd) && fam(c->a2) && invariantVar(c->a1)) {
      source = &c->a2;
      m.terms.push_back({1, c->a1});
    } else if ((n == kPlus || n == kAdd) && fam(c->a1) && fam(c->a2) && c->a1.sym == c->a2.sym) {
      source = &c->a1;
      m.factor = 2;
    } else if (n == kMinus && fam(c->a2) && (IsIntConstLeaf(c->a1) || invariantVar(c->a1))) {
      source = &c->a2;
      m.factor = -1;
      if (IsIntConstLeaf(c->a1))
        m.offset = c->a1.value;
      else
        m.terms.push_back({1, c->a1});
    } else {
      return;
    }
    m.afterStep = afterStep;
    if (source->sym == v_) {
      if (!DigitsFit(step_, m.factor)) return;
    } else {
      FamilyMember* from = memberOf(source->sym);
      // A member made before the step seen after it holds the old value;
      // one made in a block that does not always run first may be the
      // last pass's.
      if (!from || from->afterStep != afterStep) return;
      Block* fb = BlockOf(from->code);
      if (fb != BlockOf(c) && !SetHas(BlockOf(c)->dominator, fb->number)) return;
      if (!DigitsFit(from->factor, m.factor) || !DigitsFit(from->offset, m.factor)) return;
      for (const FamilyTerm& t : from->terms)
        if (!DigitsFit(t.coef, m.factor)) return;
      std::vector<FamilyTerm> terms;
      for (const FamilyTerm& t : from->terms) terms.push_back({t.coef * m.factor, t.var});
      for (const FamilyTerm& t : m.terms) terms.push_back(t);
      m.offset = from->offset * m.factor + m.offset;
      m.factor = from->factor * m.factor;
      m.terms = terms;
      m.conv = m.conv || from->conv;
      Sym* s = from->var;
      if (s->kind == SymKind::kTemp && s->uses == 2) {
        trace(";Loop-NorInd-Del ", from->code);
        DelCode(g_, from->code);
        ++*l_.count;
        family_.erase(family_.begin() + (from - family_.data()));
      }
    }
    familyVars_.push_back(r);
    family_.push_back(m);
  }

  static bool SameTerms(const FamilyMember& a, const FamilyMember& b) {
    if (a.terms.size() != b.terms.size() || a.terms.size() > 1) return false;
    return a.terms.empty() || (a.terms[0].coef == b.terms[0].coef && a.terms[0].var.sym == b.terms[0].var.sym);
  }

  // A code computing into a new utemp of the member's type, before at.
  Leaf step(FamilyMember& m, Code* at, int op, const Leaf& a1, const Leaf& a2 = Leaf()) {
    Leaf w = UtempLeaf(MakeUtemp(g_, m.code->re));
    InsertNewCode(g_, at, true, op, w, a1, a2);
    return w;
  }

  // value plus the member's terms.
  Leaf addTerms(FamilyMember& m, Leaf value, Code* at) {
    int tc = TypeCode(m.var->word);
    for (const FamilyTerm& t : m.terms) {
      Leaf term = t.coef != 1 ? step(m, at, kMul, t.var, ConstOf(t.coef, tc)) : t.var;
      if (IsIntConstLeaf(value) && value.value == 0)
        value = step(m, at, term.sym->word == m.var->word ? kAssign : kConv, term);
      else
        value = step(m, at, kPlus, term, value);
    }
    return value;
  }

  // The member's value for v = k, built before the loop's place.
  Leaf valueAt(FamilyMember& m, std::int64_t k, Code* at) {
    return addTerms(m, ConstOf(m.offset + m.factor * k, TypeCode(m.var->word)), at);
  }

  // The member's value from v itself as it enters the loop.
  Leaf valueFromV(FamilyMember& m, Code* at) {
    Leaf value;
    value.sym = v_;
    value.kind = v_->kind == SymKind::kParam ? kLeafParam : v_->kind == SymKind::kTemp ? kLeafTemp : kLeafAuto;
    int tc = TypeCode(m.var->word);
    if (v_->word != m.var->word) value = step(m, at, kConv, value);
    if (m.factor != 1) value = step(m, at, kMul, value, ConstOf(m.factor, tc));
    if (m.offset != 0) value = step(m, at, kPlus, value, ConstOf(m.offset, tc));
    return addTerms(m, value, at);
  }

  // Each member gets a temporary stepped with v (or shares one).
  void stepTemps() {
    Code* at = l_.place();
    if (!at) {
      family_.clear();
      return;
    }
    // Members that only fed members already gone are gone too (a value
    // that available expressions shared between two members is read only
    // by their codes): none of them gets a stepped temporary.
    for (bool again = true; again;) {
      again = false;
      for (std::size_t i = family_.size(); i-- > 0;) {
        FamilyMember& m = family_[i];
        if (m.var->kind != SymKind::kTemp || m.var->uses != 1 || m.code->unlinked) continue;
        trace(";Loop-NorInd-NoUse ", m.code);
        DelCode(g_, m.code);
        family_.erase(family_.begin() + static_cast<std::ptrdiff_t>(i));
        again = true;
      }
    }
    for (std::size_t i = 0; i < family_.size(); ++i) {
      FamilyMember& m = family_[i];
      Code* c = m.code;
      trace(";Loop-NorInd ", c);
      ++*l_.count;
      if (m.var->kind == SymKind::kTemp && m.var->uses == 1) {
        trace(";Loop-NorInd-NoUse ", c);
        DelCode(g_, c);
        continue;
      }
      FamilyMember* lender = nullptr;
      for (std::size_t k = 0; k < i; ++k)
        if (family_[k].temp && family_[k].factor == m.factor && SameTerms(family_[k], m) &&
            family_[k].var->word == m.var->word)
          lender = &family_[k];
      Leaf result = c->re;
      if (lender) {
        std::int64_t d = m.offset - lender->offset;
        m.temp = lender->temp;
        if (d)
          InsertNewCode(g_, c, true, kPlus, result, UtempLeaf(m.temp), ConstOf(d, TypeCode(m.var->word)));
        else
          InsertNewCode(g_, c, true, kAssign, result, UtempLeaf(m.temp));
        DelCode(g_, c);
        continue;
      }
      m.temp = MakeUtemp(g_, c->re);
      m.temp->allocMarks |= kAwCostly;
      Leaf u = UtempLeaf(m.temp);
      bool conv = m.conv || m.temp->word != m.var->word;
      if (Code* store = storeThrough(m)) {
        // The only use of the member is the store right after it: the
        // store goes through the stepped temporary.
        Leaf through = u;
        through.kind = static_cast<std::uint16_t>(through.kind | kIndirect);
        store->re = through;
        m.var->uses = 0;
      } else {
        InsertNewCode(g_, c, true, conv ? kConv : kAssign, result, u);
      }
      DelCode(g_, c);
      std::int64_t by = m.factor * step_;
      InsertNewCode(g_, inc_, false, by > 0 ? kAddAssign : kIndOpSub, u,
                    ConstOf(by > 0 ? by : -by, TypeCode(m.var->word)));
      Leaf init = hasInit_ ? valueAt(m, init_, at) : valueFromV(m, at);
      InsertNewCode(g_, at, true, IsIntConstLeaf(init) || init.sym->word == m.temp->word ? kAssign : kConv, u, init);
    }
  }

  // The code right after the member's that stores through the member,
  // when that is the member's one use.
  Code* storeThrough(const FamilyMember& m) const {
    Code* c = m.code;
    Code* next = c->next;
    if (m.temp->word != m.var->word || m.var->uses != 2 || !next || next->unlinked || BlockOf(next) != BlockOf(c))
      return nullptr;
    int n = OpNum(next->op);
    if ((n != kAssign && n != kConv) || !IsVarLeaf(next->re) || !(next->re.kind & kIndirect) || next->re.sym != m.var ||
        (next->re.kind & kAddressOf))
      return nullptr;
    for (const Leaf* l : {&next->a1, &next->a2})
      if (IsVarLeaf(*l) && l->sym == m.var) return nullptr;
    return next;
  }

  bool readsV(const Code* c) const {
    if (HasA1(c) && IsVarLeaf(c->a1) && c->a1.sym == v_) return true;
    if (HasA2(c) && IsVarLeaf(c->a2) && c->a2.sym == v_) return true;
    return IsVarLeaf(c->re) && c->re.sym == v_ && ((c->op & kReadsRe) || (c->re.kind & kIndirect));
  }

  // The increment of v may go: nothing but it and the test reads v in the
  // loop, and no path out of the loop reads v before setting it.
  bool vOnlyCounts(const Code* test) {
    for (Block* m : l_.members)
      for (Code* c : OptBlockCodes(m))
        if (c != inc_ && c != test && !c->unlinked && readsV(c)) return false;
    FlowState& f = Flow(g_);
    std::vector<char> seen(static_cast<std::size_t>(f.blockCount), 0);
    std::vector<Block*> work;
    for (Block* m : l_.members)
      for (Block* s : {m->successor, m->successor2})
        if (s && !l_.member[s->number] && !seen[s->number]) {
          seen[s->number] = 1;
          work.push_back(s);
        }
    while (!work.empty()) {
      Block* b = work.back();
      work.pop_back();
      bool set = false;
      for (Code* c : OptBlockCodes(b)) {
        if (c->unlinked) continue;
        if (readsV(c) || OpNum(c->op) == kAsmLower) return false;
        if ((c->op & kWritesRe) && IsPlainVarLeaf(c->re) && c->re.sym == v_) {
          set = true;
          break;
        }
      }
      if (set) continue;
      for (Block* s : {b->successor, b->successor2})
        if (s && !seen[s->number]) {
          seen[s->number] = 1;
          work.push_back(s);
        }
    }
    return true;
  }

  static bool PlainWord(std::uint16_t w) { return w < 256; }

  // Whether offset + x * factor fits the temporary's type without a
  // change of sign.
  bool fits(std::int64_t x, const FamilyMember& m) const {
    std::int64_t y = m.offset + x * m.factor;
    int tc = TypeCode(m.temp->word);
    switch (tc & 7) {
      case 1:
        if (y < -128 || y > 127) return false;
        break;
      case 2:
        if (y < -32768 || y > 32767) return false;
        break;
      case 5:
        if (y < 0 || y > 255) return false;
        break;
      case 6:
        if (y < 0 || y > 65535) return false;
        break;
      case 3:
      case 7:
        break;
      default:
        return false;
    }
    if (!UnsignedCode(tc) && ((x > 0 && y < 0) || (x < 0 && y > 0))) return false;
    return true;
  }

  void dropIncrement() {
    DelCode(g_, inc_);
    ++*l_.count;
  }

  // The test of v against K becomes a test of a member's temporary.
  bool judge(Code* test) {
    std::int64_t k = test->a2.value;
    for (FamilyMember& m : family_) {
      if (!m.temp || !m.terms.empty()) continue;
      if (PlainWord(v_->word) && PlainWord(m.temp->word) && v_->word != m.temp->word) continue;
      if (!DigitsFit(k, m.factor) || !fits(k, m) || (hasInit_ && !fits(init_, m))) continue;
      int n = OpNum(test->op);
      if (m.factor < 0) n = SwappedCompare(n);
      test->op = static_cast<std::uint16_t>(OpWord(n) | (test->op & kSpecialMark));
      test->a1 = UtempLeaf(m.temp);
      test->a2 = ConstOf(k * m.factor + m.offset, TypeCode(m.temp->word));
      trace(";Loop-Judge1 ", test);
      dropIncrement();
      return true;
    }
    return false;
  }

  bool judge2(Code* test) {
    auto compatible = [&](const FamilyMember& m) {
      return m.temp && (!PlainWord(v_->word) || !PlainWord(m.temp->word) || v_->word == m.temp->word);
    };
    FamilyMember* pick = nullptr;
    for (FamilyMember& m : family_)
      if (compatible(m) && (m.factor == 1 || (m.offset == 0 && m.factor > 0))) {
        pick = &m;
        break;
      }
    if (!pick)
      for (FamilyMember& m : family_)
        if (compatible(m) && m.factor > 0) {
          pick = &m;
          break;
        }
    if (!pick) return false;
    std::int64_t k = test->a2.value, d = hasInit_ ? k - init_ : k;
    FamilyMember probe = *pick;
    probe.offset = 0;
    if (!fits(d, probe)) return false;
    Code* at = l_.place();
    if (!at) return false;
    Leaf bound = UtempLeaf(MakeUtemp(g_, UtempLeaf(pick->temp)));
    int tc = TypeCode(pick->temp->word);
    Code* made;
    if (hasInit_) {
      made = InsertNewCode(g_, at, true, kPlus, bound, UtempLeaf(pick->temp), ConstOf(pick->factor * d, tc));
    } else {
      Leaf value = valueAt(*pick, k, at);
      made = InsertNewCode(g_, at, true, kAssign, bound, value);
    }
    trace(";Loop-Judge2 ", made);
    test->a1 = UtempLeaf(pick->temp);
    test->a2 = bound;
    trace(";Loop-Judge3 ", test);
    dropIncrement();
    return true;
  }

  Gen& g_;
  LoopView& l_;
  Sym* v_ = nullptr;
  Code* inc_ = nullptr;
  std::int64_t step_ = 0, init_ = 0;
  bool hasInit_ = false, wrap_ = true;
  std::vector<FamilyMember> family_;
  std::vector<Sym*> familyVars_;
};

}  // namespace

void InductionVars(Gen& g, LoopView& loop) {
  Induction pass(g, loop);
  pass.run();
}

}  // namespace qrgen
