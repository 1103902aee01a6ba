// F5 on the simulator with the debugger's trace recording, in process: the
// simulator front connected as the debugger connects it (VornD2), a
// compiled loop written to its memory and the part reset, the trace in the
// mode that takes every frame and switched on from the run's start, three
// break points set (one where the run ends), then Run to the front's stop
// callback; against the vornrun program running the same module to the
// same HALT (its start, load and connection included; the core takes one
// connection at a time, so the peer runs in its own process).  Paired
// rounds; the instructions of a run are the loop's 10^8 (and 10^9), as
// vornrun's library counts them before the session is made.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "issengine/issengine.h"
#include "paired.h"
#include "exports.h"
#include "session.h"
#include "simfront/simfront.h"
#include "vornc_build.h"
#include "vornrun.h"

extern "C" {
int ConnectEx(void** block, const char* processor, int byteOrder, simfront::Status* status);
int DisConnect(simfront::Status* status);
int SetMem(simfront::Word address, int length, const unsigned char* data, int accessSize, simfront::Status* status);
int Run(int mode, simfront::Status* status);
int Reset(int ignored, simfront::Status* status);
int SetBreak(int number, simfront::Word address, simfront::Status* status);
int SetEmergency(void* user, simfront::EmergencyFn emergency, simfront::PrintFn print);
int SetTraceMode(int, int mode, simfront::Status*);
int ControlTrace(int, int operation, simfront::Status*);
}

