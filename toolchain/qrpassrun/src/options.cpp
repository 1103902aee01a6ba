// The driver's command-line language: words from the caller's vector,
// command files and the QRDRIVE file, matched against the option table.
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "run.h"
#include "toolchain/names.h"
#include "toolchain/passargs.h"
#include "toolchain/numbers.h"
#include "win/atomicfile.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/pathmap.h"

namespace qrpassrun {

namespace {

constexpr unsigned kP = 1u << kParse, kG = 1u << kGen, kSp = 1u << kSpare, kX = 1u << kExpand, kPr = 1u << kPrep,
                   kTr = 1u << kTrans, kB = 1u << kBind;

// Argument marks: 0 none, ':' required, '(' file name, ')' number, '+'
// memory model, '-' optional in the same word, '{' optional.
struct Row {
  Opt code;
  const char* letters;
  char mark;
  unsigned passes;
  bool twoWords;
};

const Row kUpper[] = {
    {A, "A", 0, 0, false},
    {Am, "Am", 0, 0, false},
    {Ao, "Ao", 0, 0, false},
    {Be, "Be", 0, 0, false},
    {C, "C", 0, kP, false},
    {D, "D", ':', kP | kPr, false},
    {E, "E", 0, kP, false},
    {F, "F", ')', kB, false},
    {GF, "GF", 0, kP | kG | kB, false},
    {GN, "GN", ':', kX | kPr | kTr, true},
    {H, "H", 0, 0, false},
    {I, "I", ':', 0, false},
    {J, "J", 0, kP | kX | kPr | kTr, false},
    {L, "L", ':', 0, false},
    {Mi, "Mi", 0, 0, false},
    {Mk, "Mk", 0, 0, false},
    {Mm, "Mm", 0, kB, false},
    {Ms, "Ms", ':', 0, false},
    {Nb, "Nb", '-', 0, false},
    {O, "O", '-', 0, false},
    {P, "P", 0, kP, false},
    {S, "S", 0, 0, false},
    {T, "T", 0, kX | kTr | kB, false},
    {TVorn, "TVorn", 0, 0, false},
    {U, "U", ':', kP | kPr, false},
    {V, "V", 0, kP | kG | kSp, false},
    {W, "W", ':', 0, false},
    {XA, "XA", ')', kG, false},
    {Xa, "Xa", 0, kP | kG, false},
    {Xaa, "Xaa", 0, kG, false},
    {Xac, "Xac", 0, kG, false},
    {Xad, "Xad", 0, kG, false},
    {Xb, "Xb", 0, 0, false},
    {XC, "XC", ')', kG, false},
    {Xc, "Xc", 0, kP, false},
    {XD, "XD", ')', kG, false},
    {Xd, "Xd", 0, kP, false},
    {XE, "XE", 0, kTr, false},
    {Xe, "Xe", 0, kP | kG, false},
    {Xec, "Xec", 0, 0, false},
    {XF, "XF", 0, 0, false},
    {Xi, "Xi", 0, 0, false},
    {XM, "XM", 0, 0, false},
    {Xns, "Xns", 0, kG, false},
    {XO, "XO", 0, 0, false},
    {XP, "XP", 0, kP | kG, false},
    {Xp, "Xp", ')', kP, false},
    {Xr, "Xr", 0, kP | kG, false},
    {XS, "XS", 0, 0, false},
    {Xs, "Xs", 0, kP | kG, false},
    {Xsc, "Xsc", 0, kG, false},
    {Xsw, "Xsw", 0, kG, false},
    {Xt, "Xt", 0, kTr, false},
    {Xub, "Xub", 0, kP, false},
    {Xuc, "Xuc", 0, 0, false},
    {Xw, "Xw", 0, kP, false},
    {Y, "Y", ':', 0, false},
    {ZA, "ZA", '+', kP, true},
    {Za, "Za", ':', 0, false},
    {ZC, "ZC", '+', kP | kG, true},
    {Zc, "Zc", ':', 0, false},
    {ZD, "ZD", '+', kP, true},
    {Zd, "Zd", ':', 0, false},
    {Zf, "Zf", '(', kP, true},
    {Zi, "Zi", ':', kP, true},
    {ZT, "ZT", '+', kP | kG, true},
    {Zt, "Zt", ':', 0, false},
    {Zx, "Zx", '(', kP, true},
    {Zy, "Zy", 0, kP, false},
    {Zz, "Zz", '+', kP, true},
};

const Row kLower[] = {
    {c, "c", 0, 0, false},        {e, "e", '(', kP | kG | kX | kPr | kTr | kB, true},
    {f, "f", '(', 0, false},      {ga, "ga", 0, kB, false},
    {gm, "gm", '(', kB, true},    {gb, "gb", 0, 0, false},
    {gs, "gs", 0, 0, false},      {gl, "gl", 0, 0, false},
    {gt, "gt", 0, 0, false},      {gd, "gd", 0, 0, false},
    {gf, "gf", 0, 0, false},      {g, "g", '-', 0, false},
    {k, "k", 0, kB, false},       {l, "l", '-', 0, false},
    {ms, "ms", 0, 0, false},      {ml, "ml", 0, 0, false},
    {ng, "ng", 0, kB, false},     {o, "o", '(', 0, false},
    {r, "r", 0, kB, false},       {s, "s", '{', 0, false},
    {u, "u", 0, 0, false},        {uArg, "u", '-', 0, false},
    {t, "t", 0, 0, false},        {w, "w", '-', 0, false},
    {zc, "zc", 0, kTr, false},    {zd, "zd", 0, kTr, false},
    {zAt, "z@", 0, 0, false},     {zHash, "z#", 0, 0, false},
    {zDollar, "z$", 0, 0, false}, {zPercent, "z%", 0, 0, false},
    {zl, "zl", 0, 0, false},      {zperf, "zperf", '-', 0, false},
    {zr, "zr", 0, 0, false},      {zim, "zim", 0, kG, false},
    {z, "z", 0, 0, false},        {Hash, "#", 0, 0, false},
    {Dollar, "$", 0, 0, false},
};

// How an option's argument is written in the option list.
const char* argumentForm(char mark) {
  switch (mark) {
    case ':':
      return "<text>";
    case '(':
      return "<file>";
    case ')':
      return "<number>";
    case '+':
      return "<model>";
    case '-':
      return "[text]";
    case '{':
      return "[ text]";
    default:
      return "";
  }
}

bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

bool oneOf(const std::string& text, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (tc::equal_nocase(text, n)) return true;
  return false;
}

bool isIn(Opt code, std::initializer_list<Opt> set) {
  for (Opt o : set)
    if (o == code) return true;
  return false;
}

std::string stripDashes(const std::string& name) { return startsWith(name, "-- ") ? name.substr(3) : name; }

// The number rule: digits and base of a numeric argument.
bool splitNumber(const Run& run, const std::string& text, std::string& digits, int& base) {
  if (text.empty()) return false;
  if (run.has(H)) {
    char last = static_cast<char>(std::tolower(static_cast<unsigned char>(text.back())));
    std::string head = text.substr(0, text.size() - 1);
    switch (last) {
      case 'b':
        digits = head, base = 2;
        break;
      case 'd':
        digits = head, base = 10;
        break;
      case 'h':
        digits = head, base = 16;
        break;
      case 'o':
      case 'q':
        digits = head, base = 8;
        break;
      default:
        digits = text, base = 10;
        break;
    }
  } else if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    digits = text.substr(2), base = 16;
  } else if (text.size() > 1 && text[0] == '0' && (text[1] == 'y' || text[1] == 'Y')) {
    digits = text.substr(2), base = 2;
  } else {
    digits = text, base = 10;
  }
  return true;
}

// The value of a numeric argument, saturated at the largest.
std::optional<unsigned long long> numberValue(const Run& run, const std::string& text) {
  std::string digits;
  int base;
  if (!splitNumber(run, text, digits, base)) return std::nullopt;
  std::uint64_t v = 0;
  switch (tc::read_digits(digits, static_cast<unsigned>(base), ~std::uint64_t(0), v)) {
    case tc::NumberRead::kMalformed:
      return std::nullopt;
    case tc::NumberRead::kTooLarge:
      return ~0ull;
    case tc::NumberRead::kOk:
      break;
  }
  return v;
}

class Parser {
 public:
  explicit Parser(Run& run) : run_(run) {}

