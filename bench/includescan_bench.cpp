// The include scanner on 2,000 generated C sources, each including a chain
// of 20 nested headers, against `gcc -MM` on the same files (paired runs:
// the scanner's time over gcc's).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "paired.h"
#include "projhub/includescanner.h"
#include "win/pathmap.h"

namespace {

// INCLUDESCAN_SOURCES overrides the number of sources.
int SourceCount() {
  const char* text = std::getenv("INCLUDESCAN_SOURCES");
  return text && std::atoi(text) > 0 ? std::atoi(text) : 2000;
}
constexpr int kDepth = 20;

struct Tree {
  std::filesystem::path root;
  std::vector<std::string> windowsSources;
};

const Tree& GeneratedTree() {
  static Tree tree = [] {
    Tree t;
    t.root = std::filesystem::temp_directory_path() / ("includescan_bench_" + std::to_string(::getpid()));
    zbench::RemoveAtExit(t.root.string());
    std::filesystem::create_directories(t.root / "inc");
    for (int level = 0; level < kDepth; ++level) {
      std::ofstream header(t.root / "inc" / ("h" + std::to_string(level) + ".h"));
      header << "#ifndef H" << level << "\n#define H" << level << "\n";
      if (level + 1 < kDepth) header << "#include \"h" << level + 1 << ".h\"\n";
      header << "int v" << level << ";\n#endif\n";
    }
    for (int i = 0; i < SourceCount(); ++i) {
      const std::string name = "s" + std::to_string(i) + ".c";
      std::ofstream source(t.root / name);
      source << "/* generated */\n#include <h0.h>\nint f" << i << "(void) { return v0; }\n";
      t.windowsSources.push_back(zw::ToWindows((t.root / name).string()));
    }
    return t;
  }();
  return tree;
}

void BM_ScanGeneratedSources(benchmark::State& state) {
  const Tree& tree = GeneratedTree();
  projhub::CIncludeScanner& scanner = projhub::IncludeScanner();
  scanner.SetScanFamily("Vorn");
  const std::string inc = zw::ToWindows((tree.root / "inc").string());
  scanner.SetIncludeBaseFolder(zw::ToWindows(tree.root.string()));
  std::vector<std::string> gcc = {"gcc", "-MM", "-I", "inc"};
  for (int i = 0; i < SourceCount(); ++i) gcc.push_back("s" + std::to_string(i) + ".c");
  zbench::Paired paired;
  for (auto _ : state) {
    const double scanned = zbench::Seconds([&] {
      for (const std::string& source : tree.windowsSources) {
        projhub::StringArray paths, kinds;
        scanner.ScanFileDependencies(source, paths, kinds, {inc}, 0, 0, "", "");
        benchmark::DoNotOptimize(paths.data());
      }
    });
    paired.add(scanned, zbench::PeerSeconds(gcc, tree.root.string()));
  }
  paired.report(state, "include scanner", "gcc -MM");
  state.SetItemsProcessed(state.iterations() * SourceCount());
}
BENCHMARK(BM_ScanGeneratedSources)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
