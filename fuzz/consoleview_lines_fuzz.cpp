// The console's command language on arbitrary input, over doubles of the
// debugger and the evaluator: every line through the interpreter, the
// whole input as a command file (read line by line, and run with
// _script), and each line as a path for the directory commands.  Dumps
// and stepping loops end through the interrupt flag after a bounded amount
// of work, as a person's stop request ends them.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "com/objbase.h"
#include "consolefakes.h"
#include "debuggerfakes/fakehost.h"
#include "fuzzworld.h"
#include "interpreter.h"

namespace {

class BytesSource : public consoleview::ScriptSource {
 public:
  BytesSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  int Next() override { return pos_ < size_ ? data_[pos_++] : -1; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    fuzz::world();
    CoInitialize(nullptr);
    return true;
  }();
  (void)ready;
  static consoletest::EvalResultClass evalClass;
  consoletest::World() = consoletest::EvalWorld();
  consoletest::World().names["counter"] = {0x100, 1};

  auto host = zc::MakeObject<dbgfake::FakeHost>();
  auto target = zc::MakeObject<consoletest::ConsoleTarget>();
  auto omf = zc::MakeObject<consoletest::FakeOmf>();
  target->writeLimit = 4096;
  host->SetObject("PilotHubLib.Manager", static_cast<pilothub::IManager*>(target.Get()));
  host->SetObject("SymStore.Omf", static_cast<symstore::IOmf*>(omf.Get()));
  consoletest::StringSink sink;
  consoleview::ConsoleInterpreter interp(static_cast<zaddin::IApplication*>(host.Get()), &sink);
  interp.ResetConsoleState();
  interp.State().directory = fuzz::world().windowsDir.substr(0, fuzz::world().windowsDir.size() - 1);
  sink.onAppend = [&](const std::string&) {
    if (sink.appends > 64) interp.State().interrupt = true;
  };
  int calls = 0;
  target->onCall = [&](const std::string&) {
    if (++calls > 64) interp.State().interrupt = true;
  };

  // The input as a command file that includes no other: a file that runs
  // itself twice per level would take 2^16 runs at the nesting limit (the
  // limit itself has its unit test).
  // The command is looked for in the lines as the reader gives them (a CR
  // inside a line or a continuation can join its letters): a file that
  // still includes one is left empty.
  {
    std::string file(reinterpret_cast<const char*>(data), size);
    for (std::size_t at = file.find("_script"); at != std::string::npos; at = file.find("_script", at + 1))
      file[at + 6] = '_';
    BytesSource check(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    for (std::string read; consoleview::ConsoleInterpreter::ReadScriptLine(check, read);) {
      for (char& c : read) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (read.find("_script") != std::string::npos) {
        file.clear();
        break;
      }
    }
    std::ofstream(fuzz::world().dir + "/input.cmd", std::ios::binary)
        .write(file.data(), static_cast<std::streamsize>(file.size()));
  }

  // The input as lines, as the worker runs them.
  BytesSource lines(data, size);
  std::string line;
  while (consoleview::ConsoleInterpreter::ReadScriptLine(lines, line)) {
    interp.ClearConsoleError();
    interp.State().interrupt = false;
    sink.appends = 0;
    calls = 0;
    if (!interp.ExecuteConsoleCommand(line)) sink.AppendConsoleText(interp.GetConsoleError());
    const std::string normal = consoleview::ConsoleInterpreter::NormalizeConsolePath(line);
    if (normal.find("\\\\") != std::string::npos) std::abort();
    sink.Take();
  }

  // The whole input as a command file.
  {
    interp.State().directory = fuzz::world().windowsDir.substr(0, fuzz::world().windowsDir.size() - 1);
    interp.State().interrupt = false;
    sink.appends = 0;
    calls = 0;
    if (!interp.ExecuteConsoleCommand("_script input.cmd")) std::abort();
  }
  return 0;
}