  int parse() {
    for (int list : {kExpand, kPrep, kBind}) run_.append(list, "-TVorn");
    std::string word;
    while (fetch(word)) result_ |= handleWord(word);
    if (run_.has(V)) WriteBanner(run_, true);
    // A line already refused is not also told that it names no source.
    if (!run_.firstInput && !(result_ & 2) && !(run_.has(V) && run_.optionWords == 1))
      result_ |= Report(run_, kNoSource, std::nullopt);
    return result_;
  }

 private:
  Run& run_;
  int result_ = 0;
  bool fromFile_ = false;  // the word being handled came from a command file

  // ---- word sources ----

  bool fetch(std::string& word) {
    for (;;) {
      if (run_.commandFile) {
        if (run_.commandFile->more()) {
          word = run_.commandFile->words[run_.commandFile->next++];
          fromFile_ = true;
          return true;
        }
        run_.commandFile.reset();
        continue;
      }
      if (run_.vectorCursor < run_.argv.size()) {
        word = run_.argv[run_.vectorCursor++];
        fromFile_ = false;
        return true;
      }
      if (!run_.qrdriveRead) {
        run_.qrdriveRead = true;
        if (run_.qrdriveFile) result_ |= openCommandFile(*run_.qrdriveFile);
        continue;
      }
      return false;
    }
  }

