// The text of one instruction: mnemonic, size suffix, operands and the
// comment that explains an immediate.
#include <cstring>

#include "gen.h"

namespace qrgen {

namespace {

// Formats one instruction as a line of assembler text. InstrText wraps the code in a short-lived
// writer whose text() picks a layout from the low seven bits of the code, has operand() spell the
// operands and comment() work out the note after the semicolon. The tables are indexed straight by
// mnemonic, condition and register numbers, so the order of their entries is part of the encoding.
// Unknown kinds and codes are reported on the error stream or as message 754.
constexpr const char* kMnemonics[] = {
    "ld",   "ldc", "lda", "ldar", "ldi", "ldir", "ldd", "lddr", "add", "adc", "sub",  "sbc",   "muls", "mul",   "divs",
    "div",  "sla", "sll", "sra",  "srl", "and",  "or",  "xor",  "set", "res", "ldcf", "andcf", "orcf", "xorcf", "chg",
    "stcf", "bit", "cp",  "ex",   "inc", "dec",  "ldf", "push", "pop", "neg", "cpl",  "exts",  "extz", "scc",
};
// Indexed by the code minus a base: ret counts from 67 and the conditional j from 95, so both of
// these give z. The scc codes 44 to 59 start at eq, two entries in.
constexpr const char* kConditions18[] = {"z",   "nz",  "eq",  "ne", "lt", "ge", "le", "gt", "ult",
                                         "uge", "ule", "ugt", "c",  "nc", "p",  "m",  "ov", "nov"};
// Code 43 picks from here by the value of its second operand, and the order differs from the table
// above.
constexpr const char* kScc43[] = {"le", "lt", "ge", "gt", "eq", "ne", "ule", "ult", "uge", "ugt", "eq", "ne"};

// Entries 0 to 31 are byte registers, 32 to 47 word and 48 to 55 long ones, and text() relies on
// the word range. The empty strings fill numbers 57 to 63 so that DMAS0 lands on 64.
constexpr const char* kRegNames[] = {
    "W",     "A",     "QW",    "QA",    "B",     "C",       "QB",    "QC",    "D",     "E",     "QD",
    "QE",    "H",     "L",     "QH",    "QL",    "IXH",     "IXL",   "QIXH",  "QIXL",  "IYH",   "IYL",
    "QIYH",  "QIYL",  "IZH",   "IZL",   "QIZH",  "QIZL",    "SPH",   "SPL",   "QSPH",  "QSPL",  "WA",
    "QWA",   "BC",    "QBC",   "DE",    "QDE",   "HL",      "QHL",   "IX",    "QIX",   "IY",    "QIY",
    "IZ",    "QIZ",   "SP",    "QSP",   "XWA",   "XBC",     "XDE",   "XHL",   "XIX",   "XIY",   "XIZ",
    "XSP",   "F",     "",      "",      "",      "",        "",      "",      "",      "DMAS0", "DMAS1",
    "DMAS2", "DMAS3", "DMAD0", "DMAD1", "DMAD2", "DMAD3",   "DMAC0", "DMAC1", "DMAC2", "DMAC3", "DMAM0",
    "DMAM1", "DMAM2", "DMAM3", "NSP",   "XNSP",  "INTNEST", "DMAS4", "DMAS5", "DMAS6", "DMAS7", "DMAD4",
    "DMAD5", "DMAD6", "DMAD7", "DMAC4", "DMAC5", "DMAC6",   "DMAC7", "DMAM4", "DMAM5", "DMAM6", "DMAM7",
};

std::string Hex(unsigned long v) {
  char b[24];
  std::snprintf(b, sizeof b, "0x%lx", v);
  return b;
}

// The sign is written even for zero because the result is appended directly to a register name: 8
// after XSP gives XSP+0x8, -4 gives XSP-0x4.
std::string SignedHex(long v) {
  char b[24];
  if (v < 0)
    std::snprintf(b, sizeof b, "-0x%lx", static_cast<unsigned long>(-v));
  else
    std::snprintf(b, sizeof b, "+0x%lx", static_cast<unsigned long>(v));
  return b;
}

std::uint32_t MaskOf(int size) { return size == 1 ? 0xFFu : size == 2 ? 0xFFFFu : 0xFFFFFFFFu; }

bool IsNumericImm(const AsmOperand& o) { return o.kind == kOpndImm; }
// Bit 7 marks a memory operand; kind 0x93 has the bit set but is not counted as one.
bool IsMemory(const AsmOperand& o) { return (o.kind & 0x80) != 0 && o.kind != 0x93; }

class InstrWriter {
 public:
  InstrWriter(Gen& g, const AsmCode& a) : g_(g), a_(a) {}

