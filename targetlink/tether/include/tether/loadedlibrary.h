// A library loaded for the life of an object, and its functions by name;
// the pod access library.
#pragma once

#include <cstdint>

#include "win/module.h"

namespace tether {

class LoadedLibrary {
 public:
  explicit LoadedLibrary(const char* name) : module_(LoadLibraryA(name)) {}
  ~LoadedLibrary() {
    if (module_) FreeLibrary(module_);
  }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  explicit operator bool() const { return module_ != nullptr; }
  // The function of that name as Fn; null without the library or the function.
  template <class Fn>
  Fn Function(const char* name) const {
    return module_ ? reinterpret_cast<Fn>(GetProcAddress(module_, name)) : nullptr;
  }

 private:
  HMODULE module_;
};

// The pod access library with the functions that open and close a device;
// its other functions are looked up by name.
class PodLink : public LoadedLibrary {
 public:
  using Status = std::uint32_t;
  using OpenFn = Status (*)(int, void**);
  using CloseFn = Status (*)(void*);

  PodLink() : LoadedLibrary("Podlink.dll"), open(Function<OpenFn>("FT_Open")), close(Function<CloseFn>("FT_Close")) {}

  const OpenFn open;
  const CloseFn close;
};

}  // namespace tether