  // The next word of the source the current word came from.
  const std::string* peek() const {
    if (fromFile_) {
      const auto& cf = run_.commandFile;
      return cf && cf->more() ? &cf->words[cf->next] : nullptr;
    }
    return run_.vectorCursor < run_.argv.size() ? &run_.argv[run_.vectorCursor] : nullptr;
  }

  std::string take() {
    if (fromFile_) return run_.commandFile->words[run_.commandFile->next++];
    return run_.argv[run_.vectorCursor++];
  }

  int openCommandFile(const std::string& name) {
    if (run_.commandFile) return Report(run_, kNestedCommandFile, name);
    std::string native = zw::ToNative(name), bytes;
    if (native.empty() || !zw::ReadWholeFile(native, bytes)) return Report(run_, kCannotOpen, name);
    run_.commandFile.emplace();
    run_.commandFile->words = *tc::CommandFileWords(bytes, false);
    return 0;
  }

  // ---- words ----

  int handleWord(const std::string& word) {
    if (word.empty()) return 0;
    if (word[0] == '=' || word[0] == ',') return Report(run_, kMissingParam, word);
    if (word[0] != '-') return fileWord(word);
    if (word == "-") return 0;
    if (word == "--") {
      if (!peek()) return 0;
      return fileWord("-- " + take());
    }
    ++run_.optionWords;
    bool upper = std::isupper(static_cast<unsigned char>(word[1])) != 0;
    const Row* begin = upper ? std::begin(kUpper) : std::begin(kLower);
    const Row* end = upper ? std::end(kUpper) : std::end(kLower);
    for (const Row* row = begin; row != end; ++row) {
      std::string body = word.substr(1);
      if (row->mark == 0 ? body == row->letters : startsWith(body, row->letters))
        return option(*row, word, body.substr(std::strlen(row->letters)));
    }
    return Report(run_, kUnrecognized, word);
  }

  // The passes refuse a file or folder name with a character outside the
  // toolchain's file-name set: the driver refuses it before any pass runs.
  int nameCheck(const std::string& name) {
    return tc::has_illegal_file_chars(name.c_str()) ? Report(run_, kBadArgument, name) : 0;
  }

