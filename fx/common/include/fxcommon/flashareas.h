// The common memory function object's list of the memory map's flash
// areas.  The flash module empties and refills it when the map changes or
// a program was loaded; the common object tests addresses against it.  A
// memory function object that keeps such a list offers this interface
// beside its function class (found with dynamic_cast).
#pragma once

#include "win/base.h"

namespace fxc {

class FlashAreaList {
 public:
  virtual void ClearFlashAreas() = 0;
  // A map entry (its 32-bit entry value), appended in map order.
  virtual void AppendFlashArea(ULONG entry) = 0;

 protected:
  ~FlashAreaList() = default;
};

}  // namespace fxc
