// The world of FxLink's tests: a sandbox, the host, the manager and a
// target object, connected to the module's partners, and one target
// function object of the module's class.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "com/objbase.h"
#include "debuggerfakes/fakehost.h"
#include "fxcfakes.h"
#include "fxcworld.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "targetfunction.h"
#include "testkit/sandbox.h"
#include "win/module.h"

namespace fxlinktest {

using Str = fxcfake::Text;

class FxLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world = std::make_unique<fxcfake::ModuleWorld>(fxlink::ThePartners());
    sandbox = world->sandbox.get();
    host = world->host.Get();
    manager = world->manager.Get();
    fxlink::ThePartners().SetTarget(&target);
  }
  void TearDown() override {
    object.reset();
    world.reset();
  }

  // Loads TetherMaker so that the module's load by name finds it.
  static void LoadMaker() {
    static HMODULE maker = LoadLibraryA(ZELT_TETHERMAKER);
    ASSERT_TRUE(maker);
  }

  // A text operation's answer as a string ("<null>" for none).
  template <class Op>
  std::string TextOf(Op op) {
    BSTR text = nullptr;
    last = op(&text);
    std::string answer = text ? zo::AnsiFromBstr(text) : std::string("<null>");
    SysFreeString(text);
    return answer;
  }

  static std::string Joined(const VARIANT& list) {
    std::string out;
    if (!(list.vt & VT_ARRAY) || !list.parray) return "<none>";
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(list.parray, 1, &lo);
    SafeArrayGetUBound(list.parray, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
      BSTR b = nullptr;
      SafeArrayGetElement(list.parray, &i, &b);
      out += (i > lo ? "|" : "") + zo::AnsiFromBstr(b);
      SysFreeString(b);
    }
    return out;
  }

  std::unique_ptr<fxcfake::ModuleWorld> world;
  zt::Sandbox* sandbox = nullptr;
  zc::ComObject<dbgfake::FakeHost>* host = nullptr;
  zc::ComObject<fxcfake::FakeManager>* manager = nullptr;
  fxcfake::FakeTarget target;
  std::unique_ptr<fxlink::CTargetFunctionCommon> object = std::make_unique<fxlink::CTargetFunctionCommon>();
  HRESULT last = S_OK;
};

inline VARIANT I4(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

}  // namespace fxlinktest
