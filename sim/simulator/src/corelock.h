// Small helpers the front's sources share over the simulator core.
#pragma once

#include <cstdint>

#include "issengine/issengine.h"

namespace simfront {

// Holds the core's lock while break points, events, links or actions change.
class CoreLock {
 public:
  explicit CoreLock(iss::InstanceInfo* in) : sync_(in->synchronous) { sync_->lock(); }
  ~CoreLock() { sync_->unlock(); }
  CoreLock(const CoreLock&) = delete;
  CoreLock& operator=(const CoreLock&) = delete;

 private:
  iss::Synchronous* sync_;
};

// The debugger's attribute code of a core area attribute: 0 -> 3, 1 -> 4, 2 -> 6, other 0.
inline std::uint8_t AttributeCodeOfCore(std::uint32_t core) {
  switch (core) {
    case 0:
      return 3;
    case 1:
      return 4;
    case 2:
      return 6;
    default:
      return 0;
  }
}

}  // namespace simfront
