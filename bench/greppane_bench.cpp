// Find in files into a counting sink against a parallel grep on as many
// processes as the search has threads (find | xargs -P grep -n; the
// headline) and against `grep -rn` on the same tree (paired runs: the
// search's time over each peer's): over a copy of this source tree
// (without the build and the repository) and over a generated tree (2,000
// files of 400 lines), on the machine's cores and on one thread.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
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

// A copy of the source tree's files, made once (the folders "out" and
// ".git" left out); GREPPANE_TREE names a tree to search instead, so that
// a trace of the run holds the search's calls alone.
const std::filesystem::path& SourceTree() {
  static const std::filesystem::path root = [] {
    namespace fs = std::filesystem;
    if (const char* given = std::getenv("GREPPANE_TREE"); given && *given) return fs::path(given);
    const fs::path r = fs::temp_directory_path() / ("greppane_bench_src_" + std::to_string(::getpid()));
    zbench::RemoveAtExit(r.string());
    const fs::path from = ZELT_SOURCE_DIR;
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
      const fs::path relative = fs::relative(it->path(), from);
      if (it.depth() == 0 && it->is_directory() && (relative == "out" || relative == ".git")) {
        it.disable_recursion_pending();
        continue;
      }
      if (it->is_symlink()) continue;
      if (it->is_directory())
        fs::create_directories(r / relative);
      else if (it->is_regular_file())
        fs::copy_file(it->path(), r / relative);
    }
    return r;
  }();
  return root;
}

// The search of `text` in the files of `filter` under root, on `threads`
// threads (0: the machine's cores), against grep's.
void FindInFiles(benchmark::State& state, const std::filesystem::path& root, const char* text, const char* filter,
                 unsigned threads, const char* what) {
  greppane::CFileSearchParam param;
  param.findText = text;
  param.filter = filter;
  param.folder = zw::ToWindows(root.string()) + "\\";
  param.subFolder = TRUE;
  param.matchCase = TRUE;
  param.texts = {"%s", "%d", "", "%s"};
  std::vector<std::string> grep = {"grep", "-rn"};
  if (std::string(filter) != "*.*") grep.push_back(std::string("--include=") + filter);
  grep.push_back(text);
  grep.push_back(root.string());
  // The files in one batch a process (find's walk timed with them); xargs
  // answers 123 when a batch held no match.
  const unsigned processes = threads ? threads : std::max(1u, std::thread::hardware_concurrency());
  const std::string name = std::string(filter) != "*.*" ? std::string(" -name '") + filter + "'" : "";
  const std::string p = std::to_string(processes);
  const std::string parallelPeer = "grep -n in " + p + (processes == 1 ? " process" : " processes");
  const std::vector<std::string> parallel = {
      "/bin/sh", "-c",
      "l=$(mktemp); find '" + root.string() + "' -type f" + name +
          " -print0 > \"$l\"; n=$(tr -cd '\\0' < \"$l\" | wc -c); xargs -0 -r -P " + p + " -n $(( (n + " + p +
          " - 1) / " + p + " )) grep -n -H -- '" + text +
          "' < \"$l\"; s=$?; rm -f \"$l\"; [ $s -eq 0 ] || [ $s -eq 123 ]"};
  zbench::Paired paired, inParallel;
  long hits = 0;
  for (auto _ : state) {
    CountingOutput sink;
    const double searched = zbench::Seconds([&] { greppane::RunSearch(param, sink, threads); });
    inParallel.add(searched, zbench::PeerSeconds(parallel));
    paired.add(searched, zbench::PeerSeconds(grep));
    hits = sink.lines;
  }
  state.counters["lines_written"] = static_cast<double>(hits);
  inParallel.print(what, parallelPeer.c_str());
  paired.report(state, what, "grep -rn");
}

void BM_FindInSourceTree(benchmark::State& state) {
  FindInFiles(state, SourceTree(), "CreateFileA", "*.*", 0, "find in files, this source tree");
}
void BM_FindInSourceTreeOneThread(benchmark::State& state) {
  FindInFiles(state, SourceTree(), "CreateFileA", "*.*", 1, "find in files, this source tree, one thread");
}
void BM_FindInFiles(benchmark::State& state) {
  FindInFiles(state, GeneratedTree(), "needle", "*.c", 0, "find in files");
  state.SetItemsProcessed(state.iterations() * FileCount());
}
void BM_FindInFilesOneThread(benchmark::State& state) {
  FindInFiles(state, GeneratedTree(), "needle", "*.c", 1, "find in files, one thread");
}
BENCHMARK(BM_FindInSourceTree)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_FindInSourceTreeOneThread)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FindInFiles)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_FindInFilesOneThread)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
