// The target's event-resource service (service kind 29): whether a target
// event resource is taken and giving it back.  The system's target objects
// answer null for this kind; the event objects use the service of a target
// object that offers it.
#pragma once

#include "tetherif/CTetherCommand.h"

namespace pilothub {

inline constexpr int kTetherEventResource = 29;

}  // namespace pilothub

class ZELT_TETHERIF_API CTetherEventResource : public CTetherCommand {
 public:
  virtual ~CTetherEventResource() = default;
  // flag 0: the resource of an event number; flag 1: a resource number the
  // target reported for a refused setting.
  virtual int IsResourceInUse(int flag, int number) = 0;
  virtual int ReleaseResource(int flag, int number) = 0;
};