  std::string regName(int r) {
    if (r < 0 || r > 98) {
      std::fprintf(g_.err, "Reg = %d\n", r);
      g_.msg.put(754, "oprandOut(register number)");
    }
    return kRegNames[r];
  }

  // The low five bits of the kind select the form, and the memory bit matters at the end, where
  // the finished text is put in parentheses. The size serves only to mask a numeric immediate.
  std::string operand(const AsmOperand& o, int size) {
    int form = o.kind & 0x1F;
    std::string t;
    char b[96];
    switch (form) {
      case 0:
        return "(nil)";
      case 1:
      case 2: {
        int sub = (o.kind >> 8) & 0x3F;
        const char* n = o.name ? o.name : "";
        switch (sub) {
          case 8:
            // A negative immediate is cut to the operand size, so -1 prints as 0xff in a byte
            // instruction. The cast to 32 bits comes first because unsigned long may be wider and
            // would show the extended sign.
            t = Hex(o.kind == kOpndImm ? (static_cast<std::uint32_t>(o.value) & MaskOf(size))
                                       : static_cast<std::uint32_t>(o.value));
            break;
          case 16:
            t = n;
            break;
          case 17:
            t = std::string(n) + " & 0xffff";
            break;
          case 18:
            t = std::string(n) + " >> 16";
            break;
          case 24:
            t = std::string(n) + " + " + Hex(static_cast<std::uint32_t>(o.second));
            break;
          case 25:
            t = std::string(n) + " + " + Hex(static_cast<std::uint32_t>(o.second)) + "  &  0xffff";
            break;
          case 26:
            t = std::string(n) + " + " + Hex(static_cast<std::uint32_t>(o.second)) + "  >> 16";
            break;
          case 32:
            t = "S" + std::to_string(static_cast<unsigned>(o.value));
            break;
          case 33:
            t = "S" + std::to_string(static_cast<unsigned>(o.value)) + " & 0xffff";
            break;
          case 34:
            t = "S" + std::to_string(static_cast<unsigned>(o.value)) + " >> 16";
            break;
          case 40:
            t = "S" + std::to_string(static_cast<unsigned>(o.value)) + " + " +
                Hex(static_cast<std::uint32_t>(o.second));
            break;
          default:
            std::fprintf(g_.err, "oprand output Error.Type %x\n", o.kind);
            return "";
        }
        break;
      }
      case 3:
      case 4:
        std::snprintf(b, sizeof b, "fims(%1.9g)", o.fvalue);
        t = b;
        break;
      case 5:
      case 6: {
        // The low, middle (extended only) or high part of a double (5) or
        // extended (6) immediate.
        const char* part = nullptr;
        // The full value is printed for whichever part is wanted, and the function name tells the
        // assembler which piece to take: kind 0x0105 with 1.5 gives fimdl(1.5).
        if (o.kind & 0x100)
          part = form == 5 ? "fimdl" : "fimxl";
        else if (form == 6 && (o.kind & 0x400))
          part = "fimxm";
        else if (o.kind & 0x200)
          part = form == 5 ? "fimdh" : "fimxh";
        if (part)
          std::snprintf(b, sizeof b, "%s(%1.18g)", part, o.fvalue);
        else
          g_.msg.put(754, "operandOut(unknown type)");
        t = b;
        break;
      }
      case 7: {
        t = regName(o.value);
        // Setting bit 7 lets the plain and the memory variant share one test: 0x0807 and 0x0887
        // both compare as 0x0887. Register 48 with offset -4 gives XWA-0x4 for either.
        std::uint16_t k = o.kind | 0x80;
        if (k == 0x0887)
          t += SignedHex(o.second);
        else if (k == 0x1087)
          t += std::string("+") + (o.name ? o.name : "");
        else if (k == 0x1887)
          t += std::string("+") + (o.name ? o.name : "") + SignedHex(o.second);
        else if (k == 0x2087)
          t += "+S" + std::to_string(static_cast<long>(o.number));
        else if (k == 0x2887)
          t += "+S" + std::to_string(static_cast<long>(o.number)) + SignedHex(o.second);
        else
          g_.msg.put(754, "operandOut(unknown type)");
        break;
      }
      case 8:
        t = "XIZ" + SignedHex(o.value);
        break;
      case 9:
        t = "XSP" + SignedHex(o.value);
        break;
      case 10:
      case 12:
        t = regName(o.value);
        break;
      case 15:
        // A step of zero is left out. Register 51 with step 2 gives XHL+:2 here, -XHL:2 in form 16
        // and XHL-:2 in form 29.
        t = regName(o.value) + "+" + (o.second ? ":" + std::to_string(o.second) : "");
        break;
      case 16:
        t = "-" + regName(o.value) + (o.second ? ":" + std::to_string(o.second) : "");
        break;
      case 29:
        t = regName(o.value) + "-" + (o.second ? ":" + std::to_string(o.second) : "");
        break;
      case 17:
        t = regName(o.value) + "+" + regName(o.reg2);
        break;
      case 18:
        t = regName(o.value) + "+" + regName(o.reg2);
        if (o.scale > 1) t += "*" + std::to_string(o.scale);
        if (o.second) t += "+" + std::to_string(static_cast<long>(o.second));
        break;
      case 20:
        t = "L" + std::to_string(static_cast<unsigned>(o.value));
        break;
      case 21:
        t = o.name ? o.name : "";
        break;
      case 25: {
        static const char* const kPrefix[] = {"._fld_",  "._fcmp_", "._fcmp_z", "._fneg_",
                                              "._fadd_", "._fsub_", "._fmul_",  "._fdiv_"};
        static const char* const kFormats[] = {"", "l", "ul", "f", "d", "x"};
        // Value 4 with second 0x0403 gives ._fadd_df: the operation from the value, then format 4
        // from bits 8 to 10 and format 3 from bits 0 to 2. Formats 6 and 7 add nothing.
        int op = o.value & 7;
        int f1 = (o.second >> 8) & 7, f2 = o.second & 7;
        t = std::string(kPrefix[op]) + kFormats[f1 <= 5 ? f1 : 0] + kFormats[f2 <= 5 ? f2 : 0];
        break;
      }
      default:
        std::fprintf(g_.err, "oprand output Error.Type %x\n", o.kind);
        return "";
    }
    int mn = a_.code & 0x7F;
    bool address = a_.code == 0x0202 || a_.code == 0x0203;
    // Mnemonics 2 and 3, lda and ldar, work on the address itself, so their operand stays without
    // the parentheses that would mean the contents of memory.
    if (IsMemory(o) && !address && mn != 2 && mn != 3) return "(" + t + ")";
    return t;
  }

