#include "options.h"

#include <cstring>

#include "messages.h"
#include "toolchain/numbers.h"

namespace qrgen {

namespace {

enum class Mark { kExact, kText, kNumber, kRest, kNext };

struct OptionPattern {
  const char* letters;
  Mark mark;
};

// In matching order; the first that matches wins.
constexpr OptionPattern kOptionPatterns[] = {
    {"e", Mark::kNext},    {"GF", Mark::kExact},     {"g", Mark::kText},      {"O", Mark::kNumber},
    {"O", Mark::kExact},   {"V", Mark::kExact},      {"w", Mark::kNumber},    {"w", Mark::kExact},
    {"Xa", Mark::kExact},  {"XA", Mark::kNumber},    {"XC", Mark::kNumber},   {"XD", Mark::kNumber},
    {"Xe", Mark::kExact},  {"XM", Mark::kExact},     {"XO", Mark::kExact},    {"XP", Mark::kExact},
    {"Xr", Mark::kExact},  {"Xs", Mark::kExact},     {"XS", Mark::kNumber},   {"XS", Mark::kExact},
    {"ZC", Mark::kNext},   {"ZT", Mark::kNext},      {"Xec", Mark::kExact},   {"GN", Mark::kNext},
    {"Xaa", Mark::kExact}, {"Xac", Mark::kExact},    {"Xad", Mark::kExact},   {"ml", Mark::kExact},
    {"ms", Mark::kExact},  {"Nb0", Mark::kExact},    {"Nb1", Mark::kExact},   {"Nb2", Mark::kExact},
    {"Nb3", Mark::kExact}, {"zperf", Mark::kNumber}, {"zperf", Mark::kExact}, {"Xsc", Mark::kExact},
    {"Xns", Mark::kExact}, {"Xsw", Mark::kExact},    {"zl", Mark::kExact},    {"zim", Mark::kExact},
    {"zio", Mark::kExact}, {"zh", Mark::kExact},     {"X", Mark::kRest},      {"Z", Mark::kNext},
    {"z", Mark::kRest},
};

// The option's number: an optional "-" and digits; false when another
// character is in it (the number is then 0).
bool ReadOptionNumber(const char* text, long& value) {
  const char* p = text;
  bool negative = *p == '-';
  if (negative) ++p;
  std::uint64_t v = 0;
  if (*p) {
    switch (tc::read_digits(p, 10, 0x7FFFFFFFu, v)) {
      case tc::NumberRead::kMalformed:
        value = 0;
        return false;
      case tc::NumberRead::kTooLarge:
        v = 0x7FFFFFFFu;
        break;
      case tc::NumberRead::kOk:
        break;
    }
  }
  value = negative ? -static_cast<long>(v) : static_cast<long>(v);
  return true;
}

std::uint8_t ModelOf(const std::string& word, std::uint8_t old) {
  if (word == "near") return 1;
  if (word == "far") return 2;
  if (word == "compact") return 3;
  return old;
}

}  // namespace

void ParseOptions(int argc, const char* const* argv, Options& o, Messages& m,
                  const std::function<void(const std::string&)>& openCopy) {
  int i = 1;
  for (; i < argc; ++i) {
    const char* arg = argv[i];
    if (!arg || arg[0] != '-') break;
    if (arg[1] == '\0') {  // a lone "-": standard input stays
      ++i;
      if (i < argc && argv[i]) {
        o.output = argv[i];
        o.hasOutput = true;
      }
      return;
    }
    o.optionEcho += arg;
    o.optionEcho += ' ';
    const char* word = arg + 1;
    const OptionPattern* match = nullptr;
    const char* rest = nullptr;
    for (const OptionPattern& p : kOptionPatterns) {
      std::size_t n = std::strlen(p.letters);
      if (std::strncmp(word, p.letters, n) != 0) continue;
      const char* after = word + n;
      bool ok = false;
      switch (p.mark) {
        case Mark::kExact:
          ok = *after == '\0';
          break;
        case Mark::kText:
        case Mark::kRest:
          ok = true;
          break;
        case Mark::kNumber:
          ok = *after != '\0';
          break;
        case Mark::kNext:
          ok = i + 1 < argc && argv[i + 1];
          break;
      }
      if (!ok) continue;
      match = &p;
      rest = after;
      break;
    }
    if (!match) {
      m.put(501, arg);
      continue;
    }
    std::string letters = match->letters;
    long number = 0;
    if (match->mark == Mark::kNumber && !ReadOptionNumber(rest, number)) m.put(501, arg);
    std::string next;
    if (match->mark == Mark::kNext) {
      next = argv[++i];
      if (letters == "e" || letters == "ZC" || letters == "ZT" || letters == "GN") {
        o.optionEcho += next;
        o.optionEcho += ' ';
      }
    }
    if (letters == "e") {
      o.messageFile = next;
      o.hasMessageFile = true;
      openCopy(next);
    } else if (letters == "GF") {
      o.debugFlags |= 0x09;
    } else if (letters == "g") {
      if (*rest == '\0') o.debugFlags = 0x07;
      for (const char* c = rest; *c; ++c) {
        std::uint8_t bit = *c == 'l'   ? 0x01
                           : *c == 't' ? 0x02
                           : *c == 'd' ? 0x04
                           : *c == 'f' ? 0x10
                           : *c == 'b' ? 0x20
                                       : 0;
        if (!bit) {
          m.put(501, arg);
          break;
        }
        o.debugFlags |= bit;
      }
    } else if (letters == "O") {
      if (match->mark == Mark::kExact)
        o.optLevel = 7;
      else
        o.optLevel = number <= 0 ? 0 : number >= 3 ? 7 : static_cast<std::uint8_t>((1 << number) - 1);
    } else if (letters == "V") {
      o.showVersion = true;
    } else if (letters == "w") {
      if (match->mark == Mark::kExact)
        m.warningLevel = 0;
      else if (number >= 0 && number <= 3)
        m.warningLevel = static_cast<int>(number);
      else
        m.put(501, arg);
    } else if (letters == "XA" || letters == "XC" || letters == "XD") {
      if (number == 1 || number == 2 || number == 4) {
        std::uint8_t a = static_cast<std::uint8_t>(number);
        (letters == "XA" ? o.alignArea : letters == "XC" ? o.alignConst : o.alignData) = a;
      } else {
        m.put(501, arg);
      }
    } else if (letters == "XM") {
      o.mulDivForms = o.mulDivRegs = true;
    } else if (letters == "XO") {
      o.mulDivRegs = true;
    } else if (letters == "XP") {
      o.tolerateStatics = true;
    } else if (letters == "Xr") {
      o.funcKindDefault = 0x81;
    } else if (letters == "Xs") {
      o.stackCheck = 1;
    } else if (letters == "XS") {
      if (match->mark == Mark::kExact) {
        o.sizeOptLevel = 2;
      } else {
        if (number > 4) m.put(501, arg);
        o.sizeOptLevel = static_cast<std::int32_t>(number);
      }
    } else if (letters == "ZC") {
      o.dataModel = ModelOf(next, o.dataModel);
    } else if (letters == "ZT") {
      o.codeModel = ModelOf(next, o.codeModel);
    } else if (letters == "Xec") {
      o.enumSmall = true;
    } else if (letters == "GN") {
      m.messageName = next;
      m.hasMessageName = true;
    } else if (letters == "Xaa") {
      o.areaSections = true;
    } else if (letters == "Xac") {
      o.constSections = true;
    } else if (letters == "Xad") {
      o.dataSections = true;
    } else if (letters == "ml" || letters == "ms") {
      bool max = letters == "ml";
      o.cpuMode = max ? 4 : 2;
      o.addrClass[0] = o.addrClass[1] = max ? 17 : 18;
      o.addrTypeCode[0] = o.addrTypeCode[1] = max ? 7 : 6;
    } else if (letters.rfind("Nb", 0) == 0) {
      static const std::uint8_t kNb[] = {1, 2, 4, 5};
      o.nbValue = kNb[letters[2] - '0'];
    } else if (letters == "zperf") {
      o.mirraNops = match->mark == Mark::kExact ? 4 : static_cast<std::int32_t>(number);
      o.mirraFlag = true;
    } else if (letters == "Xsc") {
      o.shiftOutAll = true;
    } else if (letters == "Xns") {
      o.argMergeOff = true;
    } else if (letters == "Xsw") {
      o.switchWide = true;
    } else if (letters == "zl") {
      o.lineInfoOnly = true;
    } else if (letters == "zim") {
      o.traceMode = 1;
    } else if (letters == "zio") {
      o.traceMode = 2;
    } else if (letters == "zh") {
      o.versionHeader = false;
    }
  }
  if (i < argc && argv[i]) {
    o.input = argv[i];
    o.hasInput = true;
    if (i + 1 < argc && argv[i + 1]) {
      o.output = argv[i + 1];
      o.hasOutput = true;
    }
  }
}

}  // namespace qrgen
