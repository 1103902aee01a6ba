// The command line: options in table order, plain arguments, the option
// echo for the .ver file.
#include <string_view>

#include "charclass.h"
#include "front.h"
#include "irtext.h"
#include "macros.h"
#include "preproc.h"
#include "sections.h"
#include "toolchain/names.h"
#include "toolchain/notice.h"
#include "toolchain/samefile.h"
#include "win/pathmap.h"

namespace qrparse {

namespace {

enum class Marker : char { None = 0, Optional = ':', Attached = '+', Number = ';', Required = '-' };

enum class Opt {
  C,
  D,
  E,
  e,
  GF,
  GN,
  g,
  I,
  J,
  PIC,
  PID,
  P,
  U,
  u,
  V,
  w,
  Xa,
  Xb,
  Xc,
  Xd,
  Xec,
  Xe,
  XO,
  Xp,
  Xr,
  XS,
  Xsw,
  Xs,
  Xub,
  Xuc,
  Xw,
  ZA,
  Za,
  ZC,
  Zc,
  ZD,
  Zd,
  Zf,
  Zi,
  ZT,
  Zt,
  Zx,
  Zy,
  Zz,
  XP,
  ml,
  ms,
  Nb,
  pic,
  pid,
  zAt,
  zYY,
  zTT,
  zT,
  zF,
  zWW,
  OtherX,
  OtherZ,
  Otherz,
};

struct OptionEntry {
  const char* literal;
  Marker marker;
  Opt opt;
};

// In matching order: the first entry whose literal characters begin the
// word wins.
constexpr OptionEntry kOptions[] = {
    {"C", Marker::None, Opt::C},          {"D", Marker::Required, Opt::D},      {"E", Marker::None, Opt::E},
    {"e", Marker::Required, Opt::e},      {"GF", Marker::None, Opt::GF},        {"GN", Marker::Required, Opt::GN},
    {"g", Marker::Optional, Opt::g},      {"I", Marker::Required, Opt::I},      {"J", Marker::None, Opt::J},
    {"PIC", Marker::None, Opt::PIC},      {"PID", Marker::None, Opt::PID},      {"P", Marker::None, Opt::P},
    {"U", Marker::Required, Opt::U},      {"u", Marker::None, Opt::u},          {"V", Marker::None, Opt::V},
    {"w", Marker::Number, Opt::w},        {"Xa", Marker::None, Opt::Xa},        {"Xb", Marker::None, Opt::Xb},
    {"Xc", Marker::None, Opt::Xc},        {"Xd", Marker::None, Opt::Xd},        {"Xec", Marker::None, Opt::Xec},
    {"Xe", Marker::None, Opt::Xe},        {"XO", Marker::None, Opt::XO},        {"Xp", Marker::Attached, Opt::Xp},
    {"Xr", Marker::None, Opt::Xr},        {"XS", Marker::Number, Opt::XS},      {"Xsw", Marker::None, Opt::Xsw},
    {"Xs", Marker::None, Opt::Xs},        {"Xub", Marker::None, Opt::Xub},      {"Xuc", Marker::None, Opt::Xuc},
    {"Xw", Marker::None, Opt::Xw},        {"ZA", Marker::Required, Opt::ZA},    {"Za", Marker::Required, Opt::Za},
    {"ZC", Marker::Required, Opt::ZC},    {"Zc", Marker::Required, Opt::Zc},    {"ZD", Marker::Required, Opt::ZD},
    {"Zd", Marker::Required, Opt::Zd},    {"Zf", Marker::Required, Opt::Zf},    {"Zi", Marker::Required, Opt::Zi},
    {"ZT", Marker::Required, Opt::ZT},    {"Zt", Marker::Required, Opt::Zt},    {"Zx", Marker::Required, Opt::Zx},
    {"Zy", Marker::Required, Opt::Zy},    {"Zz", Marker::Required, Opt::Zz},    {"XP", Marker::None, Opt::XP},
    {"ml", Marker::None, Opt::ml},        {"ms", Marker::None, Opt::ms},        {"Nb", Marker::Attached, Opt::Nb},
    {"pic", Marker::None, Opt::pic},      {"pid", Marker::None, Opt::pid},      {"z@", Marker::None, Opt::zAt},
    {"zYY", Marker::None, Opt::zYY},      {"zTT", Marker::None, Opt::zTT},      {"zT", Marker::None, Opt::zT},
    {"zF", Marker::None, Opt::zF},        {"zWW", Marker::None, Opt::zWW},      {"X", Marker::Attached, Opt::OtherX},
    {"Z", Marker::Required, Opt::OtherZ}, {"z", Marker::Attached, Opt::Otherz},
};

const OptionEntry* Match(const std::string& word) {
  std::string_view rest = std::string_view(word).substr(1);
  for (const OptionEntry& e : kOptions)
    if (rest.substr(0, std::char_traits<char>::length(e.literal)) == e.literal) return &e;
  return nullptr;
}

std::string_view Attached(const std::string& word, const OptionEntry& e) {
  return std::string_view(word).substr(1 + std::char_traits<char>::length(e.literal));
}

class OptionReader {
 public:
  OptionReader(Front& f, std::vector<std::string> words) : f_(f), words_(std::move(words)) {}

