// Command line, command files and option values.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "hexrun.h"
#include "toolchain/names.h"
#include "toolchain/numbers.h"
#include "win/pathmap.h"

namespace qrhex {

namespace {
const char* const kDevices[] = {"AUX",  "CON",  "NUL",  "PRN",  "COM1", "COM2", "COM3",   "COM4",
                                "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2",   "LPT3",
                                "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9", "CLOCK$", "CONFIG$"};

struct ToolHome {
  const char* option;
  const char* home;
};
const ToolHome kToolHomes[] = {{"-Quor2", "QRHOMEQuor2"},  {"-DSkarn", "QRHOMESkarn16"}, {"-DVorn", "QRHOMEVorn"},
                               {"-DTesk", "QRHOMETesk"},   {"-DKavelX", "QRHOMEKavelX"}, {"-DKavelC", "QRHOMEKavelC"},
                               {"-DQuorI", "QRHOMEQuorI"}, {"-DKavel", "QRHOMEKavel"},   {"-DQuorA", "QRHOMEQuorA"}};

}  // namespace
bool isDeviceName(const std::string& name) {
  std::string stem = name.substr(0, name.find('.'));
  if (stem.size() > 7) return false;
  stem = tc::upper_text(stem);
  for (const char* d : kDevices)
    if (stem == d) return true;
  return false;
}
namespace {

void checkName(const std::string& name, std::size_t limit) {
  if (name.size() >= limit || tc::has_illegal_file_chars(name.c_str())) fatal(101);
  if (isDeviceName(name)) fatal(102);
}

std::vector<std::string> splitFields(const std::string& v) {
  std::vector<std::string> out(1);
  for (char c : v) {
    if (c == ',')
      out.emplace_back();
    else
      out.back().push_back(c);
  }
  return out;
}

// Tokens of a command file.
std::vector<std::string> commandTokens(const std::string& text) {
  std::vector<std::string> tokens;
  std::string cur;
  bool quoted = false, have = false;
  auto end = [&] {
    if (have) {
      if (cur.size() > 265) fatal(105);
      tokens.push_back(cur);
    }
    cur.clear();
    have = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\x1A') break;
    if (c == '"') {
      quoted = !quoted;
      have = true;
      continue;
    }
    if (c == '\n' || c == '\r') {
      quoted = false;
      end();
      continue;
    }
    if (!quoted && (c == ' ' || c == '\t')) {
      end();
      continue;
    }
    // A "-" inside a token begins a new one, unless doubled or a field's sign.
    if (!quoted && c == '-' && have && !cur.empty() && cur.back() != '-' && cur.back() != ',' &&
        !(i + 1 < text.size() && text[i + 1] == '-')) {
      end();
    }
    cur.push_back(c);
    have = true;
  }
  end();
  return tokens;
}

class Parser {
 public:
  Parser(Settings& s, Messages& m, FileProbe& p) : s_(s), m_(m), probe_(p) {}
  void run(const std::vector<std::string>& args, bool inFile);

 private:
  std::string nextValue(const std::vector<std::string>& a, std::size_t& i, const std::string& option);
  void selection(char kind, const std::string& attached, const std::vector<std::string>& a, std::size_t& i);
  void setForm(Form f);
  OutputFile& fileNamed(const std::string& name);
  void conflictWithOutput();