  std::string comment(int mn, int size1, int size2) {
    const AsmOperand& o1 = a_.op1;
    const AsmOperand& o2 = a_.op2;
    if (mn == kMnAnd || mn == kMnOr || mn == kMnXor) {
      if (!IsNumericImm(o2)) return "";
      int width = size1 == 1 ? 8 : size1 == 2 ? 16 : 32;
      std::string bits;
      for (int i = width - 1; i >= 0; --i) bits += ((static_cast<std::uint32_t>(o2.value) >> i) & 1) ? '1' : '0';
      return bits + "b";
    }
    std::string c;
    if (mn == kMnCp && IsNumericImm(o2) && o2.value >= 32 && o2.value <= 126) {
      c = "'";
      c += static_cast<char>(o2.value);
      c += "' ";
    }
    const AsmOperand* imm = IsNumericImm(o1) ? &o1 : IsNumericImm(o2) ? &o2 : nullptr;
    if (!imm) return c;
    int size = imm == &o1 ? size1 : size2;
    std::uint32_t masked = static_cast<std::uint32_t>(imm->value) & MaskOf(size);
    // Up to 9 the hexadecimal and decimal forms look alike, so no number is added. A value changed
    // by the mask shows both readings: -1 as a byte gives 255 / -1. For a long the mask changes
    // nothing, hence the separate test for a negative value.
    if (masked > 9) {
      char b[64];
      bool changed = masked != static_cast<std::uint32_t>(imm->value) || (size >= 3 && imm->value < 0);
      if (changed)
        std::snprintf(b, sizeof b, "%lu / %ld", static_cast<unsigned long>(masked), static_cast<long>(imm->value));
      else
        std::snprintf(b, sizeof b, "%lu", static_cast<unsigned long>(masked));
      c += b;
    }
    return c;
  }

