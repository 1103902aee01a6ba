#include "options.h"

#include <algorithm>
#include <optional>

#include "lexer.h"
#include "toolchain/names.h"
#include "toolchain/passargs.h"
#include "win/atomicfile.h"
#include "win/filesys.h"
#include "win/pathmap.h"
#include "win/text.h"

namespace qrprep {

namespace {

constexpr int kMaxDefines = 20;
constexpr int kMaxUndefines = 20;
constexpr std::size_t kMaxCommandWord = 512;
constexpr std::size_t kMaxSourceName = 259;
constexpr int kMinPageLength = 33;
constexpr int kMinWidth = 72;
constexpr int kMaxWidth = 256;

const char* const kFamilyCodes[] = {"Vorn",   "Quor",  "QuorA",  "QuorAH",  "QuorI",
                                    "QuorIP", "Kavel", "KavelC", "KavelC1", "KavelX"};

const char* const kDevices[] = {"AUX",  "CON",  "NUL",  "PRN",  "COM1", "COM2", "COM3",   "COM4",
                                "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2",   "LPT3",
                                "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9", "CLOCK$", "CONFIG$"};

struct Word {
  std::string text;
  bool fromFile = false;
};

std::string lastComponent(const std::string& name) {
  std::size_t cut = name.find_last_of("\\/:");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

class OptionReader {
 public:
  OptionReader(Settings& s, Reporter& r, MacroTable& m, const Environment& e) : s_(s), rep_(r), macros_(m), env_(e) {}

  void run(const std::vector<std::string>& args) {
    for (const std::string& a : args) words_.push_back({a, false});
    while (next_ < words_.size()) {
      Word w = words_[next_++];
      if (w.text.empty() || w.text[0] != '-')
        source(w.text);
      else
        option(w);
    }
  }

 private:
  bool inCommandFile() const { return next_ > 0 && words_[next_ - 1].fromFile; }

  // The argument of an option: the rest of its word, else the next word
  // (which must not be an option), or with dashDash "--" and a word,
  // which gives "-" and that word.
  std::string value(const std::string& option, const std::string& rest, bool dashDash) {
    if (!rest.empty()) return rest;
    if (next_ >= words_.size()) rep_.fatal(106, option);
    const std::string& w = words_[next_].text;
    if (dashDash && w == "--") {
      if (next_ + 1 >= words_.size()) rep_.fatal(106, option);
      next_ += 2;
      return "-" + words_[next_ - 1].text;
    }
    if (!w.empty() && w[0] == '-') rep_.fatal(105);
    ++next_;
    return w;
  }

  void source(const std::string& name) {
    if (!s_.source.empty()) rep_.fatal(104);
    CheckFileName(name, true, rep_);
    std::string kept = name;
    zw::SafeTruncate(kept, kMaxSourceName);
    s_.source = kept;
  }

  void option(const Word& w) {
    const std::string& t = w.text;
    char letter = t.size() > 1 ? t[1] : '\0';
    std::string rest = t.size() > 2 ? t.substr(2) : std::string();
    switch (letter) {
      case '$':
        if (!rest.empty()) rep_.fatal(109, t);
        if (inCommandFile() || vGiven_) {
          rep_.warning(500, "-$");
        } else {
          s_.banner = false;
          dollarMark_ = true;
        }
        return;
      case 'V':
        if (!rest.empty()) rep_.fatal(109, t);
        if (inCommandFile()) {
          rep_.warning(500, "-V");
          return;
        }
        if (dollarMark_) {
          rep_.warning(500, "-$");
          dollarMark_ = false;
        }
        vGiven_ = true;
        return;
      case 'D':
        define(value("-D", rest, false));
        return;
      case 'U':
        undefine(value("-U", rest, false));
        return;
      case 'G':
        if (t.compare(0, 3, "-GN") != 0) rep_.fatal(109, t);
        gn(value("-GN", t.substr(3), true));
        return;
      case 'I':
        include(value("-I", rest, false));
        return;
      case 'J':
        if (!rest.empty()) rep_.fatal(109, t);
        s_.doubleByte = true;
        return;
      case 'T':
        family(t, rest);
        return;
      case 'e':
        fileOnce(s_.errorFile, "-e", value("-e", rest, true));
        return;
      case 'f':
        commandFile(value("-f", rest, false));
        return;
      case 'l':
        listing(t, rest);
        return;
      case 'o':
        fileOnce(s_.output, "-o", value("-o", rest, false));
        return;
      default:
        rep_.fatal(109, t);
    }
  }

  void define(const std::string& arg) {
    if (++defines_ > kMaxDefines) rep_.fatal(168);
    std::size_t end = IsIdentStart(arg, 0) ? ScanIdentifier(arg, 0) : 0;
    if (end == 0) rep_.fatal(112, arg);
    std::string name = arg.substr(0, end);
    std::string body = "1";
    if (end < arg.size()) {
      if (arg[end] != '=') rep_.fatal(105);
      std::string text = arg.substr(end + 1);
      if (!text.empty() && IsBlank(text[0])) rep_.fatal(206, text);
      body = text.substr(0, text.find_first_of(" \t-"));
    }
    MacroKind kind = body.empty() ? MacroKind::Empty : MacroKind::Object;
    if (!macros_.define(name, kind, 0, body, 0)) rep_.warning(500, "-D");
  }

  void undefine(const std::string& arg) {
    if (++undefines_ > kMaxUndefines) rep_.fatal(169);
    std::size_t end = IsIdentStart(arg, 0) ? ScanIdentifier(arg, 0) : 0;
    if (end == 0) rep_.fatal(112, arg);
    if (end < arg.size()) rep_.fatal(106, "-U");
    macros_.undefine(arg, 0);
  }

  void gn(const std::string& name) {
    CheckFileName(name, false, rep_);
    s_.gnName = name;
  }

  void addDir(const std::string& folder, bool user) {
    if (s_.dirCount() >= kMaxIncludeDirs) rep_.fatal(167);
    (user ? s_.userDirs : s_.otherDirs).push_back({folder, user});
  }

  void include(const std::string& folder) {
    CheckFileName(folder, false, rep_);
    std::string dir = folder;
    bool absolute = dir[0] == '\\' || dir[0] == '/' || dir.find(':') != std::string::npos;
    if (!absolute) {
      char cwd[MAX_PATH * 4];
      DWORD n = GetCurrentDirectoryA(sizeof cwd, cwd);
      if (n > 0 && n < sizeof cwd) {
        std::string base(cwd, n);
        if (base.back() != '\\' && base.back() != '/') base += '\\';
        dir = base + dir;
      }
    }
    addDir(dir, true);
  }

  void family(const std::string& word, const std::string& code) {
    if (code.empty()) rep_.fatal(109, word);
    if (!IsFamilyCode(code)) rep_.fatal(106, word);
    auto home = env_.get("QRHOME" + code);
    if (home && !home->empty()) addDir(*home, false);
  }

  // A file option that counts once: a later one is warned of (500) and
  // dropped.
  void fileOnce(std::optional<std::string>& setting, const char* option, const std::string& name) {
    CheckFileName(name, false, rep_);
    if (setting) {
      rep_.warning(500, option);
      return;
    }
    setting = name;
  }

  void commandFile(const std::string& name) {
    if (inCommandFile()) rep_.fatal(111);
    CheckFileName(name, false, rep_);
    std::string text;
    std::string native = zw::ToNative(name);
    if (native.empty() || !zw::ReadWholeFile(native, text)) rep_.fatal(20, name);
    std::optional<std::vector<std::string>> words = tc::CommandFileWords(text, true, kMaxCommandWord);
    if (!words) rep_.fatal(106, name);
    std::vector<Word> inserted;
    for (auto& w : *words) inserted.push_back({w, true});
    words_.insert(words_.begin() + static_cast<std::ptrdiff_t>(next_), inserted.begin(), inserted.end());
  }

  // The decimal number at the start of text, saturated; 105 when text
  // does not begin with a digit.  It ends the letters: the rest is not read.
  int number(const std::string& text) {
    if (text.empty() || !IsDigit(text[0])) rep_.fatal(105);
    long long v = 0;
    for (std::size_t i = 0; i < text.size() && IsDigit(text[i]); ++i)
      v = std::min(v * 10 + (text[i] - '0'), 1000000000LL);
    return static_cast<int>(v);
  }

  void listing(const std::string& word, const std::string& letters) {
    std::optional<std::string> file;
    std::optional<int> page, width;
    bool noMacros = false, includes = false;
    for (std::size_t i = 0; i < letters.size(); ++i) {
      char c = letters[i];
      std::string rest = letters.substr(i + 1);
      if (c == 'f') {
        std::string name = value("-lf", rest, true);
        CheckFileName(name, false, rep_);
        if (lastComponent(name).find('.') == std::string::npos) name += ".aed";
        file = name;
        break;
      }
      if (c == 'p') {
        page = std::max(number(rest), kMinPageLength);
        break;
      }
      if (c == 'w') {
        width = std::clamp(number(rest), kMinWidth, kMaxWidth);
        break;
      }
      if (c == 's')
        noMacros = true;
      else if (c == 'y')
        includes = true;
      else
        rep_.fatal(107);
    }
    bool conflict = (file && s_.listingFile && *file != *s_.listingFile) ||
                    (page && s_.pageLength && *page != *s_.pageLength) || (width && s_.width && *width != *s_.width);
    if (conflict) {
      rep_.warning(500, word);
      return;
    }
    s_.listing = true;
    if (file) s_.listingFile = file;
    if (page) s_.pageLength = page;
    if (width) s_.width = width;
    s_.listNoMacros |= noMacros;
    s_.listIncludes |= includes;
  }

  Settings& s_;
  Reporter& rep_;
  MacroTable& macros_;
  const Environment& env_;
  std::vector<Word> words_;
  std::size_t next_ = 0;
  int defines_ = 0;
  int undefines_ = 0;
  bool dollarMark_ = false;
  bool vGiven_ = false;
};

}  // namespace

void CheckFileName(const std::string& name, bool isSource, Reporter& reporter) {
  if (name.empty() || tc::has_illegal_file_chars(name.c_str())) reporter.fatal(101);
  if (isSource && name.find_first_of("?*") != std::string::npos) reporter.fatal(101);
  std::string last = lastComponent(name);
  if (isSource) {
    std::size_t dot = last.rfind('.');
    if (dot != std::string::npos) last.resize(dot);
  }
  for (const char* device : kDevices)
    if (tc::compare_nocase(last.c_str(), device) == 0) reporter.fatal(102);
}

bool IsFamilyCode(const std::string& code) {
  return std::any_of(std::begin(kFamilyCodes), std::end(kFamilyCodes), [&](const char* c) { return code == c; });
}

void ReadOptions(const std::vector<std::string>& words, Settings& settings, Reporter& reporter, MacroTable& macros,
                 const Environment& env) {
  OptionReader(settings, reporter, macros, env).run(words);
}

}  // namespace qrprep
