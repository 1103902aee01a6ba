// #pragma directives of a compile run: section settings, position
// independence, records for the code generator, packing, io names,
// function marks and warning suppression.
#include "pragmas.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>

#include "declare.h"
#include "decspec.h"
#include "front.h"
#include "inline.h"
#include "irtext.h"
#include "messages.h"
#include "sections.h"

namespace qrparse {

namespace {

bool PrIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool PrIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

class PragmaRun {
 public:
  PragmaRun(Front& f, Declarations* decls, DecSpecs* dec, const std::string& text)
      : f_(f), decls_(decls), dec_(dec), t_(text) {}

  void run();

 private:
  void blanks() {
    while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t' || t_[p_] == '\r' || t_[p_] == '\n')) ++p_;
  }
  bool atEnd() {
    blanks();
    return p_ >= t_.size();
  }
  std::string word() {
    blanks();
    std::size_t s = p_;
    if (p_ < t_.size() && PrIdentStart(t_[p_]))
      while (p_ < t_.size() && PrIdentChar(t_[p_])) ++p_;
    return t_.substr(s, p_ - s);
  }
  std::string rest() {
    blanks();
    std::string r = t_.substr(p_);
    while (!r.empty() && (r.back() == '\n' || r.back() == '\r' || r.back() == ' ' || r.back() == '\t')) r.pop_back();
    return r;
  }
  // The trailing check.
  void trailing() {
    if (!atEnd()) f_.reporter.report(615, rest().c_str());
  }
  bool notInInitializer() {
    if (f_.initializerMode == 0) return true;
    f_.reporter.report(619);
    return false;
  }
  void expected() {
    std::string r = rest();
    f_.reporter.report(610, r.empty() ? "newline" : r.c_str());
  }
  // A number; false (610 or 342 given) when there is none.
  bool number(std::uint32_t& value, char stop);
  int blockDepth() const { return dec_ ? dec_->blockDepth() : 0; }

  void opt();
  void external();
  void positionIndependence(bool far, bool pic, bool on);
  void disinterrupt();
  // Names separated by commas, each handed over, then the trailing check.
  void nameList(const std::function<void(const std::string&)>& each);
  void builtinFile();
  void builtinSwitch(bool on);
  void inlineNames();
  void io();
  void onOff(const char* record);
  void pack();
  void section();
  void define();
  void warningOff(bool off);
  void dumpWarnings();
  void writeKindRecords(int kind);

  Front& f_;
  Declarations* decls_;
  DecSpecs* dec_;
  const std::string& t_;
  std::size_t p_ = 0;
};

bool PragmaRun::number(std::uint32_t& value, char stop) {
  blanks();
  std::size_t s = p_;
  bool negative = false;
  if (p_ < t_.size() && (t_[p_] == '-' || t_[p_] == '+')) negative = t_[p_++] == '-';
  unsigned base = 10;
  if (p_ + 1 < t_.size() && t_[p_] == '0' && (t_[p_ + 1] == 'x' || t_[p_ + 1] == 'X')) {
    base = 16;
    p_ += 2;
  } else if (p_ < t_.size() && t_[p_] == '0') {
    base = 8;
  }
  unsigned long long v = 0;
  std::size_t digits = p_;
  bool big = false;
  while (p_ < t_.size()) {
    int c = static_cast<unsigned char>(t_[p_]);
    int d = std::isdigit(c) ? c - '0' : std::isxdigit(c) ? std::tolower(c) - 'a' + 10 : 99;
    if (d >= static_cast<int>(base)) break;
    v = v * base + static_cast<unsigned>(d);
    if (v > 0xFFFFFFFFull) big = true;
    ++p_;
  }
  bool ends = p_ >= t_.size() || t_[p_] == ' ' || t_[p_] == '\t' || t_[p_] == '\r' || t_[p_] == '\n' || t_[p_] == stop;
  if (p_ == digits && base != 8) ends = false;
  if (!ends) {
    std::size_t e = s;
    while (e < t_.size() && t_[e] != ' ' && t_[e] != '\t' && t_[e] != '\r' && t_[e] != '\n') ++e;
    f_.reporter.report(610, t_.substr(s, e - s).c_str());
    p_ = e;
    return false;
  }
  if (big || (negative && v > 2147483647ull)) {
    f_.reporter.report(342);
    value = 0;
    return true;
  }
  value = negative ? static_cast<std::uint32_t>(0u - static_cast<std::uint32_t>(v)) : static_cast<std::uint32_t>(v);
  return true;
}

void PragmaRun::opt() {
  if (!notInInitializer()) return;
  blanks();
  if (p_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[p_]))) {
    unsigned long n = 0;
    while (p_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[p_]))) {
      n = n * 10 + static_cast<unsigned>(t_[p_] - '0');
      if (n > 1000) n = 1000;
      ++p_;
    }
    f_.ir.writeRecord("OPT,%lu\n", n >= 10 ? 9ul : n);
  }
  trailing();
}

