// The interference graph: one node per auto, parameter and temporary in
// play, conflicts from a backward walk of every block from its live-out
// set, forbidden and wished registers, copies, and pressure peaks.
#include <array>
#include <cstdio>

#include "alloc.h"
#include "flow.h"
#include "select.h"

namespace qrgen {

namespace {

// An indirect leaf passes too: reading or writing through a pointer still uses the pointer
// variable itself. IsPlainLocal drops the indirect and address-of forms, for places that need the
// variable's own value.
bool IsLocalLeaf(const Leaf& l) {
  return (l.kind & kVariable) && (l.kind & (kLocal | kTempClass)) && !(l.kind & kMemForm) && l.sym;
}
bool IsPlainLocal(const Leaf& l) { return IsLocalLeaf(l) && !(l.kind & (kIndirect | kAddressOf)); }
bool IsRegLeaf(const Leaf& l) { return l.kind == kLeafReg; }

// The local or temporary base and index of a memory-form leaf (an
// address-of base reads its variable as '&x' does); none for other leaves.
std::array<Sym*, 2> PackLocals(const Leaf& l) {
  // Slot 0 is the base and slot 1 the index. The index is looked at only for leaf kind 26, so
  // either slot may stay null and callers must test both.
  std::array<Sym*, 2> out = {nullptr, nullptr};
  if (!IsMemFormLeaf(l) || !l.pack) return out;
  const Pack* p = l.pack;
  auto local = [](std::uint16_t kind, Sym* s) {
    return s && ((kind & (kLocal | kTempClass)) || KindNum(kind) == 6) ? s : nullptr;
  };
  out[0] = local(p->baseKind, p->base);
  if (KindNum(l.kind) == 26) out[1] = local(p->indexKind, p->index);
  return out;
}

// The weight of a variable in the pressure sums: class 1 weighs 1, class 2 weighs 2, anything else
// 4.
int NodeSize(const Sym* s) {
  int c = SizeClass(s);
  return c == 1 ? 1 : c == 2 ? 2 : 4;
}

// Rounds up to 2-byte words, so 3 bytes give (3 + 1) / 2 = 2 words. A symbol without a type, or
// with a storage size of 0, counts as 4 bytes and takes 2 words.
int MemWords(Gen& g, const Sym* s) {
  int bytes = s->type ? static_cast<int>(TypeStorageSize(s->type)) : 4;
  if (bytes == 0) {
    if (g.opt.traceMode) g.out.write("; Memory size is 0\n");
    bytes = 4;
  }
  return (bytes + 1) / 2;
}

// The two passes run on separate objects, so whatever table() leaves for graph() must be in
// AllocState or on the symbols; live_ and pressure_ serve the walk alone.
class GraphBuilder {
 public:
  GraphBuilder(Gen& g, AllocState& st) : g_(g), st_(st) {}

  void table();
  void graph();

 private:
  GraphNode* node(Sym* s, std::uint16_t kind);
  void candidate(GraphNode* n, bool param);
  void memory(GraphNode* n);

  // Walk.
  void block(Block* b);
  void code(Block* b, Code* c);
  bool live(int v) const { return SetHas(live_, v); }
  void makeLive(Sym* s);
  void kill(Sym* s);
  void addPressure(Sym* s, int sign);
  void mergeLiveRows();
  void onLive(std::uint32_t map);
  void forbid(const Leaf& l, std::uint32_t map);
  // The base and index locals of a memory form become live.
  void packPressure(const Leaf& l);
  void wish(const Leaf& l, int reg) {
    if (IsPlainLocal(l)) SetAgreeReg(g_, st_, l.sym, reg);
  }
  void pressures(bool check);
  void peaks();
  void addPeak(int excess, int cls);
  void pseudoRegister(Block* b, Code* c, const Leaf& reg);

