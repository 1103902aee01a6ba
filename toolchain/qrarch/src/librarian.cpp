// The librarian's commands: arguments, add/replace, delete, listings.
#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>

#include "libformat.h"
#include "qrarch/qrarch.h"
#include "toolchain/atomicoutput.h"
#include "toolchain/names.h"
#include "toolchain/wholefile.h"
#include "win/filesys.h"
#include "win/pathmap.h"
#include "toolchain/messagetable.h"

namespace qrarch {
namespace {

const char* fatalText(int n) {
  static constexpr tc::MessageEntry kFatalTexts[] = {
      {20, "Can't open : '%s'"},
      {22, "Can't read : '%s'"},
      {23, "Can't write : '%s'"},
      {24, "Can't seek : '%s'"},
      {25, "Can't creat : '%s'"},
      {26, "Can't creat temp file"},
      {27, "Can't open command file : '%s'"},
      {28, "\"%s\" is not reading permited"},
      {101, "Illegal file specification"},
      {110, "Unrecognized option : '%s'"},
      {115, "usage: qrarch -[drtl][vuc] files.."},
      {116, "One of [drtl] must be specified"},
      {117, "Only one of [drtl] allowed"},
      {118, "Cannot use option in commandfile"},
      {119, "Target processer is different"},
      {125, "Option '-r' is libraryfile or objectfile "},
      {126, "\"%s\" not in library format"},
      {127, "\"%s\" internal header generation error"},
      {135, "Dynamic storage allocation failure"},
      {136, "Time of \"%s\" is broken"},
  };
  return tc::message_text(kFatalTexts, n, "");
}

const char* errorText(int n) {
  static constexpr tc::MessageEntry kErrorTexts[] = {
      {240, "Cannot open \"%s\""},
      {241, "\"%s\" not found"},
      {243, "Status of objectfile is ERROR"},
      {244, "Status of objectfile is WARNING"},
      {245, "\"%s\" does not exist in library file"},
      {246, "\"%s\" is not reading permited"},
      {247, "\"%s\" is not writing permited"},
      {248, "Cannot make library file without module"},
      {250, "\"%s\" is not an object file"},
      {516, "Ignored option '%s'"},
  };
  return tc::message_text(kErrorTexts, n, "");
}

std::string format(const char* prefix, int number, const char* text, const std::string& arg) {
  char head[64];
  std::snprintf(head, sizeof head, "%s%-3d: ", prefix, number);
  std::string body(1500, '\0');
  int n = std::snprintf(body.data(), body.size(), text, arg.c_str());
  body.resize(static_cast<std::size_t>(std::max(0, std::min<int>(n, 1400))));
  std::string line = head + body + ".";
  if (line.size() > 1407) line.resize(1407);
  return line;
}

std::optional<std::string> readWhole(const std::string& name) { return tc::read_whole_file(name); }

Date now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    t = static_cast<std::time_t>(std::strtoll(epoch, nullptr, 10));
    gmtime_r(&t, &tm);
  } else {
    localtime_r(&t, &tm);
  }
  int year = tm.tm_year + 1900;
  return Date{0x82,
              static_cast<std::uint8_t>(year >> 8),
              static_cast<std::uint8_t>(year),
              static_cast<std::uint8_t>(tm.tm_mon + 1),
              static_cast<std::uint8_t>(tm.tm_mday),
              static_cast<std::uint8_t>(tm.tm_hour),
              static_cast<std::uint8_t>(tm.tm_min),
              static_cast<std::uint8_t>(tm.tm_sec)};
}

// Command-file text: lines end at CR LF or at a lone LF; other control
// characters are dropped; blanks separate tokens, quotes group.
std::vector<std::string> commandTokens(const std::string& text) {
  std::vector<std::string> tokens;
  std::string cur;
  bool have = false, quoted = false;
  auto end = [&] {
    if (have) tokens.push_back(cur);
    cur.clear();
    have = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      if (c == '\r') ++i;
      quoted = false;
      end();
      continue;
    }
    if (c < 0x20 || c > 0x7E) continue;
    if (c == '"') {
      quoted = !quoted;
      have = true;
    } else if (c == ' ' && !quoted) {
      end();
    } else {
      cur.push_back(c);
      have = true;
    }
  }
  end();
  return tokens;
}

