// The result codes of the chart-tool link, their messages and the link's
// states and command codes.
#pragma once

#include <cstdint>
#include <string>

namespace chartbridge {

enum : std::uint32_t {
  ZIPC_INF_CONNECT = 0x40000000,
  ZIPC_INF_DISCONNECT = 0x40000001,
  ZIPC_WRN_RTMA_ALIGN = 0x60000001,
  ZIPC_ERR_SEND = 0x80000000,
  ZIPC_ERR_UNKNOWN_COMMAND = 0x80000001,
  ZIPC_ERR_RUN_KIND = 0x80000002,
  ZIPC_ERR_EXCEPTION = 0x80000003,
  ZIPC_ERR_NOT_CONNECTED = 0x80000004,
  ZIPC_ERR_CONNECT_NO_DEBUGGER = 0x80000005,
  ZIPC_ERR_DISCONNECT_NO_DEBUGGER = 0x80000006,
  ZIPC_ERR_CONNECT_RUNNING = 0x80000007,
  ZIPC_ERR_DISCONNECT_RUNNING = 0x80000008,
  ZIPC_ERR_ALREADY_CONNECTED = 0x80000009,
  ZIPC_ERR_DISCONNECT_IDLE = 0x8000000A,
  ZIPC_ERR_CONNECT_FAILED = 0x8000000B,
  ZIPC_ERR_DISCONNECT_FAILED = 0x8000000C,
  ZIPC_ERR_PAYLOAD_LENGTH = 0x8000000D,
  ZIPC_ERR_REQUEST_ID = 0x8000000E,
  ZIPC_ERR_STATUS = 0x8000000F,
  ZIPC_ERR_DEST_WND = 0x80000010,
  ZIPC_ERR_ITEM_NUMBER = 0x80000011,
  ZIPC_ERR_FILE = 0x80000012,
  ZIPC_ERR_REQUEST_FAILED = 0x80000013,
  ZIPC_ERR_FUNCTION_LIST = 0x80000014,
  ZIPC_ERR_SYMBOL_SIZE = 0x80000015,
  ZIPC_ERR_SYMBOL_ADDRESS = 0x80000016,
  ZIPC_ERR_SYMBOL_VALUE = 0x80000017,
  ZIPC_ERR_RELOADING = 0x80000018,
  ZIPC_ERR_FLASHING = 0x80000019,
  ZIPC_ERR_RTMA_ADD = 0x8000001A,
};

// Link states (the names as the link's log writes them).
enum : std::uint32_t { ZIPC_NONE = 0, ZIPC_IDEL = 1, ZIPC_CONNECTING = 2, ZIPC_CONNECTTED = 3 };
// Debugger states.
enum : std::uint32_t { ZIPC_DBG_NONE = 0, ZIPC_DBG_STOP = 1, ZIPC_DBG_RUN = 2 };

inline constexpr std::uint32_t kZipcComponent = 0x200;
inline constexpr unsigned kZipcDataKind = 1101;

// Output line types of the message kinds.
enum : std::uint32_t { kZipcLineError = 0x10, kZipcLineWarning = 0x11, kZipcLineInfo = 0x12 };

struct ZipcMessageRow {
  std::uint32_t code;
  char kind;  // 'I', 'W', 'E'
  std::uint32_t number;
  unsigned textId;
};

// The row of a code, or null (the table ends with a row of zeros).
const ZipcMessageRow* FindZipcMessage(std::uint32_t code);
// The output line type of a code's row (0 without a row).
std::uint32_t ZipcLineType(std::uint32_t code);
// A text of the add-in's resource library.
std::string ZipcText(unsigned id);

}  // namespace chartbridge
