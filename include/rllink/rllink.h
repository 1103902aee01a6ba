// The link between the simulator and the log viewer, for both ends: the
// one-byte commands, the messages the simulator writes and their decoding,
// the viewer's start line, the shared names, and the log memories the two
// share (a 12-byte descriptor and a ring of fixed-size records).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rllink {

// Simulator to viewer.
enum Command : std::uint8_t {
  kGo = 1,
  kStop = 2,
  kQuit = 3,
  kLoad = 4,
  kRegVar = 16,
  kSetMapInfo = 18,
  kClsMapInfo = 19,
  kEndian = 21,
  kDelVar = 26,
  kVariableEnd = 27,
};
// Viewer to simulator: one byte each.
enum Reply : std::uint8_t {
  kEndLink = 3,
  kMapInfoWanted = 33,
  kEndianWanted = 35,
  kVariablesWanted = 42,
};

inline constexpr const char* kViewerProgram = "Zelt-RecordLens.exe";
// The mutex the viewer holds while it runs.
inline constexpr const char* kViewerMutex = "Zelt-RecordLens.exe";
// The viewer's start line; at most kMaxCommandLine characters.
inline constexpr const char* kCommandLineFormat = "%s -IPC %d %d %d 0 %d 0 %d 0";
inline constexpr std::size_t kMaxCommandLine = 255;

// "quorsim%03d.mem": the counters of memory-access area n.
std::string CounterMemoryName(int area);

struct Variable {
  std::uint16_t id = 0;
  std::string name, function, file;
};
struct MapInfo {
  std::uint16_t area = 0;
  std::uint8_t attribute = 0;
  std::uint8_t counterSize = 0;  // 16 or 32
  std::uint32_t start = 0, size = 0;
};

// One message as written: the command byte and its payload.
std::vector<std::uint8_t> Encode(Command command);  // Go, Stop, Quit, Load, VariableEnd
std::vector<std::uint8_t> EncodeRegVar(const Variable& v);
std::vector<std::uint8_t> EncodeSetMapInfo(const MapInfo& m);
std::vector<std::uint8_t> EncodeClsMapInfo(std::uint8_t value);
std::vector<std::uint8_t> EncodeEndian(std::uint8_t value);
std::vector<std::uint8_t> EncodeDelVar(std::uint16_t id);

struct Message {
  std::uint8_t command = 0;
  Variable variable;       // RegVar; DelVar's id
  MapInfo map;             // SetMapInfo
  std::uint8_t value = 0;  // ClsMapInfo, Endian
};
enum class DecodeResult { kMessage, kNeedMore, kBad };
// Decodes the first message of bytes; used is its length.  kNeedMore when
// the bytes end inside it, kBad for an unknown command or a RegVar whose
// length field disagrees with its name lengths.
DecodeResult Decode(const std::uint8_t* bytes, std::size_t length, Message& out, std::size_t& used);

// The viewer's handles: command pipe read end, reply pipe write end, the
// execution, message and data log memories.
struct IpcHandles {
  std::uint32_t commandRead = 0, replyWrite = 0, executionLog = 0, messageLog = 0, dataLog = 0;
};
// The start line; none when it would pass kMaxCommandLine.
std::optional<std::string> FormatCommandLine(const std::string& program, const IpcHandles& h);
// The handles of a start line (the program first, "-IPC", then the seven
// numbers with 0 at the fourth, sixth and eighth place); a negative number
// keeps its 32-bit pattern.  None for any other line.
std::optional<IpcHandles> ParseCommandLine(const std::string& line);

// ------------------------------------------------------------- the logs
inline constexpr std::size_t kDescriptorSize = 12;
inline constexpr std::size_t kExecutionRecordSize = 8;
inline constexpr std::size_t kDataRecordSize = 24;
inline constexpr std::size_t kMessageRecordSize = 17;
inline constexpr std::size_t kLogHeaderSize = 280;

// The log header: processor id, log version, target byte order, the
// program's object file and the four part offsets (0: absent).
inline constexpr std::size_t kHeaderVersion = 6;
inline constexpr std::size_t kHeaderByteOrder = 7;
inline constexpr std::size_t kHeaderObjectPath = 8;
inline constexpr std::size_t kHeaderObjectPathSize = 256;
inline constexpr std::size_t kHeaderExecutionPart = 264;
inline constexpr std::size_t kHeaderDataPart = 268;
inline constexpr std::size_t kHeaderMessagePart = 272;
inline constexpr std::size_t kHeaderCounterPart = 276;
inline constexpr std::size_t kProcessorIdSize = 6;

struct ExecutionRecord {
  std::uint32_t stamp, address;
};
struct DataRecord {
  std::uint32_t stamp, pc;
  std::uint16_t id;
  std::uint8_t spare, size;  // size: bytes written
  std::uint32_t address, before, after;
};
struct MessageRecord {
  std::uint32_t pc, stamp, a, b;
  std::uint8_t kind;
};
std::uint32_t ReadLe32(const std::uint8_t* p);
ExecutionRecord ReadExecutionRecord(const std::uint8_t* r);
DataRecord ReadDataRecord(const std::uint8_t* r);
MessageRecord ReadMessageRecord(const std::uint8_t* r);

// The symbol list behind the data ring: a 16-bit count, then per variable
// a 6-byte head {id, three text lengths, 0} and the three texts.
inline constexpr std::size_t kSymbolCountSize = 2;
inline constexpr std::size_t kSymbolHeadSize = 6;
// One entry at bytes; used is its length.  False when the bytes end inside it.
bool ReadSymbolEntry(const std::uint8_t* bytes, std::size_t length, Variable& out, std::size_t& used);

// The counter part: a 32-bit area count, the 12-byte area heads (the
// SetMapInfo payload), then each area's counter block.
inline constexpr std::size_t kAccessAreaSize = 12;
MapInfo ReadAccessArea(const std::uint8_t* p);
// Bytes of an area's counter block: 14 counters per 4-byte unit of 16 or
// 32 bits; 0 for another counter size.
std::uint64_t CounterBlockSize(const MapInfo& area);

// Where a ring's records lie: the older span first, then (for a ring that
// has wrapped) the newer one; offsets count from the part, lengths are whole
// records.  descriptor is the part's first 12 bytes, imageSize the bytes of
// the image (log file or memory) the part lies in.  None when any offset
// reaches outside the image or the ring; an empty ring has no spans.
struct RingSpans {
  std::uint64_t olderOffset = 0, olderLength = 0, newerOffset = 0, newerLength = 0;
  std::uint64_t records(std::size_t recordSize) const { return (olderLength + newerLength) / recordSize; }
};
std::optional<RingSpans> LocateRing(const std::uint8_t* descriptor, std::uint64_t part, std::uint64_t imageSize,
                                    std::size_t recordSize, bool endFromImageStart);

// Calls visit with each record of the ring at part (an offset in image),
// oldest first.  The descriptor's end counts from endBase (the image start
// for the execution log, the part otherwise).  False, after visiting
// nothing, when any offset reaches outside the image or the ring.
bool WalkRing(const std::uint8_t* image, std::size_t imageSize, std::size_t part, std::size_t recordSize,
              bool endFromImageStart, const std::function<void(const std::uint8_t*)>& visit);

}  // namespace rllink
