// The debugger server's bound objects (IDispatch pointers) as the command
// interfaces they were bound by, and the answer of one of their getters.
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

// What a getter of a bound object answers: fallback without the object
// (a failing getter leaves it as well).
template <class Object, class I, class T>
T AnswerOf(Object* object, HRESULT (I::*get)(T*), T fallback = T()) {
  T value = fallback;
  if (object) (object->*get)(&value);
  return value;
}

}  // namespace runctl
