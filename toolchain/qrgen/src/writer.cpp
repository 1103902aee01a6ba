// The assembler source writer: version lines, module header, sections,
// labels, data, the function text and the declarations at the end.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "gen.h"
#include "select.h"
#include "toolchain/notice.h"
#include "win/pathmap.h"

namespace qrgen {

namespace {

bool Blank(int c) { return c == ' ' || c == '\t'; }

const char* const kAlign1Prefix[4] = {"t_", "n_", "f_", "c_"};

// The rest of a data item's line; an end of input inside is what.
std::string ItemRest(Gen& g, const char* what) {
  std::string s;
  for (;;) {
    int c = NextChar(g);
    if (c < 0) SyntaxError(g, what);
    if (c == '\n') break;
    s += static_cast<char>(c);
  }
  g.terminator = '\n';
  return s;
}

// Writes one data item whose letter is next; false at the end of the
// line, true when another item follows on the same line.
bool DataItem(Gen& g) {
  int c = NextChar(g);
  switch (c) {
    case 'D':
    case 'F':
    case 'X': {
      std::string t = ItemRest(g, "outDataFloat");
      const char* d = c == 'D' ? "\tfdatad\t" : c == 'F' ? "\tfdatas\t" : "\tfdatax\t";
      const char* suffix = c == 'D' ? " " : c == 'F' ? "F" : "L";
      g.out.printf("%s%s%s\n", d, t.c_str(), suffix);
      return false;
    }
    case 'S':
    case 'Z': {
      std::string t = ItemRest(g, "outDataString");
      if (t.size() >= 2 && t[0] == '"' && t[1] == '"') {
        if (t.size() != 2) SyntaxError(g, "outDataString");
        if (c == 'Z') g.out.write("\tdb 0\n");
        return false;
      }
      g.out.printf("\tdb %s%s\n", t.c_str(), c == 'Z' ? ",0" : "");
      return false;
    }
    case 'c':
    case 's':
    case 'l': {
      std::string t = ItemRest(g, "outDataData");
      g.out.printf("\td%c %s\n", c == 'c' ? 'b' : c == 's' ? 'w' : 'l', t.c_str());
      return false;
    }
    case 'r': {
      std::string t = ReadField(g, 64);
      long n = std::strtol(t.c_str(), nullptr, 10);
      g.out.printf("\tdfb %ld,0\n", n);
      if (g.terminator == '\n') return false;
      if (g.terminator != ',') SkipLine(g);
      return g.terminator == ',';
    }
    case -1:
      SyntaxError(g, "outDataData");
    default:
      SyntaxError(g, "outDataSub");
  }
}

void ExternLine(Gen& g, std::string& line, int& count, int& index, const Sym* s) {
  if (!line.empty() && (count == 8 || index != s->section)) {
    g.out.write(line + "\n");
    line.clear();
  }
  if (line.empty()) {
    line = std::string("\textern ") + ModelWord(s->section) + " ";
    count = 0;
    index = s->section;
  } else {
    line += ",";
  }
  line += s->name;
  ++count;
}

// In minimum mode an address computed by lda uses the 32-bit form of a
// word index register.
void WidenIndexRegister(AsmOperand& o) {
  int form = o.kind & 0x1F;
  if (form != 10 && form != 12 && form != 17 && form != 7) return;
  if (o.value == 40 || o.value == 42 || o.value == 44) o.value = 52 + (o.value - 40) / 2;
}

}  // namespace

void WriteVersionComments(Gen& g) {
  g.out.printf("; Vorn C Compiler - Code Generator (32) Version %s\n", kVersion);
  g.out.printf("; %s\n", tc::kNoticeLine);
}

void EchoVersion(Gen& g, const char* path) {
  const char* base = std::strrchr(path, '\\');
  if (!base) base = std::strrchr(path, ':');
  base = base ? base + 1 : path;
  const char* dot = std::strrchr(base, '.');
  if (!*base || !dot) {
    WriteVersionComments(g);
    return;
  }
  std::string tmp = g.env("TMP");
  std::string name = tmp.empty() ? std::string() : tmp + "\\";
  name += std::string(base, dot) + ".ver";
  std::string native = zw::ToNative(name);
  std::FILE* f = native.empty() ? nullptr : std::fopen(native.c_str(), "r+b");
  if (!f || std::fseek(f, 0, SEEK_END) != 0) {
    if (f) std::fclose(f);
    WriteVersionComments(g);
    return;
  }
  std::fprintf(f, "; Vorn C Compiler - Code Generator (32) Version %s\r\n", kVersion);
  std::fprintf(f, "; Option: %s\r\n", g.opt.optionEcho.c_str());
  std::fprintf(f, "; Vorn C Compiler - Package (32) Version %s\r\n", kPackageVersion);
  std::fprintf(f, "; %s\r\n", tc::kNoticeLine);
  std::fflush(f);
  std::fseek(f, 0, SEEK_SET);
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) g.out.raw(std::string_view(buf, n));
  std::fclose(f);
}

