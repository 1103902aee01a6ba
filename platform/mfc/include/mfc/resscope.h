// A library that shows its own dialogs makes its resource module the
// framework's resource handle for the time it does so.
#pragma once

#include "mfc/globals.h"

namespace zmfc {

// Sets the resource handle to module (a null module changes nothing) and
// restores the earlier one when it goes.
class ResourceHandleScope {
 public:
  explicit ResourceHandleScope(HINSTANCE module) : previous_(AfxGetResourceHandle()) {
    if (module) AfxSetResourceHandle(module);
  }
  ~ResourceHandleScope() { AfxSetResourceHandle(previous_); }
  ResourceHandleScope(const ResourceHandleScope&) = delete;
  ResourceHandleScope& operator=(const ResourceHandleScope&) = delete;

 private:
  HINSTANCE previous_;
};

}  // namespace zmfc
