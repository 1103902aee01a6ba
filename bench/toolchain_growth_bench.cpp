// How the passes grow with the size of their input: each case runs at n and at a multiple of n (4 or 10),
// three times each in turns, and prints the two medians and their ratio (about the multiple for linear
// growth, its square for quadratic).
//   qrparse: n file-scope definitions "int gN = N;"
//   qrgen -g: the text qrparse makes of n small functions "int fN(int a) { return a + N; }"
//   qrmapout: a module of n public symbols, each with its value and attribute records
//   qrtrans -g: the compiler's -g output (qrparse -g, qrgen -g) of n initialised globals, and of n
//   functions with a static, locals, a structure and parameters, at n and 10n
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "qrgen/qrgen.h"
#include "qrmapout/qrmapout.h"
#include "qrparse/qrparse.h"
#include "qrtrans/qrtrans.h"
#include "toolchain/ieee695.h"
#include "toolchain/wholefile.h"

namespace {

namespace ieee = tc::ieee;

double Seconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The medians of three runs at n and at times n, taken in turns (the
// machine may be shared).
std::pair<double, double> Medians(int n, int times, const std::function<double(int)>& once) {
  std::vector<double> small, large;
  for (int round = 0; round < 3; ++round) {
    small.push_back(once(n));
    large.push_back(once(times * n));
  }
  std::sort(small.begin(), small.end());
  std::sort(large.begin(), large.end());
  return {small[1], large[1]};
}

// Both times, at n and at factor * n, and their ratio, the ratio also
// printed as a line of bench/paired.h's form (bench/table.sh takes it).
void ReportAt(benchmark::State& state, const char* what, int n, int factor, const std::function<double(int)>& once) {
  double small = 0, large = 0;
  for (auto _ : state) std::tie(small, large) = Medians(n, factor, once);
  const double ratio = small > 0 ? large / small : 0;
  const std::string at = std::to_string(factor) + "n";
  state.counters["n"] = n;
  state.counters["seconds_n"] = small;
  state.counters["seconds_" + at] = large;
  state.counters["ratio_" + at + "_to_n"] = ratio;
  std::printf("ratio %s, time at %d / at %d (linear: %d): %.3g (%.3g s, %.3g s)\n", what, factor * n, n, factor, ratio,
              large, small);
  std::fflush(stdout);
}

void Report(benchmark::State& state, const char* what, int n, const std::function<double(int)>& once) {
  ReportAt(state, what, n, 4, once);
}

void Report10(benchmark::State& state, const char* what, int n, const std::function<double(int)>& once) {
  ReportAt(state, what, n, 10, once);
}

// A pass run in process: the text goes in on standard input, what it writes on standard output comes back.
std::string RunPass(int (*pass)(int, const char* const*, const char* const*, std::FILE*, std::FILE*, std::FILE*),
                    std::vector<const char*> argv, const std::string& input, double* seconds) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::fopen("/dev/null", "w");
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);
  const int argc = static_cast<int>(argv.size());
  argv.push_back(nullptr);
  const char* const env[] = {nullptr};
  *seconds = Seconds([&] { pass(argc, argv.data(), env, in, out, err); });
  std::rewind(out);
  std::string text = tc::read_rest(out);
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
  return text;
}

void BM_QrparseDefinitions(benchmark::State& state) {
  Report(state, "qrparse of definitions", static_cast<int>(state.range(0)), [](int n) {
    std::string source;
    for (int i = 0; i < n; ++i) source += "int g" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    double s = 0;
    RunPass(qrparse_main, {"qrparse"}, source, &s);
    return s;
  });
}
BENCHMARK(BM_QrparseDefinitions)->Arg(40000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_QrgenDebugFunctions(benchmark::State& state) {
  Report(state, "qrgen -g of functions", static_cast<int>(state.range(0)), [](int n) {
    std::string source;
    for (int i = 0; i < n; ++i)
      source += "int f" + std::to_string(i) + "(int a) { return a + " + std::to_string(i) + "; }\n";
    double s = 0;
    // Read from standard input, the unit has no FILE record of its own.
    const std::string text = "FILE,C:\\src\\bench.c\n" + RunPass(qrparse_main, {"qrparse", "-g"}, source, &s);
    const std::string assembly = RunPass(qrgen_main, {"qrgen", "-g"}, text, &s);
    if (assembly.find("\tend") == std::string::npos) std::fprintf(stderr, "qrgen made no whole unit\n");
    return s;
  });
}
BENCHMARK(BM_QrgenDebugFunctions)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond);