void OutModuleHeader(Gen& g, const char* path) {
  g.out.write(g.opt.minimumMode() ? "\t$MINIMUM\n" : "\t$MAXIMUM\n");
  const char* base = std::strrchr(path, '\\');
  if (!base) base = std::strrchr(path, ':');
  base = base ? base + 1 : path;
  std::string name;
  unsigned char first = static_cast<unsigned char>(*base);
  if (!(std::isalpha(first) || first == '_')) name += '_';
  for (const char* p = base; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    name += (std::isalnum(c) || c == '_') ? static_cast<char>(c) : '_';
  }
  g.out.printf("\tmodule %s\n", name.c_str());
  if (g.opt.debugFlags & 0x03) g.out.printf("\tsymbol_a \"%4.4s\",%u,%u,%u\n", kVersion, 54u, 411u, 4u);
}

void OutSec(Gen& g, int kind, int index) {
  if (kind < kSecKinds && kind != kSecIo && g.absolute[kind]) index = 4;
  if (kind == g.curSecKind && index == g.curSecIndex) return;
  if (kind == kSecIo) SyntaxError(g, "outSec IO_SECTION");
  const char* name = "";
  std::string fixed;
  if (index == 4 && g.absolute[kind]) {
    name = g.absolute[kind]->name;
  } else if (kind <= kSecConst) {
    name = g.current[kind][index] ? g.current[kind][index]->name : "";
  } else if (index >= 0 && index < 4) {
    static const char* const kStem[] = {"data_align1", "area_align1", "const_align1"};
    fixed = std::string(kAlign1Prefix[index]) + kStem[kind - kSecDataAlign1];
    name = fixed.c_str();
  } else {
    name = g.current[kind - kSecDataAlign1 + 1][index] ? g.current[kind - kSecDataAlign1 + 1][index]->name : "";
  }
  const char* cls = ClassWord(kind);
  if (kind == kSecConst && (index == 12 || index == 13)) cls = "data";
  if (index == 4)
    g.out.printf("%s section %s\n", name, cls);
  else
    g.out.printf("%s section %s %s align=%d,%d\n", name, cls, ModelWord(index), g.align[kind], g.align[kind]);
  g.curSecKind = kind;
  g.curSecIndex = index;
}

void OutSecDirective(Gen& g, SectionName* s, int kind, int index, const char* model) {
  int k = kind < kSecKinds ? kind : kSecData;
  const char* cls = ClassWord(k);
  if (k == kSecConst && (index == 12 || index == 13)) cls = "data";
  g.out.printf("%s section %s %s align=%d,%d\n", s->name, cls, model, g.align[k], g.align[k]);
  // Current only when it is the section's name for (kind, index).
  bool current = k <= kSecConst && index >= 0 && index < 16 && g.current[k][index] == s;
  g.curSecKind = current ? k : -1;
  g.curSecIndex = current ? index : -1;
}

