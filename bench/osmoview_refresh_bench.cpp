// The Quor kernel reader bringing a 255-task kernel up to date: the tables
// are invalidated and read again 1000 times (one copy of each table from
// the target double, decoding in the target's byte order, the saved
// contexts).  Reports how that compares with a plain copy and byte swap of
// the same tables.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "com/objbase.h"
#include "debuggerfakes/fakememory.h"
#include "fakeprogram.h"
#include "objectlink.h"
#include "quorimage.h"
#include "quorreader.h"
#include "shell.h"
#include "testkit/sandbox.h"

namespace {

constexpr int kReads = 1000;

ovtest::QuorImage BigKernel() {
  ovtest::QuorImage::Counts counts;
  counts.tasks = 255;
  counts.semaphores = 64;
  counts.mailboxes = 32;
  counts.flags = 32;
  counts.priorities = 31;
  return ovtest::QuorImage::Standard(counts, true);
}

// The baseline: the image's bytes copied and every 32-bit word swapped.
std::uint64_t PlainCopyAndSwap(const std::vector<std::uint8_t>& image, std::vector<std::uint8_t>& copy) {
  std::memcpy(copy.data(), image.data(), image.size());
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i + 4 <= copy.size(); i += 4) {
    std::uint32_t word;
    std::memcpy(&word, copy.data() + i, 4);
    word = __builtin_bswap32(word);
    sum += word;
  }
  return sum;
}

void BM_QuorRefresh(benchmark::State& state) {
  zt::Sandbox sandbox;
  CoInitialize(nullptr);
  auto target = zc::MakeObject<dbgfake::FakeMemoryTarget>();
  auto program = std::make_unique<ovtest::FakeProgram>();
  osmo::Shell().manager = target.Get();
  osmo::Shell().memory = target.Get();
  osmo::Shell().registers = target.Get();
  osmo::ObjectLink().Bind(static_cast<IDispatch*>(program->omf.Get()));
  const ovtest::QuorImage image = BigKernel();
  image.Apply(*target, *program);
  std::vector<std::uint8_t> bytes;
  for (const auto& [address, value] : image.bytes) bytes.push_back(value);
  std::vector<std::uint8_t> copy(bytes.size());

  double readerSeconds = 0, plainSeconds = 0;
  for (auto _ : state) {
    COSsrvQuor reader;
    if (reader.BuildObjectSet() != 1) {
      state.SkipWithError("the kernel image does not build");
      break;
    }
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kReads; ++i) {
      reader.InvalidateObjectSet();
      benchmark::DoNotOptimize(reader.IsKernelReady());
    }
    readerSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kReads; ++i) benchmark::DoNotOptimize(PlainCopyAndSwap(bytes, copy));
    plainSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (plainSeconds > 0)
    std::printf("reader / plain copy and swap of %zu bytes: %.1f\n", bytes.size(), readerSeconds / plainSeconds);
  state.counters["reads/s"] = benchmark::Counter(static_cast<double>(kReads) * state.iterations() / readerSeconds);
  osmo::ObjectLink().Release();
  osmo::Shell() = osmo::ShellState();
  program.reset();
  target = nullptr;
  CoUninitialize();
}
BENCHMARK(BM_QuorRefresh)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
