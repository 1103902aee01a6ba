// The Quor trace path on arbitrary bytes: the first part becomes code
// memory at 0x1000 (both instruction sets answer through the line
// disassembler), the rest trace records (PCST, TPC, Address, Data, DataOV)
// and a description string; every stage runs over them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fxtrace/fields.h"
#include "quorcode/quor.h"
#include "quorpath/path.h"

namespace {

// Splits one input into code bytes and trace records and serves both to the quorpath classes
// through small implementations of their interfaces. The jump information is built first, from the
// code and the entry lists, and PcReconstruction then works from it and the records. PdDecoder
// runs last on the same records, whatever the PC stage returned. No result is compared here, so an
// input fails only by crashing or by a sanitizer report.
struct Memory : quorpath::CodeMemory {
  std::vector<std::uint8_t> code;
  int ReadCodeBytes(std::uint32_t address, int count, std::uint8_t* buffer) override {
    if (address < 0x1000 || address - 0x1000 + std::uint32_t(count) > code.size()) return -1;
    for (int i = 0; i < count; ++i) buffer[i] = code[address - 0x1000 + std::uint32_t(i)];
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
  std::vector<std::uint8_t> frames;  // 16 bytes a record
  int width = 1;
  int FirstRecord() override { return 0; }
  // Bytes after the last full record are not counted: 40 bytes give two records. Field does not
  // check its index, so r must stay below this count.
  int RecordCount() override { return int(frames.size() / 16); }
  std::uint32_t Field(int r, int field) override {
    const std::uint8_t* f = frames.data() + std::size_t(r) * 16;
    switch (field) {
      case quorpath::kPcst:
        return fxtrace::ExtractBits(f, 0, 5);
      case quorpath::kTpc:
        return fxtrace::ExtractBits(f, 5, 4);
      case quorpath::kAddress:
        return fxtrace::ExtractBits(f, 32, 8);
      case quorpath::kData:
        return fxtrace::ExtractBits(f, 64, 8);
      case quorpath::kDataOV:
        return fxtrace::ExtractBits(f, 96, 1);
      default:
        return 0;
    }
  }
  int TpcWidth() override { return width; }
  int TriggerMode() override { return frames.empty() ? 0 : frames[0] & 1; }
  bool LittleEndian() override { return frames.size() > 1 && (frames[1] & 1); }
  int QueryEventNumber(int channel, int) override { return channel < 2 ? channel : -1; }
  // QueryEventNumber gives events 0 and 1, but only event 0 has a point, so callers can meet both
  // answers. For kind 0 its address is 0x1000, where Memory begins.
  bool FindEventPoint(int number, int kind, std::uint32_t* out) override {
    if (kind == 0)
      *out = 0x1000 + std::uint32_t(number) * 4;
    else
      *out = 1;
    return number == 0;
  }
};

struct Entries : quorpath::EntrySource {
  // 0x1000 and 0x1001 differ only in the lowest bit, from which CodeSectionMode takes the mode.
  std::vector<std::uint32_t> CollectFunctionEntries() override { return {0x1000, 0x1001, 0x1010}; }
  std::vector<std::uint32_t> CollectStaticEntries() override { return {0x1020}; }
  int CodeSectionMode(std::uint32_t address) override { return int(address & 1); }
};

struct NoDialog : quorpath::Progress {
  void Open(int) override {}
  bool Step(int) override { return true; }
  void Close() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 1 << 16) return 0;
  // The two selector bytes stay part of the data. With data[0] = 3 and enough input, the code is
  // 24 bytes, 0x1000 to 0x1017, and the records start at byte 24; with 0 there is no code.
  const std::size_t split = std::min<std::size_t>(size, std::size_t(data[0]) * 8);
  Memory memory;
  memory.code.assign(data, data + split);
  Trace trace;
  // data[1] also sets the decoder below: 0x52 gives width 2 here (82 % 3 is 1), then a start mark
  // and pattern kind 5.
  trace.width = 1 << (data[1] % 3);
  trace.frames.assign(data + split, data + size);
  const std::string text(reinterpret_cast<const char*>(data + split), size - split);
  fxtrace::CTraceBitData::Parse(text);
  fxtrace::CTraceHeadData::Parse(text);

  quorpath::JumpInformation jumps(memory, trace.LittleEndian());
  Entries entries;
  NoDialog dialog;
  jumps.BuildJumpInformation(entries, dialog);
  quorpath::PcReconstruction pc(trace, memory, jumps);
  if (pc.BuildPcEntries(10)) {
    pc.AnchorEventAddresses();
    int needed = 0;
    pc.PropagatePcAddresses(&needed);
  }
  quorpath::PdSettings settings;
  settings.pcPdDistinction = 3;
  settings.pdStartMark = data[1] & 2;
  settings.addressPatterns[0].kind = data[1] >> 4;
  quorpath::PdDecoder pd(trace, settings);
  const int count = trace.RecordCount();
  pd.ResetPdEntries(count);
  // With no records the last index would be -1, so the block is skipped.
  if (count > 0) pd.DecodePdBlock(0, 0, count - 1);
  return 0;
}
