// The simulator front's flat C interface ("Simulator.DLL") as its callers
// bind it by name, and the blocks it hands back.  One contract for the front
// and for the protocol manager over the simulator (TetherVirt), whose brokers
// also bind the legacy engines "SimulatorQuor.DLL" and "SimulatorVorn.DLL"
// under the same names.
//
// Integers are 32-bit; addresses and counts the front writes through a
// pointer are 32-bit words.  The last argument of most functions is the
// caller's status word: 0x8001 while the simulated CPU runs, 0x8000 when it
// is stopped.  Results: 0 done, a negative error of the front.
#pragma once

#include <cstddef>
#include <cstdint>

namespace simfront {

using Word = std::uint32_t;
using Status = unsigned;

inline constexpr Status kStopped = 0x8000;
inline constexpr Status kRunning = 0x8001;

// Result codes of the exports.
inline constexpr int kDone = 0;
inline constexpr int kConnectRefused = -1;  // the core gave no instance
inline constexpr int kNotSupported = -32;
inline constexpr int kRamTraceUnknown = -33;  // RAM-trace id not registered
inline constexpr int kInvalidArgument = -35;  // or the core refused the operation
inline constexpr int kBusyRunning = -48;      // refused while the simulated CPU runs
inline constexpr int kMemoryFault = -64;
// Command only: the core reported -301 (1) or -302 / -303 (2).
inline constexpr int kCommandCore301 = 1;
inline constexpr int kCommandCore302 = 2;

// Connect block: 5 bytes, then the 27-byte firmware information layout.
// Offsets of the fields the caller reads (BE: big-endian).
inline constexpr int kConnectBlockSize = 32;
namespace connectblock {
inline constexpr int kValue = 1;        // 4 BE
inline constexpr int kItem0 = 5;        // 1
inline constexpr int kItem2 = 7;        // 1
inline constexpr int kItem3 = 8;        // 1
inline constexpr int kProductCode = 9;  // 2 BE
inline constexpr int kItem5 = 12;       // 3 BE
inline constexpr int kItem6 = 18;       // 2 BE
inline constexpr int kItem7 = 20;       // 4 BE
inline constexpr int kItem8 = 24;       // 2 BE
inline constexpr int kItem9 = 26;       // 1
inline constexpr int kItem10 = 27;      // 1
inline constexpr int kItem11 = 28;      // 4 BE
}  // namespace connectblock
// CPU information block; the 16-bit fields at bytes 7 and 10 are in the
// host's byte order.
inline constexpr int kCpuInfoBlockSize = 15;
// Emulator information block, little-endian: 4-byte item 0; 1-byte item 1;
// 2-byte items 2-6 from byte 5; 1-byte items 7-12 from byte 15; 4-byte
// items 13 and 14 (the trace memory in frames) at 21 and 25; 1-byte item 15
// at 29; 4-byte items 16-19 from byte 30.
inline constexpr int kEmuInfoBlockSize = 46;
inline constexpr int kEmuTraceFrames = 25;
// Register information block: 2-byte BE count, 2-byte BE value, entries.
inline constexpr int kRegInfoEntrySize = 13;
// One frame of GetTraceEx: five 32-bit values, a 16-bit value, a 32-bit
// value, little-endian.
inline constexpr int kTraceFrameRecordSize = 26;
// The event record of AddEvent / GetEvent: 13 signed 32-bit values.
inline constexpr int kEventRecordValues = 13;
// The packed Quor event record of AddEventTX2.
inline constexpr int kQuorEventRecordSize = 33;
// The trace-collection record of Set/GetTraceCollectionMode: 9 values.
inline constexpr int kTraceCollectionValues = 9;

// The blocks the front hands back, packed and little-endian except where
// told.  Connect, CPU, emulator and register blocks belong to the session
// (refilled per call, freed when it ends); the interrupt block, the CPU list
// and the version text belong to the caller.
#pragma pack(push, 1)
struct ConnectionBlock {
  std::uint8_t value1;
  std::uint32_t value2;
  std::uint8_t value3, value4, value5, value6;
  std::uint16_t value7;
  std::uint8_t value8;
  std::uint16_t value9;
  std::uint8_t value10;
  std::uint8_t value11[5];
  std::uint32_t value12;
  std::uint16_t value13;
  std::uint8_t value14, value15;
  std::uint32_t value16;
};
struct CpuInfoBlock {
  std::uint8_t littleEndian;  // 1 when the simulated CPU is little-endian
  std::uint8_t value17, value18, value19, value20, value21, value22;
  std::uint16_t value23;
  std::uint8_t value24;
  std::uint16_t value25;
  std::uint8_t value26, value27, value28;
};
struct EmuInfoBlock {
  std::uint32_t item0;
  std::uint8_t item4;
  std::uint16_t item5, item7, item9, item11, item13;
  std::uint8_t item15, item16, item17, item18, item19, item20;
  std::uint32_t item21;
  std::uint32_t traceFrames;  // trace buffer size x 8192
  std::uint8_t item29;
  std::uint32_t item30, item34, item38, item42;
};
// The reply of Command: allocated per reply with new, the caller deletes it.
struct RequestReply {
  std::uint16_t reserved;
  std::uint16_t code;
  std::uint32_t value;  // a value, or a handle-table token of a block
};
#pragma pack(pop)
static_assert(sizeof(RequestReply) == 8);
// The trigger-action record of Command request 256 (at offset 4 of the
// request block): id, request kind, values a and b, the kind's fields.
inline constexpr int kTriggerActionRecordSize = 832;
// Command request codes.
namespace command {
inline constexpr int kCreateTriggerAction = 256;
inline constexpr int kDeleteTriggerAction = 257;
inline constexpr int kExecuteTriggerAction = 258;
inline constexpr int kStopTriggerAction = 259;
// Reply: token of the session's trigger-action handle entry 100 (valid
// while the session lives).
inline constexpr int kTriggerActionHandles = 260;
inline constexpr int kRestartTriggerAction = 261;
inline constexpr int kResetTriggerAction = 262;
// Reply: token of a caller-owned interrupt block; the caller releases the
// token (zw::ReleasePointerToken) and the block (delete[]).
inline constexpr int kInterruptInfo = 512;
// Reply: why the last run ended, the causes below in the low 16 bits and
// the event behind an event break in the high 16 (0 while running, before
// any run and after a reset).
inline constexpr int kStopCause = 513;
inline constexpr int kProgramLoaded = 1024;      // argument: token of the program's path
inline constexpr int kAddLogVariable = 1025;     // argument: token of a _VarLogInfo
inline constexpr int kDeleteLogVariable = 1026;  // argument: the 16-bit id
inline constexpr int kStartViewer = 1027;
inline constexpr int kLoggingOn = 1028;
inline constexpr int kLoggingOff = 1029;
}  // namespace command
// The causes of the stop-cause reply (the core's own bits).
namespace stopcause {
inline constexpr std::uint32_t kStep = 0x1;         // the step count ran out
inline constexpr std::uint32_t kStopRequest = 0x2;  // Stop
inline constexpr std::uint32_t kBreakPoint = 0x4;   // SetBreak's break point
inline constexpr std::uint32_t kEvent = 0x8;        // the break of an event hit by the PC
inline constexpr std::uint32_t kDataEvent = 0x10;   // the break of an event hit by a load or store
inline constexpr std::uint32_t kSequence = 0x20;    // the break of a completed sequence
inline constexpr std::uint32_t kTraceFull = 0x40;   // the trace filled with full break on
inline constexpr std::uint32_t kHalt = 0x80;        // a halt instruction or a standby mode
inline constexpr std::uint32_t kFault = 0x100;      // an instruction or access the processor refuses
inline constexpr std::uint32_t kBreak = 0x200;      // a break action run by request
}  // namespace stopcause
static_assert(sizeof(ConnectionBlock) == kConnectBlockSize);
static_assert(sizeof(CpuInfoBlock) == kCpuInfoBlockSize);
static_assert(sizeof(EmuInfoBlock) == kEmuInfoBlockSize);
static_assert(offsetof(ConnectionBlock, value7) == 9 && offsetof(ConnectionBlock, value11) == 15 &&
              offsetof(ConnectionBlock, value16) == 28);
static_assert(offsetof(CpuInfoBlock, value23) == 7 && offsetof(CpuInfoBlock, value25) == 10);
static_assert(offsetof(EmuInfoBlock, traceFrames) == kEmuTraceFrames && offsetof(EmuInfoBlock, item42) == 42);

using EmergencyFn = void (*)(void* context);
using PrintFn = void (*)(void* context, char* text, int number);

// Function types of the exports, by export name.
using ConnectFn = int (*)(void** block, int family, int byteOrder, Status* status);
using ConnectExFn = int (*)(void** block, const char* processor, int byteOrder, Status* status);
using DisConnectFn = int (*)(Status* status);
using BlockFn = int (*)(void** block, Status* status);  // GetCpuInfo, GetEmuInfo, GetRegInfo, GetIntrInfo
using GetProcessorNameFn = int (*)(char*** list, Status* status);
using SetProcessorNameFn = int (*)(const char* name, Status* status);
using SetEmergencyFn = int (*)(void* context, EmergencyFn emergency, PrintFn print);
using CommandFn = int (*)(int code, void* in, void** out, Status* status);
using AddEventQuor2Fn = int (*)(int number, const void* description, Status* status);
using SetTriggerQuorFn = int (*)(int key, int event, int action, int a, Status* status);
// A text allocated with new[]; the caller releases it with delete[].
using GetSimulatorVersionFn = char* (*)();
using SetCurrentPathFn = int (*)(const char* folder);
// Names as a run of NUL-terminated texts ended by an empty one, allocated
// with new[]; the caller releases it with delete[].
using GetCpuListFn = int (*)(int family, char** list);
using IntFn = int (*)(int value, Status* status);             // Reset, Run, SetStopCondition, ClearMap, ...
using Int2Fn = int (*)(int a, int b, Status* status);         // SetTraceMode, ControlTrace
using Int3Fn = int (*)(int a, int b, int c, Status* status);  // ControlTimer
using RunAddressFn = int (*)(Word address, int ignored, Status* status);
using StepAddressFn = int (*)(int count, Word address, Status* status);
using StopFn = int (*)(Word* pc, Status* status);
using SetMapFn = int (*)(int area, Word start, Word size, int attribute, int options, Status* status);
using GetMapFn = int (*)(int area, Word* start, Word* size, int* attribute, int* options, Status* status);
using GetMapAllFn = int (*)(Word* count, int* areas, Word* starts, Word* sizes, int* attributes, int* options,
                            Status* status);
using SetBreakMapFn = int (*)(int number, Word start, int size, Status* status);
using GetBreakMapFn = int (*)(int number, Word* start, int* size, Status* status);
using SetRegFn = int (*)(int bank, const int* ids, const int* values, int count, Status* status);
using GetRegFn = int (*)(int bank, const int* ids, int* values, int count, Status* status);
using SetMemFn = int (*)(Word address, int length, const unsigned char* data, int accessSize, Status* status);
using GetMemFn = int (*)(Word address, int length, unsigned char* data, int accessSize, Status* status);
using FillMemFn = int (*)(Word address, int length, int patternLength, const unsigned char* pattern, Status* status);
using CopyMemFn = int (*)(Word source, int length, Word destination, Status* status);
using GetTimerFn = int (*)(int timer, int value, Word* first, Word* second, Status* status);
using GetTraceModeFn = int (*)(int flags, int* mode, Status* status);
using TraceCollectionFn = int (*)(int flags, std::int32_t* record, Status* status);
using GetTraceStatusFn = int (*)(int flags, std::int32_t* first, std::int32_t* last, std::int32_t* full,
                                 std::int32_t* mark, Status* status);
using GetTraceExFn = int (*)(int flags, int frame, int count, int a, int b, int c, void* record, Status* status);
using AddEventFn = int (*)(int number, const std::int32_t* record, int mode, Status* status);
using GetEventFn = int (*)(int number, std::int32_t* record, int* mode, Status* status);
using AddEventTX2Fn = int (*)(int number, const void* record, Status* status);
using SetSeqFn = int (*)(int number, int count, const int* events, Status* status);
using SetSeqClrFn = int (*)(int number, int count, const int* events, int count2, const int* events2, Status* status);
using SetTriggerFn = int (*)(int number, int action, int flag, int count, const int* events, int value, Status* status);
using SetTriggerTXFn = int (*)(int number, int value1, int flag, int value2, Status* status);
using GetTriggerTXFn = int (*)(int number, int* value1, int* flag, int* value2, Status* status);
using SetBreakFn = int (*)(int number, Word address, Status* status);
using GetBreakFn = int (*)(int number, Word* address, Status* status);
using SetCoverageFn = int (*)(int mode, Word address, Status* status);
using SetRamTraceFn = int (*)(int count, const std::int32_t* ids, const Word* addresses, Status* status);
using GetRamTraceFn = int (*)(int count, const std::int32_t* ids, std::int32_t* delivered, std::int32_t* idsOut,
                              unsigned char* values, unsigned char* valid, Status* status);
using GetRamTraceExFn = int (*)(int count, const std::int32_t* ids, std::int32_t* delivered, std::int32_t* idsOut,
                                unsigned char* values, unsigned char* valid, unsigned char* changed, Status* status);
using GetRamTraceEx2Fn = int (*)(int count, const std::int32_t* ids, std::int32_t* delivered, std::int32_t* idsOut,
                                 unsigned char* values, unsigned char* valid, unsigned char* changed,
                                 unsigned char* cleared, Status* status);

}  // namespace simfront
