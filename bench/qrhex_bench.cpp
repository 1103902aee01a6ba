// The object converter against srec_cat on the same image: a generated
// absolute module with load data at 0x10000 converted to S-records with
// 32-bit addresses (1 MiB) and to Intel HEX with 20-bit addresses (the
// 960 KiB that fit below 1 MiB); srec_cat converts the raw binary of the
// same bytes.  Both run as programs, in paired runs (qrhex / srec_cat).
// A 16 MiB image converted to S-records gives the peak memory of both
// (their own, as the system counts it) and the time once more.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "paired.h"
#include "toolchain/ieee695.h"

namespace {

namespace fs = std::filesystem;
namespace ieee = tc::ieee;

constexpr std::uint32_t kBase = 0x10000;

std::string imageBytes(std::uint32_t size) {
  std::string s(size, '\0');
  for (std::uint32_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7) ^ (i >> 8));
  return s;
}

std::string absoluteModule(const std::string& image) {
  const auto size = static_cast<std::uint32_t>(image.size());
  std::string m;
  ieee::putByte(m, ieee::kMB);
  ieee::putName(m, "DVorn");
  ieee::putName(m, "bench");
  std::size_t pointers[6];
  for (std::uint32_t n = 0; n < 6; ++n) {
    for (std::uint8_t b : {ieee::kAS, ieee::kASW}) ieee::putByte(m, b);
    ieee::putNumber(m, n);
    pointers[n] = m.size();
    ieee::putLongNumber(m, 0);
  }
  std::uint32_t at[6];
  at[0] = static_cast<std::uint32_t>(m.size());
  m += std::string("\xF1\xCE\x20\x00\x26\x01", 6);
  at[1] = static_cast<std::uint32_t>(m.size());
  m += std::string("\xF1\xCE\x21\x00\x34\x00", 6);
  at[2] = static_cast<std::uint32_t>(m.size());
  ieee::putByte(m, ieee::kST);
  ieee::putNumber(m, 1);
  ieee::putByte(m, ieee::letter('A'));
  ieee::putByte(m, ieee::letter('S'));
  ieee::putName(m, "CODE");
  for (std::uint8_t letter : {ieee::kASS, ieee::kASL}) {
    ieee::putByte(m, ieee::kAS);
    ieee::putByte(m, letter);
    ieee::putNumber(m, 1);
    ieee::putNumber(m, letter == ieee::kASS ? size : kBase);
  }
  at[3] = at[4] = at[5] = static_cast<std::uint32_t>(m.size());
  ieee::putByte(m, ieee::kSB);
  ieee::putNumber(m, 1);
  ieee::putByte(m, ieee::kAS);
  ieee::putByte(m, ieee::kASP);
  ieee::putNumber(m, 1);
  ieee::putNumber(m, kBase);
  for (std::uint32_t i = 0; i < size; i += 128) {
    ieee::putByte(m, ieee::kLD);
    ieee::putNumber(m, 128);
    m += image.substr(i, 128);
  }
  ieee::putByte(m, ieee::kME);
  for (int n = 0; n < 6; ++n) ieee::patchLongNumber(m, pointers[n], at[n]);
  return m;
}

struct Inputs {
  fs::path dir;
  bool ok = false;
  explicit Inputs(std::uint32_t size) {
    char tmpl[] = "/tmp/qrhex_bench_XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir = tmpl;
    std::string image = imageBytes(size);
    std::ofstream(dir / "bench.abs", std::ios::binary) << absoluteModule(image);
    std::ofstream(dir / "bench.bin", std::ios::binary) << image;
    ok = std::system("command -v srec_cat >/dev/null 2>&1") == 0;
  }
  ~Inputs() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

double timed(const std::string& command) { return zbench::PeerSeconds({"/bin/sh", "-c", command}); }

void convertBoth(benchmark::State& state, Inputs& inputs, const char* qrhexForm, const char* srecForm,
                 const char* out) {
  if (!inputs.ok) {
    state.SkipWithError("srec_cat is not installed");
    return;
  }
  const std::string cd = "cd '" + inputs.dir.string() + "' && ";
  const std::string qrhex = cd + "'" QRHEX_PROGRAM "' -$ " + qrhexForm + " bench.abs";
  const std::string srec =
      cd + "srec_cat bench.bin -binary -offset 0x10000 -o " + out + " " + srecForm + " -line-length=44";
  zbench::Paired paired;
  for (auto _ : state) {
    double a = timed(qrhex);
    double b = timed(srec);
    if (a < 0 || b < 0) {
      state.SkipWithError("a conversion failed");
      return;
    }
    paired.add(a, b);
    state.SetIterationTime(a);
  }
  paired.report(state, (std::string("qrhex ") + qrhexForm).c_str(), "srec_cat");
}

void BM_QrhexS32AgainstSrecCat(benchmark::State& state) {
  static Inputs inputs(1u << 20);
  convertBoth(state, inputs, "-Fs32", "-motorola", "out.s32");
}
void BM_QrhexH20AgainstSrecCat(benchmark::State& state) {
  static Inputs inputs((1u << 20) - kBase);
  convertBoth(state, inputs, "-Fh20", "-intel", "out.h20");
}

// Peak memory and time of both on a 16 MiB image, in paired runs.
void BM_QrhexLargeImage(benchmark::State& state) {
  static Inputs inputs(16u << 20);
  if (!inputs.ok) {
    state.SkipWithError("srec_cat is not installed");
    return;
  }
  const std::string dir = inputs.dir.string();
  zbench::Paired peaks, times;
  double ownPeak = 0, peerPeak = 0;
  for (auto _ : state) {
    const zbench::PeerRun a = zbench::PeakOfRun({QRHEX_PROGRAM, "-$", "-Fs32", "bench.abs"}, dir);
    const zbench::PeerRun b = zbench::PeakOfRun(
        {"srec_cat", "bench.bin", "-binary", "-offset", "0x10000", "-o", "out.s32", "-motorola", "-line-length=44"},
        dir);
    if (a.seconds < 0 || b.seconds < 0 || a.peakBytes < 0 || b.peakBytes < 0) {
      state.SkipWithError("a conversion failed, or GNU time is not installed");
      return;
    }
    peaks.add(a.peakBytes, b.peakBytes);
    ownPeak = std::max(ownPeak, a.peakBytes);
    peerPeak = std::max(peerPeak, b.peakBytes);
    times.add(a.seconds, b.seconds);
    state.SetIterationTime(a.seconds);
  }
  times.report(state, "qrhex -Fs32, 16 MiB image", "srec_cat");
  peaks.print("peak memory of qrhex -Fs32, 16 MiB image", "srec_cat");
  state.counters["peak_ratio"] = peaks.median();
  state.counters["qrhex_peak_MiB"] = ownPeak / (1 << 20);
  state.counters["srec_cat_peak_MiB"] = peerPeak / (1 << 20);
  std::printf("16 MiB image: qrhex peak %.1f MiB, srec_cat peak %.1f MiB\n", ownPeak / (1 << 20), peerPeak / (1 << 20));
}

}  // namespace

BENCHMARK(BM_QrhexS32AgainstSrecCat)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_QrhexH20AgainstSrecCat)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_QrhexLargeImage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
