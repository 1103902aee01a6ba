// The object reader's name indexes: adding and finding symbols by name
// should stay close to constant time per name as the tables grow.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "objread/model.h"
#include "objread/omfcore.h"

namespace {

void BM_SymbolTableAddAndFind(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) names.push_back("symbol_" + std::to_string(i * 7919));
  for (auto _ : state) {
    objread::OmfCore reader(0);
    auto* table = objread::Roots().publics;
    for (int i = 0; i < count; ++i) table->Add(new objread::OISym(names[static_cast<size_t>(i)].c_str(), 8, 0, i));
    for (const std::string& n : names) benchmark::DoNotOptimize(table->FindByName(n.c_str()));
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SymbolTableAddAndFind)->Arg(1000)->Arg(10000)->Arg(50000);

}  // namespace

// Loading a large absolute module (about 50 MB of debug records:
// functions, locals, lines and types) against `cat` of the same file
// (paired runs), and the load's peak memory as a multiple of the file.
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "paired.h"

#include "toolchain/ieee695.h"

extern "C" Omf* NewOmf(HMODULE module);
extern "C" int DeleteOmf(Omf* omf);

namespace {

namespace ie = tc::ieee;

void PutAttribute(std::string& out, std::uint32_t symbol, std::uint32_t type, int attribute) {
  ie::putByte(out, ie::kAT);
  ie::putByte(out, ie::kATN);
  ie::putNumber(out, symbol);
  ie::putNumber(out, type);
  ie::putByte(out, static_cast<std::uint8_t>(attribute));
}

void PutBlock(std::string& out, int type, const std::string& name) {
  ie::putByte(out, ie::kBB);
  ie::putByte(out, static_cast<std::uint8_t>(type));
  ie::putByte(out, 0);
  ie::putName(out, name);
}

constexpr const char* kLargePrefix = "objread_bench_large_";

// Files of earlier runs that ended without their exit handlers (killed or
// crashed): their process is gone.
void RemoveFilesOfEndedRuns() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kLargePrefix, 0) != 0 || entry.path().extension() != ".abs") continue;
    const long pid = std::strtol(name.c_str() + std::char_traits<char>::length(kLargePrefix), nullptr, 10);
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) std::filesystem::remove(entry, ignored);
  }
}

