#include "qrbind/driver.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include "qrbind/allocate.h"
#include "qrbind/binding.h"
#include "qrbind/library.h"
#include "qrbind/linker.h"
#include "qrbind/linkmap.h"
#include "qrbind/run.h"
#include "toolchain/interrupt.h"
#include "qrbind/writer.h"
#include "toolchain/programtime.h"
#include "win/filesys.h"
#include "win/pathmap.h"

namespace qrbind {

namespace {

constexpr const char* kUsage = "usage: qrbind [ options ] files.\n";
constexpr const char* kTitle = "Vantori Unified Linker (32)";
constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 0;
constexpr char kVersionLetter = 'l';

// The text from the last "." of the file name on is replaced by ext (or
// ext is appended when the file name has no ".").
std::string replaceExtension(const std::string& name, const char* ext) {
  std::size_t sep = name.find_last_of("\\/:");
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return name + ext;
  return name.substr(0, dot) + ext;
}

std::string withoutFolder(const std::string& name) {
  std::size_t sep = name.find_last_of("\\/:");
  return sep == std::string::npos ? name : name.substr(sep + 1);
}

}  // namespace

void takeArguments(LinkRun& run, int argc, const char* const* argv, const char* const* envp) {
  run.programName = (argc > 0 && argv && argv[0]) ? argv[0] : "qrbind";
  run.passArgs = tc::ReadPassArgs(argc, argv, envp);
  if (run.passArgs.fromEnvironment)
    for (std::size_t i = 0; envp && envp[i]; ++i) run.environment.emplace_back(envp[i]);
  run.args = run.passArgs.args;
}

bool startUp(LinkRun& run) {
  // 1. Usage.
  if (run.args.empty() || (run.args.size() == 1 && matchProcessorOption(run.args[0]) >= 0)) {
    std::fputs(kUsage, run.io.out);
    std::fflush(run.io.out);
    return false;
  }

  // 2. Banner.
  bool dollar = false, version = false;
  for (const std::string& a : run.args) {
    dollar = dollar || a == "-$";
    version = version || a == "-V";
  }
  if (!dollar || version) {
    std::fprintf(run.io.out, "%s V%d.%d%c", kTitle, kVersionMajor, kVersionMinor, kVersionLetter);
    std::fputs("\n\n", run.io.out);
    std::fflush(run.io.out);
  }

  // 3. The current folder, first in the library folder list.
  char buf[kMaxPathLength + 1];
  DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
  if (n == 0 || n > kMaxPathLength) run.reporter.fatal(131, "260");
  run.currentFolder = withSeparator(std::string(buf, n));
  run.folders.insert(run.currentFolder, kFolderCurrent);

  // 4. The LIB folder of the toolchain home.
  if (auto home = run.lookupEnv("QRHOME")) addLibraryFolder(run, withSeparator(*home) + "LIB\\", kFolderHome, kFatal);

  // 5. Temporary names.
  run.temps.makeNames(run.lookupEnv("TMP").value_or(run.currentFolder));

  // 6. Start time.
  tzset();  // TZ as the environment has it now
  const std::tm local = tc::program_local_time();
  run.startTime =
      StartTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};

  // 7-8. Header defaults (OutputHeader) and empty name tables.
  run.header = OutputHeader{};
  run.symbols.clear();
  return true;
}

void processArguments(LinkRun& run) {
  for (std::size_t i = 0; i < run.args.size(); ++i) run.options.feed(run.args[i], InputSource::CommandLine, i == 0);
  run.options.finish(InputSource::CommandLine);
}

std::optional<int> checkArguments(LinkRun& run) {
  Settings& set = run.settings;
  const InputFile* object = run.inputs.objects.first();
  const InputFile* library = run.inputs.libraries.first();

  // 1. Nothing to link.  -V alone is a successful run unless something
  // failed on the way.
  if (!object && !library) {
    if (!set.bannerForced) run.reporter.fatal(100);
    closeAll(run, true);
    return run.reporter.errors ? -1 : 0;
  }

  // 2. Output sections without a fill value of their own take -F's.
  for (SectionStatement* s = run.layout.sections.first; s; s = s->next)
    if (s->kind == kStatementItem && !(s->section->placeFlags & kPlaceFillGiven)) s->section->fill = set.fill;

  // 3. The output name.
  if (!set.outputGiven) {
    std::string base = object ? withoutFolder(object->name) : library->name;
    set.outputName = replaceExtension(base, set.fixedAddress ? ".abf" : ".abs");
    if (set.outputName.size() > kMaxPathLength) run.reporter.fatal(101, set.outputName.c_str());
  }

  // 4. Relocatable output needs a name of its own and its debug part.
  if (set.relocatable && !set.outputGiven) run.reporter.fatal(112);
  if (set.relocatable && set.noDebug) run.reporter.fatal(113);

  // 5.
  if (set.fixedAddress) set.debugAll = true;

  // 6. The map name.
  if (set.map.on && !set.map.fileGiven) {
    set.mapName = replaceExtension(set.outputName, ".map");
    if (set.mapName.size() > kMaxPathLength) run.reporter.fatal(101, set.mapName.c_str());
  }

  // 7. Memory areas by start address, then end address.
  std::vector<MemoryArea*> areas;
  for (MemoryArea* a = run.layout.areas; a; a = a->next) areas.push_back(a);
  std::stable_sort(areas.begin(), areas.end(), [](const MemoryArea* x, const MemoryArea* y) {
    return x->origin != y->origin ? x->origin < y->origin : x->end < y->end;
  });
  MemoryArea** link = &run.layout.areas;
  for (MemoryArea* a : areas) {
    *link = a;
    link = &a->next;
  }
  *link = nullptr;
  return std::nullopt;
}

