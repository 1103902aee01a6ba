// The twelve command objects: one per kind of debug function, each handing
// every member of its command interface along its list of function objects
// until one answers other than kNotHandled.  The manager creates them as
// aggregated parts of itself; a command object asks its controlling object
// first in QueryInterface and falls back to its own command interface,
// IDispatch, IDebugCommon and ISupportErrorInfo.
#pragma once

#include <cstddef>

#include "com/base.h"

namespace pilothub {

struct IEventCommand;

struct CommandClass {
  const char* name;          // "ExecutionCommand", as given to the manager's GetCommandObject
  const char* functionKind;  // "ExecutionFunction", asked of the modules
  const CLSID* clsid;
  const IID* iid;
  const char* interfaceName;  // "IExecutionCommand"
  bool progId;                // registered with ProgIDs
  HRESULT (*create)(IUnknown* outer, REFIID riid, void** ppv);
};

// In the order the manager creates them: target, Kavel target, execution,
// memory, register, event, trace, timer, performance, coverage, tuning,
// RAM trace.
extern const CommandClass kCommandClasses[12];
inline constexpr std::size_t kCommandClassCount = 12;

// The class of a name ("MemoryCommand") or of a function kind
// ("MemoryFunction"), compared without case; null when none.
const CommandClass* FindCommandClass(const char* name);

// The event command registered last (null when none is alive); a
// reference is added for the caller.
HRESULT GetCurrentEventCommand(IEventCommand** command);

}  // namespace pilothub