void OutSecAbs(Gen& g, int kind, const char* name, std::uint32_t address) {
  g.out.printf("%s\tsection %s abs=0x%lx\n", name, ClassWord(kind), static_cast<unsigned long>(address));
  g.curSecKind = kind;
  g.curSecIndex = 4;
}

void OutIoSection(Gen& g, const char* name, const char* debugName, std::uint32_t address) {
  g.out.printf("%s%s section data abs=0x%lx\n", g.ioSectionName, name, static_cast<unsigned long>(address));
  g.curSecKind = g.curSecIndex = -1;
  if (g.opt.debugFlags & 0x02) {
    std::string d = debugName;
    if (d.size() >= 2 && d.front() == '"') d = d.substr(1, d.size() - 2);
    if (!d.empty() && d[0] == '_') d.erase(0, 1);
    g.out.printf("\tsymbol_a \"%s\",10,1,%lu\n", d.c_str(), static_cast<unsigned long>(address));
  }
}

void OutAlign(Gen& g, int kind) {
  if (g.align[kind] > 1) g.out.printf("\talign %u\n", static_cast<unsigned>(g.align[kind]));
}

void OutLabel(Gen& g, const char* name, int storageClass) {
  if (!name || !*name) return;
  if (storageClass == 4)
    g.out.printf("\tpublic %s\n%s:\n", name, name);
  else if (storageClass == 3 || storageClass == 5)
    g.out.printf("%s:\n", name);
}

bool OutData(Gen& g, Sym* s, int index, int kind, bool outside) {
  g.recordLine = g.lineCounter;
  int c = NextChar(g);
  bool hasData = false, another = false;
  if (Blank(c)) {
    int d = NextChar(g);
    if (d == ',') {
      hasData = true;
    } else {
      PushBack(g);
      another = d >= 0;
    }
  } else {
    PushBack(g);
  }
  int labelClass = outside ? s->state : 5;
  if (outside) {
    if ((s->state == 6 || s->state == 9) && hasData) {
      s->state = 12;
      labelClass = 4;
    } else if (s->state == 6 && !hasData) {
      s->state = 9;
      return another;
    } else if (!hasData && !(kind < kSecKinds && g.absolute[kind])) {
      return another;
    } else {
      labelClass = s->state;
      s->state = 12;
    }
  }
  int byteSized = TypeStorageSize(s->type) == 1;
  if (kind == 0 && outside && s->secName && s->secName->kind != kSecCode) {
    OutSecDirective(g, s->secName, s->secName->kind, index, "large");
  } else if (kind == 0 && outside && s->secName) {
    OutSecDirective(g, s->secName, s->secName->kind, index, "large");
  } else {
    int k = kind;
    if (g.opt.constSections && byteSized && k == kSecConst && index < 4) k = kSecConstAlign1;
    if (g.opt.dataSections && byteSized && k == kSecData && index < 4) k = kSecDataAlign1;
    if (k == kSecIo || k >= kSecKinds) k = kSecData;
    OutSec(g, k, index);
  }
  if (g.opt.debugFlags & 0x02) {
    int dk = labelClass == 4 ? 8 : labelClass == 6 ? 5 : 3;
    std::string name = outside ? (s->display ? s->display : s->name) : (s->name ? s->name : "\"\"");
    if (name.empty() || name[0] != '"') name = "\"" + name + "\"";
    g.out.printf("\tsymbol_a %s,%d,0,%u\n", name.c_str(), dk, outside ? 0u : static_cast<unsigned>(s->debugNumber));
  }
  if (outside) {
    OutLabel(g, s->name, labelClass);
  } else {
    char label[16];
    std::snprintf(label, sizeof label, "S%u", static_cast<unsigned>(s->sNumber));
    OutLabel(g, label, 5);
  }
  if (!hasData) {
    g.out.printf("\tdsb %lu\n", static_cast<unsigned long>(TypeStorageSize(s->type)));
    return another;
  }
  bool firstItem = true;
  for (;;) {
    if (!firstItem) g.out.write("\talign 1\n");
    firstItem = false;
    if (DataItem(g)) continue;
    // The next line: more items, another symbol record, or the end.
    g.recordLine = g.lineCounter;
    int n = NextChar(g);
    if (!Blank(n)) {
      PushBack(g);
      return false;
    }
    int d = NextChar(g);
    if (d == ',') continue;
    PushBack(g);
    return d >= 0;
  }
}

