// The run of qrgen: options, input and output, the function loop with its
// phases and arena resets, the end of the unit and the exit status.
#include <cstdlib>
#include <cstring>
#include <new>

#include <unistd.h>

#include "flow.h"
#include "gen.h"
#include "select.h"
#include "qrgen/qrgen.h"
#include "toolchain/interrupt.h"
#include "toolchain/names.h"
#include "toolchain/notice.h"
#include "toolchain/passrun.h"
#include "toolchain/wholefile.h"
#include "win/pathmap.h"

namespace qrgen {

Gen::Gen(std::FILE* inStream, std::FILE* outStream, std::FILE* errStream, const char* const* environment)
    : msg(errStream),
      out(outStream),
      arenas([this](int number) { msg.put(number, funcName.c_str()); }),
      envp(environment),
      in(inStream),
      err(errStream) {}

std::string Gen::env(std::string_view name) const { return tc::EnvironmentValue(envp, name).value_or(""); }

namespace {

void CheckInterrupt() {
  if (tc::InterruptRaised()) throw RunStop{2};
}

class Run {
 public:
  Run(std::FILE* in, std::FILE* out, std::FILE* err, const char* const* envp) : g_(in, out, err, envp) {}

  int main(int argc, const char* const* argv) { return tc::RunPass<RunStop>(*this, argc, argv); }

  // The steps of tc::RunPass.
  void outOfMemory() { g_.msg.put(140); }
  void start(int argc, const char* const* argv) {
    // A name with a character outside the toolchain's file-name set is
    // refused as the other passes refuse it, as a file that cannot be opened.
    auto legal = [](const std::string& name) { return !tc::has_illegal_file_chars(name.c_str()); };
    ParseOptions(argc, argv, g_.opt, g_.msg, [this, legal](const std::string& name) {
      if (!legal(name)) g_.msg.put(121, name.c_str());
      std::string native = zw::ToNative(name);
      std::FILE* f = native.empty() ? nullptr : std::fopen(native.c_str(), "ab");
      if (!f) g_.msg.put(121, name.c_str());
      if (copy_) std::fclose(copy_);
      copy_ = f;
      g_.msg.setCopy(f);
    });
    if (g_.opt.showVersion) {
      std::fprintf(g_.err, "Vorn C Compiler - Code Generator (32) Version %s\n%s\n", kVersion, tc::kNoticeLine);
    }
    std::FILE* input = g_.in;
    if (g_.opt.hasInput) {
      if (!legal(g_.opt.input)) g_.msg.put(122);
      std::string native = zw::ToNative(g_.opt.input);
      input = native.empty() ? nullptr : tc::open_input(native);
      if (!input) g_.msg.put(121, g_.opt.input.c_str());
      ownInput_ = input;
    }
    if (g_.opt.hasOutput && (!legal(g_.opt.output) || !g_.out.openFile(g_.opt.output)))
      g_.msg.put(121, g_.opt.output.c_str());
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, input)) > 0) g_.text.append(buf, n);
    if (std::ferror(input)) g_.msg.put(124);
    g_.lastLabel = HighestUnitLabel(g_.text);
    g_.arenas.start();
    g_.currentFile = nullptr;
    InitTypes(g_);
  }

  void body() {
    for (;;) {
      CheckInterrupt();
      g_.arenas.optimising = false;
      if (ReadFunction(g_)) break;
      PreOptBranch(g_);
      g_.arenas.reset(kArenaScratch6);
      g_.arenas.reset(kArenaScratch5);
      FlowOptimize(g_);
      if (g_.opt.traceMode == 2) {
        ImDebug(g_, false);
        g_.arenas.reset(kArenaScratch6);
        g_.arenas.reset(kArenaScratch5);
        continue;
      }
      if (g_.regAllocDone) {
        CalcFrameLayout(g_);
        CalcStackOffset(g_);
      }
      g_.arenas.reset(kArenaScratch6);
      g_.arenas.reset(kArenaScratch5);
      if (g_.opt.traceMode == 1) ImDebug(g_, false);
      // Without register allocation no variable has a place: the
      // function's text is its begin and end marks.
      if (g_.regAllocDone)
        AsmCodeSwitch(g_);
      else
        AsmMarksOnly(g_);
      g_.arenas.reset(kArenaCodes);
      g_.arenas.reset(kArenaFunc);
      g_.arenas.reset(kArenaScratch6);
      AsmOpt(g_);
      g_.arenas.reset(kArenaScratch6);
      WriteFunction(g_);
      g_.arenas.reset(kArenaScratch5);
      g_.arenas.reset(kArenaScratch6);
      g_.arenas.reset(kArenaFuncText);
    }
    OutExternals(g_);
    g_.out.write("\tend\n");
  }

  int finish() {
    if (!g_.out.commit()) g_.msg.put(125);
    close();
    // An exit status is 8 bits wide, and 3 asks the driver for a run with
    // -XP: an error count never shows as either.
    unsigned errors = g_.msg.errorCount();
    if (errors == 0) return 0;
    if (errors == 3) return 4;
    return static_cast<int>(errors > 255 ? 255 : errors);
  }

  void abandon() {
    g_.out.discard();
    close();
  }

 private:
  void close() {
    g_.arenas.freeAll();
    g_.msg.setCopy(nullptr);
    if (copy_) std::fclose(copy_);
    copy_ = nullptr;
    if (ownInput_) std::fclose(ownInput_);
    ownInput_ = nullptr;
  }

  Gen g_;
  std::FILE* copy_ = nullptr;
  std::FILE* ownInput_ = nullptr;
};

}  // namespace

}  // namespace qrgen

int qrgen_main(int argc, const char* const* argv, const char* const* envp, std::FILE* in, std::FILE* out,
               std::FILE* err) {
  tc::ClearInterrupt();
  qrgen::Run run(in, out, err, envp);
  return run.main(argc, argv);
}
