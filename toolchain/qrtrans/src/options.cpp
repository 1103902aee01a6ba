// The command line: the option table, option values, -f command files, the
// source checks and the include search list.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assembler.h"
#include "toolchain/names.h"
#include "toolchain/wholefile.h"

namespace qrtrans {

namespace {

// In matching order.
const char* const kAsmOptionTable[] = {
    "-e",   "-f",   "-g",  "-H",   "-I",   "-lsxf", "-lxsf", "-lsf", "-lsxp", "-lxsp", "-lsp", "-lsxw", "-lxsw", "-lsw",
    "-lsx", "-lxs", "-ls", "-lxf", "-lxp", "-lxw",  "-lx",   "-lf",  "-lp",   "-lw",   "-l",   "-o",    "-O",    "-V",
    "-w",   "-Xt",  "-$",  "-XE",  "-T",   "-J",    "-zr",   "-GN",  "-zc",   "-zd",   "-Fa",  "-Fc",   "-Fd",   "-Fr",
};

bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// The table entry an argument selects and its attached value.
struct OptionMatch {
  std::string entry;
  std::string value;
  bool attached = false;
};

bool matchOption(const std::string& arg, OptionMatch& m) {
  for (const char* e : kAsmOptionTable) {
    std::string entry = e;
    if (arg == entry) {
      m = {entry, std::string(), false};
      return true;
    }
    char second = arg.size() > 1 ? arg[1] : 0;
    if (std::strchr("foeIF", second) && second != 0 && startsWith(arg, e)) {
      m = {entry, arg.substr(entry.size()), true};
      return true;
    }
    if (second == 'l' && startsWith(arg, e) && std::strchr("pwx", entry.back()) && arg.size() > entry.size() &&
        tc::is_digit(arg[entry.size()])) {
      m = {entry, arg.substr(entry.size()), true};
      return true;
    }
    if ((entry == "-O" || entry == "-w" || entry == "-g") && arg.size() > 2 && arg[1] == entry[1] &&
        tc::is_digit(arg[2])) {
      m = {entry, arg.substr(2), true};
      return true;
    }
  }
  return false;
}

bool takesFileValue(const std::string& entry) {
  return entry == "-e" || entry == "-f" || entry == "-I" || entry == "-o" || entry == "-GN" ||
         (entry.size() > 2 && entry[1] == 'l' && entry.back() == 'f');
}

// A page length or width: up to 40 digits of which the first `keep` count.
int limitedNumber(const std::string& digits, std::size_t keep, int low, int high) {
  long v = 0;
  for (std::size_t i = 0; i < digits.size() && i < keep; ++i) v = v * 10 + (digits[i] - '0');
  if (v < low) v = low;
  if (v > high) v = high;
  return static_cast<int>(v);
}

// A listing option: refused (-1) when it conflicts with one given
// before; otherwise set, with the listing on.
template <class Set>
int listingOption(AsmSettings& settings, bool refused, Set set) {
  if (refused) return -1;
  set();
  settings.listing = true;
  return 0;
}

}  // namespace

int Assembler::setListingPlain() {
  return listingOption(settings, settings.nosymSet || settings.pageLengthSet, [this] { settings.plainListing = true; });
}

int Assembler::setListingXref() {
  return listingOption(settings, settings.nosymSet, [this] { settings.xref = true; });
}

int Assembler::setListingNosym() {
  return listingOption(settings, settings.xref || settings.plainListing, [this] {
    settings.symbolTable = false;
    settings.nosymSet = true;
  });
}

int Assembler::setPageLength(const std::string& digits) {
  return listingOption(settings, settings.pageLengthSet || settings.plainListing, [&] {
    settings.pageLength = digits.empty() ? 33 : limitedNumber(digits, 6, 33, 65535);
    settings.pageLengthSet = true;
  });
}

int Assembler::setPageWidth(const std::string& digits) {
  return listingOption(settings, settings.pageWidthSet, [&] {
    settings.pageWidth = digits.empty() ? 72 : limitedNumber(digits, 4, 72, 256);
    settings.pageWidthSet = true;
  });
}

int Assembler::setListingName(const std::string& name) {
  return listingOption(settings, settings.listingNameGiven, [&] {
    settings.listingName = name;
    settings.listingNameGiven = true;
  });
}

std::uint32_t Assembler::parseOptionNumber(const std::string& text) const {
  if (text.empty()) return 0;
  if (text.size() > 100) throw Fatal{105, text};
  auto digitValue = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
  };
  auto convert = [&](const std::string& digits, int base) -> std::uint32_t {
    if (digits.empty() || digits.size() > 99) throw Fatal{105, text};
    std::uint32_t v = 0;
    for (char c : digits) {
      int d = digitValue(c);
      if (d >= base) throw Fatal{105, text};
      v = v * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
    }
    return v;
  };
  if (settings.suffixNumbers && tc::is_digit(text[0])) {
    std::size_t i = 0;
    while (i < text.size() && digitValue(text[i]) < 16) ++i;
    std::string digits = text.substr(0, i);
    std::string rest = text.substr(i);
    if (rest == "H" || rest == "h") return convert(digits, 16);
    if (rest == "O" || rest == "Q" || rest == "o" || rest == "q") return convert(digits, 8);
    if (!rest.empty()) throw Fatal{105, text};
    char last = digits.back();
    if (last == 'B' || last == 'b') return convert(digits.substr(0, digits.size() - 1), 2);
    if (last == 'D' || last == 'd') return convert(digits.substr(0, digits.size() - 1), 10);
    return convert(digits, 10);
  }
  if (text[0] == '0') {
    if (text.size() == 1) return 0;
    if (text[1] == 'x' || text[1] == 'X') return convert(text.substr(2), 16);
    if (text[1] == 'y' || text[1] == 'Y') return convert(text.substr(2), 2);
    return convert(text.substr(1), 8);
  }
  if (!tc::is_digit(text[0])) throw Fatal{105, text};
  return convert(text, 10);
}

