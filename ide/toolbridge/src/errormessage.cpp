#include "errormessage.h"

#include <cstdio>

#include "addin/addin.h"

namespace toolbridge {

namespace {

constexpr MessageRow kRows[] = {
    {0x40000000, 0x0001, 0x12, 8113}, {0x40000001, 0x0002, 0x12, 8114}, {0x80000000, 0x1000, 0x10, 8130},
    {0x80000001, 0x1001, 0x10, 8131}, {0x80000002, 0x1002, 0x10, 8132}, {0x80000003, 0x1003, 0x10, 8133},
    {0x80000004, 0x1004, 0x10, 8134}, {0x80000005, 0x1005, 0x10, 8135}, {0x80000006, 0x1006, 0x10, 8136},
    {0x80000007, 0x1007, 0x10, 8137}, {0x80000008, 0x1008, 0x10, 8138}, {0x80000009, 0x1009, 0x10, 8139},
    {0x8000000A, 0x1010, 0x10, 8140}, {0x8000000B, 0x1011, 0x10, 8141}, {0x8000000C, 0x1012, 0x10, 8142},
    {0x8000000D, 0x1013, 0x10, 8143}, {0x8000000E, 0x1014, 0x10, 8144}, {0x8000000F, 0x1015, 0x10, 8145},
    {0x8000001D, 0x1020, 0x10, 8153}, {0x8000001E, 0x1021, 0x10, 8154}, {0x8000001F, 0x1022, 0x10, 8155},
    {0x80000010, 0x1030, 0x10, 8146}, {0x80000011, 0x1031, 0x10, 8161}, {0x80000012, 0x1032, 0x10, 8162},
    {0x80000013, 0x1033, 0x10, 8163}, {0x80000014, 0x1040, 0x10, 8164}, {0x80000016, 0x1050, 0x10, 8165},
    {0x80000017, 0x1051, 0x10, 8166}, {0x80000018, 0x1052, 0x10, 8149}, {0x80000019, 0x1053, 0x10, 8150},
    {0x8000001A, 0x1054, 0x10, 8151}, {0x8000001B, 0x1055, 0x10, 8152}, {0x8000001C, 0x1056, 0x10, 8167},
    {0x80000015, 0x10F0, 0x10, 8148},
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