  void run() {
    for (i_ = 0; i_ < words_.size(); ++i_) {
      const std::string& word = words_[i_];
      if (word.empty() || word[0] != '-') {
        plain(word);
        continue;
      }
      if (word == "-") {
        // Standard input takes the place of the source.
        ++plainCount_;
        f_.settings.inputName.reset();
        continue;
      }
      const OptionEntry* e = Match(word);
      if (!e) {
        f_.reporter.report(501, word.c_str());
        continue;
      }
      apply(*e, word);
    }
  }

 private:
  void plain(const std::string& word) {
    ++plainCount_;
    if (plainCount_ == 1) {
      refuseName(word, 121);
      f_.settings.inputName = word;
    } else if (plainCount_ == 2) {
      refuseName(word, 122);
      f_.settings.outputName = word;
      bool same = f_.settings.inputName && tc::SameFile(*f_.settings.inputName, word);
      // Never write over the source.
      if (same || !f_.outputFile.openAtomic(word)) f_.reporter.report(122);
      f_.ir.setStream(&f_.outputFile);
    } else {
      f_.reporter.report(501, word.c_str());
    }
  }

  // A name with a character outside the toolchain's file-name set is
  // refused as the other passes refuse it: as a file that cannot be opened
  // (121 names it, 122 does not).
  void refuseName(const std::string& name, int number) {
    if (!tc::has_illegal_file_chars(name.c_str())) return;
    if (number == 121)
      f_.reporter.report(121, name.c_str());
    else
      f_.reporter.report(number);
  }

  void apply(const OptionEntry& e, const std::string& word) {
    std::optional<std::string> arg;
    int number = 0;
    std::string_view rest = Attached(word, e);
    switch (e.marker) {
      case Marker::None:
        break;
      case Marker::Optional:
        if (!rest.empty()) arg = std::string(rest);
        break;
      case Marker::Attached:
        arg = std::string(rest);
        break;
      case Marker::Number: {
        std::size_t p = 0;
        bool negative = !rest.empty() && rest[0] == '-';
        if (negative) p = 1;
        bool bad = false;
        long long value = 0;
        for (; p < rest.size(); ++p) {
          if (rest[p] < '0' || rest[p] > '9') {
            bad = true;
            break;
          }
          if (value < 100000) value = value * 10 + (rest[p] - '0');
        }
        if (bad) {
          f_.reporter.report(501, word.c_str());
          value = 0;
        }
        number = static_cast<int>(negative ? -value : value);
        break;
      }
      case Marker::Required:
        if (!rest.empty()) {
          arg = std::string(rest);
        } else if (i_ + 1 < words_.size()) {
          arg = words_[++i_];
        } else {
          f_.reporter.report(503, word.c_str());
        }
        break;
    }
    act(e.opt, word, arg, number);
  }