void Assembler::addIncludeDir(const std::string& text) {
  if (text.empty()) return;
  std::string t = text;
  for (char& c : t)
    if (c == '/') c = '\\';
  std::string drive;
  if (t.size() >= 2 && t[1] == ':' && ((t[0] >= 'A' && t[0] <= 'Z') || (t[0] >= 'a' && t[0] <= 'z'))) {
    drive = t.substr(0, 2);
    t = t.substr(2);
  }
  if (!(!t.empty() && t[0] == '\\') && t != "." && t != ".\\") t = ".\\" + t;
  if (t.back() != '\\') t += '\\';
  std::string entry = drive + t;
  if (entry.size() > kPathMax) throw Fatal{161, entry};
  if (tc::has_illegal_file_chars(entry.c_str())) throw Fatal{101, entry};
  if (static_cast<int>(settings.includeDirs.size()) + 1 >= kIncludeEntries) throw Fatal{161, entry};
  settings.includeDirs.push_back(entry);
}

std::vector<std::string> Assembler::readCommandFile(const std::string& path, std::size_t budget) {
  if (isReservedDeviceName(path)) throw Fatal{102, path};
  std::string native = nativeName(path);
  std::FILE* fp = native.empty() ? nullptr : tc::open_input(native);
  if (!fp) throw Fatal{20, path};
  std::vector<std::string> args;
  std::string current;
  bool quoted = false, inArg = false;
  std::size_t kept = 0;
  int c;
  while ((c = std::fgetc(fp)) != EOF && c != 0x1A) {
    if (c == '"') {
      quoted = !quoted;
      inArg = true;
      continue;
    }
    if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v')) {
      if (inArg) args.push_back(current);
      current.clear();
      inArg = false;
      continue;
    }
    current += static_cast<char>(c);
    inArg = true;
    if (++kept > budget) {
      std::fclose(fp);
      throw Fatal{162, std::string(), false};
    }
  }
  std::fclose(fp);
  if (quoted) throw Fatal{162, std::string(), false};  // an open quote swallows the rest
  if (inArg) args.push_back(current);
  if (args.size() > kCommandLineMax + 1) throw Fatal{162, std::string(), false};
  return args;
}

void Assembler::parseOptions(const std::vector<std::string>& args) { parseOptionList(args, false); }