void OutFdata(Gen& g, int format, double value) {
  char letter = format == 3 ? 's' : format == 5 ? 'x' : 'd';
  char suffix = format == 3 ? 'F' : format == 5 ? 'L' : ' ';
  g.out.printf("\tfdata%c\t%.20e%c\n", letter, value, suffix);
}

void OutExternals(Gen& g) {
  const SectionName* named = nullptr;
  std::string line;
  int count = 0, index = -1;
  for (Sym* s : g.outsideDecl) {
    if (s->state == 4 || s->state == 5) {
      if (!line.empty()) {
        g.out.write(line + "\n");
        line.clear();
      }
      bool byteSized = TypeStorageSize(s->type) == 1;
      int idx = s->section;
      bool inOwnSection = false;
      if (s->secName && s->secName != g.current[kSecArea][idx < 16 ? idx : 2]) {
        // Its own section; written once for a run of symbols in it.
        if (s->secName != named) OutSecDirective(g, s->secName, s->secName->kind, idx, ModelWord(idx));
        named = s->secName;
        inOwnSection = true;
      } else if (g.opt.areaSections && byteSized && idx < 4) {
        OutSec(g, kSecAreaAlign1, idx);
      } else {
        OutSec(g, kSecArea, idx);
      }
      if (!inOwnSection) named = nullptr;
      if (g.opt.debugFlags & 0x02) {
        std::string name = s->display ? s->display : s->name;
        g.out.printf("\tsymbol_a %s,%d,0,0\n", name.c_str(), s->state == 4 ? 8 : 3);
      }
      OutLabel(g, s->name, s->state == 4 ? 4 : 5);
      if ((g.opt.debugFlags & 0x08) && s->declFile) {
        OutFileDir(g, s->declFile);
        OutLineDir(g, s->declLine);
      }
      g.out.printf("\tdsb %lu\n", static_cast<unsigned long>(TypeStorageSize(s->type)));
    } else if (s->state == 9 || s->state == 10) {
      ExternLine(g, line, count, index, s);
    }
  }
  if (!line.empty()) g.out.write(line + "\n");
  std::string ari;
  for (int i = 0; i < 6; ++i)
    if (g.ariRoutines & (1 << i)) ari += (ari.empty() ? "" : ",") + std::string(kAriRoutineNames[i]);
  if (!ari.empty()) g.out.printf("\textern %s %s\n", RuntimeModelWord(g), ari.c_str());
  auto group = [&](const std::vector<std::string>& names) {
    std::string l;
    for (const std::string& n : names) l += (l.empty() ? "" : ",") + n;
    g.out.printf("\textern %s %s\n", RuntimeModelWord(g), l.c_str());
  };
  static const char* const kFmt[] = {"f", "d", "x"};
  if (g.floatFlags & 0x02) {
    for (const char* from : {"l", "ul"}) {
      std::vector<std::string> names;
      for (const char* to : kFmt) names.push_back(std::string("._fld_") + from + to);
      group(names);
    }
    for (const char* from : kFmt) {
      std::vector<std::string> names;
      for (const char* to : {"l", "ul", "f", "d", "x"}) names.push_back(std::string("._fld_") + from + to);
      group(names);
    }
  }
  if (g.floatFlags & 0x04) {
    std::vector<std::string> names;
    for (const char* stem : {"._fcmp_", "._fcmp_z"})
      for (const char* f : kFmt) names.push_back(std::string(stem) + f);
    group(names);
  }
  if (g.floatFlags & 0x08) {
    std::vector<std::string> names;
    for (const char* stem : {"._fneg_", "._fadd_", "._fsub_", "._fmul_", "._fdiv_"})
      for (const char* f : kFmt) names.push_back(std::string(stem) + f);
    group(names);
  }
}

