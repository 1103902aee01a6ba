// The linker against GNU ld on inputs of the same shape: 200 modules, each
// with 5000 bytes of code holding 100 four-byte references to the next
// module's public symbol (1 MB of load data, 20,000 relocations).  qrbind
// links Vorn modules, ld the ELF objects that `as` makes of the same
// layout; both run as programs.  The counters give each time and the ratio
// qrbind / ld.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "toolchain/ieee695.h"

namespace {

namespace fs = std::filesystem;
namespace ieee = tc::ieee;

constexpr int kModules = 200;
constexpr int kReferences = 100;
constexpr int kFill = 46;  // code bytes before each reference

std::string symbolName(int i) { return "f" + std::to_string(i % kModules); }

std::string vornModule(int i) {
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
  ieee::putName(m, symbolName(i));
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
  ieee::putName(m, symbolName(i + 1));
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

std::string elfSource(int i) {
  std::string s = ".text\n.globl " + symbolName(i) + "\n" + symbolName(i) + ":\n";
  for (int r = 0; r < kReferences; ++r)
    s += ".fill " + std::to_string(kFill) + ",1,0x5a\n.long " + symbolName(i + 1) + "\n";
  return s;
}

void write(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The inputs, made once per process.
struct Inputs {
  fs::path dir;
  std::string relList, objList;
  bool ok = false;

  Inputs() {
    std::string pattern = (fs::temp_directory_path() / "qrbind-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    dir = pattern;
    for (int i = 0; i < kModules; ++i) {
      const std::string n = "m" + std::to_string(i);
      write(dir / (n + ".rel"), vornModule(i));
      write(dir / (n + ".s"), elfSource(i));
      const std::string as = "cd '" + dir.string() + "' && as -o " + n + ".o " + n + ".s";
      if (std::system(as.c_str()) != 0) return;
      relList += " " + n + ".rel";
      objList += " " + n + ".o";
    }
    ok = true;
  }
  ~Inputs() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Inputs& inputs() {
  static Inputs in;
  return in;
}

double seconds(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const auto end = std::chrono::steady_clock::now();
  if (status != 0) return -1;
  return std::chrono::duration<double>(end - start).count();
}

void BM_QrbindAgainstGnuLd(benchmark::State& state) {
  Inputs& in = inputs();
  if (!in.ok) {
    state.SkipWithError("the inputs could not be made (is `as` installed?)");
    return;
  }
  const std::string cd = "cd '" + in.dir.string() + "' && ";
  const std::string qrbind = cd + "'" QRBIND_PROGRAM "' -$ -o out.abs" + in.relList + " >/dev/null 2>&1";
  const std::string ld = cd + "ld -o out.elf -e f0 -Ttext=0x100000" + in.objList + " >/dev/null 2>&1";
  double qrbindTotal = 0, ldTotal = 0;
  for (auto _ : state) {
    const double q = seconds(qrbind);
    const double l = seconds(ld);
    if (q < 0 || l < 0) {
      state.SkipWithError("a link failed");
      return;
    }
    qrbindTotal += q;
    ldTotal += l;
    state.SetIterationTime(q);
  }
  state.counters["qrbind_ms"] = 1000 * qrbindTotal / static_cast<double>(state.iterations());
  state.counters["ld_ms"] = 1000 * ldTotal / static_cast<double>(state.iterations());
  state.counters["ratio"] = ldTotal > 0 ? qrbindTotal / ldTotal : 0;
}
BENCHMARK(BM_QrbindAgainstGnuLd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