// Processor options: the part after "-X" compared without regard to case.
bool isProcessorOption(const std::string& a) {
  static const char* const kOptions[] = {"-Quor1",   "-Quor2",   "-DSkarn16", "-DSkarn32", "-DVorn",
                                         "-DTesk",   "-DKavelX", "-DKavel",   "-DSkarn",   "-DKav",
                                         "-DKavelC", "-DQuorI",  "-DQuorIP",  "-DQuorA"};
  if (a.size() < 3) return false;
  for (const char* o : kOptions)
    if (a.compare(0, 2, o, 2) == 0 && tc::equal_nocase(a.substr(2), o + 2)) return true;
  return false;
}

class Librarian {
 public:
  Librarian(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}
  ~Librarian() {
    if (log_) std::fclose(log_);
  }
  int run(const std::vector<std::string>& args);

 private:
  [[noreturn]] void fatal(int n, const std::string& arg = std::string()) { throw Fatal{n, arg}; }
  void error(int n, const std::string& arg = std::string()) {
    std::string line = format("qrarch-Error-", n, errorText(n), arg);
    std::fprintf(err_, "%s\n", line.c_str());
    if (log_) std::fprintf(log_, "%s\n", line.c_str());
    ++errors_;
  }
  void parse(const std::vector<std::string>& args, bool inFile);
  void modifiers(const std::string& option);
  Library openLibrary(bool mayCreate);
  // A member of a library argument was already weighed by -u against that
  // library's date.
  void addModule(const std::string& bytes, const std::string& label, Library& lib, bool fromLibrary = false);
  void commandR();
  void commandD();
  void listing();
  void writeOut(Library& lib);

  std::FILE* out_;
  std::FILE* err_;
  std::FILE* log_ = nullptr;
  int errors_ = 0;
  char command_ = 0;
  bool v_ = false, c_ = false, u_ = false, w_ = false, version_ = false;
  enum class Expect { Nothing, Files, CommandFile, ErrorFile } expect_ = Expect::Nothing;
  bool waitingFirstFile_ = false;
  std::vector<std::string> files_;
  std::string commandLine_ = "qrarch";
  bool libraryExisted_ = false;
  int group_ = 0;
  std::vector<Member> added_;
};

void Librarian::modifiers(const std::string& option) {
  for (std::size_t i = 2; i < option.size(); ++i) {
    char m = option[i];
    if (m == 'v')
      v_ = true;
    else if (m == 'c')
      c_ = true;
    else if (m == 'u' || m == 'w') {
      if ((m == 'u' && w_) || (m == 'w' && u_))
        error(516, option.substr(i));
      else
        (m == 'u' ? u_ : w_) = true;
    } else {
      fatal(110, option);
    }
  }
}