  Gen& g_;
  AllocState& st_;
  // Variable numbers live at the current point of the backward walk. Change it through makeLive
  // and kill, which keep the conflict rows and pressure_ in step.
  std::uint8_t* live_ = nullptr;
  int pressure_[kClassCount] = {};
};

GraphNode* GraphBuilder::node(Sym* s, std::uint16_t kind) {
  GraphNode* n = g_.arenas.make<GraphNode>(kArenaScratch5);
  n->sym = s;
  n->varNo = s->number;
  n->kind = kind;
  n->conflict = NewAllocSet(g_, st_.setBytes);
  n->neighbours = NewAllocSet(g_, st_.setBytes);
  n->offset = -1;
  n->size = static_cast<std::uint8_t>(NodeSize(s));
  s->node = n;
  return n;
}

// Candidates fill the table from the front, memory nodes from the back. A set bit in regMap is a
// register part the node may not have. Class 3 holds every candidate and class 4 those live over a
// call; classes 0 and 1 take only bytes and words that are parameters or carry both basic marks,
// and these also get a narrower map.
void GraphBuilder::candidate(GraphNode* n, bool param) {
  Sym* s = n->sym;
  std::uint16_t w = s->allocMarks;
  n->regMap = st_.baseMap;
  int c = SizeClass(s);
  if (g_.opt.minimumMode() && c == 3) SetAdd(st_.cls[2], n->varNo);
  SetAdd(st_.cls[3], n->varNo);
  if (w & kAwCallLive) SetAdd(st_.cls[4], n->varNo);
  bool basic = (w & kAwBasic) && (w & kAwMustBasic);
  if (c == 1 && (basic || param)) {
    n->regMap |= kMapBasicBytes;
    SetAdd(st_.cls[0], n->varNo);
  } else if (c == 2 && (basic || param)) {
    n->regMap |= kMapBasicWords;
    SetAdd(st_.cls[1], n->varNo);
  }
  st_.table[st_.candidates++] = n;
}

// Memory nodes are entered in no pressure class, so making one live adds to the conflicts but not
// to the register demand.
void GraphBuilder::memory(GraphNode* n) {
  n->memSize = static_cast<std::uint8_t>(MemWords(g_, n->sym));
  st_.memWords += n->memSize;
  st_.table[--st_.memStart] = n;
  ++st_.memCount;
}

void GraphBuilder::table() {
  Gen& g = g_;
  SetTempDefCode(g);
  st_.baseMap = g.regMask | (g.frameRegFree ? kMapXsp : 0xFF000000u) | (g.opt.minimumMode() ? kMapHighWords : 0);
  // Symbols skipped below get no new node; without this reset they would keep the pointer to a
  // node of an earlier round.
  for (Sym* s : g.autoArr)
    if (s) s->node = nullptr;
  for (Sym* s : g.params)
    if (s) s->node = nullptr;
  for (Sym* s : g.tempArr)
    if (s) s->node = nullptr;
  // An upper bound that counts null entries too, so the two ends of the table have room to grow
  // towards each other. The gap between them holds no nodes, which is why the table loops test for
  // null.
  st_.tableSize = static_cast<int>(g.autoArr.size() + g.params.size() + g.tempArr.size());
  st_.table = g.arenas.table<GraphNode>(kArenaScratch5, static_cast<std::size_t>(st_.tableSize + 1));
  st_.candidates = 0;
  st_.memStart = st_.tableSize;
  st_.memCount = st_.memWords = st_.skipped = 0;

  for (Sym* s : g.autoArr) {
    if (!s) continue;
    if (st_.first && s->uses == 0 && g.msg.warningLevel == 3 && (s->scopeLevel == 1 || (g.opt.debugFlags & 0x01))) {
      g.msg.line = ScopeStartLine(g, s->scopeLevel);
      g.msg.put(535, Unquoted(s->name).c_str(), g.funcName.c_str());
    }
    // With both bits set the auto gets no node at all and is only counted as skipped.
    if ((s->allocMarks & 0x06) == 0x06) {
      if (st_.first) s->marks |= 0x02;
      ++st_.skipped;
      continue;
    }
    GraphNode* n = node(s, kLeafAuto);
    if (s->allocMarks & kAwMemory)
      memory(n);
    else
      candidate(n, false);
    if (!(s->allocMarks & kAwMemory) && (s->allocMarks & kAwMustAccum) && (s->allocMarks & kAwAccum))
      n->regMap |= kMapNotXwa;
  }

  // The incoming registers of the parameters handled so far, four bits per register. If the first
  // two parameters arrive in registers, the third finds 0x0F | 0xF0 = 0xFF here and is barred from
  // both.
  std::uint32_t earlierRegs = 0;
  for (std::size_t k = 0; k < g.params.size(); ++k) {
    Sym* s = g.params[k];
    if (!s) continue;
    if (st_.first && s->uses == 0) {
      if (g.msg.warningLevel == 3 && (g.opt.debugFlags & 0x02) && s->name) {
        g.msg.line = ScopeStartLine(g, 1);
        g.msg.put(535, Unquoted(s->name).c_str(), g.funcName.c_str());
      }
      s->allocMarks &= ~0x07;
    }
    s->allocMarks &= ~kAwRegister;
    if (st_.first && (s->allocMarks & 0x06) == 0x06) s->marks |= 0x02;
    bool inReg = g.funcKind == 0x81 && (s->passing & 0x01);
    if ((s->allocMarks & kAwMemory) || s->uses == 0) {
      // A parameter kept in memory or never used gets no node, yet it still arrives in its
      // register, so later parameters must be kept off it.
      if (inReg && k < 3) earlierRegs |= 15u << (4 * k);
      continue;
    }
    GraphNode* n = node(s, kLeafParam);
    candidate(n, true);
    std::uint16_t w = s->allocMarks;
    if ((w & kAwAccum) && (w & kAwMustAccum))
      n->regMap |= kMapNotXwa;
    else if (w & kAwAccum)
      n->inMap |= kMapNotXwa;
    if (g.funcKind == 0x81 && k < 3) {
      // Leaves only the parameter's own incoming register open in inMap: for k = 1 the mask is
      // ~0xF0 = 0xFFFFFF0F.
      n->inMap = ~(15u << (4 * k));
      n->regMap |= earlierRegs;
    }
    if (inReg && k < 3) earlierRegs |= 15u << (4 * k);
  }

  for (Sym* s : g.tempArr) {
    if (!s) continue;
    if (s->uses == 0) {
      ++st_.skipped;
      continue;
    }
    // Has to come before candidate(), which reads the mark to decide on membership of class 4.
    if (s->pic == 3) s->allocMarks &= ~kAwCallLive;
    if ((s->allocMarks & 0x06) == 0x06) {
      if (st_.first) s->marks |= 0x02;
      ++st_.skipped;
      continue;
    }
    GraphNode* n = node(s, kLeafTemp);
    if (s->allocMarks & kAwMemory) {
      memory(n);
      continue;
    }
    candidate(n, false);
    if ((s->allocMarks & kAwAccum) && (s->allocMarks & kAwMustAccum)) {
      int c = SizeClass(s);
      // Bars everything but the accumulator part of the right width: bit 1 for a byte, bits 0 and
      // 1 for a word, the low four bits for the rest.
      n->regMap |= c == 1 ? ~0x2u : c == 2 ? ~0x3u : ~0xFu;
    }
    if (g.opt.traceMode && (s->allocMarks & kAwCallLive)) g.out.printf("; CALL Sym : %s\n", VarName(g, n).c_str());
  }
  // The front and back parts may meet but not cross; crossing means nodes have overwritten each
  // other.
  if (st_.memStart < st_.candidates) g.msg.put(759, "makeGraphTable");
  if (g.opt.traceMode) g.out.printf(";   skipped variable                    : %d\n", st_.skipped);
}

void GraphBuilder::addPressure(Sym* s, int sign) {
  GraphNode* n = NodeOf(s);
  if (!n) return;
  for (int k = 0; k < kClassCount; ++k)
    if (SetHas(st_.cls[k], n->varNo)) pressure_[k] += sign * n->size;
}

// Ors the live set into the row of each live node, a node's own bit included. It covers the whole
// table, so memory nodes collect conflicts as well.
void GraphBuilder::mergeLiveRows() {
  if (!!SetEmpty(live_, st_.setBytes)) return;
  for (int i = 0; i < st_.tableSize; ++i) {
    GraphNode* n = st_.table[i];
    if (n && SetHas(live_, n->varNo)) SetOr(n->conflict, live_, st_.setBytes);
  }
}

// The early return keeps a variable that is already live from being counted twice in the pressure.
void GraphBuilder::makeLive(Sym* s) {
  if (live(s->number)) return;
  SetAdd(live_, s->number);
  addPressure(s, 1);
  mergeLiveRows();
}

// The result is made live first even if nothing reads it later. With a and b live, a dead result c
// still gets conflicts with both, so writing c cannot destroy them; the pressure rises and falls
// back by the same amount.
void GraphBuilder::kill(Sym* s) {
  makeLive(s);
  SetDel(live_, s->number);
  mergeLiveRows();
  addPressure(s, -1);
}

// Bars the registers in map for the candidates live right now. The order against makeLive and kill
// therefore matters: a variable made live after this call is not affected by it.
void GraphBuilder::onLive(std::uint32_t map) {
  if (!map) return;
  for (int i = 0; i < st_.candidates; ++i) {
    GraphNode* n = st_.table[i];
    if (n && live(n->varNo)) n->regMap |= map;
  }
}

// Bars registers for the operand itself, live or not, and for the base and index of a memory form.
void GraphBuilder::forbid(const Leaf& l, std::uint32_t map) {
  auto one = [&](Sym* s) {
    GraphNode* n = s ? NodeOf(s) : nullptr;
    if (n && !(s->allocMarks & kAwMemory)) n->regMap |= map;
  };
  if (IsLocalLeaf(l)) one(l.sym);
  for (Sym* v : PackLocals(l))
    if (v) one(v);
}

void GraphBuilder::packPressure(const Leaf& l) {
  for (Sym* v : PackLocals(l))
    if (v) makeLive(v);
}

// Recounts the pressure from the live set. At the start of a block this sets the running sums; at
// its end it checks that the steps of addPressure arrived at the same numbers.
void GraphBuilder::pressures(bool check) {
  int sums[kClassCount] = {};
  for (int i = 0; i < st_.candidates; ++i) {
    GraphNode* n = st_.table[i];
    if (!n || !live(n->varNo)) continue;
    for (int k = 0; k < kClassCount; ++k)
      if (SetHas(st_.cls[k], n->varNo)) sums[k] += n->size;
  }
  for (int k = 0; k < kClassCount; ++k) {
    if (!check)
      pressure_[k] = sums[k];
    else if (pressure_[k] != sums[k])
      g_.msg.put(759, "chkVarSize");
  }
}

// A peak is the set of live members of one class together with the amount by which they exceed its
// capacity. A set already on the list is not added again: it keeps the class it was first found
// under and the larger excess.
void GraphBuilder::addPeak(int excess, int cls) {
  std::uint8_t* set = NewAllocSet(g_, st_.setBytes);
  for (int b = 0; b < st_.setBytes; ++b) set[b] = static_cast<std::uint8_t>(live_[b] & st_.cls[cls][b]);
  for (Peak* p = st_.peaks; p; p = p->next) {
    if (std::memcmp(p->set, set, static_cast<std::size_t>(st_.setBytes)) == 0) {
      if (excess > p->excess) p->excess = excess;
      return;
    }
  }
  Peak* p = g_.arenas.make<Peak>(kArenaScratch5);
  p->excess = excess;
  p->set = set;
  p->cls = cls;
  p->next = st_.peaks;
  st_.peaks = p;
  ++st_.peakCount;
}

void GraphBuilder::peaks() {
  for (int k = 0; k < kClassCount; ++k)
    if (pressure_[k] > st_.capacity[k]) addPeak(pressure_[k] - st_.capacity[k], k);
}

// Handles a code whose result is a fixed register. Variables live across it lose that register.
// Those defined further on in the block are not live yet at this point, so the forward scan bars
// the register for them too, until an op that ends the scan.
void GraphBuilder::pseudoRegister(Block* b, Code* c, const Leaf& reg) {
  std::uint32_t map = RegMapOf(reg.reg);
  onLive(map);
  for (Code* n = c->next; n && n != b->codeLast; n = n->next) {
    int op = OpNum(n->op);
    if (op == kAsmLower || op == kAsmUpper) break;
    if ((n->op & kWritesRe) && IsPlainLocal(n->re)) {
      GraphNode* gn = NodeOf(n->re.sym);
      if (gn && !(n->re.sym->allocMarks & kAwMemory)) {
        gn->regMap |= map;
        gn->kind |= 0x8000;
      }
    }
  }
  // If the value comes from a plain local, giving that local the same register can save the move.
  int op = OpNum(c->op);
  if (op == kAssign || op == kConv || op == kAddr) wish(c->a1, reg.reg);
}

// The walk goes backward, so the result is handled before the operands: an operand whose last use
// is here is not yet live when the result is killed, and the two may share a register. dRe and dA1
// collect the registers the operation destroys around its result and its first operand.
void GraphBuilder::code(Block* b, Code* c) {
  Gen& g = g_;
  int op = OpNum(c->op);
  bool hasA1 = (c->op & kHasA1) != 0, hasA2 = (c->op & kHasA2) != 0;
  bool readsRe = (c->op & kReadsRe) != 0, writesRe = (c->op & kWritesRe) != 0;
  bool max = g.opt.cpuMode == 4;
  bool xhl = st_.xhlMode;
  std::uint32_t dRe = 0, dA1 = 0;
  bool pseudo = !st_.warned635;

  if (c->re.kind == kLeafReturn && st_.answer && (st_.answer->allocMarks & kAwRegister)) {
    dRe = RegMapOf(st_.answer->allocReg);
    if (op == kAssign || op == kConv) wish(c->a1, st_.answer->allocReg);
  }

  switch (op) {
    case 18:
    case 19:
    case 20:
      if (SizeClass(c->re.sym ? c->re.sym : st_.answer) == 2 && IsLocalLeaf(c->re) && !(c->a1.kind & kIntConst))
        forbid(c->re, 0x03330000u);
      break;
    case kLdir:
    case 15:
    case kCargLdir:
    case kAargLdir:
      // A block move uses up its two pointers and the low half of XBC (0x30): XDE and XHL (0xFF00)
      // in xhlMode, otherwise XIX and XIY (0xFF0000).
      dRe = xhl ? 0xFF30u : 0xFF0030u;
      forbid(c->re, xhl ? 0x33u : 0xF00000u);
      if ((c->a1.kind & kIndirect) && IsLocalLeaf(c->a1)) SetAgreeReg(g, st_, c->a1.sym, xhl ? kRegXHL : kRegXIY);
      if ((c->re.kind & kIndirect) && IsLocalLeaf(c->re)) SetAgreeReg(g, st_, c->re.sym, xhl ? kRegXDE : kRegXIX);
      // A small block passed in a register slot destroys only that slot's register, which replaces
      // the block move's set. Slot 2 gives 15 << 4 = 0xF0, XBC.
      if (op == kAargLdir && c->regSlot >= 1 && c->regSlot <= 3 && c->bytes <= 4) {
        int t = c->regSlot;
        dRe = 15u << (4 * t - 4);
        wish(c->re, max ? t + 47 : 2 * t + 30);
      }
      break;
    case kCfarg:
      dRe = dA1 = xhl ? 0xFF30u : 0xFF0030u;
      break;
    case kSwitch:
    case kFass:
    case kSwconst:
    case kConst:
      dRe = dA1 = xhl ? 0xF000u : 0xF0000u;
      forbid(op == kSwitch ? c->re : c->a1, dRe);
      break;
    case kConv:
      if (IsLocalLeaf(c->a1) && !(c->a1.kind & kIndirect) && SizeClass(c->a1.sym) == 3 && IsLocalLeaf(c->re) &&
          !(c->re.kind & kIndirect) && SizeClass(c->re.sym) == 1)
        forbid(c->a1, 0x0FFF0000u);
      break;
    case 21:
    case 22:
      if (IsLocalLeaf(c->a1) && NodeOf(c->a1.sym)) dRe = dA1 = 0xF;
      break;
    case kAricall:
      // Each operand wishes for its own register and is barred from the other's, so loading one
      // cannot overwrite the other before it is read.
      if (max) {
        forbid(c->a1, 0xF0);
        forbid(c->a2, 0xF);
        wish(c->re, kRegXHL);
        wish(c->a1, kRegXWA);
        wish(c->a2, kRegXBC);
      } else {
        dRe = 0xFF0000;
        dA1 = 0xF00000;
        forbid(c->a1, 0xF00000);
        forbid(c->a2, 0xF0000);
        wish(c->re, kRegXIX);
        wish(c->a1, kRegXIX);
        wish(c->a2, kRegXIY);
      }
      break;
    case kFcall1:
      if (max) {
        dRe = 0xFF;
        dA1 = 0xF0;
        forbid(c->re, 0xF0);
        forbid(c->a1, 0xF);
        wish(c->re, kRegXWA);
        wish(c->a1, kRegXBC);
      }
      break;
    case kFcall2:
      if (max) {
        dRe = 0xFFF;
        dA1 = 0xFF0;
        forbid(c->re, 0xFF0);
        forbid(c->a1, 0xF0F);
        forbid(c->a2, 0xFF);
        wish(c->re, kRegXWA);
        wish(c->a1, kRegXBC);
        wish(c->a2, kRegXDE);
      }
      break;
    case kFcallCmp:
      if (max && c->fop == 2) {
        dRe = 0x300F;
        dA1 = 0xF;
        forbid(c->re, 0xF);
        forbid(c->a1, 0x3000);
        wish(c->re, 38);
        wish(c->a1, kRegXWA);
      } else if (max) {
        dRe = 0x30FF;
        dA1 = 0xFF;
        forbid(c->re, 0xFF);
        forbid(c->a1, 0x30F0);
        forbid(c->a2, 0x300F);
        wish(c->re, 38);
        wish(c->a1, kRegXWA);
        wish(c->a2, kRegXBC);
      }
      break;
    case kCarg:
      if (IsLocalLeaf(c->re) && !(c->re.kind & kIndirect) && SizeClass(c->re.sym) == 1) forbid(c->re, 0x0FFFCCCCu);
      break;
    case kAarg:
    case kAargAddr:
      if (c->regSlot >= 1 && c->regSlot <= 3) {
        int t = c->regSlot;
        dRe = 15u << (4 * t - 4);
        wish(c->re, max ? t + 47 : 2 * t + 30);
      }
      break;
    default:
      break;
  }
  if (op >= kCcall && op <= kAcalp) wish(c->re, max ? kRegXHL : kRegXIX);
  // The variable holding the call address is made live before the result is handled. A result
  // written here then conflicts with it, even when the address is not needed after the call.
  if ((op == kCcalp || op == kAcalp) && IsPlainLocal(c->a1) && !live(c->a1.sym->number)) {
    if (op == kAcalp) {
      if (g.opt.minimumMode()) g.msg.put(759, "makeGraph2");
      // 0xFFF covers XWA, XBC and XDE, which carry register arguments; the call address must
      // survive while they are loaded. The loop below bars the same registers for results computed
      // between the nearest argument code and the call.
      forbid(c->a1, 0xFFF);
      if (c->argCount) {
        Code* a = c->prev;
        while (a && a != b->codeStart->prev) {
          int n = OpNum(a->op);
          if (n == kAarg || n == kAargAddr || n == kAargLdir || n == kAfarg) break;
          a = a->prev;
        }
        if (a)
          for (Code* x = a->next; x && x != c; x = x->next) forbid(x->re, 0xFFF);
      }
    }
    makeLive(c->a1.sym);
  }

  // As with a call address, the base and index become live ahead of the result, so the result
  // cannot take over their registers.
  if (hasA1 && KindNum(c->a1.kind) == 23 && IsMemFormLeaf(c->a1)) packPressure(c->a1);
  if (readsRe || writesRe) {
    onLive(st_.alwaysDestroyed);
    // Writing through a pointer reads the pointer, so the variable is made live and not killed.
    bool through = (c->re.kind & kIndirect) != 0;
    // Applied before the operand itself becomes live, so an operand that ends here may sit in a
    // register the operation destroys. For a pure result the same step waits until after kill,
    // which exempts the result likewise.
    if (dRe && (readsRe || through)) onLive(dRe);
    if (IsLocalLeaf(c->re)) {
      Sym* s = c->re.sym;
      if (readsRe || through) {
        makeLive(s);
      } else {
        kill(s);
        bool copy = op == kAssign || op == kConv || op == 7 || op == 8;
        if (copy && IsPlainLocal(c->a1) && !(c->re.kind & kAddressOf)) {
          GraphNode* a = NodeOf(c->a1.sym);
          GraphNode* r = NodeOf(s);
          // A copy pairs its two variables only if the source is not needed afterwards and both
          // are on the same side of the memory mark; sharing one place then makes the copy
          // needless.
          if (a && r && a != r && !live(c->a1.sym->number) &&
              ((c->a1.sym->allocMarks ^ s->allocMarks) & kAwMemory) == 0) {
            a->partner = r;
            r->partner = a;
          }
        }
      }
    } else if (IsMemFormLeaf(c->re)) {
      packPressure(c->re);
    } else if (IsRegLeaf(c->re) && pseudo) {
      pseudoRegister(b, c, c->re);
    }
    if (dRe && !readsRe && !through) onLive(dRe);
  }
  if (hasA1) {
    onLive(st_.alwaysDestroyed);
    onLive(dA1);
    if (IsLocalLeaf(c->a1)) {
      makeLive(c->a1.sym);
    } else if (IsMemFormLeaf(c->a1)) {
      packPressure(c->a1);
    } else if (IsRegLeaf(c->a1) && pseudo) {
      onLive(RegMapOf(c->a1.reg));
      if (op == kAssign || op == kConv || op == kAddr) wish(c->re, c->a1.reg);
    }
  }
  if (hasA2) {
    if (IsLocalLeaf(c->a2))
      makeLive(c->a2.sym);
    else if (IsMemFormLeaf(c->a2))
      packPressure(c->a2);
    else if (IsRegLeaf(c->a2) && pseudo)
      onLive(RegMapOf(c->a2.reg));
  }
  // Counts, per candidate, the codes at whose start it is live, since the operands have been added
  // by now.
  if (!SetEmpty(live_, st_.setBytes))
    for (int i = 0; i < st_.candidates; ++i) {
      GraphNode* n = st_.table[i];
      if (n && live(n->varNo)) ++n->liveCount;
    }
  peaks();
}

// Walks one block from liveOut to its first code on a copy of the set. The result must equal the
// block's liveIn; a difference means this walk and the flow analysis disagree about reads or
// writes, and it is reported as an internal error with the live numbers.
void GraphBuilder::block(Block* b) {
  std::memcpy(live_, b->liveOut, static_cast<std::size_t>(st_.setBytes));
  pressures(false);
  peaks();
  mergeLiveRows();
  Code* c = b->codeLast;
  for (int k = 0; k < b->codeCount && c; ++k, c = c->prev) {
    if (OpNum(c->op) >= 80) continue;
    code(b, c);
  }
  mergeLiveRows();
  if (std::memcmp(live_, b->liveIn, static_cast<std::size_t>(st_.setBytes)) != 0) {
    g_.out.printf("error block:%d\n", b->number);
    g_.out.write("varDef");
    for (int v = 0; v < st_.setBytes * 8; ++v)
      if (SetHas(live_, v)) g_.out.printf(" %d", v);
    g_.out.write("\n");
    ImDebug(g_, false);
    g_.msg.put(759, "makeGraph");
  }
  pressures(true);
}

void GraphBuilder::graph() {
  Gen& g = g_;
  bool reserved = g.opt.codeModel == 12 || g.opt.codeModel == 13 || g.picUsage != 0;
  // 0x00FF0000 is XIX and XIY. In these modes they are barred for whatever is live at a code with
  // operands, and xhlMode moves block moves and switches over to XHL and its neighbours.
  st_.alwaysDestroyed = reserved ? 0x00FF0000u : 0;
  st_.xhlMode = reserved;
  live_ = NewAllocSet(g_, st_.setBytes);
  FlowState& f = Flow(g);
  for (int i = 0; i < f.blockCount; ++i) block(f.blocks[i]);
}

}  // namespace

// Must run before MakeGraph, which walks the blocks using the nodes, classes and base maps set up
// here.
void MakeGraphTable(Gen& g, AllocState& st) { GraphBuilder(g, st).table(); }
void MakeGraph(Gen& g, AllocState& st) { GraphBuilder(g, st).graph(); }

}  // namespace qrgen
