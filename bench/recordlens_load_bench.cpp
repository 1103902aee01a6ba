// The log viewer's load of a 1,000,000-record execution log over a linked
// program (read, execution index with a name and a scope per record)
// against a plain read of the same file.  The counter "ratio" is load time
// / plain time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "recordlens/dbserver.h"
#include "rllink/rllink.h"

namespace {

constexpr std::uint32_t kRecords = 1000000;

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
}

// Records alternate between runs in main (0x1000) and f (0x1016) of the
// program the log names.
std::string LogPath() {
  static const std::string path = [] {
    const std::string file = (std::filesystem::temp_directory_path() / "recordlens_load_bench.lvf").string();
    const std::size_t part = rllink::kLogHeaderSize, ring = rllink::kDescriptorSize + std::size_t{kRecords} * 8;
    std::vector<std::uint8_t> b(part + ring, 0);
    std::memcpy(b.data(), "DVorn0", 6);
    b[rllink::kHeaderVersion] = 6;
    const std::string program = RECORDLENS_BENCH_PROGRAM;
    std::memcpy(b.data() + rllink::kHeaderObjectPath, program.c_str(), program.size());
    Put32(b, rllink::kHeaderExecutionPart, static_cast<std::uint32_t>(part));
    Put32(b, part, static_cast<std::uint32_t>(part + ring));
    Put32(b, part + 4, rllink::kDescriptorSize);
    Put32(b, part + 8, static_cast<std::uint32_t>(rllink::kDescriptorSize + (kRecords - 1) * 8));
    for (std::uint32_t i = 0; i < kRecords; ++i) {
      const std::size_t at = part + rllink::kDescriptorSize + std::size_t{i} * 8;
      Put32(b, at, i);
      Put32(b, at + 4, (i / 16) % 2 ? 0x1016 + 2 * (i % 4) : 0x1000 + 2 * (i % 8));
    }
    std::FILE* f = std::fopen(file.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    return file;
  }();
  return path;
}

double PlainSeconds(const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  std::vector<std::uint8_t> bytes(std::filesystem::file_size(path));
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  benchmark::DoNotOptimize(got);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LoadAndIndex(benchmark::State& state) {
  recordlens::OmfWrapper::SetProgramFolder(RECORDLENS_BENCH_BIN);
  const std::string path = LogPath();
  double load = 0, plain = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    recordlens::CDBServer db;
    if (db.readLogFile(path.c_str()) != 0 || db.execCount() != static_cast<int>(kRecords)) {
      state.SkipWithError("the log did not load");
      break;
    }
    benchmark::DoNotOptimize(db.functionChangeCount());
    load += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    plain += PlainSeconds(path);
  }
  state.counters["ratio"] = plain > 0 ? load / plain : 0;
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_LoadAndIndex)->Unit(benchmark::kMillisecond);

}  // namespace
