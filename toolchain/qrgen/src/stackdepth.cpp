// calcStackOffset: the argument bytes on the stack in front of every call,
// argument and jump, with the pops of neighbouring calls combined.
#include <algorithm>
#include <vector>

#include "alloc.h"
#include "flow.h"
#include "gen.h"
#include "optutil.h"

namespace qrgen {

namespace {

constexpr int kOpBasePush = 95, kOpBasePop = 96;
constexpr std::int32_t kCombinedPopLimit = 32;

bool IsArgCode(int n) { return n >= kCarg && n <= kAfarg; }

std::int32_t ArgBytes(const Code* c) {
  int n = OpNum(c->op);
  // An argument passed in a register (its register set by the argument
  // count) keeps its size but pushes nothing.
  if ((n == kAarg || n == kAargAddr || n == kAfarg) && c->argReg) return 0;
  return (n == kCargLdir || n == kAargLdir) ? c->bytes : c->argSize;
}

// Whether the code moves the stack or is a call the depth is kept for.
bool TouchesStack(int n) {
  return (n >= kCcall && n <= kFcallCmp) || IsArgCode(n) || n == kOpBasePush || n == kOpBasePop;
}

// The depth after c, from the depth before it.
std::int32_t Carry(const Code* c, std::int32_t d, bool popCcall) {
  int n = OpNum(c->op);
  if (n == kCcall || n == kCcalp) return popCcall ? d - c->bytes : d;
  if (n == kAcall || n == kAcalp) return d - c->bytes;
  if (IsArgCode(n)) return d + ArgBytes(c);
  if (n == kOpBasePush) return d + 8;
  if (n == kOpBasePop) return d - 8;
  return d;
}

template <class F>
void ForCodes(Block* b, F f) {
  Code* c = b->codeStart;
  for (int i = 0; i < b->codeCount && c; ++i, c = c->next) f(c);
}

// Combines the pops of calls that follow each other and marks the blocks
// that move the stack.
void CombinePops(Gen& g) {
  FlowState& f = Flow(g);
  std::int32_t pushed = 0;
  Code* lastCall = nullptr;
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    if ((b->flag & kBlkLabel) && (b->flag & kBlkCall)) lastCall = nullptr;
    bool touches = false;
    ForCodes(b, [&](Code* c) {
      int n = OpNum(c->op);
      if (TouchesStack(n)) touches = true;
      if (n == kCcall || n == kCcalp) {
        if (lastCall && pushed == c->bytes && lastCall->bytes + c->bytes <= kCombinedPopLimit) {
          c->bytes += lastCall->bytes;
          lastCall->bytes = 0;
        }
        pushed = 0;
        lastCall = g.opt.argMergeOff ? nullptr : c;
      } else if (n == kAcall || n == kAcalp || n == kAricall || n == kOpBasePush || n == kOpBasePop) {
        pushed = 0;
        lastCall = nullptr;
      } else if (IsArgCode(n)) {
        pushed += ArgBytes(c);
      }
    });
    if (touches)
      b->flag |= kBlkMark;
    else
      b->flag &= static_cast<std::uint16_t>(~kBlkMark);
    if (b->flag & (kBlkEnd | kBlkJump | kBlkBranch | kBlkLabel)) {
      pushed = 0;
      lastCall = nullptr;
    }
  }
}

}  // namespace

void CalcStackOffset(Gen& g) {
  if (!HaveBlocks(g)) MakeBlock(g, true);
  if (g.opt.codeModel == 12 || g.opt.codeModel == 13 || g.picUsage) SetBasePush(g);
  FlowState& f = Flow(g);
  if (!g.hasCarg || (g.opt.debugFlags & 0x10)) {
    for (Code* c = g.codeHead; c; c = c->next)
      if (OpNum(c->op) == kJmp) c->depth = 0;
    return;
  }
  CombinePops(g);
  std::vector<std::int32_t> entry(static_cast<std::size_t>(f.blockCount), 0);
  auto exitDepth = [&](Block* b) {
    std::int32_t d = entry[b->number];
    if (b->flag & kBlkMark) ForCodes(b, [&](Code* c) { d = Carry(c, d, true); });
    return d;
  };
  auto unbalanced = [&](Block* b, std::int32_t d) {
    g.out.printf("Error Block %u(offset=%lX)\n", static_cast<unsigned>(b->number),
                 static_cast<unsigned long>(static_cast<std::uint32_t>(d)));
    ImDebug(g, false);
    g.msg.put(758, "calcStackOffset");
  };
  // The blocks the function's entry reaches (-O0 keeps code that nothing
  // reaches, such as a loop's exit behind an endless loop).
  const std::vector<char> reached = OptReached(g);
  // Balanced code settles within as many sweeps as there are blocks; a
  // loop that pushes without popping never does.  Unreached code leads
  // nowhere that is reached.
  Block* moving = nullptr;
  for (int sweep = 0; sweep <= f.blockCount + 1; ++sweep) {
    moving = nullptr;
    for (int k = 0; k < f.dfnCount; ++k) {
      Block* b = f.dfn[k];
      std::int32_t d = exitDepth(b);
      for (Block* s : {b->successor, b->successor2})
        if (s && entry[s->number] != d && (reached[s->number] <= reached[b->number])) {
          entry[s->number] = d;
          if (!moving) moving = b;
        }
    }
    if (!moving) break;
  }
  if (moving && reached[moving->number]) unbalanced(moving, exitDepth(moving));
  // Unreached code has depths relative to each other only: its statements
  // start at depth 0, so its lowest depth is 0.
  std::int32_t low = 0;
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    if (reached[b->number]) continue;
    std::int32_t d = entry[b->number];
    low = std::min(low, d);
    if (b->flag & kBlkMark) ForCodes(b, [&](Code* c) { low = std::min(low, d = Carry(c, d, true)); });
  }
  for (int i = 0; i < f.blockCount; ++i)
    if (!reached[f.blocks[i]->number]) entry[f.blocks[i]->number] -= low;
  for (int k = 0; k < f.dfnCount; ++k) {
    Block* b = f.dfn[k];
    if (!(b->flag & kBlkEnd) || !reached[b->number]) continue;
    std::int32_t d = exitDepth(b);
    if (d != 0) unbalanced(b, d);
  }
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    std::int32_t d = entry[static_cast<std::size_t>(i)];
    if (b->flag & kBlkMark)
      ForCodes(b, [&](Code* c) {
        if (TouchesStack(OpNum(c->op))) c->depth = d;
        d = Carry(c, d, !(b->flag & kBlkMerged));
      });
    if ((b->flag & kBlkJump) && b->codeLast && OpNum(b->codeLast->op) == kJmp) b->codeLast->depth = d;
  }
}

}  // namespace qrgen
