// The Vorn interpreter on a checksum loop over 4 KB (a call, a load, an
// add and a store per word), through the simulator core on a VornD2.
// Counters: "ips" instructions per second; "ratio" the interpreted run's
// time over the same loop compiled natively.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "issengine/issengine.h"
#include "vorncode/assemble.h"

namespace iss_vorn_bench {

constexpr std::uint32_t kStart = 0xFE0000, kData = 0x1000, kWords = 2048;

// Assembles lines one after another; answers the next address.
std::uint32_t Put(iss::InstanceInfo* in, std::uint32_t address, std::initializer_list<const char*> lines) {
  for (const char* line : lines) {
    vorn::AssemblyWork work;
    work.address = address;
    vorn::AssemblyOptions options;
    if (vorn::AssembleLine(vorn::DeviceTables(0), options, line, work, nullptr) != 0) {
      std::fprintf(stderr, "cannot assemble %s\n", line);
      return address;
    }
    in->memoryMap->writeNoRestriction(address, work.code, work.length);
    address += static_cast<std::uint32_t>(work.length);
  }
  return address;
}

std::uint32_t Load(iss::InstanceInfo* in) {
  const std::uint32_t sub = 0xFE0100;
  std::uint32_t loop = Put(in, kStart, {"LD XSP,0x3000", "LD XHL,0x1000", "LD BC,2048", "LD XDE,0"});
  char djnz[40];
  std::snprintf(djnz, sizeof djnz, "DJNZ BC,0x%X", loop);
  Put(in, loop, {"CALL 0xFE0100", djnz, "HALT"});
  Put(in, sub, {"LD WA,(XHL+)", "EXTZ XWA", "ADD XDE,XWA", "LD (0x2800),XDE", "RET"});
  std::vector<std::uint8_t> data(2 * kWords);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 3);
  in->memoryMap->writeNoRestriction(kData, data.data(), static_cast<int>(data.size()));
  return 4 + kWords * 7 + 1;  // instructions of one run
}

__attribute__((noinline)) void Add(std::uint32_t& sum, const std::uint16_t*& p, volatile std::uint32_t* out) {
  sum += *p++;
  *out = sum;
}

double NativeSeconds(int repeat) {
  std::vector<std::uint16_t> data(kWords);
  for (std::size_t i = 0; i < kWords; ++i) data[i] = static_cast<std::uint16_t>((i * 14 + 3) | (i * 14 + 10) << 8);
  volatile std::uint32_t out = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (int r = 0; r < repeat; ++r) {
    std::uint32_t sum = 0;
    const std::uint16_t* p = data.data();
    for (std::uint32_t n = kWords; n != 0; --n) Add(sum, p, &out);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_VornChecksum(benchmark::State& state) {
  iss::InstanceInfo* in = connectSimulator("VornD2", 0);
  if (!in) {
    state.SkipWithError("no VornD2");
    return;
  }
  std::uint32_t perRun = Load(in);
  std::uint64_t instructions = 0;
  int runs = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::uint32_t before = in->executeCycle->getExecuteCount();
    in->execution->executeStepAddress(0, kStart);
    instructions += in->executeCycle->getExecuteCount() - before;
    ++runs;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (instructions != static_cast<std::uint64_t>(perRun) * runs) state.SkipWithError("the program did not run through");
  state.counters["ips"] = benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
  double native = NativeSeconds(runs * 10) / 10;
  state.counters["ratio"] = native > 0 ? seconds / native : 0;
  disconnectSimulator();
}
BENCHMARK(BM_VornChecksum)->Unit(benchmark::kMillisecond);

}  // namespace iss_vorn_bench
