// The local target object (TetherHere over the simulator front and its
// core) for a VornD2, made and deleted through the target maker as the
// debugger does, for the debug-function modules' tests on the simulator.
// Made inside a sandbox (its settings folder is C:\Work).
#pragma once

#include <gtest/gtest.h>

#include "fakehost.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/TargetConnectInfo.h"
#include "win/module.h"

namespace fxfake {

class SimTarget {
 public:
  SimTarget() = default;
  ~SimTarget() { Unload(); }
  SimTarget(const SimTarget&) = delete;
  SimTarget& operator=(const SimTarget&) = delete;

  // Loads the front (by full path first, it is the library the target finds
  // by name) and the maker, then connects; call through
  // ASSERT_NO_FATAL_FAILURE.
  void Load() {
    front = LoadLibraryA(ZELT_FRONT);
    ASSERT_NE(front, nullptr) << zw::LastModuleLoadError();
    maker_ = LoadLibraryA(ZELT_MAKER);
    ASSERT_NE(maker_, nullptr);
    get_ = reinterpret_cast<GetTarget>(GetProcAddress(maker_, "GetTetherObject"));
    delete_ = reinterpret_cast<DeleteTarget>(GetProcAddress(maker_, "DeleteTetherObject"));
    ASSERT_TRUE(get_ && delete_);
    info_.targetKind = 2;
    info_.channelKind = 2;
    info_.settingsFolder = "C:\\Work";
    info_.application = static_cast<IUnknown*>(static_cast<IDispatch*>(app_.Get()));
    info_.processorName = "VornD2";
    app_->service->cpu = "Vorn";
    ASSERT_NO_FATAL_FAILURE(Connect());
  }
  // A new object, booted.
  void Connect() {
    object = get_(&info_);
    ASSERT_NE(object, nullptr) << info_.errorCode;
    ASSERT_EQ(1, Service<CTetherProgram>(kTetherProgram)->Boot(0));
  }
  void Disconnect() {
    if (object) delete_(object);
    object = nullptr;
  }
  void Unload() {
    Disconnect();
    if (maker_) FreeLibrary(maker_);
    if (front) FreeLibrary(front);
    maker_ = front = nullptr;
  }
  template <typename I>
  I* Service(int kind) {
    return static_cast<I*>(object->GetInterface(kind));
  }

  HMODULE front{};
  CTetherObject* object = nullptr;

 private:
  using GetTarget = CTetherObject* (*)(TargetConnectInfo*);
  using DeleteTarget = int (*)(CTetherObject*);
  HMODULE maker_{};
  GetTarget get_ = nullptr;
  DeleteTarget delete_ = nullptr;
  zc::ComPtr<zc::ComObject<simroad::FakeApplication>> app_ = zc::MakeObject<simroad::FakeApplication>();
  TargetConnectInfo info_;
};

}  // namespace fxfake
