// Starting a child from a parent with a gibibyte of touched memory against
// starting it from a small parent (paired rounds: each round starts the
// children from the small parent, then touches the memory and starts them
// again), by the layer's start and by fork, the general start.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "paired.h"
#include "process_internal.h"
#include "win/kernel.h"
#include "win/process.h"

namespace {

constexpr int kStarts = 50;
constexpr std::size_t kLarge = std::size_t{1} << 30;

// kStarts children of /bin/true, each waited for; -1 when one failed.
double StartChildren() {
  bool failed = false;
  const double seconds = zbench::Seconds([&] {
    for (int i = 0; i < kStarts && !failed; ++i) {
      PROCESS_INFORMATION pi{};
      if (!zw::CreateProcessArgv("/bin/true", {"true"}, nullptr, "", {}, &pi)) {
        failed = true;
        break;
      }
      DWORD code = 1;
      WaitForSingleObject(pi.hProcess, INFINITE);
      GetExitCodeProcess(pi.hProcess, &code);
      failed = code != 0;
      CloseHandle(pi.hProcess);
      CloseHandle(pi.hThread);
    }
  });
  return failed ? -1 : seconds;
}

void Measure(benchmark::State& state, bool byFork) {
  zw::detail::StartChildrenByFork(byFork);
  zbench::Paired ratios;
  zbench::Rounds large;
  for (auto _ : state) {
    const double small = StartChildren();
    void* big = mmap(nullptr, kLarge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (big == MAP_FAILED) {
      state.SkipWithError("no gibibyte to touch");
      break;
    }
    std::memset(big, 1, kLarge);
    const double seconds = StartChildren();
    munmap(big, kLarge);
    ratios.add(seconds, small);
    large.add(seconds / kStarts);
  }
  zw::detail::StartChildrenByFork(false);
  const char* what = byFork ? "child start by fork from a 1 GiB parent" : "child start from a 1 GiB parent";
  ratios.report(state, what, "from a small parent");
  zbench::PrintFigure(what, "-", large, "ms", 1000);
}

void BM_ChildStart(benchmark::State& state) { Measure(state, false); }
void BM_ChildStartByFork(benchmark::State& state) { Measure(state, true); }
BENCHMARK(BM_ChildStart)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChildStartByFork)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace
