// The Kavel/C trace module's record lines over 65536 uploaded frames, as
// the trace window asks for them one by one, against a plain read of the
// same frames' bytes.  The counter "ratio" is record-line time / plain
// read time.
#include <benchmark/benchmark.h>

#include <chrono>

#include "fxcworld.h"
#include "tracefakes.h"
#include "tracekavelc.h"

namespace {

constexpr int kEmuFrames = 65536;

void BM_KavelRecordLines(benchmark::State& state) {
  fxcfake::ModuleWorld world(fxhistkc::ThePartners());
  fxcfake::FakeManager& manager = *world.manager.Get();
  for (const auto& [key, value] :
       std::initializer_list<std::pair<const char*, const char*>>{{"FrameSize", "28"},
                                                                  {"PodData0", "A0:64:24"},
                                                                  {"PodData1", "D0:96:32"},
                                                                  {"PodData2", "Rd:38:1"},
                                                                  {"PodData3", "Wr:39:1"},
                                                                  {"PodData4", "Size:172:4"},
                                                                  {"PodData5", "Tag:0:32"},
                                                                  {"PodHeadData0", "Address,24,A0:0"},
                                                                  {"PodHeadData1", "Data,32,D0:0"},
                                                                  {"PodHeadData2", "status,16,Rd:0,Wr:1,Size:12"},
                                                                  {"PodHeadData3", "Stamp,32,Tag:0"},
                                                                  {"PodStatusData0", "Rd:R"},
                                                                  {"PodStatusData1", "Wr:W"},
                                                                  {"AddressValidBit", "33"},
                                                                  {"DataValidBit", "34"},
                                                                  {"TriggerBit", "35"},
                                                                  {"AddressHeader", "Address"},
                                                                  {"DataHeader", "Data"},
                                                                  {"AvailStatus0", "3"},
                                                                  {"FormatScope0", "Address,Data,status,Stamp,Trg"}})
    manager.SetConfig("Trace", key, value);
  auto sources = zc::MakeObject<fxcfake::EmuSourceService>();
  world.host->SetObject("TextDesk.SourceService", sources.Get());
  fxcfake::EmuTraceTarget target;
  target.kinds.insert(kTetherTrace);
  target.emuFrames.assign(kEmuFrames, std::vector<std::uint8_t>(28, 0));
  for (int i = 0; i < kEmuFrames; ++i) {
    auto& f = target.emuFrames[std::size_t(i)];
    f[4] = std::uint8_t(0x40 | (i & 0x80) | 0x06);  // read or write, address and data valid
    f[8] = std::uint8_t(i), f[9] = std::uint8_t(i >> 8);
    f[12] = std::uint8_t(i * 7), f[0] = std::uint8_t(i);
  }
  target.Finished(kEmuFrames);
  fxhistkc::ThePartners().SetTarget(&target);
  fxhistkc::CTraceFunctionKavelC& fn = fxhistkc::TheTraceFunction();
  fn.Initialize();
  fn.recording = 0;
  fn.recordingSize = kEmuFrames / 1024;
  fn.LoadTraceFormat(0);
  fn.UploadTrace();
  double lines = 0, plain = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    std::size_t characters = 0;
    for (LONG i = 0; i < kEmuFrames; ++i) {
      BSTR text = nullptr;
      fn.GetRecordText(i, &text);
      characters += SysStringLen(text);
      SysFreeString(text);
    }
    lines += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    std::uint64_t sum = 0;
    for (int i = 0; i < kEmuFrames; ++i) {
      const auto* bytes = static_cast<const std::uint8_t*>(target.GetFrameValue(i));
      for (int k = 0; k < 28; ++k) sum += bytes[k];
    }
    benchmark::DoNotOptimize(sum);
    plain += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["characters"] = double(characters);
  }
  state.counters["ratio"] = plain > 0 ? lines / plain : 0;
  fn.Terminate();
  fxhistkc::ThePartners().SetTarget(nullptr);
}
BENCHMARK(BM_KavelRecordLines)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
