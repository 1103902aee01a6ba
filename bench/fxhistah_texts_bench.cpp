// The QuorA/H trace object's upload of 65536 frames followed by the record
// text of every frame, as the trace window asks for them, against a plain
// pass that formats the same fields (record number, PC, status name) from
// the frames' bits (paired runs: upload and texts / plain pass).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "fxcworld.h"
#include "paired.h"
#include "tracefakes.h"
#include "tracefunction.h"

namespace {

// Fills a fake target with synthetic frames, times the trace function's upload and one text
// request per frame, then times a direct snprintf of the same fields. Configuration and target are
// in place before Initialize, and each iteration adds one pair of times.
constexpr int kAhFrames = 65536;

void BM_QuorAhUploadAndTexts(benchmark::State& state) {
  fxcfake::ModuleWorld world(fxhistah::ThePartners());
  fxcfake::FakeManager& manager = *world.manager.Get();
  // The layout here is repeated by hand in the plain pass, which extracts 5 bits at 0x10 and 32
  // bits at 32, and FrameCount repeats kAhFrames; change them together.
  for (const auto& [key, value] :
       std::initializer_list<std::pair<const char*, const char*>>{{"TPCTPDOut", "1"},
                                                                  {"FrameCount", "65536"},
                                                                  {"PodData0", "PCST1 :0x10:5"},
                                                                  {"PodData1", "PC:32:32"},
                                                                  {"PodHeadData0", "PC,32,8,PC:0"},
                                                                  {"PodHeadData1", "PCST,5,6,PCST:0"},
                                                                  {"FormatScope1", "PC,PCST"},
                                                                  {"PCST1", "EXE"},
                                                                  {"PCST2", "EXE2"}})
    manager.SetConfig("Trace", key, value);
  fxcfake::TraceTarget target;
  target.frames.assign(kAhFrames, std::array<std::uint8_t, 16>{});
  for (int i = 0; i < kAhFrames; ++i) {
    auto& f = target.frames[std::size_t(i)];
    f[1] = std::uint8_t(1 + (i & 1));  // PCST 1 or 2: executed, no targets to read
    // Frame 0x1234 gets 0x12 in byte 4 and 0x34 in byte 7, so no two frames hold the same pair;
    // bytes not set here stay zero.
    f[4] = std::uint8_t(i >> 8), f[7] = std::uint8_t(i);
  }
  target.buffer = CTetherTraceProgress{kAhFrames, 0, 0, kAhFrames - 1, -1, 0};
  fxhistah::ThePartners().SetTarget(&target);
  fxhistah::CTraceFunctionBrixQuorah& fn = fxhistah::TheTraceFunction();
  fn.Initialize();
  // 65536 / 1024 = 64; a frame count that is not a multiple of 1024 would be rounded down.
  fn.recordingSize = kAhFrames / 1024;
  zbench::Paired paired;
  for (auto _ : state) {
    std::size_t characters = 0;
    const double texts = zbench::Seconds([&] {
      fn.recording = 0;
      fn.LoadTraceFormat(1);
      fn.UploadTrace();
      for (LONG i = 0; i < kAhFrames; ++i) {
        BSTR text = nullptr;
        fn.GetRecordText(i, &text);
        // SysStringLen answers 0 for a null BSTR and SysFreeString ignores one, so a record
        // without text adds nothing to the count checked below.
        characters += SysStringLen(text);
        SysFreeString(text);
      }
    });
    if (characters < std::size_t(kAhFrames)) state.SkipWithError("no record texts");
    const double plain = zbench::Seconds([&] {
      std::size_t sum = 0;
      const std::string names[2] = {"EXE", "EXE2"};
      for (int i = 0; i < kAhFrames; ++i) {
        const auto* f = static_cast<const std::uint8_t*>(target.GetFrameValue(i));
        char line[64];
        const int pcst = int(fxtrace::ExtractBits(f, 0x10, 5));
        // Record numbers start at 1, and %04x is only a minimum width: the last frame, 65535,
        // prints as (10000).
        sum += std::size_t(std::snprintf(line, sizeof line, "(%04x)\t%08x\t%s\t", unsigned(i + 1),
                                         unsigned(fxtrace::ExtractBits(f, 32, 32)), names[pcst == 2 ? 1 : 0].c_str()));
      }
      benchmark::DoNotOptimize(sum);
    });
    paired.add(texts, plain);
  }
  paired.report(state, "QuorA/H upload and record texts", "plain field formatting");
  fn.Terminate();
  // The target is a local of this function, so the partners must let go of it before it is
  // destroyed.
  fxhistah::ThePartners().SetTarget(nullptr);
}
BENCHMARK(BM_QuorAhUploadAndTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