  Settings& s_;
  Messages& m_;
  FileProbe& probe_;
  bool inFile_ = false;
};

void Parser::setForm(Form f) {
  if (s_.formGiven && s_.form != f) {
    m_.warning(515);
    return;
  }
  s_.form = f;
  s_.formGiven = true;
}

std::string Parser::nextValue(const std::vector<std::string>& a, std::size_t& i, const std::string& option) {
  if (i + 1 >= a.size()) fatal(106, option);
  const std::string& v = a[++i];
  if (!v.empty() && v[0] == '-') {
    if (v == "--" && i + 1 < a.size()) return a[++i];
    fatal(105);
  }
  return v;
}

OutputFile& Parser::fileNamed(const std::string& name) {
  for (OutputFile& f : s_.files)
    if (f.name == name) return f;
  s_.files.push_back(OutputFile{});
  s_.files.back().name = name;
  return s_.files.back();
}

void Parser::conflictWithOutput() {
  if (s_.outputGiven && !s_.outputIgnored) {
    m_.warning(516, "\"-o\"", true);
    s_.output.clear();
  }
  s_.outputIgnored = true;
}

void Parser::selection(char kind, const std::string& attached, const std::vector<std::string>& a, std::size_t& i) {
  std::string value = attached;
  if (!value.empty() && value[0] == '-') fatal(105);
  if (value.empty()) {
    if (i + 1 >= a.size() || (!a[i + 1].empty() && a[i + 1][0] == '-')) {
      // No value: the defaults.
      if (kind == 'a') {
        s_.rangeHolder.ranges.push_back(AddressRange{0, 0xFFFFFFFF, 0, '.', 0});
        s_.rangesGiven = true;
      } else if (kind == 'b') {
        s_.rangeHolder.sections.push_back(SectionSelection{});
        s_.sectionsGiven = true;
      } else {
        s_.paddingHolder.padding.push_back(PaddingRange{});
        s_.paddingGiven = true;
      }
      conflictWithOutput();
      return;
    }
    value = a[++i];
  }
  // Fields may continue over several arguments around commas.
  while (i + 1 < a.size() && (value.back() == ',' || a[i + 1][0] == ',') && splitFields(value).size() <= 4)
    value += a[++i];
  std::vector<std::string> f = splitFields(value);
  if (f.size() < 3 && i + 1 < a.size() && kind != 'P' && a[i + 1][0] != '-') fatal(105);
  if (f.size() > 4) fatal(105);
  std::string file;
  if (f.size() == 4) {
    file = f[3];
  } else if (f.size() == 3 && i + 1 < a.size() && a[i + 1][0] != '-') {
    const std::string& next = a[i + 1];
    if (!probe_.isModule(next)) {
      if (kind == 'P') fatal(105);
      file = next;
      ++i;
    }
  }
  if (f.size() < 3) fatal(105);
  if (!file.empty()) {
    if (file.size() > 252) fatal(101);
    checkName(file, 253);
    file = tc::upper_text(file);
  }
  const bool h = s_.suffixNumbers;
  auto sizeField = [&](const std::string& t, std::uint32_t empty) -> std::uint32_t {
    if (t.empty()) return empty;
    char last = t.back();
    std::uint32_t mult = (last == 'K' || last == 'k') ? 1024 : (last == 'M' || last == 'm') ? 1048576 : 1;
    std::uint32_t n;
    if (mult != 1) {
      std::string digits = t.substr(0, t.size() - 1);
      if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) fatal(113);
      n = parseNumber(digits, false);
      if (std::uint64_t(n) * mult > 0xFFFFFFFFu) fatal(113);
      n *= mult;
    } else {
      n = parseNumber(t, h);
    }
    if (n == 0) fatal(113);
    return n;
  };
  if (kind == 'P') {
    PaddingRange p;
    p.start = f[0].empty() ? 0 : parseNumber(f[0], h);
    if (f[1].empty() || f[2].empty()) fatal(105);
    p.size = sizeField(f[1], 0);
    p.fill = static_cast<std::uint8_t>(parseNumber(f[2], h));
    if (std::uint64_t(p.start) + p.size > 0x100000000ull) fatal(153);
    if (file.empty() && !s_.firstSelectionFile.empty()) file = s_.firstSelectionFile;
    (file.empty() ? s_.paddingHolder : fileNamed(file)).padding.push_back(p);
    s_.paddingGiven = true;
    conflictWithOutput();
    return;
  }
  char mode = '.';
  std::uint32_t offset = 0;
  const std::string& o = f[2];
  if (!o.empty()) {
    if (o[0] == '+' || o[0] == '-') {
      mode = o[0];
      offset = parseNumber(o.substr(1), h);
    } else {
      mode = ' ';
      offset = parseNumber(o, h);
    }
  }
  if (!file.empty() && s_.firstSelectionFile.empty()) s_.firstSelectionFile = file;
  OutputFile& target = file.empty() ? s_.rangeHolder : fileNamed(file);
  if (kind == 'a') {
    AddressRange r;
    r.start = f[0].empty() ? 0 : parseNumber(f[0], h);
    r.size = sizeField(f[1], 0xFFFFFFFF - r.start);
    r.offset = offset;
    r.mode = mode;
    r.outStart = mode == '+'   ? (std::uint64_t(r.start) + offset > 0xFFFFFFFFu ? (fatal(153), 0) : r.start + offset)
                 : mode == '-' ? (offset > r.start ? (fatal(152), 0) : r.start - offset)
                 : mode == ' ' ? offset
                               : r.start;
    target.ranges.push_back(r);
    s_.rangesGiven = true;
  } else {
    SectionSelection sel;
    if (f[0].empty()) fatal(105);
    if (f[0].size() >= 260 || tc::has_illegal_file_chars(f[0].c_str())) fatal(101);
    sel.name = f[0];
    sel.size = sizeField(f[1], 0xFFFFFFFF);
    sel.offset = offset;
    sel.mode = mode;
    target.sections.push_back(sel);
    s_.sectionsGiven = true;
  }
  conflictWithOutput();
}

void Parser::run(const std::vector<std::string>& a, bool inFile) {
  inFile_ = inFile;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::string& arg = a[i];
    if (arg.empty() || arg[0] != '-') {
      if (inFile && i + 1 < a.size()) fatal(105);
      s_.input = arg;
      continue;
    }
    if (arg.rfind("--", 0) == 0) {
      // "--" before further arguments ends the scan; what follows is surplus.
      if (arg == "--" && i + 1 < a.size()) {
        s_.surplus = true;
        return;
      }
      fatal(101);
    }
    auto value = [&](std::size_t skip) { return arg.substr(skip); };
    if (arg == "-Fh16" || arg == "-Fh")
      setForm(Form::Intel16);
    else if (arg == "-Fh20")
      setForm(Form::Intel20);
    else if (arg == "-Fs16" || arg == "-Fs")
      setForm(Form::S16);
    else if (arg == "-Fs24")
      setForm(Form::S24);
    else if (arg == "-Fs32")
      setForm(Form::S32);
    else if (arg == "-V")
      s_.showVersion = true;
    else if (arg == "-$")
      s_.quiet = true;
    else if (arg == "-H")
      s_.suffixNumbers = true;
    else if (arg.rfind("-cc", 0) == 0 || arg.rfind("-cf", 0) == 0) {
      if (arg.size() > 3) fatal(105);
      std::string v = nextValue(a, i, arg);
      if (arg == "-cc") {
        std::size_t b = v.find_first_not_of(" \t");
        v = b == std::string::npos ? std::string() : v.substr(b);
        if (v.empty()) fatal(107);
        std::size_t keep = inFile ? 128 : 256;
        if (v.size() > keep) {
          if (inFile) m_.warning(501);
          v.resize(keep);
        }
        s_.comments.push_back(Comment{false, v});
      } else {
        if (v.size() >= 260 || tc::has_illegal_file_chars(v.c_str())) fatal(101);
        s_.comments.push_back(Comment{true, v});
      }
    } else if (arg.rfind("-f", 0) == 0) {
      std::string v = arg.size() > 2 ? value(2) : nextValue(a, i, arg);
      if (inFile || s_.commandFileSeen) fatal(110);
      s_.commandFileSeen = true;
      checkName(v, 261);
      std::optional<std::string> text = probe_.read(v);
      if (!text) fatal(20, v);
      Parser inner(s_, m_, probe_);
      inner.run(commandTokens(*text), true);
    } else if (arg.rfind("-o", 0) == 0) {
      std::string v = arg.size() > 2 ? value(2) : nextValue(a, i, arg);
      if (v.size() > 256) fatal(101);
      checkName(v, 257);
      if (s_.outputIgnored) {
        if (!s_.outputGiven) m_.warning(516, "\"-o\"", true);
        s_.outputGiven = true;
      } else if (s_.outputGiven && s_.output != v) {
        m_.warning(515);
      } else {
        s_.output = v;
        s_.outputGiven = true;
      }
    } else if (arg.rfind("-ra", 0) == 0) {
      selection('a', value(3), a, i);
    } else if (arg.rfind("-rb", 0) == 0) {
      selection('b', value(3), a, i);
    } else if (arg == "-p" || arg == "-n" || arg == "-r" ||
               (arg.size() == 3 && std::strchr("pnr", arg[1]) && std::isxdigit(static_cast<unsigned char>(arg[2])))) {
      fatal(111, arg);
    } else if (arg.rfind("-T", 0) == 0 || arg.rfind("-D", 0) == 0 || arg.rfind("-Quor", 0) == 0) {
      const ToolHome* hit = nullptr;
      for (const ToolHome& t : kToolHomes)
        if (tc::compare_nocase_n(arg.c_str(), t.option, 10) == 0) hit = &t;
      if (!hit) fatal(106, "-T");
      if (!s_.toolHome.empty() && s_.toolHome != hit->home)
        m_.warning(515);
      else
        s_.toolHome = hit->home;
    } else if (arg.rfind("-P", 0) == 0)
      selection('P', value(2), a, i);
    else if (arg == "-l")
      s_.report = true;
    else if (arg.rfind("-lf", 0) == 0) {
      if (arg.size() > 3) fatal(105);
      std::string v = nextValue(a, i, arg);
      checkName(v, 261);
      s_.report = true;
      if (s_.reportName.empty()) s_.reportName = v;
    } else if (arg.rfind("-e", 0) == 0) {
      if (arg.size() > 2) fatal(105);  // the log file is the next argument
      std::string v = nextValue(a, i, arg);
      std::string native = zw::ToNative(v);
      std::FILE* log = native.empty() ? nullptr : std::fopen(native.c_str(), "a");
      if (!log) fatal(20, v);
      m_.setLog(log);
    } else {
      fatal(109, arg);
    }
  }
}
}  // namespace