  std::string suffix(int size) {
    switch (size & 7) {
      case 1:
        return "b";
      case 2:
        return "w";
      case 3:
        return "l";
      default:
        g_.msg.put(754, "outSize");
        return "";
    }
  }

  std::string text() {
    int mn = a_.code & 0x7F;
    const AsmOperand& o1 = a_.op1;
    const AsmOperand& o2 = a_.op2;
    bool pic = g_.opt.codeModel == 12 || g_.opt.codeModel == 13;
    std::string t;
    std::string note;
    if (mn <= 35 || mn == kMnLink) {
      const char* name = mn == kMnLink ? "link" : kMnemonics[mn];
      int size1 = o1.size, size2 = o2.size;
      // A numeric immediate takes the size of the operand it is combined with, so that masking and
      // the note match the real width. The second operand of link keeps its own size.
      if (IsNumericImm(o1) && !IsNumericImm(o2)) size1 = size2;
      if (IsNumericImm(o2) && !IsNumericImm(o1) && mn != kMnLink) size2 = size1;
      bool isShift = mn >= 16 && mn <= 19;
      bool wordReg = (o1.kind & 0x1F) == 10 && o1.value >= 32 && o1.value < 48;
      int commentSize2 = size2;
      // For ld, add and sub into a word register the note reads the immediate as a word whatever
      // the operand says; the printed operand is not affected.
      if ((mn == 0 || mn == 8 || mn == 10) && IsNumericImm(o2) && wordReg) commentSize2 = 2;
      note = comment(mn, size1, commentSize2);
      std::string m = name;
      // In these instructions the memory operand that needs a size letter comes second, after the
      // count or register.
      if (isShift || mn == kMnEx || mn == kMnInc || mn == kMnDec) {
        if (IsMemory(o2)) m += suffix(o2.size);
      } else if (IsMemory(o1) && ((o2.kind & 0x1F) == 1 || IsMemory(o2))) {
        m += suffix(o1.size);
      }
      t = "\t" + m + "\t";
      if (isShift && IsNumericImm(o1) && o1.value == 1 && IsMemory(o2)) {
        t += operand(o2, size2);
      } else if (mn >= 12 && mn <= 15 && IsNumericImm(o2)) {
        // The source of a multiply or divide is one size below the destination: with a long
        // destination, -2 is masked as a word and prints as 0xfffe. A byte destination has no
        // smaller size and stays at 1.
        t += operand(o1, size1) + "," + operand(o2, size1 > 1 ? size1 - 1 : size1);
      } else {
        t += operand(o1, size1);
        if (o2.kind) t += "," + operand(o2, size2);
      }
    } else if ((mn >= 36 && mn <= 42) || mn == 65 || mn == 85) {
      static const char* const kOne[] = {"ldf", "push", "pop", "neg", "cpl", "exts", "extz"};
      std::string m = mn == 65 ? "unlk" : mn == 85 ? "retd" : kOne[mn - 36];
      if ((mn == 37 || mn == 38 || mn == 39) && (IsMemory(o1) || (o1.kind & 0x1F) == 1)) m += suffix(o1.size);
      note = comment(mn, o1.size, o2.size);
      t = "\t" + m + "\t" + operand(o1, o1.size);
    } else if (mn == 43) {
      t = std::string("\tscc\t") + kScc43[o2.value >= 0 && o2.value < 12 ? o2.value : 0] + "," + operand(o1, o1.size);
    } else if (mn >= 44 && mn <= 59) {
      t = std::string("\tscc\t") + kConditions18[mn - 44 + 2] + "," + operand(o1, o1.size);
    } else if (mn >= 60 && mn <= 63) {
      static const char* const kPlain[] = {"scf", "rcf", "ei", "di"};
      t = std::string("\t") + kPlain[mn - 60];
      if (mn == 62 && o1.kind && o1.value != 0) t += "\t" + operand(o1, o1.size);
    } else if (mn == 66) {
      t = "\tret";
    } else if (mn >= 67 && mn <= 84) {
      t = std::string("\tret\t") + kConditions18[mn - 67];
    } else if (mn == 86) {
      t = "\treti";
    } else if (mn == 87) {
      t = "\tdjnz\t" + operand(o2, o2.size) + "," + operand(o1, o1.size);
    } else if (mn >= 88 && mn <= 93) {
      static const char* const kJumps[] = {"jp", "j", "cal", "call", "calr", "cal"};
      if (mn == 89 && pic)
        t = "\tjpic\t";
      else
        t = std::string("\t") + kJumps[mn - 88] + "\t";
      if (mn == 93) t += std::string(kConditions18[o2.value >= 0 && o2.value < 18 ? o2.value : 0]) + ",";
      // Code 92 takes the bare name and bypasses operand(), so no offset or parentheses can
      // appear.
      t += mn == 92 ? std::string(o1.name ? o1.name : "") : operand(o1, o1.size);
    } else if (mn == 94) {
      t = std::string("\tjpic\t") + (o1.name ? o1.name : "");
    } else if (mn >= 95 && mn <= 112) {
      const char* cond = kConditions18[mn - 95];
      if (pic)
        t = std::string("\tjpic\t") + cond + "," + operand(o1, o1.size);
      else
        t = std::string("\tj\t") + cond + "," + operand(o1, o1.size);
    } else if (mn == kMnLabel) {
      // A label nobody refers to yields an empty string and so vanishes from the listing.
      if (a_.refs <= 0) return "";
      char b[48];
      std::snprintf(b, sizeof b, "L%u:  ;%d ", static_cast<unsigned>(a_.label), a_.refs);
      return b;
    } else if (mn == kMnText) {
      return o1.name ? o1.name : "";
    } else if (mn == kMnEntry) {
      std::string e;
      if (g_.opt.traceMode) e = ";\tinto function\n";
      if ((g_.opt.debugFlags & 0x02) && !(g_.opt.debugFlags & 0x10)) e += "\tsymbol_a \"\",51,0,0\n";
      return e;
    } else if (mn == kMnBegin || mn == kMnEnd) {
      std::string e;
      if (g_.symbolsOrLines()) {
        // This call happens while the text is still being built, so whatever it writes comes ahead
        // of the symbol_b line returned here.
        OutSec(g_, kSecCode, g_.opt.codeModel);
        char b[64];
        std::snprintf(b, sizeof b, ",%d,%u,1\n", mn == kMnBegin ? 1 : 2, static_cast<unsigned>(a_.line));
        e = "\tsymbol_b \"" + g_.funcName + "\"" + b;
      }
      return e;
    } else {
      std::fprintf(g_.err, "asmError :%04x\n", a_.code);
      g_.msg.put(754, "asmCodeSwitch");
    }
    if (note.empty()) return t;
    // The note is pushed out to 30 characters, counting a tab as one; longer text simply runs on
    // to the tab before the semicolon.
    if (t.size() < 30) t.append(30 - t.size(), ' ');
    return t + "\t;\t" + note;
  }

 private:
  Gen& g_;
  const AsmCode& a_;
};

}  // namespace

std::string InstrText(Gen& g, const AsmCode& a) { return InstrWriter(g, a).text(); }

}  // namespace qrgen
