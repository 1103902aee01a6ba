// Source positions and block scopes on the finished instruction list: the
// scope ranges, and the file, line, block and register-variable directives
// written in front of each instruction.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "flow.h"
#include "gen.h"
#include "select.h"

namespace qrgen {

namespace {

constexpr int kPosSource = 1, kPosRegSet = 2, kPosRegVar = 3, kPosStack = 4, kPosScopeBegin = 5, kPosScopeEnd = 6;

bool IsLabelInstr(const AsmCode* a) { return (a->code & 0x7F) == kMnLabel; }

const Pos* SourceOf(const AsmCode* a) {
  for (const Pos* p = a->pos; p; p = p->link)
    if (p->kind == kPosSource) return p;
  return nullptr;
}

AsmCode* Instr(void* p) { return static_cast<AsmCode*>(p); }

void AddMark(Gen& g, AsmCode* a, int kind, Scope* s) {
  Pos* p = g.arenas.make<Pos>(kArenaScratch5);
  p->kind = static_cast<std::uint16_t>(kind);
  p->scope = s;
  p->link = a->pos;
  a->pos = p;
}

bool SameFile(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// The name field and kind of a scope's block markers: a scope opened under
// a recorded name carries it, any other the function's name.
const char* ScopeName(Gen& g, const Scope* s, std::string& keep) {
  if (s->name && s->name->name) {
    keep = Unquoted(s->name->name);
    return keep.c_str();
  }
  return g.funcName.c_str();
}

bool ScopeHasRegVars(const Gen& g, const Scope* s) {
  for (const Gen::RegVarEntry& e : g.regVarTable)
    if (e.scope == s->level) return true;
  return false;
}

}  // namespace

bool PositionsWanted(const Gen& g) { return (g.opt.debugFlags & 0x03) || g.opt.lineInfoOnly; }

void SetScopeMarks(Gen& g) {
  std::unordered_map<const AsmCode*, int> order;
  int n = 0;
  for (AsmCode* a = g.asmHead; a; a = a->next) order[a] = n++;
  auto at = [&](void* p) { return order.at(Instr(p)); };
  for (Scope* s = g.allScopes; s; s = s->all) s->firstInstr = s->lastInstr = nullptr;

  // Ranges from the positions the instructions carry; the end is the first
  // instruction after the scope.
  Scope* seen = nullptr;
  AsmCode* lastWithScope = nullptr;
  for (AsmCode* a = g.asmHead; a; a = a->next) {
    if (IsLabelInstr(a)) continue;
    const Pos* p = SourceOf(a);
    if (!p || !p->scope) continue;
    lastWithScope = a;
    if (p->scope == seen) continue;
    if (seen) seen->lastInstr = a;
    if (!p->scope->firstInstr) p->scope->firstInstr = a;
    seen = p->scope;
  }

  // The list runs from the newest scope to the oldest: inner scopes come
  // before the scopes that enclose them.
  for (Scope* s = g.allScopes; s; s = s->all) {
    if (s->firstInstr) {
      if (!s->lastInstr) s->lastInstr = lastWithScope;
      if (s->depth < 3) continue;
      // The enclosing scope grows to cover this one.
      Scope* up = s->enclosing;
      while (up && !up->firstInstr) up = up->enclosing;
      if (!up || up->depth < 2) continue;
      if (at(up->firstInstr) >= at(s->firstInstr)) up->firstInstr = s->firstInstr;
      if (up->lastInstr && at(s->lastInstr) >= at(up->lastInstr)) up->lastInstr = s->lastInstr;
      continue;
    }
    if (s->depth < 2 || !(s->flags & 0x01)) continue;
    // A block that declares variables but has no instruction of its own
    // spans the deeper blocks that stand right before it in the list.
    std::vector<Scope*> before;
    for (Scope* t = g.allScopes; t && t != s; t = t->all) before.push_back(t);
    for (auto it = before.rbegin(); it != before.rend() && (*it)->depth > s->depth; ++it) {
      Scope* inner = *it;
      if (!inner->firstInstr || !inner->lastInstr) continue;
      if (!s->firstInstr) {
        s->firstInstr = inner->firstInstr;
        s->lastInstr = inner->lastInstr;
        continue;
      }
      if (at(inner->firstInstr) < at(s->firstInstr)) s->firstInstr = inner->firstInstr;
      if (at(inner->lastInstr) > at(s->lastInstr)) s->lastInstr = inner->lastInstr;
    }
  }

  for (Scope* s = g.allScopes; s; s = s->all) {
    if (!s->firstInstr || !s->lastInstr || s->depth < 2) continue;
    AddMark(g, Instr(s->firstInstr), kPosScopeBegin, s);
    AddMark(g, Instr(s->lastInstr), kPosScopeEnd, s);
  }
}

void SetSrcFile(Gen& g, const FileRec* entry, const char* name) {
  const char* file = entry ? entry->name : name;
  if (!file || SameFile(file, g.srcFile)) return;
  std::vector<const char*>& stack = g.includeStack;
  auto deeper = std::find_if(stack.begin(), stack.end(), [&](const char* f) { return SameFile(f, file); });
  if (stack.empty()) {
    if (g.srcFile) stack.push_back(g.srcFile);
  } else if (SameFile(stack.back(), file)) {
    stack.pop_back();
  } else if (deeper != stack.end()) {
    // Back out of every file entered from it.
    while (!SameFile(stack.back(), file)) {
      OutFileDir(g, stack.back());
      stack.pop_back();
    }
    stack.pop_back();
  } else if (g.srcFile) {
    stack.push_back(g.srcFile);
  }
  if (entry) OutLineColDir(g, entry->line, entry->column);
  OutFileDir(g, file);
  g.srcFile = file;
}

void FlushFiles(Gen& g) {
  while (!g.includeStack.empty()) {
    OutFileDir(g, g.includeStack.back());
    g.srcFile = g.includeStack.back();
    g.includeStack.pop_back();
  }
}

void PutPosition(Gen& g, const AsmCode* a) {
  const Pos* src = nullptr;
  const Pos* stack = nullptr;
  const Pos* regSet = nullptr;
  std::vector<const Scope*> begins, ends;
  for (const Pos* p = a->pos; p && !src; p = p->link) {
    switch (p->kind) {
      case kPosSource:
        src = p;
        break;
      case kPosRegSet:
        if (!regSet) regSet = p;
        break;
      // Later entries in the chain stand later in program order.
      case kPosStack:
        stack = p;
        break;
      case kPosScopeBegin:
        begins.push_back(p->scope);
        break;
      case kPosScopeEnd:
        ends.push_back(p->scope);
        break;
      default:
        break;
    }
  }
  if (stack && stack->value != g.stackNote) {
    g.out.printf("\tsymbol_a \"\",51,%d,0\n", static_cast<int>(stack->value));
    g.stackNote = stack->value;
  }
  if (src) {
    std::string name;
    // Inner scopes end first; outer scopes begin first.
    std::stable_sort(ends.begin(), ends.end(), [](const Scope* x, const Scope* y) { return x->depth > y->depth; });
    std::stable_sort(begins.begin(), begins.end(), [](const Scope* x, const Scope* y) { return x->depth < y->depth; });
    for (const Scope* s : ends) {
      const char* n = ScopeName(g, s, name);
      OutBlockDir(g, n, s->name ? 8 : 4, s->endLine, s->level);
      if (ScopeHasRegVars(g, s)) SetRegVarScope(g, s->level, false);
    }
    if (g.lineInfo()) {
      std::vector<const FileRec*> files;
      for (const FileRec* f = src->file; f; f = f->link) files.push_back(f);
      // Files entered on the way, oldest first.
      for (std::size_t k = files.size(); k-- > 1;) SetSrcFile(g, files[k], nullptr);
      if (!files.empty()) SetSrcFile(g, nullptr, files[0]->name);
    }
    for (const Scope* s : begins) {
      if (g.lineInfo() && (src->line != g.dirLine || src->column != g.dirColumn))
        OutLineColDir(g, src->line, src->column);
      const char* n = ScopeName(g, s, name);
      OutBlockDir(g, n, s->name ? 7 : 3, s->startLine, s->level);
      if (ScopeHasRegVars(g, s)) SetRegVarScope(g, s->level, true);
    }
    // An instruction after a file change always gets its line: a file
    // directive clears the line last written.
    bool quiet = a->code == kCdEnd || IsLabelInstr(a);
    if (g.lineInfo() && !quiet && (src->line != g.dirLine || src->column != g.dirColumn))
      OutLineColDir(g, src->line, src->column);
  }
  // The instructions of one code share its chain: a block's set is applied
  // at the first of them only.
  if (regSet && g.symbolsOrLines() && regSet != g.lastRegSet && regSet->value >= 0 &&
      regSet->value < static_cast<std::int32_t>(g.regVarSets.size())) {
    g.lastRegSet = regSet;
    const std::vector<std::uint16_t>& live = g.regVarSets[static_cast<std::size_t>(regSet->value)];
    auto in = [&](std::uint16_t v) { return std::find(live.begin(), live.end(), v) != live.end(); };
    for (const Gen::RegVarEntry& e : g.regVarTable)
      if (!in(e.number)) EndRegVar(g, e.number, e.reg);
    for (const Gen::RegVarEntry& e : g.regVarTable)
      if (in(e.number)) AssociateRegVar(g, e.number, e.reg);
  }
}

void AttachLiveRegSets(Gen& g) {
  g.regVarSets.clear();
  g.entryRegSet = -1;
  MakeBlock(g, false);
  FlowAnalysis(g, kFlowLive | kFlowNoCallLive);
  FlowState& f = Flow(g);
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    if (!b->codeStart || !b->liveIn) continue;
    std::vector<std::uint16_t> live;
    for (int v = SetNext(b->liveIn, 0, g.tempBase); v >= 0; v = SetNext(b->liveIn, v + 1, g.tempBase)) {
      const Sym* s = GetNumSymPtr(g, v);
      if (s && (s->allocMarks & 0x01)) live.push_back(static_cast<std::uint16_t>(v));
    }
    const int index = static_cast<int>(g.regVarSets.size());
    g.regVarSets.push_back(std::move(live));
    if (i == 0) {
      g.entryRegSet = index;
      continue;
    }
    Pos* p = g.arenas.make<Pos>(kArenaFuncText);
    p->kind = kPosRegSet;
    p->value = index;
    p->link = b->codeStart->scope;
    b->codeStart->scope = p;
  }
}

namespace {

// An instruction that moves the stack pointer by a number and touches no
// other register (a call's argument clean-up).
bool AdjustsStackOnly(const AsmCode* a) {
  const auto xsp = [](const AsmOperand& o) { return o.kind == kOkReg && o.value == kRegXSP; };
  const auto number = [](const AsmOperand& o) { return o.kind == kOkNum || o.kind == 0; };
  return (xsp(a->op1) && number(a->op2)) || (number(a->op1) && xsp(a->op2));
}

// The variable entries of an instruction's chain, in program order; each
// associated with its register (marked as a call's result when asked).
void AssociateEntriesOf(Gen& g, const AsmCode* a, bool fromCall = false) {
  std::vector<std::uint16_t> vars;
  if (a->pos)
    for (const Pos* p = a->pos; p && p->kind != kPosSource; p = p->link)
      if (p->kind == kPosRegVar) vars.push_back(static_cast<std::uint16_t>(p->value));
  for (auto it = vars.rbegin(); it != vars.rend(); ++it)
    for (const Gen::RegVarEntry& e : g.regVarTable)
      if (e.number == *it) {
        AssociateRegVar(g, e.number, e.reg);
        if (fromCall && e.reg < 56 && g.regVarHeld[e.reg] == e.number) g.regVarFromCall[e.reg] = true;
      }
}

bool IsCallCode(const AsmCode* a) { return a->code == kCdCal || a->code == kCdCall; }

}  // namespace

void PutCallResults(Gen& g, const AsmCode* a) {
  if (!g.symbolsOrLines() || !IsCallCode(a)) return;
  // A call's result taken as a variable without a load: its entry hangs on
  // the call or on the argument clean-up after it.  A location starts after
  // the instruction at its address, so it starts at the call: the register
  // holds the variable from the return on (where a step out stops).
  AssociateEntriesOf(g, a, true);
  for (const AsmCode* next = a->next; next && AdjustsStackOnly(next); next = next->next)
    AssociateEntriesOf(g, next, true);
}

void PutPositionAfter(Gen& g, const AsmCode* a) {
  if (!g.symbolsOrLines()) return;
  // Selection runs from the last code to the first: a variable entry made
  // for a load that was left out hangs on the instruction before it, and
  // its location starts once that instruction is done.
  AssociateEntriesOf(g, a);
}

}  // namespace qrgen
