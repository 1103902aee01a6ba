// The command line and command files.
#include <array>

#include "mapout.h"
#include "toolchain/names.h"

namespace qrmapout {

namespace {

constexpr std::array<const char*, 14> kProcessorOptions = {"-Quor1",   "-Quor2",  "-DSkarn",  "-DSkarn16", "-DSkarn32",
                                                           "-DVorn",   "-DTesk",  "-DKavelX", "-DKavel",   "-DKav",
                                                           "-DKavelC", "-DQuorI", "-DQuorIP", "-DQuorA"};

enum class Expect { kNothing, kErrorFile, kCommandFile, kPageLength, kLineWidth };

// Chunks of a command file: at most 257 characters, ended by CR LF or any
// character outside 0x20-0x7E; 0x1A ends the text.
std::vector<std::string> commandChunks(const std::string& text) {
  std::vector<std::string> chunks;
  std::string chunk;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0x1A) break;
    if (c < 0x20 || c > 0x7E) {
      chunks.push_back(chunk);
      chunk.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    chunk.push_back(static_cast<char>(c));
    if (chunk.size() == 257) {
      chunks.push_back(chunk);
      chunk.clear();
    }
  }
  if (!chunk.empty()) chunks.push_back(chunk);
  return chunks;
}

// Blanks and tabs separate; a token that begins with a double quote runs to
// the next one (or the end) without the quotes.
std::vector<std::string> tokens(const std::string& chunk) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < chunk.size()) {
    if (chunk[i] == ' ' || chunk[i] == '\t') {
      ++i;
      continue;
    }
    std::string t;
    if (chunk[i] == '"') {
      std::size_t close = chunk.find('"', i + 1);
      if (close == std::string::npos) close = chunk.size();
      t = chunk.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      while (i < chunk.size() && chunk[i] != ' ' && chunk[i] != '\t') t.push_back(chunk[i++]);
    }
    out.push_back(t);
  }
  return out;
}

bool allDigits(const std::string& t) {
  if (t.empty()) return false;
  for (char c : t)
    if (!tc::is_digit(c)) return false;
  return true;
}

class Parser {
 public:
  Parser(Settings& s, Messages& m, FileAccess& files) : s_(s), m_(m), files_(files) {}

  void argument(const std::string& a, bool inCommandFile) {
    if (forceFile_) {
      forceFile_ = false;
      value(a, inCommandFile);
      return;
    }
    if (!a.empty() && a[0] == '-') {
      option(a, inCommandFile);
      return;
    }
    value(a, inCommandFile);
  }

  void finish() {
    if (expect_ != Expect::kNothing) fatal(1);
  }

 private:
  void option(const std::string& a, bool inCommandFile) {
    if (expect_ == Expect::kErrorFile || expect_ == Expect::kCommandFile) fatal(1);
    if (expect_ == Expect::kPageLength) fatal(3, "-lp");
    if (expect_ == Expect::kLineWidth) fatal(3, "-lw");
    if (isProcessorOption(a, false)) return;
    if (a == "--") {
      forceFile_ = true;
    } else if (a == "-T") {
      ++s_.count[kCountT];
      s_.noTitleName = true;
    } else if (a == "-V") {
      ++s_.count[kCountV];
      s_.forceBanner = true;
    } else if (a == "-$") {
      ++s_.count[kCountQuiet];
      s_.banner = false;
    } else if (a.rfind("-z", 0) == 0) {
      if (a != "-zd") fatal(3, "-z");
      s_.diskTemps = true;
    } else if (a.rfind("-e", 0) == 0) {
      ++s_.count[kCountE];
      if (a.size() > 2)
        errorFile(a.substr(2));
      else
        expect_ = Expect::kErrorFile;
    } else if (a.rfind("-f", 0) == 0) {
      if (inCommandFile) fatal(5, commandFile_);
      if (a.size() > 2)
        commandFile(a.substr(2));
      else
        expect_ = Expect::kCommandFile;
    } else if (a.rfind("-l", 0) == 0) {
      listOption(a);
    } else {
      fatal(2, a);
    }
  }

  void listOption(const std::string& a) {
    if (a == "-l") {
      ++s_.count[kCountL];
      s_.plain = true;
      return;
    }
    for (std::size_t i = 2; i < a.size(); ++i) {
      switch (a[i]) {
        case 's':
          ++s_.count[kCountLs];
          s_.noSymbols = true;
          break;
        case 'y':
          ++s_.count[kCountLy];
          s_.listIncluded = true;
          break;
        case 'z':
          ++s_.count[kCountLz];
          s_.asbBases = true;
          break;
        case 'p':
        case 'w': {
          const bool page = a[i] == 'p';
          ++s_.count[page ? kCountLp : kCountLw];
          const std::string rest = a.substr(i + 1);
          if (rest.empty())
            expect_ = page ? Expect::kPageLength : Expect::kLineWidth;
          else
            number(rest, page);
          return;
        }
        default:
          fatal(4);
      }
    }
  }

