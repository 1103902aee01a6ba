// Find in files over a generated tree (2,000 files of 400 lines) into a
// counting sink, against `grep -rn` on the same tree.  The counter
// "ratio_to_grep" is the search's time over grep's; it is printed too.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "search.h"
#include "win/pathmap.h"

namespace {

// GREPPANE_FILES overrides the number of files.
int FileCount() {
  const char* text = std::getenv("GREPPANE_FILES");
  return text && std::atoi(text) > 0 ? std::atoi(text) : 2000;
}
constexpr int kLines = 400;
bool g_treeMade = false;

const std::filesystem::path& GeneratedTree() {
  static const std::filesystem::path root = [] {
    const std::filesystem::path r = std::filesystem::temp_directory_path() / ("greppane_bench_" + std::to_string(::getpid()));
    for (int i = 0; i < FileCount(); ++i) {
      const std::filesystem::path folder = r / ("d" + std::to_string(i / 100));
      std::filesystem::create_directories(folder);
      std::ofstream file(folder / ("f" + std::to_string(i) + ".c"), std::ios::binary);
      for (int line = 0; line < kLines; ++line) {
        file << "static int value_" << line << " = " << (i * kLines + line) % 977 << ";";
        if (line % 50 == 7) file << " /* needle here */";
        file << "\r\n";
      }
    }
    g_treeMade = true;
    return r;
  }();
  return root;
}

class CountingOutput : public greppane::SearchOutput {
 public:
  long lines = 0;
  void Begin() override {}
  void Line(const std::string&, LONG, LONG, const std::string&) override { ++lines; }
};

double GrepSeconds(const std::filesystem::path& root) {
  const std::string command = "grep -rn --include='*.c' needle '" + root.string() + "' > /dev/null 2>&1";
  const auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) return 0;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FindInFiles(benchmark::State& state) {
  const std::filesystem::path& root = GeneratedTree();
  greppane::CFileSearchParam param;
  param.findText = "needle";
  param.filter = "*.c";
  param.folder = zw::ToWindows(root.string()) + "\\";
  param.subFolder = TRUE;
  param.matchCase = TRUE;
  param.texts = {"%s", "%d", "", "%s"};
  double searched = 0;
  long hits = 0;
  for (auto _ : state) {
    CountingOutput sink;
    const auto start = std::chrono::steady_clock::now();
    greppane::RunSearch(param, sink);
    searched += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    hits = sink.lines;
  }
  const double grep = GrepSeconds(root);
  const double ratio = grep > 0 ? searched / static_cast<double>(state.iterations()) / grep : 0;
  state.counters["ratio_to_grep"] = ratio;
  state.counters["lines_written"] = static_cast<double>(hits);
  std::printf("find in files / grep -rn: %.2f\n", ratio);
  state.SetItemsProcessed(state.iterations() * FileCount());
}
BENCHMARK(BM_FindInFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

void RemoveTree() {
  if (!g_treeMade) return;
  std::error_code ignored;
  std::filesystem::remove_all(GeneratedTree(), ignored);
}
const int kRemoveAtExit = std::atexit(RemoveTree);

}  // namespace