void Librarian::parse(const std::vector<std::string>& args, bool inFile) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    bool forcedFile = false;
    if (a == "--" && expect_ != Expect::Nothing && i + 1 < args.size()) {
      a = args[++i];
      forcedFile = true;
    }
    if (!forcedFile && !a.empty() && a[0] == '-') {
      if (a.rfind("-f", 0) == 0) {
        if (inFile) fatal(118);
        if (a.size() > 2) {
          std::optional<std::string> text = readWhole(a.substr(2));
          if (!text) fatal(27, a.substr(2));
          parse(commandTokens(*text), true);
          expect_ = Expect::Files;
        } else {
          expect_ = Expect::CommandFile;
        }
        continue;
      }
      if (waitingFirstFile_ || expect_ == Expect::CommandFile || expect_ == Expect::ErrorFile) fatal(115);
      char k = a.size() >= 2 ? a[1] : 0;
      if (k == 'd' || k == 'r' || k == 't' || k == 'l') {
        if (command_) fatal(117);
        command_ = k;
        if (k != 'l') v_ = c_ = u_ = w_ = false;
        modifiers(a);
        expect_ = Expect::Files;
        waitingFirstFile_ = true;
      } else if (a == "-e") {
        expect_ = Expect::ErrorFile;
      } else if (a == "-$" || a == "-V" || a == "-zd") {
        if (inFile && a != "-zd") fatal(118);
        if (a == "-V") version_ = true;
        expect_ = Expect::Nothing;
      } else if (a.size() > 2 && (a[1] == 'Q' || a[1] == 'D')) {
        if (!isProcessorOption(a)) fatal(110, a);
        expect_ = Expect::Nothing;
      } else {
        fatal(110, a);
      }
      continue;
    }
    switch (expect_) {
      case Expect::Nothing:
        fatal(115);
      case Expect::Files:
        if (tc::has_illegal_file_chars(a.c_str())) fatal(101);
        files_.push_back(a);
        waitingFirstFile_ = false;
        break;
      case Expect::CommandFile: {
        std::optional<std::string> text = readWhole(a);
        if (!text) fatal(27, a);
        expect_ = Expect::Files;
        parse(commandTokens(*text), true);
        expect_ = Expect::Files;
        break;
      }
      case Expect::ErrorFile: {
        std::string native = zw::ToNative(a);
        log_ = native.empty() ? nullptr : std::fopen(native.c_str(), "a");
        if (!log_) fatal(27, a);
        expect_ = Expect::Files;
        break;
      }
    }
  }
}

Library Librarian::openLibrary(bool mayCreate) {
  std::string name = files_[0];
  std::replace(name.begin(), name.end(), '/', '\\');
  std::optional<std::string> bytes = readWhole(name);
  if (!bytes) {
    DWORD attributes = GetFileAttributesA(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) fatal(28, files_[0]);
    if (!mayCreate) fatal(20, files_[0]);
    libraryExisted_ = false;
    return Library{};
  }
  libraryExisted_ = true;
  if (!isLibrary(*bytes)) fatal(126, files_[0]);
  Library lib = readLibrary(*bytes, files_[0]);
  for (const Member& m : lib.members) {
    if (!fitsGroup(group_, processorGroup(m.tag))) fatal(119);
    if (m.status == 1)
      error(244);
    else if (m.status != 0)
      error(243);
  }
  return lib;
}

void Librarian::addModule(const std::string& bytes, const std::string& label, Library& lib, bool fromLibrary) {
  Member m;
  if (!readModule(bytes, m)) fatal(125, label);
  if (!fitsGroup(group_, processorGroup(m.tag))) fatal(119);
  if (m.type != 2 && m.type != 3) {
    error(250, label);
    return;
  }
  if (u_ && libraryExisted_ && !fromLibrary && lib.date > m.date) return;
  if (w_ && libraryExisted_) {
    for (const Member& old : lib.members)
      if (old.active && tc::equal_nocase(old.name, m.name) && old.date > m.date) return;
  }
  for (Member& old : lib.members)
    if (old.active && tc::equal_nocase(old.name, m.name)) old.active = false;
  if (v_) std::fprintf(out_, "r - %s \n", m.name.c_str());
  lib.members.push_back(std::move(m));
  added_.push_back(Member{});
}

void Librarian::writeOut(Library& lib) {
  std::vector<const Member*> active;
  for (const Member& m : lib.members)
    if (m.active) active.push_back(&m);
  if (active.empty()) {
    error(248);
    return;
  }
  std::string name = files_[0];
  std::string base = name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
  std::string image = writeLibrary(base, commandLine_ + "\n", now(), active);
  tc::AtomicOutput o;
  if (!o.open(name, "TV")) fatal(25, name);
  o.write(image);
  if (!o.commit()) fatal(23, name);
}