void PragmaRun::external() {
  std::string w = word();
  int k = SizeKeyword(w);
  Sections& s = f_.sections;
  if (k == 1) {
    f_.reporter.report(652);
    s.dataDisplacement = 1;
    s.functionDisplacement = 2;
  } else if (k >= 2 && k <= 4) {
    s.dataDisplacement = k;
    s.functionDisplacement = k;
  } else if (k) {
    f_.reporter.report(402);
  } else {
    f_.reporter.report(610, w.empty() ? (atEnd() ? "newline" : rest().c_str()) : w.c_str());
  }
}

void PragmaRun::writeKindRecords(int kind) {
  Sections& s = f_.sections;
  int used = s.inUse[static_cast<std::size_t>(kind)];
  for (int size = 0; size < 4; ++size)
    if (size != used) s.writeRecord(f_, kind, size);
  s.writeRecord(f_, kind, used);
}

void PragmaRun::positionIndependence(bool far, bool pic, bool on) {
  if (!notInInitializer()) return;
  char text[64];
  std::snprintf(text, sizeof text, "#pragma %s_%s_%s", far ? "far" : "near", pic ? "pic" : "pid", on ? "on" : "off");
  int index = far ? 13 : 12;  // near_pi, far_pi
  int number = index + 1;
  Sections& s = f_.sections;
  int& picOpen = s.picRegion;
  int& pidOpen = s.pidRegion;
  if (pic && blockDepth() != 0) {
    f_.reporter.report(328, text);
    return;
  }
  if (!pic && on) {
    if (pidOpen) {
      f_.reporter.report(328, text);
      return;
    }
    s.savedData = s.dataDisplacement;
    s.savedPid = s.pidDisplacement;
    pidOpen = number;
    for (int kind : {1, 2, 3}) s.inUse[static_cast<std::size_t>(kind)] = index;
    s.dataDisplacement = s.pidDisplacement = number;
    s.pointerSize = number;
  } else if (pic && on) {
    if (picOpen) {
      f_.reporter.report(328, text);
      return;
    }
    s.savedFunction = s.functionDisplacement;
    picOpen = number;
    s.inUse[0] = index;
    s.functionDisplacement = number;
  } else if (!pic) {
    if (pidOpen != number) {
      f_.reporter.report(328, text);
      return;
    }
    for (int kind : {1, 2, 3}) s.inUse[static_cast<std::size_t>(kind)] = s.defaultSize[static_cast<std::size_t>(kind)];
    s.dataDisplacement = s.savedData;
    s.pidDisplacement = s.savedPid;
    s.pointerSize = 3;
    pidOpen = 0;
    for (int kind : {1, 2, 3}) writeKindRecords(kind);
  } else {
    if (picOpen != number) {
      f_.reporter.report(328, text);
      return;
    }
    s.inUse[0] = s.defaultSize[0];
    s.functionDisplacement = s.savedFunction;
    picOpen = 0;
    writeKindRecords(0);
  }
  trailing();
}

void PragmaRun::disinterrupt() {
  if (f_.settings.builtinLibrary) f_.reporter.report(616);
  blanks();
  if (p_ >= t_.size() || t_[p_] != '(') {
    expected();
    return;
  }
  ++p_;
  std::uint32_t n = 0;
  blanks();
  if (p_ < t_.size() && t_[p_] != ')') {
    if (!number(n, ')')) return;
    if (n > 127) {
      f_.reporter.report(610, "number too big");
      n = 127;
    }
  }
  blanks();
  if (p_ >= t_.size() || t_[p_] != ')') {
    expected();
    return;
  }
  ++p_;
  nameList([this, n](const std::string& name) {
    if (decls_) decls_->markDisinterrupt(name.c_str(), static_cast<std::uint8_t>(n + 1));
  });
}

void PragmaRun::nameList(const std::function<void(const std::string&)>& each) {
  for (;;) {
    std::string name = word();
    if (name.empty()) {
      expected();
      return;
    }
    each(name);
    blanks();
    if (p_ < t_.size() && t_[p_] == ',') {
      ++p_;
      continue;
    }
    break;
  }
  trailing();
}

void PragmaRun::builtinFile() {
  if (blockDepth() != 0) {
    f_.reporter.report(384);
    return;
  }
  blanks();
  char close = p_ < t_.size() && t_[p_] == '"' ? '"' : p_ < t_.size() && t_[p_] == '<' ? '>' : 0;
  std::size_t end = close ? t_.find(close, p_ + 1) : std::string::npos;
  if (!close || end == std::string::npos) {
    f_.reporter.report(595);
    return;
  }
  std::string name = t_.substr(p_ + 1, end - p_ - 1);
  int search = close == '"' ? 1 : 2;
  p_ = end + 1;
  trailing();
  if (f_.inlines) f_.inlines->readBuiltinFile(search, name);
}