std::string LargeModulePath() {
  static const std::string path = [] {
    RemoveFilesOfEndedRuns();
    const std::string file =
        (std::filesystem::temp_directory_path() / (kLargePrefix + std::to_string(::getpid()) + ".abs")).string();
    zbench::RemoveAtExit(file);
    std::string debug;
    const std::uint32_t functionsPerModule = 200;
    std::uint32_t address = 0x10000;
    for (int m = 0; debug.size() < 50u * 1024 * 1024; ++m) {
      const std::string module = "mod" + std::to_string(m);
      PutBlock(debug, 1, module);
      for (std::uint32_t t = 0; t < 20; ++t) {
        ie::putByte(debug, ie::kNN);
        ie::putNumber(debug, t + 1);
        ie::putName(debug, "type" + std::to_string(t));
        ie::putByte(debug, ie::kTY);
        ie::putNumber(debug, 300 + t);
        ie::putByte(debug, ie::letter('N'));
        ie::putNumber(debug, 0);
        debug += "T";
        ie::putNumber(debug, 16);
      }
      ie::putByte(debug, ie::kBE);
      PutBlock(debug, 3, module);
      const std::uint32_t moduleStart = address;
      for (std::uint32_t f = 0; f < functionsPerModule; ++f) {
        PutBlock(debug, 4, "_f" + std::to_string(m) + "_" + std::to_string(f));
        ie::putNumber(debug, 8);
        ie::putNumber(debug, 0);
        ie::putNumber(debug, address);
        for (std::uint32_t l = 0; l < 8; ++l) {
          ie::putByte(debug, ie::kNN);
          ie::putNumber(debug, l + 1);
          ie::putName(debug, "local" + std::to_string(l));
          PutAttribute(debug, l + 1, 300 + l, 1);
          ie::putNumber(debug, l * 2);
        }
        ie::putByte(debug, ie::kBE);
        ie::putNumber(debug, address + 0x3F);
        address += 0x40;
      }
      ie::putByte(debug, ie::kBE);
      PutBlock(debug, 5, module + ".c");
      for (std::uint32_t a = moduleStart, line = 1; a < address; a += 4, ++line) {
        PutAttribute(debug, 0, 0, 7);
        ie::putNumber(debug, line);
        ie::putNumber(debug, 0);
        ie::putByte(debug, ie::kAS);
        ie::putByte(debug, ie::kASN);
        ie::putNumber(debug, 0);
        ie::putNumber(debug, a);
      }
      ie::putByte(debug, ie::kBE);
    }
    std::string sections;
    ie::putByte(sections, ie::kST);
    ie::putNumber(sections, 1);
    for (char c : {'A', 'S', 'P'}) ie::putByte(sections, ie::letter(c));
    ie::putName(sections, "CODE");
    for (std::uint8_t letter : {ie::kASS, ie::kASL}) {
      ie::putByte(sections, ie::kAS);
      ie::putByte(sections, letter);
      ie::putNumber(sections, 1);
      ie::putNumber(sections, letter == ie::kASS ? address : 0x10000);
    }
    std::string head;
    ie::putByte(head, ie::kMB);
    ie::putName(head, "DVorn");
    ie::putName(head, "large");
    head += std::string("\xEC\x08\x03\xCC", 4);
    const std::size_t pointers = head.size();
    for (int k = 0; k < 8; ++k) {
      ie::putByte(head, ie::kAS);
      ie::putByte(head, ie::kASW);
      ie::putNumber(head, static_cast<std::uint32_t>(k));
      ie::putLongNumber(head, 0);
    }
    const auto sectionsAt = static_cast<std::uint32_t>(head.size());
    const auto debugAt = static_cast<std::uint32_t>(sectionsAt + sections.size());
    const auto endAt = static_cast<std::uint32_t>(debugAt + debug.size());
    const std::uint32_t offsets[8] = {0, 0, sectionsAt, 0, debugAt, 0, 0, endAt};
    for (int k = 0; k < 8; ++k) ie::patchLongNumber(head, pointers + 8 * static_cast<std::size_t>(k) + 3, offsets[k]);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out) {
      std::fwrite(head.data(), 1, head.size(), out);
      std::fwrite(sections.data(), 1, sections.size(), out);
      std::fwrite(debug.data(), 1, debug.size(), out);
      std::fputc(ie::kME, out);
      std::fclose(out);
    }
    return file;
  }();
  return path;
}

bool LoadOnce(const std::string& path) {
  Omf* omf = NewOmf(nullptr);
  LoadParameters params;
  params.path = path.c_str();
  params.mode = 3;
  params.bigEndian = 0;
  omf->SetLoadParameters(params);
  const bool loaded = omf->Load(params) == 1;
  DeleteOmf(omf);
  return loaded;
}

// Run in a process of its own with ZELT_OBJREAD_PEAK_OF naming a module:
// one load of it, whose peak it prints as "peak <bytes>" (a heap that no
// earlier load has grown); nothing without it.
constexpr const char* kPeakVariable = "ZELT_OBJREAD_PEAK_OF";
void BM_PeakOfOneLoad(benchmark::State& state) {
  const char* path = std::getenv(kPeakVariable);
  for (auto _ : state) {
    if (!path) continue;
    const double peak = zbench::PeakBytesOf([&] { LoadOnce(path); });
    std::printf("peak %.0f\n", peak);
    std::fflush(stdout);
    std::_Exit(0);
  }
}
BENCHMARK(BM_PeakOfOneLoad)->Iterations(1);

