// The three binding tables: target command ids and the simulator exports
// they reach.
#include <initializer_list>
#include <utility>
#include <vector>

#include "tethervirt/broker.h"

namespace virt {
namespace {

// Ids in table order; the first table goes on with kFirstTail.
std::vector<int> CommonIds() {
  std::vector<int> ids;
  auto range = [&](int from, int to) {
    for (int id = from; id <= to; ++id) ids.push_back(id);
  };
  range(0x1, 0x3);
  ids.insert(ids.end(), {0x7, 0x8, 0x400});
  range(0x9, 0x27);
  range(0x30, 0x33);
  range(0x40, 0x49);
  ids.insert(ids.end(), {0x50, 0x51});
  range(0x60, 0x66);
  range(0x70, 0x83);
  ids.insert(ids.end(), {0x85, 0x84});
  range(0x86, 0x88);
  range(0x90, 0x9e);
  ids.insert(ids.end(), {0xa0, 0xa1});
  range(0xb0, 0xb5);
  range(0xc0, 0xc2);
  range(0xd0, 0xd3);
  ids.push_back(0xe0);
  range(0xf0, 0xf2);
  range(0xf5, 0xf9);
  range(0x101, 0x10d);
  range(0x10f, 0x11d);
  range(0x120, 0x125);
  ids.insert(ids.end(), {0x130, 0x132, 0x201, 0x202});
  return ids;
}

using Names = std::initializer_list<std::pair<int, const char*>>;

// Bound in every table.  0x60 and 0x65 carry the front's trace functions
// of their own names in every table.
constexpr Names kShared = {
    {0x8, "Connect"},
    {0x400, "ConnectEx"},
    {0x9, "DisConnect"},
    {0x10, "GetCpuInfo"},
    {0x11, "GetEmuInfo"},
    {0x14, "Reset"},
    {0x18, "GetIntrInfo"},
    {0x20, "SetMap"},
    {0x21, "GetMap"},
    {0x22, "ClearMap"},
    {0x23, "SetBreakMap"},
    {0x24, "GetBreakMap"},
    {0x25, "ClearBreakMap"},
    {0x27, "GetMapAll"},
    {0x30, "SetReg"},
    {0x31, "GetReg"},
    {0x40, "SetMem"},
    {0x41, "GetMem"},
    {0x42, "FillMem"},
    {0x43, "CopyMem"},
    {0x46, "VerifyMem"},
    {0x51, "GetTimer"},
    {0x60, "SetTraceCollectionMode"},
    {0x61, "GetTraceStatus"},
    {0x64, "GetTraceEx"},
    {0x65, "SetTraceMode"},
    {0x80, "Run"},
    {0x81, "Stop"},
    {0x83, "RunAddress"},
    {0x84, "SetStopCondition"},
    {0x85, "StepAddress"},
    {0x90, "SetBreak"},
    {0x92, "GetBreak"},
    {0x93, "ClearBreak"},
    {0xc0, "SetCoverage"},
    {0xf0, "GetRegInfo"},
    {0xf5, "ControlTimer"},
    {0xf6, "ClearFirmware"},
    {0x10f, "GetRamTraceEx2"},
    {0x111, "SetRamTrace"},
    {0x112, "GetRamTrace"},
    {0x113, "GetRamTraceEx"},
    {0x118, "SetSeqClr"},
    {0x11a, "ClearSeqClr"},
};

constexpr Names kFirstOnly = {
    {0x1a, "ControlInterrupt"}, {0x70, "ControlTrace"},    {0x10a, "SetPerformanceMode"},
    {0x312, "DeleteEventTX"},   {0x313, "SetSeq"},         {0x315, "ClearSeq"},
    {0x316, "SetTriggerTX"},    {0x318, "ClearTriggerTX"}, {0x348, "AddEventTX2"},
};

constexpr Names kFamilyOnly = {
    {0x15, "ControlInterrupt"},
    {0x16, "ControlTrace"},
    {0x66, "GetTraceMode"},
    {0x72, "AddEvent"},
    {0x74, "GetEvent"},
    {0x75, "DeleteEvent"},
    {0x76, "SetSeq"},
    {0x79, "ClearSeq"},
    {0x7a, "SetTrigger"},
    {0x7d, "ClearTrigger"},
    {0x10d, "SetPerformanceMode"},
};

std::vector<BindingEntry> MakeTable(bool first) {
  std::vector<int> ids = CommonIds();
  if (first) {
    for (int id = 0x310; id <= 0x318; ++id) ids.push_back(id);
    ids.insert(ids.end(), {0x348, 0x349});
  }
  std::vector<BindingEntry> table;
  table.reserve(ids.size());
  for (int id : ids) table.push_back({id, nullptr, nullptr});
  auto name = [&](Names names) {
    for (auto [id, text] : names)
      for (auto& e : table)
        if (e.id == id) {
          e.name = text;
          break;
        }
  };
  name(kShared);
  name(first ? kFirstOnly : kFamilyOnly);
  return table;
}

}  // namespace

BindingEntry* FirstTable() {
  static std::vector<BindingEntry> table = MakeTable(true);
  return table.data();
}

BindingEntry* SecondTable() {
  static std::vector<BindingEntry> table = MakeTable(false);
  return table.data();
}

BindingEntry* ThirdTable() {
  static std::vector<BindingEntry> table = MakeTable(false);
  return table.data();
}

}  // namespace virt