std::string PublicsModule(std::uint32_t publics) {
  std::string m;
  ieee::putByte(m, ieee::kMB);
  ieee::putName(m, "DVorn");
  ieee::putName(m, "bench");
  std::size_t pointers[8];
  for (std::uint32_t n = 0; n < 8; ++n) {
    ieee::putByte(m, ieee::kAS);
    ieee::putByte(m, ieee::kASW);
    ieee::putNumber(m, n);
    pointers[n] = m.size();
    ieee::putLongNumber(m, 0);
  }
  std::uint32_t at[8] = {};
  at[0] = at[1] = static_cast<std::uint32_t>(m.size());
  m += std::string("\xF1\xCE\x21\x00\x36\x82\x01\x9D\x02\x00\xCC", 11);
  at[2] = static_cast<std::uint32_t>(m.size());
  ieee::putByte(m, ieee::kST);
  ieee::putNumber(m, 1);
  for (char c : {'A', 'S', 'P'}) ieee::putByte(m, ieee::letter(c));
  ieee::putName(m, ".data");
  for (std::uint8_t letter : {ieee::kASS, ieee::kASL}) {
    ieee::putByte(m, ieee::kAS);
    ieee::putByte(m, letter);
    ieee::putNumber(m, 1);
    ieee::putNumber(m, letter == ieee::kASS ? publics * 2 : 0x10000);
  }
  at[3] = static_cast<std::uint32_t>(m.size());
  for (std::uint32_t i = 0; i < publics; ++i) {
    const std::uint32_t index = 0x20 + i;
    ieee::putByte(m, ieee::kNI);
    ieee::putNumber(m, index);
    ieee::putName(m, "_g" + std::to_string(i));
    ieee::putByte(m, ieee::kAT);
    ieee::putByte(m, ieee::kATI);
    ieee::putNumber(m, index);
    ieee::putNumber(m, 0);
    ieee::putByte(m, ieee::kAS);
    ieee::putByte(m, ieee::kASI);
    ieee::putNumber(m, index);
    ieee::putNumber(m, 0x10000 + 2 * i);
  }
  at[4] = at[5] = static_cast<std::uint32_t>(m.size());
  ieee::putByte(m, ieee::kSB);
  ieee::putNumber(m, 1);
  at[6] = at[7] = static_cast<std::uint32_t>(m.size());
  ieee::putByte(m, ieee::kME);
  for (std::uint32_t n = 0; n < 8; ++n) ieee::patchLongNumber(m, pointers[n], at[n]);
  return m;
}

void BM_QrmapoutPublics(benchmark::State& state) {
  Report(state, "qrmapout of publics", static_cast<int>(state.range(0)), [&state](int n) {
    const std::string module = PublicsModule(static_cast<std::uint32_t>(n));
    std::vector<qrmapout::ListedFile> files;
    std::string messages;
    int status = 0;
    const double s = Seconds([&] { status = qrmapout::ListInMemory(module, {"-$"}, "", files, messages); });
    if (status != 0) state.SkipWithError(messages.c_str());
    return s;
  });
}
BENCHMARK(BM_QrmapoutPublics)->Arg(12500)->Iterations(1)->Unit(benchmark::kMillisecond);

// The compiler's -g output for a C unit: qrparse -g, then qrgen -g, in process.
std::string DebugAssembly(const std::string& source) {
  double s = 0;
  const std::string text = "FILE,C:\\src\\bench.c\n" + RunPass(qrparse_main, {"qrparse", "-g"}, source, &s);
  return RunPass(qrgen_main, {"qrgen", "-g"}, text, &s);
}

// qrtrans -g on an assembler source, in process in a scratch folder: its seconds.
double AssembleSeconds(benchmark::State& state, const std::string& assembly) {
  char folder[] = "/tmp/toolchain_growth_XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no scratch folder");
    return 0;
  }
  const std::string dir = folder;
  if (std::FILE* f = std::fopen((dir + "/unit.asm").c_str(), "wb")) {
    std::fwrite(assembly.data(), 1, assembly.size(), f);
    std::fclose(f);
  }
  const std::string source = dir + "/unit.asm", object = dir + "/unit.rel", tmp = "TMP=" + dir;
  const char* argv[] = {"qrtrans", "-g", "-o", object.c_str(), source.c_str(), nullptr};
  const char* env[] = {tmp.c_str(), nullptr};
  std::FILE* out = std::fopen("/dev/null", "w");
  int status = 0;
  const double s = Seconds([&] { status = qrtrans_main(5, argv, env, out, out); });
  std::fclose(out);
  if (status > 1) state.SkipWithError("qrtrans failed");
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return s;
}

void BM_QrtransDebugGlobals(benchmark::State& state) {
  Report10(state, "qrtrans -g of initialised globals", static_cast<int>(state.range(0)), [&state](int n) {
    std::string source;
    for (int i = 0; i < n; ++i) source += "int g" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    source += "int main(void) { return g1; }\n";
    return AssembleSeconds(state, DebugAssembly(source));
  });
}
BENCHMARK(BM_QrtransDebugGlobals)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_QrtransDebugFunctions(benchmark::State& state) {
  Report10(state, "qrtrans -g of functions", static_cast<int>(state.range(0)), [&state](int n) {
    std::string source = "struct s { int a; long b; };\n";
    for (int i = 0; i < n; ++i) {
      const std::string k = std::to_string(i);
      source += "static int s" + k + "; int f" + k + "(int a, long b) { int x = a + " + k + "; struct s t; t.a = x; s" +
                k + " += x; return t.a + (int)b; }\n";
    }
    source += "int main(void) { return f1(1, 2); }\n";
    return AssembleSeconds(state, DebugAssembly(source));
  });
}
BENCHMARK(BM_QrtransDebugFunctions)->Arg(800)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
