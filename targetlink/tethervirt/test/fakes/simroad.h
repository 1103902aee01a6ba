// Loading the doubles of the simulator front and the legacy engines for a
// test: loaded by full path first, they are the libraries the brokers find
// by name.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "fakefront.h"
#include "win/module.h"

namespace simroad {

class FakeLibrary {
 public:
  explicit FakeLibrary(const char* file) : module_(LoadLibraryA(PathOf(file).c_str())) {
    if (module_) state_ = reinterpret_cast<FakeFrontFn>(GetProcAddress(module_, "FakeFront"))();
    if (state_) state_->Reset();
  }
  ~FakeLibrary() {
    if (module_) FreeLibrary(module_);
  }
  static std::string PathOf(const char* file) {
    std::string path = ZELT_SIMFAKES;
    path += '/';
    path += file;
    return path;
  }
  FakeLibrary(const FakeLibrary&) = delete;
  FakeLibrary& operator=(const FakeLibrary&) = delete;

  explicit operator bool() const { return state_ != nullptr; }
  FakeFrontState& operator*() const { return *state_; }
  FakeFrontState* operator->() const { return state_; }
  // Calls the registered emergency (which 0) or print (1) from a thread of
  // the library's own.
  void Fire(int which, const char* text = "", int number = 0) const {
    reinterpret_cast<FakeFrontFireFn>(GetProcAddress(module_, "FakeFrontFire"))(which, text, number);
  }

 private:
  HMODULE module_{};
  FakeFrontState* state_ = nullptr;
};

// A connect block whose product code is code.
inline void SetProductCode(FakeFrontState& s, unsigned code) {
  s.connectBlock[9] = static_cast<unsigned char>(code >> 8);
  s.connectBlock[10] = static_cast<unsigned char>(code);
}

}  // namespace simroad
