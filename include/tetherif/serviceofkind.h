// The service interface of a kind that a target object offers: the
// object's own subobject of that interface class when the object derives
// from it, else none.  One table of kinds and classes for every target
// object's GetInterface.
#pragma once

#include <type_traits>

#include "tetherif/CTetherBreakMap.h"
#include "tetherif/CTetherCommonTetherCommand.h"
#include "tetherif/CTetherCoverage.h"
#include "tetherif/CTetherDebugComm.h"
#include "tetherif/CTetherEvent.h"
#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherFlashROM.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherKavelC1BrixCommand.h"
#include "tetherif/CTetherKavelC1Command.h"
#include "tetherif/CTetherKavelC1ICECommand.h"
#include "tetherif/CTetherKavelCCommand.h"
#include "tetherif/CTetherKavelCommand.h"
#include "tetherif/CTetherMapping.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherOption.h"
#include "tetherif/CTetherPerformance.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/CTetherRamTrace.h"
#include "tetherif/CTetherRegister.h"
#include "tetherif/CTetherSecurity.h"
#include "tetherif/CTetherStatus.h"
#include "tetherif/CTetherStealClock.h"
#include "tetherif/CTetherSystemCheck.h"
#include "tetherif/CTetherTimer.h"
#include "tetherif/CTetherTrace.h"
#include "tetherif/CTetherTuning.h"
#include "tetherif/CTetherUsbCommand.h"

namespace tetherif {

namespace detail {

template <class Service, class Object>
CTetherCommand* ServiceAs(Object* object) {
  if constexpr (std::is_base_of_v<Service, Object>)
    return static_cast<Service*>(object);
  else
    return nullptr;
}

}  // namespace detail

template <class Object>
CTetherCommand* ServiceOfKind(Object* object, int kind) {
  using detail::ServiceAs;
  switch (kind) {
    case kTetherProgram:
      return ServiceAs<CTetherProgram>(object);
    case kTetherInfo:
      return ServiceAs<CTetherInfo>(object);
    case kTetherStatus:
      return ServiceAs<CTetherStatus>(object);
    case kTetherMapping:
      return ServiceAs<CTetherMapping>(object);
    case kTetherMemory:
      return ServiceAs<CTetherMemory>(object);
    case kTetherRegister:
      return ServiceAs<CTetherRegister>(object);
    case kTetherExecution:
      return ServiceAs<CTetherExecution>(object);
    case kTetherBreakMap:
      return ServiceAs<CTetherBreakMap>(object);
    case kTetherEvent:
      return ServiceAs<CTetherEvent>(object);
    case kTetherTrace:
      return ServiceAs<CTetherTrace>(object);
    case kTetherTimer:
      return ServiceAs<CTetherTimer>(object);
    case kTetherRamTrace:
      return ServiceAs<CTetherRamTrace>(object);
    case kTetherFlashROM:
      return ServiceAs<CTetherFlashROM>(object);
    case kTetherSystemCheck:
      return ServiceAs<CTetherSystemCheck>(object);
    case kTetherStealClock:
      return ServiceAs<CTetherStealClock>(object);
    case kTetherDebugComm:
      return ServiceAs<CTetherDebugComm>(object);
    case kTetherPerformance:
      return ServiceAs<CTetherPerformance>(object);
    case kTetherCoverage:
      return ServiceAs<CTetherCoverage>(object);
    case kTetherTuning:
      return ServiceAs<CTetherTuning>(object);
    case kTetherOption:
      return ServiceAs<CTetherOption>(object);
    case kTetherKavelCommand:
      return ServiceAs<CTetherKavelCommand>(object);
    case kTetherKavelCCommand:
      return ServiceAs<CTetherKavelCCommand>(object);
    case kTetherKavelC1Command:
      return ServiceAs<CTetherKavelC1Command>(object);
    case kTetherKavelC1BrixCommand:
      return ServiceAs<CTetherKavelC1BrixCommand>(object);
    case kTetherKavelC1ICECommand:
      return ServiceAs<CTetherKavelC1ICECommand>(object);
    case kTetherUsbCommand:
      return ServiceAs<CTetherUsbCommand>(object);
    case kTetherCommonTetherCommand:
      return ServiceAs<CTetherCommonTetherCommand>(object);
    case kTetherSecurity:
      return ServiceAs<CTetherSecurity>(object);
    default:
      return nullptr;
  }
}

}  // namespace tetherif
