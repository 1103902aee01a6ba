// The run of qrparse: start-up, arguments, files, the preprocess-only run
// or the parser, and the exit status.
#include <cstring>
#include <new>

#include "arena.h"
#include "front.h"
#include "inline.h"
#include "grammar.h"
#include "irtext.h"
#include "macros.h"
#include "preproc.h"
#include "qrparse/qrparse.h"
#include "sections.h"
#include "source.h"
#include "toolchain/interrupt.h"
#include "toolchain/names.h"
#include "toolchain/passrun.h"
#include "win/filesys.h"
#include "win/pathmap.h"
#include "win/text.h"

namespace qrparse {

namespace {

// The current folder with exactly one trailing backslash.  A last byte
// 0x5C that ends a multi-byte character is no backslash.
std::string CurrentDir() {
  DWORD n = GetCurrentDirectoryA(0, nullptr);
  std::string dir(n + 1, '\0');
  n = GetCurrentDirectoryA(static_cast<DWORD>(dir.size()), dir.data());
  dir.resize(n);
  bool endsInBackslash = !dir.empty() && dir.back() == '\\' &&
                         _mbsbtype(reinterpret_cast<const unsigned char*>(dir.c_str()), dir.size() - 1) != _MBC_TRAIL;
  if (!endsInBackslash) dir += '\\';
  return dir;
}

class Run {
 public:
  Run(std::FILE* in, std::FILE* out, std::FILE* err, const char* const* envp) : f_(in, out, err, envp) {}

  int main(int argc, const char* const* argv) { return tc::RunPass<RunStop>(*this, argc, argv); }

  // The steps of tc::RunPass.
  void outOfMemory() { f_.reporter.report(140); }
  void start(int argc, const char* const* argv) {
    Settings& s = f_.settings;
    f_.ir.setStream(&f_.stdOut);
    f_.macros.EnterFirstGroup();

    // The "-z@" form: the first argument begins "-z@".
    bool block = argc >= 2 && argv[1] && std::strncmp(argv[1], "-z@", 3) == 0;
    const char* const blockArgv[] = {argc > 0 && argv[0] ? argv[0] : "qrparse", "-z@", nullptr};
    f_.passArgs = block ? tc::ReadPassArgs(2, blockArgv, f_.envp) : tc::ReadPassArgs(argc, argv, f_.envp);
    s.currentDir = CurrentDir();
    std::string tmp = block ? f_.passArgs.tmp : std::string();
    if (tmp.empty()) tmp = f_.env("TMP").value_or("");
    while (tmp.size() > 1 && (tmp.back() == '\\' || tmp.back() == '/')) tmp.pop_back();
    s.tempDir = tmp.empty() ? "." : tmp;

    s.optionEcho = MakeOptionEcho(f_.passArgs.args);
    ReadOptions(f_, f_.passArgs.args);
    writeVersionLines();

    if (s.inputName) s.sourcePath = IsAbsolute(*s.inputName) ? *s.inputName : s.currentDir + *s.inputName;
    f_.source.OpenSource(s.inputName);
    f_.macros.EnterLateGroup();
    f_.pp.SetupIncludePath();
  }

  void body() {
    Settings& s = f_.settings;
    bool compile = !s.preprocessOnly();
    if (compile) {
      f_.lexer.InitKeywords();
      if (s.stackCheck && !s.builtinLibrary) f_.ir.writeRecord("STACK,1\n");
    }
    if (s.keepComments && !compile) s.mode |= 0x80;
    if (compile && f_.sections.given) f_.sections.WriteSectionDefaults(f_);
    if (compile && s.builtinLibrary) {
      // The library's text is gathered and written with its index at the end.
      f_.inlines = std::make_shared<InlineLibrary>(f_);
      f_.inlines->libraryStart();
    }
    // The parser also evaluates #if expressions in a preprocess-only run.
    f_.parser = MakeGrammarParser(f_);
    if (!compile) {
      f_.pp.DoPreprocessOnly();
      return;
    }
    f_.parser->parseUnit();
    if (s.builtinLibrary && f_.inlines) f_.inlines->libraryEnd();
  }

 private:
  // The two lines appended to the .ver file that the driver wrote.
  void writeVersionLines() {
    const Settings& s = f_.settings;
    if (!s.inputName) return;
    std::string base(s.inputName->size() + 1, '\0');
    tc::base_name(s.inputName->c_str(), base.data());
    base.resize(std::strlen(base.c_str()));
    if (base.empty()) return;
    std::string native = zw::ToNative(s.tempDir + "\\" + base + ".ver");
    if (native.empty()) return;
    // Opened for update, so a missing .ver file (the driver's, removed when
    // its run ends) is never made again.
    std::FILE* ver = std::fopen(native.c_str(), "r+b");
    if (!ver) return;
    if (std::fseek(ver, 0, SEEK_END) == 0)
      std::fprintf(ver, "; Vorn C Compiler - Parser (32) Version %s\r\n; Option: %s\r\n", kVersion,
                   s.optionEcho.c_str());
    std::fclose(ver);
  }

 public:
  int finish() {
    f_.stdOut.flush();
    // A run with errors writes no output: an older file of that name stays.
    if (f_.outputFile.isOpen() && f_.reporter.errorCount() > 0)
      f_.outputFile.discard();
    else if (f_.outputFile.isOpen() && !f_.outputFile.commit())
      f_.reporter.report(125);
    if (f_.stdOut.failed()) f_.reporter.report(125);
    f_.libraryText.discard();
    closeCopy();
    f_.arenas.freeAreas();
    // An exit status is 8 bits wide: a count never wraps to 0.
    unsigned errors = f_.reporter.errorCount();
    return static_cast<int>(errors > 255 ? 255 : errors);
  }

  // After a fatal message or an interrupt: nothing half-written stays.
  void abandon() {
    f_.stdOut.flush();
    f_.outputFile.discard();
    f_.libraryText.discard();
    closeCopy();
    f_.arenas.freeAreas();
  }

 private:
  void closeCopy() {
    f_.reporter.setCopy(nullptr);
    if (f_.messageCopy) std::fclose(f_.messageCopy);
    f_.messageCopy = nullptr;
  }

  Front f_;
};

}  // namespace

std::optional<std::string> Front::env(std::string_view name) const { return tc::EnvironmentValue(envp, name); }

std::optional<std::string> Front::home(std::string_view name) const {
  if (passArgs.fromEnvironment) {
    const std::string& entry = name == "QRHOME" ? passArgs.home : passArgs.familyHome;
    if (entry.empty()) return std::nullopt;
    return entry;
  }
  return env(name);
}

}  // namespace qrparse

int qrparse_main(int argc, const char* const* argv, const char* const* envp, std::FILE* in, std::FILE* out,
                 std::FILE* err) {
  tc::ClearInterrupt();
  qrparse::Run run(in, out, err, envp);
  return run.main(argc, argv);
}
