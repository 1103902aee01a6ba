// The debugger server's bound objects (IDispatch pointers) as the command
// interfaces they were bound by, the answer of one of their getters, and
// the objects they hand out.
#pragma once

#include "com/comptr.h"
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

// An object a command hands out (ask fills it, counted) as interface I: the
// command's failure, missing when it handed none, E_NOINTERFACE when the
// object is not one.  The handed-out reference is released.
template <class I, class Ask>
HRESULT HandedAs(Ask ask, HRESULT missing, zc::ComPtr<I>& out) {
  out = nullptr;
  IUnknown* handed = nullptr;
  const HRESULT hr = ask(&handed);
  if (FAILED(hr) || !handed) return FAILED(hr) ? hr : missing;
  const HRESULT found = handed->QueryInterface(zc::IidOf<I>(), reinterpret_cast<void**>(&out));
  handed->Release();
  return SUCCEEDED(found) && out ? S_OK : E_NOINTERFACE;
}

}  // namespace runctl