void PragmaRun::builtinSwitch(bool on) {
  if (atEnd()) {
    if (f_.inlines) f_.inlines->switchInline(on, nullptr);
    return;
  }
  while (!atEnd()) {
    std::string name = word();
    if (name.empty()) break;
    if (f_.inlines) f_.inlines->switchInline(on, name.c_str());
    blanks();
    if (p_ < t_.size() && t_[p_] == ',') ++p_;
  }
  trailing();
}

void PragmaRun::inlineNames() {
  nameList([this](const std::string& name) {
    if (f_.inlines) f_.inlines->declareInline(name.c_str());
  });
}

void PragmaRun::io() {
  f_.sections.ioUsed = true;
  std::string name = word();
  if (name.empty()) {
    expected();
    return;
  }
  blanks();
  if (p_ >= t_.size() || !(std::isdigit(static_cast<unsigned char>(t_[p_])) || t_[p_] == '-' || t_[p_] == '+')) {
    expected();
    return;
  }
  std::uint32_t address = 0;
  if (!number(address, 0)) return;
  if (address >= 0x1000000) {
    f_.reporter.report(402);
  } else if (blockDepth() != 0) {
    f_.reporter.report(407);
  } else if (decls_) {
    decls_->declareIoName(name.c_str(), address);
  }
  trailing();
}

void PragmaRun::onOff(const char* record) {
  if (!notInInitializer()) return;
  std::string w = word();
  if (w == "on" || w == "off")
    f_.ir.writeRecord("%s,%d\n", record, w == "on" ? 1 : 0);
  else
    f_.reporter.report(611);
  trailing();
}

void PragmaRun::pack() {
  blanks();
  bool ok = false;
  if (p_ < t_.size() && t_[p_] == '(') {
    ++p_;
    blanks();
    if (p_ < t_.size() && t_[p_] == ')') {
      ++p_;
      f_.settings.packing = f_.settings.commandPacking;
      ok = true;
    } else if (p_ + 1 < t_.size() && (t_[p_] == '1' || t_[p_] == '2' || t_[p_] == '4')) {
      char d = t_[p_++];
      blanks();
      if (p_ < t_.size() && t_[p_] == ')') {
        ++p_;
        f_.settings.packing = static_cast<std::uint8_t>(d - '0');
        ok = true;
      }
    }
  }
  if (!ok) {
    f_.reporter.report(612);
    return;
  }
  trailing();
}

void PragmaRun::section() {
  if (!notInInitializer()) return;
  std::string kindWord = word();
  static const char* const kKinds[] = {"code", "data", "area", "const", "io"};
  int kind = -1;
  for (int i = 0; i < 5; ++i)
    if (kindWord == kKinds[i]) kind = i;
  if (kind < 0) {
    f_.reporter.report(610, kindWord.empty() ? (atEnd() ? "newline" : rest().c_str()) : kindWord.c_str());
    return;
  }
  Sections& s = f_.sections;
  if (kind == 0) s.codeNamed = true;
  if (kind >= 1 && kind <= 3) s.dataNamed = true;
  std::size_t k = static_cast<std::size_t>(kind);
  if (atEnd()) {
    if (kind == 4) {
      f_.ir.writeRecord("\tN,4,%s\n", s.ioName.c_str());
      return;
    }
    s.inUse[k] = s.defaultSize[k];
    writeKindRecords(kind);
    return;
  }
  blanks();
  if (!PrIdentStart(t_[p_])) {
    expected();
    return;
  }
  std::string name = word();
  if (kind == 4) {
    s.ioName = name;
    f_.ir.writeRecord("\tN,4,%s\n", name.c_str());
    trailing();
    return;
  }
  static const char kLetters[] = "tnfc";
  int size = s.defaultSize[k];
  blanks();
  if (atEnd()) {
    s.names[k][static_cast<std::size_t>(size)] = name;
    f_.ir.writeRecord("\tN,%d,%s,%c\n", kind, name.c_str(), kLetters[size & 3]);
  } else if (std::isdigit(static_cast<unsigned char>(t_[p_])) || t_[p_] == '-' || t_[p_] == '+') {
    std::uint32_t address = 0;
    if (!number(address, 0)) return;
    if (address >= 0x1000000) {
      f_.reporter.report(402);
      return;
    }
    size = address < 0x100 ? 0 : address < 0x10000 ? 1 : 2;
    if (size == 0 && (kind == 0 || kind == 3)) size = 1;
    s.names[k][static_cast<std::size_t>(size)] = name;
    f_.ir.writeRecord("\tN,%d,%s,%lu\n", kind, name.c_str(), static_cast<unsigned long>(address));
  } else {
    std::string w = word();
    int kw = SizeKeyword(w);
    if (!kw) {
      f_.reporter.report(610, w.empty() ? rest().c_str() : w.c_str());
      return;
    }
    if (kw > 4 || (kw == 1 && (kind == 0 || kind == 3))) {
      f_.reporter.report(402);
      return;
    }
    size = kw - 1;
    s.names[k][static_cast<std::size_t>(size)] = name;
    f_.ir.writeRecord("\tN,%d,%s,%c\n", kind, name.c_str(), kLetters[size]);
  }
  trailing();
  s.inUse[k] = size;
}

