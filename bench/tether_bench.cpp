// Card round trips over loopback TCP against the pod emulator, beside a
// bare request/reply loop over the same emulator; the counter "ratio" of
// the card benchmark is its rate over the bare loop's (run both).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "podemu_bench.h"
#include "tether/tetherman.h"

namespace tether_bench {

using zelt_bench::Emulator;

double g_bareRate = 0;

void BareLoop(benchmark::State& state) {
  Emulator emu;
  int fd = emu.connectBare();
  const unsigned char req[] = {0x00, 0x07, 0x00, 0x41, 1, 2, 3};
  unsigned char reply[64];
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    send(fd, req, sizeof req, 0);
    size_t got = 0;
    while (got < 12) got += static_cast<size_t>(recv(fd, reply + got, sizeof reply - got, 0));
  }
  std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
  close(fd);
  g_bareRate = static_cast<double>(state.iterations()) / dt.count();
  state.counters["rate"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BareLoop)->UseRealTime();

void CardRoundTrip(benchmark::State& state) {
  Emulator emu;
  UPChannel ch{};
  ch.kind = kChannelTcp;
  std::uint16_t p = static_cast<std::uint16_t>(emu.port);
  std::memcpy(ch.first, &p, 2);
  std::strcpy(reinterpret_cast<char*>(ch.first + 2), "127.0.0.1");
  TetherMan man;
  if (!man.wakeUp(&ch, 0, 0)) {
    state.SkipWithError("no pod link");
    return;
  }
  const unsigned char data[] = {1, 2, 3};
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    Postcard* c = man.get(0x41, 12);
    c->data2buf_send(data, 3);
    benchmark::DoNotOptimize(man.sendrecv(c));
    man.release(c);
  }
  std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
  state.counters["rate"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  if (g_bareRate > 0) state.counters["ratio"] = static_cast<double>(state.iterations()) / dt.count() / g_bareRate;
  ManTab tab;
  man.kill(tab);
}
BENCHMARK(CardRoundTrip)->UseRealTime();

}  // namespace tether_bench
