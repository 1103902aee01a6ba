// chgReg: after colouring, a move between two register variables gets
// both sides into one register where no conflict forbids it, so that
// instruction selection can drop the move.
#include <cstdio>
#include <vector>

#include "alloc.h"
#include "flow.h"
#include "gen.h"
#include "optpasses.h"
#include "select.h"

namespace qrgen {

namespace {

constexpr int kChgPasses = 4;
constexpr std::uint16_t kChgNoMove = 0x2000 | 0x8000;  // accumulator wishes
constexpr std::uint16_t kChgBadLeaf = kIndirect | kMemForm | kStaticStorage;

class RegChanger {
 public:
  explicit RegChanger(Gen& g) : g_(g) {
    auto take = [&](Sym* s) {
      if (!s || (s->allocMarks & 0x07) != kAwRegister) return;
      GraphNode* n = NodeOf(s);
      if (n && n->sym == s && n->degree == s->allocReg) cands_.push_back(s);
    };
    for (Sym* s : g.autoArr) take(s);
    for (Sym* s : g.params) take(s);
    for (Sym* s : g.tempArr) take(s);
  }

  void run() {
    if (g_.opt.traceMode) g_.out.write(";***** chgReg *****\n");
    if (cands_.empty()) return;
    remakeConfMaps();
    FlowState& f = Flow(g_);
    for (int pass = 1;; ++pass) {
      if (g_.opt.traceMode) g_.out.printf("; chgReg() -- %d-PASS \n", pass);
      changed_ = false;
      for (int i = 0; i < f.blockCount; ++i) {
        Block* b = f.blocks[i];
        Code* c = b->codeLast;
        for (int k = 0; k < b->codeCount && c; ++k, c = c->prev) move(c);
      }
      if (!changed_ || pass >= kChgPasses) break;
      remakeConfMaps();
    }
  }

 private:
  bool candidate(const Sym* s) const {
    for (const Sym* c : cands_)
      if (c == s) return true;
    return false;
  }

  // Every candidate's map: what it must not get, and the registers of the
  // candidates it conflicts with.
  void remakeConfMaps() {
    for (Sym* s : cands_) s->confMap = s->savedRegMap;
    for (Sym* h : cands_) {
      std::uint32_t map = RegMapOf(h->allocReg);
      for (Sym* s : cands_)
        if (s != h && SetHas(NodeOf(s)->conflict, NodeOf(h)->varNo)) s->confMap |= map;
    }
    for (Sym* s : cands_) NodeOf(s)->regMap = s->confMap;
  }

  void chgSymReg(Sym* var, int reg, const char* operand, const Code* c) {
    if (g_.opt.traceMode) {
      char buf[96];
      std::snprintf(buf, sizeof buf, ";IM_%s\t: %s(%3s -> %3s)\t", "ASS    ", operand, AllocRegName(var->allocReg),
                    AllocRegName(reg));
      g_.out.write(buf + CodeText(g_, false, c) + "\n");
    }
    var->allocReg = static_cast<std::uint8_t>(reg);
    NodeOf(var)->degree = static_cast<std::int16_t>(reg);
    std::uint32_t map = RegMapOf(reg);
    for (Sym* s : cands_)
      if (s != var && SetHas(NodeOf(s)->conflict, NodeOf(var)->varNo)) NodeOf(s)->regMap |= map;
    changed_ = true;
  }

  static bool Free(int reg, std::uint32_t forbidden) { return (RegMapOf(reg) & forbidden) == 0; }
  static bool IndexGroup(int reg) { return (RegMapOf(reg) & 0x0FFF0000u) != 0; }

  // "=" and CONV between registers of one size.
  void move(Code* c) {
    int n = OpNum(c->op);
    if ((n != kAssign && n != kConv) || c->unlinked) return;
    const Leaf& a1 = c->a1;
    if (!HasA1(c) || (a1.kind & kChgBadLeaf) || !IsVarLeaf(a1) || !candidate(a1.sym)) return;
    const Leaf& re = c->re;
    if (!(c->op & (kWritesRe | kReadsRe)) || !IsVarLeaf(re) || (re.kind & kChgBadLeaf)) return;
    Sym* x = re.sym;
    Sym* y = a1.sym;
    bool answer = x == g_.retSym || re.kind == kLeafReturn;
    if (!answer && (!candidate(x) || (x->allocMarks & kChgNoMove))) return;
    if (answer && (x->allocMarks & 0x07) != kAwRegister) return;
    int r0 = x->allocReg, r1 = y->allocReg;
    if (AllocRegSize(r0) != AllocRegSize(r1) || r0 == r1 || IndexGroup(r0) != IndexGroup(r1)) return;
    bool ext0 = IsExtendReg(r0), ext1 = IsExtendReg(r1);
    bool live0 = (x->allocMarks & kAwCallLive) != 0, live1 = (y->allocMarks & kAwCallLive) != 0;
    std::uint32_t f0 = answer ? ~0u : NodeOf(x)->regMap, f1 = NodeOf(y)->regMap;
    if (!live0 && !answer && Free(r1, f0) && !(ext1 && !ext0))
      chgSymReg(x, r1, "Re", c);
    else if (!live1 && Free(r0, f1) && (!ext0 || ext1))
      chgSymReg(y, r0, "A1", c);
  }

  Gen& g_;
  std::vector<Sym*> cands_;
  bool changed_ = false;
};

}  // namespace

void ChgReg(Gen& g) {
  if (!HaveBlocks(g)) return;
  RegChanger changer(g);
  changer.run();
  g.usedRegMap = UsedRegMap(g, 2);
}

}  // namespace qrgen
