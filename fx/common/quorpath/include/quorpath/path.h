// Rebuilding the executed path of a Quor program-counter trace: jump
// information from the program's entry points, the per-record program
// counters, and the processor-data packets.  The trace-function object
// supplies the records, the target's memory and the event look-ups.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "quorpath/decoder.h"

namespace quorpath {

// Trace field indices read here (the fixed field-name list).
enum : int { kPcst = 1, kTpc = 2, kAddress = 4, kData = 5, kDataOV = 9 };

// The uploaded records and what the trace-function object knows of them.
class TraceSource {
 public:
  virtual ~TraceSource() = default;
  virtual int FirstRecord() = 0;
  virtual int RecordCount() = 0;  // the last record, exclusive
  // A field of a record by its field index; 0 when the record has none.
  virtual std::uint32_t Field(int record, int fieldIndex) = 0;
  virtual int TpcWidth() = 0;     // 1, 2 or 4
  virtual int TriggerMode() = 0;  // 1: four-channel event mode
  virtual bool LittleEndian() = 0;
  // The event number of a channel (after: the after-execution variant), -1
  // when none.
  virtual int QueryEventNumber(int channel, int after) = 0;
  // Kind 0: the execution address of an event point (with the
  // instruction-set bit); kinds 1 and 3: whether its trigger action is 1 or
  // 2; true when an entry decided.
  virtual bool FindEventPoint(int number, int kind, std::uint32_t* out) = 0;
  // Failures of the target's memory while the path is rebuilt: a debugger
  // code (0xE1020000 + low half) or the system's text of another code.
  virtual void ShowDebuggerError(std::uint32_t) {}
  virtual void ShowSystemErrorText(std::uint32_t) {}
};

// The event number of a status code 8-31 and whether an instruction
// executed in the same cycle; -1 for other codes.
int EventNumberOfStatus(TraceSource& trace, int status, int* executed);
// Whether a status code stands for an executed instruction in the event sense.
bool StatusExecutes(TraceSource& trace, int status);
// The event code of channel c with executed flag e.
int EventTraceCode(int triggerMode, int channel, int executed);

// ---------------------------------------------------------------- jump information

class EntrySource {
 public:
  virtual ~EntrySource() = default;
  virtual std::vector<std::uint32_t> CollectFunctionEntries() = 0;
  virtual std::vector<std::uint32_t> CollectStaticEntries() = 0;
  // -1 no program section (drop), 1 code (16-bit set), 0 keep even.
  virtual int CodeSectionMode(std::uint32_t address) = 0;
};

class Progress {
 public:
  virtual ~Progress() = default;
  virtual void Open(int upper) = 0;
  // false when the person cancelled.
  virtual bool Step(int position) = 0;
  virtual void Close() = 0;
};

class JumpInformation {
 public:
  JumpInformation(CodeMemory& memory, bool littleEndian) : memory_(memory), little_(littleEndian) {}

  void BuildPathPatterns(std::uint32_t start, std::vector<std::uint32_t>& list, int depth, std::uint32_t bits);
  // 1 complete and new; 0 nothing built (already complete) or cancelled.
  int BuildJumpInformation(EntrySource& entries, Progress& progress);
  // The number of entries whose list holds observedWord and whose low
  // bitCount bits equal partialBits; *address the first one's key.
  int MatchJumpInformation(std::uint32_t partialBits, int bitCount, std::uint32_t observedWord,
                           std::uint32_t* address) const;
  void ClearJumpInformation();
  // Drops the entry points whose list was not built (a cancelled build).
  void RemoveUnbuiltEntries();

  enum class State { kEmpty, kBuilding, kList };
  struct Value {
    State state = State::kEmpty;
    std::vector<std::uint32_t> words;
  };
  const std::map<std::uint32_t, Value>& Map() const { return map_; }
  int EntriesBuilt() const { return built_; }

 private:
  CodeMemory& memory_;
  bool little_;
  std::map<std::uint32_t, Value> map_;
  int built_ = 0;
  bool resumable_ = false;       // a cancelled build left keys to visit
  std::uint32_t resumeKey_ = 0;  // the next key to visit
};

// ---------------------------------------------------------------- program counters

struct PcEntry {
  std::int32_t address = -1;
  std::uint32_t targetBits = 0;
  std::uint8_t bitCount = 0;
  std::uint8_t exceptionCode = 255;
  std::uint8_t derivation = 0;
};

class PcReconstruction {
 public:
  PcReconstruction(TraceSource& trace, CodeMemory& memory, JumpInformation& jumps)
      : trace_(trace), memory_(memory), jumps_(jumps) {}

  // 1 done, 0 no records or given up after errorLimit read failures.
  int BuildPcEntries(int errorLimit);
  int AnchorEventAddresses();
  int PropagatePcAddresses(int* jumpInfoNeeded);