  int fileWord(const std::string& word) {
    if (word.find_first_of("*?") != std::string::npos) return 0;
    if (int refused = nameCheck(word)) return refused;
    int res = 0;
    Suffix suffix = SuffixClass(word);
    switch (suffix) {
      case kForeignAsm:
        res = Report(run_, kUnknownSuffix, word, "an 'assembler'");
        break;
      case kForeignObj:
      case kNone:
      case kAbs:
        res = Report(run_, kUnknownSuffix, word, "an 'object'");
        break;
      case kForeignLib:
        res = Report(run_, kUnknownSuffix, word, "a 'library'");
        break;
      default:
        break;
    }
    int cls = AdjustedClass(suffix);
    if (cls >= kC && cls <= kAsm) {
      run_.append(kSources, word);
      if (cls == kC || cls == kI) run_.cSources = true;
    } else if (cls == kCmd) {
      run_.append(kLinkFiles, word);
      ++run_.linkInputs;
    } else {
      run_.append(kBind, word);
      ++run_.linkInputs;
    }
    if (!run_.firstInput && cls >= kC && cls <= kCmd) run_.firstInput = word;
    return res;
  }

  // ---- options ----

  // Takes the argument an option row asks for.  Answers false (with the
  // refusal in result) when the option is refused.
  bool argument(const Row& row, const std::string& word, const std::string& rest, std::optional<std::string>& arg,
                int& result) {
    switch (row.mark) {
      case 0:
        return true;
      case ':':
        if (!rest.empty()) {
          arg = rest;
          return true;
        }
        return nextWordArgument(word, arg, result);
      case '(':
        if (!rest.empty()) {
          if (rest[0] == '-') return result = Report(run_, kBadArgument, word), false;
          arg = rest;
          return true;
        }
        return fileArgument(word, arg, result);
      case ')':
      case '+':
        if (!attachedArgument(word, rest, arg, result)) return false;
        if (rest.empty() && !nextWordArgument(word, arg, result)) return false;
        if (row.mark == ')' && !numberValue(run_, *arg))
          return result = Report(run_, kBadCharacter, std::string("-") + row.letters + *arg), false;
        if (row.mark == '+' && !oneOf(*arg, {"tiny", "near", "far", "bank", "local"}))
          return result = Report(run_, kBadArgument, *arg), false;
        return true;
      case '-':
        return attachedArgument(word, rest, arg, result);
      case '{':
        if (!rest.empty()) {
          arg = rest;
        } else if (peek()) {
          if ((*peek())[0] == '-') return result = Report(run_, kMissingParam, word), false;
          arg = take();
        }
        return true;
    }
    return true;
  }

  // The argument written on to the option, when there is one; refused when
  // it starts with "-".
  bool attachedArgument(const std::string& word, const std::string& rest, std::optional<std::string>& arg,
                        int& result) {
    if (rest.empty()) return true;
    if (rest[0] == '-') return result = Report(run_, kMissingParam, word), false;
    arg = rest;
    return true;
  }

  // The next word as the argument; missing when there is none or it is an
  // option.
  bool nextWordArgument(const std::string& word, std::optional<std::string>& arg, int& result) {
    if (!peek() || (*peek())[0] == '-') return result = Report(run_, kMissingParam, word), false;
    arg = take();
    return true;
  }

  // A file name from the next word, or "--" and the word after it.
  bool fileArgument(const std::string& subject, std::optional<std::string>& arg, int& result) {
    const std::string* next = peek();
    if (!next) return result = Report(run_, kMissingParam, subject), false;
    if (*next == "--") {
      take();
      if (!peek()) return result = Report(run_, kMissingParam, subject), false;
      arg = "-- " + take();
      return true;
    }
    std::string value = take();
    if (value[0] == '-') return result = Report(run_, kBadArgument, subject), false;
    arg = value;
    return true;
  }

