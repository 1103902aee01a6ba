// Dead-code removal: assignments whose value no later code reads.
#include <cstring>
#include <vector>

#include "flow.h"
#include "gen.h"
#include "optpasses.h"
#include "optutil.h"
#include "regalloc.h"

namespace qrgen {

namespace {

bool VolatileWord(const Sym* s) { return (s->word & 0x0020) || (s->word & 0x2000); }
bool KeptInMemory(const Sym* s) { return IsLocalSym(s) && ((s->allocClass | s->allocMarks) & kAwMemory); }

class LifeDeleter {
 public:
  LifeDeleter(Gen& g, bool global)
      : g_(g),
        global_(global),
        bytes_(VarSetBytes(g)),
        localBits_(LocalSetBytes(g) * 8),
        live_(static_cast<std::size_t>(bytes_)),
        storedLater_(static_cast<std::size_t>(bytes_)) {}

  void run() {
    FlowState& f = Flow(g_);
    for (int i = 0; i < f.blockCount; ++i) {
      Block* b = f.blocks[i];
      if (!b->codeStart || !b->codeCount || !b->liveOut) continue;
      // A function without variables has empty sets (and no storage for them).
      if (!live_.empty()) std::memcpy(live_.data(), b->liveOut, live_.size());
      std::fill(storedLater_.begin(), storedLater_.end(), 0);
      quiet_ = true;
      // A label block at the register-pressure limit counts again what
      // the removed copies from its incoming temporaries free.
      Code* label = b->codeStart;
      working_ = !global_ && (b->flag & kBlkLabel) && OpNum(label->op) == kLab && b->varNum >= OptRegLimit(g_);
      varNum_ = b->varNum;
      block_ = b;
      Code* c = b->codeLast;
      for (int k = b->codeCount; k > 0 && c; --k) {
        Code* prev = c->prev;
        if (OpNum(c->op) < kJmp) visit(c);
        c = prev;
      }
      if (working_) label->varNum = varNum_;
    }
  }

 private:
  int bitOf(const Sym* s) const {
    if (!s || s->kind == SymKind::kReturn) return -1;
    int n = s->number;
    return n < bytes_ * 8 ? n : -1;
  }
  bool handled(const Sym* s) const {
    int bit = bitOf(s);
    return bit >= 0 && (global_ || bit < localBits_);
  }
  void setLive(const Sym* s) {
    int bit = bitOf(s);
    if (bit >= 0) live_[static_cast<std::size_t>(bit >> 3)] |= static_cast<std::uint8_t>(1u << (bit & 7));
  }
  void clearLive(int bit) {
    live_[static_cast<std::size_t>(bit >> 3)] &= static_cast<std::uint8_t>(~(1u << (bit & 7)));
  }

  // An operand read: its variable, or the pointer variables of a memory
  // form.  A memory form whose variables are not known keeps everything.
  void read(const Leaf& l) {
    if (IsVarLeaf(l)) {
      setLive(l.sym);
      if (l.kind & kIndirect) quiet_ = false;
      return;
    }
    if (!IsMemFormLeaf(l)) return;
    quiet_ = false;
    Sym* vars[2] = {nullptr, nullptr};
    int n = MemFormVars(l, vars, false);
    if (n < 0) {
      std::fill(live_.begin(), live_.end(), 0xFF);
      return;
    }
    for (int i = 0; i < n; ++i) setLive(vars[i]);
  }

  static bool Untouchable(const Leaf& l) {
    if (l.kind & kRegister) return true;
    return IsVarLeaf(l) && VolatileWord(l.sym);
  }

  void visit(Code* c) {
    const Leaf& re = c->re;
    bool writesOnly = (c->op & kWritesRe) && !(c->op & kReadsRe);
    if (writesOnly && IsPlainVarLeaf(re) && handled(re.sym)) {
      Sym* s = re.sym;
      int bit = bitOf(s);
      bool isLive = SetHas(live_.data(), bit);
      bool dead;
      if (IsLocalSym(s)) {
        dead = !isLive && !(c->op & kCall) && !VolatileWord(s) && !KeptInMemory(s);
      } else {
        dead = global_ && quiet_ && SetHas(storedLater_.data(), bit) && !isLive && !VolatileWord(s) && !(c->op & kCall);
      }
      if (dead && !(HasA1(c) && Untouchable(c->a1)) && !(HasA2(c) && Untouchable(c->a2))) {
        if (g_.opt.traceMode) g_.out.write(";Life-Del " + CodeText(g_, false, c) + "\n");
        int from = IsPlainVarLeaf(c->a1) && c->a1.sym->kind == SymKind::kTemp ? bitOf(c->a1.sym) : -1;
        if (working_ && OpNum(c->op) == kAssign && from >= 0 && varNum_ && SetHas(block_->liveIn, from)) --varNum_;
        DelCode(g_, c);
        return;
      }
      clearLive(bit);
      if (!IsLocalSym(s))
        storedLater_[static_cast<std::size_t>(bit >> 3)] |= static_cast<std::uint8_t>(1u << (bit & 7));
    } else if (HasRe(c)) {
      if ((c->op & kReadsRe) || (re.kind & (kIndirect | kMemForm))) read(re);
      if ((c->op & kWritesRe) && (re.kind & (kIndirect | kMemForm))) quiet_ = false;
    }
    // A call may read any static or outside variable.
    if (c->op & kCall) quiet_ = false;
    if (HasA1(c)) read(c->a1);
    if (HasA2(c)) read(c->a2);
  }

  Gen& g_;
  bool global_;
  int bytes_;
  int localBits_;
  std::vector<std::uint8_t> live_, storedLater_;
  // No store through memory, indirect read or call met since the block's
  // end: a later store of a static still hides this one.
  bool quiet_ = true;
  // The working copy of the block's live register candidates.
  bool working_ = false;
  int varNum_ = 0;
  Block* block_ = nullptr;
};

}  // namespace

void LifeOpt(Gen& g, bool global) {
  if (!HaveBlocks(g)) return;
  FlowAnalysis(g, kFlowLive | kFlowDefSets);
  LifeDeleter(g, global).run();
}

}  // namespace qrgen