void Librarian::commandR() {
  Library lib = openLibrary(true);
  if (!libraryExisted_) {
    if (!c_) std::fprintf(out_, "qrarch: creating %s \n", files_[0].c_str());
  }
  for (std::size_t i = 1; i < files_.size(); ++i) {
    const std::string& f = files_[i];
    std::optional<std::string> bytes = readWhole(f);
    if (!bytes) {
      if (GetFileAttributesA(f.c_str()) == INVALID_FILE_ATTRIBUTES) {
        error(241, f);
        continue;
      }
      error(246, f);
      error(240, f);
      fatal(125, f);
    }
    if (isLibrary(*bytes)) {
      Library other = readLibrary(*bytes, f);
      if (u_ && libraryExisted_ && lib.date > other.date) continue;
      for (const Member& m : other.members) addModule(m.body, m.name, lib, true);
      continue;
    }
    addModule(*bytes, f, lib);
  }
  if (!added_.empty()) writeOut(lib);
}

void Librarian::commandD() {
  Library lib = openLibrary(false);
  bool any = false;
  for (std::size_t i = 1; i < files_.size(); ++i) {
    bool found = false;
    for (Member& m : lib.members)
      if (m.active && tc::equal_nocase(m.name, files_[i])) {
        m.active = false;
        found = any = true;
        if (v_) std::fprintf(out_, "d - %s \n", m.name.c_str());
        break;
      }
    if (!found) error(241, files_[i]);
  }
  if (any) writeOut(lib);
}

void Librarian::listing() {
  Library lib = openLibrary(false);
  if (lib.members.empty()) {
    error(248);
    return;
  }
  std::vector<const Member*> list;
  if (files_.size() == 1) {
    for (const Member& m : lib.members) list.push_back(&m);
  } else {
    for (std::size_t i = 1; i < files_.size(); ++i) {
      bool found = false;
      for (const Member& m : lib.members)
        if (m.name == files_[i]) {
          list.push_back(&m);
          found = true;
        }
      if (!found) error(241, files_[i]);
    }
    if (list.empty()) return;
  }
  std::stable_sort(list.begin(), list.end(), [](const Member* a, const Member* b) {
    return tc::compare_nocase(a->name.c_str(), b->name.c_str()) < 0;
  });
  static const char* kTypes[] = {"", "absolute", "relocatable", "loadble", "library"};
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const bool setB = group_ == 1 || group_ == 2;
  auto type = [&](const Member* m) { return m->type >= 1 && m->type <= 4 ? kTypes[m->type] : "unknown"; };
  if (command_ == 't') {
    for (const Member* m : list) {
      if (!v_) {
        std::fprintf(out_, "%-32s\n", m->name.c_str());
        continue;
      }
      const Date& d = m->date;
      if (d[3] < 1 || d[3] > 12 || d[4] < 1 || d[4] > 31 || d[5] > 23 || d[6] > 59) fatal(136, m->name);
      std::string name = m->name;
      if (name.size() > 18) {
        std::fprintf(out_, "%s\n", name.c_str());
        name.clear();
      }
      std::fprintf(out_,
                   setB ? "%-18s %8ld %-11s %3s %02d %02d:%02d %4d\n" : "%-30s  %8ld  %-11s  %3s %02d %02d:%02d %4d\n",
                   name.c_str(), static_cast<long>(m->body.size()), type(m), kMonths[d[3] - 1], d[4], d[5], d[6],
                   (d[1] << 8) | d[2]);
    }
    std::fprintf(out_, "\n");
    return;
  }
  // -l: modules, then public and external names.
  std::fprintf(out_, "%s \n", "MODULE INFORMATION :");
  std::fprintf(out_, setB ? "Name %28s      Size %2sType\n" : "Name %30s     Size %2sType\n", "", "");
  for (const Member* m : list) {
    std::string name = m->name;
    if (name.size() > 32) {
      std::fprintf(out_, "%s\n", name.c_str());
      name.clear();
    }
    std::fprintf(out_, setB ? "%-32s   %8ld   %s\n" : "%-32s    %8ld   %s\n", name.c_str(),
                 static_cast<long>(m->body.size()), type(m));
  }
  std::string separator = setB ? std::string(80, '-') : std::string(60, '-');
  separator[setB ? 37 : 30] = '|';
  for (std::uint8_t kind : {std::uint8_t(0xE8), std::uint8_t(0xE9)}) {
    std::fprintf(out_, "\n%s \n%s\n", kind == 0xE8 ? "PUBLIC SYMBOL(S) :" : "EXTERN SYMBOL(S) :", separator.c_str());
    for (const Member* m : list) {
      std::vector<std::string> names;
      try {
        // Index name records: code, index, name.
        std::size_t p = 0;
        const std::string& r = m->names;
        while (p < r.size()) {
          std::uint8_t code = static_cast<std::uint8_t>(r[p++]);
          std::uint8_t first = static_cast<std::uint8_t>(r.at(p));
          p += first < 0x80 ? 1 : 1 + (first - 0x80);
          std::uint8_t lb = static_cast<std::uint8_t>(r.at(p++));
          std::size_t len = lb < 0x80 ? lb : lb == 0xDE ? static_cast<std::uint8_t>(r.at(p++)) : 0;
          if (lb == 0xDF) {
            len = (static_cast<std::size_t>(static_cast<std::uint8_t>(r.at(p))) << 8) |
                  static_cast<std::uint8_t>(r.at(p + 1));
            p += 2;
          }
          if (code == kind) names.push_back(r.substr(p, len));
          p += len;
        }
      } catch (const std::out_of_range&) {
      }
      std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return tc::compare_nocase(a.c_str(), b.c_str()) < 0;
      });
      if (names.empty()) names.push_back("No Symbol");
      const char* lineForm = setB ? "%-29s  %-29s\n" : "%-32s      %-32s\n";
      std::size_t limit = setB ? 29 : 32;
      for (std::size_t i = 0; i < names.size(); ++i) {
        std::string first = i == 0 ? m->name : std::string();
        if (first.size() > limit) {
          std::fprintf(out_, "%s\n", first.c_str());
          first.clear();
        }
        std::fprintf(out_, lineForm, first.c_str(), names[i].c_str());
      }
      std::fprintf(out_, "%s\n", separator.c_str());
    }
  }
  std::fprintf(out_, "\n");
}