void PragmaRun::define() {
  if (!notInInitializer()) return;
  std::string name = word();
  if (name.empty() || atEnd()) {
    std::string r = rest();
    f_.reporter.report(610, name.empty() ? (r.empty() ? "newline" : r.c_str()) : "newline");
    return;
  }
  std::string value = rest();
  if (f_.settings.debugBits & 4) f_.ir.writeRecord("DEFINE,%.1024s,%s\n", name.c_str(), value.c_str());
}

void PragmaRun::dumpWarnings() {
  if (!f_.settings.dumpWarnings) return;
  std::printf("warnLevel    : %d\n", f_.settings.warnLevel);
  std::printf("warnLevelbak : %d\n", f_.settings.commandWarnLevel);
  for (int i = 0; i < 10; ++i) {
    std::printf("restWarnTable[%d] : ", i);
    const std::vector<int>& chain = f_.reporter.suppressedChain(i);
    if (chain.empty()) {
      std::printf("not entried\n");
      continue;
    }
    for (int n : chain) std::printf("%d -> ", n);
    std::printf("%d\n", 0);
  }
  std::printf("\n");
}

void PragmaRun::warningOff(bool off) {
  if (!notInInitializer()) return;
  if (off && f_.settings.warnLevel == 0) return;
  if (atEnd()) {
    f_.settings.warnLevel = off ? 0 : f_.settings.commandWarnLevel;
    f_.reporter.clearSuppressed();
    dumpWarnings();
    return;
  }
  blanks();
  std::size_t s = p_;
  while (p_ < t_.size() && PrIdentChar(t_[p_])) ++p_;
  std::string w = t_.substr(s, p_ - s);
  int n = 0;
  bool digits = !w.empty();
  for (char c : w) {
    if (!std::isdigit(static_cast<unsigned char>(c)))
      digits = false;
    else if (n < 100000)
      n = n * 10 + (c - '0');
  }
  bool valid = digits && ((n >= 500 && n <= 654) || n == 700 || n == 701);
  if (!valid) {
    f_.reporter.report(615, w.empty() ? rest().c_str() : w.c_str());
    return;
  }
  if (off)
    f_.reporter.suppress(n);
  else
    f_.reporter.unsuppress(n);
  dumpWarnings();
}

void PragmaRun::run() {
  std::string keyword = word();
  if (keyword.empty()) {
    expected();
    return;
  }
  if (keyword == "opt") return opt();
  if (keyword == "extern") return external();
  if (keyword == "near_pic_on") return positionIndependence(false, true, true);
  if (keyword == "near_pic_off") return positionIndependence(false, true, false);
  if (keyword == "far_pic_on") return positionIndependence(true, true, true);
  if (keyword == "far_pic_off") return positionIndependence(true, true, false);
  if (keyword == "near_pid_on") return positionIndependence(false, false, true);
  if (keyword == "near_pid_off") return positionIndependence(false, false, false);
  if (keyword == "far_pid_on") return positionIndependence(true, false, true);
  if (keyword == "far_pid_off") return positionIndependence(true, false, false);
  if (keyword == "disinterrupt") return disinterrupt();
  if (keyword == "builtin_file") return builtinFile();
  if (keyword == "builtin_on") return builtinSwitch(true);
  if (keyword == "builtin_off") return builtinSwitch(false);
  if (keyword == "inline") return inlineNames();
  if (keyword == "io") return io();
  if (keyword == "adecl" || keyword == "cdecl") {
    f_.settings.funcAttr = keyword == "adecl" ? FuncAttr::Adecl : FuncAttr::Cdecl;
    return trailing();
  }
  if (keyword == "check_stack") return onOff("STACK");
  if (keyword == "loop_opt") return onOff("LOOP");
  if (keyword == "pack") return pack();
  if (keyword == "section") return section();
  if (keyword == "define") return define();
  if (keyword == "warningoff") return warningOff(true);
  if (keyword == "endwarningoff") return warningOff(false);
  f_.reporter.report(618);
}

}  // namespace

void DoPragma(Front& f, Declarations* decls, DecSpecs* dec, const std::string& text) {
  PragmaRun(f, decls, dec, text).run();
}

}  // namespace qrparse