  // Options that the line already set make this one be ignored.
  bool conflicts(Opt code) const {
    if (isIn(code, {P, S, Xb, Xt, c}) && anySet(run_, {S, c, P, Xt, Xb})) return true;
    if (isIn(code, {P, Xb, Xi}) && anySet(run_, {Xi, P, Xb})) return true;
    if (isIn(code, {E, S, Xb, Xt, c}) && anySet(run_, {S, c, E, Xt, Xb})) return true;
    if (isIn(code, {E, Xb, Xi}) && anySet(run_, {Xi, E, Xb})) return true;
    if (isIn(code, {E, o}) && anySet(run_, {E, o})) return true;
    if (isIn(code, {Xt, o}) && anySet(run_, {Xt, o})) return true;
    if (isIn(code, {Xc, Xr}) && anySet(run_, {Xc, Xr})) return true;
    if (isIn(code, {g, ga, gm}) && run_.has(g)) return true;
    if (isIn(code, {ga, gm, g, k, ng}) && run_.has(ga)) return true;
    if (isIn(code, {ga, g, k, ng}) && run_.has(gm)) return true;
    if (isIn(code, {ga, gm, k}) && run_.has(k)) return true;
    if (isIn(code, {ga, gm, ng}) && run_.has(ng)) return true;
    if (code == A && run_.has(Xec)) return true;
    if (code == Xec && run_.has(A)) return true;
    if (code == ms && run_.has(ml)) return true;
    if (code == ml && run_.has(ms)) return true;
    return run_.has(code) && !isIn(code, {D, I, L, U, W, Y, Za, Zc, Zd, Zf, Zi, Zt, f, gm, l, uArg});
  }

  int option(const Row& row, const std::string& word, const std::string& rest) {
    if (fromFile_ && (row.code == V || row.code == Dollar)) return Report(run_, kUnrecognized, word);
    if (row.code == z) return Report(run_, kMissingParam, word);
    std::optional<std::string> arg;
    int res = 0;
    if (!argument(row, word, rest, arg, res)) return res;
    if (conflicts(row.code)) return Report(run_, kIgnored, word);
    run_.flags.set(row.code);
    std::string spelled = std::string("-") + row.letters;
    for (int pass = 0; pass < kPassCount; ++pass) {
      if (!(row.passes & (1u << pass))) continue;
      if (!arg) {
        run_.append(pass, word);
      } else if (row.twoWords) {
        run_.append(pass, spelled);
        run_.append(pass, *arg);
      } else {
        run_.append(pass, spelled + *arg);
      }
    }
    return handle(row.code, word, spelled, arg);
  }

  void toLists(std::initializer_list<int> lists, const std::string& a) {
    for (int list : lists) run_.append(list, a);
  }

