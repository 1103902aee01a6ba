#include "errormessage.h"

#include <cstdio>

#include "addin/addin.h"
#include "packet.h"

namespace toolbridge {

namespace {

constexpr MessageRow kRows[] = {
    {EXTTOOL_CONNECTED, 0x0001, 0x12, 8113},
    {EXTTOOL_DISCONNECTED, 0x0002, 0x12, 8114},
    {EXTTOOL_ERR_UNKNOWN_TOOL, 0x1000, 0x10, 8130},
    {EXTTOOL_ERR_FAILED, 0x1001, 0x10, 8131},
    {EXTTOOL_ERR_NOT_DEBUG_MODE, 0x1002, 0x10, 8132},
    {EXTTOOL_ERR_CONNECT_RUNNING, 0x1003, 0x10, 8133},
    {EXTTOOL_ERR_ALREADY_CONNECTED, 0x1004, 0x10, 8134},
    {EXTTOOL_ERR_DISCONNECT_RUNNING, 0x1005, 0x10, 8135},
    {EXTTOOL_ERR_TIMEOUT, 0x1006, 0x10, 8136},
    {EXTTOOL_ERR_UNKNOWN_COMMAND, 0x1007, 0x10, 8137},
    {EXTTOOL_ERR_PARAM, 0x1008, 0x10, 8138},
    {EXTTOOL_ERR_NO_CONNECT, 0x1009, 0x10, 8139},
    {EXTTOOL_ERR_DISCONNECT_NOT_DEBUG, 0x1010, 0x10, 8140},
    {EXTTOOL_ERR_NOT_CONNECTED, 0x1011, 0x10, 8141},
    {EXTTOOL_ERR_RECV_LENGTH, 0x1012, 0x10, 8142},
    {EXTTOOL_ERR_RECV_REQUEST, 0x1013, 0x10, 8143},
    {EXTTOOL_ERR_RECV_RESULT, 0x1014, 0x10, 8144},
    {EXTTOOL_ERR_HANDLER, 0x1015, 0x10, 8145},
    {EXTTOOL_ERR_LOADING, 0x1020, 0x10, 8153},
    {EXTTOOL_ERR_FLASHING, 0x1021, 0x10, 8154},
    {EXTTOOL_ERR_BUSY, 0x1022, 0x10, 8155},
    {EXTTOOL_ERR_UNKNOWN_EVENT, 0x1030, 0x10, 8146},
    {EXTTOOL_ERR_NO_FREE_BREAK, 0x1031, 0x10, 8161},
    {EXTTOOL_ERR_BREAK_UNCHANGED, 0x1032, 0x10, 8162},
    {EXTTOOL_ERR_NO_FREE_NOTIFY, 0x1033, 0x10, 8163},
    {EXTTOOL_ERR_NO_VERSION, 0x1040, 0x10, 8164},
    {EXTTOOL_ERR_NO_SOURCE_LIST, 0x1050, 0x10, 8165},
    {EXTTOOL_ERR_NO_VARIABLE_LIST, 0x1051, 0x10, 8166},
    {EXTTOOL_ERR_NO_FUNCTION_LIST, 0x1052, 0x10, 8149},
    {EXTTOOL_ERR_NO_SYMBOL_SIZE, 0x1053, 0x10, 8150},
    {EXTTOOL_ERR_NO_SYMBOL_ADDRESS, 0x1054, 0x10, 8151},
    {EXTTOOL_ERR_NO_SYMBOL_DATA, 0x1055, 0x10, 8152},
    {EXTTOOL_ERR_NO_SYMBOL_DATA_EX, 0x1056, 0x10, 8167},
    {EXTTOOL_ERR_NO_BUFFER, 0x10F0, 0x10, 8148},
};

const char* KindLetter(std::uint32_t kind) {
  switch (kind) {
    case 0x10:
      return "E";
    case 0x11:
      return "W";
    default:
      return "I";
  }
}

}  // namespace

const MessageRow* FindMessageRow(std::uint32_t code) {
  for (const MessageRow& row : kRows)
    if (row.code == code) return &row;
  return nullptr;
}

std::uint32_t ErrorMessage::getKind(std::uint32_t code) const {
  const MessageRow* row = FindMessageRow(code);
  return row && row->number ? row->kind : 0;
}

std::string ErrorMessage::format(std::uint32_t code, bool identifier) {
  const MessageRow* row = FindMessageRow(code);
  std::string out;
  if (row) {
    if (identifier && row->number) {
      char id[32];
      std::snprintf(id, sizeof id, "%s-%03X-%04X:", KindLetter(row->kind), kComponent, row->number);
      out = id;
    }
    out += BridgeText(row->textId);
    if (!detail_.empty()) out += "(" + detail_ + ")";
  }
  detail_.clear();
  return out;
}

std::string ErrorMessage::getResponseText(std::uint32_t) const { return BridgeText(kResponseTextId); }

std::string BridgeText(unsigned id) { return zaddin::LoadAddinString(id); }

}  // namespace toolbridge
