// What the PilotHub tests share: command objects made by class name,
// function objects named by handle-table tokens, and binding them.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "com/comptr.h"
#include "dbgfunc/commands.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "pilothub/commandobjects.h"
#include "win/handles.h"

namespace phtest {

// Function objects named by tokens for as long as a test runs.
class HeldTokens {
 public:
  HeldTokens() = default;
  HeldTokens(const HeldTokens&) = delete;
  HeldTokens& operator=(const HeldTokens&) = delete;
  ~HeldTokens() {
    for (ULONG t : tokens_) zw::ReleasePointerToken(t);
  }
  ULONG operator()(CDbgFunction* f) {
    tokens_.push_back(zw::TokenFromPointer(f));
    return tokens_.back();
  }

 private:
  std::vector<ULONG> tokens_;
};

// A command object made alone by its class name.
template <class I>
zc::ComPtr<I> MakeCommand(const char* name) {
  const pilothub::CommandClass* c = pilothub::FindCommandClass(name);
  EXPECT_NE(c, nullptr) << name;
  zc::ComPtr<I> object;
  if (c) {
    EXPECT_EQ(c->create(nullptr, zc::IidOf<I>(), reinterpret_cast<void**>(&object)), S_OK);
  }
  return object;
}

template <class I>
zc::ComPtr<pilothub::IDebugCommon> CommonOf(I* object) {
  zc::ComPtr<pilothub::IDebugCommon> common;
  EXPECT_EQ(object->QueryInterface(pilothub::IID_IDebugCommon, reinterpret_cast<void**>(&common)), S_OK);
  return common;
}

inline CComVariant OneToken(ULONG token) {
  CComVariant v;
  v.vt = VT_UI4;
  v.ulVal = token;
  return v;
}

inline CComVariant TokenArray(const std::vector<ULONG>& tokens, LONG lower = 0) {
  CComVariant v;
  v.vt = VT_ARRAY | VT_UI4;
  v.parray = SafeArrayCreateVector(VT_UI4, lower, static_cast<ULONG>(tokens.size()));
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    LONG index = lower + static_cast<LONG>(i);
    ULONG value = tokens[i];
    SafeArrayPutElement(v.parray, &index, &value);
  }
  return v;
}

// Appends function objects to a command object's list, in order.
template <class I>
void Bind(I* object, HeldTokens& tok, std::initializer_list<CDbgFunction*> functions) {
  auto common = CommonOf(object);
  for (CDbgFunction* f : functions) ASSERT_EQ(common->SetFunctionObjects(OneToken(tok(f))), S_OK);
}

}  // namespace phtest
