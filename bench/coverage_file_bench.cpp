// The coverage file of a 2^24 address space with every other page touched:
// saving (runs, then one atomic write) and loading (one read, then the runs
// into bitmaps), against a plain write and read of the same bitmap bytes.
// The counter "ratio" is coverage time / plain time.  The sparse case: a
// 2^32 address space with one page in 1024 touched, its file against a
// plain write and read of the touched pages' bitmaps.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fxcommon/coveragefile.h"
#include "win/atomicfile.h"

namespace {

constexpr std::size_t kPages = (std::size_t{1} << 24) / fxcov::kPageAddresses;

std::vector<std::vector<unsigned char>> TouchedPages() {
  std::vector<std::vector<unsigned char>> pages(kPages);
  for (std::size_t p = 0; p < kPages; p += 2) {
    pages[p].assign(fxcov::kPageBytes, 0);
    for (std::size_t j = 0; j < fxcov::kPageBytes; j += 3) pages[p][j] = static_cast<unsigned char>(0x0F << (j % 5));
  }
  return pages;
}

double PlainSeconds(const std::string& path, const std::vector<std::vector<unsigned char>>& pages) {
  const auto start = std::chrono::steady_clock::now();
  std::string bytes;
  for (const auto& page : pages) bytes.append(page.empty() ? fxcov::kPageBytes : page.size(), '\0');
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  std::string back(bytes.size(), '\0');
  std::FILE* in = std::fopen(path.c_str(), "rb");
  const std::size_t got = std::fread(back.data(), 1, back.size(), in);
  std::fclose(in);
  benchmark::DoNotOptimize(got);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CoverageFileSaveLoad(benchmark::State& state) {
  const auto pages = TouchedPages();
  const std::string path = (std::filesystem::temp_directory_path() / "coverage_file_bench.bin").string();
  const std::string plainPath = path + ".plain";
  double coverage = 0, plain = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<const unsigned char*> view;
    for (const auto& page : pages) view.push_back(page.empty() ? nullptr : page.data());
    std::string bytes(1, '\0');
    fxcov::WriteCoverageRuns(view, bytes);
    zw::WriteFileAtomic(path, bytes);
    std::string back;
    zw::ReadWholeFile(path, back);
    std::vector<std::vector<unsigned char>> loaded(kPages);
    fxcov::CoverageRunReader reader(std::uint64_t{kPages} * fxcov::kPageAddresses);
    reader.Feed(reinterpret_cast<const unsigned char*>(back.data()) + 1, back.size() - 1,
                [&](bool value, std::uint64_t first, std::uint64_t count) {
                  if (!value) return;
                  for (std::uint64_t a = first; a < first + count; ++a) {
                    auto& page = loaded[a / fxcov::kPageAddresses];
                    if (page.empty()) page.assign(fxcov::kPageBytes, 0);
                    page[(a % fxcov::kPageAddresses) / 8] |= static_cast<unsigned char>(1u << (a % 8));
                  }
                });
    coverage += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    plain += PlainSeconds(plainPath, pages);
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
  }
  state.counters["ratio"] = plain > 0 ? coverage / plain : 0;
  std::filesystem::remove(path);
  std::filesystem::remove(plainPath);
}
BENCHMARK(BM_CoverageFileSaveLoad)->Unit(benchmark::kMillisecond);

constexpr std::size_t kSparsePages = (std::size_t{1} << 32) / fxcov::kPageAddresses;
constexpr std::size_t kSparseStep = 1024;

void BM_SparseCoverageFileSaveLoad(benchmark::State& state) {
  std::map<std::size_t, std::vector<unsigned char>> touched;
  for (std::size_t p = 0; p < kSparsePages; p += kSparseStep) {
    auto& bits = touched[p];
    bits.assign(fxcov::kPageBytes, 0);
    for (std::size_t j = 0; j < fxcov::kPageBytes; j += 7) bits[j] = static_cast<unsigned char>(0x81 << (j % 3));
  }
  const std::string path = (std::filesystem::temp_directory_path() / "coverage_sparse_bench.bin").string();
  const std::string plainPath = path + ".plain";
  double coverage = 0, plain = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<const unsigned char*> view(kSparsePages, nullptr);
    for (const auto& [page, bits] : touched) view[page] = bits.data();
    std::string bytes(1, '\0');
    fxcov::WriteCoverageRuns(view, bytes);
    zw::WriteFileAtomic(path, bytes);
    std::string back;
    zw::ReadWholeFile(path, back);
    std::map<std::size_t, std::vector<unsigned char>> loaded;
    fxcov::CoverageRunReader reader(std::uint64_t{kSparsePages} * fxcov::kPageAddresses);
    reader.Feed(reinterpret_cast<const unsigned char*>(back.data()) + 1, back.size() - 1,
                [&](bool value, std::uint64_t first, std::uint64_t count) {
                  if (!value) return;
                  for (std::uint64_t a = first; a < first + count; ++a) {
                    auto& page = loaded[static_cast<std::size_t>(a / fxcov::kPageAddresses)];
                    if (page.empty()) page.assign(fxcov::kPageBytes, 0);
                    page[(a % fxcov::kPageAddresses) / 8] |= static_cast<unsigned char>(1u << (a % 8));
                  }
                });
    coverage += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto plainStart = std::chrono::steady_clock::now();
    std::string raw;
    for (const auto& [page, bits] : touched) raw.append(reinterpret_cast<const char*>(bits.data()), bits.size());
    zw::WriteFileAtomic(plainPath, raw);
    std::string rawBack;
    zw::ReadWholeFile(plainPath, rawBack);
    benchmark::DoNotOptimize(rawBack.size());
    plain += std::chrono::duration<double>(std::chrono::steady_clock::now() - plainStart).count();
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
  }
  state.counters["ratio"] = plain > 0 ? coverage / plain : 0;
  std::filesystem::remove(path);
  std::filesystem::remove(plainPath);
}
BENCHMARK(BM_SparseCoverageFileSaveLoad)->Unit(benchmark::kMillisecond);

}  // namespace
