// The MEMORY areas of a generated command file with 20,000 entries, read
// with the linker's reader, against a plain read of the same file (paired
// runs: reader time / plain time).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "paired.h"
#include "qrbind/memoryareas.h"

namespace {

constexpr int kEntries = 20000;

std::string MemoryBlock() {
  std::string text = "MEMORY\n{\n";
  char line[96];
  for (int i = 0; i < kEntries; ++i) {
    std::snprintf(line, sizeof line, "  area%d (RW) : ORIGIN = 0x%X, LENGTH = 0x100\n", i, 0x1000 + i * 0x100);
    text += line;
  }
  return text + "}\n";
}

void BM_MemoryAreasOfALargeBlock(benchmark::State& state) {
  // One file per run, removed however the run ends normally.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("memoryareas_bench_" + std::to_string(::getpid()) + ".lcf")).string();
  zbench::RemoveAtExit(path);
  const std::string text = MemoryBlock();
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  zbench::Paired paired;
  for (auto _ : state) {
    std::size_t areas = 0;
    const double reader = zbench::Seconds([&] { areas = qrbind::ReadCommandFileMemory(path).areas.size(); });
    if (areas != static_cast<std::size_t>(kEntries)) state.SkipWithError("areas missing");
    const double plain = zbench::Seconds([&] {
      std::string back(text.size(), '\0');
      if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        benchmark::DoNotOptimize(std::fread(back.data(), 1, back.size(), f));
        std::fclose(f);
      }
    });
    paired.add(reader, plain);
  }
  paired.report(state, "memory-area reader", "plain read");
}
BENCHMARK(BM_MemoryAreasOfALargeBlock)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