  int handle(Opt code, const std::string& word, const std::string& spelled, const std::optional<std::string>& arg) {
    const std::string a = arg.value_or("");
    switch (code) {
      case D:
        if (!a.empty() && a.back() == '=') return Report(run_, kBadSubargument, spelled + a);
        return 0;
      case I:
        for (int list : {kParse, kExpand, kPrep, kTrans}) run_.append(list, "-I"), run_.append(list, a);
        return nameCheck(a);
      case L:
        run_.append(kBind, "-L");
        run_.append(kBind, a);
        return nameCheck(a);
      case Ms: {
        int res = 0;
        std::string ch = a;
        if (ch.size() > 1) {
          res = Report(run_, kTooManyMs, std::nullopt);
          ch = ch.substr(0, 1);
        }
        run_.append(kExpand, "-Ms");
        run_.append(kExpand, ch);
        return res;
      }
      case Nb:
        if (a.size() == 1 && a != "0") {
          toLists({kParse, kGen, kTrans}, word);
          if (a[0] < '0' || a[0] > '3') return Report(run_, kMissingParam, word);
        }
        return 0;
      case O: {
        if (!arg) {
          run_.append(kGen, "-O0");
          return 0;
        }
        int res = numberValue(run_, a) ? 0 : Report(run_, kBadCharacter, "-O" + a);
        run_.append(kGen, a[0] == '3' ? std::string("-O") : word);
        return res;
      }
      case W:
        return passThrough(a);
      case Y:
        return passFolder(a);
      case Xec:
        toLists({kParse, kGen}, "-Xec");
        return 0;
      case XS:
        toLists({kParse, kGen}, "-XS4");
        return 0;
      case Za:
      case Zc:
      case Zd:
      case Zt:
        return memoryName(spelled, a);
      case Zf:
        if (int refused = nameCheck(stripDashes(a))) return refused;
        if (SuffixClass(a) != kBlt) return Report(run_, kUnknownSuffix, a, "a 'bilt-in'");
        return 0;
      case Zx:
        if (!oneOf(a, {"tiny", "near", "far", "compact"})) return Report(run_, kBadArgument, a);
        return 0;
      case e:
        if (int refused = nameCheck(stripDashes(a))) return refused;
        return probeErrorFile(stripDashes(a));
      case f:
        return openCommandFile(stripDashes(a));
      case ga:
        toLists({kParse, kGen, kTrans}, "-g");
        return 0;
      case gm:
        if (run_.firstGm) toLists({kParse, kGen, kTrans}, "-g");
        run_.firstGm = false;
        return 0;
      case gb:
        toLists({kParse, kGen}, "-gb");
        run_.append(kTrans, "-g");
        run_.append(kBind, "-ga");
        return 0;
      case gs: {
        int res = Report(run_, kBadArgument, "-gs");
        toLists({kParse, kGen}, word);
        run_.append(kTrans, "-g");
        run_.append(kBind, "-ga");
        return res;
      }
      case gl:
      case gt:
      case gd:
        toLists({kParse, kGen}, word);
        run_.append(kTrans, "-g");
        run_.append(kBind, "-ga");
        return 0;
      case gf:
        for (int list : {kParse, kGen}) run_.append(list, "-g"), run_.append(list, "-gf");
        run_.append(kTrans, "-g");
        run_.append(kBind, "-ga");
        return 0;
      case g:
        if (!arg || a == "0") {
          toLists({kParse, kGen, kTrans}, "-g");
          run_.append(kBind, "-ga");
        } else if (a == "1") {
          run_.append(kTrans, "-g1");
          run_.append(kBind, "-ga");
        } else {
          return Report(run_, kBadCharacter, "-g" + a);
        }
        return 0;
      case l:
        return listings(word, arg);
      case o:
        run_.outName = a;
        return nameCheck(stripDashes(a));
      case s:
        return symbol(arg);
      case u:
        run_.append(kParse, "-u");
        return 0;
      case uArg:
        run_.append(kBind, word);
        return 0;
      case w:
        return warnings(arg);
      case zl:
        run_.append(kGen, "-zl");
        return 0;
      case zperf: {
        int res = arg && !numberValue(run_, a) ? Report(run_, kBadCharacter, "-zperf" + a) : 0;
        run_.append(kGen, "-zperf" + a);
        return res;
      }
      case zr:
        run_.append(kTrans, "-zr");
        run_.append(kBind, "-zr");
        return 0;
      default:
        return 0;
    }
  }

  static int passIndex(char letter) {
    switch (letter) {
      case '0':
      case 'p':
        return kParse;
      case '1':
        return kSpare;
      case '2':
        return kGen;
      case 'm':
        return kExpand;
      case 'b':
        return kPrep;
      case 'a':
        return kTrans;
      case 'l':
        return kBind;
      default:
        return -1;
    }
  }