void checkPicSizes(LinkRun& run) {
  constexpr std::uint64_t kLimit = 0x8000;
  std::uint64_t code = 0, area = 0, data = 0;
  for (LinkModule* m = run.modules.first; m; m = m->next) {
    for (InputSection* s = m->sections; s; s = s->next) {
      const std::string_view name = s->name ? s->name : "";
      if (name == "near_pic" || name == "near_pid")
        code += s->size;
      else if (name == "near_pid_area")
        area += s->size;
      else if (name == "near_pid_data")
        data += s->size;
      if (code > kLimit || area > kLimit || data > kLimit || area + data > kLimit) {
        run.reporter.report(kError, 350);
        return;
      }
    }
  }
}

void runLinkPasses(LinkRun& run) {
  // 8.
  if (run.settings.picCheck) checkPicSizes(run);
  // 9-10. Resolution with the library search; the unresolved report.
  run.searchLibraries = [&run](const char* name) { return searchLibraries(run, name); };
  const int unresolvedPasses = resolveAllReferences(run);
  if (unresolvedPasses != 0 && !run.settings.relocatable && countUnresolved(run) != 0) reportUnresolvedByModule(run);
  // 11-13.
  allocateCommons(run);
  bindInputSections(run);
  allocateSections(run);
}

int endRun(LinkRun& run) {
  closeAll(run, false);
  if (run.reporter.errors) {
    settleOutput(run, false);
    return -1;
  }
  if (!settleOutput(run, true)) run.reporter.fatal(21, run.settings.outputName.c_str());
  return 0;
}

namespace {
bool g_generalWays = false;
}  // namespace

void SetGeneralWaysForTest(bool on) { g_generalWays = on; }

void writeOutputs(LinkRun& run) {
  writeAbsoluteModule(run);
  if (run.processor.index == kProcessorVorn)
    fixUpBlockSizes(run, g_generalWays ? FixUpReading::Stream : FixUpReading::InMemory);
  if (run.settings.map.on) writeLinkMap(run);
}

namespace {

// The run, and at its end what its destructor closes and removes; the
// records themselves go with the process where it ends with the run
// (a leak checker is told of none).
struct RunScope {
  explicit RunScope(const LinkIo& io) : run(new LinkRun(io)), leave(io.endsProcess) {
#if defined(__SANITIZE_ADDRESS__)
    leave = false;
#endif
  }
  ~RunScope() {
    if (!leave) {
      delete run;
      return;
    }
    closeAll(*run, true);
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;
  LinkRun* run;
  bool leave;
};

}  // namespace

int RunLinker(int argc, const char* const* argv, const char* const* envp, const LinkIo& io) {
  tc::InterruptScope interrupt(tc::InterruptAction::kRemoveFilesAndExit);
  RunScope scope(io);
  LinkRun& run = *scope.run;
  run.reading.indexMaps = run.symbols.nameMaps = !g_generalWays;
  run.generalWays = g_generalWays;
  try {
    takeArguments(run, argc, argv, envp);
    if (!startUp(run)) return 0;
    // One operation over many paths: the folders of inputs and libraries
    // are read once for names not there as written (the run tree's
    // libraries are looked for in the current folder first), and once for
    // the sweep of the temporaries' and the output's work files.
    zw::PathWalkCache folders;
    processArguments(run);
    if (std::optional<int> status = checkArguments(run)) return *status;
    if (run.reporter.commandFileFatal) {
      closeAll(run, true);
      return -1;
    }
    readAllModules(run);
    runLinkPasses(run);
    writeOutputs(run);
    return endRun(run);
  } catch (const RunEnd& end) {
    return end.status;
  } catch (const std::bad_alloc&) {
    try {
      run.reporter.fatal(131, "0");
    } catch (const RunEnd& end) {
      return end.status;
    }
  } catch (...) {
    closeAll(run, true);
  }
  return -1;
}

}  // namespace qrbind
