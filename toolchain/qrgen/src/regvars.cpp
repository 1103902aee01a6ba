// The register-variable records of the written function: which variable a
// register holds from an instruction on, and which registers a call frees.
// The variable records are gone when the function is written: registers
// are matched with the variable numbers their operands carry, and scopes
// with the register-variable table built by instruction selection.
#include "gen.h"
#include "select.h"

namespace qrgen {

namespace {

void Free(Gen& g, int r) {
  if (g.regVarHeld[r] == kNoVar) return;
  g.out.printf("\tsymbol_a \"\",9,0,%u\n", static_cast<unsigned>(r));
  g.regVarHeld[r] = kNoVar;
}

bool IsCall(const AsmCode* a) { return a->code == kCdCal || a->code == kCdCall; }

}  // namespace

void AssociateRegVar(Gen& g, std::uint16_t v, int r) {
  if (r < 0 || r >= 56 || r == kRegXSP || (r == kRegXIZ && (g.opt.debugFlags & 0x10))) return;
  if (g.regVarHeld[r] == v) return;
  Free(g, r);
  // A variable of a block that is not open leaves the register free.
  for (const Gen::RegVarEntry& e : g.regVarTable)
    if (e.number == v && !e.inScope) return;
  g.out.printf("\tsymbol_a \"\",9,%u,%u\n", static_cast<unsigned>(v + 1), static_cast<unsigned>(r));
  g.regVarHeld[r] = v;
}

void EndRegVar(Gen& g, std::uint16_t var, int reg) {
  if (reg >= 0 && reg < 56 && g.regVarHeld[reg] == var) Free(g, reg);
}

void SetRegVarScope(Gen& g, unsigned level, bool in) {
  for (Gen::RegVarEntry& e : g.regVarTable) {
    if (e.scope != level) continue;
    e.inScope = in;
    if (!in && g.regVarHeld[e.reg] == e.number) Free(g, e.reg);
  }
}

void TrackRegVars(Gen& g, const AsmCode* a) {
  if (!g.symbolsOrLines()) return;
  if (a->code == kCdBegin)
    for (std::uint16_t& v : g.regVarHeld) v = kNoVar;
  for (const AsmOperand* o : {&a->op1, &a->op2})
    if (o->kind == kOkReg && o->var != kNoVar) AssociateRegVar(g, o->var, o->value);
}

void TrackRegVarsAfter(Gen& g, const AsmCode* a) {
  if (!g.symbolsOrLines() || !IsCall(a)) return;
  for (int r = 0; r < 56; ++r)
    if (r < 24 || (r >= 32 && r < 44) || (r >= 48 && r < 54)) Free(g, r);
}

}  // namespace qrgen
