// InstrView's add-in-wide state and its ways to the debugger: the host,
// the memory command object, the script host, the add-in's own objects,
// the bar, the blocked flag and where the script's Write and Dump go on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "addin/interfaces.h"
#include "com/comptr.h"
#include "dbgwin/connect.h"
#include "dbgfunc/commands.h"
#include "instrview/service.h"
#include "pilothub/manager.h"

class CAssembleBar;

namespace instrview {

inline constexpr DWORD kErrorBase = 0xE1050000;  // the assemble window's message codes
inline constexpr UINT kTitleId = 9041;

struct AddinState : dbgwin::AddinCore<IService> {
  pilothub::IMemoryCommand* memory = nullptr;
  IDispatch* assembleAuto = nullptr;
  CAssembleBar* bar = nullptr;
  // Set by the suspended target link (0x2400 with 6), cleared with 7.
  bool blocked = false;
  std::uint32_t nextWrite = 0;
  std::uint32_t nextDump = 0;
};
AddinState& Addin();

zc::ComPtr<pilothub::IManager> Manager();
zc::ComPtr<pilothub::IExecutionCommand> Execution();

// Connected and running; with allowWhileRunning a target whose
// information word 0 is 2 is not busy.
bool IsTargetBusy(bool allowWhileRunning = false);
// The execution command reports the target stopped.
bool TargetStopped();

// The source editor's options, read by name each time: memory for
// disassembly comes from the target (TRUE without the service), and the
// following instructions keep their place (FALSE without it).
bool ReadFromTarget();
bool CheckMachineCodeLength();
// Target memory for disassembly through the source editor's service.
HRESULT ReadMemoryDisasm(std::uint32_t address, int length, std::vector<std::uint8_t>& bytes);

// The processor definition's "Assemble" "Devtype" has both low bits.
bool TwoInstructionSets();
// Bytes read for one instruction: 4 with two instruction sets, else 7.
int MaxInstructionLength();
std::string FormatAddress(std::uint32_t address);

// A failed server call shown under the window's codes: range codes name
// "start - end", codes 100 and 101 the start alone.
void ReportDebuggerError(HRESULT hr, std::uint32_t address, std::uint32_t length);
void ReportDebuggerError(HRESULT hr);

// The object-file manager's section that holds an address (null when
// none): S_OK of IsProgram marks code, of IsCode16 the 16-bit set.
zc::ComPtr<IDispatch> SectionAt(std::uint32_t address);
bool IsCodeAddress(std::uint32_t address);
bool IsCode16Address(std::uint32_t address);
// The address range [first, end) of the source line that holds an
// address; FALSE without line information.
bool LineRangeAt(std::uint32_t address, std::uint32_t& first, std::uint32_t& end);

// The bytes as a one-dimensional byte-array VARIANT (caller clears).
VARIANT ByteArray(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ArrayBytes(const VARIANT& value);

}  // namespace instrview
