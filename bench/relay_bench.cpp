// RelayMan::GetMem of 1 MB in 2048-byte pieces over loopback TCP against the
// pod emulator, beside a bare loop of the same requests and replies; the
// counter "ratio" of the Relay benchmark is its byte rate over the bare
// loop's (run both, the bare loop first).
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
#include <vector>

#include "podemu_bench.h"
#include "tether/tetherman.h"

namespace relay_bench {

constexpr int kPiece = 2048;
constexpr int kTotal = 1 << 20;

using zelt_bench::Emulator;

double g_bareBytesPerSecond = 0;

void BareMemoryLoop(benchmark::State& state) {
  Emulator emu;
  int fd = emu.connectBare();
  // size, id 0x41, 4-byte address, word length, byte access size
  unsigned char req[11] = {0x00, 11, 0x00, 0x41, 0, 0, 0, 0, kPiece >> 8, kPiece & 0xFF, 0};
  const size_t replySize = 4 + 3 + kPiece + 8;
  std::vector<unsigned char> reply(replySize);
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (int at = 0; at < kTotal; at += kPiece) {
      req[5] = static_cast<unsigned char>(at >> 16);
      req[6] = static_cast<unsigned char>(at >> 8);
      send(fd, req, sizeof req, 0);
      size_t got = 0;
      while (got < replySize) {
        ssize_t n = recv(fd, reply.data() + got, replySize - got, 0);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
      }
    }
  }
  std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
  close(fd);
  g_bareBytesPerSecond = static_cast<double>(state.iterations()) * kTotal / dt.count();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTotal);
}
BENCHMARK(BareMemoryLoop)->UseRealTime()->Unit(benchmark::kMillisecond);

void RelayGetMem(benchmark::State& state) {
  Emulator emu;
  UPChannel ch{};
  ch.kind = kChannelTcp;
  std::uint16_t p = static_cast<std::uint16_t>(emu.port);
  std::memcpy(ch.first, &p, 2);
  std::strcpy(reinterpret_cast<char*>(ch.first + 2), "127.0.0.1");
  TetherMan man;
  ManTab tab;
  if (!man.wakeUp(&ch, 0, 0)) {
    state.SkipWithError("no pod link");
    return;
  }
  man.cpuinf()[5] = 4;
  man.fminf()[1] = 1;
  if (!man.boot(tab, ZELT_RELAY, 0) || !tab.relay) {
    state.SkipWithError("Relay did not boot");
    man.kill(tab);
    return;
  }
  std::vector<unsigned char> buffer(kPiece);
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (int at = 0; at < kTotal; at += kPiece) {
      int received = 0;
      benchmark::DoNotOptimize(tab.relay->GetMem(static_cast<unsigned long>(at), kPiece, buffer.data(), 0, received));
    }
  }
  std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTotal);
  if (g_bareBytesPerSecond > 0)
    state.counters["ratio"] = static_cast<double>(state.iterations()) * kTotal / dt.count() / g_bareBytesPerSecond;
  man.kill(tab);
}
BENCHMARK(RelayGetMem)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace relay_bench