  void number(const std::string& t, bool page) {
    if (!allDigits(t)) fatal(1);
    std::string& slot = page ? s_.pageText : s_.widthText;
    if (slot.empty()) slot = t;
  }

  void errorFile(const std::string& name) {
    if (s_.errorFile.empty()) s_.errorFile = name;
  }

  void value(const std::string& a, bool inCommandFile) {
    const Expect e = expect_;
    expect_ = Expect::kNothing;
    switch (e) {
      case Expect::kErrorFile:
        errorFile(a);
        return;
      case Expect::kCommandFile:
        if (inCommandFile) fatal(5, commandFile_);
        commandFile(a);
        return;
      case Expect::kPageLength:
        number(a, true);
        return;
      case Expect::kLineWidth:
        number(a, false);
        return;
      case Expect::kNothing:
        break;
    }
    const bool colon = a.find(':') != std::string::npos;
    if (a.size() >= (colon ? 261u : 259u) || tc::has_illegal_file_chars(a.c_str())) fatal(7);
    if (!haveModule_) {
      haveModule_ = true;
      s_.module = tc::upper_text(a);
      return;
    }
    s_.sources.push_back(fullPath(a, files_.currentFolder()));
  }

  // Read twice: first for -$, -V and a nested -f, then every token.
  void commandFile(const std::string& name) {
    std::optional<std::string> text = files_.read(name);
    if (!text) fatal(10, name);
    commandFile_ = name;
    const std::vector<std::string> chunks = commandChunks(*text);
    for (const std::string& chunk : chunks) {
      for (const std::string& t : tokens(chunk)) {
        if (t == "-$") s_.banner = false;
        if (t == "-V") s_.forceBanner = true;
        if (t.rfind("-f", 0) == 0) fatal(5, name);
      }
    }
    m_.banner(s_);
    for (const std::string& chunk : chunks)
      for (const std::string& t : tokens(chunk)) argument(t, true);
    commandFile_.clear();
  }

  Settings& s_;
  Messages& m_;
  FileAccess& files_;
  Expect expect_ = Expect::kNothing;
  bool forceFile_ = false, haveModule_ = false;
  std::string commandFile_;
};

}  // namespace

bool isProcessorOption(const std::string& arg, bool ignoreCase) {
  for (const char* p : kProcessorOptions)
    if (ignoreCase ? tc::equal_nocase(arg, p) : arg == p) return true;
  return false;
}

std::string fullPath(const std::string& name, const std::string& currentFolder) {
  std::string n = tc::upper_text(name);
  for (char& c : n)
    if (c == '/') c = '\\';
  std::string cur = tc::upper_text(currentFolder);
  for (char& c : cur)
    if (c == '/') c = '\\';
  if (cur.empty() || cur.back() != '\\') cur += '\\';
  std::string root;  // "X:" or "\\" network prefix kept as it is
  std::string rest;
  const bool hasDrive = n.size() >= 2 && n[1] == ':';
  if (hasDrive) {
    root = n.substr(0, 2);
    rest = n.substr(2);
    if (rest.empty() || rest[0] != '\\') {
      // Relative to that drive's current folder: ours when it is ours.
      if (cur.size() >= 2 && cur[1] == ':' && tc::equal_nocase(cur.substr(0, 2), root))
        rest = cur.substr(2) + rest;
      else
        rest = "\\" + rest;
    }
  } else if (n.rfind("\\\\", 0) == 0) {
    root = "\\\\";
    rest = n.substr(2);
  } else if (!n.empty() && n[0] == '\\') {
    root = cur.size() >= 2 && cur[1] == ':' ? cur.substr(0, 2) : std::string();
    rest = n;
  } else {
    const std::size_t split = cur.size() >= 2 && cur[1] == ':' ? 2 : 0;
    root = cur.substr(0, split);
    rest = cur.substr(split) + n;
  }
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= rest.size()) {
    std::size_t j = rest.find('\\', i);
    if (j == std::string::npos) j = rest.size();
    const std::string part = rest.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) fatal(7);
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out = root;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0 || root != "\\\\") out += '\\';
    out += parts[k];
  }
  if (parts.empty()) out += '\\';
  return out;
}

bool sameSource(const std::string& named, const std::string& recorded, FileAccess& files) {
  const std::string full = fullPath(recorded, files.currentFolder());
  const auto forms = files.pathForms(full);
  const auto namedForms = files.pathForms(named);
  for (const std::string& a : {named, namedForms.first, namedForms.second})
    for (const std::string& b : {full, forms.first, forms.second})
      if (tc::equal_nocase(a, b)) return true;
  return false;
}

void parseArguments(const std::vector<std::string>& args, Settings& s, Messages& m, FileAccess& files) {
  std::size_t length = s.program.size() + 1;
  s.runtimeOption = s.program + " ";
  for (const std::string& a : args) {
    length += a.size() + 1;
    s.runtimeOption += a + " ";
  }
  if (length > 1024) fatal(1);
  Parser p(s, m, files);
  for (const std::string& a : args) p.argument(a, false);
  p.finish();
}

}  // namespace qrmapout