// The peak of one load in a fresh process; -1 when it could not be had.
double FreshPeakBytes(const std::string& path) {
  std::error_code unknown;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", unknown).string();
  if (unknown) return -1;
  const std::string command =
      std::string(kPeakVariable) + "='" + path + "' '" + self + "' --benchmark_filter=BM_PeakOfOneLoad 2>/dev/null";
  std::FILE* child = ::popen(command.c_str(), "r");
  if (!child) return -1;
  double peak = -1;
  char line[256];
  while (std::fgets(line, sizeof line, child))
    if (std::sscanf(line, "peak %lf", &peak) == 1) break;
  ::pclose(child);
  return peak;
}

// The load's peak, then paired loads against cat of the file.
void MeasureLoad(benchmark::State& state, const std::string& path, const char* what) {
  // The peak in a process of its own: earlier loads and benchmarks have
  // grown this one's heap.
  const double peak = FreshPeakBytes(path);
  zbench::Paired paired;
  for (auto _ : state) {
    bool loaded = false;
    const double load = zbench::Seconds([&] { loaded = LoadOnce(path); });
    if (!loaded) state.SkipWithError("the module did not load");
    paired.add(load, zbench::PeerSeconds({"cat", path}));
  }
  zbench::ReportPeak(state, what, peak, static_cast<double>(std::filesystem::file_size(path)));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
  paired.report(state, what, "cat");
}

void BM_LoadLargeModule(benchmark::State& state) { MeasureLoad(state, LargeModulePath(), "object reader load"); }
BENCHMARK(BM_LoadLargeModule)->Unit(benchmark::kMillisecond)->Iterations(5);

// The headline: a program the toolchain compiled for debugging, 50 units of
// 1,000 functions by qrdrive -g (bench/gen_debug_program.sh), kept between
// runs in the temporary folder under the run tree's toolchain's stamp: with
// names of their own in every unit, and with the static and local names
// repeating from unit to unit as users' modules have them.
std::string CompiledModulePath(const char* names) {
  const std::string qrdrive = std::string(ZELT_RUN_TREE) + "/bin/qrdrive";
  std::error_code absent;
  const auto stamp = std::filesystem::last_write_time(qrdrive, absent);
  if (absent) return {};
  const std::string suffix = std::string(names) == "unique" ? "" : std::string("_") + names;
  const std::string folder = (std::filesystem::temp_directory_path() /
                              ("objread_bench_compiled_" + std::to_string(stamp.time_since_epoch().count()) + suffix))
                                 .string();
  const std::string module = folder + "/prog.abs";
  if (std::filesystem::exists(module)) return module;
  std::filesystem::remove_all(folder, absent);
  const std::string script = std::string(ZELT_BENCH_SOURCES) + "/gen_debug_program.sh";
  if (zbench::PeerSeconds({"/bin/sh", script, folder, qrdrive, "50", "1000", "4", names}) < 0) {
    std::filesystem::remove_all(folder, absent);
    return {};
  }
  return module;
}

void LoadCompiled(benchmark::State& state, const char* names, const char* what) {
  const std::string path = CompiledModulePath(names);
  if (path.empty()) {
    state.SkipWithError("the program did not build (bench/gen_debug_program.sh)");
    return;
  }
  MeasureLoad(state, path, what);
}

void BM_LoadCompiledModule(benchmark::State& state) {
  LoadCompiled(state, "unique", "object reader load of compiled C (50 x 1,000 functions, qrdrive -g)");
}
BENCHMARK(BM_LoadCompiledModule)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadCompiledModuleOfRepeatedNames(benchmark::State& state) {
  LoadCompiled(state, "repeated",
               "object reader load of compiled C whose names repeat (50 x 1,000 functions, qrdrive -g)");
}
BENCHMARK(BM_LoadCompiledModuleOfRepeatedNames)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