namespace f5trace_bench {

std::string LoopProgram(long turns) {
  return "long spins;\n\nvoid main(void)\n{\n    long n;\n    for (n = 0; n < " + std::to_string(turns) +
         "L; n++)\n        spins++;\n}\n";
}

struct Counted {
  std::string module;
  std::uint32_t instructions = 0, pc = 0;
  double seconds = -1;
};

Counted RunVornrun(const std::string& module) {
  vornrun::Options options;
  options.module = module;
  options.steps = 0xFFFFFFFFu;
  Counted c{module};
  const auto start = std::chrono::steady_clock::now();
  const vornrun::Result r = vornrun::Run(options);
  c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (r.status != vornrun::kHalt) c.seconds = -1;
  c.instructions = r.executed;
  c.pc = r.pc;
  return c;
}

// The loop built for about `instructions`, from two short lengths' counts.
std::string BuildFor(double instructions) {
  const std::string a = zbench::BuildVornProgram("a", LoopProgram(1000), 1);
  const std::string b = zbench::BuildVornProgram("b", LoopProgram(3000), 1);
  if (a.empty() || b.empty()) return {};
  const Counted ra = RunVornrun(a), rb = RunVornrun(b);
  if (ra.seconds < 0 || rb.seconds < 0 || rb.instructions <= ra.instructions) return {};
  const double perTurn = (rb.instructions - ra.instructions) / 2000.0;
  const long turns = static_cast<long>(instructions / perTurn + 0.5);
  return zbench::BuildVornProgram("loop" + std::to_string(turns), LoopProgram(turns), 1);
}

// The user and system seconds of this process's threads or of its
// children waited for.
double CpuSeconds(int who) {
  rusage u{};
  getrusage(who, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The front's stop callback; the bench waits on it.
struct Stops {
  std::mutex mutex;
  std::condition_variable changed;
  int stops = 0;
  static void OnStop(void* user) {
    auto* self = static_cast<Stops*>(user);
    std::lock_guard<std::mutex> hold(self->mutex);
    ++self->stops;
    self->changed.notify_all();
  }
  static void OnPrint(void*, char*, int) {}
  void Wait(int n) {
    std::unique_lock<std::mutex> hold(mutex);
    changed.wait(hold, [&] { return stops >= n; });
  }
};

// A session of the front with the module loaded: each Round resets the
// part, clears and records the trace, and runs to the stop.
class Session {
 public:
  explicit Session(const Counted& counted) : counted_(counted) {
    std::vector<vornrun::Block> blocks;
    std::string why;
    void* block = nullptr;
    simfront::Status status = 0;
    if (!vornrun::LoadBlocks(counted.module, blocks, why) || ConnectEx(&block, "VornD2", 0, &status) != 0) return;
    connected_ = true;
    for (const vornrun::Block& b : blocks)
      if (SetMem(b.address, static_cast<int>(b.bytes.size()), b.bytes.data(), 0, &status) != 0) return;
    SetEmergency(&stops_, &Stops::OnStop, &Stops::OnPrint);
    // As the debugger records: all frames, from the start of the session.
    SetTraceMode(1, 0x0100, &status);
    // Where the run ends, and past the program.
    const simfront::Word breaks[] = {counted.pc, 0xFEF000, 0xFEF100};
    for (int n = 0; n < 3; ++n) SetBreak(n + 1, breaks[n], &status);
    ready_ = true;
  }
  ~Session() {
    simfront::Status status = 0;
    if (connected_) DisConnect(&status);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The seconds of one run (and the process's CPU seconds in cpu); -1
  // when it did not end where vornrun's did.
  double Round(double& cpu) {
    if (!ready_) {
      std::fprintf(stderr, "the session did not connect or load\n");
      return -1;
    }
    simfront::Status status = 0;
    Reset(0, &status);
    ControlTrace(1, 2, &status);
    ControlTrace(1, 1, &status);
    const int before = stops_.stops;
    const double cpuBefore = CpuSeconds(RUSAGE_SELF);
    const auto start = std::chrono::steady_clock::now();
    if (const int failed = Run(0, &status)) {
      std::fprintf(stderr, "Run failed: %d\n", failed);
      return -1;
    }
    stops_.Wait(before + 1);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu = CpuSeconds(RUSAGE_SELF) - cpuBefore;
    iss::InstanceInfo* in = simfront::CurrentSession()->instance();
    if (in->programCounter->read() != counted_.pc || in->executeCycle->getExecuteCount() != counted_.instructions ||
        !in->traceManager->isFullTraceData()) {
      std::fprintf(stderr, "stopped at 0x%06X after %u instructions (vornrun: 0x%06X after %u), %u frames\n",
                   in->programCounter->read(), in->executeCycle->getExecuteCount(), counted_.pc, counted_.instructions,
                   in->traceManager->getTraceCount());
      return -1;
    }
    return seconds;
  }

 private:
  Counted counted_;
  Stops stops_;
  bool connected_ = false, ready_ = false;
};

void BM_F5TraceRecording(benchmark::State& state, double instructions, int rounds) {
  // The front reads its settings from the registry: a private one.
  static const std::string registry = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "f5trace-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return std::string();
    zbench::RemoveAtExit(pattern);
    return pattern + "/registry";
  }();
  setenv("ZELT_REGISTRY", registry.c_str(), 1);
  const std::string module = BuildFor(instructions);
  if (module.empty()) {
    state.SkipWithError("the loop did not build or run");
    return;
  }
  const Counted counted = RunVornrun(module);
  Session session(counted);
  zbench::Paired paired, pairedCpu;
  zbench::Rounds ours;
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      double cpu = 0;
      const double s = session.Round(cpu);
      if (s < 0) {
        state.SkipWithError("the run did not stop at vornrun's HALT with the trace recorded");
        return;
      }
      ours.add(s);
      const double peerCpu = CpuSeconds(RUSAGE_CHILDREN);
      paired.add(s, zbench::RunPeer({ZELT_VORNRUN, "--steps", "4294967295", module}).seconds);
      pairedCpu.add(cpu, CpuSeconds(RUSAGE_CHILDREN) - peerCpu);
    }
  }
  state.counters["instructions"] = counted.instructions;
  const std::string what = instructions >= 1e9 ? "F5 in process with the trace recording, 10^9 instructions"
                                               : "F5 in process with the trace recording, 10^8 instructions";
  zbench::PrintFigure(what, "-", ours, "ms", 1000);
  pairedCpu.print((what + ", CPU time").c_str(), "vornrun over the same instructions");
  paired.report(state, what.c_str(), "vornrun over the same instructions");
}
BENCHMARK_CAPTURE(BM_F5TraceRecording, e8, 1e8, 7)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_F5TraceRecording, e9, 1e9, 3)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace f5trace_bench
