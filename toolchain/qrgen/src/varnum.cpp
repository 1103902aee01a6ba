// Variable numbering and use counts, dead temporaries ("Del-Temp"), and
// the optimiser's own temporaries (utemps).
#include <string>
#include <unordered_map>

#include "chain.h"
#include "flow.h"
#include "gen.h"
#include "regalloc.h"

namespace qrgen {

namespace {

constexpr int kOpDummy = 2, kOpPin = 3;

int RoundUp8(int n) { return (n + 7) & ~7; }

void CountLeaf(Gen& g, const Leaf& l, bool memForms) {
  if (IsVarLeaf(l)) {
    ++l.sym->uses;
    return;
  }
  if (!memForms || !IsMemFormLeaf(l)) return;
  Sym* vars[2] = {nullptr, nullptr};
  int n = MemFormVars(l, vars, true);
  if (n < 0) g.msg.put(758, "setCountPack");
  for (int i = 0; i < n; ++i)
    if (vars[i]) ++vars[i]->uses;
}

void CountAll(Gen& g, bool memForms) {
  for (Code* c = g.codeHead; c; c = c->next) {
    if (HasRe(c)) CountLeaf(g, c->re, memForms);
    if (HasA1(c)) CountLeaf(g, c->a1, memForms);
    if (HasA2(c)) CountLeaf(g, c->a2, memForms);
  }
}

bool IsPlainTemp(const Leaf& l) { return IsPlainVarLeaf(l) && l.sym->kind == SymKind::kTemp; }

// How many codes refer to each label.
std::unordered_map<std::uint16_t, int> LabelRefs(Gen& g) {
  std::unordered_map<std::uint16_t, int> refs;
  for (Code* c = g.codeHead; c; c = c->next) {
    int n = OpNum(c->op);
    if ((c->op & kJumps) || n == kSwconst) ++refs[JumpLabel(c)];
    if (n == kSwitch || n == kSwconst || n == kConst) {
      for (SwitchRange* r = c->ranges; r; r = r->next)
        for (int i = 0; i < r->count; ++i) ++refs[r->cases[i].label];
      if (n != kSwconst) ++refs[c->defaultLabel];
    }
  }
  return refs;
}

// A jump or branch that neither defines nor uses a result.
bool IsBareJump(const Code* c) { return (c->op & kJumps) && !(c->op & (kWritesRe | kReadsRe)); }

}  // namespace

void ClearVarCount(Gen& g, int which) {
  auto clear = [](Sym* s) {
    s->uses = 0;
    s->list = nullptr;
  };
  if (which & 0x400) {
    for (Sym* s : g.staticArr) clear(s);
    for (Sym* s : g.outsideArr) clear(s);
  }
  for (Sym* s : g.autoArr) clear(s);
  for (int i = 0; i < g.paramCount && i < static_cast<int>(g.params.size()); ++i)
    if (Sym* p = g.params[static_cast<std::size_t>(i)]) clear(p);
  for (Sym* s : g.tempArr) {
    if (!s) continue;
    clear(s);
    s->def = nullptr;
  }
  if (g.retSym) g.retSym->uses = 0;
}

void CountVarUse(Gen& g, bool memForms) {
  CountAll(g, memForms);
  bool anyOne = false;
  for (Sym* s : g.tempArr)
    if (s && s->uses == 1) anyOne = true;
  for (Sym* s : Flow(g).utemps)
    if (s->uses == 1) anyOne = true;
  if (!anyOne) return;
  bool blocks = HaveBlocks(g);
  auto refs = LabelRefs(g);
  auto remove = [&](Code* c, bool& again) {
    if (g.opt.traceMode) g.out.write(";Del-Temp " + CodeText(g, false, c) + "\n");
    auto look = [&](const Leaf& l) {
      if (!IsVarLeaf(l) || l.sym->kind != SymKind::kTemp) return;
      if (blocks) {
        if (l.sym->uses == 2) again = true;
      } else {
        if (l.sym->uses) --l.sym->uses;
        if (l.sym->uses == 1) again = true;
      }
    };
    if (HasA1(c)) look(c->a1);
    if (HasA2(c)) look(c->a2);
    if ((c->op & kReadsRe) || (c->re.kind & kIndirect)) look(c->re);
    if (blocks) {
      DelCode(g, c);
    } else {
      ChainUnlink(g.codeHead, g.codeTail, c);
    }
  };
  for (bool again = true; again;) {
    again = false;
    for (Code* c = g.codeHead; c;) {
      Code* next = c->next;
      int n = OpNum(c->op);
      if ((c->op & kWritesRe) && !(c->op & kReadsRe) && IsPlainTemp(c->re) && c->re.sym->uses == 1) {
        if (n <= kNe || n == kAricall || n == kFcallCmp) {
          remove(c, again);
          // A direct removal leaves the result's count to drop here.
          if (!blocks) c->re.sym->uses = 0;
        } else {
          c->re.sym->uses = 0;
          c->re = Leaf();
        }
      } else if (IsBareJump(c) && next && OpNum(next->op) == kLab && next->label == JumpLabel(c)) {
        // The label goes too when nothing else jumps there.
        Code* label = next;
        if (--refs[label->label] == 0) next = label->next;
        remove(c, again);
        if (next != label) remove(label, again);
      } else if (n == kLab && refs[c->label] == 1 && c->prev && IsBareJump(c->prev) && JumpLabel(c->prev) == c->label) {
        Code* jump = c->prev;
        refs[c->label] = 0;
        remove(c, again);
        remove(jump, again);
      }
      c = LiveFrom(next);
    }
  }
}

Sym* GetNumSymPtr(Gen& g, int number) {
  Sym* s = nullptr;
  auto at = [](const std::vector<Sym*>& v, int i) -> Sym* {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : nullptr;
  };
  if (number < g.paramBase)
    s = at(g.autoArr, number);
  else if (number < g.tempBase)
    s = number - g.paramBase < g.paramCount ? at(g.params, number - g.paramBase) : nullptr;
  else if (number < g.staticBase)
    s = at(g.tempArr, number - g.tempBase);
  else if (number < g.outsideBase)
    s = at(g.staticArr, number - g.staticBase);
  else
    s = at(g.outsideArr, number - g.outsideBase);
  if (s && s->number != number) g.msg.put(758, "getNumSymPtr");
  return s;
}

void SetVarNumber(Gen& g, int beforeAllocation) {
  ClearVarCount(g, beforeAllocation ? 0x700 : 0x300);
  CountVarUse(g, true);
  bool flow = beforeAllocation == 0;
  // A marker (DUMMY or PIN) is all that is left of a variable used before
  // it was set: it goes with the variable.
  auto dropMarker = [&](Sym* s) {
    if (!flow || s->uses >= 2 || !(s->allocMarks & kAwUsedBeforeSet)) return;
    for (Code* c = g.codeHead; c; c = c->next) {
      int n = OpNum(c->op);
      if ((n == kOpDummy || n == kOpPin) && IsVarLeaf(c->re) && c->re.sym == s) {
        if (HaveBlocks(g)) {
          DelCode(g, c);
        } else {
          ChainUnlink(g.codeHead, g.codeTail, c);
        }
        break;
      }
    }
    s->uses = 0;
  };
  bool shrank = false;
  // Autos.
  std::vector<Sym*> kept;
  for (Sym* s : g.autoArr) {
    bool hadUses = s->uses != 0;
    dropMarker(s);
    if (s->uses) {
      s->number = static_cast<std::uint16_t>(kept.size());
      kept.push_back(s);
      continue;
    }
    (void)hadUses;
    shrank = true;
    if (g.msg.warningLevel == 3 && (s->scopeLevel == 1 || (g.opt.debugFlags & 0x01))) {
      g.msg.line = ScopeStartLine(g, s->scopeLevel);
      g.msg.put(535, Unquoted(s->name).c_str(), g.funcName.c_str());
    }
  }
  g.autoArr = kept;
  // Parameters keep their places.
  g.paramBase = RoundUp8(static_cast<int>(g.autoArr.size()));
  for (int i = 0; i < g.paramCount && i < static_cast<int>(g.params.size()); ++i)
    if (Sym* p = g.params[static_cast<std::size_t>(i)]) {
      dropMarker(p);
      p->number = static_cast<std::uint16_t>(g.paramBase + i);
    }
  // Temporaries.
  g.tempBase = g.paramBase + RoundUp8(g.paramCount);
  FlowState& f = Flow(g);
  kept.clear();
  for (Sym* s : g.tempArr) {
    if (!s) continue;
    if (s->uses) {
      s->number = static_cast<std::uint16_t>(g.tempBase + static_cast<int>(kept.size()));
      kept.push_back(s);
    } else {
      s->word = 0;
      s->type = nullptr;
      f.spareTemps.push_back(s);
      shrank = true;
    }
  }
  g.tempArr = kept;
  g.tempCount = static_cast<int>(kept.size());
  // Statics and outside symbols.
  auto section = [&](std::vector<Sym*>& table, int base) {
    std::vector<Sym*> out;
    for (Sym* s : table) {
      if (flow) dropMarker(s);
      if (!flow && s->uses == 0) {
        shrank = true;
        continue;
      }
      s->number = static_cast<std::uint16_t>(base + static_cast<int>(out.size()));
      out.push_back(s);
    }
    table = out;
  };
  g.staticBase = g.tempBase + RoundUp8(g.tempCount);
  section(g.staticArr, g.staticBase);
  g.outsideBase = g.staticBase + RoundUp8(static_cast<int>(g.staticArr.size()));
  section(g.outsideArr, g.outsideBase);
  if (shrank && g.opt.traceMode)
    g.out.printf(";<Use Variable>\n; Auto:%u Para:%u Temp:%u Stat:%u Sym:%u\n", static_cast<unsigned>(g.autoArr.size()),
                 static_cast<unsigned>(g.paramCount), static_cast<unsigned>(g.tempArr.size()),
                 static_cast<unsigned>(g.staticArr.size()), static_cast<unsigned>(g.outsideArr.size()));
}

Sym* MakeUtempTp(Gen& g, Ty* t) {
  if (!t || TypeCode(t->word) == 0) g.msg.put(754, "makeUtempTp");
  Sym* u = MakeUtempSize(g, t->word);
  u->type = t;
  return u;
}

Sym* MakeUtempSize(Gen& g, int typeCode) {
  if ((typeCode & 0xFF) == 0 || (typeCode & 0x80)) g.msg.put(754, "makeUtempSize");
  FlowState& f = Flow(g);
  Sym* u = nullptr;
  for (std::size_t i = 0; i < f.spareTemps.size(); ++i)
    if (f.spareTemps[i]->uses == 0 && f.spareTemps[i]->word == 0) {
      u = f.spareTemps[i];
      f.spareTemps.erase(f.spareTemps.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  if (!u) u = g.arenas.make<Sym>(kArenaFunc);
  Sym* link = u->link;
  *u = Sym();
  u->link = link;
  u->kind = SymKind::kTemp;
  u->word = static_cast<std::uint16_t>(typeCode);
  u->number = f.utempCount++;
  u->utempPending = true;
  ++f.utempsMade;
  u->uses = 2;
  u->allocClass = IsFloatCode(TypeCode(u->word)) ? 6 : 5;
  f.utemps.push_back(u);
  return u;
}

namespace {

// The type a pointer type points to, under its qualifiers; none for a
// type that is no pointer.
Ty* PointedTo(Ty* t) {
  for (int guard = 0; t && guard < 16; ++guard) {
    if (t->cls == 17 || t->cls == 18) return t->base;
    if (t->cls == 2 || t->cls == 3 || t->cls == 5) {
      t = t->base;
      continue;
    }
    return nullptr;
  }
  return nullptr;
}

}  // namespace

Sym* MakeUtemp(Gen& g, const Leaf& l) {
  if (IsVarLeaf(l)) {
    Sym* s = l.sym;
    if (s->type && !(l.kind & kAddressOf)) {
      Ty* t = (l.kind & kIndirect) ? PointedTo(s->type) : s->type;
      if (t && TypeCode(t->word)) return MakeUtempTp(g, t);
    }
    int code = (l.kind & kIndirect) ? (s->word >> 8) : s->word;
    if (l.kind & kAddressOf) code = GetLeafSize(g, l) | (s->word << 8);
    if ((code & 0xFF) == 0) g.msg.put(754, "makeUtemp");
    return MakeUtempSize(g, code & 0xFFFF);
  }
  return MakeUtempSize(g, GetLeafSize(g, l));
}

namespace {

Leaf& CodeLeaf(Code* c, int which) { return which == 0 ? c->re : which == 1 ? c->a1 : c->a2; }

Code* Move(Gen& g, const Leaf& to, const Leaf& from) {
  Code* m = NewFlowCode(g, kAssign);
  m->re = to;
  m->a1 = from;
  // A new code carries no link of the code it was made from.
  m->re.aux = m->a1.aux = nullptr;
  return m;
}

// A plain variable leaf of the base pointer of a memory form, written
// through.
Leaf ThroughBase(Sym* base) {
  Leaf l;
  l.sym = base;
  switch (base->kind) {
    case SymKind::kAuto:
      l.kind = kLeafAuto;
      break;
    case SymKind::kParam:
      l.kind = kLeafParam;
      break;
    default:
      l.kind = kLeafTemp;
      break;
  }
  l.kind |= kIndirect;
  return l;
}

}  // namespace

Sym* MakeUtempCode(Gen& g, int mode, Sym* utemp) {
  FlowState& f = Flow(g);
  Code* c = f.curCode;
  int which = (mode >> 4) & 0x0F;
  mode &= 0x0F;
  Leaf& leaf = CodeLeaf(c, which);
  Sym* u = utemp ? utemp : MakeUtemp(g, leaf);
  Leaf ul = UtempLeaf(u);
  switch (mode) {
    case 0:
      InsCodeAfter(g, Move(g, leaf, ul), c);
      leaf = ul;
      break;
    case 1:
      InsCodeBefore(g, Move(g, ul, leaf), c);
      leaf = ul;
      break;
    case 3: {
      Leaf load = c->re, store = c->re;
      int kn = KindNum(c->re.kind);
      if (IsMemFormLeaf(c->re) && (kn == 23 || kn == 24)) {
        Sym* vars[2] = {nullptr, nullptr};
        if (MemFormVars(c->re, vars, false) > 0 && vars[0]) {
          if (kn == 24)
            store = ThroughBase(vars[0]);
          else
            load = ThroughBase(vars[0]);
        }
      }
      InsCodeBefore(g, Move(g, ul, load), c);
      InsCodeAfter(g, Move(g, store, ul), c);
      c->re = ul;
      break;
    }
    case 4:
      InsCodeBefore(g, Move(g, ul, c->a1), c);
      InsCodeAfter(g, Move(g, c->re, ul), c);
      c->re = ul;
      break;
    default:
      break;
  }
  u->marks = 0;
  return u;
}

void JoinUtemp(Gen& g, bool convert) {
  FlowState& f = Flow(g);
  int used = 0;
  for (Sym* s : g.tempArr)
    if (s && s->uses) ++used;
  std::size_t needed = static_cast<std::size_t>(used) + f.utemps.size();
  if (g.tempCapacity < needed) {
    if (g.opt.traceMode)
      g.out.printf(";JoinUtemp Now:%u New:%u\n", static_cast<unsigned>(g.tempCapacity), static_cast<unsigned>(needed));
    g.tempCapacity = needed;
  }
  std::vector<Sym*> table;
  for (Sym* s : g.tempArr) {
    if (!s) continue;
    if (s->uses) {
      table.push_back(s);
    } else {
      s->word = 0;
      s->type = nullptr;
      f.spareTemps.push_back(s);
    }
  }
  for (auto it = f.utemps.rbegin(); it != f.utemps.rend(); ++it) {
    (*it)->utempPending = false;
    table.push_back(*it);
  }
  for (std::size_t i = 0; i < table.size(); ++i)
    table[i]->number = static_cast<std::uint16_t>(g.tempBase + static_cast<int>(i));
  g.tempArr = table;
  g.tempCount = static_cast<int>(table.size());
  f.utemps.clear();
  f.utempCount = 0;
  g.staticBase = g.tempBase + RoundUp8(g.tempCount);
  for (std::size_t i = 0; i < g.staticArr.size(); ++i)
    g.staticArr[i]->number = static_cast<std::uint16_t>(g.staticBase + static_cast<int>(i));
  g.outsideBase = g.staticBase + RoundUp8(static_cast<int>(g.staticArr.size()));
  for (std::size_t i = 0; i < g.outsideArr.size(); ++i)
    g.outsideArr[i]->number = static_cast<std::uint16_t>(g.outsideBase + static_cast<int>(i));
  if (!convert) return;
  auto conv = [](Leaf& l) {
    if ((l.kind & ~kIndirect) == kLeafUtemp) l.kind = static_cast<std::uint16_t>((l.kind & kIndirect) | kLeafTemp);
    // A memory form's base or index named as a utemp becomes a temporary
    // as well.
    if ((l.kind & kMemForm) && !(l.kind & kVariable) && l.pack) {
      for (std::uint16_t* k : {&l.pack->baseKind, &l.pack->indexKind})
        if ((*k & ~kAddressOf) == kLeafUtemp) *k = static_cast<std::uint16_t>((*k & kAddressOf) | kLeafTemp);
    }
  };
  for (Code* c = g.codeHead; c; c = c->next) {
    if (HasRe(c)) conv(c->re);
    if (HasA1(c)) conv(c->a1);
    if (HasA2(c)) conv(c->a2);
  }
}

}  // namespace qrgen
