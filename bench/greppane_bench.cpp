// Find in files over a generated tree (2,000 files of 400 lines) into a
// counting sink, against `grep -rn` on the same tree (paired runs: the
// search's time over grep's).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "paired.h"
#include "search.h"
#include "win/pathmap.h"

namespace {

// GREPPANE_FILES overrides the number of files.
int FileCount() {
  const char* text = std::getenv("GREPPANE_FILES");
  return text && std::atoi(text) > 0 ? std::atoi(text) : 2000;
}
constexpr int kLines = 400;

const std::filesystem::path& GeneratedTree() {
  static const std::filesystem::path root = [] {
    const std::filesystem::path r =
        std::filesystem::temp_directory_path() / ("greppane_bench_" + std::to_string(::getpid()));
    zbench::RemoveAtExit(r.string());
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

void BM_FindInFiles(benchmark::State& state) {
  const std::filesystem::path& root = GeneratedTree();
  greppane::CFileSearchParam param;
  param.findText = "needle";
  param.filter = "*.c";
  param.folder = zw::ToWindows(root.string()) + "\\";
  param.subFolder = TRUE;
  param.matchCase = TRUE;
  param.texts = {"%s", "%d", "", "%s"};
  const std::vector<std::string> grep = {"grep", "-rn", "--include=*.c", "needle", root.string()};
  zbench::Paired paired;
  long hits = 0;
  for (auto _ : state) {
    CountingOutput sink;
    const double searched = zbench::Seconds([&] { greppane::RunSearch(param, sink); });
    paired.add(searched, zbench::PeerSeconds(grep));
    hits = sink.lines;
  }
  state.counters["lines_written"] = static_cast<double>(hits);
  paired.report(state, "find in files", "grep -rn");
  state.SetItemsProcessed(state.iterations() * FileCount());
}
BENCHMARK(BM_FindInFiles)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