void Assembler::parseOptionList(const std::vector<std::string>& args, bool nested) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.empty() || arg[0] != '-') {
      settings.sourceName = arg;
      continue;
    }
    if (startsWith(arg, "--")) throw Fatal{101, arg};
    ++optionsGiven_;
    if (arg != "-V") onlyV_ = false;
    OptionMatch m;
    if (!matchOption(arg, m)) {
      if (startsWith(arg, "-Nb")) {
        std::string rest = arg.substr(3);
        if (rest.empty() || rest == "0" || rest == "1" || rest == "2")
          settings.core = Core::A;
        else if (rest == "3")
          settings.core = Core::B;
        else
          throw Fatal{110, rest};
        continue;
      }
      throw Fatal{109, arg};
    }
    const std::string& e = m.entry;

    // The value of an option that takes one.
    auto takeValue = [&]() -> std::string {
      bool alwaysNext = e == "-GN" || (e[1] == 'l' && e.back() == 'f');
      std::string value;
      if (m.attached && !alwaysNext) {
        value = m.value;
      } else {
        if (i + 1 >= args.size()) throw Fatal{106, e};
        value = args[++i];
        if (!value.empty() && value[0] == '-') {
          if (value != "--") throw Fatal{105, value};
          if (i + 1 >= args.size()) throw Fatal{106, e};
          value = args[++i];
        }
      }
      if (takesFileValue(e) && e != "-I" && tc::has_illegal_file_chars(value.c_str())) throw Fatal{101, value};
      return value;
    };

    if (e == "-f") {
      if (nested) throw Fatal{111, arg};
      std::string first = takeValue();
      std::size_t budget = kCommandLineMax > commandLineText.size() ? kCommandLineMax - commandLineText.size() : 0;
      std::vector<std::string> list = readCommandFile(first, budget);
      // The arguments after -f follow the file's; a further -f among them
      // reads its file in place.
      for (std::size_t j = i + 1; j < args.size(); ++j) {
        const std::string& a = args[j];
        OptionMatch f;
        if (!startsWith(a, "--") && matchOption(a, f) && f.entry == "-f") {
          std::string name;
          if (f.attached) {
            name = f.value;
          } else {
            if (j + 1 >= args.size()) throw Fatal{106, "-f"};
            name = args[++j];
            if (!name.empty() && name[0] == '-') {
              if (name != "--") throw Fatal{105, name};
              if (j + 1 >= args.size()) throw Fatal{106, "-f"};
              name = args[++j];
            }
          }
          if (tc::has_illegal_file_chars(name.c_str())) throw Fatal{101, name};
          std::vector<std::string> more = readCommandFile(name, budget);
          list.insert(list.end(), more.begin(), more.end());
        } else {
          list.push_back(a);
        }
      }
      parseOptionList(list, true);
      return;
    }
    if (e == "-e") {
      std::string v = takeValue();
      if (!settings.errorFileGiven) {
        settings.errorFile = v;
        settings.errorFileGiven = true;
      }
    } else if (e == "-o") {
      std::string v = takeValue();
      if (settings.noObject)
        reportWarning(515);
      else if (!settings.objectGiven) {
        settings.objectName = v;
        settings.objectGiven = true;
      }
    } else if (e == "-I") {
      addIncludeDir(takeValue());
    } else if (e == "-GN") {
      std::string v = takeValue();
      if (!settings.moduleFileNameGiven) {
        settings.moduleFileName = v;
        settings.moduleFileNameGiven = true;
      }
    } else if (e == "-g" || e == "-O" || e == "-w") {
      std::string d = m.attached ? m.value : std::string();
      if (!d.empty() && d != "0" && d != "1") throw Fatal{105, arg};
      bool one = d == "1";
      if (e == "-g" && !settings.debugSet) {
        settings.debugSet = true;
        settings.debug = one ? 2 : 1;
      } else if (e == "-O" && !settings.optimizeSet) {
        settings.optimizeSet = true;
        settings.optimizeBranches = one;
      } else if (e == "-w" && !settings.warningsSet) {
        settings.warningsSet = true;
        settings.warningsOff = !one;
      }
    } else if (e[1] == 'l') {
      // The letters s and x in their order, then f, p or w.
      std::string letters = e.substr(2);
      char last = letters.empty() ? 0 : letters.back();
      std::string sx = letters;
      if (last == 'f' || last == 'p' || last == 'w') sx.pop_back();
      if (letters.empty()) {
        setListingPlain();
        continue;
      }
      if (last == 'x' && m.attached) {
        if (m.value != "0" && m.value != "1") throw Fatal{105, arg};
      }
      for (char c : sx) {
        if (c == 's')
          setListingNosym();
        else if (c == 'x')
          setListingXref();
      }
      if (last == 'f') {
        setListingName(takeValue());
      } else if (last == 'p' || last == 'w') {
        if (!m.attached || m.value.empty()) throw Fatal{107, arg};
        std::string digits = m.value.size() > 40 ? m.value.substr(0, 40) : m.value;
        if (last == 'p')
          setPageLength(digits);
        else
          setPageWidth(digits);
        settings.listing = true;
      }
    } else if (e == "-H") {
      settings.suffixNumbers = true;
    } else if (e == "-V") {
      settings.bannerForced = true;
    } else if (e == "-Xt") {
      if (settings.objectGiven)
        reportWarning(515);
      else
        settings.noObject = true;
    } else if (e == "-$") {
      settings.bannerOff = true;
    } else if (e == "-XE") {
      settings.noEscapes = true;
    } else if (e == "-T") {
      settings.noTitlePage = true;
    } else if (e == "-J") {
      settings.eightBit = true;
    } else if (e == "-zr") {
      settings.keepObject = true;
    } else if (e == "-zc") {
      settings.quietWarnings = true;
    } else if (e == "-zd") {
      settings.diskTemps = true;
    } else if (e[1] == 'F') {
      applyFillOption(e, m.value, 0);
    }
  }
  endOptions();
}

