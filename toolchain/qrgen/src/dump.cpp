// The intermediate-code dump written into the assembler source as
// comment lines.
#include "flow.h"
#include "gen.h"

namespace qrgen {

namespace {

constexpr const char* kBasicTypeNames[13] = {"",     "VOID",  "SCHAR", "UCHAR", "SSHORT", "USHORT", "SINT",
                                             "UINT", "SLONG", "ULONG", "FLOAT", "DOUBLE", "LDOUBLE"};
constexpr const char* kFloatOps[8] = {"._fld_",  "._fcmp_", "._fcmp_z", "._fneg_",
                                      "._fadd_", "._fsub_", "._fmul_",  "._fdiv_"};
constexpr const char* kFloatFormats[6] = {"", "l", "ul", "f", "d", "x"};

std::string Format(const char* f, long v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}

std::string SymText(Gen& g, std::uint16_t k, const Sym* v) {
  std::string t;
  if (k & kIndirect) t += "*";
  if (k & kAddressOf) t += "&";
  if (!v) return t + "SP(nil)";
  int kn = KindNum(k);
  switch (kn) {
    case 1:
      t += "@" + std::string(v->name ? v->name : "");
      break;
    case 2:
      t += "S" + std::to_string(v->sNumber);
      break;
    case 3:
      t += "I" + std::to_string(v->number);
      break;
    case 4:
      t += "P" + std::to_string(v->index);
      break;
    case 5: {
      // Numbered temporaries print their place in the section.
      int n = v->number >= g.tempBase && g.tempBase > 0 ? v->number - g.tempBase : v->number;
      t += "T" + std::to_string(n);
      break;
    }
    case 6:
      t += "U" + std::to_string(v->number);
      break;
    case 7:
      return t + "A";
    default:
      break;
  }
  if (kn >= 1 && kn <= 6) {
    int n = v->type ? v->type->number : 0;
    if (n >= 1 && n <= 12)
      t += std::string("(") + kBasicTypeNames[n] + ")";
    else if (n >= 17 && n <= 28)
      t += std::string("(") + kBasicTypeNames[n - 16] + " F*)";
    else if (n >= 33 && n <= 44)
      t += std::string("(") + kBasicTypeNames[n - 32] + " N*)";
    else
      t += "(" + std::to_string(n) + ")";
  }
  if ((k & kTempClass) && v->def) t += "(Def)";
  static const char* const kPic[] = {"", "<NearPic>", "<NearPid>", "<FarPic>", "<FarPid>"};
  if (v->pic >= 1 && v->pic <= 4) t += kPic[v->pic];
  if (k & (kTempClass | kLocal)) {
    if (v->marks & 0x01)
      t += "{MO}";
    else if (v->marks & 0x02)
      t += "{MM}";
    else if (v->marks & 0x04)
      t += "{MK}";
    if (v->marks & 0x1000) t += "{CHG}";
  }
  return t;
}

}  // namespace

std::string LeafText(Gen& g, bool defs, const Leaf& l) {
  if (l.kind == 0) return "";
  if (l.kind & kVariable) {
    std::string t = SymText(g, l.kind, l.sym);
    // The definition the use-def link names.
    if (defs && (l.kind & 0x0700))
      if (const DefRec* d = CurrentUdLink(g, l)) t += Format(":%lu", d->number);
    return t;
  }
  int kn = KindNum(l.kind);
  char b[96];
  if ((l.kind & kMemForm) && kn >= 23 && kn <= 26) {
    const Pack* p = l.pack;
    if (!p) return "";
    if (kn == 23 || kn == 24) {
      if (!p->base) return "";
      std::string base = SymText(g, p->baseKind, p->base);
      return kn == 23 ? "@(" + base + Format("++(%ld))", p->disp) : "@(--" + base + Format("(%ld))", p->disp);
    }
    bool bracket = (p->baseKind & kAddressOf) != 0;
    std::string t = bracket ? SymText(g, static_cast<std::uint16_t>(p->baseKind & ~kAddressOf), p->base) + "["
                            : "@(" + (p->base ? SymText(g, p->baseKind, p->base) : std::string());
    if (kn == 26 && p->index) t += (bracket ? "" : "+") + SymText(g, p->indexKind, p->index);
    if (p->disp) t += Format("%+ld", p->disp);
    return t + (bracket ? "]" : ")");
  }
  std::string t = (l.kind & kIndirect) ? "*" : "";
  if (l.kind & kRegister) {
    if (kn == 8) return t + "G" + std::to_string(l.reg);
    if (kn == 9) {
      const char* f = l.reg == 0x97 ? "__SF" : l.reg == 0x66 ? "__ZF" : l.reg == 0x62 ? "__VF" : "__CF";
      return t + f;
    }
    return t + "GC" + std::to_string(l.reg);
  }
  if (l.kind & kIntConst) {
    static const char kLetters[] = {'C', 'C', ' ', ' ', 'L', 'L', 'P'};
    char letter = kn >= 12 && kn <= 18 ? kLetters[kn - 12] : ' ';
    bool uns = kn == 13 || kn == 15 || kn == 17;
    if (uns)
      std::snprintf(b, sizeof b, "#%cU%lu", letter, static_cast<unsigned long>(static_cast<std::uint32_t>(l.value)));
    else
      std::snprintf(b, sizeof b, "#%c%ld", letter, static_cast<long>(l.value));
    return t + b;
  }
  if (l.kind & kFloatConst) {
    char letter = kn == 19 ? 'F' : kn == 20 ? 'D' : 'X';
    std::snprintf(b, sizeof b, "#%c%e", letter, l.fvalue);
    return t + b;
  }
  if (kn == 22) return t + Format("L%lu", static_cast<long>(static_cast<std::uint16_t>(l.value)));
  return t;
}

std::string CodeText(Gen& g, bool defs, const Code* c) {
  if (!c) return "(nil pointer)";
  std::string t = ";";
  // Block and definition records outlive neither their arenas nor the next
  // analysis: only those of the current ones are shown.
  const Block* b = c->block && HaveBlocks(g) ? static_cast<const Block*>(c->block) : nullptr;
  t += b ? Format("%3lu:", b->number) : "   :";
  int n = OpNum(c->op);
  const FlowState& f = Flow(g);
  const auto* d = defs && n < kJmp && c->def && f.defTable && f.defGeneration == g.arenas.generation(kArenaScratch5)
                      ? static_cast<const DefRec*>(c->def)
                      : nullptr;
  t += d ? Format("%3lu", d->number) + ((d->flag & 0x01) ? ">" : "|") : "   |";
  const char* name = OpName(n);
  if (n <= 58 || n == kSwconst || n == kConst) {
    t += LeafText(g, defs, c->re) + " " + name + " ";
    if (c->op & kHasA1) t += LeafText(g, defs, c->a1);
    if (c->op & kHasA2) t += "," + LeafText(g, defs, c->a2);
    if (n == kSwconst) t += Format(" L%lu", c->defaultLabel);
    if (n == kCcall || n == kCcalp) t += Format(" #%ld", c->bytes);
    if (n == kAricall) {
      t += std::string(" ") + (c->fop < 6 ? kAriRoutineNames[c->fop] : "");
    }
    if (n >= kFcall1 && n <= kFcallCmp) {
      t += std::string(" ") + kFloatOps[c->fop & 7] + kFloatFormats[c->fdst <= 5 ? c->fdst : 0] +
           kFloatFormats[c->fsrc <= 5 ? c->fsrc : 0];
      if (c->fop == 1 || c->fop == 2) t += std::string("(") + OpName(kLe + c->fcmp) + ")";
    }
  } else if (n >= kCarg && n <= kAfarg) {
    t += std::string(name) + " " + LeafText(g, defs, c->re);
    if (n == kCarg || n == kCargAddr || n == kCfarg) t += Format(" #%ld", c->argSize);
    if (n == kCargLdir) t += Format(" #%ld", c->bytes);
    if (n == kAarg || n == kAargAddr || n == kAfarg) t += Format(" #%ld", c->argSize) + Format(",%ld", c->regSlot);
    if (n == kAargLdir) t += Format(" #%ld", c->bytes) + Format(",%ld", c->regSlot);
  } else if (n >= kBle && n <= kJrbs) {
    t += Format("L%lu ", static_cast<std::uint16_t>(c->re.value)) + name + " " + LeafText(g, defs, c->a1) + "," +
         LeafText(g, defs, c->a2);
  } else if (n == kSwitch) {
    t += LeafText(g, defs, c->re) + " Switch";
    for (const SwitchRange* r = c->ranges; r; r = r->next)
      for (int i = 0; i < r->count; ++i) t += Format(" L%lu", r->cases[i].label);
  } else if (n == kJmp) {
    t += Format("JMP,L%lu", static_cast<std::uint16_t>(c->re.value));
  } else if (n == kLab) {
    t += Format("LAB,L%lu", c->label);
  } else if (n == kFile || n == kAsmLower || n == kAsmUpper) {
    t += std::string(name) + "," + (c->text ? c->text : "");
  } else if (n == kFuncStart || n == kFuncEnd) {
    t += name;
    if (g.opt.codeModel == 12) t += " <<<NEAR_PIC_FUNCTION>>>";
    if (g.opt.codeModel == 13) t += " <<<FAR_PIC_FUNCTION>>>";
  } else {
    t += name;
  }
  return t;
}

void ImDebug(Gen& g, bool defs) {
  g.out.write(";<intermediate-code output>\n");
  const Code* before = nullptr;
  for (const Code* c = g.codeHead; c; c = c->next) {
    if (c->prev != before) g.msg.put(758, "imDebug");
    g.out.write(CodeText(g, defs, c) + "\n");
    before = c;
  }
}

}  // namespace qrgen