int Librarian::run(const std::vector<std::string>& args) {
  try {
    if (std::find(args.begin(), args.end(), "-$") == args.end())
      std::fprintf(out_, "Vantori Unified Librarian (32) V%d.%d%c\n", 1, 2, 'm');
    for (const std::string& a : args) commandLine_ += " " + a;
    parse(args, false);
    if (!command_) {
      if (version_) return 0;
      fatal(116);
    }
    if (expect_ == Expect::CommandFile || expect_ == Expect::ErrorFile || waitingFirstFile_) fatal(115);
    if ((command_ == 'd' || command_ == 'r') && files_.size() < 2) fatal(115);
    if (files_.empty()) fatal(115);
    if (command_ == 'r')
      commandR();
    else if (command_ == 'd')
      commandD();
    else
      listing();
  } catch (const Fatal& f) {
    std::fflush(out_);
    // A file that is neither library nor object is named after the text.
    const std::string text =
        f.number == 125 && !f.arg.empty() ? std::string(fatalText(125)) + "\"%s\"" : fatalText(f.number);
    std::fprintf(err_, "%s\n", format("qrarch-Fatal-", f.number, text.c_str(), f.arg).c_str());
    return 255;
  }
  return errors_ ? 255 : 0;
}

}  // namespace

int RunLibrarian(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool processorOnly = args.size() == 1 && isProcessorOption(args[0]);
  if (args.empty() || processorOnly) {
    std::fprintf(out, "usage: qrarch [ options ] files.\n");
    return 0;
  }
  return Librarian(out, err).run(args);
}

}  // namespace qrarch