  void setMode(char letter, const std::string& word) {
    if (f_.settings.mode)
      f_.reporter.report(500, word.c_str());
    else
      f_.settings.mode = static_cast<std::uint8_t>(letter);
  }

  void positionIndependence(bool code, int index) {
    Settings& s = f_.settings;
    Sections& sec = f_.sections;
    int keyword = index + 1;
    if (code) {
      sec.inUse[kCode] = index;
      sec.functionDisplacement = keyword;
      sec.functionDisplacementGiven = true;
      if (s.flagXsw) {
        s.flagXsw = false;
        f_.reporter.report(501, "-Xsw");
      }
      s.picGiven = true;
    } else {
      sec.inUse[kData] = sec.inUse[kArea] = sec.inUse[kConst] = index;
      sec.dataDisplacement = keyword;
      sec.pointerSize = keyword;
    }
  }

  // -ZA, -ZC, -ZD, -ZT and the size after the comma of -Za, -Zc, -Zd, -Zt:
  // the size index, or -1 when the word is no size keyword.
  int sectionSize(int kind, std::string_view word) {
    int k = SizeKeyword(word);
    if (k == 0) return -1;
    if (k > 4 || (k == 1 && (kind == kCode || kind == kConst))) f_.reporter.report(402);
    return k - 1;
  }

  void defaultSize(int kind, const char* option, const std::optional<std::string>& arg) {
    f_.sections.given = true;
    if (!arg) return;
    int size = sectionSize(kind, *arg);
    if (size < 0) {
      f_.reporter.report(501, option);
      return;
    }
    f_.sections.inUse[static_cast<std::size_t>(kind)] = size;
  }

  void sectionName(int kind, const char* option, const std::optional<std::string>& arg) {
    Sections& sec = f_.sections;
    sec.given = true;
    if (!arg) return;
    std::string name = *arg;
    int size = sec.inUse[static_cast<std::size_t>(kind)];
    std::size_t comma = name.find(',');
    if (comma != std::string::npos) {
      size = sectionSize(kind, std::string_view(name).substr(comma + 1));
      name.resize(comma);
      if (size < 0) {
        f_.reporter.report(501, option);
        return;
      }
    }
    if (name.empty() || !IsIdentStart(static_cast<unsigned char>(name[0]))) {
      f_.reporter.report(501, option);
      return;
    }
    sec.names[static_cast<std::size_t>(kind)][static_cast<std::size_t>(size)] = name;
    sec.namedMask[static_cast<std::size_t>(kind)] |= static_cast<std::uint16_t>(1u << size);
  }

  void displacement(Opt opt, const char* option, const std::optional<std::string>& arg) {
    if (!arg) return;
    int k = SizeKeyword(*arg);
    if (k == 0) {
      std::string named = std::string(option) + " " + *arg;
      f_.reporter.report(501, named.c_str());
      return;
    }
    Sections& sec = f_.sections;
    if (opt == Opt::Zz && k == 1) {
      f_.reporter.report(400);
      return;
    }
    if (k >= 5 && k <= 10) {
      f_.reporter.report(opt == Opt::Zz ? 400 : 401);
      return;
    }
    if (opt == Opt::Zx) {
      sec.dataDisplacement = k;
    } else if (opt == Opt::Zy) {
      sec.functionDisplacement = k;
      sec.functionDisplacementGiven = true;
    } else {
      if (f_.settings.memoryModel == 4 && k == 2) k = 4;
      if (f_.settings.memoryModel == 4 && (k == 13 || k == 14)) k = 3;
      sec.pointerSize = k;
    }
  }

