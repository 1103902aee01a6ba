// The debugger server's bound objects (IDispatch pointers) as the command
// interfaces they were bound by.
#pragma once

#include "dbgfunc/commands.h"
#include "pilothub/manager.h"

namespace runctl {

inline pilothub::IManager* AsManager(IDispatch* d) { return static_cast<pilothub::IManager*>(d); }
inline pilothub::IExecutionCommand* AsExecution(IDispatch* d) { return static_cast<pilothub::IExecutionCommand*>(d); }
inline pilothub::ITargetCommand* AsTarget(IDispatch* d) { return static_cast<pilothub::ITargetCommand*>(d); }
inline pilothub::ITargetKavelCommand* AsKavel(IDispatch* d) { return static_cast<pilothub::ITargetKavelCommand*>(d); }
inline pilothub::IEventCommand* AsEvent(IDispatch* d) { return static_cast<pilothub::IEventCommand*>(d); }
inline pilothub::IMemoryCommand* AsMemory(IDispatch* d) { return static_cast<pilothub::IMemoryCommand*>(d); }
inline pilothub::IRegisterCommand* AsRegisters(IDispatch* d) { return static_cast<pilothub::IRegisterCommand*>(d); }
inline pilothub::ITimerCommand* AsTimer(IDispatch* d) { return static_cast<pilothub::ITimerCommand*>(d); }

}  // namespace runctl