void Assembler::applyFillOption(const std::string& option, const std::string& value, long optionLine) {
  std::uint32_t n = parseOptionNumber(value);
  if (n > 255) throw Fatal{105, option + value};
  auto warn = [&](const std::string& name) {
    if (optionLine > 0)
      recordSourceMessage(519, optionLine, name);
    else
      reportWarning(519, name);
  };
  bool numbered = !value.empty();
  FillSettings& f = settings.fill;
  char kind = option[2];
  if (kind == 'a') {
    if (f.fa && f.overrideByte >= 0) return;
    if (f.fc) warn("-Fc");
    if (f.fd) warn("-Fd");
    if (f.fr) warn("-Fr");
    f.fa = true;
    f.mask = kFillCode | kFillData | kFillRomdata;
    f.code = 0x00;
    f.data = f.romdata = 0xFF;
    if (numbered) f.overrideByte = static_cast<int>(n);
    return;
  }
  std::string name = option.substr(0, 3);
  bool& given = kind == 'c' ? f.fc : kind == 'd' ? f.fd : f.fr;
  if (f.fa) {
    warn(name);
    return;
  }
  if (given) return;
  given = true;
  std::uint8_t byte = static_cast<std::uint8_t>(numbered ? n : (kind == 'c' ? 0x00 : 0xFF));
  if (kind == 'c') {
    f.mask |= kFillCode;
    f.code = byte;
  } else if (kind == 'd') {
    f.mask |= kFillData;
    f.data = byte;
  } else {
    f.mask |= kFillRomdata;
    f.romdata = byte;
  }
}

void Assembler::endOptions() {
  if (settings.noObject) {
    settings.objectName.clear();
    settings.objectGiven = false;
  }
  if (settings.sourceName.empty()) {
    if (optionsGiven_ > 0 && onlyV_) {
      printBanner();
      throw QuietExit{kExitIo};  // the banner alone
    }
    throw Fatal{100, std::string(), false};
  }
  const std::string& src = settings.sourceName;
  if (isReservedDeviceName(src)) throw Fatal{102, src};
  if (tc::has_illegal_file_chars(src.c_str())) throw Fatal{101, src};
  // A source that is missing or no file is named as one that cannot be
  // opened.
  if (!isPlainFile(src)) throw Fatal{20, src};
  addEnvironmentIncludes();
}

void Assembler::addEnvironmentIncludes() {
  bool any = false;
  for (const char* name : {"QRHOMEVorn", "QRHOME"}) {
    std::optional<std::string> v = environmentValue(name);
    if (!v || v->empty()) continue;
    std::string entry = *v;
    if (!entry.empty() && (entry.back() == ';' || entry.back() == '\\')) entry.pop_back();
    entry += "\\include\\";
    if (entry.size() > kPathMax || static_cast<int>(settings.includeDirs.size()) + 1 >= kIncludeEntries)
      throw Fatal{158, entry, false};
    settings.includeDirs.push_back(entry);
    any = true;
  }
  if (!any) {
    if (static_cast<int>(settings.includeDirs.size()) + 1 >= kIncludeEntries) throw Fatal{158, ".\\", false};
    settings.includeDirs.push_back(".\\");
  }
}

}  // namespace qrtrans
