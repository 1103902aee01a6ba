// 65,536 trace frames through the Quor path stages (program counters with
// their walks and propagation over assembled code, then the processor-data
// packets) against a plain pass that extracts PCST and TPC of each frame
// (paired runs: stages / plain pass).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "fxtrace/fields.h"
#include "paired.h"
#include "quorcode/quor.h"
#include "quorpath/path.h"

namespace {

constexpr int kFrames = 65536;

struct Memory : quorpath::CodeMemory {
  std::vector<std::uint8_t> code;  // at 0x400000
  int ReadCodeBytes(std::uint32_t address, int count, std::uint8_t* buffer) override {
    if (address < 0x400000 || address - 0x400000 + std::uint32_t(count) > code.size()) return -1;
    for (int i = 0; i < count; ++i) buffer[i] = code[address - 0x400000 + std::uint32_t(i)];
    return 0;
  }
  int QueryInstructionLength(int mode, const std::uint8_t* b) override { return quor::InstructionLength(mode, b); }
  bool QueryIsCall(int mode, std::uint32_t, const std::uint8_t* b) override {
    return quor::IsCall(quor::QuorASet(), mode, b);
  }
  bool QueryIsJump(int mode, std::uint32_t, const std::uint8_t* b) override {
    return quor::IsJump(quor::QuorASet(), mode, b);
  }
  bool QueryIsReturn(int mode, std::uint32_t, const std::uint8_t* b) override {
    return quor::IsReturn(quor::QuorASet(), mode, b);
  }
};

struct Trace : quorpath::TraceSource {
  std::vector<std::uint8_t> frames;
  int FirstRecord() override { return 0; }
  int RecordCount() override { return int(frames.size() / 16); }
  std::uint32_t Field(int r, int field) override {
    const std::uint8_t* f = frames.data() + std::size_t(r) * 16;
    if (field == quorpath::kPcst) return fxtrace::ExtractBits(f, 0, 5);
    if (field == quorpath::kTpc) return fxtrace::ExtractBits(f, 5, 4);
    if (field == quorpath::kData) return fxtrace::ExtractBits(f, 64, 8);
    return 0;
  }
  int TpcWidth() override { return 4; }
  int TriggerMode() override { return 0; }
  bool LittleEndian() override { return false; }
  int QueryEventNumber(int, int) override { return -1; }
  bool FindEventPoint(int, int, std::uint32_t*) override { return false; }
};

void Put(std::vector<std::uint8_t>& frames, int pcst, std::uint32_t tpc) {
  const std::uint32_t w = std::uint32_t(pcst) | tpc << 5;
  frames.insert(frames.end(), {std::uint8_t(w >> 24), std::uint8_t(w >> 16), std::uint8_t(w >> 8), std::uint8_t(w)});
  frames.insert(frames.end(), 4, 0);
  frames.insert(frames.end(), {0, 0, 0, 0x80});
  frames.insert(frames.end(), 4, 0);
}

void BM_QuorPathStages(benchmark::State& state) {
  // A loop of 14 instructions ending in a J back to its start.
  Memory memory;
  for (int i = 0; i < 14; ++i) {
    std::uint8_t code[4];
    int length = 0;
    quor::AssembleLine(quor::QuorASet(), 0, i == 12 ? "J 0x400000" : "ADDU r2,r3,r4", 0x400000 + std::uint32_t(i) * 4,
                       code, &length);
    memory.code.insert(memory.code.end(), code, code + 4);
  }
  Trace trace;
  // The first frame jumps into the loop and sends its start in full over
  // the TPC nibbles of frames 0-7; from frame 1 on the loop runs: 12
  // instructions, the J (code 5), its delay slot.
  Put(trace.frames, 6, 0);
  for (int i = 0; trace.RecordCount() < kFrames; i = (i + 1) % 14) {
    const int r = trace.RecordCount();
    Put(trace.frames, i == 12 ? 5 : 1, r == 5 ? 0x4 : 0);
  }
  quorpath::JumpInformation jumps(memory, false);
  zbench::Paired paired;
  for (auto _ : state) {
    int known = 0;
    const double stages = zbench::Seconds([&] {
      quorpath::PcReconstruction pc(trace, memory, jumps);
      pc.BuildPcEntries(10);
      pc.AnchorEventAddresses();
      int needed = 0;
      pc.PropagatePcAddresses(&needed);
      quorpath::PdSettings settings;
      quorpath::PdDecoder pd(trace, settings);
      pd.ResetPdEntries(kFrames);
      pd.DecodePdBlock(0, 0, kFrames - 1);
      for (const quorpath::PcEntry& e : pc.entries) known += e.address != -1;
    });
    if (known < kFrames / 2) state.SkipWithError("the path was not rebuilt");
    const double plain = zbench::Seconds([&] {
      std::uint32_t sum = 0;
      for (int r = 0; r < kFrames; ++r) sum += trace.Field(r, quorpath::kPcst) + trace.Field(r, quorpath::kTpc);
      benchmark::DoNotOptimize(sum);
    });
    paired.add(stages, plain);
  }
  paired.report(state, "Quor path stages", "plain PCST/TPC pass");
}
BENCHMARK(BM_QuorPathStages)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
