// The function scanner over 1,000 generated C files of 50 functions each,
// against a plain read of the same files.  The counter "ratio_to_read" is
// the scan's time over the read's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "projhub/funcscanner.h"
#include "projhub/linkcommandfile.h"
#include "win/pathmap.h"

namespace {

// Writes the generated files once per process, times ParseFile plus CollectFunctions on each of
// them, then reads the same files whole to get the divisor of the ratio. Sources holds each path
// twice, at the same index in both lists: the native form for the read, the converted form for the
// parser. The read runs once, after the scan loop, so it stays out of the benchmark's own time.
constexpr int kFiles = 1000;
constexpr int kFunctions = 50;

struct Sources {
  std::vector<std::string> native;
  std::vector<std::string> windows;
};

const Sources& GeneratedSources() {
  static Sources sources = [] {
    Sources s;
    const auto root = std::filesystem::temp_directory_path() / ("functionscan_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    for (int i = 0; i < kFiles; ++i) {
      const auto path = root / ("f" + std::to_string(i) + ".c");
      std::ofstream out(path);
      out << "/* generated */\n#include <stdio.h>\nstruct pair { int a, b; };\n";
      // The brace in the '{' literal has no partner: a scanner that counted braces without
      // skipping character literals would miss the end of the function and the ones after it.
      for (int f = 0; f < kFunctions; ++f)
        out << "static int fn" << f << "(int count, const char *name[])\n{\n  int k = count * " << f
            << ";\n  if (k > 3) { k -= 2; } /* step */\n  return k + (name[0][0] == '{');\n}\n";
      s.native.push_back(path.string());
      s.windows.push_back(zw::ToWindows(path.string()));
    }
    return s;
  }();
  return sources;
}

double ReadSeconds(const Sources& sources) {
  const auto start = std::chrono::steady_clock::now();
  std::size_t bytes = 0;
  for (const std::string& path : sources.native) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    bytes += text.str().size();
  }
  // The byte count is otherwise unused; this keeps the compiler from dropping it.
  benchmark::DoNotOptimize(bytes);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ScanFunctions(benchmark::State& state) {
  const Sources& sources = GeneratedSources();
  double scanned = 0;
  std::size_t functions = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : sources.windows) {
      projhub::CPerserFile file;
      file.ParseFile(path.c_str(), nullptr);
      projhub::FunctionList found;
      file.CollectFunctions(found);
      functions += found.size();
    }
    scanned += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double read = ReadSeconds(sources);
  // The count adds up over the iterations, so it is divided back to one pass: 1000 * 50 = 50,000
  // when each generated function is found.
  state.counters["functions"] = static_cast<double>(functions / state.iterations());
  state.counters["ratio_to_read"] = read > 0 ? scanned / static_cast<double>(state.iterations()) / read : 0;
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ScanFunctions)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
