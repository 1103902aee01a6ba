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
  g.regVarEnding[r] = false;
  if (g.regVarHeld[r] == kNoVar) return;
  g.out.printf("\tsymbol_a \"\",9,0,%u\n", static_cast<unsigned>(r));
  g.regVarHeld[r] = kNoVar;
}

bool IsCall(const AsmCode* a) { return a->code == kCdCal || a->code == kCdCall; }

// Whether an operand leaves every register but the stack pointer alone: a
// number, a name, a label or text, a slot of the stack frame.
bool LeavesRegisters(const AsmOperand& o) {
  switch (o.kind) {
    case 0:
    case kOkNum:
    case kOkText:
    case kOkSymAddr:
    case kOkSym:
    case kOkStatAddr:
    case kOkStat:
    case kOkAbs:
    case kOkSymOff:
    case kOkStatOff:
      return true;
    case kOkReg:
      return o.value == kRegXSP;
    default:
      return (o.kind & 0x1F) == 9;  // relative to XSP
  }
}

}  // namespace

void AssociateRegVar(Gen& g, std::uint16_t v, int r) {
  if (r < 0 || r >= 56 || r == kRegXSP || (r == kRegXIZ && (g.opt.debugFlags & 0x10))) return;
  if (g.regVarHeld[r] == v) {
    g.regVarEnding[r] = false;  // written again before anything else took the register
    return;
  }
  Free(g, r);
  // A variable of a block that is not open leaves the register free.
  for (const Gen::RegVarEntry& e : g.regVarTable)
    if (e.number == v && !e.inScope) return;
  g.out.printf("\tsymbol_a \"\",9,%u,%u\n", static_cast<unsigned>(v + 1), static_cast<unsigned>(r));
  g.regVarHeld[r] = v;
}

void EndRegVar(Gen& g, std::uint16_t var, int reg) {
  // The register keeps the value until an instruction may change it: the
  // record ends there (TrackRegVars), so a stop in between still shows it.
  if (reg >= 0 && reg < 56 && g.regVarHeld[reg] == var) g.regVarEnding[reg] = true;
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
  if (a->code == kCdBegin) {
    for (std::uint16_t& v : g.regVarHeld) v = kNoVar;
    for (bool& e : g.regVarEnding) e = false;
    for (bool& c : g.regVarFromCall) c = false;
  }
  for (const AsmOperand* o : {&a->op1, &a->op2})
    if (o->kind == kOkReg && o->var != kNoVar) AssociateRegVar(g, o->var, o->value);
  // Ended ranges close before an instruction that may change a register,
  // and where control flow joins or leaves.
  const bool keeps = a->code != kCdLabel && a->op1.kind != kOkLabel && a->op2.kind != kOkLabel &&
                     (a->code & 0x7F) != (kCdRet & 0x7F) && LeavesRegisters(a->op1) && LeavesRegisters(a->op2);
  if (keeps) return;
  const auto close = [&](int r) {
    if (r < 0 || r >= 56 || !g.regVarEnding[r]) return;
    const bool itself = (a->op1.kind == kOkReg && a->op1.value == r && a->op1.var == g.regVarHeld[r]) ||
                        (a->op2.kind == kOkReg && a->op2.value == r && a->op2.var == g.regVarHeld[r]);
    if (!itself) Free(g, r);
  };
  // In the order the ranges ended: that of the variable table.
  for (const Gen::RegVarEntry& e : g.regVarTable) close(e.reg);
  for (int r = 0; r < 56; ++r) close(r);
}

void TrackRegVarsAfter(Gen& g, const AsmCode* a) {
  if (!g.symbolsOrLines() || !IsCall(a)) return;
  // The call changes every register it does not save, but those that took
  // its result hold it.
  for (int r = 0; r < 56; ++r) {
    const bool result = g.regVarFromCall[r];
    g.regVarFromCall[r] = false;
    if (!result && (r < 24 || (r >= 32 && r < 44) || (r >= 48 && r < 54))) Free(g, r);
  }
}

}  // namespace qrgen