  int passThrough(const std::string& a) {
    int pass = a.empty() ? -1 : passIndex(a[0]);
    if (pass < 0 || a.size() < 3 || a[1] != ',' || a.back() == ',') return Report(run_, kBadSubargument, "-W" + a);
    std::size_t start = 2;
    for (;;) {
      std::size_t comma = a.find(',', start);
      run_.append(pass, a.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    return 0;
  }

  int passFolder(const std::string& a) {
    static const char* const kNames[kPassCount] = {"qrparse", "qrgen",   "cVorn1", "qrexpand",
                                                   "qrprep",  "qrtrans", "qrbind"};
    std::size_t comma = a.rfind(',');
    bool all = !a.empty() && a[0] == ',';
    char letter = a.empty() ? 0 : a[0];
    bool letterOk = passIndex(letter) >= 0 || letter == 'I' || letter == 'L' || letter == 'U';
    if (comma == std::string::npos || comma + 1 >= a.size() || (!all && (!letterOk || a[1] != ',')))
      return Report(run_, kBadSubargument, "-Y" + a);
    if (all || letter == 'I' || letter == 'L' || letter == 'U')
      if (int refused = nameCheck(a.substr(comma + 1))) return refused;
    std::string folder = JoinFolder(a.substr(comma + 1), "");
    for (int pass = 0; pass < kPassCount; ++pass)
      if (all || passIndex(letter) == pass) run_.passText[pass] = folder + kNames[pass];
    if (all || letter == 'I') run_.dirI = folder;
    if (all || letter == 'L') run_.dirL = folder;
    if (all || letter == 'U') run_.dirU = folder;
    return 0;
  }

  int memoryName(const std::string& spelled, const std::string& a) {
    std::size_t comma = a.find(',');
    if (comma == std::string::npos) {
      run_.append(kParse, spelled);
      run_.append(kParse, a);
      return 0;
    }
    std::string name = a.substr(0, comma), model = a.substr(comma + 1);
    if (model.empty()) return Report(run_, kBadSubargument, spelled + a);
    if (!oneOf(model, {"tiny", "near", "far", "bank", "local"})) return Report(run_, kBadArgument, spelled);
    std::string twin = spelled;
    twin[2] = static_cast<char>(std::toupper(static_cast<unsigned char>(twin[2])));
    run_.append(kParse, twin);
    run_.append(kParse, model);
    run_.append(kParse, spelled);
    run_.append(kParse, name);
    return 0;
  }

  // An error file must be creatable.  An existing file is only checked for
  // writing: it is never truncated or removed.
  int probeErrorFile(const std::string& name) {
    DWORD attributes = GetFileAttributesA(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      HANDLE h = (attributes & FILE_ATTRIBUTE_DIRECTORY)
                     ? INVALID_HANDLE_VALUE
                     : CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h == INVALID_HANDLE_VALUE) return Report(run_, kCannotOpen, name);
      CloseHandle(h);
      return 0;
    }
    HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Report(run_, kCannotOpen, name);
    CloseHandle(h);
    DeleteFileA(name.c_str());
    return 0;
  }

  int symbol(const std::optional<std::string>& arg) {
    if (!arg || arg->empty()) return Report(run_, kMissingParam, "-s");
    std::size_t eq = arg->find('=');
    if (eq != std::string::npos) {
      std::string value = arg->substr(eq + 1);
      if (value.empty()) return Report(run_, kBadSubargument, "-s" + *arg);
      if (!numberValue(run_, value)) return Report(run_, kBadCharacter, "-s" + *arg);
    }
    run_.append(kExpand, "-s" + *arg);
    return 0;
  }

  int warnings(const std::optional<std::string>& arg) {
    if (!arg) {
      toLists({kParse, kGen, kTrans, kBind}, "-w");
      run_.warningsSilenced = true;
      return 0;
    }
    const std::string& n = *arg;
    auto value = numberValue(run_, n);
    int res = !value || *value > 3 ? Report(run_, kBadCharacter, "-w" + n) : 0;
    toLists({kParse, kGen}, "-w" + n);
    run_.append(kTrans, value && *value == 0 ? "-w0" : "-w1");
    run_.append(kBind, "-w" + n);
    if (n[0] == '0') run_.warningsSilenced = true;
    return res;
  }

  // A number after -lp or -lw: the rest of the word or the next word.
  bool listNumber(const char* spelled, const std::string& rest, std::string& number, int& res) {
    if (!rest.empty()) {
      number = rest;
    } else {
      if (!peek() || (*peek())[0] == '-') return res = Report(run_, kMissingParam, spelled), false;
      number = take();
    }
    if (!numberValue(run_, number)) return res = Report(run_, kBadCharacter, spelled + number), false;
    return true;
  }

  int listings(const std::string& word, const std::optional<std::string>& arg) {
    if (!arg) {
      toLists({kSpare, kExpand, kTrans}, "-l");
      run_.wantMap = run_.wantAsmList = run_.wantMacroList = true;
      return 0;
    }
    const std::string& letters = *arg;
    int res = 0;
    for (std::size_t i = 0; i < letters.size(); ++i) {
      char ch = letters[i];
      std::string one = std::string("-l") + ch;
      std::string rest = letters.substr(i + 1);
      switch (ch) {
        case 'a':
        case 'b':
        case 'g':
        case 'i':
        case 'l':
        case 'm':
          run_.append(kBind, one);
          run_.wantMap = true;
          break;
        case 'n':
          run_.append(kExpand, one);
          run_.wantMacroList = true;
          break;
        case 's':
          toLists({kSpare, kExpand, kTrans}, one);
          run_.wantAsmList = run_.wantMacroList = true;
          break;
        case 'x':
          toLists({kSpare, kExpand, kTrans, kBind}, one);
          run_.wantMap = run_.wantAsmList = run_.wantMacroList = true;
          break;
        case 'p': {
          std::string number;
          if (!listNumber("-lp", rest, number, res)) return res;
          toLists({kSpare, kExpand, kTrans, kBind}, "-lp" + number);
          run_.wantMap = run_.wantAsmList = run_.wantMacroList = true;
          return res;
        }
        case 'w': {
          std::string number;
          if (!listNumber("-lw", rest, number, res)) return res;
          toLists({kSpare, kExpand, kTrans}, "-lw" + number);
          run_.wantAsmList = run_.wantMacroList = true;
          return res;
        }
        case 'f': {
          std::optional<std::string> name;
          if (!rest.empty()) {
            if (rest[0] == '-') return res | Report(run_, kBadArgument, "-lf");
            name = rest;
          } else if (!fileArgument("-lf", name, res)) {
            return res;
          }
          if (run_.lfName) return res | Report(run_, kIgnored, word);
          run_.lfName = name;
          return res | nameCheck(stripDashes(*name));
        }
        default:
          return res | Report(run_, kUnrecognized, word);
      }
    }
    return res;
  }
};

}  // namespace

Suffix SuffixClass(const std::string& name) {
  std::size_t sep = name.find_last_of("/\\");
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return kNone;
  std::string ext = name.substr(dot + 1);
  struct {
    const char* ext;
    Suffix cls;
  } const kSuffixes[] = {
      {"c", kC},     {"i", kI},          {"mac", kMac},      {"app", kApp},        {"asm", kAsm},
      {"rel", kRel}, {"lib", kLib},      {"lnk", kCmd},      {"lcf", kCmd},        {"abs", kAbs},
      {"blt", kBlt}, {"s", kForeignAsm}, {"o", kForeignObj}, {"obj", kForeignObj}, {"a", kForeignLib}};
  for (const auto& s : kSuffixes)
    if (tc::equal_nocase(ext, s.ext)) return s.cls;
  return kNone;
}

int AdjustedClass(Suffix s) {
  switch (s) {
    case kForeignAsm:
      return kAsm;
    case kForeignObj:
    case kNone:
      return kRel;
    case kForeignLib:
      return kLib;
    default:
      return s;
  }
}

bool IsNumber(const Run& run, const std::string& text) { return numberValue(run, text).has_value(); }

int ParseWords(Run& run) { return Parser(run).parse(); }

// The options of both tables, a few to a line, each with the form of its
// argument; a spelling listed twice (with and without an argument) is
// written once, with its argument.
void WriteOptionList(Run& run) {
  WriteLine(run, "options:");
  std::string line;
  const std::pair<const Row*, const Row*> tables[] = {{std::begin(kUpper), std::end(kUpper)},
                                                      {std::begin(kLower), std::end(kLower)}};
  for (const auto& [first, last] : tables) {
    for (const Row* row = first; row != last; ++row) {
      bool later = false;
      for (const Row* other = row + 1; other != last; ++other) later |= std::strcmp(other->letters, row->letters) == 0;
      if (later) continue;
      const std::string item = std::string("-") + row->letters + argumentForm(row->mark);
      if (!line.empty() && line.size() + item.size() > 72) {
        WriteLine(run, line);
        line.clear();
      }
      line += "  " + item;
    }
  }
  if (!line.empty()) WriteLine(run, line);
}

}  // namespace qrpassrun
