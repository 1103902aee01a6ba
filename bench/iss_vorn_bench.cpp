// The Vorn interpreter on a checksum loop over 4 KB (a call, a load, an
// add and a store per word), through the simulator core on a VornD2, against
// the goal of 100 M instructions/s.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "issengine/issengine.h"
#include "vorncode/assemble.h"

namespace iss_vorn_bench {

constexpr std::uint32_t kStart = 0xFE0000, kData = 0x1000, kWords = 2048;
constexpr double kGoalMips = 100;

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

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Each iteration times batches of runs on the thread's CPU clock (the
// machine may be shared): the counters are the batches' median, minimum and
// maximum in M instructions/s, and the median's share of the goal.
void BM_VornChecksum(benchmark::State& state) {
  iss::InstanceInfo* in = connectSimulator("VornD2", 0);
  if (!in) {
    state.SkipWithError("no VornD2");
    return;
  }
  const std::uint32_t perRun = Load(in);
  constexpr int kBatches = 15, kRunsPerBatch = 40;
  std::vector<double> rates;
  for (auto _ : state) {
    for (int b = 0; b < kBatches; ++b) {
      std::uint64_t instructions = 0;
      const double t0 = ThreadSeconds();
      for (int r = 0; r < kRunsPerBatch; ++r) {
        std::uint32_t before = in->executeCycle->getExecuteCount();
        in->execution->executeStepAddress(0, kStart);
        instructions += in->executeCycle->getExecuteCount() - before;
      }
      const double seconds = ThreadSeconds() - t0;
      if (instructions != static_cast<std::uint64_t>(perRun) * kRunsPerBatch) {
        state.SkipWithError("the program did not run through");
        disconnectSimulator();
        return;
      }
      if (seconds > 0) rates.push_back(static_cast<double>(instructions) / seconds / 1e6);
    }
  }
  std::sort(rates.begin(), rates.end());
  if (!rates.empty()) {
    const double median = rates[rates.size() / 2];
    state.counters["Mips"] = median;
    state.counters["min"] = rates.front();
    state.counters["max"] = rates.back();
    state.counters["of_goal"] = median / kGoalMips;
    std::printf("Vorn interpreter, checksum loop: %.1f M instructions/s (%.1f-%.1f), %.2f of the goal of %.0f M/s\n",
                median, rates.front(), rates.back(), median / kGoalMips, kGoalMips);
  }
  disconnectSimulator();
}
BENCHMARK(BM_VornChecksum)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace iss_vorn_bench