void WriteFunction(Gen& g) {
  if (g.symbolsOrLines()) {
    for (Sym*& r : g.regVars) r = nullptr;
    for (std::uint16_t& v : g.regVarHeld) v = kNoVar;
  }
  const bool positions = PositionsWanted(g);
  if (positions) {
    SetScopeMarks(g);
    g.srcFile = nullptr;
    for (const char* f : g.fileNames)
      if (g.hasLastFileDir && g.lastFileDir == f) g.srcFile = f;
    g.includeStack.clear();
    g.stackNote = 0;
  }
  if (g.symbolsOrLines()) OutBlockDir(g, g.funcName.c_str(), 6, 0, 1);
  OutSec(g, kSecCode, g.opt.codeModel);
  if (g.picFunction) {
    Sym* s = g.picFunction;
    if (g.opt.debugFlags & 0x02) {
      std::string name = s->display ? s->display : s->name;
      g.out.printf("\tsymbol_a %s,%d,0,0\n", name.c_str(), s->storage == 4 ? 8 : 4);
    }
    if (g.opt.debugFlags & 0x01) OutLineColDir(g, g.curLine, g.curColumn);
    OutLabel(g, s->name, s->storage);
    g.picFunction = nullptr;
  }
  for (AsmCode* a = g.asmHead; a; a = a->next) {
    if (g.opt.minimumMode() && (a->code & 0x7F) == 2 && (a->code & 0x200)) WidenIndexRegister(a->op2);
    // A stack slot beyond 16-bit reach: XSP moves there and back.
    AsmCode shown = *a;
    long adjust = 0;
    for (AsmOperand* o : {&shown.op1, &shown.op2}) {
      if ((o->kind & 0x1F) != 9 || (o->value >= -0x8000 && o->value <= 0x7FFF)) continue;
      if (adjust != 0) g.msg.put(754, "adjustStackSize is not 0");
      adjust = o->value;
      o->value = 0;
    }
    if (positions && a->pos) PutPosition(g, a);
    TrackRegVars(g, a);
    std::string text = InstrText(g, shown);
    if (!text.empty()) {
      if (text.back() == '\n') text.pop_back();
      if (adjust < 0) g.out.printf("\tsub\tXSP,0x%lx\t;for adjust XSP\n", static_cast<unsigned long>(-adjust));
      if (adjust > 0) g.out.printf("\tadd\tXSP,0x%lx\t;for adjust XSP\n", static_cast<unsigned long>(adjust));
      g.out.write(text + "\n");
      if (adjust < 0) {
        unsigned long rest = static_cast<unsigned long>(-adjust);
        for (; rest > 0x8000; rest -= 0x7FFF) g.out.write("\tlda\tXSP,XSP+0x7fff\t\t;for adjust XSP\n");
        g.out.printf("\tlda\tXSP,XSP+0x%lx\t;for adjust XSP\n", rest);
      } else if (adjust > 0) {
        unsigned long rest = static_cast<unsigned long>(adjust);
        for (; rest > 0x7FFF; rest -= 0x8000) g.out.write("\tlda\tXSP,XSP-0x8000\t\t;for adjust XSP\n");
        g.out.printf("\tlda\tXSP,XSP-0x%lx\t;for adjust XSP\n", rest);
      }
    }
    TrackRegVarsAfter(g, a);
    if (positions && a->pos) PutPositionAfter(g, a);
    // The function's end: the files still open are left, then come the
    // nops of -zperf.
    if (a->code == kCdEnd) {
      if (positions) FlushFiles(g);
      for (int i = 0; i < g.opt.mirraNops; ++i) g.out.write("\tnop\t; NOP for Mirra\n");
    }
  }
  if (positions) FlushFiles(g);
  g.lastRegSet = nullptr;
  g.entryRegSet = -1;
}

}  // namespace qrgen