const char* formExtension(Form form) {
  static const char* kExt[] = {".h16", ".h20", ".s16", ".s24", ".s32"};
  return kExt[static_cast<int>(form)];
}

std::string defaultOutputName(const std::string& input, Form form) {
  std::string n = input;
  if (n.size() >= 2 && n[1] == ':' && !(n.size() > 2 && n[2] == '\\')) n.erase(0, 2);
  std::size_t slash = n.find_last_of("/\\");
  if (slash != std::string::npos) n.erase(0, slash + 1);
  std::size_t dot = n.rfind('.');
  if (dot != std::string::npos) n.erase(dot);
  return n + formExtension(form);
}

std::uint32_t parseNumber(const std::string& t, bool suffix) {
  std::uint64_t v = 0;
  if (t.size() > 100 || !tc::read_number(t, suffix, 0xFFFFFFFFu, v)) fatal(113);
  return static_cast<std::uint32_t>(v);
}

void parseArguments(const std::vector<std::string>& args, Settings& s, Messages& m, FileProbe& probe) {
  // -H applies to the whole line when it comes before any command file.
  for (const std::string& a : args) {
    if (a == "-H") {
      s.suffixNumbers = true;
      break;
    }
    if (a.rfind("-f", 0) == 0) {
      std::string name = a.size() > 2 ? a.substr(2) : std::string();
      if (name.empty()) {
        auto it = std::find(args.begin(), args.end(), a);
        if (it + 1 != args.end()) name = *(it + 1);
      }
      if (std::optional<std::string> text = probe.read(name)) {
        for (const std::string& t : commandTokens(*text))
          if (t == "-H") s.suffixNumbers = true;
      }
      break;
    }
  }
  Parser(s, m, probe).run(args, false);
}

void completeOutputTable(Settings& s) {
  if (!s.rangeHolder.ranges.empty() || !s.rangeHolder.sections.empty()) {
    OutputFile* f = nullptr;
    for (OutputFile& o : s.files)
      if (o.name == s.output) f = &o;
    if (!f) {
      s.files.push_back(OutputFile{});
      f = &s.files.back();
      f->name = s.output;
    }
    for (const AddressRange& r : s.rangeHolder.ranges) f->ranges.push_back(r);
    for (const SectionSelection& r : s.rangeHolder.sections) f->sections.push_back(r);
  }
  if (!s.paddingHolder.padding.empty()) {
    std::string name = s.firstSelectionFile.empty() ? s.output : s.firstSelectionFile;
    OutputFile* f = nullptr;
    for (OutputFile& o : s.files)
      if (o.name == name) f = &o;
    if (!f) {
      s.files.push_back(OutputFile{});
      f = &s.files.back();
      f->name = name;
    }
    for (const PaddingRange& p : s.paddingHolder.padding) f->padding.push_back(p);
  }
}

}  // namespace qrhex
