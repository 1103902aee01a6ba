// The named calls of the two trace-function modules the trace window
// reaches through the trace command object: the emulator's address groups
// and the on-chip debug unit's program/data (PD) trace tables and areas,
// with their answers and detail codes (1 bad kind, 2 index not in use or
// table full, 6 size and mask disagree, 255 not in a PD mode).  Install
// registers them on a trace command double; the module outlives it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "debuggerfakes/faketrace.h"

namespace dbgfake {

struct FakeAddressGroups {
  struct Group {
    std::uint32_t number = 0, flags = 0, address = 0;
  };
  std::map<int, Group> manual;  // by slot 0-63
  std::vector<Group> automaticGroups;
  bool automatic = false;
  bool priority = false;
  std::string status = "Address groups: manual";
  // Names left out, as a module that does not offer them.
  std::vector<std::string> missing;
  void Install(FakeTraceCommand& trace);
};

struct FakePdModule {
  struct Pattern {
    std::uint32_t value = 0, code = 15, size = 0;
  };
  struct Area {
    std::uint32_t address = 0;
    std::string text;
    std::uint32_t size = 0;
    std::uint32_t enabled = 0;
  };
  std::vector<Pattern> address = std::vector<Pattern>(4);
  std::vector<Pattern> data = std::vector<Pattern>(4);
  std::size_t addressUsed = 0, dataUsed = 0;
  std::vector<Area> areas;  // at most 32
  std::uint32_t mcuMode = 2;
  bool pdMode = true;  // else every table call answers detail 255
  // Settings kept by "put_<name>"/"get_<name>" (TpcMode, CpuAndDmaTrace, ...).
  std::map<std::string, std::uint32_t> values;
  int optionsSent = 0;  // "set_option_target" calls
  void Install(FakeTraceCommand& trace);
  // The wire texts the module answers.
  std::string AddressText() const;
  std::string DataText() const;
  std::string AreaText() const;
};

}  // namespace dbgfake
