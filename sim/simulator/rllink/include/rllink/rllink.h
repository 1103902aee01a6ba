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
  Variable variable;  // RegVar; DelVar's id
  MapInfo map;        // SetMapInfo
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

struct ExecutionRecord {
  std::uint32_t stamp, address;
};
struct MessageRecord {
  std::uint32_t pc, stamp, a, b;
  std::uint8_t kind;
};
ExecutionRecord ReadExecutionRecord(const std::uint8_t* r);
MessageRecord ReadMessageRecord(const std::uint8_t* r);

// Calls visit with each record of the ring at part (an offset in image),
// oldest first.  The descriptor's end counts from endBase (the image start
// for the execution log, the part otherwise).  False, after visiting
// nothing, when any offset reaches outside the image or the ring.
bool WalkRing(const std::uint8_t* image, std::size_t imageSize, std::size_t part, std::size_t recordSize,
              bool endFromImageStart, const std::function<void(const std::uint8_t*)>& visit);

}  // namespace rllink
