// The linker against GNU ld on inputs of the same shape: 200 or 2,000
// modules, each with 5000 bytes of code holding 100 four-byte references to
// the next module's public symbol (1 MB of load data and 20,000 relocations
// per 200 modules).  qrbind links Vorn modules, ld the ELF objects that `as`
// makes of the same layout; both run as programs, in pairs (qrbind, then
// ld), timed in CPU time.  The counters give the median times and the ratio
// qrbind / ld of each pair: median, minimum and maximum (bench/paired.h).
// Beside them, links of compiled C as users' projects have it
// (bench/gen_link_inputs.sh): 200 or 2,000 units of 20 functions whose
// static and local names repeat from unit to unit, by qrdrive -g -c
// linked with -ga and the run-time libraries, against gcc -g -c's objects
// of the same C linked by ld; and the first 200 without -g.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "paired.h"
#include "toolchain/ieee695.h"

namespace {

namespace fs = std::filesystem;
namespace ieee = tc::ieee;

constexpr int kReferences = 100;
constexpr int kFill = 46;  // code bytes before each reference

std::string symbolName(int i, int modules) { return "f" + std::to_string(i % modules); }

std::string vornModule(int i, int modules) {
  std::string m;
  ieee::putByte(m, ieee::kMB);
  ieee::putName(m, "DVorn");
  ieee::putName(m, "m" + std::to_string(i));
  ieee::putByte(m, ieee::kAD);
  for (std::uint8_t b : {8, 4, 0xCD}) ieee::putByte(m, b);
  std::size_t pointers[8];
  for (int n = 0; n < 8; ++n) {
    for (std::uint8_t b : {ieee::kAS, ieee::kASW}) ieee::putByte(m, b);
    ieee::putNumber(m, static_cast<std::uint32_t>(n));
    pointers[n] = m.size();
    ieee::putLongNumber(m, 0);
  }
  auto part = [&](int n) { ieee::patchLongNumber(m, pointers[n], static_cast<std::uint32_t>(m.size())); };
  auto bytes = [&](std::initializer_list<std::uint32_t> numbers) {
    for (std::uint32_t v : numbers) ieee::putNumber(m, v);
  };
  part(0);
  ieee::putByte(m, ieee::kNN);
  bytes({0x20});
  ieee::putName(m, "");
  for (std::uint32_t a : {37u, 38u, 39u}) {
    for (std::uint8_t b : {ieee::kAT, ieee::kATN}) ieee::putByte(m, b);
    bytes({0x20, 0, a});
    if (a == 37) bytes({4, 0});
    if (a == 38) bytes({2});
    if (a == 39) bytes({2});
  }
  part(1);
  ieee::putByte(m, ieee::kNN);
  bytes({0x21});
  ieee::putName(m, "");
  for (std::uint8_t b : {ieee::kAT, ieee::kATN}) ieee::putByte(m, b);
  bytes({0x21, 0, 50, 2003, 7, 29, 6, 7, 25});
  for (std::uint8_t b : {ieee::kAT, ieee::kATN}) ieee::putByte(m, b);
  bytes({0x21, 0, 53, 2});
  part(2);
  ieee::putByte(m, ieee::kST);
  bytes({1});
  ieee::putByte(m, ieee::letter('C'));
  ieee::putByte(m, ieee::letter('P'));
  ieee::putName(m, ".text");
  for (std::uint8_t b : {ieee::kAS, ieee::kASS}) ieee::putByte(m, b);
  bytes({1, kReferences * (kFill + 4)});
  part(3);
  ieee::putByte(m, ieee::kNI);
  bytes({0x20});
  ieee::putName(m, symbolName(i, modules));
  for (std::uint8_t b : {ieee::kAT, ieee::kATI}) ieee::putByte(m, b);
  bytes({0x20});
  for (std::uint8_t b : {3, 0x13}) ieee::putByte(m, b);
  bytes({0});
  for (std::uint8_t b : {ieee::kAS, ieee::kASI}) ieee::putByte(m, b);
  bytes({0x20});
  ieee::putByte(m, ieee::letter('R'));
  bytes({1, 0});
  ieee::putByte(m, 0xA5);
  ieee::putByte(m, ieee::kNX);
  bytes({1});
  ieee::putName(m, symbolName(i + 1, modules));
  for (std::uint8_t b : {ieee::kAT, ieee::kATX}) ieee::putByte(m, b);
  bytes({1, 15});
  ieee::putByte(m, ieee::kEmptyNumber);
  part(5);
  ieee::putByte(m, ieee::kSB);
  bytes({1});
  for (std::uint8_t b : {ieee::kAS, ieee::kASP}) ieee::putByte(m, b);
  bytes({1});
  ieee::putByte(m, ieee::letter('R'));
  bytes({1, 0});
  ieee::putByte(m, 0xA5);
  for (int r = 0; r < kReferences; ++r) {
    ieee::putByte(m, ieee::kLD);
    bytes({kFill});
    m.append(kFill, '\x5A');
    ieee::putByte(m, ieee::kLR);
    ieee::putByte(m, 0xBE);
    ieee::putByte(m, ieee::letter('X'));
    bytes({1, 4});
    ieee::putByte(m, 0xBF);
  }
  part(6);
  part(7);
  ieee::putByte(m, ieee::kME);
  return m;
}

std::string elfSource(int i, int modules) {
  std::string s = ".text\n.globl " + symbolName(i, modules) + "\n" + symbolName(i, modules) + ":\n";
  for (int r = 0; r < kReferences; ++r)
    s += ".fill " + std::to_string(kFill) + ",1,0x5a\n.long " + symbolName(i + 1, modules) + "\n";
  return s;
}

void write(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The inputs of one module count, made once per process.  The lists are
// in files read through the shell, so that 2,000 names fit any command line.
struct Inputs {
  fs::path dir;
  bool ok = false;

  explicit Inputs(int modules) {
    std::string pattern = (fs::temp_directory_path() / "qrbind-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    dir = pattern;
    std::string relList, objList;
    for (int i = 0; i < modules; ++i) {
      const std::string n = "m" + std::to_string(i);
      write(dir / (n + ".rel"), vornModule(i, modules));
      write(dir / (n + ".s"), elfSource(i, modules));
      relList += n + ".rel\n";
      objList += n + ".o\n";
    }
    write(dir / "rel.list", relList);
    write(dir / "obj.list", objList);
    const std::string as = "cd '" + dir.string() + "' && for s in m*.s; do as -o ${s%.s}.o $s || exit 1; done";
    ok = std::system(as.c_str()) == 0;
  }
  ~Inputs() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Inputs& inputs(int modules) {
  static Inputs small(200), large(2000);
  return modules == 200 ? small : large;
}

double childSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The CPU time (user and system) of the command and its shell, so that a
// busy machine counts less than in wall-clock time.
double seconds(const std::string& command) {
  const double start = childSeconds();
  const int status = std::system(command.c_str());
  if (status != 0) return -1;
  return childSeconds() - start;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Links by both programs in turn, one pair a round, and the ratio of
// their CPU times; false when a link failed.
bool PairedLinks(benchmark::State& state, const std::string& qrbind, const std::string& ld, const std::string& what,
                 const char* peer, std::vector<double>& qs, std::vector<double>& ls) {
  for (auto _ : state) {
    const double q = seconds(qrbind);
    const double l = seconds(ld);
    if (q < 0 || l <= 0) {
      state.SkipWithError("a link failed");
      return false;
    }
    qs.push_back(q);
    ls.push_back(l);
    state.SetIterationTime(q);
  }
  state.counters["qrbind_ms"] = 1000 * median(qs);
  state.counters["ld_ms"] = 1000 * median(ls);
  zbench::Paired paired;
  for (std::size_t i = 0; i < qs.size(); ++i) paired.add(qs[i], ls[i]);
  paired.report(state, what.c_str(), peer);
  std::printf("medians %.1f ms and %.1f ms\n", 1000 * median(qs), 1000 * median(ls));
  return true;
}

void BM_QrbindAgainstGnuLd(benchmark::State& state) {
  const int modules = static_cast<int>(state.range(0));
  Inputs& in = inputs(modules);
  if (!in.ok) {
    state.SkipWithError("the inputs could not be made (is `as` installed?)");
    return;
  }
  const std::string cd = "cd '" + in.dir.string() + "' && ";
  const std::string qrbind = cd + "'" QRBIND_PROGRAM "' -$ -o out.abs $(cat rel.list) >/dev/null 2>&1";
  const std::string ld = cd + "ld -o out.elf -e f0 -Ttext=0x100000 $(cat obj.list) >/dev/null 2>&1";
  const std::string what = "qrbind link of " + std::to_string(modules) + " modules";
  std::vector<double> qs, ls;
  PairedLinks(state, qrbind, ld, what, "GNU ld", qs, ls);
}
BENCHMARK(BM_QrbindAgainstGnuLd)->Arg(200)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QrbindAgainstGnuLd)->Arg(2000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The compiled units, kept between runs in the temporary folder under the
// run tree's compiler's stamp; empty when they could not be made.
std::string CompiledInputs() {
  static const std::string folder = []() -> std::string {
    const std::string qrdrive = std::string(ZELT_RUN_TREE) + "/bin/qrdrive";
    std::error_code absent;
    const auto stamp = fs::last_write_time(qrdrive, absent);
    if (absent) return {};
    const fs::path dir =
        fs::temp_directory_path() / ("qrbind_bench_compiled_" + std::to_string(stamp.time_since_epoch().count()));
    if (fs::exists(dir / "done")) return dir.string();
    fs::remove_all(dir, absent);
    const std::string script = std::string(ZELT_BENCH_SOURCES) + "/gen_link_inputs.sh";
    const std::string command = "sh '" + script + "' '" + dir.string() + "' '" + qrdrive + "' 2000 20 200 4 >/dev/null";
    if (std::system(command.c_str()) != 0) {
      fs::remove_all(dir, absent);
      return {};
    }
    write(dir / "done", "");
    return dir.string();
  }();
  return folder;
}

// Links the first `units` units of a folder of CompiledInputs by both
// linkers in pairs.
void LinkCompiled(benchmark::State& state, const char* folder, const char* debugOption, const char* what) {
  const int units = static_cast<int>(state.range(0));
  const std::string dir = CompiledInputs();
  if (dir.empty()) {
    state.SkipWithError("the units did not build (bench/gen_link_inputs.sh; are gcc and ld installed?)");
    return;
  }
  const std::string qrdriveFolder = "cd '" + dir + "/" + folder + "/qrdrive' && ";
  const std::string gccFolder = "cd '" + dir + "/" + folder + "/gcc' && ";
  std::string rels = "main.rel", objects = "main.o";
  for (int i = 0; i < units; ++i) {
    rels += " u" + std::to_string(i) + ".rel";
    objects += " u" + std::to_string(i) + ".o";
  }
  write(fs::path(dir) / folder / "qrdrive" / ("rel" + std::to_string(units) + ".list"), rels);
  write(fs::path(dir) / folder / "gcc" / ("obj" + std::to_string(units) + ".list"), objects);
  const std::string qrbind = qrdriveFolder + "QRHOMEVorn='" ZELT_RUN_TREE "' '" QRBIND_PROGRAM "' -TVorn " +
                             debugOption + " -o out.abs ../../big.lcf $(cat rel" + std::to_string(units) +
                             ".list) cVornstart.rel cVornio.lib cVornml.lib >/dev/null 2>&1";
  const std::string ld =
      gccFolder + "ld -o out.elf -e main $(cat obj" + std::to_string(units) + ".list) >/dev/null 2>&1";
  const std::string text = std::string(what) + " of " + std::to_string(units) + " compiled units";
  std::vector<double> qs, ls;
  if (!PairedLinks(state, qrbind, ld, text, *debugOption ? "GNU ld on gcc -g objects" : "GNU ld on gcc objects", qs,
                   ls))
    return;
  // The growth from 200 units to 2,000 of each linker.
  static std::map<std::string, std::pair<zbench::Rounds, zbench::Rounds>> earlier;
  auto& [ours, theirs] = earlier[text];
  for (std::size_t i = 0; i < qs.size(); ++i) {
    ours.add(qs[i]);
    theirs.add(ls[i]);
  }
  const std::string smaller = std::string(what) + " of 200 compiled units";
  if (units == 2000 && earlier.count(smaller)) {
    zbench::PrintGrowth(text, "of 200", ours, earlier[smaller].first);
    zbench::PrintGrowth(std::string("GNU ld, ") + (*debugOption ? "gcc -g objects" : "gcc objects") + ", of 2000 units",
                        "of 200", theirs, earlier[smaller].second);
  }
}

void BM_DebugLinkOfCompiledC(benchmark::State& state) { LinkCompiled(state, "debug", "-ga", "qrbind -g link"); }
BENCHMARK(BM_DebugLinkOfCompiledC)->Arg(200)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DebugLinkOfCompiledC)->Arg(2000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PlainLinkOfCompiledC(benchmark::State& state) { LinkCompiled(state, "plain", "", "qrbind link"); }
BENCHMARK(BM_PlainLinkOfCompiledC)->Arg(200)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
