// The script object's argument rules and script messages, shared by its
// members.
#pragma once

#include <cstdint>
#include <vector>

#include "com/base.h"
#include "oleaut/variant.h"

namespace dumpview {

enum : std::uint32_t {
  kMsgSource = 0x410CA001,
  kMsgDestination = 0x410CA002,
  kMsgCount = 0x410CA003,
  kMsgAddress = 0x410CA004,
  kMsgNoMonitor = 0x410CA005,
  kMsgData = 0x410CA006,
  kMsgAlignment = 0x410CA007,
  kMsgMonitorLayout = 0x410CA008,
  kMsgSizeType = 6,
  kMsgFileName = 0x4100A001,
  kMsgSaveFailed = 0x410CA081,
};

// Reports code to the script host's messages; answers E_FAIL.
HRESULT ScriptError(std::uint32_t code, HRESULT hr = S_OK);
// A refusal of the debugger server (hr < 0) as its script message.
HRESULT ServerError(HRESULT hr);
bool MissingArg(const VARIANT& v);
bool IsIntegerArg(const VARIANT& arg);
// A 32-bit number: integers as they are, texts through the script host.
bool ScriptNumber(const VARIANT& arg, std::uint32_t& out);
// The values of a script's data argument (arrays walked from their lower
// bound, nested arrays too); false when any element is refused.
bool ValueList(const VARIANT& arg, std::vector<std::uint32_t>& out);
// The alignment rule of a unit code on targets whose item 1 is >= 0x1000.
bool UnitAligned(DWORD address, int unitCode);

}  // namespace dumpview