  void act(Opt opt, const std::string& word, const std::optional<std::string>& arg, int number) {
    Settings& s = f_.settings;
    switch (opt) {
      case Opt::C:
        s.keepComments = true;
        break;
      case Opt::D:
        if (++s.defineCount > 255) f_.reporter.report(366);
        f_.macros.DefineOptionMacro(arg.value_or(""));
        break;
      case Opt::E:
        setMode('E', word);
        break;
      case Opt::P:
        setMode('P', word);
        break;
      case Opt::e:
        if (arg) {
          refuseName(*arg, 122);
          if (f_.messageCopy) std::fclose(f_.messageCopy);
          std::string native = zw::ToNative(*arg);
          f_.messageCopy = native.empty() ? nullptr : std::fopen(native.c_str(), "ab");
          f_.reporter.setCopy(f_.messageCopy);
          if (!f_.messageCopy) f_.reporter.report(122);
        }
        break;
      case Opt::GF:
        s.debugBits |= kDebugLines | kDebugFull;
        break;
      case Opt::GN:
        if (arg) s.messageFileName = *arg;
        break;
      case Opt::g:
        if (!arg) {
          s.debugBits = kDebugLines | kDebugTypes | kDebugDefines;
          break;
        }
        for (char letter : *arg) {
          std::uint8_t bit = letter == 'l'   ? kDebugLines
                             : letter == 't' ? kDebugTypes
                             : letter == 'd' ? kDebugDefines
                             : letter == 'f' ? kDebugF
                             : letter == 'b' ? kDebugB
                                             : 0;
          if (!bit) {
            f_.reporter.report(501, word.c_str());
            break;
          }
          s.debugBits |= bit;
        }
        break;
      case Opt::I:
        if (arg) {
          refuseName(*arg, 121);
          f_.pp.AddIncludeDir(*arg);
        }
        break;
      case Opt::J:
        s.dbcs = true;
        break;
      case Opt::PIC:
        positionIndependence(true, kFarPiIndex);
        break;
      case Opt::PID:
        positionIndependence(false, kFarPiIndex);
        break;
      case Opt::pic:
        positionIndependence(true, kNearPiIndex);
        break;
      case Opt::pid:
        positionIndependence(false, kNearPiIndex);
        break;
      case Opt::U:
        if (++s.undefineCount > 255) f_.reporter.report(367);
        f_.macros.UndefineOptionMacro(true, arg);
        break;
      case Opt::u:
        f_.macros.UndefineOptionMacro(false, std::nullopt);
        break;
      case Opt::V:
        std::fprintf(f_.err, "Vorn C Compiler - Parser (32) Version %s\n%s\n", kVersion, tc::kNoticeLine);
        std::fflush(f_.err);
        break;
      case Opt::w:
        if (number < 0 || number > 3) {
          f_.reporter.report(501, word.c_str());
          break;
        }
        s.warnLevel = s.commandWarnLevel = static_cast<std::uint8_t>(number);
        break;
      case Opt::Xa:
        s.strictAnsi = true;
        break;
      case Opt::Xe:
        s.strictAnsi = false;
        break;
      case Opt::Xb:
        s.builtinLibrary = true;
        break;
      case Opt::Xc:
        s.funcAttr = FuncAttr::Cdecl;
        break;
      case Opt::Xr:
        s.funcAttr = FuncAttr::Adecl;
        break;
      case Opt::Xd:
        f_.reporter.report(501, word.c_str());
        break;
      case Opt::Xec:
        s.declFlagXec = true;
        break;
      case Opt::XO:
        s.smallAsChar = true;
        break;
      case Opt::Xp:
        if (*arg == "1" || *arg == "2" || *arg == "4")
          s.packing = s.commandPacking = static_cast<std::uint8_t>((*arg)[0] - '0');
        else
          f_.reporter.report(501, word.c_str());
        break;
      case Opt::XS:
        s.statementFlagXS = true;
        break;
      case Opt::Xsw:
        if (s.picGiven)
          f_.reporter.report(501, word.c_str());
        else
          s.flagXsw = true;
        break;
      case Opt::Xs:
        s.stackCheck = true;
        break;
      case Opt::Xub:
        s.declFlagXub = true;
        break;
      case Opt::Xuc:
        s.plainCharUnsigned = true;
        break;
      case Opt::Xw:
        s.declFlagXw = true;
        break;
      case Opt::XP:
        s.dataFlagXP = true;
        break;
      case Opt::ZA:
        defaultSize(kArea, "-ZA", arg);
        break;
      case Opt::ZC:
        defaultSize(kConst, "-ZC", arg);
        break;
      case Opt::ZD:
        defaultSize(kData, "-ZD", arg);
        break;
      case Opt::ZT:
        defaultSize(kCode, "-ZT", arg);
        break;
      case Opt::Za:
        sectionName(kArea, "-Za", arg);
        break;
      case Opt::Zc:
        sectionName(kConst, "-Zc", arg);
        break;
      case Opt::Zd:
        sectionName(kData, "-Zd", arg);
        break;
      case Opt::Zt:
        sectionName(kCode, "-Zt", arg);
        break;
      case Opt::Zi:
        f_.sections.given = true;
        if (arg) {
          f_.sections.ioName = *arg;
          f_.sections.ioNamed = true;
        }
        break;
      case Opt::Zf:
        if (arg) {
          refuseName(*arg, 121);
          s.builtinFiles.push_back(*arg);
        }
        break;
      case Opt::Zx:
        displacement(opt, "-Zx", arg);
        break;
      case Opt::Zy:
        displacement(opt, "-Zy", arg);
        break;
      case Opt::Zz:
        displacement(opt, "-Zz", arg);
        break;
      case Opt::ml:
        s.memoryModel = 4;
        break;
      case Opt::ms:
        s.memoryModel = 2;
        f_.sections.inUse[kCode] = kNearIndex;
        // Minimum mode has 16-bit code addresses: functions are near, so
        // that definitions go to the near code section and calls reach
        // them with 16-bit addresses.
        if (!f_.sections.functionDisplacementGiven) f_.sections.functionDisplacement = kNearIndex + 1;
        f_.sections.given = true;
        break;
      case Opt::Nb:
        if (arg->size() == 1 && (*arg)[0] >= '0' && (*arg)[0] <= '3')
          s.regBank = static_cast<std::uint8_t>((*arg)[0] - '0');
        else
          f_.reporter.report(501, word.c_str());
        break;
      case Opt::zAt:
        // The rest of the arguments come from the argument block.
        if (!f_.passArgs.fromEnvironment) {
          const char* const argv[] = {"qrparse", "-z@", nullptr};
          tc::PassArgs block = tc::ReadPassArgs(2, argv, f_.envp);
          words_.resize(i_ + 1);
          words_.insert(words_.end(), block.args.begin(), block.args.end());
        }
        break;
      case Opt::zYY:
        std::fputs("not use -zYY, remake YYDEBUG\n", f_.err);
        break;
      case Opt::zTT:
        s.treeDump = 2;
        break;
      case Opt::zT:
        s.treeDump = 1;
        break;
      case Opt::zF:
        s.noFileNames = true;
        break;
      case Opt::zWW:
        s.dumpWarnings = true;
        break;
      case Opt::OtherX:
      case Opt::OtherZ:
      case Opt::Otherz:
        break;
    }
  }

  Front& f_;
  std::vector<std::string> words_;
  std::size_t i_ = 0;
  int plainCount_ = 0;
};

}  // namespace

void ReadOptions(Front& f, std::vector<std::string> words) { OptionReader(f, std::move(words)).run(); }

std::string MakeOptionEcho(const std::vector<std::string>& words) {
  std::string echo;
  int plain = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word.empty() || word[0] != '-') {
      if (++plain <= 2) continue;
      echo += word + " ";
      continue;
    }
    echo += word + " ";
    const OptionEntry* e = word.size() > 1 ? Match(word) : nullptr;
    if (e && e->marker == Marker::Required && Attached(word, *e).empty() && i + 1 < words.size())
      echo += words[++i] + " ";
  }
  if (!echo.empty()) echo.pop_back();
  return echo;
}

}  // namespace qrparse