  int FindExecutedRecord(int index, int n, bool forward);
  int FindTakenTransfer(int index, int n, bool forward, int* executed);
  std::int32_t FindReturnAddress(int record);
  // The record of the code 6 that ends the path word from record on, -1
  // when none (code 4, the range's end, 31 steps).
  int CollectPathPattern(int record, std::uint32_t* observedWord);
  // 1 when the status's event point has trigger action 1 (mode non-zero)
  // or 2; with mode 2 and a hit, the eventAddressList word of its number.
  std::uint32_t EventPointOfStatus(int status, int mode);

  std::vector<PcEntry> entries;
  std::vector<std::uint32_t> eventAddressList;  // delay-slot flag << 16 | event number

 private:
  bool Executes(int code);
  bool Stopping(int code) { return code > 7 && EventPointOfStatus(code, 1) != 0; }
  int Code(int record) { return int(trace_.Field(record, kPcst) & 0x1F); }
  bool Read(std::uint32_t address, std::uint8_t bytes[4]) {
    return memory_.ReadCodeBytes(address & ~1u, 4, bytes) >= 0;
  }
  int Mode(std::uint32_t address) { return ModeOf(address, trace_.LittleEndian()); }
  // Step 3 of the propagation: the target that code 5/6 at record i reaches.
  bool TransferTarget(int i, std::uint32_t a, int mode, const std::uint8_t* bytes, int j, bool markJumpInfo,
                      int* jumpInfoNeeded);
  void Set(int record, std::uint32_t address, int derivation, int from);

  TraceSource& trace_;
  CodeMemory& memory_;
  JumpInformation& jumps_;
};

// ---------------------------------------------------------------- processor data

struct PdEntry {
  std::int32_t direction = -1;
  std::int32_t address = -1;
  std::uint32_t data = 0;
  std::int32_t count = 0;
  std::int32_t error = 0;
  std::int16_t type = 0;
  std::uint16_t flags = 0xFFFF;
};

struct PdSettings {
  struct Pattern {
    std::uint32_t value = 0;
    std::uint32_t kind = 0;
    int enabled = 0;
  };
  Pattern addressPatterns[32];
  Pattern dataPatterns[32];
  int addressPatternCount = 0;
  int dataPatternCount = 0;
  int addressConditionFlags[3] = {};
  int pdOnly = 0;
  int addressConvertPriority = 0;
  int pdStartMark = 0;
  // For the lead-in and the PC-trace test.
  int triggerCount = 0;
  int pcPdDistinction = 1;
  int overwrite = 0;
  int frameCount = 0;
};

// A map area of the memory command: its name, start and size texts.
struct MapArea {
  std::string name, start, size;
};

class PdDecoder {
 public:
  PdDecoder(TraceSource& trace, const PdSettings& settings) : trace_(trace), s_(settings) {}

  int ResetPdEntries(int recordCount);
  std::int32_t DecodePdBlock(int index, int first, int last);
  int FindPdStarts(int first, int last, int* start, std::vector<int>& candidates);
  std::int32_t DecodePdPackets(int first, int last, int start);
  int SkipToPdStart(int* position);
  int ReadPdAddress(int* position, std::int32_t* address, int last, int h, int mode);
  int ReadPdData(int* position, std::uint32_t* data, int* count, int* lane, int last, int type);
  void GetPdDataPattern(std::uint32_t* data, int* count, int* lane, int type);
  bool IsPdAddressConditionSet(int h) const { return h > 2 || s_.addressConditionFlags[h] != 0; }
  bool IsPdOnlyRecording() const { return (s_.addressPatternCount > 0 || s_.dataPatternCount > 0) && s_.pdOnly == 1; }
  bool IsIdlePcRecord(int index);

  static std::uint32_t ToTraceAddress(std::uint32_t address);
  std::int32_t ToProgramAddress(std::uint32_t physical);
  bool FindMappedProgramAddress(std::uint32_t physical, std::uint32_t* address);

  std::vector<PdEntry> entries;
  int pdLeadInSeen = 0;
  std::vector<MapArea> mapAreas;  // the memory command's map, read by the owner
  int firstRecord = 0, lastRecord = 0;

 private:
  bool Idle(int i) { return s_.pdStartMark ? trace_.Field(i, kDataOV) == 0 : (trace_.Field(i, kData) & 0x80) != 0; }
  int LeadInEnd(int from, int last);

  TraceSource& trace_;
  const PdSettings& s_;
};

// Byte-lane position and count of a packet type with lanes; false for one
// that names a data pattern.
bool PdTypeLanes(int type, bool bigEndian, int* position, int* count);
// The data pattern a packet type names (0-5), -1 for a lane type.
int PdTypeIndex(int type);

}  // namespace quorpath
