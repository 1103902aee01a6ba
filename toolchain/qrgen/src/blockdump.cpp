// blockOut: the block table with its sets and codes, for the optimiser's
// traces.
#include <cstring>
#include <string>

#include "flow.h"
#include "gen.h"

namespace qrgen {

namespace {

std::string Members(const std::uint8_t* set, int from, int to) {
  std::string t;
  for (int i = SetNext(set, from, to); i >= 0; i = SetNext(set, i + 1, to)) t += " " + std::to_string(i - from);
  return t;
}

std::string VarSetText(Gen& g, const std::uint8_t* set) {
  std::string t;
  struct Section {
    char letter;
    int base, count;
  } sections[] = {
      {'I', 0, static_cast<int>(g.autoArr.size())},
      {'P', g.paramBase, g.paramCount},
      {'T', g.tempBase, g.tempCount},
      {'S', g.staticBase, static_cast<int>(g.staticArr.size())},
  };
  for (const Section& s : sections)
    if (s.count > 0) t += std::string(1, s.letter) + Members(set, s.base, s.base + s.count) + " ";
  int outside = static_cast<int>(g.outsideArr.size());
  if (outside > 0) t += "@" + Members(set, g.outsideBase, g.outsideBase + outside);
  return t;
}

}  // namespace

void BlockOut(Gen& g, int mode) {
  FlowState& f = Flow(g);
  std::string t = "<blockOut>\n";
  if (f.dfn) {
    t += "Block DFN:";
    for (int i = 0; i < f.dfnCount; ++i) t += " " + std::to_string(f.dfn[i]->number);
    t += "\n";
  }
  int blocks = f.blockCount;
  int defs = DefSetBytes(g);
  bool sameSize = f.setBytes == defs;
  char buf[64];
  for (int i = 0; i < blocks; ++i) {
    const Block* b = f.blocks[i];
    std::snprintf(buf, sizeof buf, "Block:%u Flag:%x\n", static_cast<unsigned>(b->number),
                  static_cast<unsigned>(b->flag));
    t += buf;
    t += "Successor:";
    if (b->successor) t += " " + std::to_string(b->successor->number);
    if (b->successor2) t += " " + std::to_string(b->successor2->number);
    t += "\n";
    std::snprintf(buf, sizeof buf, "VarNum :%u\n", static_cast<unsigned>(b->varNum));
    t += buf;
    if (b->predecessor) t += "Predecessor:" + Members(b->predecessor, 0, blocks) + "\n";
    if (b->dominator) t += "Dominator:" + Members(b->dominator, 0, blocks) + "\n";
    if (b->use) t += "Use:" + VarSetText(g, b->use) + "\n";
    if (b->def) t += "Def:" + VarSetText(g, b->def) + "\n";
    int defBits = f.defCount;
    auto equal = [&](const std::uint8_t* a, const std::uint8_t* c) {
      return sameSize && a && c && std::memcmp(a, c, static_cast<std::size_t>(defs)) == 0;
    };
    if (b->gen) t += "Gen:" + Members(b->gen, 0, defBits) + "\n";
    if (b->kill) t += "Kill:" + Members(b->kill, 0, defBits) + "\n";
    if (b->dIn) t += "d_in:" + Members(b->dIn, 0, defBits) + "\n";
    if (b->dOut)
      t += "d_out:" + (equal(b->dOut, b->dIn) ? std::string(" same d_in") : Members(b->dOut, 0, defBits)) + "\n";
    if (mode == 2) {
      if (b->liveIn)
        t += "liveIn:" + (equal(b->liveIn, b->dIn) ? std::string(" same d_in") : Members(b->liveIn, 0, defBits)) + "\n";
      if (b->liveOut)
        t += "liveOut:" + (equal(b->liveOut, b->liveIn) ? std::string(" same l_in") : Members(b->liveOut, 0, defBits)) +
             "\n";
    } else {
      if (b->liveIn) t += "liveIn:" + VarSetText(g, b->liveIn) + "\n";
      if (b->liveOut) t += "liveOut:" + VarSetText(g, b->liveOut) + "\n";
    }
    g.out.write(t);
    t.clear();
    const Code* c = b->codeStart;
    for (int k = 0; k < b->codeCount; ++k) {
      if (!c) g.msg.put(760, "cp nil");
      g.out.write(CodeText(g, mode != 0, c) + "\n");
      if (k + 1 < b->codeCount) c = c->next;
    }
    if (b->codeCount && c != b->codeLast) g.msg.put(760, "CodeStart & CodeLast");
  }
  g.out.write(t);
}

}  // namespace qrgen
