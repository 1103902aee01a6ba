// The Vorn interpreter as a person meets it: C programs of bench/vornc
// compiled by the run tree's qrdrive (-Ao, at -O1 and -O3, linked with the
// start-up module and libraries for VornD2) and run to their HALT by the
// vornrun program, timed by the wall clock, process and load included.
// Each row is the rounds' median of M instructions/s with their minimum
// and maximum, against the goal of 300 M instructions/s; the count of a
// program's instructions comes from one run of vornrun's library.  Then the
// hand-written checksum loop over 4 KB through the core, on the thread's
// CPU time, as before.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "issengine/issengine.h"
#include "paired.h"
#include "vornc_build.h"
#include "vorncode/assemble.h"
#include "vornrun.h"

namespace iss_vorn_bench {

namespace fs = std::filesystem;

constexpr double kGoalMips = 300;

// The rounds' median, minimum and maximum of M instructions/s.
struct Rates : zbench::Rounds {
  // A line "figure <what> / <peer>: <text>" that bench/table.sh collects.
  void report(benchmark::State& state, const std::string& what, const char* clock) const {
    state.counters["Mips"] = median();
    state.counters["min"] = min();
    state.counters["max"] = max();
    state.counters["of_goal"] = median() / kGoalMips;
    std::printf("figure %s, %s / goal of %.0f M instructions/s: %.3g M instructions/s (min %.3g, max %.3g, %zu runs)\n",
                what.c_str(), clock, kGoalMips, median(), min(), max(), values.size());
    std::fflush(stdout);
  }
};

// A program of bench/vornc built at a level; empty when a step failed.
std::string Build(const std::string& program, int level) {
  std::ifstream file(fs::path(ZELT_BENCH_SOURCES) / "vornc" / (program + ".c"), std::ios::binary);
  const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return zbench::BuildVornProgram(program, source, level);
}

void BM_VornCompiledC(benchmark::State& state, const std::string& program, int level) {
  const std::string module = Build(program, level);
  if (module.empty()) {
    state.SkipWithError("the program did not build");
    return;
  }
  vornrun::Options options;
  options.module = module;
  options.steps = 0xFFFFFFFFu;
  const vornrun::Result counted = vornrun::Run(options);
  if (counted.status != vornrun::kHalt) {
    state.SkipWithError(("the program did not halt: " + counted.line).c_str());
    return;
  }
  const std::vector<std::string> run = {ZELT_VORNRUN, "--steps", "4294967295", module};
  Rates rates;
  for (auto _ : state) {
    for (int round = 0; round < 7; ++round) {
      const double seconds = zbench::RunPeer(run).seconds;
      if (seconds < 0) {
        state.SkipWithError("vornrun failed");
        return;
      }
      if (seconds > 0) rates.add(static_cast<double>(counted.executed) / seconds / 1e6);
    }
  }
  state.counters["instructions"] = counted.executed;
  rates.report(state, "Vorn interpreter, " + program + " -O" + std::to_string(level) + " through vornrun", "wall time");
}
BENCHMARK_CAPTURE(BM_VornCompiledC, loop_O1, std::string("loop"), 1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_VornCompiledC, loop_O3, std::string("loop"), 3)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_VornCompiledC, sieve_O3, std::string("sieve"), 3)->Unit(benchmark::kMillisecond)->Iterations(1);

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

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Batches of runs of the checksum loop on the thread's CPU clock.
void BM_VornChecksum(benchmark::State& state) {
  iss::InstanceInfo* in = connectSimulator("VornD2", 0);
  if (!in) {
    state.SkipWithError("no VornD2");
    return;
  }
  const std::uint32_t perRun = Load(in);
  constexpr int kBatches = 15, kRunsPerBatch = 40;
  Rates rates;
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
      if (seconds > 0) rates.add(static_cast<double>(instructions) / seconds / 1e6);
    }
  }
  rates.report(state, "Vorn interpreter, hand-written checksum loop over 4 KB through the core", "thread CPU time");
  disconnectSimulator();
}
BENCHMARK(BM_VornChecksum)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace iss_vorn_bench
