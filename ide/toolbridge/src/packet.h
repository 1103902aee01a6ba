// The packets that tools and the IDE exchange: 32-bit little-endian words
// without gaps, a 16-byte header (length, window, command, request), then
// the result or first parameter and the rest.  Every read is bounded by the
// bytes that were delivered, whatever the length word says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace toolbridge {

inline constexpr std::uint32_t kHeaderSize = 16;
inline constexpr std::uint32_t kAnswerSize = 20;
inline constexpr std::uint32_t kCopyDataKind = 0x1048;

// Command codes.
enum : std::uint32_t {
  CMD_CONNECT = 0x001,
  CMD_DISCONNECT = 0x002,
  CMD_IDE_VERSION = 0x003,
  CMD_TTYPE_GET = 0x004,
  CMD_FAMILY_GET = 0x005,
  CMD_CP_VERSION = 0x006,
  CMD_SET_REG = 0x030,
  CMD_GET_REG = 0x031,
  CMD_SET_MEM = 0x040,
  CMD_GET_MEM = 0x041,
  CMD_SET_SYM = 0x042,
  CMD_GET_SYM = 0x043,
  CMD_GO = 0x080,
  CMD_STOP = 0x081,
  CMD_STEP_OUT = 0x082,
  CMD_STEP_OVER = 0x083,
  CMD_STEP = 0x084,
  CMD_STEPI = 0x085,
  CMD_RESET_GO = 0x086,
  CMD_RESET = 0x087,
  CMD_FUNCTION_BREAK = 0x090,
  CMD_DATA_BREAK = 0x092,
  CMD_BREAK_STATUS = 0x094,
  CMD_DELETE_BREAK = 0x095,
  CMD_BREAK_REPEAT = 0x096,
  CMD_TARGET_STATUS = 0x0A0,
  CMD_GET_SYMBOL_LIST = 0x0A1,
  CMD_ADD_IO_READ_NOTIFY = 0x0F0,
  CMD_ADD_IO_WRITE_NOTIFY = 0x0F1,
  CMD_DELETE_IO_NOTIFY = 0x0F2,
  CMD_NOTIFY_IO_READ = 0x0F4,
  CMD_NOTIFY_IO_WRITE = 0x0F5,
  CMD_NOTIFY_STATUS = 0x200,
  CMD_NOTIFY_EVENT = 0x201,
  CMD_SEND_CONNECT = 0x202,
  CMD_SEND_DISCONNECT = 0x203,
  CMD_SEND_IDE_VERSION = 0x204,
};

// Result and error codes.
enum : std::uint32_t {
  EXTTOOL_CONNECTED = 0x40000000,
  EXTTOOL_DISCONNECTED = 0x40000001,
  EXTTOOL_ERR_UNKNOWN_TOOL = 0x80000000,
  EXTTOOL_ERR_FAILED = 0x80000001,
  EXTTOOL_ERR_NOT_DEBUG_MODE = 0x80000002,
  EXTTOOL_ERR_CONNECT_RUNNING = 0x80000003,
  EXTTOOL_ERR_ALREADY_CONNECTED = 0x80000004,
  EXTTOOL_ERR_DISCONNECT_RUNNING = 0x80000005,
  EXTTOOL_ERR_TIMEOUT = 0x80000006,
  EXTTOOL_ERR_UNKNOWN_COMMAND = 0x80000007,
  EXTTOOL_ERR_PARAM = 0x80000008,
  EXTTOOL_ERR_NO_CONNECT = 0x80000009,
  EXTTOOL_ERR_DISCONNECT_NOT_DEBUG = 0x8000000A,
  EXTTOOL_ERR_NOT_CONNECTED = 0x8000000B,
  EXTTOOL_ERR_RECV_LENGTH = 0x8000000C,
  EXTTOOL_ERR_RECV_REQUEST = 0x8000000D,
  EXTTOOL_ERR_RECV_RESULT = 0x8000000E,
  EXTTOOL_ERR_HANDLER = 0x8000000F,
  EXTTOOL_ERR_UNKNOWN_EVENT = 0x80000010,
  EXTTOOL_ERR_NO_FREE_BREAK = 0x80000011,
  EXTTOOL_ERR_BREAK_UNCHANGED = 0x80000012,
  EXTTOOL_ERR_NO_FREE_NOTIFY = 0x80000013,
  EXTTOOL_ERR_NO_VERSION = 0x80000014,
  EXTTOOL_ERR_NO_BUFFER = 0x80000015,
  EXTTOOL_ERR_NO_SOURCE_LIST = 0x80000016,
  EXTTOOL_ERR_NO_VARIABLE_LIST = 0x80000017,
  EXTTOOL_ERR_NO_FUNCTION_LIST = 0x80000018,
  EXTTOOL_ERR_NO_SYMBOL_SIZE = 0x80000019,
  EXTTOOL_ERR_NO_SYMBOL_ADDRESS = 0x8000001A,
  EXTTOOL_ERR_NO_SYMBOL_DATA = 0x8000001B,
  EXTTOOL_ERR_NO_SYMBOL_DATA_EX = 0x8000001C,
  EXTTOOL_ERR_LOADING = 0x8000001D,
  EXTTOOL_ERR_FLASHING = 0x8000001E,
  EXTTOOL_ERR_BUSY = 0x8000001F,
};

// A received packet: the delivered bytes.  Words beyond them read as 0.
class PacketView {
 public:
  PacketView() = default;
  PacketView(const void* data, std::size_t size) : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return !data_ || size_ == 0; }
  // Whether the word at offset lies wholly within the delivered bytes.
  bool has(std::size_t offset) const { return data_ && offset + 4 <= size_; }
  std::uint32_t word(std::size_t offset) const;
  std::uint32_t length() const { return word(0); }
  std::uint32_t window() const { return word(4); }
  std::uint32_t command() const { return word(8); }
  std::uint32_t request() const { return word(12); }
  std::uint32_t result() const { return word(16); }
  // The bytes from offset up to the length word (never past the delivered
  // bytes), up to the first NUL.
  std::string text(std::size_t offset) const;

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

// A packet the IDE builds.
class PacketBuilder {
 public:
  // A header with length 16 (fixed up by finish).
  PacketBuilder(std::uint32_t window, std::uint32_t command, std::uint32_t request);
  PacketBuilder& add(std::uint32_t value);
  // The text and one NUL.
  PacketBuilder& addText(const std::string& text);
  // Sets the length word to the size and answers the bytes.
  std::vector<std::uint8_t> finish();

 private:
  std::vector<std::uint8_t> bytes_;
};

void PutWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value);

}  // namespace toolbridge
