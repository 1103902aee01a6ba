/*
 * Keeps the table that ties each listed result code to its message kind, number and resource text
 * id. ZipcLineType goes through FindZipcMessage, so both treat a code without a row as unknown:
 * null from one, 0 from the other. ZipcText loads the wording separately by id.
 */
#include "zipccodes.h"

#include "addin/addin.h"

namespace chartbridge {

namespace {

// A new row must go above the closing row of zeros, because the search stops there.
// ZIPC_ERR_NOT_CONNECTED has no row, so it yields null and line type 0.
constexpr ZipcMessageRow kZipcMessages[] = {
    {ZIPC_INF_CONNECT, 'I', 0x0001, 8020},
    {ZIPC_INF_DISCONNECT, 'I', 0x0002, 8021},
    {ZIPC_WRN_RTMA_ALIGN, 'W', 0x0502, 8031},
    {ZIPC_ERR_SEND, 'E', 0x1006, 8040},
    {ZIPC_ERR_UNKNOWN_COMMAND, 'E', 0x1007, 8041},
    {ZIPC_ERR_RUN_KIND, 'E', 0x1008, 8042},
    {ZIPC_ERR_EXCEPTION, 'E', 0x1018, 8043},
    {ZIPC_ERR_CONNECT_NO_DEBUGGER, 'E', 0x1002, 8050},
    {ZIPC_ERR_DISCONNECT_NO_DEBUGGER, 'E', 0x1010, 8051},
    {ZIPC_ERR_CONNECT_RUNNING, 'E', 0x1003, 8052},
    {ZIPC_ERR_DISCONNECT_RUNNING, 'E', 0x1005, 8053},
    {ZIPC_ERR_ALREADY_CONNECTED, 'E', 0x1004, 8054},
    {ZIPC_ERR_DISCONNECT_IDLE, 'E', 0x1011, 8055},
    {ZIPC_ERR_CONNECT_FAILED, 'E', 0x1000, 8063},
    {ZIPC_ERR_DISCONNECT_FAILED, 'E', 0x1001, 8064},
    {ZIPC_ERR_PAYLOAD_LENGTH, 'E', 0x1012, 8056},
    {ZIPC_ERR_REQUEST_ID, 'E', 0x1013, 8057},
    {ZIPC_ERR_STATUS, 'E', 0x1014, 8058},
    {ZIPC_ERR_DEST_WND, 'E', 0x1015, 8059},
    {ZIPC_ERR_ITEM_NUMBER, 'E', 0x1016, 8061},
    {ZIPC_ERR_FILE, 'E', 0x1017, 8062},
    {ZIPC_ERR_REQUEST_FAILED, 'E', 0x10FF, 8060},
    {ZIPC_ERR_FUNCTION_LIST, 'E', 0x1019, 8065},
    {ZIPC_ERR_SYMBOL_SIZE, 'E', 0x1020, 8066},
    {ZIPC_ERR_SYMBOL_ADDRESS, 'E', 0x1021, 8067},
    {ZIPC_ERR_SYMBOL_VALUE, 'E', 0x1022, 8068},
    {ZIPC_ERR_RELOADING, 'E', 0x1023, 8069},
    {ZIPC_ERR_FLASHING, 'E', 0x1024, 8070},
    {ZIPC_ERR_RTMA_ADD, 'E', 0x1025, 8072},
    {0, 0, 0, 0},
};

}  // namespace

const ZipcMessageRow* FindZipcMessage(std::uint32_t code) {
  // A row ends the scan only when code and number are both 0.
  for (const ZipcMessageRow* row = kZipcMessages; row->code || row->number; ++row)
    if (row->code == code) return row;
  return nullptr;
}

std::uint32_t ZipcLineType(std::uint32_t code) {
  const ZipcMessageRow* row = FindZipcMessage(code);
  if (!row) return 0;
  // A kind other than 'E' or 'W' counts as information.
  return row->kind == 'E' ? kZipcLineError : row->kind == 'W' ? kZipcLineWarning : kZipcLineInfo;
}

std::string ZipcText(unsigned id) { return zaddin::LoadAddinString(id); }

}  // namespace chartbridge
